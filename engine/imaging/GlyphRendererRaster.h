// The one back-end call of the glyph renderer: put one character into a
// small square coverage bitmap. The Windows build draws it with GDI; the
// portable build (and the layout tests) use a rasteriser that marks each
// character's cell.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/imaging/FontDesc.h"

// Side of the square glyph bitmap and the largest font size drawn.
constexpr int32_t kGlyphBitmapSize = 300;

// The font a character is drawn in. `serial` changes whenever the renderer
// makes a new font, so a back end recreates its own font only then.
struct GlyphFont {
  char face[kFontFaceBytes];
  int32_t size;
  int32_t weight;
  int32_t italic;
  int32_t underline;
  uint32_t serial;
};

class GlyphRasterizer {
 public:
  virtual ~GlyphRasterizer() = default;
  // Makes the bitmap (again); false when it cannot be made.
  virtual bool Open() = 0;
  // Frees the bitmap and the font.
  virtual void Close() = 0;
  // Draws the character (one or two GBK bytes) at the top-left corner of the
  // bitmap and returns its pixels: kGlyphBitmapSize rows of kGlyphBitmapSize
  // words, top row first, coverage in bits 16..23, 0 where nothing was
  // drawn. The bitmap holds only this character; the pixels stay valid until
  // the next call. Null when no bitmap is open.
  virtual const uint32_t* Render(const GlyphFont& font, const char* bytes, int count) = 0;
};

// The platform's rasteriser: GDI in the Windows build, the cell marker
// elsewhere.
std::unique_ptr<GlyphRasterizer> MakeDefaultGlyphRasterizer();
