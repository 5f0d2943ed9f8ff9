// Integer rectangle of the engine (left, top, right, bottom), laid out like a
// Win32 RECT, and the few rectangle operations the scene needs.
#pragma once

#include <algorithm>
#include <cstdint>

struct EngineRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};
static_assert(sizeof(EngineRect) == 16, "EngineRect is four 32-bit words");

inline bool operator==(const EngineRect& a, const EngineRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool operator!=(const EngineRect& a, const EngineRect& b) { return !(a == b); }

inline EngineRect MakeRect(int32_t l, int32_t t, int32_t r, int32_t b) {
  EngineRect rc;
  rc.left = l;
  rc.top = t;
  rc.right = r;
  rc.bottom = b;
  return rc;
}

// Empty when it has no area.
inline bool RectIsEmpty(const EngineRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Left and top inclusive, right and bottom exclusive.
inline bool RectContainsPoint(const EngineRect& r, int32_t x, int32_t y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// True when every pixel of inner lies in outer (an empty inner: always).
inline bool RectContainsRect(const EngineRect& outer, const EngineRect& inner) {
  return RectIsEmpty(inner) || (inner.left >= outer.left && inner.top >= outer.top &&
                                inner.right <= outer.right && inner.bottom <= outer.bottom);
}

// Intersection; false (and an all-zero rectangle) when it is empty.
inline bool IntersectRects(EngineRect* out, const EngineRect& a, const EngineRect& b) {
  EngineRect r = MakeRect(std::max(a.left, b.left), std::max(a.top, b.top),
                          std::min(a.right, b.right), std::min(a.bottom, b.bottom));
  if (RectIsEmpty(r)) {
    *out = EngineRect();
    return false;
  }
  *out = r;
  return true;
}

// Smallest rectangle holding both; an empty operand is ignored.
inline EngineRect UnionRects(const EngineRect& a, const EngineRect& b) {
  if (RectIsEmpty(a)) return RectIsEmpty(b) ? EngineRect() : b;
  if (RectIsEmpty(b)) return a;
  return MakeRect(std::min(a.left, b.left), std::min(a.top, b.top),
                  std::max(a.right, b.right), std::max(a.bottom, b.bottom));
}
