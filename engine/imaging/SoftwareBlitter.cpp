#include "engine/imaging/SoftwareBlitter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

#include "engine/core/util/GameLog.h"
#include "engine/imaging/ImageResample.h"
#include "engine/imaging/SoftwareBlitterRows.h"
#include "engine/imaging/TransformGeometry.h"

// The per-pixel helpers are small but called from every loop; keep them
// inside the loops.
#if defined(__GNUC__) || defined(__clang__)
#define BLIT_INLINE inline __attribute__((always_inline))
#else
#define BLIT_INLINE inline
#endif

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

BLIT_INLINE uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Per colour channel (src * ws + dst * wd) >> 8; the alpha byte is 0. The
// weights never sum above 255, so red and blue share one multiplication
// without carrying into each other.
BLIT_INLINE uint32_t Mix(uint32_t src, uint32_t dst, uint32_t ws, uint32_t wd) {
  const uint32_t rb = (((src & 0xFF00FF) * ws + (dst & 0xFF00FF) * wd) >> 8) & 0xFF00FF;
  const uint32_t g = (((src & 0xFF00) * ws + (dst & 0xFF00) * wd) >> 8) & 0xFF00;
  return rb | g;
}

// ---- Sources: how a pixel of each format reads -------------------------

// The rectangle of a pixel buffer that a loop reads.
struct SourceView {
  const uint8_t* base = nullptr;  // pixel (0, 0) of the buffer
  int32_t stride = 0;             // pixels a row
  int32_t x = 0, y = 0, w = 0, h = 0;
};

struct TrueColourSource {
  static constexpr int kBytes = 4;
  bool Visible(const uint8_t* p) const { return p[3] != 0; }
  uint32_t Color(const uint8_t* p) const { return Load32(p); }
  uint32_t Argb(const uint8_t* p) const { return Load32(p); }
  uint32_t Alpha(const uint8_t* p) const { return p[3]; }
  bool Passes(uint32_t a, uint32_t threshold) const { return a > threshold; }
};

// Palette entries turned into opaque 0xAARRGGBB words; indices past the
// palette read as black.
struct PaletteTable {
  uint32_t argb[256];
  explicit PaletteTable(const ImageRecord& image) {
    const uint32_t bytes = ImagePaletteBytes(image);
    for (uint32_t i = 0; i < 256; ++i) {
      const uint8_t* e = image.palette + i * 3;
      argb[i] = i * 3 + 3 <= bytes ? kOpaque | e[2] | (uint32_t(e[1]) << 8) | (uint32_t(e[0]) << 16)
                                   : kOpaque;
    }
  }
};

struct IndexSource {
  static constexpr int kBytes = 1;
  const uint32_t* table;
  uint32_t key;
  bool Visible(const uint8_t* p) const { return p[0] != key; }
  uint32_t Color(const uint8_t* p) const { return table[p[0]]; }
  uint32_t Argb(const uint8_t* p) const { return table[p[0]]; }
  uint32_t Alpha(const uint8_t*) const { return 255; }
  bool Passes(uint32_t, uint32_t) const { return true; }
};

struct IndexAlphaSource {
  static constexpr int kBytes = 2;
  const uint32_t* table;
  uint32_t key;
  bool Visible(const uint8_t* p) const { return p[0] != key && p[1] != 0; }
  uint32_t Color(const uint8_t* p) const { return table[p[0]]; }
  uint32_t Argb(const uint8_t* p) const {
    return (table[p[0]] & 0x00FFFFFF) | (uint32_t(p[1]) << 24);
  }
  uint32_t Alpha(const uint8_t* p) const { return p[1]; }
  bool Passes(uint32_t a, uint32_t threshold) const { return a >= threshold; }
};

// ---- Pixel rules: what a visible source pixel does to the surface -------

// Opacity 1 and no per-pixel alpha: the pixel is copied (a palette colour
// with alpha 255).
struct CopyRule {
  template <class S>
  void operator()(uint32_t& d, const S& s, const uint8_t* p) const { d = s.Color(p); }
};

// Faded, no per-pixel alpha, no tint.
struct FadeRule {
  uint32_t a, ia;
  template <class S>
  void operator()(uint32_t& d, const S& s, const uint8_t* p) const {
    d = Mix(s.Color(p), d, a, ia) | kOpaque;
  }
};

// Faded towards the tint colour, no per-pixel alpha.
struct FadeTintRule {
  uint32_t a, ia, tint, threshold;
  template <class S>
  void operator()(uint32_t& d, const S& s, const uint8_t* p) const {
    if (s.Passes(s.Alpha(p), threshold)) d = Mix(s.Color(p), tint, a, ia) | kOpaque;
  }
};

BLIT_INLINE uint32_t Weight(uint32_t pixelAlpha, bool full, uint32_t a) {
  return full ? pixelAlpha : (pixelAlpha * a) >> 8;
}

// Merges a colour of weight k over the surface pixel.
BLIT_INLINE void Merge(uint32_t& d, uint32_t src, uint32_t k) {
  const uint32_t da = d >> 24;
  if (da != 0)
    d = Mix(src, d, k, 255 - k) | (std::max(da, k) << 24);
  else
    d = (src & 0x00FFFFFF) | (k << 24);
}

// Per-pixel alpha, no tint.
struct AlphaRule {
  bool full;
  uint32_t a;
  template <class S>
  void operator()(uint32_t& d, const S& s, const uint8_t* p) const {
    Merge(d, s.Color(p), Weight(s.Alpha(p), full, a));
  }
};

// Per-pixel alpha towards the tint colour.
struct AlphaTintRule {
  bool full;
  uint32_t a, tint, threshold;
  template <class S>
  void operator()(uint32_t& d, const S& s, const uint8_t* p) const {
    const uint32_t pa = s.Alpha(p);
    if (!s.Passes(pa, threshold)) return;
    const uint32_t k = Weight(pa, full, a);
    d = Mix(s.Color(p), tint, k, 255 - k) | kOpaque;
  }
};

