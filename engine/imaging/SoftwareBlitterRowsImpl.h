// The body of one table of vector row loops (see SoftwareBlitterRows.h).
// The including file defines BLIT_LANES (pixels a vector) and
// BLIT_ALL(mask) (whether every lane of a comparison is true), and is
// compiled for the instruction set of that width. Everything here has internal
// linkage and nothing from the standard library is included, so no inline
// function compiled for a wider instruction set can stand in for the one
// the rest of the program uses.
//
// The mixes work on 16-bit lanes: a colour byte times a weight, plus the
// other byte times the other weight, never exceeds 255 * 255 because the
// two weights sum to at most 255; so (s * ws + d * wd) >> 8 per channel is
// exactly what the scalar rule computes with red and blue sharing a word.

#include "engine/imaging/SoftwareBlitterRows.h"

namespace {

typedef uint32_t VU __attribute__((vector_size(4 * BLIT_LANES)));
typedef int32_t VI __attribute__((vector_size(4 * BLIT_LANES)));
typedef uint16_t VH __attribute__((vector_size(4 * BLIT_LANES)));
typedef uint8_t VB __attribute__((vector_size(4 * BLIT_LANES)));

constexpr int32_t kLanes = BLIT_LANES;
constexpr uint32_t kOpaqueWord = 0xFF000000u;

inline VU Load(const void* p) {
  VU v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}

inline void Store(void* p, VU v) { __builtin_memcpy(p, &v, sizeof v); }

// m holds all-ones or zero lanes.
inline VU Select(VI m, VU yes, VU no) { return ((VU)m & yes) | (~(VU)m & no); }

// A weight 0..255 in both 16-bit halves of each lane.
inline VU Spread(VU w) { return w | (w << 16); }

// The spread weight 255 - w from the spread weight w (no half borrows).
inline VU Rest(VU spread) { return 0x00FF00FFu - spread; }

// Per colour channel (s * ws + d * wd) >> 8; the alpha byte is 0. ws and wd
// are spread weights.
inline VU Mix(VU s, VU d, VU ws, VU wd) {
  const VH w1 = (VH)ws, w2 = (VH)wd;
  const VH srb = (VH)(s & 0x00FF00FFu), drb = (VH)(d & 0x00FF00FFu);
  const VH sg = (VH)((s >> 8) & 0x00FF00FFu), dg = (VH)((d >> 8) & 0x00FF00FFu);
  const VU rb = (VU)((VH)(srb * w1 + drb * w2) >> 8) & 0x00FF00FFu;
  const VU g = (VU)(VH)(sg * w1 + dg * w2) & 0x0000FF00u;
  return rb | g;
}

// Byte a times byte b, shifted down by 8 (both below 256 in each lane).
inline VU ScaleByte(VU v, uint32_t a) { return (VU)((VH)v * (uint16_t)a) >> 8; }

inline VU Broadcast(uint32_t v) { return VU{} + v; }

// The weight of a pixel of alpha pa: pa itself at full opacity, else
// (pa * a) >> 8.
inline VU Weight(VU pa, bool full, uint32_t a) { return full ? pa : ScaleByte(pa, a); }

// Merges s of weight k over d: over a surface pixel of alpha 0 the colour
// is taken with alpha k, else mixed and the alpha is the larger one.
inline VU Merge(VU d, VU s, VU k) {
  const VU da = d >> 24;
  const VU ks = Spread(k);
  const VU mixed = Mix(s, d, ks, Rest(ks)) |
                   (Select((VI)da > (VI)k, da, k) << 24);
  const VU fresh = (s & 0x00FFFFFFu) | (k << 24);
  return Select((VI)da == 0, fresh, mixed);
}

// Mix(s, d, 255, 0) of each pixel: (c * 255) >> 8 is c - 1 for a colour
// byte c above 0 and 0 for 0; the alpha byte is set to 255.
inline VU FullWeight(VU s) {
  const VB b = (VB)s;
  return (VU)(b + (VB)(b != 0)) | kOpaqueWord;
}

int32_t CopyVisible(uint32_t* d, const uint8_t* s, int32_t n) {
  int32_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    const VU sv = Load(s + 4 * i), dv = Load(d + i);
    Store(d + i, Select((VI)(sv >> 24) != 0, sv, dv));
  }
  return i;
}

int32_t Fade(uint32_t* d, const uint8_t* s, int32_t n, uint32_t a) {
  const VU ws = Spread(Broadcast(a)), wd = Spread(Broadcast(255u - a));
  int32_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    const VU sv = Load(s + 4 * i), dv = Load(d + i);
    const VU out = Mix(sv, dv, ws, wd) | kOpaqueWord;
    Store(d + i, Select((VI)(sv >> 24) != 0, out, dv));
  }
  return i;
}

int32_t FadeTint(uint32_t* d, const uint8_t* s, int32_t n, uint32_t a, uint32_t tint,
                 uint32_t threshold) {
  const VU ws = Spread(Broadcast(a)), wd = Spread(Broadcast(255u - a));
  const VU tv = Broadcast(tint);
  const VI limit = (VI)Broadcast(threshold);
  int32_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    const VU sv = Load(s + 4 * i), dv = Load(d + i);
    const VU out = Mix(sv, tv, ws, wd) | kOpaqueWord;
    // Alpha and threshold are both below 256: a signed compare is exact.
    Store(d + i, Select((VI)(sv >> 24) > limit, out, dv));
  }
  return i;
}

