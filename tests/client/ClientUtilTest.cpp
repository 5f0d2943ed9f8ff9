// The client's small text and machine services.
#include <gtest/gtest.h>

#include <cstring>

#include "client/ClientUtil.h"
#include "tests/client/ClientTestSupport.h"

namespace {

// Checks the client's text helpers against tables of inputs and exact results, then the machine
// id, adapter and hall path lookups against a FakePlatform. The text is bytes in which a lead byte
// such as 0xC4 forms one character with the byte after it, so many cases sit right where a cut
// would split such a pair. In the platform tests the steps share one set of adapters and ini
// values, so their order matters.
TEST(ClientUtilTest, TrimSpacesRemovesOnlySpacesAtBothEnds) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"  ab c  ", "ab c"}, {"    ", ""}, {"", ""}, {"\tx\t", "\tx\t"},
      {"x", "x"},
  };
  for (const Case& c : cases) {
    // The helper takes a writable buffer, so it gets a copy of the literal. For an empty string
    // &s[0] is the terminating zero, which makes it a valid empty text.
    std::string s = c.in;
    EXPECT_STREQ(TrimSpaces(&s[0]), c.out) << "'" << c.in << "'";
  }
  EXPECT_EQ(TrimSpaces(nullptr), nullptr);
}

TEST(ClientUtilTest, SplitFieldsCountsFieldsAndRest) {
  struct Case {
    const char* in;
    int n;
    std::vector<std::string> fields;
    const char* rest;  // null: none
  } cases[] = {
      {"a|b|c", 30, {"a", "b", "c"}, nullptr},
      {"a|b|c", 2, {"a", "b"}, "c"},
      {"", 30, {""}, nullptr},
      {"a||b", 30, {"a", "", "b"}, nullptr},
      {"a|b|", 2, {"a", "b"}, nullptr},
      {"|", 30, {"", ""}, nullptr},
  };
  for (const Case& c : cases) {
    std::string s = c.in;
    char* fields[30] = {};
    // Starts as a non-null junk value, so the null check below proves that SplitFields sets rest
    // itself when nothing is left over.
    char* rest = reinterpret_cast<char*>(1);
    // The limit decides what becomes rest: "a|b|c" with limit 2 gives a, b and rest "c". "a|b|"
    // with limit 2 gives null, because nothing follows the last separator.
    const int n = SplitFields(&s[0], fields, c.n, &rest);
    ASSERT_EQ(n, int(c.fields.size())) << c.in;
    for (int i = 0; i < n; ++i) EXPECT_STREQ(fields[i], c.fields[i].c_str());
    if (c.rest) {
      EXPECT_STREQ(rest, c.rest) << c.in;
    }
    else EXPECT_EQ(rest, nullptr) << c.in;
  }
  char* fields[2];
  // Null text gives no fields, whereas empty text gives one empty field; a caller may also pass
  // null for rest.
  EXPECT_EQ(SplitFields(nullptr, fields, 2, nullptr), 0);
}

TEST(ClientUtilTest, ParseLeadingIntKeepsLow32BitsAndStopsAtNonDigits) {
  struct Case {
    const char* in;
    int32_t out;
  } cases[] = {
      {"123abc", 123}, {"  -45", -45}, {"+7", 7}, {"x1", 0}, {"", 0},
      {"4294967295", -1}, {"4294967296", 0}, {"99999999999999999999", 1661992959},
  };
  // Overflow wraps instead of saturating: 4294967295 is 2^32 - 1, all bits set, hence -1, and
  // 4294967296 leaves 0. Twenty nines leave the low bits 0x630FFFFF, which is 1661992959.
  for (const Case& c : cases) EXPECT_EQ(ParseLeadingInt(c.in), c.out) << c.in;
  EXPECT_EQ(ParseLeadingInt(nullptr), 0);
}

TEST(ClientUtilTest, WealthTitlesByThreshold) {
  struct Case {
    int32_t silver;
    const char* title;
  } cases[] = {
      {99, "待业"},          {100, "临时工"},     {-1, "负债"},
      {26214400, "世界首富"}, {26214399, "超级大富豪"}, {0, "待业"},
      {INT32_MIN, "负债"},   {INT32_MAX, "世界首富"}, {819200, "董事长"},
  };
  for (const Case& c : cases) {
    // The longest title in the table has five characters; even at three bytes each they take 15
    // bytes and leave room for the zero.
    char out[16];
    EXPECT_STREQ(GetWealthTitle(c.silver, out, sizeof out), c.title) << c.silver;
  }
}

