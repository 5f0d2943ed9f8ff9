// Checks the build settings every other library relies on: texts are GBK
// bytes, the programs are 64-bit, and records use little-endian words.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

TEST(Toolchain, LiteralsAreGbk) {
  const char* text = "中A";
  ASSERT_EQ(3u, std::strlen(text));
  EXPECT_EQ(0xD6, static_cast<unsigned char>(text[0]));
  EXPECT_EQ(0xD0, static_cast<unsigned char>(text[1]));
  EXPECT_EQ('A', text[2]);
}

TEST(Toolchain, SixtyFourBitLittleEndian) {
  EXPECT_EQ(8u, sizeof(void*));
  EXPECT_EQ(4u, sizeof(int));
  const uint32_t word = 0x11223344u;
  unsigned char bytes[4];
  std::memcpy(bytes, &word, 4);
  EXPECT_EQ(0x44, bytes[0]);
}
