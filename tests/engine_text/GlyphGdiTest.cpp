// The GDI back end under Wine: real glyphs of the system's CJK font put
// coverage into their cells. Debian's WenQuanYi Micro Hei is the font the
// machine has; under code page 936 Wine lists it by its Chinese name
// "文泉驿微米黑" and also matches the English one. The Chinese face names
// the program asks for ("宋体") are mapped to its Mono face (the same Chinese
// glyphs, Latin letters half as wide) in the prefix's font substitutes.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/imaging/GlyphRenderer.h"

namespace {

const char kCjkFace[] = "WenQuanYi Micro Hei";
const char kCjkFaceListed[] = "文泉驿微米黑";
const char kCjkMonoFace[] = "WenQuanYi Micro Hei Mono";

int CALLBACK CollectFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM param) {
  reinterpret_cast<std::set<std::string>*>(param)->insert(font->lfFaceName);
  return 1;
}

std::set<std::string> GbFaces() {
  std::set<std::string> faces;
  HDC dc = GetDC(nullptr);
  LOGFONTA want;
  std::memset(&want, 0, sizeof want);
  want.lfCharSet = 134;
  EnumFontFamiliesExA(dc, &want, CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
  ReleaseDC(nullptr, dc);
  return faces;
}

// Maps the program's Chinese face names to the installed CJK font for this
// prefix (GDI reads the substitutes when it starts, so the first run of a
// new prefix may still fall back by charset).
void SubstituteChineseFaces() {
  HKEY key;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE,
                      "Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes", 0,
                      nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return;
  }
  for (const char* face : {"宋体", "SimSun", "新宋体", "黑体", "SimHei"}) {
    RegSetValueExA(key, face, 0, REG_SZ, reinterpret_cast<const BYTE*>(kCjkMonoFace),
                   DWORD(sizeof kCjkMonoFace));
  }
  RegCloseKey(key);
}

FontDesc Font(const char* face, int32_t size) {
  FontDesc f = MakeEmptyFontDesc();
  SetFontFace(f.face, face);
  f.color = 0xFFFFFF;
  f.size = size;
  f.lineSize = size;
  f.weight = 400;
  f.wrap = 1;
  f.alpha = 255;
  return f;
}

// Pixels with coverage inside [left, right) x [top, bottom) of a box.
int Covered(const std::vector<uint32_t>& box, int width, int left, int top, int right,
            int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if (box[size_t(y) * size_t(width) + size_t(x)] >> 24 != 0) ++n;
    }
  }
  return n;
}

class GlyphGdiTest : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() { SubstituteChineseFaces(); }
};

// The pixels of one character drawn through the renderer in a face.
std::vector<uint32_t> Glyph(const char* face, const char* text) {
  GlyphRenderer renderer;
  renderer.Init();
  renderer.SetFont(Font(face, 24));
  std::vector<uint32_t> box(48 * 30, 0);
  renderer.DrawText(box.data(), 48, 30, 0, 0, text);
  renderer.Release();
  return box;
}

TEST(GlyphGdiFaces, ChineseFaceRequestsDrawWithTheCjkFont) {
  SubstituteChineseFaces();
  const std::set<std::string> faces = GbFaces();
  EXPECT_TRUE(faces.count(kCjkFaceListed));
  const std::vector<uint32_t> reference = Glyph(kCjkFace, "中");
  EXPECT_NE(reference, std::vector<uint32_t>(reference.size(), 0));
  EXPECT_EQ(Glyph(kCjkFaceListed, "中"), reference);
  EXPECT_EQ(Glyph("宋体", "中"), reference);
}

TEST_P(GlyphGdiTest, ChineseAndLatinPutCoverageInTheirCells) {
  GlyphRenderer renderer;
  renderer.Init();
  renderer.SetFont(Font(GetParam(), 24));
  const int w = 80, h = 40;
  std::vector<uint32_t> box(size_t(w) * h, 0);
  renderer.DrawText(box.data(), w, h, 0, 0, "中A");
  // 中 takes 24 columns, A the next 12; nothing lies beyond them.
  const int chinese = Covered(box, w, 0, 0, 24, 24);
  const int latin = Covered(box, w, 24, 0, 36, 24);
  EXPECT_GT(chinese, 40) << GetParam();
  EXPECT_GT(latin, 15) << GetParam();
  EXPECT_EQ(Covered(box, w, 36, 0, w, h), 0);
  EXPECT_EQ(Covered(box, w, 0, 24, w, h), 0);
  // The text colour fills the covered pixels.
  for (uint32_t p : box) {
    if (p >> 24) {
      EXPECT_EQ(p & 0xFFFFFF, 0xFFFFFFu);
      break;
    }
  }
  renderer.Release();
}

INSTANTIATE_TEST_SUITE_P(Faces, GlyphGdiTest, ::testing::Values(kCjkFace, "宋体"));

TEST(GlyphGdiSizes, GlyphsOfEachSizeStayInTheirCells) {
  GlyphRenderer renderer;
  renderer.Init();
  for (int32_t size : {12, 20, 40}) {
    renderer.SetFont(Font(kCjkFace, size));
    const int w = size * 4, h = size * 2;
    std::vector<uint32_t> box(size_t(w) * h, 0);
    renderer.DrawText(box.data(), w, h, 0, 0, "AB中");
    const int advance = (size + 1) / 2;
    EXPECT_GT(Covered(box, w, 0, 0, advance, size), 0) << size;
    EXPECT_GT(Covered(box, w, advance, 0, 2 * advance, size), 0) << size;
    EXPECT_GT(Covered(box, w, 2 * advance, 0, 2 * advance + size, size), 0) << size;
    EXPECT_EQ(Covered(box, w, 2 * advance + size, 0, w, h), 0) << size;
  }
}

}  // namespace