// Paints only where the surface is fully opaque; its alpha stays 255.
template <class Rule>
struct OnOpaqueRule {
  Rule rule;
  template <class S>
  void operator()(uint32_t& d, const S& s, const uint8_t* p) const {
    if ((d >> 24) != 255) return;
    rule(d, s, p);
    d |= kOpaque;
  }
};

struct InvertRule {
  template <class S>
  void operator()(uint32_t& d, const S&, const uint8_t*) const {
    d = (~d & 0x00FFFFFF) | kOpaque;
  }
};

// ---- Loops -------------------------------------------------------------

struct Target {
  const PixelSurface* surface;
  EngineRect clip;  // inside the surface
  const BlitRowLoops* rows;  // vector row loops; null: scalar only
  uint32_t& At(int32_t x, int32_t y) const {
    return surface->pixels[int64_t(y) * surface->width + x];
  }
};

const uint8_t* SourcePixel(const SourceView& v, int64_t col, int64_t row, int bytes) {
  return v.base + ((v.y + row) * v.stride + v.x + col) * bytes;
}

// The placement of an unturned picture at (x, y) after clipping; false when
// nothing is left.
struct Span {
  int32_t x, y, w, h, srcCol, srcRow;
};
bool ClipSpan(const EngineRect& clip, int32_t x, int32_t y, int32_t w, int32_t h, Span* out) {
  int32_t col = 0, row = 0;
  if (x < clip.left) {
    w -= clip.left - x;
    col += clip.left - x;
    x = clip.left;
  }
  if (int64_t(x) + w >= clip.right) w = clip.right - x;
  if (y < clip.top) {
    h -= clip.top - y;
    row += clip.top - y;
    y = clip.top;
  }
  if (int64_t(y) + h >= clip.bottom) h = clip.bottom - y;
  if (w <= 0 || h <= 0) return false;
  *out = {x, y, w, h, col, row};
  return true;
}

// The vector row loop of a source and rule, when there is one: draws a
// prefix of the row and answers its length (0: none).
template <class S, class Rule>
struct VectorRow {
  static constexpr bool kVector = false;
  static int32_t Run(const BlitRowLoops&, uint32_t*, const uint8_t*, int32_t, const S&,
                     const Rule&) {
    return 0;
  }
};
template <>
struct VectorRow<TrueColourSource, CopyRule> {
  static constexpr bool kVector = true;
  static int32_t Run(const BlitRowLoops& l, uint32_t* d, const uint8_t* p, int32_t n,
                     const TrueColourSource&, const CopyRule&) {
    return l.copyVisible(d, p, n);
  }
};
template <>
struct VectorRow<TrueColourSource, FadeRule> {
  static constexpr bool kVector = true;
  static int32_t Run(const BlitRowLoops& l, uint32_t* d, const uint8_t* p, int32_t n,
                     const TrueColourSource&, const FadeRule& r) {
    return l.fade(d, p, n, r.a);
  }
};
template <>
struct VectorRow<TrueColourSource, FadeTintRule> {
  static constexpr bool kVector = true;
  static int32_t Run(const BlitRowLoops& l, uint32_t* d, const uint8_t* p, int32_t n,
                     const TrueColourSource&, const FadeTintRule& r) {
    return l.fadeTint(d, p, n, r.a, r.tint, r.threshold);
  }
};
template <>
struct VectorRow<TrueColourSource, AlphaRule> {
  static constexpr bool kVector = true;
  static int32_t Run(const BlitRowLoops& l, uint32_t* d, const uint8_t* p, int32_t n,
                     const TrueColourSource&, const AlphaRule& r) {
    return l.alpha(d, p, n, r.full, r.a, false);
  }
};
template <>
struct VectorRow<TrueColourSource, OnOpaqueRule<AlphaRule>> {
  static constexpr bool kVector = true;
  static int32_t Run(const BlitRowLoops& l, uint32_t* d, const uint8_t* p, int32_t n,
                     const TrueColourSource&, const OnOpaqueRule<AlphaRule>& r) {
    return l.alpha(d, p, n, r.rule.full, r.rule.a, true);
  }
};
template <>
struct VectorRow<TrueColourSource, AlphaTintRule> {
  static constexpr bool kVector = true;
  static int32_t Run(const BlitRowLoops& l, uint32_t* d, const uint8_t* p, int32_t n,
                     const TrueColourSource&, const AlphaTintRule& r) {
    return l.alphaTint(d, p, n, r.full, r.a, r.tint, r.threshold, false);
  }
};
template <>
struct VectorRow<TrueColourSource, OnOpaqueRule<AlphaTintRule>> {
  static constexpr bool kVector = true;
  static int32_t Run(const BlitRowLoops& l, uint32_t* d, const uint8_t* p, int32_t n,
                     const TrueColourSource&, const OnOpaqueRule<AlphaTintRule>& r) {
    return l.alphaTint(d, p, n, r.rule.full, r.rule.a, r.rule.tint, r.rule.threshold, true);
  }
};

template <class S, class Rule>
void UnturnedLoop(const Target& t, int32_t x, int32_t y, const SourceView& v, const S& s,
                  const Rule& rule) {
  Span sp;
  if (!ClipSpan(t.clip, x, y, v.w, v.h, &sp)) return;
  for (int32_t j = 0; j < sp.h; ++j) {
    const uint8_t* p = SourcePixel(v, sp.srcCol, sp.srcRow + j, S::kBytes);
    uint32_t* d = &t.At(sp.x, sp.y + j);
    int32_t i = t.rows ? VectorRow<S, Rule>::Run(*t.rows, d, p, sp.w, s, rule) : 0;
    p += int64_t(i) * S::kBytes;
    d += i;
    for (; i < sp.w; ++i, p += S::kBytes, ++d)
      if (s.Visible(p)) rule(*d, s, p);
  }
}