template <bool kFull, bool kOnOpaque>
int32_t AlphaRow(uint32_t* d, const uint8_t* s, int32_t n, uint32_t a) {
  int32_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    const VU sv = Load(s + 4 * i), dv = Load(d + i);
    if (kFull && !kOnOpaque && BLIT_ALL((VI)((sv & dv) >> 24) == 255)) {
      // Opaque pixels over an opaque surface: the most common case first.
      Store(d + i, FullWeight(sv));
      continue;
    }
    const VU pa = sv >> 24, da = dv >> 24;
    const VI visible = (VI)pa != 0;
    if (BLIT_ALL(~visible)) continue;  // nothing to draw
    VU out;
    VI draw = visible;
    if (!kOnOpaque && BLIT_ALL((VI)da == 0)) {
      // Over a clear surface the colour is taken with its weight as alpha.
      out = (sv & 0x00FFFFFFu) | (Weight(pa, kFull, a) << 24);
    } else if (!kOnOpaque && BLIT_ALL((VI)da == 255)) {
      // Over an opaque surface the merged alpha stays 255.
      const VU k = Weight(pa, kFull, a);
      const VU ks = Spread(k);
      out = Mix(sv, dv, ks, Rest(ks)) | kOpaqueWord;
    } else {
      if (kOnOpaque) draw &= (VI)da == 255;
      out = Merge(dv, sv, Weight(pa, kFull, a));
      if (kOnOpaque) out |= kOpaqueWord;
    }
    Store(d + i, Select(draw, out, dv));
  }
  return i;
}

int32_t Alpha(uint32_t* d, const uint8_t* s, int32_t n, bool full, uint32_t a, bool onOpaque) {
  if (full) return onOpaque ? AlphaRow<true, true>(d, s, n, a) : AlphaRow<true, false>(d, s, n, a);
  return onOpaque ? AlphaRow<false, true>(d, s, n, a) : AlphaRow<false, false>(d, s, n, a);
}

template <bool kFull, bool kOnOpaque>
int32_t AlphaTintRow(uint32_t* d, const uint8_t* s, int32_t n, uint32_t a, uint32_t tint,
                     uint32_t threshold) {
  const VU tv = Broadcast(tint);
  const VI limit = (VI)Broadcast(threshold);
  int32_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    const VU sv = Load(s + 4 * i), dv = Load(d + i);
    const VU pa = sv >> 24;
    VI draw = (VI)pa > limit;
    if (kOnOpaque) draw &= (VI)(dv >> 24) == 255;
    const VU k = Weight(pa, kFull, a);
    const VU ks = Spread(k);
    const VU out = Mix(sv, tv, ks, Rest(ks)) | kOpaqueWord;
    Store(d + i, Select(draw, out, dv));
  }
  return i;
}

int32_t AlphaTint(uint32_t* d, const uint8_t* s, int32_t n, bool full, uint32_t a, uint32_t tint,
                  uint32_t threshold, bool onOpaque) {
  if (full)
    return onOpaque ? AlphaTintRow<true, true>(d, s, n, a, tint, threshold)
                    : AlphaTintRow<true, false>(d, s, n, a, tint, threshold);
  return onOpaque ? AlphaTintRow<false, true>(d, s, n, a, tint, threshold)
                  : AlphaTintRow<false, false>(d, s, n, a, tint, threshold);
}

template <bool kClear>
int32_t OverKnownRow(uint32_t* d, const uint8_t* s, int32_t n, uint32_t* alphaAnd) {
  if (n < kLanes) return 0;
  VU all = Broadcast(0xFFFFFFFFu);
  auto step = [&](int32_t i) {
    const VU sv = Load(s + 4 * i);
    all &= sv;
    Store(d + i, kClear ? sv : FullWeight(sv));
  };
  int32_t i = 0;
  for (; i + kLanes <= n; i += kLanes) step(i);
  // The surface is not read: the last whole vector may overlap the one
  // before it.
  if (i < n) step(n - kLanes);
  for (int32_t k = 0; k < kLanes; ++k) *alphaAnd &= all[k] >> 24;
  return n;
}

int32_t OverKnown(uint32_t* d, const uint8_t* s, int32_t n, bool clear, uint32_t* alphaAnd) {
  return clear ? OverKnownRow<true>(d, s, n, alphaAnd) : OverKnownRow<false>(d, s, n, alphaAnd);
}

uint32_t AlphaAnd(const uint8_t* s, int32_t n, int32_t h, int32_t stride) {
  VU all = Broadcast(0xFFFFFFFFu);
  uint32_t a = 0xFFu;
  for (int32_t j = 0; j < h; ++j) {
    const uint8_t* row = s + 4 * (long long)(stride) * j;
    int32_t i = 0;
    for (; i + kLanes <= n; i += kLanes) all &= Load(row + 4 * i);
    if (i < n && n >= kLanes) {
      all &= Load(row + 4 * (n - kLanes));  // overlapping: a reading only
      continue;
    }
    for (; i < n; ++i) a &= row[4 * i + 3];
  }
  for (int32_t k = 0; k < kLanes; ++k) a &= all[k] >> 24;
  return a;
}

const BlitRowLoops kLoops = {CopyVisible, Fade,          FadeTint,    Alpha,
                             AlphaTint,   OverKnown,     AlphaAnd};

}  // namespace
