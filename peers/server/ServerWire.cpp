/*
 * Adapts the network library's record calls to one plain message: outgoing data is wrapped in a
 * temporary record and appended as frames, and received parts become a word and a copied byte
 * vector.
 */
#include "peers/server/ServerWire.h"

#include "net/QefMessageFrames.h"
#include "net/QefRecord.h"

namespace {

constexpr uint32_t kCipherOn = 0x100;

}  // namespace

std::unique_ptr<QefPacketCodec> ServerMakeCodec(const uint8_t key[16]) {
  return std::make_unique<QefPacketCodec>(key, 128, kCipherOn, 0);
}

bool ServerAppendMessage(QefFrameBuilder& builder, QefPacketCodec& codec,
                         uint32_t type, int32_t serial, int32_t word1,
                         const void* data, size_t size,
                         std::vector<uint8_t>* out) {
  // An oversized message is refused before anything is appended to out.
  if (size > kQefRecordDataBound) return false;
  QefRecordBody body;
  body.words[1] = uint32_t(word1);
  body.length = int32_t(size);
  // The body takes a non-const pointer, hence the cast; an empty message carries null whatever the
  // caller passed.
  body.data = size ? static_cast<uint8_t*>(const_cast<void*>(data)) : nullptr;
  return QefAppendMessageFrames(builder, type, serial, 0, true, body, codec,
                                kQefMaxPartLimit, out);
}

bool ServerDecodeMessage(QefPacketCodec& codec, const uint8_t* parts,
                         size_t size, int32_t* word1,
                         std::vector<uint8_t>* data) {
  QefRecordHead* head = nullptr;
  QefRecordBody* body = nullptr;
  if (!QefDecodeRecord(parts, size, &head, &body, codec, kQefMaxPartLimit))
    return false;
  *word1 = int32_t(body->words[1]);
  if (body->length > 0 && body->data)
    data->assign(body->data, body->data + body->length);
  else
    data->clear();
  // The word and the bytes are copied out above, because the record must not be used after this.
  QefFreeRecord(head, body);
  return true;
}
