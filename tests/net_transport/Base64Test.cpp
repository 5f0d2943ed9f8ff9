/*
 * Checks the Base64 coder against fixed pairs in both directions, then by round trips over the
 * lengths 0 to 69. Decoding succeeds only when it reaches a "=", so unpadded text yields its bytes
 * together with a false result, and both tests of decoding count on that.
 */
#include <gtest/gtest.h>

#include "net/Base64Coder.h"

namespace {

std::vector<uint8_t> B(const std::string& s) { return {s.begin(), s.end()}; }

TEST(Base64Test, EncodeTable) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},         {"a:b", "YTpi"},      {"ab", "YWI="},
      {"abcd", "YWJjZA=="}, {"\xff\xfe\xfd", "//79"},
      {"user:p@ss word", "dXNlcjpwQHNzIHdvcmQ="}};
  Base64Coder coder;
  for (const auto& c : cases) {
    std::string text;
    EXPECT_TRUE(coder.Encode(B(c.first), &text));
    EXPECT_EQ(c.second, text);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(coder.EncodeToBytes(B(c.first), &bytes));
    EXPECT_EQ(B(c.second), bytes);
  }
}

TEST(Base64Test, DecodeTable) {
  struct Case {
    std::string text;
    bool result;
    std::string bytes;
  };
  const Case cases[] = {
      {"YWI=", true, "ab"},
      {"YWJjZA==", true, "abcd"},
      {"YT pi\r\n", false, "a:b"},         // runs out: no "="
      {"Y W\tI =", true, "ab"},            // blanks skipped
      {"YW*=", false, ""},                 // outside the alphabet
      {"YTpiYW", false, "a:b"},            // the bytes so far stay
      {"", false, ""},
  };
  Base64Coder coder;
  for (const Case& c : cases) {
    // Old contents show that decoding replaces the array, even when it fails, and does not append
    // to it.
    std::vector<uint8_t> out{9, 9};
    EXPECT_EQ(c.result, coder.DecodeText(c.text, &out)) << c.text;
    EXPECT_EQ(B(c.bytes), out) << c.text;
  }
}

TEST(Base64Test, RoundTripOfEveryLength) {
  Base64Coder coder;
  for (size_t n = 0; n < 70; ++n) {
    std::vector<uint8_t> in(n);
    for (size_t i = 0; i < n; ++i) in[i] = uint8_t(i * 37 + n);
    std::string text;
    coder.Encode(in, &text);
    // Each started group of three bytes gives four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    EXPECT_EQ((n + 2) / 3 * 4, text.size());
    std::vector<uint8_t> out;
    // Lengths divisible by three are encoded without "=", so the result is false although the
    // bytes match.
    EXPECT_EQ(n % 3 != 0, coder.DecodeText(text, &out));
    EXPECT_EQ(in, out);
  }
}

}  // namespace
