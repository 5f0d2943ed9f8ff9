// Scaling of a rectangle of pixels to a new size. The results are new
// buffers allocated with std::malloc and owned by the caller.
#pragma once

#include <cstdint>

#include "engine/core/util/EngineRect.h"

// Nearest-pixel scaling of the rectangle (sx, sy, sw, sh) of a 32-bit buffer
// rowWidth pixels wide and bufferHeight rows high to newWidth x newHeight
// pixels. Null when the new size is not positive or the rectangle does not
// lie inside the buffer.
uint8_t* ResampleImage(const uint8_t* pixels, int32_t rowWidth, int32_t bufferHeight,
                       int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t newWidth,
                       int32_t newHeight);

// Nearest-pixel scaling of palette pixels: 1 byte a pixel, or 2 (index,
// alpha) with LUMENVAR_IMAGE_ALPHA in flags. The rectangle must lie inside
// the rows the caller owns. Null when the new size is not positive.
uint8_t* ResamplePaletteImage(const uint8_t* indices, int32_t rowWidth, int32_t sx,
                              int32_t sy, int32_t sw, int32_t sh, int32_t newWidth,
                              int32_t newHeight, uint32_t flags);

// Bilinear scaling (16.16 steps) of a 32-bit rectangle, as used for smooth
// scaling; same contract as ResampleImage.
uint8_t* ResampleImageBilinear(const uint8_t* pixels, int32_t rowWidth, int32_t bufferHeight,
                               int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                               int32_t newWidth, int32_t newHeight);

// The same scalings giving only a part of the target: part lies inside the
// newWidth x newHeight target, and the buffer holds its width x height
// pixels, each the pixel the whole scaling gives there. Null also when the
// part is empty or not inside the target. A draw that shows only some of a
// scaled picture scales only what it shows.
uint8_t* ResampleImagePart(const uint8_t* pixels, int32_t rowWidth, int32_t bufferHeight,
                           int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t newWidth,
                           int32_t newHeight, const EngineRect& part);
uint8_t* ResampleImageBilinearPart(const uint8_t* pixels, int32_t rowWidth, int32_t bufferHeight,
                                   int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                                   int32_t newWidth, int32_t newHeight, const EngineRect& part);
uint8_t* ResamplePaletteImagePart(const uint8_t* indices, int32_t rowWidth, int32_t sx,
                                  int32_t sy, int32_t sw, int32_t sh, int32_t newWidth,
                                  int32_t newHeight, uint32_t flags, const EngineRect& part);

// Weighs four 0xAARRGGBB pixels (p00 at the point, p10 to its right, p01
// below, p11 below right) by the 8-bit fractions u, v of the point; each
// channel is truncated. Two channels are weighed at a time.
uint32_t BilinearMix(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t u,
                     uint32_t v);

// The 32-bit pixel at the 16.16 point (x, y) (both non-negative) weighed
// with BilinearMix. The caller keeps the four pixels inside the buffer.
uint32_t BilinearSample(const uint8_t* pixels, int32_t rowWidth, int64_t x, int64_t y);

// The 32-bit pixel at (x / 65536, y / 65536), each coordinate clamped into
// a width x height buffer.
uint32_t ClampedSample(const uint8_t* pixels, int32_t rowWidth, int32_t width, int32_t height,
                       int64_t x, int64_t y);
