/*
 * Encodes and decodes whole messages in place and splits encoded ones into parts. Process runs the
 * two layers in opposite orders for the two directions; a layer that changes the bytes builds its
 * output in a second buffer and moves it over the caller's only on success, while one with flags 0
 * just adds or removes the sub-header. QefPackParts cuts an encoded message, and QefUnpackParts
 * joins it again before it can be decoded. CipherFile uses the cipher layer alone, once per chunk.
 */
#include "net/QefPacketCodec.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "net/QefAesCore.h"
#include "net/QefLog.h"
#include "net/QefUtilWords.h"

namespace {

// A received layer: its sub-header and where its payload starts.
struct Layer {
  uint32_t flags = 0;
  uint32_t plain = 0;
  uint32_t payloadLength = 0;
  size_t rest = 0;  // bytes after the sub-header
};

// Answers false when fewer than 20 bytes are there. Whether rest matches payloadLength is left to
// the caller.
bool ReadLayer(const QefByteBuffer& buffer, Layer* layer) {
  if (buffer.Size() < kQefLayerHeaderSize) return false;
  const uint8_t* p = buffer.Data();
  layer->flags = QefReadLe32(p);
  layer->plain = QefReadLe32(p + 4);
  layer->payloadLength = QefReadLe32(p + 16);
  layer->rest = buffer.Size() - kQefLayerHeaderSize;
  return true;
}

// The 20-byte sub-header of a layer.
void WriteHeader(uint8_t* head, uint32_t flags, uint32_t plain, size_t m) {
  std::memset(head, 0, kQefLayerHeaderSize);
  QefWriteLe32(head, flags);
  QefWriteLe32(head + 4, plain);
  QefWriteLe32(head + 16, static_cast<uint32_t>(m));
}

}  // namespace

QefPacketCodec::QefPacketCodec(const uint8_t* key, int keyBits,
                               uint32_t cipherFlags, uint32_t zlibFlags) {
  std::memset(key_, 0, sizeof(key_));
  SetParams(key, keyBits, cipherFlags, zlibFlags);
}

QefPacketCodec::~QefPacketCodec() { QefAesWipe(key_, sizeof(key_)); }

int QefPacketCodec::SetParams(const uint8_t* key, int keyBits,
                              uint32_t cipherFlags, uint32_t zlibFlags) {
  // Wiped before the new key is copied, so a 16-byte key leaves nothing of an earlier 32-byte one
  // behind it.
  QefAesWipe(key_, sizeof(key_));
  keyBits_ = 0;
  // Only whole keys the cipher takes are kept; another size makes the
  // cipher layer fail rather than read past the caller's key.
  if (key && (keyBits == 128 || keyBits == 192 || keyBits == 256)) {
    std::memcpy(key_, key, static_cast<size_t>(keyBits / 8));
    keyBits_ = keyBits;
  }
  // Expanded here once for every layer this codec enciphers; a refused key
  // leaves the core without one, so the cipher layer fails.
  aes_.SetKey(keyBits_ ? key_ : nullptr, keyBits_);
  cipherFlags_ = cipherFlags;
  zlibFlags_ = zlibFlags;
  return 1;
}

bool QefPacketCodec::Process(QefByteBuffer& buffer, int direction) {
  if (direction == kQefEncode) {
    // Compression goes first because ciphertext hardly shrinks. If the second layer fails, the
    // buffer keeps what the first one made, so its content is of no use after false.
    return ZlibLayer(buffer, direction) && CipherLayer(buffer, direction);
  }
  if (direction == kQefDecode) {
    return CipherLayer(buffer, direction) && ZlibLayer(buffer, direction);
  }
  return false;
}

bool QefPacketCodec::WrapUnchanged(QefByteBuffer& buffer, uint32_t plain) {
  // Layer flags 0: the payload is the buffer itself.
  uint8_t head[kQefLayerHeaderSize];
  WriteHeader(head, 0, plain, buffer.Size());
  return buffer.Prepend(head, sizeof(head)) == sizeof(head);
}

