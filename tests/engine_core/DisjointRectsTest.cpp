// The rectangles a frame's dirty list covers, split so that no pixel lies in
// two: every pixel of the union inside the bounds is in exactly one output
// rectangle, and none outside is in any.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/util/DisjointRects.h"

namespace {

struct SplitCase {
  const char* name;
  std::vector<EngineRect> rects;
};

TEST(DisjointRectsTest, EveryCoveredPixelIsInExactlyOneRectangle) {
  const EngineRect bounds = MakeRect(0, 0, 40, 30);
  const std::vector<SplitCase> cases = {
      {"apart", {MakeRect(1, 1, 5, 5), MakeRect(10, 10, 20, 12)}},
      {"crossing", {MakeRect(5, 0, 10, 30), MakeRect(0, 12, 40, 16)}},
      {"corner overlap", {MakeRect(0, 0, 12, 10), MakeRect(8, 6, 20, 18)}},
      {"one inside another", {MakeRect(2, 2, 30, 25), MakeRect(10, 10, 12, 12)}},
      {"the bigger one last", {MakeRect(10, 10, 12, 12), MakeRect(2, 2, 30, 25)}},
      {"the same twice", {MakeRect(3, 3, 9, 9), MakeRect(3, 3, 9, 9)}},
      {"three over one spot",
       {MakeRect(0, 0, 10, 10), MakeRect(5, 5, 15, 15), MakeRect(2, 7, 12, 9)}},
      {"past the bounds and outside them",
       {MakeRect(-10, -5, 4, 3), MakeRect(35, 25, 60, 60), MakeRect(-20, -20, -10, -10),
        MakeRect(38, -4, 50, 2)}},
      {"empty ones", {MakeRect(5, 5, 5, 9), MakeRect(7, 7, 3, 3), MakeRect(1, 1, 2, 2)}},
  };
  std::vector<EngineRect> out;
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    SplitIntoDisjointRects(c.rects.data(), c.rects.size(), bounds, &out);
    for (int32_t y = -25; y < 65; ++y)
      for (int32_t x = -25; x < 65; ++x) {
        bool covered = false;
        for (const EngineRect& r : c.rects) covered |= RectContainsPoint(r, x, y);
        covered &= RectContainsPoint(bounds, x, y);
        int holders = 0;
        for (const EngineRect& r : out) holders += RectContainsPoint(r, x, y) ? 1 : 0;
        ASSERT_EQ(covered ? 1 : 0, holders) << x << "," << y;
      }
    for (const EngineRect& r : out) EXPECT_FALSE(RectIsEmpty(r));
  }
  // Rectangles apart come out as they went in.
  const std::vector<EngineRect> apart = cases[0].rects;
  SplitIntoDisjointRects(apart.data(), apart.size(), bounds, &out);
  EXPECT_EQ(apart, out);
}

}  // namespace
