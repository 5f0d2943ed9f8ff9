/*
 * Loads key settings from text and from files and compares the keys then in force with the
 * expected hex. The keys are shared by the whole program, and each load replaces them, so the
 * fixture loads the test keys again after each test. A failed load reports what was wrong, and the
 * tests check that keys it could not read are zero.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "net/QefKeySettings.h"
#include "tests/support/TestKeys.h"

namespace {

class KeySettingsTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ends a test early, so later tests find the test keys in any case.
  void TearDown() override { LoadTestKeys(); }
};

bool AllZero(const uint8_t* key) {
  for (size_t i = 0; i < kQefKeyBytes; ++i)
    if (key[i] != 0) return false;
  return true;
}

// The shipped key file holds every key; each key is required, and one that
// is absent or malformed is named and left zero (never a built-in value).
TEST_F(KeySettingsTest, EveryKeyIsRequired) {
  // The entry with the empty text must stay last, because the checks after the loop read the keys
  // it leaves behind. The short channel key has 31 digits, one too few.
  struct Case {
    const char* name;
    std::string text;
    bool all;
    std::string faults;
  } cases[] = {
      {"shipped file", TestKeyTextWith("HallKey", "4acb06e47b4dce81b96660fc9934bc00"), true, ""},
      {"hall key missing", TestKeyTextWith("HallKey", ""), false, "HallKey"},
      {"channel key short", TestKeyTextWith("ChannelKey1", "4981dae396a29b456cffd128e22914b"),
       false, "ChannelKey1"},
      {"domain key not hex", TestKeyTextWith("DomainListKey", "zz71a80e52c49b16e72f845ab063d927"),
       false, "DomainListKey"},
      {"empty", "", false,
       "ChannelKey0, ChannelKey1, ChannelKey2, ChannelKey3, HallKey, DomainListKey"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts with a text of its own so that a load which does not write the fault list is noticed.
    std::string faults = "before";
    EXPECT_EQ(c.all, QefLoadKeySettingsText(c.text, &faults));
    EXPECT_EQ(c.faults, faults);
  }
  // The last case left every key zero.
  for (size_t i = 0; i < kQefChannelKeyEntries; ++i)
    EXPECT_TRUE(AllZero(QefGameChannelKeys().entry[i]));
  EXPECT_TRUE(AllZero(QefHallKey()));
  EXPECT_TRUE(AllZero(QefDomainListKey()));
  ASSERT_TRUE(LoadTestKeys());
  EXPECT_EQ("4acb06e47b4dce81b96660fc9934bc00", QefKeyText(QefHallKey()));
  EXPECT_EQ("2a2fafa133b64d18763967a962b50ac9",
            QefKeyText(QefGameChannelKeys().entry[kQefGameChannelKeyEntry]));
}

TEST_F(KeySettingsTest, IniSectionSetsKeys) {
  // Covers the reading rules: a key under another section is ignored, section and key names match
  // in either case, blanks around name and value are dropped, both line endings work, and hex
  // digits may be upper case.
  const std::string ini =
      "[Other]\nChannelKey2=ffffffffffffffffffffffffffffffff\n"
      "; comment\r\n[qefkeys]\r\n"
      "  channelkey2 = 00112233445566778899AABBCCDDEEFF \r\n"
      "ChannelKey0=000102030405060708090a0b0c0d0e0f\n"
      "ChannelKey1=101112131415161718191a1b1c1d1e1f\n"
      "ChannelKey3=303132333435363738393a3b3c3d3e3f\n"
      "HallKey=0102030405060708090a0b0c0d0e0f10\n"
      "DomainListKey=a0a1a2a3a4a5a6a7a8a9aaabacadaeaf\n";
  EXPECT_TRUE(QefLoadKeySettingsText(ini));
  EXPECT_EQ("a0a1a2a3a4a5a6a7a8a9aaabacadaeaf", QefKeyText(QefDomainListKey()));
  const uint8_t want2[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                             0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
  EXPECT_EQ(0, std::memcmp(QefGameChannelKeys().entry[2], want2, 16));
  // A channel entry is larger than its key; the bytes behind the key must be zero.
  for (size_t j = kQefKeyBytes; j < kQefChannelKeyEntrySize; ++j)
    ASSERT_EQ(0, QefGameChannelKeys().entry[2][j]);
  EXPECT_EQ("0102030405060708090a0b0c0d0e0f10", QefKeyText(QefHallKey()));
}

TEST_F(KeySettingsTest, FileAndMissingFile) {
  const char* path = "qef_keys_test.ini";
  FILE* f = std::fopen(path, "wb");
  ASSERT_TRUE(f);
  std::fputs(TestKeyTextWith("HallKey", "ffeeddccbbaa99887766554433221100").c_str(), f);
  std::fclose(f);
  EXPECT_TRUE(QefLoadKeySettingsFile(path));
  EXPECT_EQ("ffeeddccbbaa99887766554433221100", QefKeyText(QefHallKey()));
  std::remove(path);
  std::string faults;
  // The file is gone now. The hall key loaded from it a moment ago must be cleared, so that an old
  // key does not outlive a failed load.
  EXPECT_FALSE(QefLoadKeySettingsFile(path, &faults));
  EXPECT_EQ("the file cannot be read", faults);
  EXPECT_TRUE(AllZero(QefHallKey()));
}

TEST_F(KeySettingsTest, ParseKeyText) {
  uint8_t k[16];
  EXPECT_FALSE(QefParseKeyText("", k));
  // A key is exactly 32 digits, two for each of its 16 bytes; one fewer or one more is refused.
  EXPECT_FALSE(QefParseKeyText(std::string(31, 'a'), k));
  EXPECT_FALSE(QefParseKeyText(std::string(33, 'a'), k));
  EXPECT_TRUE(QefParseKeyText(std::string(32, 'A'), k));
  // Keys are written back in lower case, whatever case was read.
  EXPECT_EQ(std::string(32, 'a'), QefKeyText(k));
}

}  // namespace
