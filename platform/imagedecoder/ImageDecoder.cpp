#include "platform/imagedecoder/ImageDecoder.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_ONLY_TGA
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

// The leading bytes of the formats that have a signature; tga has none.
bool HasSignature(const uint8_t* d, uint32_t n, int32_t format) {
  switch (format) {
    case kImageFormatPng:
      return n >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0;
    case kImageFormatGif:
      return n >= 6 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0);
    case kImageFormatJpg:
      return n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF;
    case kImageFormatBmp:
      return n >= 2 && d[0] == 'B' && d[1] == 'M';
    case kImageFormatTga:
      return n >= 18;
    default:
      return false;
  }
}

bool WithinLimits(int64_t w, int64_t h, int64_t frames) {
  return w > 0 && h > 0 && w <= kImageDecoderMaxSide && h <= kImageDecoderMaxSide &&
         frames > 0 && frames <= kImageDecoderMaxFrames &&
         uint64_t(w) * uint64_t(h) * 4u * uint64_t(frames) <= kImageDecoderMaxBytes;
}

// True when some pixel of the red, green, blue, alpha bytes is not opaque.
bool HasClearPixel(const std::vector<uint8_t>& rgba) {
  for (size_t i = 3; i < rgba.size(); i += 4)
    if (rgba[i] != 255) return true;
  return false;
}

// Skips a chain of gif sub-blocks starting at at; the position after its
// terminator, or 0 when the chain runs past the end.
size_t SkipSubBlocks(const uint8_t* d, size_t n, size_t at) {
  while (at < n) {
    const size_t length = d[at];
    at += 1 + length;
    if (length == 0) return at <= n ? at : 0;
  }
  return 0;
}

// Counts the images of a gif by walking its blocks, so that the frames'
// decoded size is known before any is decoded; -1 for a damaged file.
int64_t CountGifFrames(const uint8_t* d, size_t n) {
  if (n < 13) return -1;
  size_t at = 13;
  if (d[10] & 0x80) at += 3u * (size_t(2) << (d[10] & 7));
  int64_t frames = 0;
  while (at < n) {
    const uint8_t kind = d[at];
    if (kind == 0x3B) return frames;
    if (kind == 0x21) {
      if (at + 2 > n) return -1;
      at = SkipSubBlocks(d, n, at + 2);
    } else if (kind == 0x2C) {
      if (at + 10 > n) return -1;
      const uint8_t packed = d[at + 9];
      at += 10;
      if (packed & 0x80) at += 3u * (size_t(2) << (packed & 7));
      at = SkipSubBlocks(d, n, at + 1);  // after the code size byte
      ++frames;
    } else {
      return frames > 0 ? frames : -1;  // trailing bytes end the file
    }
    if (at == 0) return frames > 0 ? frames : -1;
  }
  return frames > 0 ? frames : -1;
}

bool DecodeGif(const uint8_t* data, int len, DecodedImage* out) {
  {
    int w = 0, h = 0, comp = 0;
    const int64_t frames = CountGifFrames(data, size_t(len));
    if (frames <= 0 || !stbi_info_from_memory(data, len, &w, &h, &comp) || !WithinLimits(w, h, frames))
      return false;
  }
  int* delays = nullptr;
  int w = 0, h = 0, frames = 0, comp = 0;
  stbi_uc* px = stbi_load_gif_from_memory(data, len, &delays, &w, &h, &frames, &comp, 4);
  bool ok = px && WithinLimits(w, h, frames);
  if (ok) {
    const size_t bytes = size_t(w) * size_t(h) * 4u * size_t(frames);
    out->width = w;
    out->height = h;
    out->frameCount = frames;
    out->pixels.assign(px, px + bytes);
    out->delays.resize(size_t(frames));
    for (int f = 0; f < frames; ++f) out->delays[size_t(f)] = delays && delays[f] > 0 ? uint32_t(delays[f]) : 0;
    out->hasAlpha = HasClearPixel(out->pixels);
  }
  stbi_image_free(px);
  stbi_image_free(delays);
  return ok;
}

}  // namespace

bool DecodeImageBytes(const uint8_t* data, uint32_t size, int32_t format, DecodedImage* out) {
  if (!out) return false;
  *out = DecodedImage();
  if (!data || size == 0 || size > uint32_t(INT_MAX) || !HasSignature(data, size, format)) return false;
  const int len = int(size);
  int w = 0, h = 0, comp = 0;
  if (!stbi_info_from_memory(data, len, &w, &h, &comp) || !WithinLimits(w, h, 1)) return false;
  if (format == kImageFormatGif) {
    if (DecodeGif(data, len, out)) return true;
    *out = DecodedImage();
    return false;
  }
  stbi_uc* px = stbi_load_from_memory(data, len, &w, &h, &comp, 4);
  if (!px) return false;
  if (!WithinLimits(w, h, 1)) {
    stbi_image_free(px);
    return false;
  }
  out->width = w;
  out->height = h;
  out->frameCount = 1;
  out->pixels.assign(px, px + size_t(w) * size_t(h) * 4u);
  out->hasAlpha = comp == 2 || comp == 4 || HasClearPixel(out->pixels);
  out->delays.assign(1, 0);
  stbi_image_free(px);
  return true;
}
