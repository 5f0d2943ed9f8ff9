// Fitting a short text into a box: the font size, spacing and position that
// spread it over the box's width, on one line or (for a text of four, eight,
// ... double-byte characters) on two.
#include <algorithm>
#include <cstring>

#include "engine/imaging/GlyphRenderer.h"
#include "engine/imaging/GlyphRendererGbk.h"

namespace {

int32_t MakeEven(int64_t v) { return int32_t(v - v % 2); }

// True when a character starts exactly at byte offset `at`.
bool IsCharStart(const char* text, size_t at) {
  size_t pos = 0;
  while (pos < at) {
    const size_t step = GbkCharBytes(text + pos);
    if (step == 0) return false;
    pos += step;
  }
  return pos == at;
}

// Puts ".." in place of the tail of a text of five bytes or more: the last
// four bytes go, or the last three when four would split a character.
void ShortenWithDots(char* text, size_t n) {
  const size_t cut = IsCharStart(text, n - 4) ? n - 4 : n - 3;
  text[cut] = '.';
  text[cut + 1] = '.';
  text[cut + 2] = 0;
}

struct CharCounts {
  int64_t single = 0;
  int64_t dbl = 0;
};

CharCounts CountChars(const char* text, bool skipFirst) {
  CharCounts c;
  size_t pos = 0;
  bool first = true;
  for (size_t step; (step = GbkCharBytes(text + pos)) != 0; pos += step) {
    if (first && skipFirst) {
      first = false;
      continue;
    }
    first = false;
    (step == 2 ? c.dbl : c.single) += 1;
  }
  return c;
}

}  // namespace

void GlyphRenderer::DrawFittedText(int32_t boxWidth, int32_t boxHeight, char* text,
                                   GlyphTextRecord* record, int32_t marginX, int32_t marginY,
                                   int32_t fixedSize, int32_t* outX, int32_t* outY) {
  int32_t dummyX = 0, dummyY = 0;
  if (!outX) outX = &dummyX;
  if (!outY) outY = &dummyY;
  *outX = 0;
  *outY = 0;
  if (!text || !record) return;
  const int64_t W = boxWidth, H = boxHeight;
  bool shortened = false;
  for (;;) {
    int64_t n = int64_t(std::strlen(text));
    if (n == 0) return;

    const int64_t s1 = marginX ? (W - 2 * marginX) * 2 / n : W * 2 / (n + 2);
    const int64_t s2 = marginY ? H - 2 * marginY : int64_t(double(H) / 1.5);
    const int64_t s = std::min(s1, s2);
    int64_t mx = marginX ? marginX : s / 2;
    int64_t my = marginY ? marginY : s / 4;
    int64_t size = MakeEven(fixedSize ? fixedSize : s);
    const int64_t minSize = std::max<int64_t>(std::min(W, H) / 5, 12);

    if (fixedSize) {
      while (W - 2 * mx - size * n / 2 < 0) {
        if (n < 3) {
          text[0] = 0;
          return;
        }
        if (n <= 4) {
          text[GbkCharBytes(text)] = 0;
        } else {
          ShortenWithDots(text, size_t(n));
        }
        shortened = true;
        n = int64_t(std::strlen(text));
      }
    }

    const CharCounts rest = CountChars(text, true);
    const int64_t g = rest.single + 2 * rest.dbl;
    int64_t mx2 = std::max(mx, (W - size * n / 2) / (g + 2));
    int64_t y = (H - size) / 2;
    const bool twoSingles = n == 2 && !IsGbkLead(text[0]) && !IsGbkLead(text[1]);
    int64_t pitch = (n > 2 || twoSingles) && g > 0 ? (W - 2 * mx2 - size * n / 2) / g : 0;
    int64_t rowSpace = 0;
    int64_t x = (W - pitch * g - size * n / 2) / 2;

    const CharCounts all = CountChars(text, false);
    if (!fixedSize && !shortened && all.single == 0 && all.dbl * 2 == n && n % 4 == 0) {
      const int64_t w2 = marginX ? (W - 2 * mx) * 4 / n : W * 2 / (n / 2 + 2);
      const int64_t h2 = marginY ? (H - 2 * my) / 2 : H / 3;
      const int64_t s2line = std::min(w2, h2);
      if (!marginX) mx = s2line / 2;
      if (!marginY) my = s2line / 2;
      if (s2line >= size) {
        size = MakeEven(s2line);
        const int64_t g2 = 2 * all.dbl - 4;
        mx2 = std::max(mx, (W - size * n / 4) / (g2 / 2 + 2));
        y = std::max<int64_t>(marginY, (H - 2 * size) / 3);
        pitch = n > 4 ? (W - 2 * mx2 - size * n / 4) / (g2 / 2) : 0;
        rowSpace = H - 2 * y - 2 * size;
        x = (W - pitch * g2 / 2 - size * n / 4) / 2;
      }
    }

    record->font.size = int32_t(size);
    record->font.pitch = int32_t(pitch);
    record->font.rowSpace = int32_t(rowSpace);
    record->font.leftMargin = int32_t(x);

    if (!fixedSize && size < minSize && n >= 5) {
      ShortenWithDots(text, size_t(n));
      shortened = true;
      continue;
    }
    *outX = int32_t(x);
    *outY = int32_t(y);
    return;
  }
}
