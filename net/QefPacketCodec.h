// The message codec: an optional zlib layer compresses, an optional cipher
// layer enciphers with AES, and the result is cut into length-prefixed
// parts. Each layer wraps its input in a 20-byte sub-header:
//
//   [layer flags] [plain length n] [0] [0] [payload length m] [m bytes]
//
// layer flags 0: the payload is the input unchanged; otherwise the flags of
// the connection with which it was made (zlib 0x400, cipher 0x100; the
// direction bits are never stored). Encoded message = cipher layer around
// (zlib layer around (record bytes)); both layers wrap even when off.
//
// A codec object expands its key once (when made or given new settings):
// an owner that keeps one per connection pays for that once, not per
// message. Codec objects share nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/QefAesCore.h"
#include "net/QefByteBuffer.h"
#include "net/QefCipherBuffer.h"
#include "net/QefZlibCoder.h"

constexpr size_t kQefLayerHeaderSize = 20;
// The largest part of a packed message.
constexpr uint32_t kQefPartLimitMax = 4000;
// The largest plain length a zlib layer may declare: the bound of a
// message assembled from parts.
constexpr size_t kQefLayerPlainBound = kQefZlibOutputBound;

enum QefCodecDirection : int {
  kQefEncode = 1,
  kQefDecode = 2,
};

class QefPacketCodec {
 public:
  // key: keyBits / 8 bytes (copied); a connection's cipher flags are 0 or
  // contain 0x100, its zlib flags 0 or contain 0x400.
  QefPacketCodec(const uint8_t* key, int keyBits, uint32_t cipherFlags,
                 uint32_t zlibFlags);
  virtual ~QefPacketCodec();

  QefPacketCodec(const QefPacketCodec&) = delete;
  QefPacketCodec& operator=(const QefPacketCodec&) = delete;

  // Encodes (kQefEncode: zlib layer, then cipher layer) or decodes
  // (kQefDecode: cipher layer, then zlib layer) the buffer in place. False
  // for any other direction or a failing layer.
  virtual bool Process(QefByteBuffer& buffer, int direction);
  // Replaces the four settings; answers 1.
  virtual int SetParams(const uint8_t* key, int keyBits, uint32_t cipherFlags,
                        uint32_t zlibFlags);
  // One layer in place. Encoding a message that cannot be compressed sends
  // it unchanged (layer flags 0). Decoding follows the layer flags of the
  // received message, not the connection's own; the zlib payload must not
  // inflate beyond its declared plain length (nor 1 MiB).
  virtual bool ZlibLayer(QefByteBuffer& buffer, int direction);
  virtual bool CipherLayer(QefByteBuffer& buffer, int direction);
  // Enciphers a file into another as a sequence of cipher layers of at most
  // chunkSize plain bytes each, or deciphers such a file (kQefDecode).
  virtual bool CipherFile(const char* inputPath, const char* outputPath,
                          size_t chunkSize, int direction);

 private:
  // Puts the sub-header of an unchanged payload (layer flags 0) in front.
  bool WrapUnchanged(QefByteBuffer& buffer, uint32_t plain);

  uint8_t key_[32];
  int keyBits_ = 0;
  uint32_t cipherFlags_ = 0;
  uint32_t zlibFlags_ = 0;
  QefZlibCoder zlib_;
  QefAesCore aes_;  // holds key_ expanded (no key when keyBits_ is 0)
};

// Cuts the source into parts of at most `limit` bytes (1 to 4000), each as
// a length word and the slice, into the target (emptied first); the source
// is consumed. Answers the number of parts (0 for an empty source or a bad
// limit).
int QefPackParts(QefByteBuffer& source, QefByteBuffer& target, uint32_t limit);
// Joins the parts of the source into the target (emptied first); the source
// is consumed. A part length below 0 or above the limit, or a part longer
// than the bytes present, is logged and answers 0; else the number of
// parts.
int QefUnpackParts(QefByteBuffer& source, QefByteBuffer& target,
                   uint32_t limit);
// The same over bytes that stay the caller's.
int QefUnpackParts(const uint8_t* bytes, size_t size, QefByteBuffer& target,
                   uint32_t limit);
