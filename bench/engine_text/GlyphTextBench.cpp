// Layout and blending cost of the glyph renderer over the cell-marking
// rasteriser (the GDI call itself is not part of the portable build).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/imaging/GlyphRenderer.h"
#include "engine/imaging/GlyphRendererCells.h"

namespace {

// Times three uses of the glyph renderer: drawing a tagged paragraph into a 320 by 200 pixel box,
// measuring its height at the same width, and fitting a caption into 80 by 30. The paragraph loops
// set the font again on each pass, so that cost is part of the figure and each pass starts from
// the same descriptor.
FontDesc Font() {
  FontDesc f = MakeEmptyFontDesc();
  SetFontFace(f.face, "SimSun");
  f.color = 0xFFFFFF;
  f.size = 16;
  f.lineSize = 16;
  f.weight = 400;
  f.wrap = 1;
  f.alpha = 255;
  return f;
}

const char kParagraph[] =
    "<color=255>系统</color>: 欢迎来到牌桌, <size=20>祝您</size>游戏愉快! "
    "The quick brown fox jumps over the lazy dog. <bold>加油</bold> 12345";

void BM_DrawTaggedParagraph(benchmark::State& state) {
  auto cells = std::make_unique<GlyphRendererCells>(200);
  // This has to come before the renderer is built, because the move there leaves cells null.
  cells->KeepCalls(false);
  GlyphRenderer renderer(std::move(cells));
  renderer.Init();
  std::vector<uint32_t> box(320 * 200, 0);
  for (auto _ : state) {
    renderer.SetFont(Font());
    renderer.DrawText(box.data(), 320, 200, 0, 0, kParagraph);
    benchmark::DoNotOptimize(box.data());
  }
  // The rate counts bytes of the encoded text with its tags, less the terminating zero, not
  // glyphs.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sizeof kParagraph - 1));
}
BENCHMARK(BM_DrawTaggedParagraph);

void BM_MeasureTaggedParagraph(benchmark::State& state) {
  GlyphRenderer renderer(std::make_unique<GlyphRendererCells>(200));
  renderer.Init();
  for (auto _ : state) {
    renderer.SetFont(Font());
    benchmark::DoNotOptimize(renderer.GetTextHeight(320, kParagraph));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sizeof kParagraph - 1));
}
BENCHMARK(BM_MeasureTaggedParagraph);

void BM_FitButtonText(benchmark::State& state) {
  GlyphRenderer renderer(std::make_unique<GlyphRendererCells>(200));
  GlyphTextRecord record;
  std::memset(&record, 0, sizeof record);
  for (auto _ : state) {
    // A fresh writable copy gives each pass the same caption, whatever the call does to it.
    char text[] = "开始游戏吧朋友们";
    int32_t x = 0, y = 0;
    renderer.DrawFittedText(80, 30, text, &record, 0, 0, 0, &x, &y);
    benchmark::DoNotOptimize(x + y);
  }
}
BENCHMARK(BM_FitButtonText);

}  // namespace

BENCHMARK_MAIN();
