/*
 * Scales a rectangle of pixels by walking the target and computing a fixed-point source position
 * for each target pixel. The whole-image functions pass a full-size part to their Part versions,
 * which do the work. NewPart checks the request and allocates the result, then 32-bit pixels are
 * copied from the nearest source pixel or blended, and palette pixels are copied only. Positions
 * are counted from the whole target's origin, not the part's, so a part matches the same area of a
 * full scaling.
 */
#include "engine/imaging/ImageResample.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/imaging/ImageRecord.h"

namespace {

// The index counts pixels, not bytes. Copying with memcpy lets the byte buffer have any alignment.
uint32_t LoadPixel(const uint8_t* pixels, int64_t index) {
  uint32_t v;
  std::memcpy(&v, pixels + index * 4, 4);
  return v;
}

void StorePixel(uint8_t* pixels, int64_t index, uint32_t v) {
  std::memcpy(pixels + index * 4, &v, 4);
}

bool RectInside(int32_t rowWidth, int32_t bufferHeight, int32_t sx, int32_t sy, int32_t sw,
                int32_t sh) {
  // The sums are made in 64 bits, so a huge sx plus sw cannot wrap round and pass the test.
  return sx >= 0 && sy >= 0 && sw > 0 && sh > 0 && int64_t(sx) + sw <= rowWidth &&
         int64_t(sy) + sh <= bufferHeight;
}

// Nearest step in 10-bit fixed point: the source span over the target span.
int64_t NearestStep(int32_t source, int32_t target) {
  // A single source or target pixel has no span; step 0 takes everything from the first pixel and
  // avoids dividing by target - 1 = 0. Otherwise 5 pixels to 9 give 4 * 1024 / 8 = 512, half a
  // source pixel a step.
  if (source < 2 || target < 2) return 0;
  return (int64_t(source - 1) * 1024) / (target - 1);
}

// The same end-to-end mapping as NearestStep in 16.16 fixed point, whose finer fraction supplies
// the blend weights. From 3 pixels to 5 the step is 2 * 65536 / 4 = 32768, half a pixel.
int64_t SmoothStep(int32_t source, int32_t target) {
  if (source < 2 || target < 2) return 0;
  return (int64_t(source - 1) * 65536) / (target - 1);
}

uint8_t* AllocZeroed(int64_t bytes) {
  // The memory comes from calloc, so the caller must release the result with std::free.
  return static_cast<uint8_t*>(std::calloc(size_t(bytes), 1));
}

}  // namespace

uint32_t BilinearMix(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t u,
                     uint32_t v) {
  // The four weights add up to 256 for fractions of 0..255. For u = 128 and v = 64 they are w11 =
  // 32, w10 = 96, w01 = 32 and w00 = 96.
  const uint32_t w11 = (u * v) >> 8;
  const uint32_t w10 = u - w11;
  const uint32_t w01 = v - w11;
  const uint32_t w00 = 256 - u - v + w11;
  // Masking leaves 16 bits for each of two channels. A weighted sum is at most 255 * 256 = 65280,
  // so neither channel carries into its neighbour.
  const uint32_t lo = (p00 & 0x00FF00FF) * w00 + (p10 & 0x00FF00FF) * w10 +
                      (p01 & 0x00FF00FF) * w01 + (p11 & 0x00FF00FF) * w11;
  const uint32_t hi = ((p00 >> 8) & 0x00FF00FF) * w00 + ((p10 >> 8) & 0x00FF00FF) * w10 +
                      ((p01 >> 8) & 0x00FF00FF) * w01 + ((p11 >> 8) & 0x00FF00FF) * w11;
  // The high pair was shifted down by 8 before weighing, so its sums already stand in their final
  // byte positions and need only the mask.
  return ((lo >> 8) & 0x00FF00FF) | (hi & 0xFF00FF00);
}

// Reads one pixel to the right and one row down as well, so the point must not be in the last
// column or row. For x = 0x18000 (1.5) the left pixel is 1 and the fraction u is 128.
uint32_t BilinearSample(const uint8_t* pixels, int32_t rowWidth, int64_t x, int64_t y) {
  const int64_t px = x >> 16;
  const int64_t py = y >> 16;
  const int64_t i = py * rowWidth + px;
  return BilinearMix(LoadPixel(pixels, i), LoadPixel(pixels, i + 1),
                     LoadPixel(pixels, i + rowWidth), LoadPixel(pixels, i + rowWidth + 1),
                     uint32_t(x >> 8) & 255, uint32_t(y >> 8) & 255);
}

