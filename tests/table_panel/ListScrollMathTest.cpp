#include <gtest/gtest.h>

#include "table/frame/ListScrollMath.h"

namespace {

const ScrollTrack kTrack{100, 400};  // track from 100 to 500

TEST(ListScrollMath, ThumbLengthAndPlace) {
  EXPECT_DOUBLE_EQ(80, ListThumbLength(kTrack, 200, 1000));
  EXPECT_DOUBLE_EQ(15, ListThumbLength(kTrack, 1, 1000));  // the minimum
  EXPECT_DOUBLE_EQ(400, ListThumbLength(kTrack, 0, 0));    // nothing to scroll

  struct Case {
    double position, page, total, centre;
  } const cases[] = {
      {0, 200, 1000, 100 + 40 + 1},      // near end one pixel inside
      {800, 200, 1000, 500 - 40},        // far end on the track's end
      {400, 200, 1000, 100 + 320 * 0.5 + 40},
      {5000, 200, 1000, 500 - 40},       // past the end: the far rule wins
      {0, 1000, 1000, 500 - 200},        // total = page: far end, no division
      {0, 1200, 1000, 500 - 240},        // total < page
  };
  for (const Case& c : cases) {
    const double thumb = ListThumbLength(kTrack, c.page, c.total);
    EXPECT_DOUBLE_EQ(c.centre, ListThumbCentre(kTrack, thumb, c.position, c.page, c.total))
        << c.position << "/" << c.page << "/" << c.total;
  }
}

TEST(ListScrollMath, TrackPresses) {
  struct Case {
    double pointer, page, total;
    bool taken;
    double position;
  } const cases[] = {
      {300, 200, 1000, true, 500},  // the middle
      {490, 200, 1000, true, 800},  // near the bottom: at most total - page
      {100, 200, 1000, true, 0},
      {50, 200, 1000, true, 0},      // above the track start
      {300, 200, 0, false, 0},       // nothing to scroll
      {300, 1200, 1000, true, 0},    // content smaller than the view
  };
  for (const Case& c : cases) {
    double p = -1;
    EXPECT_EQ(c.taken, ListPressPosition(kTrack, c.pointer, c.page, c.total, &p)) << c.pointer;
    if (c.taken) {
      EXPECT_DOUBLE_EQ(c.position, p) << c.pointer;
    }
  }
  double p = -1;
  EXPECT_FALSE(ListPressPosition(ScrollTrack{100, 0}, 100, 200, 1000, &p));
}

TEST(ListScrollMath, Drags) {
  // thumb 80 long: room 320 for 800 of content.
  struct Case {
    double thumbStart, delta, pointer;
    bool taken;
    double position;
  } const cases[] = {
      {100, 160, 300, true, 400},
      {100, -50, 300, true, 0},     // past the start
      {400, 200, 450, true, 800},   // past the end
      {100, 10, 99, false, 0},      // pointer above the track
      {100, 10, 501, false, 0},     // pointer below it
  };
  for (const Case& c : cases) {
    double p = -1;
    EXPECT_EQ(c.taken, ListDragPosition(kTrack, c.thumbStart, 80, c.delta, c.pointer, 200,
                                        1000, &p))
        << c.thumbStart << "+" << c.delta;
    if (c.taken) {
      EXPECT_DOUBLE_EQ(c.position, p);
    }
  }
  // A thumb as long as the track: no room to divide by.
  double p = -1;
  EXPECT_FALSE(ListDragPosition(kTrack, 100, 400, 10, 300, 1000, 1000, &p));
  EXPECT_DOUBLE_EQ(-1, p);
}

}  // namespace
