// The Windows rasteriser of the glyph renderer: GDI draws each character
// white on black into a private 32-bit top-down DIB section, whose red
// channel is the coverage.
#pragma once

#include <windows.h>

#include "engine/imaging/GlyphRendererRaster.h"

class GlyphRendererGdi : public GlyphRasterizer {
 public:
  GlyphRendererGdi() = default;
  ~GlyphRendererGdi() override;
  GlyphRendererGdi(const GlyphRendererGdi&) = delete;
  GlyphRendererGdi& operator=(const GlyphRendererGdi&) = delete;

  bool Open() override;
  void Close() override;
  const uint32_t* Render(const GlyphFont& font, const char* bytes, int count) override;

 private:
  void SelectGlyphFont(const GlyphFont& font);

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  uint32_t* bits_ = nullptr;
  HFONT font_ = nullptr;
  uint32_t fontSerial_ = 0;
  int32_t cellHeight_ = 0;
  int32_t dirtyRows_ = 0;
  HGDIOBJ previousBitmap_ = nullptr;
  HGDIOBJ previousFont_ = nullptr;
};
