/*
 * Compares the geometry helpers for placed and turned rectangles with fixed expected numbers:
 * whole-pixel bounds, equality, point rotation, vector products and overlap with a rectangle.
 * Transforms are built through one small helper, and the larger tests run tables of cases through
 * a single loop. The tests share no state, so they can run in any order. Their expectations pin
 * down the rounding: bounds cut fractions off, while rotated points go to the nearest whole pixel.
 */
#include <gtest/gtest.h>

#include "engine/imaging/TransformGeometry.h"

namespace {

// Sets five fields only; depth and opacity stay as ObjectTransform leaves them, so no expectation
// here may depend on those two.
ObjectTransform T(double x, double y, double w, double h, double angle) {
  ObjectTransform t;
  t.x = x;
  t.y = y;
  t.width = w;
  t.height = h;
  t.angle = angle;
  return t;
}

// Unturned bounds use half the width and height: 100 - 10.5 = 89.5 becomes 89. Any other angle
// uses half the diagonal r, as at 90 degrees: 100 - 11.63 = 88.37 becomes 88.
TEST(TransformGeometry, Bounds) {
  struct Case {
    ObjectTransform t;
    EngineRect expect;
  } cases[] = {
      {T(100, 50, 21, 10, 0), {89, 45, 110, 55}},
      {T(100, 50, 21, 10, 90), {88, 38, 111, 61}},   // r = 11.63
      {T(10.7, 10.7, 4.5, 4.5, 0), {8, 8, 12, 12}},  // trunc(10.7 - 2) = 8
      {T(0, 0, 0, 10, 30), {0, 0, 0, 0}},            // no width: r = 0
      {T(-5, -5, 4, 4, 45), {-7, -7, -2, -2}},       // truncation toward zero
  };
  for (const Case& c : cases) {
    const EngineRect b = GetTransformBounds(c.t);
    EXPECT_EQ(b.left, c.expect.left) << c.t.x << " " << c.t.angle;
    EXPECT_EQ(b.top, c.expect.top);
    EXPECT_EQ(b.right, c.expect.right);
    EXPECT_EQ(b.bottom, c.expect.bottom);
  }
}

TEST(TransformGeometry, EqualityIgnoresDepthAndOpacity) {
  ObjectTransform a = T(1, 2, 3, 4, 5);
  ObjectTransform b = a;
  b.z = 9;
  b.alpha = 0.25;
  EXPECT_TRUE(TransformEquals(a, b));
  // A difference of 0.0000001 degrees already counts, so the comparison has no tolerance of that
  // size.
  b.angle = 5.0000001;
  EXPECT_FALSE(TransformEquals(a, b));
  b = a;
  b.height = 4.5;
  EXPECT_FALSE(TransformEquals(a, b));
}

// The y axis points down, so a forward quarter turn takes (10, 0) to (0, -10). At 45 degrees 10 *
// 0.7071 = 7.07 gives 7 on each axis.
TEST(TransformGeometry, RotatePoint) {
  struct Case {
    int px, py, cx, cy;
    double angle;
    bool forward;
    int x, y;
  } cases[] = {
      {10, 0, 0, 0, 90, true, 0, -10},   // counter-clockwise: above the centre
      {10, 0, 0, 0, 90, false, 0, 10},
      {7, 3, 1, 1, 0, true, 7, 3},       // angle 0 keeps the point
      {10, 0, 0, 0, 45, true, 7, -7},
      {-10, 0, 0, 0, 45, true, -7, 7},   // halves away from zero on both sides
      {15, 5, 5, 5, 180, true, -5, 5},
  };
  for (const Case& c : cases) {
    const IntPoint p = RotatePoint(c.px, c.py, c.cx, c.cy, c.angle, c.forward);
    EXPECT_EQ(p.x, c.x) << c.px << "," << c.py << " @" << c.angle << " " << c.forward;
    EXPECT_EQ(p.y, c.y) << c.px << "," << c.py << " @" << c.angle << " " << c.forward;
  }
}

// The first point is the common origin of both vectors. In the last line (3, 2) and (4, 5) seen
// from (1, 1) are (2, 1) and (3, 4), giving 10.
TEST(TransformGeometry, CrossAndDot) {
  EXPECT_DOUBLE_EQ(CrossProduct2D(0, 0, 1, 0, 0, 1), 1.0);
  EXPECT_DOUBLE_EQ(CrossProduct2D(0, 0, 0, 1, 1, 0), -1.0);
  EXPECT_DOUBLE_EQ(DotProduct2D(1, 1, 3, 1, 1, 4), 0.0);
  EXPECT_DOUBLE_EQ(DotProduct2D(1, 1, 3, 2, 4, 5), 2 * 3 + 1 * 4);
}

TEST(TransformGeometry, IntersectsRect) {
  // The 45-degree case: a 100 x 100 object at (100, 100); its bounds are
  // (29, 29, 170, 170) and the turned square is the diamond with corners
  // about 100 pixels out along the axes.
  const ObjectTransform turned = T(100, 100, 100, 100, 45);
  // The unturned object ends at 110.5, cut to 110, so a rectangle starting at 110 merely touches
  // it and does not count. The two enclosing rows need more than an edge-crossing test, since no
  // edges cross there.
  struct Case {
    const char* what;
    ObjectTransform t;
    EngineRect rect;
    bool expect;
  } cases[] = {
      {"unturned overlap", T(100, 50, 21, 10, 0), {100, 50, 200, 60}, true},
      {"unturned edge only", T(100, 50, 21, 10, 0), {110, 40, 200, 60}, false},
      {"unturned far", T(100, 50, 21, 10, 0), {300, 300, 310, 310}, false},
      {"turned, rect crosses an edge", turned, {150, 40, 170, 60}, true},
      {"turned, rect inside bounds but outside the square", turned, {160, 30, 170, 40}, false},
      {"turned, rect encloses the object", turned, {0, 0, 1000, 1000}, true},
      {"turned, square encloses the rect, centre outside it", turned, {110, 110, 115, 115}, true},
      {"turned, far away", turned, {500, 500, 510, 510}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(TransformIntersectsRect(c.rect, c.t), c.expect) << c.what;
}

}  // namespace
