// What the scalers refuse: each of them, whole or in part, gives nothing
// for a missing source, an empty source rectangle or a target size that is
// not positive; the 32-bit ones also for a rectangle that leaves the
// buffer. Their pixels are tested with the blitter's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/imaging/ImageRecord.h"
#include "engine/imaging/ImageResample.h"

namespace {

using Owned = std::unique_ptr<uint8_t, decltype(&std::free)>;

bool Refused(uint8_t* result) { return Owned(result, &std::free) == nullptr; }

TEST(ImageResample, EveryScalerRefusesWhatItCannotScale) {
  const uint32_t src[6] = {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u, 0xFF000005u, 0xFF000006u};  // 3 x 2
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(src);
  const uint8_t idx[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // 3 x 2, with alpha
  struct Call {
    bool source;
    int32_t sx, sy, sw, sh, newWidth, newHeight;
    bool inPalette;  // whether the palette scalers refuse it too (they do not know the rows' count)
  };
  const Call refused[] = {
      {false, 0, 0, 3, 2, 4, 4, true},  // no source
      {true, 0, 0, 0, 2, 4, 4, true},   // empty rectangle
      {true, 0, 0, 3, -1, 4, 4, true},
      {true, 0, 0, 3, 2, 0, 4, true},  // no target
      {true, 0, 0, 3, 2, 4, -2, true},
      {true, 1, 0, 3, 2, 4, 4, false},  // past the right edge
      {true, 0, 1, 3, 2, 4, 4, false},  // past the bottom
      {true, -1, 0, 2, 2, 4, 4, false},
  };
  const EngineRect part = MakeRect(0, 0, 1, 1);
  for (const Call& c : refused) {
    SCOPED_TRACE(std::to_string(c.sx) + "," + std::to_string(c.sy) + " " + std::to_string(c.sw) + "x" +
                 std::to_string(c.sh) + " to " + std::to_string(c.newWidth) + "x" + std::to_string(c.newHeight) +
                 (c.source ? "" : " without a source"));
    const uint8_t* pixels = c.source ? bytes : nullptr;
    EXPECT_TRUE(Refused(ResampleImage(pixels, 3, 2, c.sx, c.sy, c.sw, c.sh, c.newWidth, c.newHeight)));
    EXPECT_TRUE(Refused(ResampleImageBilinear(pixels, 3, 2, c.sx, c.sy, c.sw, c.sh, c.newWidth, c.newHeight)));
    EXPECT_TRUE(Refused(ResampleImagePart(pixels, 3, 2, c.sx, c.sy, c.sw, c.sh, c.newWidth, c.newHeight, part)));
    EXPECT_TRUE(Refused(
        ResampleImageBilinearPart(pixels, 3, 2, c.sx, c.sy, c.sw, c.sh, c.newWidth, c.newHeight, part)));
    if (!c.inPalette) continue;
    const uint8_t* indices = c.source ? idx : nullptr;
    EXPECT_TRUE(Refused(ResamplePaletteImage(indices, 3, c.sx, c.sy, c.sw, c.sh, c.newWidth, c.newHeight, 0)));
    EXPECT_TRUE(Refused(ResamplePaletteImagePart(indices, 3, c.sx, c.sy, c.sw, c.sh, c.newWidth, c.newHeight,
                                                 LUMENVAR_IMAGE_ALPHA, part)));
  }
  // The same calls with a usable source and target do scale.
  EXPECT_FALSE(Refused(ResampleImageBilinearPart(bytes, 3, 2, 0, 0, 3, 2, 4, 4, part)));
  EXPECT_FALSE(Refused(ResamplePaletteImagePart(idx, 3, 0, 0, 3, 2, 4, 4, LUMENVAR_IMAGE_ALPHA, part)));
}

}  // namespace