void PlainCopy(const Target& t, int32_t x, int32_t y, const SourceView& v) {
  Span sp;
  if (!ClipSpan(t.clip, x, y, v.w, v.h, &sp)) return;
  for (int32_t j = 0; j < sp.h; ++j)
    std::memcpy(&t.At(sp.x, sp.y + j), SourcePixel(v, sp.srcCol, sp.srcRow + j, 4),
                size_t(sp.w) * 4);
}

// An opaque picture over a surface known clear (each pixel taken as it is)
// or opaque (mixed at full weight), as the alpha rule draws an opaque source
// pixel there; the surface is not read. Answers whether every source pixel
// drawn was opaque.
bool OverKnownSurface(const Target& t, int32_t x, int32_t y, const SourceView& v, bool clear) {
  Span sp;
  if (!ClipSpan(t.clip, x, y, v.w, v.h, &sp)) return true;
  uint32_t all = 0xFFu;
  for (int32_t j = 0; j < sp.h; ++j) {
    const uint8_t* p = SourcePixel(v, sp.srcCol, sp.srcRow + j, 4);
    uint32_t* d = &t.At(sp.x, sp.y + j);
    int32_t i = t.rows ? t.rows->overKnown(d, p, sp.w, clear, &all) : 0;
    for (; i < sp.w; ++i) {
      const uint32_t c = Load32(p + 4 * i);
      all &= c >> 24;
      d[i] = clear ? c : Mix(c, 0, 255, 0) | kOpaque;
    }
  }
  return all == 0xFFu;
}

// cos and sin of the angle times scale, exact at the right angles.
void TurnFactors(double angle, int64_t scale, int64_t* c, int64_t* s) {
  if (angle == 0.0) {
    *c = scale, *s = 0;
  } else if (angle == 90.0) {
    *c = 0, *s = scale;
  } else if (angle == 180.0) {
    *c = -scale, *s = 0;
  } else if (angle == 270.0) {
    *c = 0, *s = -scale;
  } else {
    const double a = angle * kEnginePi / 180.0;
    *c = int64_t(std::cos(a) * double(scale));
    *s = int64_t(std::sin(a) * double(scale));
  }
}

int32_t HalfDiagonal(int32_t w, int32_t h) {
  if (w <= 0 || h <= 0) return 0;
  const double hw = w / 2.0, hh = h / 2.0;
  return int32_t(std::sqrt(hw * hw + hh * hh));
}

int64_t FloorShift(int64_t v, int bits) {
  return v >= 0 ? v >> bits : -((-v + (int64_t(1) << bits) - 1) >> bits);
}

// The square a turned picture covers: 2r + 1 pixels a side, so that turns by
// 90, 180 and 270 degrees keep the edge rows and columns, with its top-left
// at the centre less the command's radius.
struct TurnedSquare {
  int32_t left, top, r;
};
TurnedSquare SquareOf(const DrawCommand& cmd, const SourceView& v) {
  // An unturned command (the invert loop) may come without its radius.
  const int32_t radius = cmd.radius >= 1 ? cmd.radius : HalfDiagonal(cmd.width, cmd.height);
  return {cmd.centerX - radius, cmd.centerY - radius, HalfDiagonal(v.w, v.h)};
}

// Visits every surface pixel of the turned square inside the clip rectangle
// with its offset from the square's centre (ox to the right, oy upwards).
template <class Visit>
void WalkTurnedSquare(const Target& t, const DrawCommand& cmd, const SourceView& v,
                      Visit visit) {
  const TurnedSquare q = SquareOf(cmd, v);
  // Only the part of the square inside the clip rectangle is walked.
  const int64_t side = 2 * int64_t(q.r);
  const int64_t i0 = std::max<int64_t>(0, int64_t(t.clip.left) - q.left);
  const int64_t i1 = std::min<int64_t>(side, int64_t(t.clip.right) - 1 - q.left);
  const int64_t j0 = std::max<int64_t>(0, int64_t(t.clip.top) - q.top);
  const int64_t j1 = std::min<int64_t>(side, int64_t(t.clip.bottom) - 1 - q.top);
  for (int64_t j = j0; j <= j1; ++j) {
    uint32_t* row = &t.At(0, int32_t(q.top + j));
    for (int64_t i = i0; i <= i1; ++i) visit(row[q.left + i], i - q.r, q.r - j);
  }
}

template <class S, class Rule>
void TurnedLoop(const Target& t, const DrawCommand& cmd, const SourceView& v, const S& s,
                const Rule& rule) {
  int64_t c, sn;
  TurnFactors(cmd.angle, 1024, &c, &sn);
  const int64_t hw = (v.w + 1) / 2, hh = (v.h + 1) / 2;
  WalkTurnedSquare(t, cmd, v, [&](uint32_t& d, int64_t ox, int64_t oy) {
    const int64_t col = hw + FloorShift(ox * c + oy * sn, 10);
    const int64_t row = hh - FloorShift(oy * c - ox * sn, 10);
    if (col < 0 || row < 0 || col >= v.w || row >= v.h) return;
    const uint8_t* p = SourcePixel(v, col, row, S::kBytes);
    if (s.Visible(p)) rule(d, s, p);
  });
}

// floor(a / b) for b > 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Narrows [*first, *last] to the integers i with lo <= u0 + step * i < hi.
void KeepLinearRange(int64_t u0, int64_t step, int64_t lo, int64_t hi, int64_t* first,
                     int64_t* last) {
  if (step == 0) {
    if (u0 < lo || u0 >= hi) *last = *first - 1;
    return;
  }
  int64_t from, to;
  if (step > 0) {
    from = -FloorDiv(u0 - lo, step);  // ceil((lo - u0) / step)
    to = FloorDiv(hi - 1 - u0, step);
  } else {
    from = FloorDiv(u0 - hi, -step) + 1;
    to = FloorDiv(u0 - lo, -step);
  }
  *first = std::max(*first, from);
  *last = std::min(*last, to);
}

