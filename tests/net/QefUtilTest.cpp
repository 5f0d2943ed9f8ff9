// The library utilities: unique ids (also when the id source fails), hex,
// path splitting, the program directory, file lookups, string copy, the
// power-of-two helpers and the version flags.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "net/QefLog.h"
#include "net/QefUtil.h"
#include "tests/net/QefFakePlatform.h"
#include "tests/support/TestFolderGuard.h"

namespace {

bool AllHex(const char* text, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// The buffer is filled with 'Z' so that bytes the function did not touch stay visible; the zero in
// text[0] alone marks the text as empty, which is the condition for making an id. The set shows
// that 20 calls in a row give 20 different ids.
TEST(QefUniqueId, EmptyTextGetsThirtyHexCharacters) {
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    char text[64];
    std::memset(text, 'Z', sizeof(text));
    text[0] = '\0';
    ASSERT_TRUE(QefMakeUniqueId(text));
    EXPECT_EQ(std::strlen(text), kQefUniqueIdLength);
    EXPECT_TRUE(AllHex(text, kQefUniqueIdLength)) << text;
    EXPECT_EQ(text[kQefUniqueIdSize], 'Z');  // nothing written past the id
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 20u);
}

// A false result goes with unchanged text, so an id that a caller already holds survives another
// call. Null is refused in the same way.
TEST(QefUniqueId, TextThatIsNotEmptyIsLeftAlone) {
  char text[kQefUniqueIdSize] = "x";
  EXPECT_FALSE(QefMakeUniqueId(text));
  EXPECT_STREQ(text, "x");
  EXPECT_FALSE(QefMakeUniqueId(nullptr));
}

TEST(QefUniqueId, FailingIdSourceStillGivesFreshHex) {
  QefFakePlatform platform;
  platform.idFailsAfter = 1;  // the first 16 bytes come, then failure
  uint8_t bytes[32];
  std::memset(bytes, 0xCC, sizeof(bytes));
  // 32 bytes need two ids of 16 bytes. The second one fails, so the call returns false and bytes
  // 16 to 31 must be zero, not the 0xCC they held before.
  EXPECT_FALSE(QefRandomBytes(bytes, sizeof(bytes)));
  for (size_t i = 16; i < 32; ++i) EXPECT_EQ(bytes[i], 0) << i;

  std::set<std::string> seen;
  for (int i = 0; i < 5; ++i) {
    // The counter starts again with a limit of zero, so the source fails from its first call in
    // each round. Ids must still differ, so they cannot rest on the zeroed bytes alone.
    platform.idCalls = 0;
    platform.idFailsAfter = 0;
    char text[kQefUniqueIdSize] = "";
    ASSERT_TRUE(QefMakeUniqueId(text));
    EXPECT_EQ(std::strlen(text), kQefUniqueIdLength);
    EXPECT_TRUE(AllHex(text, kQefUniqueIdLength)) << text;
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 5u);
}

// 20 bytes take one whole id of 16 and 4 bytes of a second one. The 0xEE behind them shows that
// the rest of the second id is not written. A request for zero bytes counts as success.
TEST(QefRandomBytes, CutsTheLastIdToWhatIsLeft) {
  uint8_t bytes[21];
  std::memset(bytes, 0, sizeof(bytes));
  bytes[20] = 0xEE;
  EXPECT_TRUE(QefRandomBytes(bytes, 20));
  EXPECT_EQ(bytes[20], 0xEE);
  EXPECT_TRUE(QefRandomBytes(bytes, 0));
}

TEST(QefBytesToHex, AppendsLowerCaseDigitsWithinTheBuffer) {
  const uint8_t bytes[] = {0x00, 0x0F, 0xA5, 0xFF};
  char text[16] = "id:";
  QefBytesToHex(bytes, 4, text, sizeof(text));
  EXPECT_STREQ(text, "id:000fa5ff");
  // Six characters leave room for five digits and the zero. The third byte would need digits five
  // and six, so output ends after two bytes instead of splitting one.
  char small[6] = "";
  QefBytesToHex(bytes, 4, small, sizeof(small));
  EXPECT_STREQ(small, "000f");  // whole bytes that fit
}

TEST(QefSplitPath, MasksChooseTheParts) {
  // The rows show the mask bits: 1 is the drive, 2 the directory with its separators, 4 the name
  // and 8 the extension with its dot. They add up, so 12 gives "file.txt". The extension starts at
  // the last dot of the final part: "name.tar.gz" has the name "name.tar", while the dot in
  // "C:\\a.b\\c" belongs to the directory.
  struct Case {
    const char* path;
    unsigned mask;
    const char* expected;
  } cases[] = {
      {"C:\\dir\\file.txt", 3, "C:\\dir\\"},
      {"C:\\dir\\file.txt", 12, "file.txt"},
      {"C:\\dir\\file.txt", 1, "C:"},
      {"C:\\dir\\file.txt", 2, "\\dir\\"},
      {"C:\\dir\\file.txt", 4, "file"},
      {"C:\\dir\\file.txt", 8, ".txt"},
      {"C:\\dir\\file.txt", 15, "C:\\dir\\file.txt"},
      {"C:\\dir\\file.txt", 0, ""},
      {"C:\\a.b\\c", 12, "c"},
      {"dir/sub/name.tar.gz", 3, "dir/sub/"},
      {"dir/sub/name.tar.gz", 4, "name.tar"},
      {"name", 15, "name"},
      {"", 15, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QefSplitPath(std::string(c.path), c.mask), c.expected)
        << c.path << " " << c.mask;
  }
  // Source and target may be the same buffer; the chosen parts are no longer than the path, so it
  // is large enough.
  char inPlace[] = "C:\\dir\\file.txt";
  QefSplitPath(inPlace, 3, inPlace);
  EXPECT_STREQ(inPlace, "C:\\dir\\");
}

TEST(QefModuleDir, IsTheProgramsDirectoryWithItsSeparator) {
  std::string dir;
  ASSERT_TRUE(QefGetModuleDir(&dir));
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(dir.back() == '\\' || dir.back() == '/');
  EXPECT_TRUE(QefFileExists(dir.substr(0, dir.size() - 1).c_str(), true)) << dir;
  char small[4];
  EXPECT_FALSE(QefGetModuleDir(small, sizeof(small)));
  char big[1024];
  ASSERT_TRUE(QefGetModuleDir(big, sizeof(big)));
  EXPECT_EQ(dir, big);

  // The fake comes after the checks above, so those use the real program path. From here the
  // directory is the fake path without "game.exe", its last separator kept.
  QefFakePlatform platform;
  platform.modulePath = "D:\\games\\qef\\game.exe";
  ASSERT_TRUE(QefGetModuleDir(&dir));
  EXPECT_EQ(dir, "D:\\games\\qef\\");
}

TEST(QefFileExists, TellsFilesFromDirectories) {
  namespace fs = std::filesystem;
  const TestFolderGuard folder(MakeOwnTempFolder("qef-exists"));
  const fs::path dir = folder.path();
  const fs::path file = dir / "f.txt";
  // The unnamed stream is closed at the end of this statement, so the file is complete before the
  // lookups.
  std::ofstream(file) << "x";
  // The second argument chooses the kind: true accepts only a directory, false only a file. Each
  // path is therefore asked both ways.
  EXPECT_TRUE(QefFileExists(dir.string().c_str(), true));
  EXPECT_FALSE(QefFileExists(dir.string().c_str(), false));
  EXPECT_TRUE(QefFileExists(file.string().c_str(), false));
  EXPECT_FALSE(QefFileExists(file.string().c_str(), true));
  EXPECT_FALSE(QefFileExists((dir / "none").string().c_str(), false));
  EXPECT_FALSE(QefFileExists("", false));
  EXPECT_FALSE(QefFileExists(nullptr, true));
}

TEST(QefCopyString, LimitsAndTermination) {
  char target[8];
  std::memset(target, 'Z', sizeof(target));
  // A limit of -1 copies the whole text with its zero.
  QefCopyString(target, "abc", -1);
  EXPECT_STREQ(target, "abc");
  std::memset(target, 'Z', sizeof(target));
  QefCopyString(target, "abcdef", 3);  // no terminating zero from the copy
  EXPECT_EQ(std::string(target, 4), "abcZ");
  std::memset(target, 'Z', sizeof(target));
  // The source ends before the limit, so its zero is copied too.
  QefCopyString(target, "ab", 5);
  EXPECT_STREQ(target, "ab");
  std::memset(target, 'Z', sizeof(target));
  QefCopyString(target, "abc", 3);  // exactly the limit: no zero either
  EXPECT_EQ(std::string(target, 4), "abcZ");
  // Null on either side must leave the target as it is; the 'a' checked below comes from the copy
  // before.
  QefCopyString(nullptr, "abc", -1);
  QefCopyString(target, nullptr, -1);
  EXPECT_EQ(target[0], 'a');
}

TEST(QefPowers, Log2AndPowerOfTwo) {
  // The logarithm is rounded down: 9 lies between 8 and 16 and gives 3. Zero and negative values
  // give 0.
  const int32_t log2[][2] = {{-5, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 1},
                             {8, 3},  {9, 3}, {1024, 10}, {INT32_MAX, 30}};
  for (const auto& row : log2) EXPECT_EQ(QefLog2(row[0]), row[1]) << row[0];
  // Negative exponents count as 0 and give 1. From 31 on the power no longer fits in 32 signed
  // bits, so the result stays at INT32_MAX.
  const int32_t power[][2] = {{-3, 1}, {0, 1}, {1, 2}, {5, 32},
                              {30, 1 << 30}, {31, INT32_MAX}, {100, INT32_MAX}};
  for (const auto& row : power) EXPECT_EQ(QefPowerOfTwo(row[0]), row[1]) << row[0];
}

TEST(QefVersion, FlagsOfTheVersionRecords) {
  // The low bits tell the system version, bits 16 to 19 the product kind. For platform 2 the kind
  // comes from productType when the record is extended (1, 2 and 3 give 0x20000, 0x80000 and
  // 0x40000), otherwise from the registry text, as "ServerNT" gives 0x40000. Version 6.3 has no
  // version bit, so only the product bit is left.
  struct Case {
    uint32_t platform, major, minor;
    bool extended;
    uint8_t product;
    const char* registry;
    uint32_t flags;
  } cases[] = {
      {0, 3, 1, false, 0, "", 0x1},
      {1, 4, 0, false, 0, "", 0x2},
      {1, 3, 95, false, 0, "", 0x2},
      {1, 4, 10, false, 0, "", 0x4},
      {1, 4, 90, false, 0, "", 0x8},
      {2, 4, 0, false, 0, "winnt", 0x10 | 0x10000},
      {2, 4, 0, false, 0, "ServerNT", 0x10 | 0x40000},
      {2, 5, 0, true, 3, "", 0x20 | 0x40000},
      {2, 5, 1, true, 1, "", 0x40 | 0x20000},
      {2, 6, 0, true, 2, "", 0x80 | 0x80000},
      {2, 6, 1, true, 1, "", 0x100 | 0x20000},
      {2, 6, 2, true, 1, "", 0x200 | 0x20000},
      {2, 6, 3, true, 1, "", 0x20000},
      {2, 10, 0, true, 1, "", 0x10000000 | 0x20000},
  };
  for (const Case& c : cases) {
    QefOsVersion v;
    v.platformId = c.platform;
    v.major = c.major;
    v.minor = c.minor;
    v.extended = c.extended;
    v.productType = c.product;
    v.registryProductType = c.registry;
    EXPECT_EQ(QefVersionFlags(v), c.flags)
        << c.platform << " " << c.major << "." << c.minor;
  }
}

TEST(QefVersion, SystemQuery) {
  uint32_t flags = 0xDEAD;
#if defined(_WIN32)
  ASSERT_TRUE(QefGetWindowsVersion(&flags));
  // The mask joins the version bits 0x10 to 0x200 and 0x10000000 from the platform 2 rows above.
  EXPECT_NE(flags & 0x100003F0u, 0u);  // an NT family member
#else
  EXPECT_FALSE(QefGetWindowsVersion(&flags));
  EXPECT_EQ(flags, 0xDEADu);
#endif
}

}  // namespace
