/*
 * Stores face names by whole characters, zero-filled so that memcmp can compare them.
 */
#include "engine/imaging/FontDesc.h"

#include "engine/imaging/GlyphRendererGbk.h"

void SetFontFace(char (&face)[kFontFaceBytes], const char* name) {
  size_t n = 0;
  if (name) {
    for (;;) {
      const size_t step = GbkCharBytes(name + n);
      if (step == 0 || n + step > kFontFaceBytes - 1) break;
      n += step;
    }
    // memmove, as name may point into face itself.
    std::memmove(face, name, n);
  }
  std::memset(face + n, 0, kFontFaceBytes - n);
}