// The clipped part of a turned square, row by row.
struct TurnedRows {
  TurnedSquare q;
  int64_t i0, i1, j0, j1;
};
TurnedRows RowsOf(const Target& t, const DrawCommand& cmd, const SourceView& v) {
  TurnedRows w;
  w.q = SquareOf(cmd, v);
  const int64_t side = 2 * int64_t(w.q.r);
  w.i0 = std::max<int64_t>(0, int64_t(t.clip.left) - w.q.left);
  w.i1 = std::min<int64_t>(side, int64_t(t.clip.right) - 1 - w.q.left);
  w.j0 = std::max<int64_t>(0, int64_t(t.clip.top) - w.q.top);
  w.j1 = std::min<int64_t>(side, int64_t(t.clip.bottom) - 1 - w.q.top);
  return w;
}

// Walks the clipped turned square in tiles of kTileRows rows by kTileCols
// columns so that the source pixels read stay in the cache (a turned row
// reads the picture along a slanted line). Each row of the square is first
// cut to the columns whose source point falls inside the picture: span(j)
// narrows [first, last] for the row j. visit(j, from, to) then draws one
// piece of a row.
constexpr int64_t kTileRows = 16, kTileCols = 64;
template <class Span, class Visit>
void WalkTurnedTiles(const TurnedRows& w, Span span, Visit visit) {
  int64_t first[kTileRows], last[kTileRows];
  for (int64_t band = w.j0; band <= w.j1; band += kTileRows) {
    const int64_t rows = std::min<int64_t>(kTileRows, w.j1 - band + 1);
    int64_t lo = w.i1 + 1, hi = w.i0 - 1;
    for (int64_t k = 0; k < rows; ++k) {
      first[k] = w.i0;
      last[k] = w.i1;
      span(band + k, &first[k], &last[k]);
      if (first[k] <= last[k]) lo = std::min(lo, first[k]), hi = std::max(hi, last[k]);
    }
    for (int64_t col = lo; col <= hi; col += kTileCols) {
      const int64_t end = std::min(hi, col + kTileCols - 1);
      for (int64_t k = 0; k < rows; ++k) {
        const int64_t from = std::max(first[k], col), to = std::min(last[k], end);
        if (from <= to) visit(band + k, from, to);
      }
    }
  }
}

// TurnedLoop by spans and tiles: the source coordinates are linear in the
// column, so each row is cut to the picture at once and the coordinates step
// by addition. The same pixels get the same source pixels as in TurnedLoop.
template <class S, class Rule>
void TurnedSpanLoop(const Target& t, const DrawCommand& cmd, const SourceView& v, const S& s,
                    const Rule& rule) {
  int64_t c, sn;
  TurnFactors(cmd.angle, 1024, &c, &sn);
  const int64_t hw = (v.w + 1) / 2, hh = (v.h + 1) / 2;
  const TurnedRows w = RowsOf(t, cmd, v);
  // At column i of row j: u = (i - r) * c + oy * sn, col = hw + floor(u / 1024);
  // vv = oy * c - (i - r) * sn, row = hh - floor(vv / 1024); oy = r - j.
  auto u0 = [&](int64_t j) { return -int64_t(w.q.r) * c + (w.q.r - j) * sn; };
  auto v0 = [&](int64_t j) { return (w.q.r - j) * c + int64_t(w.q.r) * sn; };
  WalkTurnedTiles(
      w,
      [&](int64_t j, int64_t* first, int64_t* last) {
        KeepLinearRange(u0(j), c, -hw * 1024, (v.w - hw) * 1024, first, last);
        KeepLinearRange(v0(j), -sn, (hh - v.h + 1) * 1024, (hh + 1) * 1024, first, last);
      },
      [&](int64_t j, int64_t from, int64_t to) {
        uint32_t* row = &t.At(0, int32_t(w.q.top + j)) + w.q.left;
        int64_t u = u0(j) + c * from, vv = v0(j) - sn * from;
        if constexpr (VectorRow<S, Rule>::kVector) {
          if (t.rows) {
            // The piece's source pixels side by side, then the row loop over
            // them: the rules read nothing of a source pixel but its bytes.
            uint8_t gathered[kTileCols * S::kBytes];
            const int32_t n = int32_t(to - from + 1);
            for (int32_t k = 0; k < n; ++k, u += c, vv -= sn)
              std::memcpy(gathered + k * S::kBytes,
                          SourcePixel(v, hw + (u >> 10), hh - (vv >> 10), S::kBytes), S::kBytes);
            uint32_t* d = row + from;
            int32_t k = VectorRow<S, Rule>::Run(*t.rows, d, gathered, n, s, rule);
            for (; k < n; ++k) {
              const uint8_t* p = gathered + k * S::kBytes;
              if (s.Visible(p)) rule(d[k], s, p);
            }
            return;
          }
        }
        for (int64_t i = from; i <= to; ++i, u += c, vv -= sn) {
          // >> of a negative value rounds down with the compilers we build with.
          const uint8_t* p = SourcePixel(v, hw + (u >> 10), hh - (vv >> 10), S::kBytes);
          if (s.Visible(p)) rule(row[i], s, p);
        }
      });
}

template <class S>
uint32_t SmoothSample(const SourceView& v, const S& s, int64_t fx, int64_t fy, int64_t col,
                      int64_t row) {
  if (col < 1 || row < 1 || col >= v.w - 1 || row >= v.h - 1)
    return s.Argb(SourcePixel(v, col, row, S::kBytes));
  const uint8_t* p = SourcePixel(v, col, row, S::kBytes);
  const int64_t next = int64_t(v.stride) * S::kBytes;
  return BilinearMix(s.Argb(p), s.Argb(p + S::kBytes), s.Argb(p + next),
                     s.Argb(p + next + S::kBytes), uint32_t(fx >> 8) & 255,
                     uint32_t(fy >> 8) & 255);
}