bool QefPacketCodec::ZlibLayer(QefByteBuffer& buffer, int direction) {
  if (direction == kQefEncode) {
    const size_t n = buffer.Size();
    if (n > UINT32_MAX) return false;
    const uint32_t plain = static_cast<uint32_t>(n);
    if (zlibFlags_ != 0) {
      // The stream is written straight behind the sub-header.
      QefByteBuffer layer;
      if (layer.Resize(kQefLayerHeaderSize) &&
          zlib_.ProcessAppend(buffer.Data(), n, &layer,
                              zlibFlags_ | kQefZlibCompress)) {
        // The header can be filled in only now that the compressed size is known: 100 plain bytes
        // shrunk to 60 give plain 100, payload length 60 and 80 bytes in all.
        WriteHeader(layer.Data(), zlibFlags_, plain,
                    layer.Size() - kQefLayerHeaderSize);
        buffer = std::move(layer);
        return true;
      }
      // A message that cannot be compressed travels unchanged.
    }
    return WrapUnchanged(buffer, plain);
  }
  if (direction != kQefDecode) return false;

  Layer layer;
  if (!ReadLayer(buffer, &layer)) return false;
  if (layer.flags == 0) {
    return buffer.Discard(kQefLayerHeaderSize) == kQefLayerHeaderSize;
  }
  if (layer.rest != layer.payloadLength) return false;
  if (layer.plain > kQefLayerPlainBound) {
    QefLogWrite("zlib body too large! len = %lu",
                static_cast<unsigned long>(layer.plain));
    return false;
  }
  QefByteBuffer plain;
  if (!zlib_.ProcessAppend(buffer.At(kQefLayerHeaderSize), layer.rest, &plain,
                           layer.flags | kQefZlibDecompress, layer.plain)) {
    return false;
  }
  buffer = std::move(plain);
  return true;
}

bool QefPacketCodec::CipherLayer(QefByteBuffer& buffer, int direction) {
  if (direction == kQefEncode) {
    const size_t n = buffer.Size();
    // The 32 spare bytes keep the ciphertext length, which padding makes larger than n, within the
    // header's 32-bit word.
    if (n > UINT32_MAX - 32) return false;
    const uint32_t plain = static_cast<uint32_t>(n);
    if (cipherFlags_ == 0) return WrapUnchanged(buffer, plain);
    size_t c = 0;
    // With no output buffer the call only reports the ciphertext length c, from which the layer is
    // sized; the second call writes the bytes.
    if (!QefCipherBufferWith(aes_, buffer.Data(), n, nullptr, &c,
                                 cipherFlags_ | kQefCipherEncrypt)) {
      return false;
    }
    // The layer is made in a buffer of its own: the cipher writes its
    // payload straight behind the sub-header.
    QefByteBuffer layer;
    if (!layer.Resize(kQefLayerHeaderSize + c)) return false;
    WriteHeader(layer.Data(), cipherFlags_, plain, c);
    if (!QefCipherBufferWith(aes_, buffer.Data(), n,
                                 layer.At(kQefLayerHeaderSize), &c,
                                 cipherFlags_ | kQefCipherEncrypt)) {
      return false;
    }
    buffer = std::move(layer);
    return true;
  }
  if (direction != kQefDecode) return false;

  Layer layer;
  if (!ReadLayer(buffer, &layer)) return false;
  if (layer.flags == 0) {
    return buffer.Discard(kQefLayerHeaderSize) == kQefLayerHeaderSize;
  }
  // A plain length of 20 passes with a payload of 32 bytes; it is refused with 33, which is no
  // whole number of blocks, and with 16, which is shorter than the plain bytes.
  const size_t c = layer.payloadLength;
  // Ciphertext is whole blocks, at least one more than the plain bytes'
  // whole blocks.
  if (layer.rest != c || layer.plain > c || c % kQefCipherBlockSize != 0) {
    return false;
  }
  size_t outLength = 0;
  if (!QefCipherBufferWith(aes_, nullptr, c, nullptr, &outLength,
                               layer.flags | kQefCipherDecrypt)) {
    return false;
  }
  // Deciphered into a buffer of its own, which then holds the plain bytes;
  // the filler behind them is wiped.
  QefByteBuffer plain;
  if (!plain.Resize(outLength)) return false;
  if (!QefCipherBufferWith(aes_, buffer.At(kQefLayerHeaderSize),
                               c, plain.Data(), &outLength,
                               layer.flags | kQefCipherDecrypt)) {
    return false;
  }
  // With outLength 32 and a plain length of 20, the last 12 bytes are overwritten before the
  // buffer is shortened, because shortening alone may leave them in memory.
  QefAesWipe(plain.At(layer.plain), outLength - layer.plain);
  plain.Resize(layer.plain);
  buffer = std::move(plain);
  return true;
}

