/*
 * Builds a renderer on the cell-marking rasteriser, draws text into a box it owns and reads the
 * result back from the pixels. Draw replaces the box and its size, and the lookups then scan
 * whatever the last drawing left there.
 */
#include "GlyphTestSupport.h"

#include <algorithm>
#include <cstring>

GlyphFixture::GlyphFixture(int coverage) {
  auto cells = std::make_unique<GlyphRendererCells>(coverage);
  // The renderer takes ownership on the next line, so this plain pointer is valid only while the
  // renderer lives.
  cells_ = cells.get();
  renderer_ = std::make_unique<GlyphRenderer>(std::move(cells));
  renderer_->Init();
  renderer_->SetFont(Font(20));
}

FontDesc GlyphFixture::Font(int32_t size, uint32_t color, int32_t wrap) {
  FontDesc f = MakeEmptyFontDesc();
  SetFontFace(f.face, "SimSun");
  f.color = color;
  f.size = size;
  f.lineSize = size;
  f.weight = 400;
  f.wrap = wrap;
  f.alpha = 255;
  return f;
}

const std::vector<uint32_t>& GlyphFixture::Draw(const char* text, int32_t width, int32_t height,
                                                int32_t x, int32_t y) {
  width_ = width;
  height_ = height;
  box_.assign(size_t(width) * size_t(height), 0);
  renderer_->DrawText(box_.data(), width, height, x, y, text);
  return box_;
}

Cell GlyphFixture::CellOf(uint8_t code) const {
  Cell c;
  for (int32_t y = 0; y < height_; ++y) {
    for (int32_t x = 0; x < width_; ++x) {
      const uint32_t p = At(x, y);
      // The top byte of a pixel serves as the character's code, so this works only when the
      // coverage written equals that code.
      if (p >> 24 != code) continue;
      if (c.pixels == 0) {
        c.left = x;
        c.top = y;
        c.right = x + 1;
        c.bottom = y + 1;
        c.rgb = p & 0xFFFFFF;
      }
      c.left = std::min(c.left, x);
      c.top = std::min(c.top, y);
      c.right = std::max(c.right, x + 1);
      c.bottom = std::max(c.bottom, y + 1);
      ++c.pixels;
    }
  }
  return c;
}

int32_t GlyphFixture::PaintedCount() const {
  return int32_t(std::count_if(box_.begin(), box_.end(), [](uint32_t p) { return p != 0; }));
}
