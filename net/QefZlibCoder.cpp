#include "net/QefZlibCoder.h"

#include <zlib.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kDeflateInputStep = 32768;
constexpr size_t kDeflateOutputStep = 4096;
constexpr size_t kInflateInputStep = 4096;
constexpr size_t kInflateOutputStep = 32768;

// A heap copy of the buffer's bytes for the callers that own a block.
bool CopyOut(const QefByteBuffer& bytes, uint8_t** output,
             size_t* outputLength) {
  if (bytes.Size() == 0) return false;
  uint8_t* block = static_cast<uint8_t*>(std::malloc(bytes.Size()));
  if (block == nullptr) return false;
  std::memcpy(block, bytes.Data(), bytes.Size());
  *output = block;
  *outputLength = bytes.Size();
  return true;
}

}  // namespace

size_t QefMemorySource::Read(uint8_t* target, size_t n) {
  const uint8_t* bytes = nullptr;
  const size_t count = Take(n, &bytes);
  if (count) std::memcpy(target, bytes, count);
  return count;
}

size_t QefMemorySource::Take(size_t n, const uint8_t** bytes) {
  const size_t count = n < Remaining() ? n : Remaining();
  *bytes = data_ + position_;
  position_ += count;
  return count;
}

void QefMemorySink::Reserve(size_t n) {
  // Growing as the bytes come works as well when this fails.
  if (n <= SIZE_MAX - target_.Size()) target_.Reserve(target_.Size() + n);
}

uint8_t* QefMemorySink::Space(size_t n) {
  const size_t size = target_.Size();
  if (n > SIZE_MAX - size) return nullptr;
  const size_t needed = size + n;
  if (needed > target_.Capacity()) {
    const size_t doubled = target_.Capacity() <= SIZE_MAX / 2
                               ? 2 * target_.Capacity()
                               : SIZE_MAX;
    if (doubled > needed) target_.Reserve(doubled);
    if (needed > target_.Capacity()) target_.Reserve(needed);
    if (needed > target_.Capacity()) return nullptr;
  }
  return target_.At(size);
}

bool QefMemorySink::Commit(size_t n) {
  if (n > bound_ || Count() > bound_ - n) {
    overflowed_ = true;
    return false;
  }
  return target_.Resize(target_.Size() + n);
}

size_t QefMemorySink::Write(const uint8_t* bytes, size_t n) {
  if (n == 0) return 0;
  if (n > bound_ || Count() > bound_ - n) {
    overflowed_ = true;
    return 0;
  }
  uint8_t* room = Space(n);
  if (room == nullptr) return 0;
  std::memcpy(room, bytes, n);
  return Commit(n) ? n : 0;
}

namespace {

// Runs the source through a deflate or inflate stream into the sink: input
// in steps of inStep bytes, each handed to the stream with Z_SYNC_FLUSH into
// an output area of outStep bytes, repeated while the area comes back full.
// The stream reads the input where it lies and writes into the sink's room.
// The output of the call that ends a stream is kept; after it the rest of
// the input is ignored. A stream error, or a sink that does not take the
// output, fails the whole run: a stream with a hole is no use to anyone.
bool Pump(z_stream& stream, int (*step)(z_streamp, int), QefMemorySource& source,
          QefMemorySink& sink, size_t inStep, size_t outStep) {
  for (;;) {
    const uint8_t* in = nullptr;
    const size_t got = source.Take(inStep, &in);
    if (got == 0) return true;
    // zlib only reads through next_in.
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = static_cast<uInt>(got);
    do {
      uint8_t* out = sink.Space(outStep);
      if (out == nullptr) return false;
      stream.next_out = out;
      stream.avail_out = static_cast<uInt>(outStep);
      const int result = step(&stream, Z_SYNC_FLUSH);
      if (result == Z_BUF_ERROR) break;  // no progress left: next chunk
      if (result != Z_OK && result != Z_STREAM_END) return false;
      const size_t produced = outStep - stream.avail_out;
      if (produced && !sink.Commit(produced)) return false;
      if (result == Z_STREAM_END) return true;
    } while (stream.avail_out == 0);
  }
}

// Making a deflate stream allocates and clears about 256 KiB, several times
// the work of compressing a typical message; so one stream is kept and
// reset for each compression (a reset stream is as deflateInit makes it, so
// the output is the same). A compression on another thread while it is in
// use makes a stream of its own.
class KeptDeflateStream {
 public:
  ~KeptDeflateStream() {
    if (ready_) deflateEnd(&stream_);
  }
  // The kept stream, ready for a new compression; null when it is in use
  // or cannot be made. Give it back with Release.
  z_stream* Acquire() {
    if (busy_.test_and_set(std::memory_order_acquire)) return nullptr;
    if (ready_ && deflateReset(&stream_) != Z_OK) {
      deflateEnd(&stream_);
      ready_ = false;
    }
    if (!ready_) {
      std::memset(&stream_, 0, sizeof(stream_));
      ready_ = deflateInit(&stream_, Z_DEFAULT_COMPRESSION) == Z_OK;
    }
    if (!ready_) {
      Release();
      return nullptr;
    }
    return &stream_;
  }
  void Release() { busy_.clear(std::memory_order_release); }