TEST(ClientUtilTest, ParseColorTextReadsThreeLowBytes) {
  struct Case {
    const char* in;
    uint32_t out;
  } cases[] = {
      {"255 0 0", 0x0000FF},  {"10 20", 0x14140A}, {"255", 0xFFFFFF},
      {"-1 -1 -1", 0xFFFFFF}, {"256 1 2", 0x020100}, {"1   2   3", 0x030201},
      {"", 0x123456},
  };
  // The first number is the lowest byte, and a missing number repeats the last one given: "10 20"
  // becomes 0x0A, 0x14, 0x14 from low to high, or 0x14140A. Numbers keep their low byte, so 256
  // counts as 0 and -1 as 0xFF. Empty text returns the default.
  for (const Case& c : cases)
    EXPECT_EQ(ParseColorText(c.in, 0x123456), c.out) << c.in;
  EXPECT_EQ(ParseColorText(nullptr, 7u), 7u);
}

TEST(ClientUtilTest, CopyTextTruncatedCutsAtWholeCharacters) {
  struct Case {
    const char* source;
    size_t n;
    std::string out;  // the bytes up to and with the zero
  } cases[] = {
      {"abcdefghijkl", 10, std::string("abcdefg..\0", 10)},
      {"abcdefghi", 10, std::string("abcdefghi\0", 10)},
      {"abcdefghij", 10, std::string("abcdefg..\0", 10)},
      // A two-byte character at n - 4 keeps both bytes and one dot.
      {"abcdef\xC4\xE3xyz", 10, std::string("abcdef\xC4\xE3.\0", 10)},
      // A two-byte character ending at n - 3.
      {"abcde\xC4\xE3xyzw", 10, std::string("abcde\xC4\xE3..\0", 10)},
      // Left uncopied before: now the longest whole prefix and a zero.
      {"abcd", 3, std::string("ab\0", 3)},
      {"\xC4\xE3\xBA\xC3", 4, std::string("\xC4\xE3\0", 3)},
      {"abcdef", 3, std::string("ab\0", 3)},
      {"abc", 1, std::string("\0", 1)},
  };
  // n includes the zero. With n = 10, nine characters fit whole; longer text keeps 7 bytes, then
  // two dots and the zero. When a two-byte character starts at index 6, it stays whole and one dot
  // is given up: 6 + 2 + 1 + 1 = 10. The cases with n of 4 or less get no dots.
  for (const Case& c : cases) {
    char out[32];
    // The filler makes a write at index n visible to the check below.
    memset(out, 'Z', sizeof out);
    CopyTextTruncated(c.source, out, c.n);
    EXPECT_EQ(std::string(out, c.out.size()), c.out) << c.source << " " << c.n;
    EXPECT_EQ(out[c.n], 'Z') << "wrote past n for " << c.source;
  }
  char untouched[4] = {'Z', 'Z', 'Z', 'Z'};
  CopyTextTruncated("abc", untouched, 0);
  EXPECT_EQ(untouched[0], 'Z');
  char same[16] = "abcdefghijkl";
  // Source and destination may be the same buffer.
  CopyTextTruncated(same, same, 10);
  EXPECT_EQ(std::string(same), "abcdefg..");
}

TEST(ClientUtilTest, FirstCharsCountsTwoByteCharactersOnce) {
  // Must outlive the table, which keeps a pointer into it.
  const std::string wide(40, 'a');
  struct Case {
    const char* text;
    size_t chars;
    std::string out;
  } cases[] = {
      {wide.c_str(), 32, std::string(32, 'a')},
      {"abc", 32, "abc"},
      // 31 ASCII bytes and a two-byte character: the character is the
      // 32nd and stays whole (a byte cut would have split it).
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\xC4\xE3z", 32,
       "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\xC4\xE3"},
      {"\xC4\xE3\xBA\xC3x", 2, "\xC4\xE3\xBA\xC3"},
      // A lead byte at the end has no character to finish.
      {"ab\xC4", 32, "ab"},
      {"", 32, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstChars(c.text, c.chars), c.out) << c.text;
  EXPECT_EQ(FirstChars(nullptr, 5), "");
}

