// Fitting a short text into a box: the font size, spacing and position that
// spread it over the box's width, on one line or (for a text of four, eight,
// ... double-byte characters) on two.
#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/imaging/GlyphRenderer.h"
#include "engine/imaging/GlyphRendererGbk.h"

namespace {

int32_t MakeEven(int64_t v) { return int32_t(v - v % 2); }

struct CharCounts {
  int64_t single = 0;
  int64_t dbl = 0;
};

CharCounts CountChars(const char* text) {
  CharCounts c;
  for (size_t pos = 0, step; (step = GbkCharBytes(text + pos)) != 0; pos += step)
    (step == 2 ? c.dbl : c.single) += 1;
  return c;
}

// The text being fitted, shortened in place. Every shortening keeps the
// characters of the first bytes and puts ".." after them, so where the
// characters of those bytes start does not change: one walk over the text
// answers every later cut and count, and fitting a long text costs its
// length once instead of once per shortening.
class FittedText {
 public:
  explicit FittedText(char* text) : text_(text), length_(std::strlen(text)), all_(CountChars(text)) {}
  FittedText(const FittedText&) = delete;
  FittedText& operator=(const FittedText&) = delete;

  int64_t Length() const { return int64_t(length_); }
  const CharCounts& All() const { return all_; }
  // The counts without the first character.
  CharCounts Rest() const {
    CharCounts c = all_;
    const size_t first = GbkCharBytes(text_);
    if (first != 0) (first == 2 ? c.dbl : c.single) -= 1;
    return c;
  }

  // Puts ".." in place of the tail of a text of five bytes or more: the
  // last four bytes go, or the last three when four would split a
  // character.
  void ShortenWithDots() {
    if (!walk_) Walk();
    const size_t at = length_ - 4;
    const size_t cut = walk_[at] & kStart ? at : at + 1;
    text_[cut] = '.';
    text_[cut + 1] = '.';
    text_[cut + 2] = 0;
    length_ = cut + 2;
    // Every byte before a character start belongs to a whole character.
    const int64_t dbl = walk_[cut] >> 1;
    all_.dbl = dbl;
    all_.single = int64_t(cut) - 2 * dbl + 2;
  }

  // Keeps the first character only.
  void KeepFirstCharacter() {
    DropWalk();
    text_[GbkCharBytes(text_)] = 0;
    length_ = std::strlen(text_);
    all_ = CountChars(text_);
  }

 private:
  static constexpr uint32_t kStart = 1;  // low bit: a character starts here
  static constexpr size_t kSmall = 256;

  // For each byte offset: whether a character starts there (the walk's end
  // counts as one, as a walk reaching it stops there), and above that bit
  // the double-byte characters before it. Offsets past a lone lead byte
  // at the end start nothing.
  void Walk() {
    if (length_ < kSmall) {
      walk_ = small_;
    } else {
      big_.reset(new uint32_t[length_ + 1]);
      walk_ = big_.get();
    }
    std::memset(walk_, 0, (length_ + 1) * sizeof *walk_);
    uint32_t dbl = 0;
    size_t pos = 0;
    for (size_t step; (step = GbkCharBytes(text_ + pos)) != 0; pos += step) {
      walk_[pos] = dbl << 1 | kStart;
      if (step == 2) {
        walk_[pos + 1] = dbl << 1;
        ++dbl;
      }
    }
    walk_[pos] = dbl << 1 | kStart;
  }

  void DropWalk() {
    big_.reset();
    walk_ = nullptr;
  }

  char* text_;
  size_t length_;
  CharCounts all_;
  uint32_t* walk_ = nullptr;
  std::unique_ptr<uint32_t[]> big_;
  uint32_t small_[kSmall];
};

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
  FittedText fitted(text);
  for (;;) {
    int64_t n = fitted.Length();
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
          fitted.KeepFirstCharacter();
        } else {
          fitted.ShortenWithDots();
        }
        shortened = true;
        n = fitted.Length();
      }
    }

    const CharCounts rest = fitted.Rest();
    const int64_t g = rest.single + 2 * rest.dbl;
    int64_t mx2 = std::max(mx, (W - size * n / 2) / (g + 2));
    int64_t y = (H - size) / 2;
    const bool twoSingles = n == 2 && !IsGbkLead(text[0]) && !IsGbkLead(text[1]);
    int64_t pitch = (n > 2 || twoSingles) && g > 0 ? (W - 2 * mx2 - size * n / 2) / g : 0;
    int64_t rowSpace = 0;
    int64_t x = (W - pitch * g - size * n / 2) / 2;

    const CharCounts& all = fitted.All();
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
      fitted.ShortenWithDots();
      shortened = true;
      continue;
    }
    *outX = int32_t(x);
    *outY = int32_t(y);
    return;
  }
}
