/*
 * Turns the bytes of a complete incoming message into a heap-allocated head and body, and a body
 * back into packed parts ready for sending. Decoding unpacks the parts, runs the codec and checks
 * the record's length word before it allocates the pair. Encoding goes the opposite way: fixed
 * words and data first, then the codec, then packing. Data blocks come from malloc while the two
 * structs come from new, so a pair has to be released through the free functions here.
 */
#include "net/QefRecord.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "net/QefPacketCodec.h"
#include "net/QefUtilWords.h"

uint8_t* QefAllocRecordData(size_t n) {
  if (n == 0) return nullptr;
  return static_cast<uint8_t*>(std::malloc(n));
}

// Clearing the pointer and the length makes a second call on the same body do nothing.
void QefFreeRecordData(QefRecordBody* body) {
  if (body == nullptr || body->data == nullptr) return;
  std::free(body->data);
  body->data = nullptr;
  body->length = 0;
}

void QefFreeRecord(QefRecordHead* head, QefRecordBody* body) {
  QefFreeRecordData(body);
  delete body;
  delete head;
}

bool QefCopyRecordBody(QefRecordBody* target, const QefRecordBody* source) {
  if (target == nullptr || source == nullptr) return false;
  std::memcpy(target->words, source->words, sizeof(target->words));
  target->length = source->length;
  // The target's old pointer is overwritten, not freed, so a target that still owns a block must
  // be emptied with QefFreeRecordData first.
  target->data = nullptr;
  if (source->length <= 0) {
    if (source->length < 0) {
      target->length = 0;
      return false;
    }
    return true;
  }
  const size_t n = static_cast<size_t>(source->length);
  target->data = source->data ? QefAllocRecordData(n) : nullptr;
  if (target->data == nullptr) {
    target->length = 0;
    return false;
  }
  std::memcpy(target->data, source->data, n);
  return true;
}

bool QefDecodeRecord(const uint8_t* bytes, size_t size, QefRecordHead** head,
                     QefRecordBody** body, const uint8_t* key, int keyBits,
                     uint32_t cipherFlags, uint32_t zlibFlags,
                     uint32_t partLimit) {
  QefPacketCodec codec(key, keyBits, cipherFlags, zlibFlags);
  return QefDecodeRecord(bytes, size, head, body, codec, partLimit);
}

bool QefDecodeRecord(const uint8_t* bytes, size_t size, QefRecordHead** head,
                     QefRecordBody** body, QefPacketCodec& codec,
                     uint32_t partLimit) {
  if (head == nullptr || body == nullptr) return false;
  *head = nullptr;
  *body = nullptr;
  if (bytes == nullptr || size < sizeof(QefRecordHead)) return false;

  QefByteBuffer record;
  // Only the slices behind the head block are joined and decoded. The head block itself is not
  // encoded, which is why its six words are read further down from bytes and not from record.
  if (QefUnpackParts(bytes + sizeof(QefRecordHead), size - sizeof(QefRecordHead),
                     record, partLimit) == 0) {
    return false;
  }
  if (!codec.Process(record, kQefDecode)) return false;

  // This test has to come before the length test: with fewer than 28 bytes the subtraction there
  // would wrap to a huge size. A record of 38 bytes admits a length of 0 to 10, and bytes beyond
  // the length are ignored.
  if (record.Size() < kQefRecordFixedSize) return false;
  const uint8_t* r = record.Data();
  const int32_t length = static_cast<int32_t>(QefReadLe32(r + 24));
  // A length word that the data present cannot back is refused: no record
  // with a made-up tail reaches the owner.
  if (length < 0 || static_cast<size_t>(length) > kQefRecordDataBound ||
      static_cast<size_t>(length) > record.Size() - kQefRecordFixedSize) {
    return false;
  }

  std::unique_ptr<QefRecordHead> h(new (std::nothrow) QefRecordHead);
  std::unique_ptr<QefRecordBody> b(new (std::nothrow) QefRecordBody);
  if (!h || !b) return false;
  uint32_t headWords[6];
  for (int i = 0; i < 6; ++i) headWords[i] = QefReadLe32(bytes + 4 * i);
  h->socket = headWords[0];
  h->serial = headWords[1];
  h->replyWanted = headWords[2];
  h->connectionId = headWords[3];
  h->unused4 = headWords[4];
  h->unused5 = headWords[5];
  for (int i = 0; i < 6; ++i) b->words[i] = QefReadLe32(r + 4 * i);
  b->length = length;
  if (length > 0) {
    // The smart pointer would delete the body but not its data block, so the block is made last,
    // when no later step can fail.
    b->data = QefAllocRecordData(static_cast<size_t>(length));
    if (b->data == nullptr) return false;
    std::memcpy(b->data, r + kQefRecordFixedSize, static_cast<size_t>(length));
  }
  *head = h.release();
  *body = b.release();
  return true;
}

int QefEncodeRecord(const QefRecordBody& body, const uint8_t* key, int keyBits,
                    uint32_t cipherFlags, uint32_t zlibFlags,
                    uint32_t partLimit, QefByteBuffer* parts) {
  QefPacketCodec codec(key, keyBits, cipherFlags, zlibFlags);
  return QefEncodeRecord(body, codec, partLimit, parts);
}

int QefEncodeRecord(const QefRecordBody& body, QefPacketCodec& codec,
                    uint32_t partLimit, QefByteBuffer* parts) {
  if (parts == nullptr) return 0;
  parts->Clear();
  // The data bound is 1 MiB less the 28 fixed bytes, so the whole record stays within 1 MiB. A
  // body with 100 data bytes gives a record of 128 bytes.
  if (body.length < 0 || static_cast<size_t>(body.length) > kQefRecordDataBound ||
      (body.length > 0 && body.data == nullptr)) {
    return 0;
  }
  uint8_t fixed[kQefRecordFixedSize];
  for (int i = 0; i < 6; ++i) QefWriteLe32(fixed + 4 * i, body.words[i]);
  QefWriteLe32(fixed + 24, static_cast<uint32_t>(body.length));
  QefByteBuffer record;
  const size_t n = static_cast<size_t>(body.length);
  if (record.Append(fixed, sizeof(fixed)) != sizeof(fixed) ||
      (n && record.Append(body.data, n) != n)) {
    return 0;
  }
  if (!codec.Process(record, kQefEncode)) return 0;
  return QefPackParts(record, *parts, partLimit);
}