// Bilinear turning; colour key and tint are not used, every sample is merged
// by its own alpha times the opacity.
template <class S>
void SmoothTurnedLoop(const Target& t, const DrawCommand& cmd, const SourceView& v,
                      const S& s, uint32_t a) {
  int64_t c, sn;
  TurnFactors(cmd.angle, 65536, &c, &sn);
  const int64_t cx = int64_t(v.w + 1) * 32768, cy = int64_t(v.h + 1) * 32768;
  WalkTurnedSquare(t, cmd, v, [&](uint32_t& d, int64_t ox, int64_t oy) {
    const int64_t fx = cx + ox * c + oy * sn;
    const int64_t fy = cy - (oy * c - ox * sn);
    const int64_t col = fx / 65536, row = fy / 65536;
    if (col < 0 || row < 0 || col >= v.w || row >= v.h) return;
    const uint32_t src = SmoothSample(v, s, fx, fy, col, row);
    Merge(d, src, (a * (src >> 24)) >> 8);
  });
}

// SmoothTurnedLoop by spans, as TurnedSpanLoop is to TurnedLoop. The
// source column is fx / 65536 rounded towards zero, so it is inside the
// picture for -65536 < fx < w * 65536 (and the same for rows).
template <class S>
void SmoothTurnedSpanLoop(const Target& t, const DrawCommand& cmd, const SourceView& v,
                          const S& s, uint32_t a) {
  int64_t c, sn;
  TurnFactors(cmd.angle, 65536, &c, &sn);
  const int64_t cx = int64_t(v.w + 1) * 32768, cy = int64_t(v.h + 1) * 32768;
  const TurnedRows w = RowsOf(t, cmd, v);
  // At column i of row j: fx = cx + (i - r) * c + oy * sn and
  // fy = cy - (oy * c - (i - r) * sn); oy = r - j.
  auto fx0 = [&](int64_t j) { return cx - int64_t(w.q.r) * c + (w.q.r - j) * sn; };
  auto fy0 = [&](int64_t j) { return cy - ((w.q.r - j) * c + int64_t(w.q.r) * sn); };
  WalkTurnedTiles(
      w,
      [&](int64_t j, int64_t* first, int64_t* last) {
        KeepLinearRange(fx0(j), c, -65535, int64_t(v.w) * 65536, first, last);
        KeepLinearRange(fy0(j), sn, -65535, int64_t(v.h) * 65536, first, last);
      },
      [&](int64_t j, int64_t from, int64_t to) {
        uint32_t* row = &t.At(0, int32_t(w.q.top + j)) + w.q.left;
        int64_t fx = fx0(j) + c * from, fy = fy0(j) + sn * from;
        for (int64_t i = from; i <= to; ++i, fx += c, fy += sn) {
          const uint32_t src = SmoothSample(v, s, fx, fy, fx / 65536, fy / 65536);
          Merge(row[i], src, (a * (src >> 24)) >> 8);
        }
      });
}

// ---- Loop choice -------------------------------------------------------

struct Drawing {
  Target target;
  DrawCommand* cmd;
  SourceView view;
  int32_t boxLeft, boxTop;  // unturned placement
  double alpha;
  uint32_t a;               // opacity byte
  uint32_t tint;
  bool tinted;
  bool exactZero, truncZero;
};

// The turned loop: by spans alongside the vector loops, the reference loop
// with the scalar ones.
template <class S, class Rule>
void RunTurned(const Drawing& d, const S& s, const Rule& rule) {
  if (d.target.rows)
    TurnedSpanLoop(d.target, *d.cmd, d.view, s, rule);
  else
    TurnedLoop(d.target, *d.cmd, d.view, s, rule);
}

// Rules for pictures without per-pixel alpha.
template <class S>
void RunRulesA(const Drawing& d, const S& s, bool turned) {
  auto run = [&](const auto& rule) {
    if (turned)
      RunTurned(d, s, rule);
    else
      UnturnedLoop(d.target, d.boxLeft, d.boxTop, d.view, s, rule);
  };
  const uint32_t tintColor = ((d.tint >> 16) & 0xFF) | (d.tint & 0xFF00) | ((d.tint & 0xFF) << 16);
  if (d.alpha >= 1.0)
    run(CopyRule{});
  else if (!d.tinted)
    run(FadeRule{d.a, 255 - d.a});
  else
    run(FadeTintRule{d.a, 255 - d.a, tintColor, d.tint >> 24});
}

// Rules for pictures with per-pixel alpha.
template <class S>
void RunRulesB(const Drawing& d, const S& s, bool turned) {
  auto run = [&](const auto& rule) {
    if (turned) {
      RunTurned(d, s, rule);
    } else if (d.cmd->flags & LUMENVAR_DRAW_ON_OPAQUE) {
      using R = std::decay_t<decltype(rule)>;
      UnturnedLoop(d.target, d.boxLeft, d.boxTop, d.view, s, OnOpaqueRule<R>{rule});
    } else {
      UnturnedLoop(d.target, d.boxLeft, d.boxTop, d.view, s, rule);
    }
  };
  const uint32_t tintColor = ((d.tint >> 16) & 0xFF) | (d.tint & 0xFF00) | ((d.tint & 0xFF) << 16);
  const bool full = d.alpha >= 1.0;
  if (!d.tinted)
    run(AlphaRule{full, d.a});
  else
    run(AlphaTintRule{full, d.a, tintColor, d.tint >> 24});
}

template <class S>
void RunInvert(const Drawing& d, const S& s) {
  RunTurned(d, s, InvertRule{});
}

