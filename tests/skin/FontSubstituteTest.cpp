// The faces the client asks for by name (宋体, 黑体, 幼圆 and their Latin
// names) are mapped to WenQuanYi Micro Hei Mono in the test prefix, so no
// text falls back to a face without Chinese glyphs or with other widths.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The family name of the face GDI actually selects for a requested name
// (GetTextFace answers the name asked for, not the substitute).
std::wstring SelectedFamily(HDC dc, const char* face) {
  HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
  if (!font) return L"";
  HGDIOBJ old = SelectObject(dc, font);
  std::wstring family;
  const UINT need = GetOutlineTextMetricsW(dc, 0, nullptr);
  if (need) {
    std::string buffer(need, '\0');
    auto* metrics = reinterpret_cast<OUTLINETEXTMETRICW*>(&buffer[0]);
    if (GetOutlineTextMetricsW(dc, need, metrics) == need) {
      family = reinterpret_cast<const wchar_t*>(
          &buffer[reinterpret_cast<uintptr_t>(metrics->otmpFamilyName)]);
    }
  }
  SelectObject(dc, old);
  DeleteObject(font);
  return family;
}

}  // namespace

TEST(FontSubstitutes, ChineseFacesSelectTheMonoCjkFace) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(nullptr, dc);
  // The family's English and Chinese names (the prefix may answer either).
  const std::wstring english = L"WenQuanYi Micro Hei Mono";
  const std::wstring chinese = L"\u6587\u6CC9\u9A7F\u7B49\u5BBD\u5FAE\u7C73\u9ED1";
  for (const char* face : {"宋体", "新宋体", "黑体", "幼圆", "SimSun", "SimHei", "YouYuan"}) {
    SCOPED_TRACE(face);
    const std::wstring family = SelectedFamily(dc, face);
    EXPECT_TRUE(family == english || family == chinese) << family.size() << " characters";
  }
  DeleteDC(dc);
}
