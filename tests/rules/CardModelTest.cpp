/*
 * Pins the card numbering that the rule code rests on: an id splits into a block of 54, a suit of
 * 13 and a point, and from these follow face, score and order. Further tests cover valid ids and
 * seats, the make-up of the deck, small array helpers, the point histogram, and the callbacks and
 * level rank of rule objects. Expected numbers are mostly literals, so a changed mapping fails
 * here.
 */
#include <gtest/gtest.h>

#include "rules/CGameRule.h"
#include "tests/rules/RulesTestUtil.h"

using namespace rulestest;

namespace {

struct CardCase {
  CardId id;
  int point, suit, face, score, orderRank1, orderRank0;
};

TEST(CardModel, AttributesOfIds) {
  // An id is block x 54 + suit x 13 + point - 1, with the jokers at 52 and 53 of a block: 85 = 54
  // + 26 + 5 gives suit 2, point 6. The last two columns differ only for twos, which rank 20 at
  // level rank 1 and 1 at level rank 0.
  const CardCase cases[] = {
      {0, 1, 0, 1, 0, 20, 1},       // a two
      {12, 13, 0, 13, 0, 13, 13},   // an ace
      {3, 4, 0, 4, 5, 4, 4},        // a five counts 5
      {8, 9, 0, 9, 10, 9, 9},       // a ten counts 10
      {11, 12, 0, 12, 10, 12, 12},  // a king counts 10
      {13, 1, 1, 1, 0, 20, 1},      // suit 1 begins at 13
      {51, 13, 3, 13, 0, 13, 13},
      {52, 14, 5, 1, 0, 21, 21},    // small jokers, every block
      {106, 14, 5, 1, 0, 21, 21},
      {160, 14, 5, 1, 0, 21, 21},
      {214, 14, 5, 1, 0, 21, 21},
      {53, 15, 5, 2, 0, 22, 22},    // big jokers
      {107, 15, 5, 2, 0, 22, 22},
      {161, 15, 5, 2, 0, 22, 22},
      {215, 15, 5, 2, 0, 22, 22},
      {54 + 26 + 5, 6, 2, 6, 0, 6, 6},
  };
  for (const CardCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(GetCardPoint(c.id), c.point);
    EXPECT_EQ(GetCardSuit(c.id), c.suit);
    EXPECT_EQ(GetCardFace(c.id), c.face);
    EXPECT_EQ(GetCardScore(c.id), c.score);
    EXPECT_EQ(GetCardOrder(c.id, 1), c.orderRank1);
    EXPECT_EQ(GetCardOrder(c.id, 0), c.orderRank0);
  }
}

TEST(CardModel, ValidIdsAndSeats) {
  // The fourth block begins at 162 and holds just four valid ids: 162, 163 and the jokers 214 and
  // 215.
  for (CardId id : {0, 161, 162, 163, 214, 215}) EXPECT_TRUE(IsValidCardId(id)) << id;
  for (CardId id : {-1, 164, 213, 216, 100000}) EXPECT_FALSE(IsValidCardId(id)) << id;
  EXPECT_TRUE(IsValidSeat(0));
  EXPECT_TRUE(IsValidSeat(3));
  EXPECT_FALSE(IsValidSeat(4));
  EXPECT_FALSE(IsValidSeat(-1));
}

TEST(CardModel, DeckCountsThreeOfEachKindAndFourOfEachJoker) {
  int kinds[kIdsPerBlock] = {};
  int total = 0, points = 0;
  for (CardId id = 0; id < 216; ++id) {
    // 162 and 163 pass as valid ids but are not counted in the deck; with them, two kinds would
    // have four cards instead of three.
    if (!IsValidCardId(id) || id == 162 || id == 163) continue;
    ++kinds[id % kIdsPerBlock];
    ++total;
    points += GetCardScore(id);
  }
  EXPECT_EQ(total, kDeckSize);
  // Three blocks x four suits x (5 + 10 + 10) = 300.
  EXPECT_EQ(points, 300);
  for (int m = 0; m < kIdsPerBlock; ++m) EXPECT_EQ(kinds[m], m < 52 ? 3 : 4) << m;
}

TEST(CardModel, WordHelpers) {
  int32_t w[4] = {1, 2, 3, 4};
  EXPECT_EQ(SumWords(w, 4), 10);
  EXPECT_EQ(SumWords(w, 0), 0);
  EXPECT_TRUE(ArrayContains(w, 4, 3));
  EXPECT_FALSE(ArrayContains(w, 2, 3));
  EXPECT_FALSE(ArrayContains(w, 4, -1));
  FillMinusOne(w, 2);
  EXPECT_EQ(w[0], -1);
  EXPECT_EQ(w[1], -1);
  EXPECT_EQ(w[2], 3);
  FillMinusOne(w, 0);
  const int32_t have[3] = {0, 2, 0}, need[3] = {9, 2, 0}, more[3] = {0, 3, 0};
  EXPECT_TRUE(CountsCover(have, need, 3));  // index 0 is not examined
  EXPECT_FALSE(CountsCover(have, more, 3));
  EXPECT_TRUE(CountsCover(have, more, 1));
  EXPECT_EQ(RandomBelow(0), 0);
  for (int i = 0; i < 50; ++i) {
    const int r = RandomBelow(4);
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 4);
  }
}

TEST(CardModel, PointHistogramStopsAtTheFirstEmptySlot) {
  int32_t hist[16];
  // Two cards of one point, one joker, then an empty slot before a card.
  const CardId cards[] = {0, 13, 53, -1, 5};
  EXPECT_EQ(3, PointHistogram(cards, 5, hist));
  EXPECT_EQ(2, hist[GetCardPoint(0)]);
  EXPECT_EQ(1, hist[GetCardPoint(53)]);
  EXPECT_EQ(0, hist[GetCardPoint(5)]);
  // Without cards the histogram is still cleared: the 2 left by the first call becomes 0.
  EXPECT_EQ(0, PointHistogram(cards, 0, hist));
  EXPECT_EQ(0, hist[GetCardPoint(0)]);
}

TEST(CardModel, EveryRuleObjectInstallsTheSameCallbacks) {
  CardRuleEngine temp(-1, -1, 1, 8, 0, 0, 3, 216, 4, 64, 0, 0, 0, 0, nullptr, 30,
                      4, 2, 400, 0, 100, CardPoint, CardSuit, CardFace, CardScore,
                      CardOrderOfCard, CardOrder);
  EXPECT_EQ(GetCardCallbacks().point, &CardPoint);
  EXPECT_EQ(GetCardCallbacks().order, &CardOrder);
  EXPECT_EQ(temp.GetLevelRank(), 0);
  EXPECT_FALSE(temp.IsJoker(52));
  CGameRule game(CGameRule::GameTableParams(), CGameRule::GameEngineParams());
  EXPECT_EQ(game.GetLevelRank(), 1);
  EXPECT_TRUE(game.IsJoker(215));
  EXPECT_FALSE(game.IsJoker(51));
  game.SetLevelRank(2);
  EXPECT_EQ(game.GetLevelRank(), 2);
  // SetLevelRank must reach the card block as well as the getter.
  EXPECT_EQ(game.GetCardBlock()->levelRank, 2);
}

}  // namespace