// Pictures without per-pixel alpha count angles between -1 and 1 as
// unturned (the truncated angle); pictures with it turn at any angle other
// than 0.
bool TurnsAt(const Drawing& d, bool perPixelAlpha) {
  return perPixelAlpha ? !d.exactZero : !d.truncZero;
}

// Picks the loop once the invert and plain-copy cases are settled.
template <class S>
void RunLoops(const Drawing& d, const S& s, bool perPixelAlpha) {
  const bool turned = TurnsAt(d, perPixelAlpha);
  if (turned && (d.cmd->flags & LUMENVAR_DRAW_SMOOTH_ROTATE)) {
    if (d.target.rows)
      SmoothTurnedSpanLoop(d.target, *d.cmd, d.view, s, d.a);
    else
      SmoothTurnedLoop(d.target, *d.cmd, d.view, s, d.a);
  }
  else if (perPixelAlpha)
    RunRulesB(d, s, turned);
  else
    RunRulesA(d, s, turned);
}

bool Inverts(const Drawing& d, const ImageRecord& image) {
  return (d.cmd->flags & LUMENVAR_DRAW_INVERT) && (image.flags & LUMENVAR_IMAGE_COLORKEY);
}

// A 32-bit picture drawn by copying its pixels: no per-pixel alpha, no
// colour key, full opacity and unturned.
bool CopiesPlainly(const ImageRecord& image, bool truncZero, double alpha) {
  return !(image.flags & (LUMENVAR_IMAGE_ALPHA | LUMENVAR_IMAGE_COLORKEY)) && truncZero &&
         alpha >= 1.0;
}

void DrawTrueColour(const Drawing& d, const ImageRecord& image) {
  const TrueColourSource s;
  if (d.alpha <= 0.0) return;
  if (Inverts(d, image)) return RunInvert(d, s);
  const bool perPixelAlpha = (image.flags & LUMENVAR_IMAGE_ALPHA) != 0;
  if (CopiesPlainly(image, d.truncZero, d.alpha))
    return PlainCopy(d.target, d.boxLeft, d.boxTop, d.view);
  // An opaque picture over a surface known clear or opaque (DrawCover's
  // kOpaque): over clear pixels the merge takes the colour as it is, over
  // opaque ones it mixes at full weight; the surface is not read, and the
  // caller learns whether the picture was opaque indeed.
  if (perPixelAlpha && d.cmd->under != kUnderUnknown) {
    if (!OverKnownSurface(d.target, d.boxLeft, d.boxTop, d.view, d.cmd->under == kUnderClear))
      d.cmd->sourceOpaque = false;
    return;
  }
  RunLoops(d, s, perPixelAlpha);
}

// The palette invert ignores the opacity.
template <class S>
void DrawPaletteSource(const Drawing& d, const ImageRecord& image, const S& s, bool perPixelAlpha) {
  if (Inverts(d, image)) return RunInvert(d, s);
  if (d.alpha <= 0.0) return;
  RunLoops(d, s, perPixelAlpha);
}

void DrawPalette(const Drawing& d, const ImageRecord& image, const PaletteTable& table) {
  if (image.flags & LUMENVAR_IMAGE_ALPHA)
    DrawPaletteSource(d, image, IndexAlphaSource{table.argb, image.colorKey}, true);
  else
    DrawPaletteSource(d, image, IndexSource{table.argb, image.colorKey}, false);
}

// Whether the drawing walks the turned square rather than the unturned box
// (the invert always does).
bool DrawsTurned(const Drawing& d, const ImageRecord& image) {
  return Inverts(d, image) || TurnsAt(d, (image.flags & LUMENVAR_IMAGE_ALPHA) != 0);
}

// A rectangle from 64-bit edges, each held to the 32-bit range.
EngineRect ClampedRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  auto held = [](int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  return MakeRect(held(left), held(top), held(right), held(bottom));
}

// Every surface pixel the drawing may change: the unturned box of the view
// at its placement, or the turned square.
EngineRect ReachOf(const Drawing& d, bool turned) {
  if (turned) {
    const TurnedSquare q = SquareOf(*d.cmd, d.view);
    return ClampedRect(q.left, q.top, int64_t(q.left) + 2 * int64_t(q.r) + 1,
                       int64_t(q.top) + 2 * int64_t(q.r) + 1);
  }
  return ClampedRect(d.boxLeft, d.boxTop, int64_t(d.boxLeft) + d.view.w,
                     int64_t(d.boxTop) + d.view.h);
}

// The part of the picture a turned drawing reads under the surface
// rectangle shown. Each source coordinate is a rounded linear function of
// the surface position, so the source points of the rectangle's corners
// bound those of every pixel inside; the smooth loops also read one column
// and one row further. Cut to the picture: empty when no point falls in it.
EngineRect TurnedReadPart(const Drawing& d, const EngineRect& shown) {
  const SourceView& v = d.view;
  const TurnedSquare q = SquareOf(*d.cmd, v);
  int64_t c, sn, c16, s16;
  TurnFactors(d.cmd->angle, 1024, &c, &sn);
  TurnFactors(d.cmd->angle, 65536, &c16, &s16);
  const int64_t hw = (v.w + 1) / 2, hh = (v.h + 1) / 2;
  const int64_t cx = int64_t(v.w + 1) * 32768, cy = int64_t(v.h + 1) * 32768;
  int64_t col0 = INT64_MAX, col1 = INT64_MIN, row0 = INT64_MAX, row1 = INT64_MIN;
  for (const int64_t x : {int64_t(shown.left), int64_t(shown.right) - 1})
    for (const int64_t y : {int64_t(shown.top), int64_t(shown.bottom) - 1}) {
      // As the loops walk it: ox to the right of the centre, oy upwards.
      const int64_t ox = x - q.left - q.r, oy = q.r - (y - q.top);
      const int64_t cols[2] = {hw + FloorShift(ox * c + oy * sn, 10),
                               (cx + ox * c16 + oy * s16) / 65536};
      const int64_t rows[2] = {hh - FloorShift(oy * c - ox * sn, 10),
                               (cy - (oy * c16 - ox * s16)) / 65536};
      for (int k = 0; k < 2; ++k) {
        col0 = std::min(col0, cols[k]), col1 = std::max(col1, cols[k]);
        row0 = std::min(row0, rows[k]), row1 = std::max(row1, rows[k]);
      }
    }
  const EngineRect part = ClampedRect(std::max<int64_t>(col0, 0), std::max<int64_t>(row0, 0),
                                      std::min<int64_t>(col1 + 2, v.w),
                                      std::min<int64_t>(row1 + 2, v.h));
  return RectIsEmpty(part) ? EngineRect() : part;
}

