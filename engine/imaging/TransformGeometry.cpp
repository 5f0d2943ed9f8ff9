/*
 * Turns an object's centre, size and angle into screen bounds and decides whether the object
 * touches a rectangle. The touch test starts from the bounds: an unturned object needs just a
 * rectangle overlap, while a turned one has the corners of its enclosing square rotated and its
 * edges compared with the rectangle's. The cross and dot products serve the segment test, and the
 * rotation serves the corners and, run backwards, the containment check. Nothing here keeps state.
 */
#include "engine/imaging/TransformGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t Trunc(double v) { return int32_t(v); }

// Adding 0.5 and truncating would be wrong below zero, so the half takes the sign of v: 2.5 gives
// 3 and -2.5 gives -3.
int32_t RoundHalfAway(double v) { return v >= 0.0 ? int32_t(v + 0.5) : int32_t(v - 0.5); }

// Products within 1e-7 of zero count as zero, so rounding noise does not hide a point that lies on
// a line.
int Sign(double v) {
  if (std::fabs(v) < 1e-7) return 0;
  return v < 0.0 ? -1 : 1;
}


struct DPoint {
  double x, y;
};

// Whether segment (c, d) touches segment (a, e): a proper crossing, or an end
// of one lying on the other.
bool SegmentsTouch(DPoint c, DPoint d, DPoint a, DPoint e) {
  const int d1 = Sign(CrossProduct2D(c.x, c.y, d.x, d.y, a.x, a.y));
  const int d2 = Sign(CrossProduct2D(c.x, c.y, d.x, d.y, e.x, e.y));
  const int d3 = Sign(CrossProduct2D(a.x, a.y, e.x, e.y, c.x, c.y));
  const int d4 = Sign(CrossProduct2D(a.x, a.y, e.x, e.y, d.x, d.y));
  // Each product is -1 only when the two ends lie strictly on opposite sides of the other segment;
  // an end on the line gives 0 and is left to the tests below.
  if (d1 * d2 == -1 && d3 * d4 == -1) return true;
  // A collinear end lies within the segment when the vectors from it to the two ends do not point
  // the same way. With c = (0,0) and d = (4,0), a = (2,0) gives -2 * 2 = -4 and touches, while a =
  // (6,0) gives -6 * -2 = 12 and does not.
  if (d1 == 0 && Sign(DotProduct2D(a.x, a.y, c.x, c.y, d.x, d.y)) <= 0) return true;
  if (d2 == 0 && Sign(DotProduct2D(e.x, e.y, c.x, c.y, d.x, d.y)) <= 0) return true;
  if (d3 == 0 && Sign(DotProduct2D(c.x, c.y, a.x, a.y, e.x, e.y)) <= 0) return true;
  if (d4 == 0 && Sign(DotProduct2D(d.x, d.y, a.x, a.y, e.x, e.y)) <= 0) return true;
  return false;
}

}  // namespace

EngineRect GetTransformBounds(const ObjectTransform& t) {
  EngineRect b;
  if (t.angle == 0.0) {
    const int32_t w = Trunc(t.width);
    const int32_t h = Trunc(t.height);
    // The half size is a whole number rounded up: x = 10 and width 5 give 10 - 3 = 7 on the left
    // and 7 + 5 = 12 on the right.
    b.left = Trunc(t.x - (w + 1) / 2);
    b.top = Trunc(t.y - (h + 1) / 2);
    b.right = Trunc(b.left + t.width);
    b.bottom = Trunc(b.top + t.height);
    return b;
  }
  // Without a positive width and height the radius stays 0 and the bounds shrink to the truncated
  // centre. A size of 30 by 40 gives r = 25.
  double r = 0.0;
  if (t.width > 0.0 && t.height > 0.0)
    r = std::sqrt((t.width / 2) * (t.width / 2) + (t.height / 2) * (t.height / 2));
  b.left = Trunc(t.x - r);
  b.top = Trunc(t.y - r);
  b.right = Trunc(t.x + r);
  b.bottom = Trunc(t.y + r);
  return b;
}

bool TransformEquals(const ObjectTransform& a, const ObjectTransform& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
         a.angle == b.angle;
}

// The sign tells on which side of the line a-b the point c lies; 0 means the three are collinear.
double CrossProduct2D(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

double DotProduct2D(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cx - ax) + (by - ay) * (cy - ay);
}

IntPoint RotatePoint(int32_t px, int32_t py, int32_t cx, int32_t cy, double angle,
                     bool forward) {
  if (angle == 0.0) return {px, py};
  const double a = angle * kEnginePi / 180.0;
  const double c = std::cos(a);
  const double s = std::sin(a);
  const double rx = double(px) - cx;
  // Screen y grows downwards, so it is flipped here and flipped back in the result. Turning (10,0)
  // about (0,0) forward by 90 gives x2 near 0 and y2 near 10, hence (0,-10), which is up on
  // screen.
  const double ry = double(cy) - py;
  double x2, y2;
  if (forward) {
    x2 = rx * c - ry * s;
    y2 = ry * c + rx * s;
  } else {
    x2 = rx * c + ry * s;
    y2 = ry * c - rx * s;
  }
  return {cx + RoundHalfAway(x2), cy - RoundHalfAway(y2)};
}

bool TransformIntersectsRect(const EngineRect& rect, const ObjectTransform& t) {
  const EngineRect b = GetTransformBounds(t);
  if (t.angle == 0.0) {
    EngineRect common;
    return IntersectRects(&common, b, rect);
  }

  const int32_t pcx = Trunc(t.x);
  const int32_t pcy = Trunc(t.y);
  // Listed in order around the square, so that neighbours, with the last wrapping to the first,
  // form its edges.
  const IntPoint corners[4] = {{b.left, b.top}, {b.left, b.bottom},
                               {b.right, b.bottom}, {b.right, b.top}};
  DPoint q[4];
  for (int i = 0; i < 4; ++i) {
    const IntPoint p = RotatePoint(corners[i].x, corners[i].y, pcx, pcy, t.angle, true);
    q[i] = {double(p.x), double(p.y)};
  }
  const DPoint r[4] = {{double(rect.left), double(rect.top)},
                       {double(rect.left), double(rect.bottom)},
                       {double(rect.right), double(rect.bottom)},
                       {double(rect.right), double(rect.top)}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (SegmentsTouch(q[i], q[(i + 1) % 4], r[j], r[(j + 1) % 4])) return true;

  // With no edges touching, one shape contains the other or they are apart. If the object is
  // inside the rectangle, so is its centre.
  if (RectContainsPoint(rect, pcx, pcy)) return true;
  const int32_t mx = (rect.left + rect.right + 1) / 2;
  const int32_t my = (rect.top + rect.bottom + 1) / 2;
  // For the opposite case the rectangle's centre is turned back by the angle, so it can be tested
  // against the unturned square b.
  const IntPoint m = RotatePoint(mx, my, pcx, pcy, t.angle, false);
  return RectContainsPoint(b, m.x, m.y);
}
