// Recognition, search and comparison of this game's plays.
#include <gtest/gtest.h>

#include <algorithm>

#include "rules/CGameRule.h"
#include "tests/rules/RulesTestUtil.h"

using namespace rulestest;

namespace {

class GamePlays : public ::testing::Test {
 protected:
  // The game starts at level rank 1, at which twos rank 20, above the ace's 13.
  CGameRule rule{CGameRule::GameTableParams(), CGameRule::GameEngineParams()};

  // The selection recognised and reduced to its strongest play.
  PlayRecord Recognise(const std::vector<CardId>& cards) {
    // Pads the selection to a full hand of kHandCards slots, then searches with nothing to beat. A
    // selection without a play gives a zeroed record, whose type equals kPlayNone.
    PlayList list = PlayList::Empty();
    std::vector<CardId> slots(cards);
    slots.resize(kHandCards, kNoCard);
    if (!rule.FindPlaysByType(0, slots.data(), kHandCards, &list,
                              PlayRecord::Empty(), kGamePlayMask))
      return PlayRecord{};
    rule.SelectStrongestPlay(&list);
    return list.records[0];
  }

  // Builds a record for comparisons and searches only; its card slots stay empty. A bomb carries
  // the wider kBombBeatsMask, any other play its own type, as recognised plays do.
  PlayRecord Play(int32_t type, int32_t value, int32_t length) {
    PlayRecord r = PlayRecord::Empty();
    r.type = type;
    r.mask = type == kPlayBomb ? kBombBeatsMask : type;
    r.value = value;
    r.length = length;
    return r;
  }

