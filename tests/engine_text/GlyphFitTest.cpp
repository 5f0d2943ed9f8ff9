// Fitting short texts into boxes: size, spacing, position and shortening.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "GlyphTestSupport.h"

namespace {

struct FitCase {
  const char* name;
  const char* text;
  int32_t width, height, marginX, marginY, fixedSize;
  // expected
  const char* fitted;
  int32_t x, y, size, pitch, rowSpace;
  int32_t repeat = 1;  // the text is this many copies of text
};

const FitCase kFits[] = {
    // Four letters in 100 x 30: s1 = 200 / 6 = 33, s2 = 20, mx 10, g 3,
    // mx2 = max(10, 60 / 5) = 12, pitch (100 - 24 - 40) / 3.
    {"four_letters", "ABCD", 100, 30, 0, 0, 0, "ABCD", 12, 5, 20, 12, 0},
    // A to J at fixed size 20 in 60 x 30: cut to 8, 6, then 4 bytes.
    {"fixed_size_cuts_tail", "ABCDEFGHIJ", 60, 30, 0, 0, 20, "AB..", 5, 5, 20, 3, 0},
    // Four double-byte characters on two lines of two.
    {"two_lines", "中文字符", 100, 60, 0, 0, 0, "中文字符", 15, 6, 20, 15, 8},
    // Too small for the minimum size: the tail goes until the size is 12.
    {"shrinks_to_minimum", "中文字符测试", 60, 30, 0, 0, 0, "中文字..", 6, 9, 12, 0, 0},
    // The cut never splits a double-byte character, even one whose second
    // byte lies below 0x80 (丂 is 0x81 0x40).
    {"cut_keeps_characters", "A丂BC", 100, 30, 0, 0, 34, "A..", 12, -2, 34, 12, 0},
    {"three_bytes_keep_first_character", "中A", 30, 30, 0, 0, 40, "", 0, 0, 40, 0, 0},
    {"margins_given", "AB", 100, 40, 10, 5, 0, "AB", 23, 5, 30, 24, 0},
    {"one_double_byte_character", "中", 40, 40, 0, 0, 0, "中", 10, 10, 20, 0, 0},
    // Long texts shortened again and again: each cut falls on a character
    // start of the text as it was, whether the bytes four from the end
    // start a character or end one.
    {"long_text_to_minimum", "A丂", 100, 30, 0, 0, 0, "A丂A丂A丂A丂..", 8, 9, 12, 0, 0, 100},
    {"long_text_at_fixed_size", "A丂", 120, 30, 0, 0, 24, "A丂A丂A..", 2, 3, 24, 1, 0, 100},
    {"long_text_leading_double", "中A", 90, 30, 0, 0, 20, "中A中A..", 2, 5, 20, 1, 0, 150},
};

class GlyphFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(GlyphFitTest, SizePitchAndPosition) {
  const FitCase& c = GetParam();
  GlyphFixture f;
  std::string text;
  for (int32_t i = 0; i < c.repeat; ++i) text += c.text;
  GlyphTextRecord record;
  std::memset(&record, 0, sizeof record);
  record.width = c.width;
  record.height = c.height;
  record.font = GlyphFixture::Font(16);
  int32_t x = -1, y = -1;
  f.renderer().DrawFittedText(c.width, c.height, text.data(), &record, c.marginX, c.marginY,
                              c.fixedSize, &x, &y);
  EXPECT_STREQ(text.c_str(), c.fitted);
  EXPECT_EQ(x, c.x);
  EXPECT_EQ(y, c.y);
  if (c.fitted[0] != 0) {
    EXPECT_EQ(record.font.size, c.size);
    EXPECT_EQ(record.font.pitch, c.pitch);
    EXPECT_EQ(record.font.rowSpace, c.rowSpace);
    EXPECT_EQ(record.font.leftMargin, c.x);
  }
}

INSTANTIATE_TEST_SUITE_P(Fit, GlyphFitTest, ::testing::ValuesIn(kFits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GlyphFitEdgeTest, EmptyTextAnswersOrigin) {
  GlyphFixture f;
  char text[4] = "";
  GlyphTextRecord record;
  std::memset(&record, 0, sizeof record);
  int32_t x = -1, y = -1;
  f.renderer().DrawFittedText(100, 30, text, &record, 0, 0, 0, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST(GlyphFitEdgeTest, LoneLeadByteDoesNotDivideByZero) {
  GlyphFixture f;
  char text[8] = "\xD6\xD0\x81";
  GlyphTextRecord record;
  std::memset(&record, 0, sizeof record);
  int32_t x = -1, y = -1;
  f.renderer().DrawFittedText(100, 30, text, &record, 0, 0, 0, &x, &y);
  EXPECT_EQ(record.font.pitch, 0);
}

}  // namespace