// Each pass of the loop handles one layer: encoding reads up to chunkSize plain bytes, decoding
// reads a sub-header and then the m bytes it announces. Deciphering should be given no smaller
// chunkSize than enciphering was. After false the output file may hold the chunks done so far.
bool QefPacketCodec::CipherFile(const char* inputPath, const char* outputPath,
                                size_t chunkSize, int direction) {
  if (inputPath == nullptr || outputPath == nullptr || chunkSize == 0 ||
      chunkSize > kQefLayerPlainBound ||
      (direction != kQefEncode && direction != kQefDecode)) {
    return false;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(
      std::fopen(inputPath, "rb"), &std::fclose);
  if (!in) return false;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(
      std::fopen(outputPath, "wb"), &std::fclose);
  if (!out) return false;
  QefByteBuffer buffer;
  // Padding can add a whole block: a chunk of 1024 bytes becomes 1040 of ciphertext, which has to
  // fit when it is read back.
  std::unique_ptr<uint8_t[]> chunk(new uint8_t[chunkSize + 16]);
  for (;;) {
    size_t got = 0;
    if (direction == kQefEncode) {
      got = std::fread(chunk.get(), 1, chunkSize, in.get());
      if (got == 0) break;
    } else {
      uint8_t head[kQefLayerHeaderSize];
      got = std::fread(head, 1, sizeof(head), in.get());
      if (got == 0) break;
      // The file may end only between layers; a partial sub-header means it was cut short.
      if (got != sizeof(head)) return false;
      const uint32_t m = QefReadLe32(head + 16);
      if (m > chunkSize + 16) return false;
      if (buffer.Assign(head, sizeof(head)) != sizeof(head)) return false;
      if (m && std::fread(chunk.get(), 1, m, in.get()) != m) return false;
      got = m;
      if (m && buffer.Append(chunk.get(), m) != m) return false;
    }
    if (direction == kQefEncode && buffer.Assign(chunk.get(), got) != got) {
      return false;
    }
    if (!CipherLayer(buffer, direction)) return false;
    if (buffer.Size() &&
        std::fwrite(buffer.Data(), 1, buffer.Size(), out.get()) != buffer.Size()) {
      return false;
    }
  }
  // Flushing here brings out a late write error, which the automatic fclose would swallow.
  return std::fflush(out.get()) == 0;
}

// 9000 bytes with limit 4000 become slices of 4000, 4000 and 1000, each behind its 4-byte length:
// 3 parts and 9012 bytes. The source is emptied only when all went well or it held nothing. Source
// and target must be different buffers, as the target is cleared first.
int QefPackParts(QefByteBuffer& source, QefByteBuffer& target, uint32_t limit) {
  target.Clear();
  if (limit == 0 || limit > kQefPartLimitMax) return 0;
  int parts = 0;
  size_t offset = 0;
  const size_t size = source.Size();
  // Room for every slice and its length word at once.
  const size_t slices = size / limit + (size % limit != 0);
  // The division keeps the sum from wrapping around; without the reservation the appends below
  // make their own room.
  if (slices <= (SIZE_MAX - size) / 4) target.Reserve(size + 4 * slices);
  while (offset < size) {
    const size_t remaining = size - offset;
    const uint32_t slice = static_cast<uint32_t>(remaining > limit ? limit : remaining);
    uint8_t word[4];
    QefWriteLe32(word, slice);
    if (target.Append(word, 4) != 4 ||
        target.Append(source.At(offset), slice) != slice) {
      target.Clear();
      return 0;
    }
    offset += slice;
    ++parts;
  }
  source.Clear();
  return parts;
}

// Walks the parts twice: first to add up the lengths for one reservation, then to check, copy and
// count them. A rest of 4 bytes or fewer ends the walk without an error, so a last part of length
// 0 is not counted.
int QefUnpackParts(const uint8_t* bytes, size_t size, QefByteBuffer& target,
                   uint32_t limit) {
  target.Clear();
  // Room for the parts that fit what is there, made once; the second walk
  // below checks and reports as before.
  size_t joined = 0;
  for (size_t at = 0; size - at > 4;) {
    const int32_t p = static_cast<int32_t>(QefReadLe32(bytes + at));
    if (p < 0 || static_cast<uint32_t>(p) > limit ||
        static_cast<size_t>(p) > size - at - 4) {
      break;
    }
    joined += static_cast<size_t>(p);
    at += 4 + static_cast<size_t>(p);
  }
  target.Reserve(joined);
  int parts = 0;
  size_t offset = 0;
  while (size - offset > 4) {
    const int32_t p = static_cast<int32_t>(QefReadLe32(bytes + offset));
    // Read as signed, a word of 0xFFFFFFFF is -1 and is refused before it could turn into a huge
    // size_t.
    if (p < 0 || static_cast<uint32_t>(p) > limit) {
      QefLogWrite("packet length error! len = %ld", static_cast<long>(p));
      target.Clear();
      return 0;
    }
    offset += 4;
    const size_t n = static_cast<size_t>(p);
    if (n > size - offset || (n && target.Append(bytes + offset, n) != n)) {
      QefLogWrite("packet decompose error! len = %ld", static_cast<long>(p));
      target.Clear();
      return 0;
    }
    offset += n;
    ++parts;
  }
  return parts;
}

int QefUnpackParts(QefByteBuffer& source, QefByteBuffer& target,
                   uint32_t limit) {
  const int parts = QefUnpackParts(source.Data(), source.Size(), target, limit);
  // Emptied after a failure as well, so broken parts are not read again.
  source.Clear();
  return parts;
}
