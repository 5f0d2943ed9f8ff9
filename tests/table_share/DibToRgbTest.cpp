/*
 * Checks the conversion of 16-bit and 32-bit DIB pixels to packed R, G, B bytes: how five-bit
 * channels widen, in which order channels and rows come out, how row padding is skipped, and which
 * inputs are refused with the output left alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "table/dialogs/share/DibToRgb.h"

namespace {

TEST(DibToRgb, SixteenBitValues) {
  struct Case {
    uint16_t pixel;
    uint8_t r, g, b;
  } const cases[] = {
      {0x7FFF, 255, 255, 255}, {0x0421, 16, 16, 16}, {0x0000, 0, 0, 0},
      {0x7C00, 255, 0, 0},     {0x03E0, 0, 255, 0},  {0x001F, 0, 0, 255},
      {0x0842, 24, 24, 24},    {0xFFFF, 255, 255, 255},  // bit 15 is not read
      {0x779E, 240, 232, 248},
  };
  for (const Case& c : cases) {
    // Low byte first; the two zeros pad the single 2-byte pixel to its 4-byte row.
    const uint8_t bits[4] = {static_cast<uint8_t>(c.pixel & 0xFF), static_cast<uint8_t>(c.pixel >> 8), 0, 0};
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(ConvertDibToRgb(bits, sizeof(bits), 1, 1, 16, &rgb));
    EXPECT_EQ((std::vector<uint8_t>{c.r, c.g, c.b}), rgb) << std::hex << c.pixel;
  }
  // From 1 to 30 the expected value is 8 * v + 8 (30 gives 248); 0 stays 0, and 31 would give 256,
  // so it ends at 255.
  EXPECT_EQ(0, Expand555(0));
  EXPECT_EQ(16, Expand555(1));
  EXPECT_EQ(248, Expand555(30));
  EXPECT_EQ(255, Expand555(31));
}

TEST(DibToRgb, ThirtyTwoBitOrderAndRowsAsGiven) {
  // Two rows of two pixels, B G R X each; the DIB's first row comes first.
  const uint8_t bits[16] = {1, 2, 3, 0xAA, 4, 5, 6, 0xAA, 7, 8, 9, 0xAA, 10, 11, 12, 0xAA};
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(ConvertDibToRgb(bits, sizeof(bits), 2, 2, 32, &rgb));
  EXPECT_EQ((std::vector<uint8_t>{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}), rgb);
}

TEST(DibToRgb, OddWidthsUseThePaddedStride) {
  // 16 bits, width 3: 6 bytes of pixels and 2 of padding a row.
  EXPECT_EQ(8u, DibStride(3, 16));
  EXPECT_EQ(12u, DibStride(3, 32));
  EXPECT_EQ(4u, DibStride(1, 16));
  // The 0xEE pairs are row padding: read as pixels, they would shift the second row's black, blue
  // and green.
  const uint8_t bits[16] = {0xFF, 0x7F, 0, 0, 0x21, 0x04, 0xEE, 0xEE,
                            0, 0, 0x1F, 0, 0xE0, 0x03, 0xEE, 0xEE};
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(ConvertDibToRgb(bits, sizeof(bits), 3, 2, 16, &rgb));
  EXPECT_EQ((std::vector<uint8_t>{255, 255, 255, 0, 0, 0, 16, 16, 16,
                                  0, 0, 0, 0, 0, 255, 0, 255, 0}),
            rgb);
}

TEST(DibToRgb, RefusesWhatItCannotRead) {
  const uint8_t bits[64] = {};
  // The 7 is a marker: it must outlast each refused call.
  std::vector<uint8_t> rgb = {7};
  EXPECT_FALSE(ConvertDibToRgb(bits, sizeof(bits), 2, 2, 24, &rgb));
  EXPECT_FALSE(ConvertDibToRgb(bits, sizeof(bits), 2, 2, 8, &rgb));
  EXPECT_FALSE(ConvertDibToRgb(bits, sizeof(bits), 0, 2, 32, &rgb));
  EXPECT_FALSE(ConvertDibToRgb(bits, sizeof(bits), 2, -2, 32, &rgb));
  EXPECT_FALSE(ConvertDibToRgb(bits, 15, 2, 2, 32, &rgb));  // one byte short
  EXPECT_FALSE(ConvertDibToRgb(nullptr, 64, 2, 2, 32, &rgb));
  EXPECT_EQ(std::vector<uint8_t>{7}, rgb);
  // Two rows of 8 bytes fill exactly 16, the least this size accepts.
  EXPECT_TRUE(ConvertDibToRgb(bits, 16, 2, 2, 32, &rgb));
}

}  // namespace