uint32_t ClampedSample(const uint8_t* pixels, int32_t rowWidth, int32_t width, int32_t height,
                       int64_t x, int64_t y) {
  // Division rounds toward zero and negative results are clamped to 0. The width must be at least
  // 1, as std::clamp needs a lower bound no greater than the upper one.
  const int64_t px = std::clamp<int64_t>(x / 65536, 0, width - 1);
  const int64_t py = std::clamp<int64_t>(y / 65536, 0, height - 1);
  return LoadPixel(pixels, py * rowWidth + px);
}

namespace {

// Whether the part is not empty and lies inside a newWidth x newHeight
// target.
bool PartInside(const EngineRect& part, int32_t newWidth, int32_t newHeight) {
  return part.left >= 0 && part.top >= 0 && part.right <= newWidth && part.bottom <= newHeight &&
         !RectIsEmpty(part);
}

// The zeroed buffer of bytesPerPixel a pixel for the part of a newWidth x
// newHeight target; null when the source is not usable (missing, or its
// rectangle is not valid), the new size is not positive, the part is empty
// or not inside the target, or the allocation fails.
uint8_t* NewPart(bool sourceUsable, int32_t newWidth, int32_t newHeight, const EngineRect& part,
                 int32_t bytesPerPixel) {
  if (!sourceUsable || newWidth <= 0 || newHeight <= 0) return nullptr;
  if (!PartInside(part, newWidth, newHeight)) return nullptr;
  // The first factor is widened, so the whole product is computed in 64 bits. PartInside has
  // already ruled out an empty part.
  return AllocZeroed(int64_t(part.right - part.left) * (part.bottom - part.top) * bytesPerPixel);
}

}  // namespace

uint8_t* ResampleImage(const uint8_t* pixels, int32_t rowWidth, int32_t bufferHeight,
                       int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t newWidth,
                       int32_t newHeight) {
  return ResampleImagePart(pixels, rowWidth, bufferHeight, sx, sy, sw, sh, newWidth, newHeight,
                           MakeRect(0, 0, newWidth, newHeight));
}

uint8_t* ResampleImagePart(const uint8_t* pixels, int32_t rowWidth, int32_t bufferHeight,
                           int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t newWidth,
                           int32_t newHeight, const EngineRect& part) {
  uint8_t* out = NewPart(pixels && RectInside(rowWidth, bufferHeight, sx, sy, sw, sh), newWidth,
                         newHeight, part, 4);
  if (!out) return nullptr;
  const int32_t outW = part.right - part.left;
  // At equal size each target row is a run of source pixels, so rows are copied whole.
  if (newWidth == sw && newHeight == sh) {
    for (int32_t j = part.top; j < part.bottom; ++j)
      std::memcpy(out + int64_t(j - part.top) * outW * 4,
                  pixels + (int64_t(sy + j) * rowWidth + sx + part.left) * 4, size_t(outW) * 4);
    return out;
  }
  const int64_t stepX = NearestStep(sw, newWidth);
  const int64_t stepY = NearestStep(sh, newHeight);
  for (int32_t j = part.top; j < part.bottom; ++j) {
    // Adding 512 rounds to the nearest row: with step 512, target row 3 gives (1536 + 512) >> 10 =
    // 2. The min keeps the row inside the rectangle.
    const int64_t row = std::min<int64_t>((j * stepY + 512) >> 10, sh - 1);
    const uint8_t* src = pixels + ((sy + row) * rowWidth + sx) * 4;
    uint8_t* dst = out + int64_t(j - part.top) * outW * 4;
    for (int32_t i = part.left; i < part.right; ++i) {
      const int64_t col = std::min<int64_t>((i * stepX + 512) >> 10, sw - 1);
      StorePixel(dst, i - part.left, LoadPixel(src, col));
    }
  }
  return out;
}

