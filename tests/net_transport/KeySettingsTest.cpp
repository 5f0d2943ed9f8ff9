#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "net/QefKeySettings.h"

namespace {

class KeySettingsTest : public ::testing::Test {
 protected:
  void TearDown() override { QefLoadKeySettingsText(""); }
};

TEST_F(KeySettingsTest, DefaultsAreTheDevelopmentKeys) {
  QefLoadKeySettingsText("");
  for (size_t i = 0; i < kQefChannelKeyEntries; ++i) {
    EXPECT_EQ(0, std::memcmp(QefGameChannelKeys().entry[i],
                             kQefDevChannelKeys[i], kQefKeyBytes));
    for (size_t j = kQefKeyBytes; j < kQefChannelKeyEntrySize; ++j)
      ASSERT_EQ(0, QefGameChannelKeys().entry[i][j]);
  }
  EXPECT_EQ(0, std::memcmp(QefHallKey(), kQefDevHallKey, kQefKeyBytes));
  EXPECT_EQ(0, std::memcmp(QefDomainListKey(), kQefDevDomainListKey,
                           kQefKeyBytes));
}

TEST_F(KeySettingsTest, IniSectionSetsKeys) {
  const std::string ini =
      "[Other]\nChannelKey2=ffffffffffffffffffffffffffffffff\n"
      "; comment\r\n[qefkeys]\r\n"
      "  channelkey2 = 00112233445566778899AABBCCDDEEFF \r\n"
      "ChannelKey1=zz112233445566778899aabbccddeeff\n"
      "HallKey=0102030405060708090a0b0c0d0e0f10\n"
      "DomainListKey=a0a1a2a3a4a5a6a7a8a9aaabacadaeaf\n";
  EXPECT_EQ(3, QefLoadKeySettingsText(ini));
  EXPECT_EQ("a0a1a2a3a4a5a6a7a8a9aaabacadaeaf", QefKeyText(QefDomainListKey()));
  const uint8_t want2[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                             0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
  EXPECT_EQ(0, std::memcmp(QefGameChannelKeys().entry[2], want2, 16));
  // A malformed value keeps the default.
  EXPECT_EQ(0, std::memcmp(QefGameChannelKeys().entry[1],
                           kQefDevChannelKeys[1], 16));
  EXPECT_EQ("0102030405060708090a0b0c0d0e0f10", QefKeyText(QefHallKey()));
}

TEST_F(KeySettingsTest, FileAndMissingFile) {
  const char* path = "qef_keys_test.ini";
  FILE* f = std::fopen(path, "wb");
  ASSERT_TRUE(f);
  std::fputs("[QefKeys]\nHallKey=ffeeddccbbaa99887766554433221100\n", f);
  std::fclose(f);
  EXPECT_EQ(1, QefLoadKeySettingsFile(path));
  EXPECT_EQ("ffeeddccbbaa99887766554433221100", QefKeyText(QefHallKey()));
  std::remove(path);
  EXPECT_EQ(0, QefLoadKeySettingsFile(path));
  EXPECT_EQ(0, std::memcmp(QefHallKey(), kQefDevHallKey, 16));
}

TEST_F(KeySettingsTest, ParseKeyText) {
  uint8_t k[16];
  EXPECT_FALSE(QefParseKeyText("", k));
  EXPECT_FALSE(QefParseKeyText(std::string(31, 'a'), k));
  EXPECT_FALSE(QefParseKeyText(std::string(33, 'a'), k));
  EXPECT_TRUE(QefParseKeyText(std::string(32, 'A'), k));
  EXPECT_EQ(std::string(32, 'a'), QefKeyText(k));
}

}  // namespace