 private:
  std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
  bool ready_ = false;
  z_stream stream_;
};

KeptDeflateStream& KeptDeflater() {
  static KeptDeflateStream kept;
  return kept;
}

}  // namespace

bool QefCompressAppend(const uint8_t* input, size_t length,
                       QefByteBuffer* output) {
  if (output == nullptr || (input == nullptr && length != 0)) return false;
  QefMemorySource source(input, length);
  QefMemorySink sink(*output);
  KeptDeflateStream& kept = KeptDeflater();
  z_stream* stream = kept.Acquire();
  z_stream own;
  if (stream == nullptr) {
    std::memset(&own, 0, sizeof(own));
    if (deflateInit(&own, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
  }
  // The stream is never finished: no final block, no Adler-32 trailer.
  const bool ok = Pump(stream ? *stream : own, deflate, source, sink,
                       kDeflateInputStep, kDeflateOutputStep);
  if (stream) {
    kept.Release();
  } else {
    deflateEnd(&own);
  }
  if (ok && sink.Count() != 0) return true;
  sink.Undo();
  return false;
}

bool QefDecompressAppend(const uint8_t* input, size_t length,
                         QefByteBuffer* output, size_t bound) {
  if (output == nullptr || (input == nullptr && length != 0)) return false;
  QefMemorySource source(input, length);
  QefMemorySink sink(*output);
  sink.SetBound(bound);
  // The bound is the declared plain length when the codec calls: the
  // output usually takes exactly that much, and the last output area
  // still fits behind it.
  if (bound <= kQefZlibOutputBound) sink.Reserve(bound + kInflateOutputStep);
  z_stream stream;
  std::memset(&stream, 0, sizeof(stream));
  if (inflateInit(&stream) != Z_OK) return false;
  const bool ok =
      Pump(stream, inflate, source, sink, kInflateInputStep, kInflateOutputStep);
  inflateEnd(&stream);
  if (ok && sink.Count() != 0) return true;
  sink.Undo();
  return false;
}

bool QefCompressBuffer(const uint8_t* input, size_t length, uint8_t** output,
                       size_t* outputLength) {
  if (output == nullptr || outputLength == nullptr) return false;
  *output = nullptr;
  QefByteBuffer bytes;
  return QefCompressAppend(input, length, &bytes) &&
         CopyOut(bytes, output, outputLength);
}

bool QefDecompressBuffer(const uint8_t* input, size_t length, uint8_t** output,
                         size_t* outputLength, size_t bound) {
  if (output == nullptr || outputLength == nullptr) return false;
  *output = nullptr;
  QefByteBuffer bytes;
  return QefDecompressAppend(input, length, &bytes, bound) &&
         CopyOut(bytes, output, outputLength);
}

int QefZlibCoder::Process(const uint8_t* input, size_t length, uint8_t** output,
                          size_t* outputLength, uint32_t flags,
                          size_t bound) const {
  if (!(flags & kQefZlib)) return 0;
  if (flags & kQefZlibCompress) {
    return QefCompressBuffer(input, length, output, outputLength) ? 1 : 0;
  }
  if (flags & kQefZlibDecompress) {
    return QefDecompressBuffer(input, length, output, outputLength, bound) ? 1
                                                                           : 0;
  }
  return 0;
}

int QefZlibCoder::ProcessAppend(const uint8_t* input, size_t length,
                                QefByteBuffer* output, uint32_t flags,
                                size_t bound) const {
  if (!(flags & kQefZlib)) return 0;
  if (flags & kQefZlibCompress) {
    return QefCompressAppend(input, length, output) ? 1 : 0;
  }
  if (flags & kQefZlibDecompress) {
    return QefDecompressAppend(input, length, output, bound) ? 1 : 0;
  }
  return 0;
}