uint8_t* ResampleImageBilinear(const uint8_t* pixels, int32_t rowWidth, int32_t bufferHeight,
                               int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                               int32_t newWidth, int32_t newHeight) {
  return ResampleImageBilinearPart(pixels, rowWidth, bufferHeight, sx, sy, sw, sh, newWidth,
                                   newHeight, MakeRect(0, 0, newWidth, newHeight));
}

uint8_t* ResampleImageBilinearPart(const uint8_t* pixels, int32_t rowWidth, int32_t bufferHeight,
                                   int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                                   int32_t newWidth, int32_t newHeight, const EngineRect& part) {
  uint8_t* out = NewPart(pixels && RectInside(rowWidth, bufferHeight, sx, sy, sw, sh), newWidth,
                         newHeight, part, 4);
  if (!out) return nullptr;
  const int32_t outW = part.right - part.left;
  const int64_t stepX = SmoothStep(sw, newWidth);
  const int64_t stepY = SmoothStep(sh, newHeight);
  for (int32_t j = part.top; j < part.bottom; ++j) {
    const int64_t fy = j * stepY;
    const int64_t iy = std::min<int64_t>(fy >> 16, sh - 1);
    uint8_t* dst = out + int64_t(j - part.top) * outW * 4;
    for (int32_t i = part.left; i < part.right; ++i) {
      const int64_t fx = i * stepX;
      const int64_t ix = std::min<int64_t>(fx >> 16, sw - 1);
      const int64_t x = fx + int64_t(sx) * 65536;
      const int64_t y = fy + int64_t(sy) * 65536;
      // Blending needs the right and lower neighbours to lie inside the rectangle, so its outer
      // columns and rows are copied unblended. In a rectangle 4 pixels wide only columns 1 and 2
      // are blended.
      const bool inner = ix != 0 && iy != 0 && ix != sw - 1 && iy != sh - 1;
      const uint32_t v = inner ? BilinearSample(pixels, rowWidth, x, y)
                               : ClampedSample(pixels, rowWidth, rowWidth, bufferHeight, x, y);
      StorePixel(dst, i - part.left, v);
    }
  }
  return out;
}

uint8_t* ResamplePaletteImage(const uint8_t* indices, int32_t rowWidth, int32_t sx,
                              int32_t sy, int32_t sw, int32_t sh, int32_t newWidth,
                              int32_t newHeight, uint32_t flags) {
  return ResamplePaletteImagePart(indices, rowWidth, sx, sy, sw, sh, newWidth, newHeight, flags,
                                  MakeRect(0, 0, newWidth, newHeight));
}

uint8_t* ResamplePaletteImagePart(const uint8_t* indices, int32_t rowWidth, int32_t sx,
                                  int32_t sy, int32_t sw, int32_t sh, int32_t newWidth,
                                  int32_t newHeight, uint32_t flags, const EngineRect& part) {
  const int32_t bpp = (flags & LUMENVAR_IMAGE_ALPHA) ? 2 : 1;
  // No buffer height is known here, so the rectangle's position is not checked; keeping it inside
  // the pixels is up to the caller.
  uint8_t* out = NewPart(indices && sw > 0 && sh > 0, newWidth, newHeight, part, bpp);
  if (!out) return nullptr;
  const int32_t outW = part.right - part.left;
  // The step is the plain size ratio and positions round down, so source pixels cover even blocks:
  // 3 pixels to 6 give step 512, and target pixels 0..5 take 0, 0, 1, 1, 2, 2.
  const int64_t stepX = (int64_t(sw) * 1024) / newWidth;
  const int64_t stepY = (int64_t(sh) * 1024) / newHeight;
  for (int32_t j = part.top; j < part.bottom; ++j) {
    const int64_t row = std::min<int64_t>((j * stepY) >> 10, sh - 1);
    const uint8_t* src = indices + ((sy + row) * rowWidth + sx) * bpp;
    uint8_t* dst = out + int64_t(j - part.top) * outW * bpp;
    for (int32_t i = part.left; i < part.right; ++i) {
      const int64_t col = std::min<int64_t>((i * stepX) >> 10, sw - 1);
      // Index and alpha move together. Indices are never averaged, since a value between two of
      // them names an unrelated colour.
      std::memcpy(dst + int64_t(i - part.left) * bpp, src + col * bpp, size_t(bpp));
    }
  }
  return out;
}
