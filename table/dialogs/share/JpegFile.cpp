/*
 * Encodes an RGB buffer with bottom-up rows as JPEG, into a file or into a byte vector. Both entry
 * points check the pixels and the size, point a sink at their target and go through one shared
 * step, which turns the rows upright and lets the encoder deliver its output in chunks to a
 * callback. The callback cannot return an error to the encoder, so a short disk write is
 * remembered in the sink and checked at the end.
 */
#include "table/dialogs/share/JpegFile.h"

#include <cstdio>
#include <cstring>

#include "net/QefLog.h"

// Private copy of the encoder: other parts of a program may carry their own.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

// One of file and memory must be set before encoding: Write uses memory when it is there and
// otherwise takes file without a null check.
struct Sink {
  FILE* file = nullptr;
  std::vector<uint8_t>* memory = nullptr;
  bool failed = false;
};

void Write(void* context, void* data, int size) {
  auto* sink = static_cast<Sink*>(context);
  if (size <= 0) return;
  if (sink->memory) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    sink->memory->insert(sink->memory->end(), bytes, bytes + size);
  } else if (std::fwrite(data, 1, static_cast<size_t>(size), sink->file) !=
             static_cast<size_t>(size)) {
    // The flag is not reset, so one short write fails the whole picture even if later chunks
    // succeed.
    sink->failed = true;
  }
}

// The buffer's rows turned upright.
std::vector<uint8_t> Upright(const uint8_t* rgb, int width, int height) {
  const size_t row = static_cast<size_t>(width) * 3;
  std::vector<uint8_t> out(row * static_cast<size_t>(height));
  for (int r = 0; r < height; ++r) {
    // With a height of 3, buffer row 0 lands in row 2, row 1 stays and row 2 lands in row 0.
    std::memcpy(out.data() + static_cast<size_t>(height - 1 - r) * row,
                rgb + static_cast<size_t>(r) * row, row);
  }
  return out;
}

bool Encode(Sink* sink, const uint8_t* rgb, int width, int height, int quality) {
  const std::vector<uint8_t> upright = Upright(rgb, width, height);
  return stbi_write_jpg_to_func(Write, sink, width, height, 3, upright.data(), quality) != 0 &&
         !sink->failed;
}

}  // namespace

JpegResult JpegFile(const char* path, const uint8_t* rgb, int width, int height, int quality) {
  if (rgb == nullptr || width <= 0 || height <= 0) return JpegResult::kNoPixels;
  FILE* file = path ? std::fopen(path, "wb") : nullptr;
  if (file == nullptr) {
    QefLogWrite("JpegFile: cannot open %s", path ? path : "(no path)");
    return JpegResult::kCannotOpen;
  }
  Sink sink;
  sink.file = file;
  const bool ok = Encode(&sink, rgb, width, height, quality);
  // fclose stands first so that the file is closed even after a failed encode. Its result counts
  // too, because buffered bytes may reach the disk only then.
  if (std::fclose(file) != 0 || !ok) {
    QefLogWrite("JpegFile: writing %s failed", path);
    return JpegResult::kWriteFailed;
  }
  return JpegResult::kWritten;
}

bool JpegToMemory(const uint8_t* rgb, int width, int height, int quality,
                  std::vector<uint8_t>* out) {
  if (rgb == nullptr || width <= 0 || height <= 0 || out == nullptr) return false;
  out->clear();
  Sink sink;
  sink.memory = out;
  return Encode(&sink, rgb, width, height, quality);
}
