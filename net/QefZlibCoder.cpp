#include "net/QefZlibCoder.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr size_t kDeflateInputStep = 32768;
constexpr size_t kDeflateOutputStep = 4096;
constexpr size_t kInflateInputStep = 4096;
constexpr size_t kInflateOutputStep = 32768;

bool CopyOut(const QefMemorySink& sink, uint8_t** output, size_t* outputLength) {
  if (sink.Count() == 0) return false;
  uint8_t* block = static_cast<uint8_t*>(std::malloc(sink.Count()));
  if (block == nullptr) return false;
  std::memcpy(block, sink.Bytes().data(), sink.Count());
  *output = block;
  *outputLength = sink.Count();
  return true;
}

}  // namespace

size_t QefMemorySource::Read(uint8_t* target, size_t n) {
  const size_t count = n < Remaining() ? n : Remaining();
  if (count) std::memcpy(target, data_ + position_, count);
  position_ += count;
  return count;
}

void QefMemorySink::Reserve(size_t n) {
  try {
    bytes_.reserve(n);
  } catch (const std::bad_alloc&) {
    // Growing as the bytes come works as well.
  }
}

size_t QefMemorySink::Write(const uint8_t* bytes, size_t n) {
  if (n == 0) return 0;
  if (n > bound_ || bytes_.size() > bound_ - n) {
    overflowed_ = true;
    return 0;
  }
  try {
    bytes_.insert(bytes_.end(), bytes, bytes + n);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return n;
}

namespace {

// Runs the source through a deflate or inflate stream into the sink: input
// in steps of inStep bytes, each handed to the stream with Z_SYNC_FLUSH into
// an output area of outStep bytes, repeated while the area comes back full.
// The output of the call that ends a stream is kept; after it the rest of
// the input is ignored. A stream error, or a sink that does not take the
// output, fails the whole run: a stream with a hole is no use to anyone.
bool Pump(z_stream& stream, int (*step)(z_streamp, int), QefMemorySource& source,
          QefMemorySink& sink, size_t inStep, size_t outStep) {
  // Work areas that need no zero fill: each byte is written before it is
  // read.
  std::unique_ptr<uint8_t[]> in(new (std::nothrow) uint8_t[inStep]);
  std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[outStep]);
  if (!in || !out) return false;
  for (;;) {
    const size_t got = source.Read(in.get(), inStep);
    if (got == 0) return true;
    stream.next_in = in.get();
    stream.avail_in = static_cast<uInt>(got);
    do {
      stream.next_out = out.get();
      stream.avail_out = static_cast<uInt>(outStep);
      const int result = step(&stream, Z_SYNC_FLUSH);
      if (result == Z_BUF_ERROR) break;  // no progress left: next chunk
      if (result != Z_OK && result != Z_STREAM_END) return false;
      const size_t produced = outStep - stream.avail_out;
      if (produced && sink.Write(out.get(), produced) != produced) return false;
      if (result == Z_STREAM_END) return true;
    } while (stream.avail_out == 0);
  }
}

}  // namespace

bool QefCompressBuffer(const uint8_t* input, size_t length, uint8_t** output,
                       size_t* outputLength) {
  if (output == nullptr || outputLength == nullptr) return false;
  *output = nullptr;
  if (input == nullptr && length != 0) return false;
  QefMemorySource source(input, length);
  QefMemorySink sink;
  z_stream stream;
  std::memset(&stream, 0, sizeof(stream));
  if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
  // The stream is never finished: no final block, no Adler-32 trailer.
  const bool ok =
      Pump(stream, deflate, source, sink, kDeflateInputStep, kDeflateOutputStep);
  deflateEnd(&stream);
  return ok && CopyOut(sink, output, outputLength);
}

bool QefDecompressBuffer(const uint8_t* input, size_t length, uint8_t** output,
                         size_t* outputLength, size_t bound) {
  if (output == nullptr || outputLength == nullptr) return false;
  *output = nullptr;
  if (input == nullptr && length != 0) return false;
  QefMemorySource source(input, length);
  QefMemorySink sink;
  sink.SetBound(bound);
  // The bound is the declared plain length when the codec calls: the
  // output usually takes exactly that much.
  if (bound <= kQefZlibOutputBound) sink.Reserve(bound);
  z_stream stream;
  std::memset(&stream, 0, sizeof(stream));
  if (inflateInit(&stream) != Z_OK) return false;
  const bool ok =
      Pump(stream, inflate, source, sink, kInflateInputStep, kInflateOutputStep);
  inflateEnd(&stream);
  return ok && CopyOut(sink, output, outputLength);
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
