// Drawing for a long time keeps the renderer and the cell rasteriser at a
// bounded size: the rasteriser's record of calls stops at its limit, and
// the script list holds only the last layout's scripts.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/imaging/GlyphRenderer.h"
#include "engine/imaging/GlyphRendererCells.h"

namespace {

TEST(GlyphRecord, StaysBoundedOverManyDraws) {
  auto owned = std::make_unique<GlyphRendererCells>(200);
  GlyphRendererCells* cells = owned.get();
  GlyphRenderer renderer(std::move(owned));
  renderer.Init();
  FontDesc font = MakeEmptyFontDesc();
  font.size = 12;
  font.lineSize = 12;
  font.wrap = 1;
  renderer.SetFont(font);
  // Several characters a draw in both passes, a script tag and a tag change.
  const char* text = "<script:go>ab<size=14>cd\nef";
  std::vector<uint32_t> box(60 * 40);
  size_t drawn = 0;
  for (int i = 0; i < 2000; ++i) {
    renderer.DrawText(box.data(), 60, 40, 0, 0, text);
    int32_t w = 0, h = 0;
    renderer.MeasureText(0, 0, text, &w, &h);
    ASSERT_EQ(renderer.Scripts().size(), 1u);
    drawn = cells->Calls().size() + cells->UnrecordedCalls();
  }
  EXPECT_GT(drawn, GlyphRendererCells::kCallRecordLimit);
  EXPECT_EQ(cells->Calls().size(), GlyphRendererCells::kCallRecordLimit);
  // The record starts over once cleared.
  cells->ClearCalls();
  renderer.DrawText(box.data(), 60, 40, 0, 0, "x");
  ASSERT_EQ(cells->Calls().size(), 1u);
  EXPECT_EQ(cells->Calls()[0].bytes, "x");
  EXPECT_EQ(cells->UnrecordedCalls(), 0u);
}

#ifndef _WIN32
// A program's default rasteriser keeps no record at all.
TEST(GlyphRecord, TheDefaultRasteriserKeepsNone) {
  std::unique_ptr<GlyphRasterizer> raster = MakeDefaultGlyphRasterizer();
  auto* cells = dynamic_cast<GlyphRendererCells*>(raster.get());
  ASSERT_NE(cells, nullptr);
  ASSERT_TRUE(cells->Open());
  GlyphFont font{};
  font.size = 10;
  cells->Render(font, "a", 1);
  EXPECT_TRUE(cells->Calls().empty());
  EXPECT_EQ(cells->UnrecordedCalls(), 0u);
}
#endif

}  // namespace
