// Geometry of object transforms: bounds, equality, the test whether a turned
// object touches a screen rectangle, and small 2D helpers. Angles are
// degrees, positive counter-clockwise on screen; pi is taken as 3.14159.
#pragma once

#include <cstdint>

#include "engine/core/util/EngineRect.h"

// The leading doubles of an object's drawable state (SceneState): centre,
// depth, angle, opacity and size.
struct ObjectTransform {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double angle = 0.0;
  double alpha = 1.0;
  double width = 0.0;
  double height = 0.0;
};

struct IntPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// pi as every angle conversion of the engine takes it.
constexpr double kEnginePi = 3.14159;

// Axis-aligned bounds; for a turned object the bounds of the circle that
// encloses it.
EngineRect GetTransformBounds(const ObjectTransform& t);

// Exact equality of x, y, width, height and angle (z and alpha ignored).
bool TransformEquals(const ObjectTransform& a, const ObjectTransform& b);

// True when the object touches the rectangle. Conservative for turned
// objects: the square of side 2r around the centre, turned with the object,
// stands for it.
bool TransformIntersectsRect(const EngineRect& rect, const ObjectTransform& t);

// (b - a) x (c - a).
double CrossProduct2D(double ax, double ay, double bx, double by, double cx, double cy);
// (b - a) . (c - a).
double DotProduct2D(double ax, double ay, double bx, double by, double cx, double cy);

// Turns (px, py) about (cx, cy) by angle degrees: forward turns it
// counter-clockwise on screen for a positive angle, not forward undoes that.
// Coordinates are rounded half away from zero.
IntPoint RotatePoint(int32_t px, int32_t py, int32_t cx, int32_t cy, double angle,
                     bool forward);
