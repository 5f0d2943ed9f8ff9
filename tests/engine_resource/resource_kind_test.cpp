// Resource names and kinds.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/util/NameKey.h"
#include "engine/core/resource/ResourceKind.h"

// Pins down how a file's extension becomes a resource kind, by text, by hash and for whole paths.
// AppendKindSuffix adds the suffix for a known extension, or the extension itself with a result of
// 0. KindOf does the same on hashes but knows fewer extensions, so a caller can't swap one for the
// other. ResourceNameOf joins a base name and a suffix.
TEST(ResourceKind, SuffixTable) {
  struct Case {
    const char* ext;
    const char* suffix;
    int32_t known;
  } cases[] = {
      {".png", ".imge", 1},   {".pps", ".imge", 1},    {".wmf", ".imge", 1},
      {".wav", ".sound", 1},  {".mid", ".sound", 1},   {".sound", ".sound", 1},
      {".txt", ".text", 1},   {".doc", ".text", 1},    {".kji", ".ini", 1},
      {".rmvb", ".vedio", 1}, {".lua", ".script", 1},  {".flv", ".flash", 1},
      {".cgi", ".http", 1},   {".dat", ".dat", 0},     {"", "", 0},
      {".PNG", ".PNG", 0},  // the suffix table compares exactly: callers lower-case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ext);
    std::string name = "a";
    EXPECT_EQ(c.known, AppendKindSuffix(name, c.ext));
    EXPECT_EQ(std::string("a") + c.suffix, name);
  }
}

TEST(ResourceKind, KindTableDiffersFromSuffixTable) {
  EXPECT_EQ(NameHash(".imge"), KindOf(NameHash(".png")));
  EXPECT_EQ(NameHash(".imge"), KindOf(NameHash(".wmf")));
  EXPECT_EQ(NameHash(".sound"), KindOf(NameHash(".mid")));
  EXPECT_EQ(NameHash(".http"), KindOf(NameHash(".cgi")));
  EXPECT_EQ(NameHash(".vedio"), KindOf(NameHash(".mpeg")));
  // Known only to the suffix table: the hash stands for itself.
  for (const char* ext : {".sound", ".txt", ".doc", ".ini", ".kji", ".dat"}) {
    SCOPED_TRACE(ext);
    EXPECT_EQ(NameHash(ext), KindOf(NameHash(ext)));
  }
}

TEST(ResourceKind, NamesOfPaths) {
  struct Case {
    const char* path;
    const char* name;
    const char* expected;
  } cases[] = {
      {"skins\\frame\\Btn_Close.PNG", nullptr, "Btn_Close.imge"},
      {"skins/frame/Btn_Close.png", nullptr, "Btn_Close.imge"},
      {"snd/Hit.WAV", nullptr, "Hit.sound"},
      {"data/table.dat", nullptr, "table.dat"},
      {"x/readme", nullptr, "readme"},
      {"skins/a.jpg", "Other", "Other.imge"},
      {"dir.d/file", nullptr, "file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Only the extension is lower-cased; "Btn_Close" keeps its capitals. A given name replaces the
    // base while the path still decides the suffix, so "skins/a.jpg" with "Other" gives
    // "Other.imge". The dot in "dir.d" is not taken for an extension.
    EXPECT_EQ(c.expected, ResourceNameOf(c.path, c.name));
  }
  EXPECT_EQ(NameHash(".png"), ResourceExtHashOf("A/B.PnG"));
}
