/*
 * Frees, duplicates and cuts single frames out of image records whose buffers come from malloc. A
 * record owns its frame values, palette and pixels, so copies get buffers of their own, and a
 * failed copy is emptied through the same free routine.
 */
#include "engine/core/paint/ImageCacheRecord.h"

#include <cstdlib>
#include <cstring>

namespace {

// Null means either nothing to copy or no memory; CopyImageRecord tests for the first beforehand,
// so there it signals failure.
template <typename T>
T* DuplicateBuffer(const T* from, size_t bytes) {
  if (!from || bytes == 0) return nullptr;
  void* p = std::malloc(bytes);
  if (p) std::memcpy(p, from, bytes);
  return static_cast<T*>(p);
}

}  // namespace

void FreeImageRecordData(ImageRecord* record) {
  if (!record) return;
  // Each buffer is freed whenever it is set, whatever the flags say: a pps
  // palette block and frame values left by a reader that stopped early are
  // released too.
  std::free(record->frameValues);
  std::free(record->palette);
  std::free(record->pixels);
  // Zeroing makes a second call on the same record harmless.
  std::memset(static_cast<void*>(record), 0, sizeof *record);
}

bool CopyImageRecord(const ImageRecord* source, ImageRecord* destination, bool copyPixels) {
  if (!source || !destination) return true;
  if (source == destination) return true;
  FreeImageRecordData(destination);
  *destination = *source;
  // The structure copy brought the source's pointers along; unless they are cleared, the cleanup
  // after a failed allocation would free the source's buffers.
  destination->frameValues = nullptr;
  destination->palette = nullptr;
  destination->pixels = nullptr;
  bool ok = true;
  if ((source->flags & LUMENVAR_IMAGE_FRAME_VALUES) && source->frameValues && source->frameCount) {
    destination->frameValues =
        DuplicateBuffer(source->frameValues, size_t(source->frameCount) * sizeof(uint32_t));
    ok = ok && destination->frameValues;
  }
  const uint32_t paletteBytes = ImagePaletteBytes(*source);
  if (paletteBytes && source->palette) {
    destination->palette = DuplicateBuffer(source->palette, paletteBytes);
    ok = ok && destination->palette;
  }
  if (copyPixels && source->pixels && source->dataSize) {
    destination->pixels = DuplicateBuffer(source->pixels, source->dataSize);
    ok = ok && destination->pixels;
  } else {
    // Keeps dataSize in step with the null pixel pointer.
    destination->dataSize = 0;
  }
  destination->framesPerRow = 1;
  destination->cacheTime = 0;
  destination->reserved = 0;
  if (!ok) FreeImageRecordData(destination);
  return ok;
}

// Copies frame n of a 32-bit sheet into a record the caller must free. *out is overwritten without
// being freed, so it must own no buffers on entry.
bool ExtractImageFrame(ImageRecord* out, const ImageRecord& source, uint32_t n) {
  if (!out) return false;
  *out = ImageRecord();
  std::memset(static_cast<void*>(out), 0, sizeof *out);
  if (ImageIsPalette(source) || !source.pixels || source.frameWidth == 0 || source.frameHeight == 0)
    return false;
  const uint64_t perRow = source.framesPerRow > 1 ? uint64_t(source.framesPerRow) : 1u;
  const uint64_t w = source.frameWidth, h = source.frameHeight;
  const uint64_t column = n % perRow, row = n / perRow;
  const uint64_t stride = w * perRow * 4u;
  // With 10 x 4 frames, three per row, frame 4 is at column 1, row 1: stride 120, first = 480 + 40
  // = 520.
  const uint64_t first = row * h * stride + column * w * 4u;
  if (w * h * 4u > UINT32_MAX) return false;
  // The last byte read: the frame's last row, its last pixel.
  if (first + (h - 1) * stride + w * 4u > source.dataSize) return false;
  uint8_t* pixels = static_cast<uint8_t*>(std::malloc(size_t(w * h * 4u)));
  if (!pixels) return false;
  for (uint64_t y = 0; y < h; ++y)
    std::memcpy(pixels + y * w * 4u, source.pixels + first + y * stride, size_t(w * 4u));
  out->frameWidth = source.frameWidth;
  out->frameHeight = source.frameHeight;
  out->pixels = pixels;
  out->dataSize = uint32_t(w * h * 4u);
  out->colorKey = source.colorKey;
  out->frameCount = 1;
  // The single frame carries no frame values, so their flag is dropped.
  out->flags = source.flags & ~uint32_t(LUMENVAR_IMAGE_FRAME_VALUES);
  out->trailerHigh = source.trailerHigh;
  out->trailerLow = source.trailerLow;
  out->framesPerRow = 1;
  return true;
}
