// Feeds the decoding path of the codec with arbitrary bytes: part
// unpacking, the cipher and zlib layers and record decoding. The first byte
// chooses the path and the settings; so that the zlib layer and the record
// parsing behind an enciphered layer are reached too, one path enciphers
// the input as a well-formed cipher layer before decoding it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "net/QefPacketCodec.h"
#include "net/QefRecord.h"
#include "net/QefUtilWords.h"

namespace {

const uint8_t kKey[32] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                          0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c,
                          1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

void DecodeMessage(const uint8_t* data, size_t size, int bits, uint32_t cipher,
                   uint32_t zlib, uint32_t limit) {
  QefRecordHead* head = nullptr;
  QefRecordBody* body = nullptr;
  if (QefDecodeRecord(data, size, &head, &body, kKey, bits, cipher, zlib, limit)) {
    // Touch every data byte the record claims.
    volatile uint8_t sum = 0;
    for (int32_t i = 0; i < body->length; ++i) sum ^= body->data[i];
    (void)sum;
    QefRecordBody copy;
    if (QefCopyRecordBody(&copy, body)) QefFreeRecordData(&copy);
    QefFreeRecord(head, body);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  const uint8_t* rest = data + 1;
  const size_t n = size - 1;
  const int bits = 128 + 64 * ((mode >> 2) % 3);
  const uint32_t cipher = (mode & 0x10) ? kQefCipherAes : 0;
  const uint32_t zlib = (mode & 0x20) ? kQefZlib : 0;
  const uint32_t limit = (mode & 0x40) ? 4000 : 64;

  switch (mode & 3) {
    case 0:  // a whole parts buffer of a message
      DecodeMessage(rest, n, bits, cipher, zlib, limit);
      break;
    case 1: {  // unpacked bytes through both layers
      QefByteBuffer buffer;
      if (n) buffer.Append(rest, n);
      QefPacketCodec codec(kKey, bits, cipher, zlib);
      codec.Process(buffer, kQefDecode);
      QefByteBuffer source, target;
      if (n) source.Append(rest, n);
      QefUnpackParts(source, target, limit);
      break;
    }
    case 2: {  // the input behind a valid cipher layer, then a message
      QefByteBuffer layered;
      if (n) layered.Append(rest, n);
      QefPacketCodec codec(kKey, bits, kQefCipherAes, 0);
      if (!codec.CipherLayer(layered, kQefEncode)) break;
      QefByteBuffer parts;
      QefPackParts(layered, parts, 4000);
      std::vector<uint8_t> message(24, 0);
      message.insert(message.end(), parts.Data(), parts.Data() + parts.Size());
      DecodeMessage(message.data(), message.size(), bits, kQefCipherAes, zlib,
                    4000);
      break;
    }
    case 3: {  // raw inflate with a small bound
      uint8_t* out = nullptr;
      size_t produced = 0;
      const size_t bound = (mode & 0x80) ? 1u << 20 : 4096;
      if (QefDecompressBuffer(rest, n, &out, &produced, bound)) {
        if (produced > bound) std::abort();
        std::free(out);
      }
      break;
    }
  }
  return 0;
}
