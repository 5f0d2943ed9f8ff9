#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "net/QefKeyPad.h"
#include "net/QefKeySettings.h"
#include "tests/support/TestKeys.h"

namespace {

struct KeyPadCase {
  const char* digits;
  int32_t challenge;
  int width;
  int32_t divisor;
  int32_t result;
};

// Pieces are cut from the start; the last piece takes what remains (up to a
// whole width), at most four pieces.
const KeyPadCase kCases[] = {
    // 1234 + 5678 + 123456 / 10000 + 123456 % 10000
    {"12345678", 123456, 4, 10000, 1234 + 5678 + 12 + 3456},
    // nine digits: 1234 + 5678 + 9
    {"123456789", 0, 4, 10000, 1234 + 5678 + 9},
    // sixteen digits: four whole pieces
    {"9999999999999999", 0, 4, 10000, 4 * 9999},
    // width 5: 12345 + 67890 + 12345 + 6
    {"1234567890123456", 7, 5, 10000, 12345 + 67890 + 12345 + 6 + 7},
    // a negative challenge splits toward zero: -123456 / 10000 = -12,
    // remainder -3456
    {"00000000", -123456, 4, 10000, -12 - 3456},
    // divisor 1: high = challenge, low = 0
    {"00000001", 500, 4, 1, 501},
    // thirteen digits: three whole pieces and one of one digit
    {"1234567890123", 99999, 4, 10000, 1234 + 5678 + 9012 + 3 + 9 + 9999},
    // the least challenge: -214748 and -3648
    {"00010002", INT32_MIN, 4, 10000, 1 + 2 - 214748 - 3648},
    // width 9 keeps a piece within 32 bits; the sum wraps as 32 bits do
    {"9999999999999999", INT32_MAX, 9, 1,
     static_cast<int32_t>(999999999u + 9999999u + static_cast<uint32_t>(INT32_MAX))},
};

TEST(KeyPadTransform, Cases) {
  for (const KeyPadCase& c : kCases) {
    int32_t result = -1;
    ASSERT_TRUE(QefKeyPadResultWith(c.digits, std::strlen(c.digits),
                                    c.challenge, c.width, c.divisor, &result))
        << c.digits;
    EXPECT_EQ(c.result, result) << c.digits << " width " << c.width;
  }
}

// A checker that keeps only the piece sum answers every challenge as the
// key pad does.
TEST(KeyPadTransform, PieceSumAndChallengeGiveTheResult) {
  for (const KeyPadCase& c : kCases) {
    uint32_t sum = 0;
    int32_t viaSum = 0;
    ASSERT_TRUE(QefKeyPadPieceSumWith(c.digits, std::strlen(c.digits), c.width, &sum));
    ASSERT_TRUE(QefKeyPadCombineWith(sum, c.challenge, c.divisor, &viaSum));
    EXPECT_EQ(c.result, viaSum) << c.digits;
  }
  uint32_t sum = 5;
  EXPECT_FALSE(QefKeyPadPieceSumWith("1234567", 7, 4, &sum));
  EXPECT_EQ(5u, sum);
  int32_t result = 3;
  EXPECT_FALSE(QefKeyPadCombineWith(1, 1, 0, &result));
  EXPECT_EQ(3, result);
}

TEST(KeyPadTransform, RefusesWhatCannotBeAResult) {
  struct Bad {
    const char* digits;
    int width;
    int32_t divisor;
  } const bad[] = {
      {"1234567", 4, 10000},            // 7 digits
      {"12345678901234567", 4, 10000},  // 17 digits
      {"1234a678", 4, 10000},           // not a digit
      {"12345678", 3, 10000},           // four pieces of 3 miss 16 digits
      {"12345678", 10, 10000},          // a piece may pass 32 bits
      {"12345678", 4, 0},               // division by zero
      {"12345678", 4, -5},
  };
  for (const Bad& b : bad) {
    int32_t result = 77;
    EXPECT_FALSE(QefKeyPadResultWith(b.digits, std::strlen(b.digits), 1,
                                     b.width, b.divisor, &result))
        << b.digits << " " << b.width << " " << b.divisor;
    EXPECT_EQ(77, result);
  }
  int32_t result = 0;
  EXPECT_FALSE(QefKeyPadResultWith(nullptr, 8, 1, 4, 10000, &result));
}

TEST(KeyPadTransform, ConstantsComeFromTheKeySettings) {
  int32_t result = 0;
  QefLoadKeySettingsText("");
  EXPECT_EQ(4, QefKeyPadPieceWidth());
  EXPECT_EQ(10000, QefKeyPadSplitDivisor());
  ASSERT_TRUE(QefKeyPadResult("12345678", 8, 20001, &result));
  EXPECT_EQ(1234 + 5678 + 2 + 1, result);

  QefLoadKeySettingsText(
      "[QefKeys]\nKeyPadPieceWidth=8\nKeyPadSplitDivisor=100\n");
  EXPECT_EQ(8, QefKeyPadPieceWidth());
  EXPECT_EQ(100, QefKeyPadSplitDivisor());
  ASSERT_TRUE(QefKeyPadResult("12345678", 8, 20001, &result));
  EXPECT_EQ(12345678 + 200 + 1, result);

  // Out of range or malformed values give the defaults.
  QefLoadKeySettingsText(
      "[QefKeys]\nKeyPadPieceWidth=2\nKeyPadSplitDivisor=12x\n");
  EXPECT_EQ(4, QefKeyPadPieceWidth());
  EXPECT_EQ(10000, QefKeyPadSplitDivisor());
  LoadTestKeys();
}

}  // namespace