// A drawing made ready: the placement, the view of the picture and the
// surface pixels it may change.
struct Prepared {
  Drawing d;
  EngineRect clip;  // the clip cut to the surface and the drawing's reach
  bool palette = false, scales = false, turned = false;
  int32_t sx = 0, sy = 0, sw = 0, sh = 0, stripW = 0;
  int64_t stripH = 0;
};

// Cuts the source rectangle to the strip and places the drawing; false
// when it draws nothing.
bool PrepareDrawing(const PixelSurface& surface, DrawCommand& command, const ImageRecord& image,
                    int32_t sx, int32_t sy, int32_t sw, int32_t sh, Prepared* out) {
  if (!surface.pixels || surface.width <= 0 || surface.height <= 0 ||
      surface.bytesPerPixel != 4 || !image.pixels || image.frameWidth == 0)
    return false;
  const bool palette = ImageIsPalette(image);
  const int32_t bytes = int32_t(ImageBytesPerPixel(image.flags));

  // The frame strip, as far as the pixel buffer holds it.
  const int32_t stripW = image.frameWidth;
  int64_t stripH = image.frameCount > 1 ? int64_t(image.frameHeight) * image.frameCount
                                        : image.frameHeight;
  stripH = std::min<int64_t>(stripH, image.dataSize / (int64_t(stripW) * bytes));

  // Cut the source rectangle to the strip.
  const int32_t requestedW = sw, requestedH = sh;
  if (sx < 0) sw += sx, sx = 0;
  if (sy < 0) sh += sy, sy = 0;
  sw = int32_t(std::min<int64_t>(sw, int64_t(stripW) - sx));
  sh = int32_t(std::min<int64_t>(sh, stripH - sy));
  if (sw <= 0 || sh <= 0) return false;

  if (palette && !image.palette) {
    WriteGameLog("256color pic without rgbquad!");
    return false;
  }
  if (command.width <= 0 || command.height <= 0) return false;

  Drawing d;
  d.cmd = &command;
  d.exactZero = command.angle == 0.0;
  d.truncZero = int64_t(command.angle) == 0;
  d.boxLeft = command.centerX - (command.width + 1) / 2;
  d.boxTop = command.centerY - (command.height + 1) / 2;
  if (command.radius < 1 && !d.exactZero)
    command.radius = HalfDiagonal(command.width, command.height);

  // A picture drawn at another size than the requested one is scaled to the
  // target size first.
  d.view = {image.pixels, stripW, sx, sy, sw, sh};
  const bool scales = command.width != requestedW || command.height != requestedH;
  if (scales) d.view.w = command.width, d.view.h = command.height;

  // The clip rectangle, inside the surface.
  const EngineRect whole = MakeRect(0, 0, surface.width, surface.height);
  EngineRect clip = whole;
  if (command.flags & LUMENVAR_DRAW_CLIP) {
    const int32_t mx = command.referenceX - command.centerX;
    const int32_t my = command.referenceY - command.centerY;
    const EngineRect moved = MakeRect(command.clip.left + mx, command.clip.top + my,
                                      command.clip.right + mx, command.clip.bottom + my);
    if (!IntersectRects(&clip, moved, whole)) return false;
  }
  // Only what the drawing can change is looked at: the clip cut to the
  // drawing's reach, and then to each area.
  const bool turned = DrawsTurned(d, image);
  if (!IntersectRects(&clip, clip, ReachOf(d, turned))) return false;
  out->d = d;
  out->clip = clip;
  out->palette = palette;
  out->scales = scales;
  out->turned = turned;
  out->sx = sx, out->sy = sy, out->sw = sw, out->sh = sh, out->stripW = stripW;
  out->stripH = stripH;
  return true;
}

struct FreeDeleter {
  void operator()(uint8_t* p) const { std::free(p); }
};

}  // namespace

const BlitRowLoops* BlitRowLoops8() {
  static const BlitRowLoops* const loops = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? BlitRowLoops8Unchecked() : nullptr;
  }();
  return loops;
}

bool BlitLoopsAvailable(BlitLoops loops) {
  return loops != BlitLoops::kVector8 || BlitRowLoops8() != nullptr;
}

BlitLoops BestBlitLoops() {
  return BlitRowLoops8() ? BlitLoops::kVector8 : BlitLoops::kVector4;
}

void DrawImage(const PixelSurface& surface, DrawCommand& command, const ImageRecord& image,
               int32_t sx, int32_t sy, int32_t sw, int32_t sh, double alpha, uint32_t tint) {
  DrawImageWithLoops(BestBlitLoops(), surface, command, image, sx, sy, sw, sh, alpha, tint);
}

void DrawImageInAreas(const PixelSurface& surface, DrawCommand& command, const ImageRecord& image,
                      int32_t sx, int32_t sy, int32_t sw, int32_t sh, double alpha, uint32_t tint,
                      const EngineRect* areas, size_t areaCount) {
  DrawImageWithLoops(BestBlitLoops(), surface, command, image, sx, sy, sw, sh, alpha, tint, areas,
                     areaCount);
}