TEST(ClientUtilTest, CopyTextFieldTerminatesAndNeverSplitsACharacter) {
  char field[8];
  // Seven bytes fit beside the zero, and the two-byte character would need an eighth, so it is
  // dropped whole. True reports that text was lost.
  EXPECT_TRUE(CopyTextField(field, sizeof field, "abcdef\xC4\xE3", 8));
  EXPECT_STREQ(field, "abcdef");
  // The source's own zero ends the copy long before sourceMax, so nothing is lost and the result
  // is false.
  EXPECT_FALSE(CopyTextField(field, sizeof field, "abc", 100));
  EXPECT_STREQ(field, "abc");
  EXPECT_EQ(field[7], 0);
  // An unterminated source is read only as far as sourceMax.
  const char raw[4] = {'w', 'x', 'y', 'z'};
  CopyTextField(field, sizeof field, raw, sizeof raw);
  EXPECT_STREQ(field, "wxyz");
  EXPECT_FALSE(CopyTextField(field, sizeof field, nullptr, 0));
  EXPECT_STREQ(field, "");
  char inPlace[6] = {'a', 'b', 'c', 'd', '\xC4', '\xE3'};
  // The array is full and has no zero. Making room for one would split the last character, so both
  // its bytes go.
  EXPECT_TRUE(SanitizeTextField(inPlace));
  EXPECT_STREQ(inPlace, "abcd");
}

TEST(ClientUtilTest, MachineIdFromAdaptersStoredIdOrNewId) {
  FakePlatform platform;
  const std::string ini = "C:\\WINDOWS\\system32\\mwrn.ini";
  char id[32];
  platform.adapters = {{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}};
  GetMachineUniqueId(platform, id);
  // Six address bytes give 12 lowercase hex digits, and 19 zeros pad them to 31.
  EXPECT_STREQ(id, "001a2b3c4d5e0000000000000000000");
  EXPECT_EQ(strlen(id), 31u);

  // With no adapter left, the id comes from the ini, trimmed of its outer spaces.
  platform.adapters.clear();
  platform.Set(ini, "SYSTEM", "UniqueID", "  stored-id  ");
  GetMachineUniqueId(platform, id);
  EXPECT_STREQ(id, "stored-id");

  platform.adaptersReadable = false;
  // A blank stored id counts as none, so a new one is made and written back under the same key.
  platform.Set(ini, "SYSTEM", "UniqueID", "   ");
  GetMachineUniqueId(platform, id);
  EXPECT_EQ(strlen(id), 30u);
  EXPECT_EQ(platform.ReadIniString(ini, "SYSTEM", "UniqueID", "", 31), id);
  char again[32];
  // Finding the same id again shows that the new one was stored and not made afresh for this call.
  GetMachineUniqueId(platform, again);
  EXPECT_STREQ(again, id);
}

TEST(ClientUtilTest, AdapterAddressesWriteOnlyWholeAddressesThatFit) {
  FakePlatform platform;
  for (int i = 0; i < 25; ++i)
    platform.adapters.push_back(std::vector<uint8_t>(6, uint8_t(i + 1)));
  uint8_t buffer[129];
  memset(buffer, 0xEE, sizeof buffer);
  // 128 / 6 leaves 21 whole addresses, 126 bytes. Index 125 is the last byte of the 21st, and the
  // two bytes left over stay untouched.
  EXPECT_EQ(GetAdapterAddresses(platform, buffer, 128), 21);
  EXPECT_EQ(buffer[125], 21);
  EXPECT_EQ(buffer[126], 0xEE);
  EXPECT_EQ(buffer[128], 0xEE);
  platform.adaptersReadable = false;
  // -1 tells a failed read apart from a count of addresses.
  EXPECT_EQ(GetAdapterAddresses(platform, buffer, 128), -1);
}

TEST(ClientUtilTest, HallPathsFollowTheSiblingIni) {
  FakePlatform platform;
  // Without a stored ExePath the directory is empty, so the advert path below comes out relative.
  EXPECT_EQ(GetHallDirectory(platform), "");
  EXPECT_EQ(GetAdvertDomainFile(platform), "Share\\advert\\domain.dat");
  platform.Set("C:\\WINDOWS\\system32\\mwrn.ini", "SYSTEM", "ExePath",
               "D:\\Games\\Hall\\ZazaZuro.exe");
  EXPECT_EQ(GetHallExePath(platform), "D:\\Games\\Hall\\ZazaZuro.exe");
  // The directory keeps its trailing backslash, so a relative path can be appended directly.
  EXPECT_EQ(GetHallDirectory(platform), "D:\\Games\\Hall\\");
  EXPECT_EQ(GetAdvertDomainFile(platform),
            "D:\\Games\\Hall\\Share\\advert\\domain.dat");
}

}  // namespace
