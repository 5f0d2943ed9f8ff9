// A renderer over the cell-marking rasteriser, a pixel box to draw into, and
// the cell each character landed in (every character's coverage is its
// last byte, so its cell is where the destination alpha equals that byte).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/imaging/GlyphRenderer.h"
#include "engine/imaging/GlyphRendererCells.h"

struct Cell {
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // right, bottom exclusive
  int32_t pixels = 0;
  uint32_t rgb = 0;  // colour of the cell's first pixel
  bool Empty() const { return pixels == 0; }
};

class GlyphFixture {
 public:
  explicit GlyphFixture(int coverage = GlyphRendererCells::kCoverageFromChar);

  static FontDesc Font(int32_t size, uint32_t color = 0xFFFFFF, int32_t wrap = 1);

  GlyphRenderer& renderer() { return *renderer_; }
  GlyphRendererCells& cells() { return *cells_; }

  // Draws into a fresh zeroed box and keeps it.
  const std::vector<uint32_t>& Draw(const char* text, int32_t width = 200, int32_t height = 100,
                                    int32_t x = 0, int32_t y = 0);
  // The bounding box of the pixels whose alpha is `code`.
  Cell CellOf(uint8_t code) const;
  uint32_t At(int32_t x, int32_t y) const { return box_[size_t(y) * size_t(width_) + size_t(x)]; }
  // Number of pixels that are not 0.
  int32_t PaintedCount() const;
  std::vector<uint32_t>& box() { return box_; }

 private:
  GlyphRendererCells* cells_;
  std::unique_ptr<GlyphRenderer> renderer_;
  std::vector<uint32_t> box_;
  int32_t width_ = 0, height_ = 0;
};