void DrawImageWithLoops(BlitLoops loops, const PixelSurface& surface, DrawCommand& command,
                        const ImageRecord& image, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                        double alpha, uint32_t tint, const EngineRect* areas, size_t areaCount) {
  if (!BlitLoopsAvailable(loops)) loops = BestBlitLoops();
  const BlitRowLoops* rows = loops == BlitLoops::kVector8   ? BlitRowLoops8()
                             : loops == BlitLoops::kVector4 ? BlitRowLoops4()
                                                            : nullptr;
  Prepared p;
  if (!PrepareDrawing(surface, command, image, sx, sy, sw, sh, &p)) return;
  Drawing& d = p.d;
  const EngineRect& clip = p.clip;
  const bool palette = p.palette, scales = p.scales, turned = p.turned;
  const int32_t stripW = p.stripW;
  const int64_t stripH = p.stripH;
  sx = p.sx, sy = p.sy, sw = p.sw, sh = p.sh;
  const EngineRect whole = MakeRect(0, 0, surface.width, surface.height);
  const EngineRect* area = areas ? areas : &whole;
  const size_t count = areas ? areaCount : 1;
  EngineRect shown;
  for (size_t i = 0; i < count; ++i) {
    EngineRect meet;
    if (IntersectRects(&meet, area[i], clip)) shown = UnionRects(shown, meet);
  }
  if (RectIsEmpty(shown)) return;

  std::unique_ptr<uint8_t, FreeDeleter> scaled;
  if (scales) {
    const int32_t w = command.width, h = command.height;
    // Only the part of the scaled picture the drawing reads is scaled: the
    // part under the pixels shown, for a turned drawing the part their
    // source points reach.
    const EngineRect part =
        turned ? TurnedReadPart(d, shown)
               : MakeRect(shown.left - d.boxLeft, shown.top - d.boxTop, shown.right - d.boxLeft,
                          shown.bottom - d.boxTop);
    if (RectIsEmpty(part)) return;  // no source point falls in the picture
    if (palette)
      scaled.reset(ResamplePaletteImagePart(image.pixels, stripW, sx, sy, sw, sh, w, h,
                                            image.flags, part));
    else if (command.flags & LUMENVAR_DRAW_SMOOTH_SCALE)
      scaled.reset(ResampleImageBilinearPart(image.pixels, stripW, int32_t(stripH), sx, sy, sw,
                                             sh, w, h, part));
    else
      scaled.reset(ResampleImagePart(image.pixels, stripW, int32_t(stripH), sx, sy, sw, sh, w, h,
                                     part));
    if (!scaled) return;
    // The part's pixel (0, 0) is the picture's (part.left, part.top).
    d.view = {scaled.get(), part.right - part.left, -part.left, -part.top, w, h};
  }

  d.alpha = alpha;
  d.a = alpha >= 1.0 ? 255u : alpha <= 0.0 ? 0u : uint32_t(alpha * 255);
  d.tint = tint;
  d.tinted = tint != kImageNoTint;
  std::unique_ptr<PaletteTable> table;
  if (palette) table = std::make_unique<PaletteTable>(image);
  for (size_t i = 0; i < count; ++i) {
    d.target = {&surface, whole, rows};
    if (!IntersectRects(&d.target.clip, area[i], clip)) continue;
    if (palette)
      DrawPalette(d, image, *table);
    else
      DrawTrueColour(d, image);
  }
}

EngineRect DrawReachOf(const PixelSurface& surface, DrawCommand& command, const ImageRecord& image,
                       int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
  // A palette picture without its palette draws nothing (the drawing logs it).
  if (ImageIsPalette(image) && !image.palette) return EngineRect();
  Prepared p;
  return PrepareDrawing(surface, command, image, sx, sy, sw, sh, &p) ? p.clip : EngineRect();
}

DrawCover DrawCoverOf(const PixelSurface& surface, DrawCommand& command, const ImageRecord& image,
                      int32_t sx, int32_t sy, int32_t sw, int32_t sh, double alpha, uint32_t tint,
                      const EngineRect& rect, bool* opaqueAlpha, bool scanOpaque) {
  if (opaqueAlpha) *opaqueAlpha = false;
  if (RectIsEmpty(rect) || ImageIsPalette(image) || alpha < 1.0) return DrawCover::kPartly;
  const int32_t requestedW = sw, requestedH = sh;
  Prepared p;
  if (!PrepareDrawing(surface, command, image, sx, sy, sw, sh, &p)) return DrawCover::kPartly;
  const Drawing& d = p.d;
  // The picture must reach every pixel of the rectangle unturned and whole:
  // a source cut to its strip leaves part of the box bare.
  if (p.turned || (!p.scales && (p.sw != requestedW || p.sh != requestedH)) ||
      !RectContainsRect(p.clip, rect))
    return DrawCover::kPartly;
  const bool perPixelAlpha = (image.flags & LUMENVAR_IMAGE_ALPHA) != 0;
  // The part of the view under the rectangle.
  const int32_t col = rect.left - d.boxLeft, row = rect.top - d.boxTop;
  const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  const BlitRowLoops* rows = BlitRowLoops8() ? BlitRowLoops8() : BlitRowLoops4();
  auto allOpaque = [&]() {
    return rows->alphaAnd(SourcePixel(d.view, col, row, 4), w, h, d.view.stride) == 255;
  };
  if (!perPixelAlpha) {
    // DrawTrueColour's plain copy: every pixel of the box is the picture's
    // (a scaled picture's alpha is not looked at).
    if (!CopiesPlainly(image, d.truncZero, alpha)) return DrawCover::kPartly;
    if (opaqueAlpha) *opaqueAlpha = !p.scales && allOpaque();
    return DrawCover::kReplaces;
  }
  if (p.scales || tint != kImageNoTint || (command.flags & LUMENVAR_DRAW_ON_OPAQUE) ||
      (scanOpaque && !allOpaque()))
    return DrawCover::kPartly;
  return DrawCover::kOpaque;
}
