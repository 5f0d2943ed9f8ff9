// Tagged text from anywhere: layout, drawing, measuring and fitting must
// stay inside their buffers and end.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/imaging/GlyphRenderer.h"
#include "engine/imaging/GlyphRendererCells.h"

// Takes font and box settings from four bytes and the text from the rest, then runs it through
// drawing, measuring, height and fitting. The renderer is built once and outlives each input, so
// the font is set again before each of the first three calls; fitting gets it through its record.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  static GlyphRenderer* renderer = [] {
    auto* r = new GlyphRenderer(std::make_unique<GlyphRendererCells>(200));
    r->Init();
    return r;
  }();
  FontDesc font = MakeEmptyFontDesc();
  font.size = data[0] % 64;
  font.lineSize = font.size;
  font.wrap = data[1] & 1;
  // The arithmetic shift keeps the sign, giving -8 to 7: 0xF0 becomes -1.
  font.pitch = int8_t(data[1]) >> 4;
  font.alpha = data[2];
  font.color = 0x123456;
  renderer->SetFont(font);
  const int32_t width = 1 + data[3] % 97;
  const int32_t height = 1 + data[2] % 61;
  std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
  text = text.c_str();  // up to the first zero, as callers pass it

  // Holds exactly width times height pixels, with no spare room for a stray write.
  std::vector<uint32_t> box(size_t(width) * size_t(height), 0x80000000u);
  // Start offsets run from -32 to 31, so text may begin outside the box.
  renderer->DrawText(box.data(), width, height, int8_t(data[0]) / 4, int8_t(data[3]) / 4,
                     text.c_str());
  renderer->SetFont(font);
  int32_t w = 0, h = 0;
  renderer->MeasureText(0, 0, text.c_str(), &w, &h);
  renderer->SetFont(font);
  renderer->GetTextHeight(width, text.c_str());

  std::vector<char> copy(text.begin(), text.end());
  copy.push_back(0);
  GlyphTextRecord record;
  std::memset(&record, 0, sizeof record);
  record.font = font;
  int32_t x = 0, y = 0;
  renderer->DrawFittedText(width, height, copy.data(), &record, data[1] % 5, data[2] % 5,
                           (data[0] & 0x80) ? data[3] % 40 : 0, &x, &y);
  return 0;
}
