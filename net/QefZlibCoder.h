// The zlib coder of the codec. Compression writes a zlib stream that is
// sync-flushed and never finished: the zlib header and sync-flushed deflate
// blocks, with no final block and no Adler-32 trailer. Decompression reads
// such a stream, and also a finished one, keeping all of its output.
// Compression works in 32768-byte input and 4096-byte output steps,
// decompression in 4096-byte input and 32768-byte output steps.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/QefByteBuffer.h"

constexpr uint32_t kQefZlib = 0x400;          // selects zlib
constexpr uint32_t kQefZlibCompress = 0x1;    // direction: compress
constexpr uint32_t kQefZlibDecompress = 0x2;  // direction: decompress

// The largest output a decompression produces unless told otherwise: the
// bound of a message assembled from parts.
constexpr size_t kQefZlibOutputBound = size_t(1) << 20;

// A read-only sequential stream over a caller's buffer.
class QefMemorySource {
 public:
  QefMemorySource(const uint8_t* data, size_t length)
      : data_(data), length_(length) {}
  // Copies up to n bytes from the position and advances it; answers the
  // count.
  size_t Read(uint8_t* target, size_t n);
  // The same without a copy: *bytes points at the up to n bytes where they
  // lie.
  size_t Take(size_t n, const uint8_t** bytes);
  // Writing is refused: 0.
  size_t Write(const uint8_t*, size_t) { return 0; }
  size_t Remaining() const { return length_ - position_; }

 private:
  const uint8_t* data_;
  size_t length_;
  size_t position_ = 0;
};

// A write-only sequential stream appending to a caller's byte buffer.
class QefMemorySink {
 public:
  explicit QefMemorySink(QefByteBuffer& target)
      : target_(target), start_(target.Size()) {}
  // Appends the bytes; answers the count taken (0 when memory runs out or
  // the bound would be passed).
  size_t Write(const uint8_t* bytes, size_t n);
  // Room for n more bytes at the end, to be filled in place and taken with
  // Commit; null when memory runs out. The room at least doubles when it
  // grows.
  uint8_t* Space(size_t n);
  // Takes n bytes written into Space; false when the bound would be passed.
  bool Commit(size_t n);
  // Reading is refused: 0.
  size_t Read(uint8_t*, size_t) { return 0; }
  // Bytes appended by this sink.
  size_t Count() const { return target_.Size() - start_; }
  void SetBound(size_t bound) { bound_ = bound; }
  // Makes room for n bytes ahead of the writes.
  void Reserve(size_t n);
  bool Overflowed() const { return overflowed_; }
  // Takes back everything this sink appended.
  void Undo() { target_.Resize(start_); }

 private:
  QefByteBuffer& target_;
  size_t start_;
  size_t bound_ = SIZE_MAX;
  bool overflowed_ = false;
};

// On success (at least one byte came out) *output is a new heap block of
// *outputLength bytes that the caller frees with std::free; else false and
// *output is null.
bool QefCompressBuffer(const uint8_t* input, size_t length, uint8_t** output,
                       size_t* outputLength);
// The same for decompression; more than `bound` bytes of output, a damaged
// stream or a zlib error is failure.
bool QefDecompressBuffer(const uint8_t* input, size_t length, uint8_t** output,
                         size_t* outputLength,
                         size_t bound = kQefZlibOutputBound);

// The same two, appending the output to a byte buffer where it is made
// (no copy). On failure the buffer is as it was.
bool QefCompressAppend(const uint8_t* input, size_t length,
                       QefByteBuffer* output);
bool QefDecompressAppend(const uint8_t* input, size_t length,
                         QefByteBuffer* output,
                         size_t bound = kQefZlibOutputBound);

class QefZlibCoder {
 public:
  QefZlibCoder() = default;
  virtual ~QefZlibCoder() = default;

  // flags must contain 0x400; then 0x1 compresses, else 0x2 decompresses
  // (with the bound), else 0. Answers 1 on success.
  int Process(const uint8_t* input, size_t length, uint8_t** output,
              size_t* outputLength, uint32_t flags,
              size_t bound = kQefZlibOutputBound) const;
  // The same, appending the output to a byte buffer (unchanged on failure).
  int ProcessAppend(const uint8_t* input, size_t length, QefByteBuffer* output,
                    uint32_t flags, size_t bound = kQefZlibOutputBound) const;
};
