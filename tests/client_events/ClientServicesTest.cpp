/*
 * Checks the colour fade, the score ring and the match list directly, with no scene or platform
 * behind them. The fade tests set two colours and read segments back, also after rotations. The
 * ring test adds one hand more than there are slots, the point where slots and totals start to
 * differ. The list tests sort a list built by ListOf in place and compare the user order read by
 * Users, or load one from raw bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/FadeGradient.h"
#include "client/HandScoreRing.h"
#include "client/MatchList.h"

namespace {

// Puts one value in all three channels: 90 is 0x5A, so Grey(90) is 0x5A5A5A. Values must stay
// within 0 to 255, or a channel carries into the next.
uint32_t Grey(int v) { return static_cast<uint32_t>(v * 0x010101); }

TEST(FadeGradient, SegmentsFadeFromTheBrightFourthTowardsTheEndColour) {
  struct Case {
    const char* name;
    uint32_t start, end;
    uint32_t expected[6];
  } cases[] = {
      {"black to grey 90", Grey(0), Grey(90),
       {Grey(90), Grey(60), Grey(30), Grey(0), Grey(30), Grey(60)}},
      {"equal colours", 0x123456, 0x123456,
       {0x123456, 0x123456, 0x123456, 0x123456, 0x123456, 0x123456}},
      // The skin's defaults: steps -23, -26 and -13 (truncated) per red,
      // green and blue channel.
      {"defaults", 0x1A462E, 0x429473,
       {0x419473, 0x347A5C, 0x276045, 0x1A462E, 0x276045, 0x347A5C}},
  };
  // Segment 3 shows the start colour, and each place away from it adds a third of the difference
  // per channel. The third is truncated: from 0x1A to 0x42 is 40, the step is 13, so segment 0
  // stops at 0x41.
  for (const Case& c : cases) {
    FadeGradient g;
    g.SetColors(c.start, c.end);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(g.Segment(i), c.expected[i]) << c.name << " segment " << i;
    }
  }
}

TEST(FadeGradient, RotationMovesTheBrightSegmentAndWraps) {
  FadeGradient g;
  g.SetColors(Grey(0), Grey(90));
  g.Rotate(true);
  EXPECT_EQ(g.Segment(4), Grey(0));
  EXPECT_EQ(g.Segment(0), Grey(60));
  // With the turn above these make six, a full circle, so the bright segment is back at 3.
  for (int i = 0; i < 5; ++i) g.Rotate(true);
  EXPECT_EQ(g.Segment(3), Grey(0));
  g.Rotate(false);
  EXPECT_EQ(g.Segment(2), Grey(0));
}

TEST(FadeGradient, LastSegmentReachesTheFarEdge) {
  EXPECT_EQ(FadeGradient::Edge(0, 100), 0);
  // 100 / 6 truncates to 16, which puts edge 5 at 80. Edge 6 is the full width instead of 96, so
  // the last segment takes up the remainder.
  EXPECT_EQ(FadeGradient::Edge(5, 100), 80);
  EXPECT_EQ(FadeGradient::Edge(6, 100), 100);
}

TEST(HandScoreRing, AfterThirtyOneHandsHoldsHandsTwoToThirtyOne) {
  HandScoreRing ring;
  for (int hand = 1; hand <= 31; ++hand) {
    int32_t values[8] = {hand, -hand, 2 * hand, 0, 9, 9, 9, 9};
    ring.Add(values, 4);
  }
  EXPECT_EQ(ring.Count(), 31);
  // Hand 31 overwrote hand 1 in slot 0; slot k holds hand k + 1 otherwise.
  EXPECT_EQ(ring.Score(0, 0), 31);
  for (int slot = 1; slot < 30; ++slot) EXPECT_EQ(ring.Score(0, slot), slot + 1);
  // Totals keep hand 1 although its slot was overwritten: 1 + 2 + ... + 31 = 496.
  EXPECT_EQ(ring.Total(0), 31 * 32 / 2);
  EXPECT_EQ(ring.Total(1), -(31 * 32 / 2));
  EXPECT_EQ(ring.Total(2), 31 * 32);
  // Seats past the seat count are untouched.
  EXPECT_EQ(ring.Total(4), 0);
  ring.Reset();
  EXPECT_EQ(ring.Count(), 0);
  EXPECT_EQ(ring.Total(0), 0);
  EXPECT_EQ(ring.Score(0, 0), 0);
}

// Rows are filled without a bound check, so the pairs must fit the array in MatchList.
MatchList ListOf(std::vector<std::pair<int32_t, int32_t>> users_and_ranks,
                 int32_t rankFlag, int32_t rankedFirst) {
  MatchList list = {};
  list.header.rows = static_cast<int32_t>(users_and_ranks.size());
  list.header.rankFlag = rankFlag;
  list.header.rankedFirst = rankedFirst;
  for (size_t i = 0; i < users_and_ranks.size(); ++i) {
    list.rows[i].userId = users_and_ranks[i].first;
    list.rows[i].rank = users_and_ranks[i].second;
  }
  return list;
}

std::vector<int32_t> Users(const MatchList& list) {
  std::vector<int32_t> out;
  for (int i = 0; i < list.header.rows; ++i) out.push_back(list.rows[i].userId);
  return out;
}

TEST(SortMatchList, OwnRowFirstThenRankedLeadersThenByRank) {
  struct Case {
    const char* name;
    MatchList list;
    std::vector<int32_t> order;
  } cases[] = {
      {"own row first even with the largest rank",
       ListOf({{1, 3}, {500, 99}, {2, 1}, {3, 2}}, 0, 0), {500, 2, 3, 1}},
      {"ranking flag: first three lead",
       ListOf({{1, 50}, {2, 40}, {3, 30}, {4, 1}, {500, 60}}, 1, 3),
       {500, 3, 2, 1, 4}},
      {"leaders count only with the flag",
       ListOf({{1, 50}, {2, 40}, {3, 30}, {4, 1}}, 0, 3), {4, 3, 2, 1}},
      {"empty list", ListOf({}, 0, 0), {}},
  };
  for (Case& c : cases) {
    SortMatchList(&c.list, 500);
    EXPECT_EQ(Users(c.list), c.order) << c.name;
  }
}

TEST(LoadMatchList, RowsAreBoundedByTheArrayAndThePayload) {
  std::vector<uint8_t> payload(24 + 64 * 3, 0);
  int32_t rows = 150;
  // The header claims 150 rows, but (216 - 24) / 64 leaves room for three.
  std::memcpy(payload.data() + 4, &rows, 4);
  for (int i = 0; i < 3; ++i) {
    int32_t user = 10 + i;
    std::memcpy(payload.data() + 24 + 64 * i, &user, 4);
  }
  MatchList list = {};
  ASSERT_TRUE(LoadMatchList(&list, payload.data(), payload.size()));
  EXPECT_EQ(list.header.rows, 3);
  EXPECT_EQ(list.rows[2].userId, 12);

  // A marker: the two refused loads below, one shorter than the 24-byte header and one with a
  // negative row count, must leave the old rows in place.
  list.rows[0].userId = 77;
  EXPECT_FALSE(LoadMatchList(&list, payload.data(), 20));
  rows = -1;
  std::memcpy(payload.data() + 4, &rows, 4);
  EXPECT_FALSE(LoadMatchList(&list, payload.data(), payload.size()));
  EXPECT_EQ(list.rows[0].userId, 77);
}

}  // namespace
