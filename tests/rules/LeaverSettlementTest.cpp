// The settlement of a player who leaves a running hand: the loss and its
// shares in each fee mode, the caps, the penalty and the leaver rules.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "rules/CGameRule.h"
#include "tests/rules/RulesTestUtil.h"
#include "tests/rules/SettlementCheck.h"

using namespace rulestest;

namespace {

// A silver table of four players with a running hand.
class LeaverTable {
 public:
  // Get() hands out raw pointers into this object, so it is declared before rule: it is built
  // first and destroyed last.
  ScriptedServices services;
  RecordingLog& log = services.log;
  std::unique_ptr<CGameRule> rule;

  // With secondId 0 the stake multiplier is 0 / 10 + 1 = 1, so the stake depends on the lowest
  // holding and the base alone.
  LeaverTable(const int32_t silver[4], int32_t ruleFlags, int32_t secondId = 0) {
    rule = std::make_unique<CGameRule>(CGameRule::GameTableParams(5, secondId),
                                       CGameRule::GameEngineParams(), services.Get());
    rule->SetRuleFlags(ruleFlags);
    for (int i = 0; i < 4; ++i) {
      // User ids are 20 plus the seat, which is how the record test knows seat 1 as user 21.
      // Scores start at 0.
      rule->AddPlayer(MakePlayer(20 + i, i, 0, silver[i]));
      rule->SetSeatKinds(i, 0x4, 0);
    }
  }
  // Answers StartGame's own result, 1 for a started hand. The seat passed out is dropped because
  // no test here needs it.
  int Start(const HandParams& params) {
    int seat = -1;
    return rule->StartGame(&seat, params);
  }
  // Reads the live players and not the result record, so that comparing the two shows whether the
  // recorded amounts were really applied.
  void SilverAfter(int32_t out[4]) const {
    for (int s = 0; s < 4; ++s) out[s] = rule->GetSeatPlayer(s)->silver;
  }
};

// Holdings 1000, 500, 2000 and 300: 100 silver a point at base 50 (the
// lowest holding 300 gives k = 2). The leaver's loss goes to the others in
// walking order from it, larger parts first.
TEST(LeaverSettlement, EachFeeMode) {
  const int32_t silver[4] = {1000, 500, 2000, 300};
  struct Case {
    const char* what;
    int mode;
    // The penalty is a percentage of the loss after the cap: 2 points at 100 are 200, the cap
    // makes them 150, and 20 percent of that is 30, so the leaver ends at -180.
    int32_t fixedFee, feeRate, perTenThousand, feeThreshold, lossCap, penaltyPercent;
    int32_t ruleFlags;
    int seat, points;
    // silverResult is net of the fee, and the leaver's fee includes its penalty. In mode 1 seat 0
    // receives 66 and pays 10, which leaves 56.
    int32_t silverResult[4], fee[4], pointResult[4];
  };
  // In mode 8 each seat pays 1 percent of the lowest holding, 300, which is 3. The leaver then has
  // 297 left to lose, each other seat receives 99 and nets 96. In mode 9 only holdings of at least
  // 1000 pay: 1 percent of 1000 is 10 and of 2000 is 20, while the seats with 500 and 300 pay
  // nothing.
  const Case cases[] = {
      {"no fee: the loss is shared", 0, 0, 0, 0, 0, 0, 0, kRuleOwnHoldingCap,
       1, 2, {66, -200, 67, 67}, {0, 0, 0, 0}, {0, -2, 1, 1}},
      {"the loss is capped at what the leaver holds", 0, 0, 0, 0, 0, 0, 0, 0,
       3, 5, {100, 100, 100, -300}, {0, 0, 0, 0}, {2, 2, 1, -5}},
      {"the loss cap, and the penalty to the house on top", 0, 0, 0, 0, 0, 150, 20,
       kRuleOwnHoldingCap, 0, 2, {-180, 50, 50, 50}, {30, 0, 0, 0}, {-2, 1, 1, 0}},
      {"mode 1: every seat pays the fixed fee", 1, 10, 0, 0, 0, 0, 0,
       kRuleOwnHoldingCap, 1, 2, {56, -210, 57, 57}, {10, 10, 10, 10}, {0, -2, 1, 1}},
      {"mode 6: the receivers pay on their gain; the leaver ends at nothing", 6, 0, 1,
       0, 0, 0, 0, kRuleOwnHoldingCap, 2, 20, {661, 660, -2000, 661}, {6, 6, 0, 6},
       {7, 6, -20, 7}},
      {"mode 7: fixed fees from the holdings", 7, 10, 0, 0, 0, 0, 0,
       kRuleOwnHoldingCap, 1, 2, {56, -210, 57, 57}, {10, 10, 10, 10}, {0, -2, 1, 1}},
      {"mode 8: fees on the lowest holding, then the loss capped at what is left", 8,
       0, 0, 100, 100, 0, 0, kRuleOwnHoldingCap, 3, 5, {96, 96, 96, -300},
       {3, 3, 3, 3}, {2, 2, 1, -5}},
      {"mode 9: fees on the holdings that reach the threshold", 9, 0, 0, 100, 1000, 0,
       0, kRuleOwnHoldingCap, 1, 2, {56, -200, 47, 67}, {10, 0, 20, 0}, {0, -2, 1, 1}},
      {"a leaver with nothing to lose leaves nothing", 0, 0, 0, 0, 0, 0, 0,
       kRuleOwnHoldingCap, 1, -3, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LeaverTable t(silver, c.ruleFlags);
    HandParams p;
    p.baseScoreInput = 50;
    // One point per result keeps pointResult equal to the points passed to SettleLeaver.
    p.pointsPerResultInput = 1;
    p.settlementMode = c.mode;
    p.fixedFee = c.fixedFee;
    p.feeRate = c.feeRate;
    p.feePerTenThousand = c.perTenThousand;
    p.feeThreshold = c.feeThreshold;
    p.lossCap = c.lossCap;
    p.penaltyPercent = c.penaltyPercent;
    ASSERT_EQ(t.Start(p), 1);
    // Every silver figure in the table rests on this stake, so a different one stops the case here
    // instead of failing on each seat.
    ASSERT_EQ(t.rule->SilverPerPoint(), 100);
    LeaverRecord leaver{};
    ASSERT_TRUE(t.rule->SettleLeaver(leaver, c.seat, c.points, false));
    HandResultRecord r{};
    // SettleLeaver has already moved the silver. Filling the record must not move it again, which
    // the comparison with the live holdings below would show.
    ASSERT_TRUE(t.rule->FillHandResult(r, 0));
    int32_t after[4];
    t.SilverAfter(after);
    for (int s = 0; s < 4; ++s) {
      EXPECT_EQ(r.silverResult[s], c.silverResult[s]) << "seat " << s;
      EXPECT_EQ(r.fee[s], c.fee[s]) << "seat " << s;
      EXPECT_EQ(r.pointResult[s], c.pointResult[s]) << "seat " << s;
      EXPECT_EQ(after[s], silver[s] + c.silverResult[s]) << "seat " << s;
    }
    ExpectLeaverSettlement(r, leaver, after, c.lossCap);
    EXPECT_TRUE(t.log.lines.empty());
  }
}

TEST(LeaverSettlement, RecordAndRefusals) {
  const int32_t silver[4] = {1000, 500, 2000, 300};
  LeaverTable t(silver, kRuleOwnHoldingCap);
  t.rule->SetLevelTitle(0, "starter");
  LeaverRecord leaver{};
  // The seat and the points are valid here, so only the lack of a running hand can cause the
  // refusal.
  EXPECT_FALSE(t.rule->SettleLeaver(leaver, 1, 2, false)) << "no hand running";
  HandParams p;
  p.baseScoreInput = 50;
  p.pointsPerResultInput = 3;
  p.penaltyPercent = 50;
  ASSERT_EQ(t.Start(p), 1);
  EXPECT_FALSE(t.rule->SettleLeaver(leaver, 4, 2, false)) << "not a seat";
  EXPECT_FALSE(t.rule->SettleLeaver(leaver, -1, 2, false));
  // The 2 points come from the rule itself. With 3 points per result they become -6, and at 100
  // silver a point the loss is 200. The penalty of 50 percent adds 100, so seat 1 goes from 500 to
  // 200.
  ASSERT_TRUE(t.rule->SettleLeaver(leaver, 1, t.rule->LeaverPoints(), false));
  EXPECT_EQ(t.rule->LeaverPoints(), 2);
  EXPECT_EQ(leaver.userId, 21);
  EXPECT_EQ(leaver.seat, 1);
  EXPECT_EQ(leaver.tableId, 5);
  EXPECT_EQ(leaver.handCount, 1);
  EXPECT_EQ(leaver.pointsPerResult, 3);
  EXPECT_EQ(leaver.silverPerPoint, 100);
  EXPECT_EQ(leaver.scoreBefore, 0);
  EXPECT_EQ(leaver.silverBefore, 500);
  EXPECT_EQ(leaver.pointResult, -6);
  EXPECT_EQ(leaver.penalty, 100);
  EXPECT_EQ(leaver.silverResult, -300);
  EXPECT_EQ(leaver.fee, 100);
  EXPECT_EQ(leaver.silverAfter, 200);
  EXPECT_EQ(leaver.scoreAfter, -6);
  EXPECT_EQ(t.rule->GetSeatPlayer(1)->silver, 200);
  // A score of -6 still counts as level 0, so the title set for that level is the one recorded.
  EXPECT_EQ(leaver.level, 0);
  EXPECT_STREQ(leaver.title.text, "starter");
  EXPECT_EQ(leaver.noResult, 0);
  // Once settled, the hand takes no more plays and no second settlement.
  EXPECT_FALSE(t.rule->SettleLeaver(leaver, 2, 2, false));
  // Seat 2 keeps just its share of the first settlement, the larger part of 200 split three ways;
  // the refused call changed nothing.
  EXPECT_EQ(t.rule->GetSeatPlayer(2)->silver, 2000 + 67);
  const int turn = t.rule->GetTurnSeat();
  CardId held[kHandCards];
  ASSERT_GT(t.rule->GetSeatCards(turn, held), 0);
  // The card is one that the seat on turn really holds, so the refusal does not come from a
  // missing card.
  ThrowMessage m = MakeThrow({held[0]});
  EXPECT_EQ(t.rule->Throw(turn, m), kPlayRefused);
  t.rule->FinishHand();
  EXPECT_EQ(t.Start(p), 1) << "the next hand starts as usual";
}

TEST(LeaverSettlement, NoResultMovesNothing) {
  const int32_t silver[4] = {1000, 500, 2000, 300};
  LeaverTable t(silver, 0);
  HandParams p;
  p.baseScoreInput = 50;
  p.penaltyPercent = 50;
  // A fixed fee and a penalty are both set, so the zeros below show that a hand without result
  // skips the charges as well as the loss.
  p.settlementMode = 7;
  p.fixedFee = 5;
  ASSERT_EQ(t.Start(p), 1);
  LeaverRecord leaver{};
  ASSERT_TRUE(t.rule->SettleLeaver(leaver, 0, 4, true));
  EXPECT_EQ(leaver.noResult, 1);
  HandResultRecord r{};
  ASSERT_TRUE(t.rule->FillHandResult(r, 0));
  for (int s = 0; s < 4; ++s) {
    // The bitwise or is zero only when all three values are zero, so one check covers them.
    EXPECT_EQ(r.silverResult[s] | r.fee[s] | r.pointResult[s], 0) << s;
    EXPECT_EQ(t.rule->GetSeatPlayer(s)->silver, silver[s]);
  }
}

// The leaver's loss is shared by the players taking part, evenly over
// their teams first: partners of the leaver receive nothing while other
// teams take part.
TEST(LeaverSettlement, SharesFollowTheTeams) {
  // Equal holdings keep silver out of the picture; only the points are compared.
  const int32_t silver[4] = {1000, 1000, 1000, 1000};
  const struct {
    const char* what;
    int32_t teams[4];
    // Between partnerships the 7 points of seat 0 go to seats 1 and 3 as 4 and 3, the odd point to
    // the first seat walked to.
    int seat, points;
    int32_t pointResult[4];
  } cases[] = {
      {"each seat its own team", {0, 1, 2, 3}, 0, 7, {-7, 3, 2, 2}},
      {"partnerships: the opponents share", {0, 1, 0, 1}, 0, 7, {-7, 4, 0, 3}},
      {"one team against the leaver's", {0, 0, 0, 1}, 1, 5, {0, -5, 0, 5}},
      {"everyone in the leaver's team: all share", {2, 2, 2, 2}, 3, 4, {2, 1, 1, -4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LeaverTable t(silver, 0);
    HandParams p;
    p.pointsPerResultInput = 1;
    ASSERT_EQ(t.Start(p), 1);
    // The teams are set on the running hand, before the settlement that reads them.
    for (int s = 0; s < 4; ++s) t.rule->SetTeam(s, c.teams[s]);
    LeaverRecord leaver{};
    ASSERT_TRUE(t.rule->SettleLeaver(leaver, c.seat, c.points, false));
    HandResultRecord r{};
    ASSERT_TRUE(t.rule->FillHandResult(r, c.seat));
    for (int s = 0; s < 4; ++s) EXPECT_EQ(r.pointResult[s], c.pointResult[s]) << s;
  }
}

TEST(LeaverSettlement, LeaverRules) {
  const struct {
    // A loss stops at the holding, and a holding of zero or below allows no loss at all: -20 gives
    // 0, not a gain of 20. A gain passes unchanged even when it exceeds the holding.
    int32_t holding, change, want;
  } caps[] = {{300, -500, -300}, {300, -200, -200}, {0, -5, 0}, {-20, -5, 0}, {50, 70, 70}};
  for (const auto& c : caps)
    EXPECT_EQ(CTableRuleBase::CapAtHolding(c.holding, c.change), c.want)
        << c.holding << " " << c.change;
  const struct {
    // A gain is cut to 0 and its fee is dropped with it; a loss or a zero change keeps the fee of
    // 3.
    int32_t change, fee, want, wantFee;
  } wins[] = {{-40, 3, -40, 3}, {0, 3, 0, 3}, {25, 3, 0, 0}};
  for (const auto& c : wins) {
    // The fee is read and written through the pointer, so each const case works on a copy.
    int32_t fee = c.fee;
    EXPECT_EQ(CTableRuleBase::NoWinForLeaver(c.change, &fee), c.want) << c.change;
    EXPECT_EQ(fee, c.wantFee) << c.change;
  }
}

// Drawn settings (every mode, both loss caps, fees, stake caps, holdings
// from nothing to near the 32-bit limit), a drawn leaver, loss cap and
// penalty: the sums hold and the leaver rules hold.
TEST(LeaverSettlement, ZeroSumUnderEverySetting) {
  // The fixed seed repeats the same hands on every run with one standard library. The
  // distributions may draw differently in another, so the counts at the end are loose lower
  // bounds.
  std::mt19937 gen(4242);
  int withLoss = 0, withPenalty = 0;
  for (int hand = 0; hand < 6000; ++hand) {
    SettlementSetting setting = DrawSettlementSetting(gen);
    setting.params.lossCap = DrawIn(gen, 0, 2) == 0 ? DrawIn(gen, 1, 5000) : 0;
    setting.params.penaltyPercent = DrawIn(gen, 0, 1) ? DrawIn(gen, 0, 150) : 0;
    const int seat = DrawIn(gen, 0, 3);
    // Points of zero or below are drawn too, to cover a leaver who has nothing to lose.
    const int32_t points = DrawIn(gen, -2, 40);
    // The flags passed here are replaced by those of the setting in StartWithSetting. One table in
    // four gets a second id, which raises the stake multiplier up to 60 / 10 + 1 = 7.
    LeaverTable t(setting.silver, 0, DrawIn(gen, 0, 3) ? 0 : DrawIn(gen, 1, 60));
    SCOPED_TRACE(Describe(setting) + " leaver " + std::to_string(seat) + " points " +
                 std::to_string(points) + " hand " + std::to_string(hand));
    ASSERT_EQ(StartWithSetting(*t.rule, setting), 1);
    LeaverRecord leaver{};
    ASSERT_TRUE(t.rule->SettleLeaver(leaver, seat, points, false));
    HandResultRecord r{};
    ASSERT_TRUE(t.rule->FillHandResult(r, seat));
    int32_t after[4];
    t.SilverAfter(after);
    ExpectLeaverSettlement(r, leaver, after, setting.params.lossCap);
    // The checks are non-fatal expectations inside a helper, so the loop has to stop itself to
    // report just the first bad hand.
    if (HasFailure()) return;
    withLoss += r.silverResult[seat] < 0;
    withPenalty += leaver.penalty > 0;
  }
  // Without these counts the loop could pass on hands in which nobody lost or paid a penalty.
  EXPECT_GT(withLoss, 1000);
  EXPECT_GT(withPenalty, 300);
}

}  // namespace
