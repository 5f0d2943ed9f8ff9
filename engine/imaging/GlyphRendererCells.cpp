/*
 * Fills a corner rectangle of a square pixel buffer with one flat value per character. Open has to
 * succeed before Render gives pixels, and each Render wipes the rectangle its predecessor left, so
 * the buffer holds one character at a time.
 */
#include "engine/imaging/GlyphRendererCells.h"

#include <algorithm>
#include <cstring>

bool GlyphRendererCells::Open() {
  Close();
  // The old bitmap is already gone here, so after a failed Open, Render returns null.
  if (failOpen_) return false;
  bits_.assign(size_t(kGlyphBitmapSize) * kGlyphBitmapSize, 0);
  return true;
}

void GlyphRendererCells::Close() {
  bits_.clear();
  bits_.shrink_to_fit();
  dirtyRows_ = 0;
  dirtyCols_ = 0;
}

const uint32_t* GlyphRendererCells::Render(const GlyphFont& font, const char* bytes, int count) {
  if (bits_.empty()) return nullptr;
  if (keepCalls_) {
    if (calls_.size() < kCallRecordLimit)
      calls_.push_back({std::string(bytes, size_t(count)), font});
    else
      ++unrecorded_;
  }
  for (int32_t r = 0; r < dirtyRows_; ++r) {
    std::fill_n(&bits_[size_t(r) * kGlyphBitmapSize], dirtyCols_, 0u);
  }
  const int32_t size = std::clamp(font.size, 0, kGlyphBitmapSize);
  // At size 21 a single byte fills (21 + 1) / 2 = 11 columns, a double-byte character 21.
  const int32_t width = std::min(count == 2 ? size : (size + 1) / 2, kGlyphBitmapSize);
  const uint32_t value = coverage_ == kCoverageFromChar
                             ? static_cast<unsigned char>(bytes[count - 1])
                             : uint32_t(coverage_) & 255;
  // Byte 0x41 as coverage gives the word 0x00414141.
  const uint32_t pixel = value << 16 | value << 8 | value;
  for (int32_t r = 0; r < size; ++r) {
    std::fill_n(&bits_[size_t(r) * kGlyphBitmapSize], width, pixel);
  }
  dirtyRows_ = size;
  dirtyCols_ = width;
  return bits_.data();
}

#ifndef _WIN32
std::unique_ptr<GlyphRasterizer> MakeDefaultGlyphRasterizer() {
  // A program's own rasteriser: nobody reads its record.
  auto cells = std::make_unique<GlyphRendererCells>();
  cells->KeepCalls(false);
  return cells;
}
#endif
