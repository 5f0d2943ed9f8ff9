// The font description that callers hand to the glyph renderer: twenty
// 32-bit words, copied by value between canvases, widgets and the renderer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr size_t kFontFaceBytes = 32;

struct FontDesc {
  char face[kFontFaceBytes];  // GDI face name, zero-terminated
  uint32_t color;             // 0x00BBGGRR; the top byte is not used for drawing
  int32_t size;               // character height in pixels, at most 300
  int32_t lineSize;           // advance of a double-byte character
  int32_t weight;             // 400 normal, 700 bold
  int32_t pitch;              // extra pixels before a character (twice for double-byte)
  int32_t rowSpace;           // extra pixels between lines
  int32_t leftMargin;         // x where wrapped lines start
  int32_t rightMargin;        // pixels kept free at the box's right edge
  int32_t wrap;               // 0: a line that does not fit ends the drawing
  int32_t underline;          // 0 or 1
  int32_t italic;             // 0 or 1
  int32_t alpha;              // 255: coverage as is; below, scaled by alpha / 256
};
static_assert(sizeof(FontDesc) == 80, "FontDesc is twenty 32-bit words");

// A description with every word zero.
inline FontDesc MakeEmptyFontDesc() {
  FontDesc f;
  std::memset(&f, 0, sizeof f);
  return f;
}

// Copies a face name into a face field, cut so that it fits with its
// terminating zero and never ends inside a double-byte character.
void SetFontFace(char (&face)[kFontFaceBytes], const char* name);