  struct Hist {
    int32_t h[kOrderHistLen] = {};
  };
  // Counts by order and not by point, so twos land in slot 20 and cannot join a run after the ace
  // in slot 13.
  Hist Histogram(const std::vector<CardId>& cards) {
    Hist out;
    rule.CountByOrder(cards.data(), static_cast<int>(cards.size()), out.h, kOrderHistLen);
    return out;
  }
};

TEST_F(GamePlays, RecognitionTable) {
  // The value is the order of the group or of the lowest card of the run. A bomb has size x 100 +
  // order, so four sevens give 406 and five threes 502: size decides first. A joker adds to the
  // size but keeps the order of the natural cards, as 606 shows, and four natural cards with a
  // joker are no bomb yet.
  const struct {
    const char* what;
    std::vector<CardId> cards;
    int32_t type, value;
  } cases[] = {
      {"single three", {Card(2)}, kPlaySingle, 2},
      {"single two ranks 20", {Card(1, 3)}, kPlaySingle, 20},
      {"lone small joker", {SmallJoker()}, kPlayNone, 0},
      {"lone big joker", {BigJoker(3)}, kPlayNone, 0},
      {"two jokers", {SmallJoker(), SmallJoker(1)}, kPlayNone, 0},
      {"three jokers", {BigJoker(), BigJoker(1), BigJoker(2)}, kPlayNone, 0},
      {"pair of sevens", Same(6, 2), kPlayPair, 6},
      {"seven and eight", {Card(6), Card(7)}, kPlayNone, 0},
      {"triple of aces", Same(13, 3), kPlayTriple, 13},
      {"triple of twos", Same(1, 3), kPlayTriple, 20},
      {"two sevens and an eight", Join({Same(6, 2), {Card(7)}}), kPlayNone, 0},
      {"run 3-7", {Card(2), Card(3, 1), Card(4), Card(5, 2), Card(6)}, kPlayRun, 2},
      {"run 10-A", {Card(9), Card(10), Card(11), Card(12), Card(13)}, kPlayRun, 9},
      {"run through a two", {Card(10), Card(11), Card(12), Card(13), Card(1)}, kPlayNone, 0},
      {"run of twelve", {Card(2), Card(3), Card(4), Card(5), Card(6), Card(7), Card(8),
                         Card(9), Card(10), Card(11), Card(12), Card(13)}, kPlayRun, 2},
      {"four in a row", {Card(2), Card(3), Card(4), Card(5)}, kPlayNone, 0},
      {"pair run 33 44", Join({Same(2, 2), Same(3, 2)}), kPlayPairRun, 2},
      {"pair run KK AA", Join({Same(12, 2), Same(13, 2)}), kPlayPairRun, 12},
      {"pair run AA 22", Join({Same(13, 2), Same(1, 2)}), kPlayNone, 0},
      {"pair run with a gap", Join({Same(2, 2), Same(4, 2)}), kPlayNone, 0},
      {"triple run 333 444", Join({Same(2, 3), Same(3, 3)}), kPlayTripleRun, 2},
      {"bomb of four sevens", Same(6, 4), kPlayBomb, 406},
      {"bomb of four twos", Same(1, 4), kPlayBomb, 420},
      {"bomb of five threes", Same(2, 5), kPlayBomb, 502},
      {"five sevens and a joker", Join({Same(6, 5), {SmallJoker()}}), kPlayBomb, 606},
      {"four sevens and a joker", Join({Same(6, 4), {BigJoker()}}), kPlayNone, 0},
      {"four jokers", {SmallJoker(), SmallJoker(1), BigJoker(), BigJoker(1)}, kPlayNone, 0},
      {"twelve twos and eight jokers",
       Join({Same(1, 12), {SmallJoker(0), SmallJoker(1), SmallJoker(2), SmallJoker(3),
                           BigJoker(0), BigJoker(1), BigJoker(2), BigJoker(3)}}),
       kPlayBomb, 2020},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PlayRecord r = Recognise(c.cards);
    EXPECT_EQ(r.type, c.type);
    // Without a play the record is all zeros, so there are no value, length or cards to compare.
    if (c.type == kPlayNone) continue;
    EXPECT_EQ(r.value, c.value);
    EXPECT_EQ(r.length, static_cast<int32_t>(c.cards.size()));
    // The play holds exactly the selected cards.
    std::vector<CardId> got(r.cards, r.cards + r.length), want(c.cards);
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    // The mask is written as a number, so a change to kBombBeatsMask itself is noticed here.
    EXPECT_EQ(r.mask, c.type == kPlayBomb ? 0x177 : c.type);
  }
}

TEST_F(GamePlays, RecognitionReadsNoMoreThanFortyOneSlots) {
  // Two sevens, the second beyond the 41 slots that a hand holds.
  std::vector<CardId> cards(64, kNoCard);
  cards[0] = Card(6);
  cards[50] = Card(6, 1);
  PlayList list = PlayList::Empty();
  // The call offers 64 slots; a search that read them all would find a pair of sevens instead of a
  // single.
  EXPECT_TRUE(rule.FindPlaysByType(0, cards.data(), 64, &list, PlayRecord::Empty(),
                                   kGamePlayMask));
  EXPECT_EQ(list.records[0].type, kPlaySingle);
  EXPECT_EQ(list.records[0].cards[0], Card(6));
}

TEST_F(GamePlays, FindersNeverReadPastTheHandCopy) {
  // The only seven stands in slot 50, beyond the 41 slots of a hand; the
  // histogram of all 64 slots names it, but the finder cannot take it.
  std::vector<CardId> cards(64, kNoCard);
  cards[50] = Card(6);
  // Histogram counts all 64 slots and so disagrees with what the finder can reach. The finder must
  // notice that it could not collect the card, not trust the count.
  Hist h = Histogram(cards);
  ASSERT_EQ(h.h[6], 1);
  // The play to beat is below order 6, so the seven would qualify if its card could be taken.
  PlayRecord rec = Play(kPlaySingle, 3, 1);
  EXPECT_FALSE(rule.FindNextSingle(cards.data(), 64, h.h, kOrderHistLen, &rec));
  EXPECT_EQ(rec.value, 3);  // unchanged
  PlayRecord bomb{};
  // A bomb of 64 cards is more than the 41 slots of a hand, and must be refused rather than
  // filled.
  EXPECT_FALSE(rule.FindBomb(cards.data(), 64, h.h, kOrderHistLen, 0, &bomb, 64));
}

TEST_F(GamePlays, ComparisonMatrix) {
  const PlayRecord empty{};
  // Names give the face and values the order, one less up to the ace: s5 has value 4. Four aces
  // are 413, four twos 420 and five threes 502.
  const PlayRecord s5 = Play(kPlaySingle, 4, 1), s6 = Play(kPlaySingle, 5, 1);
  const PlayRecord p3 = Play(kPlayPair, 2, 2), t3 = Play(kPlayTriple, 2, 3);
  const PlayRecord run5 = Play(kPlayRun, 2, 5), run5b = Play(kPlayRun, 3, 5);
  // Starts far above run5 but is one card longer. Outside bombs, type and length must match before
  // values count.
  const PlayRecord run6 = Play(kPlayRun, 9, 6), prun = Play(kPlayPairRun, 2, 4);
  const PlayRecord prun3 = Play(kPlayPairRun, 2, 6), trun = Play(kPlayTripleRun, 2, 6);
  const PlayRecord bomb4a = Play(kPlayBomb, 413, 4), bomb42 = Play(kPlayBomb, 420, 4);
  const PlayRecord bomb53 = Play(kPlayBomb, 502, 5);
  const struct {
    const char* what;
    PlayRecord oldPlay, newPlay;
    bool beats;
  } cases[] = {
      {"higher single", s5, s6, true},
      {"lower single", s6, s5, false},
      {"equal single", s5, s5, false},
      {"pair over single", s5, p3, false},
      {"single over pair", p3, s5, false},
      {"triple over pair", p3, t3, false},
      {"run 6 over run 5", run5, run6, false},
      {"run 5 over run 6", run6, run5b, false},
      {"higher run of equal length", run5, run5b, true},
      {"three pairs over two pairs", prun, prun3, false},
      {"bomb over single", s6, bomb4a, true},
      {"bomb over pair", p3, bomb4a, true},
      {"bomb over triple", t3, bomb4a, true},
      {"bomb over run", run6, bomb4a, true},
      {"bomb over pair run", prun, bomb4a, true},
      {"bomb over triple run", trun, bomb4a, true},
      {"single over bomb", bomb4a, s6, false},
      {"bomb of twos over bomb of aces", bomb4a, bomb42, true},
      {"bomb of aces over bomb of twos", bomb42, bomb4a, false},
      {"five threes over four twos", bomb42, bomb53, true},
      {"four twos over five threes", bomb53, bomb42, false},
      {"any play over nothing", empty, s5, true},
      {"a bomb over nothing", empty, bomb53, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rule.ComparePlays(c.oldPlay, c.newPlay), c.beats) << c.what;
}

TEST_F(GamePlays, SelectBeatingPlayKeepsTheStrongestThatBeats) {
  PlayList list = PlayList::Empty();
  list.records[0] = Play(kPlaySingle, 7, 1);
  list.records[1] = Play(kPlayBomb, 406, 4);
  list.records[2] = Play(kPlaySingle, 9, 1);  // cannot beat the bomb chosen
  list.count = 3;
  // The list is walked with the best play so far: single 7 beats 5, bomb 406 beats 7, and single 9
  // fails against the bomb. The winner moves to the front and the count drops to 1.
  EXPECT_TRUE(rule.SelectBeatingPlay(Play(kPlaySingle, 5, 1), &list));
  EXPECT_EQ(list.count, 1);
  EXPECT_EQ(list.records[0].type, kPlayBomb);

  PlayList weak = PlayList::Empty();
  weak.records[0] = Play(kPlaySingle, 3, 1);
  weak.count = 1;
  // When nothing beats the play, the list keeps its count and records.
  EXPECT_FALSE(rule.SelectBeatingPlay(Play(kPlaySingle, 5, 1), &weak));
  EXPECT_EQ(weak.count, 1);
  EXPECT_EQ(weak.records[0].value, 3);

  // Runs only beat runs of their length.
  PlayList runs = PlayList::Empty();
  runs.records[0] = Play(kPlayRun, 8, 6);
  runs.count = 1;
  EXPECT_FALSE(rule.SelectBeatingPlay(Play(kPlayRun, 2, 5), &runs));

  // Nothing to beat: the strongest record.
  PlayList free = PlayList::Empty();
  free.records[0] = Play(kPlaySingle, 3, 1);
  free.records[1] = Play(kPlaySingle, 8, 1);
  free.records[2] = Play(kPlaySingle, 5, 1);
  free.count = 3;
  // With an empty play to beat, this selects as SelectStrongestPlay would.
  EXPECT_TRUE(rule.SelectBeatingPlay(PlayRecord{}, &free));
  EXPECT_EQ(free.records[0].value, 8);
  EXPECT_EQ(free.count, 1);
}

TEST_F(GamePlays, SingleFinderChainInOrderAndNeverBreaksBombs) {
  const std::vector<CardId> hand = Join({{Card(2)}, Same(4, 2), {Card(8), SmallJoker()}});
  Hist h = Histogram(hand);
  PlayRecord rec{};
  std::vector<int32_t> values;
  // The record found is the play to beat of the next call. A pair may be split, so the two cards
  // of order 4 yield one single of value 4.
  while (rule.FindNextSingle(hand.data(), static_cast<int>(hand.size()), h.h,
                             kOrderHistLen, &rec))
    values.push_back(rec.value);
  EXPECT_EQ(values, (std::vector<int32_t>{2, 4, 8}));  // stops at the joker

  const std::vector<CardId> sevens = Join({Same(6, 4), {Card(7)}});
  Hist hs = Histogram(sevens);
  PlayRecord one{};
  // Order 6 is passed over although it is lower, because its four cards form a bomb.
  ASSERT_TRUE(rule.FindNextSingle(sevens.data(), 5, hs.h, kOrderHistLen, &one));
  EXPECT_EQ(one.cards[0], Card(7));
  PlayRecord pair{};
  // The four sevens are not split into pairs either, and one card of order 7 is too few.
  EXPECT_FALSE(rule.FindNextPair(sevens.data(), 5, hs.h, kOrderHistLen, &pair));
}

TEST_F(GamePlays, RunFinderChain) {
  const std::vector<CardId> hand = {Card(2), Card(3), Card(4), Card(5), Card(6), Card(7)};
  Hist h = Histogram(hand);
  PlayRecord rec{};
  // The last argument is the length of the run. From 2 to 7 two runs of five fit, starting at 2
  // and 3; a start at 4 would need order 8.
  ASSERT_TRUE(rule.FindNextRun(hand.data(), 6, h.h, kOrderHistLen, &rec, 5));
  EXPECT_EQ(rec.value, 2);
  EXPECT_EQ(rec.length, 5);
  ASSERT_TRUE(rule.FindNextRun(hand.data(), 6, h.h, kOrderHistLen, &rec, 5));
  EXPECT_EQ(rec.value, 3);
  EXPECT_FALSE(rule.FindNextRun(hand.data(), 6, h.h, kOrderHistLen, &rec, 5));
  // Value 1 lies below every run in this hand, so only the length of 6 against the 5 asked for can
  // be the cause of the refusal.
  PlayRecord six = Play(kPlayRun, 1, 6);
  EXPECT_FALSE(rule.FindNextRun(hand.data(), 6, h.h, kOrderHistLen, &six, 5));
}

// A play to beat whose value lies past every order (a damaged record) is
// beaten by nothing; one below every order by the lowest group or run.
TEST_F(GamePlays, ValuesPastEveryOrderAreBeatenByNothing) {
  const std::vector<CardId> hand = {Card(2), Card(3), Card(4), Card(5), Card(6), Card(7)};
  Hist h = Histogram(hand);
  struct Case {
    int32_t type, value, length;
    bool found;
    int32_t foundValue;
  } const cases[] = {
      {kPlaySingle, INT32_MAX, 1, false, 0}, {kPlaySingle, INT32_MIN, 1, true, 2},
      {kPlayRun, INT32_MAX, 5, false, 0},    {kPlayRun, INT32_MIN, 5, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    PlayRecord rec = Play(c.type, c.value, c.length);
    const bool found = c.type == kPlaySingle ? rule.FindNextSingle(hand.data(), 6, h.h, kOrderHistLen, &rec)
                                             : rule.FindNextRun(hand.data(), 6, h.h, kOrderHistLen, &rec, 5);
    EXPECT_EQ(found, c.found);
    if (c.found) {
      EXPECT_EQ(rec.value, c.foundValue);
    }
  }
}

TEST_F(GamePlays, BombFinder) {
  const std::vector<CardId> hand = Join({Same(6, 5), {SmallJoker()}, Same(2, 6)});
  Hist h = Histogram(hand);
  PlayRecord rec{};
  // The arguments after the histogram length are the number of jokers, the play to beat and the
  // size. With size 6, the six threes count 602 by themselves and the five sevens need the joker
  // for 606.
  ASSERT_TRUE(rule.FindBomb(hand.data(), static_cast<int>(hand.size()), h.h,
                            kOrderHistLen, 1, &rec, 6));
  EXPECT_EQ(rec.value, 602);  // six threes are weaker than five sevens and a joker
  ASSERT_TRUE(rule.FindBomb(hand.data(), static_cast<int>(hand.size()), h.h,
                            kOrderHistLen, 1, &rec, 6));
  EXPECT_EQ(rec.value, 606);
  // Five natural sevens cannot fill six places, so the joker has to be among the cards taken.
  EXPECT_NE(std::find(rec.cards, rec.cards + 6, SmallJoker()), rec.cards + 6);
  EXPECT_FALSE(rule.FindBomb(hand.data(), static_cast<int>(hand.size()), h.h,
                             kOrderHistLen, 1, &rec, 6));
  PlayRecord four{};
  // Six sevens are no bomb of four; five are none either.
  const std::vector<CardId> six = Same(6, 6);
  Hist h6 = Histogram(six);
  // A bomb takes its whole group: asking for four does not cut four cards out of six.
  EXPECT_FALSE(rule.FindBomb(six.data(), 6, h6.h, kOrderHistLen, 0, &four, 4));
  EXPECT_EQ(PickBombOrder(h6.h, kOrderHistLen, 6, 0, 0), 6);
}

TEST_F(GamePlays, BigBombScores) {
  // A first bomb of six natural cards, three of suits 0/2 and three of 1/3.
  BigBombScore scores{};
  const std::vector<CardId> six = {Card(5, 0), Card(5, 2), Card(5, 0, 1),
                                   Card(5, 1), Card(5, 3), Card(5, 1, 1)};
  // The size bonus of 2 is paid by seats 1 and 3, one each, while seat 2 opposite the thrower pays
  // nothing. This mix of suits earns no bonus unit by itself.
  rule.ScoreBigBombs(0, 6, six.data(), &scores);
  EXPECT_EQ(scores.seat[0].scoreChange, 2);
  EXPECT_EQ(scores.seat[1].scoreChange, -1);
  EXPECT_EQ(scores.seat[3].scoreChange, -1);
  EXPECT_EQ(scores.seat[2].scoreChange, 0);
  EXPECT_EQ(scores.seat[0].bigNaturalBombs, 1);
  // The third natural big bomb earns a unit: 18 from 6 + 6 + 6, plus 2 again.
  rule.ScoreBigBombs(0, 6, six.data(), &scores);
  rule.ScoreBigBombs(0, 6, six.data(), &scores);
  EXPECT_EQ(scores.seat[0].bonusUnits, 1);
  // A bonus unit is paid by all three other seats, 6 each, so seat 2 pays here too. Seat 0 gets
  // 24, seats 1 and 3 lose 9 each and seat 2 loses 6.
  EXPECT_EQ(scores.seat[0].scoreChange, 2 + 2 + 2 + 18);
  EXPECT_EQ(scores.seat[2].scoreChange, -6);
  EXPECT_EQ(scores.seat[1].scoreChange, -1 - 1 - 1 - 6);
  int sum = 0;
  for (const BigBombEntry& e : scores.seat) sum += e.scoreChange;
  // Whatever one seat gains the others pay, so the changes must cancel out: 24 - 9 - 9 - 6 = 0.
  EXPECT_EQ(sum, 0);
  // Nine natural cards always earn a unit; five cards change nothing.
  EXPECT_GE(BigBombBonusUnits(Same(7, 9).data(), 9), 1);
  BigBombScore none{};
  // Five cards are a bomb, but big bombs begin at six, so no seat is paid.
  rule.ScoreBigBombs(1, 5, Same(7, 5).data(), &none);
  for (const BigBombEntry& e : none.seat) EXPECT_EQ(e.scoreChange, 0);
  EXPECT_EQ(BigBombSizeBonus(6), 2);
  EXPECT_EQ(BigBombSizeBonus(8), 6);
  EXPECT_EQ(BigBombSizeBonus(9), 10);
  // The values checked fit steps of 2 from six to eight cards and of 4 after that: 10 + 11 x 4 =
  // 54. Twelve cards of a kind with eight jokers make twenty, and a size beyond that gives 0.
  EXPECT_EQ(BigBombSizeBonus(20), 54);
  EXPECT_EQ(BigBombSizeBonus(21), 0);
  const std::vector<CardId> jokers = {SmallJoker(0), SmallJoker(1), SmallJoker(2),
                                      SmallJoker(3), BigJoker(0), BigJoker(1)};
  EXPECT_EQ(BigBombBonusUnits(jokers.data(), 6), 2);  // six jokers, four small
}

}  // namespace
