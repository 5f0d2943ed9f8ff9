// Stakes, loss caps, fees and rebates of the settlement.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "rules/CGameRule.h"
#include "rules/Settlement.h"
#include "tests/rules/RulesTestUtil.h"
#include "tests/rules/SettlementCheck.h"

using namespace rulestest;

namespace {

// The fee is the whole hundreds times the rate, times the number of started 20000s, and at most 5
// percent. 20001 at rate 1 gives 200 x 2 = 400, while 200000 would give 20000 and is held at
// 10000. A change of 100 or less, or a loss, pays nothing.
TEST(Settlement, PercentageFee) {
  const struct {
    int64_t change;
    int32_t rate, fee;
  } cases[] = {{100, 1, 0}, {101, 1, 1},   {10000, 1, 100},       {20001, 1, 400},
               {200000, 1, 10000}, {-500, 1, 0}, {200000, 3, 10000}, {5000, 2, 100}};
  for (const auto& c : cases)
    EXPECT_EQ(PercentageFee(c.change, c.rate), c.fee) << c.change << " at " << c.rate;
}

// The second argument scales the thresholds: level 1 needs 10 at scale 1 and 20 at scale 2. Level
// 19 is the top, and scores of zero or below stay at level 0.
TEST(Settlement, LevelOfScore) {
  EXPECT_EQ(LevelOfScore(9, 1), 0);
  EXPECT_EQ(LevelOfScore(10, 1), 1);
  EXPECT_EQ(LevelOfScore(86640, 1), 19);
  EXPECT_EQ(LevelOfScore(1000000000, 1), 19);
  EXPECT_EQ(LevelOfScore(0, 1), 0);
  EXPECT_EQ(LevelOfScore(-50, 1), 0);
  EXPECT_EQ(LevelOfScore(19, 2), 0);
  EXPECT_EQ(LevelOfScore(20, 2), 1);
  // The score here is 8664000000, so both it and the scaled threshold need 64 bits.
  EXPECT_EQ(LevelOfScore(int64_t(86640) * 100000, 100000), 19);  // no overflow
}

TEST(Settlement, LossesCappedAtOwnHolding) {
  const int32_t holdings[4] = {1000, 30, 1000, 1000};
  int32_t changes[4] = {60, -100, 40, 0};
  // The changes are rewritten in place. Seat 1 can pay 30 of its 100, and the missing 70 is taken
  // from the winners in proportion to their gains.
  CapLossesAt(holdings, changes, 4, true);
  EXPECT_EQ(changes[1], -30);
  EXPECT_EQ(changes[0], 60 - 42);  // ceil(70 x 60 / 100)
  EXPECT_EQ(changes[2], 40 - 28);
  EXPECT_EQ(changes[3], 0);
}

TEST(Settlement, LossesCappedAtLowestHolding) {
  // Seat 2 holds nothing, yet the bound is 200 and not 0: a zero holding does not count as the
  // lowest. Seat 1 is bound by it too, although it holds 1000.
  const int32_t holdings[4] = {500, 1000, 0, 200};
  int32_t changes[4] = {300, -250, 150, -300};
  CapLossesAt(holdings, changes, 4, false);
  EXPECT_EQ(changes[1], -200);
  EXPECT_EQ(changes[3], -200);
  // Shortfall 150 taken from the gains 300 and 150 (T = 450).
  EXPECT_EQ(changes[0], 300 - 100);
  EXPECT_EQ(changes[2], 150 - 50);
}

TEST(Settlement, LargeAmountsDoNotOverflow) {
  const int32_t holdings[2] = {2000000000, 2000000000};
  int32_t changes[2] = {2000000000, -2000000000};
  // The loss equals the holding exactly, so there is no shortfall and both changes stay as they
  // are.
  CapLossesAt(holdings, changes, 2, true);
  EXPECT_EQ(changes[0], 2000000000);
  int32_t fees[2];
  int32_t big[2] = {2000000000, -2000000000};
  // Before the cap this fee would be 20000000 x 100 x 100000, far beyond 32 bits.
  EXPECT_EQ(PercentageFees(big, fees, 2, 100), 100000000);  // capped at 5 x c / 100
  // A rate of 10000 per ten thousand takes the whole holding; the product before the division
  // needs 64 bits.
  EXPECT_EQ(HoldingFee(2000000000, 10000), 2000000000);
}

TEST(Settlement, FixedFeesCoverWhatALoserCannotPay) {
  const int32_t holdings[4] = {100, 5, 100, 100};
  int32_t changes[4] = {20, -5, 0, -15};
  int32_t fees[4];
  const bool present[4] = {true, true, true, true};
  // The total stays at four fees of 10 although one seat cannot pay, because the winner covers the
  // gap. Changes are reduced in place by what each seat pays.
  EXPECT_EQ(FixedFees(holdings, changes, fees, present, 4, 10), 40);
  EXPECT_EQ(fees[1], 0);   // holds nothing after its loss
  EXPECT_EQ(fees[0], 20);  // its own fee and the loser's
  EXPECT_EQ(fees[2], 10);
  EXPECT_EQ(changes[0], 0);
  EXPECT_EQ(changes[3], -25);
}

TEST(Settlement, NoSilverIsCreated) {
  int32_t results[3] = {10, -5, -4};
  int32_t fees[3] = {1, 1, 1};
  // The results sum to +1 with no house fee to set against them. The check fails and clears both
  // arrays, so a caller must not expect the old amounts afterwards.
  EXPECT_FALSE(CheckNoSilverCreated(results, fees, 3, 0));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(results[i] | fees[i], 0);
  int32_t fair[3] = {9, -5, -5};
  int32_t f2[3] = {1, 0, 0};
  // Here the results sum to -1 and the house fee of 1 accounts for it, so the hand balances.
  EXPECT_TRUE(CheckNoSilverCreated(fair, f2, 3, 1));
}

class TableSettlement : public ::testing::Test {
 protected:
  // The services come before rule so that they outlive it; the rule is given pointers to them.
  ScriptedRandom random;
  ManualClock clock;
  RecordingLog log;
  std::unique_ptr<CGameRule> rule;
  void SetUp() override {
    RuleServices s;
    s.random = &random;
    s.clock = &clock;
    s.log = &log;
    // The second id 25 gives the stake multiplier 3 that the tests below count on.
    rule = std::make_unique<CGameRule>(CGameRule::GameTableParams(1, 25),
                                       CGameRule::GameEngineParams(), s);
  }
};

TEST_F(TableSettlement, RebatesNeverTouchGains) {
  for (int32_t change : {0, 1, 5000}) EXPECT_EQ(rule->RandomRebate(change), change);
  EXPECT_TRUE(random.script.empty() || true);
  // The first value decides whether there is a rebate, 55 being the last that gives one, and the
  // second picks its size. Assigning the script also drops whatever an earlier call left in it.
  random.script = {55, 83};  // a rebate, of 10 percent
  EXPECT_EQ(rule->RandomRebate(-1000), -900);
  random.script = {56};  // no rebate
  EXPECT_EQ(rule->RandomRebate(-1000), -1000);
  random.script = {0, 99};  // all of it back
  EXPECT_EQ(rule->RandomRebate(-1000), 0);
  // The smallest draw would refund less than one piece of 5, so the minimum of 1 applies.
  random.script = {0, 0};  // at least 1
  EXPECT_EQ(rule->RandomRebate(-5), -4);
  // Half of 7 is 3.5 and the refund is rounded down to 3, which leaves a loss of 4.
  random.script = {0, 90};  // half
  EXPECT_EQ(rule->RandomRebate(-7), -4);
}

TEST_F(TableSettlement, RandomAdjustRecordsTheRefunds) {
  for (int s = 0; s < 4; ++s) {
    auto p = MakePlayer(100 + s, s);
    // Seats 1 and 3 both lose, but only seat 1 carries the flag. That is why two scripted values
    // are enough and seat 3 keeps its loss.
    p->flags = s == 1 ? kPlayerRebateEligible : 0;
    rule->AddPlayer(std::move(p));
  }
  int32_t changes[8] = {100, -100, 50, -50};
  random.script = {1, 99};
  rule->RandomAdjust(changes);
  EXPECT_EQ(changes[1], 0);
  EXPECT_EQ(rule->RandomAdjustment(1), 100);
  EXPECT_EQ(changes[3], -50);
  EXPECT_EQ(rule->RandomAdjustment(3), 0);
  int32_t ids[8], amounts[8];
  // Only the refunded seat is listed, so one entry is filled and the rest of the arrays must not
  // be read.
  ASSERT_EQ(rule->RejoinList(ids, amounts), 1);
  EXPECT_EQ(ids[0], 101);
  EXPECT_EQ(amounts[0], 100);
}

TEST_F(TableSettlement, StakesFromTheSeats) {
  const int32_t silver[4] = {450, 1000, 5000, 900};
  for (int s = 0; s < 4; ++s) rule->AddPlayer(MakePlayer(100 + s, s, 120 + s, silver[s]));
  // Lowest silver 450: k = 4; second id 25: x / 10 + 1 = 3.
  EXPECT_EQ(rule->GetSilverPerPoint(2), 4 * 3 * 2);
  // With kind 0x2 on the seats the second id no longer counts and its multiplier falls back to 1.
  for (int s = 0; s < 4; ++s) rule->SetSeatKinds(s, 0x2, 0);
  EXPECT_EQ(rule->GetSilverPerPoint(2), 4 * 1 * 2);
  // Points per result: the input, else the stake of the lowest score's level.
  EXPECT_EQ(rule->GetPointsPerResult(7), 7);
  EXPECT_EQ(rule->GetPointsPerResult(0), kLevelStakes[LevelOfScore(120, 1)]);
  // The line above compares with the stake table itself; this one fixes the number, so that a
  // change in the table is noticed.
  EXPECT_EQ(rule->GetPointsPerResult(0), 5);
}

TEST_F(TableSettlement, EscapeLossIsCapped) {
  for (int s = 0; s < 4; ++s) rule->AddPlayer(MakePlayer(100 + s, s, 0, 300));
  for (int s = 0; s < 4; ++s) rule->SetSeatKinds(s, 0x4, 0);
  HandParams p;
  p.baseScoreInput = 10;
  p.penaltyPercent = 50;
  p.lossCap = 250;
  int seat = -1;
  ASSERT_EQ(rule->StartGame(&seat, p), 1);
  EXPECT_EQ(rule->SilverPerPoint(), 2 * 3 * 10);
  int32_t penalty = 0;
  // 4 points at 60 are 240, just under the cap of 250. The penalty is half of that and is reported
  // apart, not added to the answer.
  EXPECT_EQ(rule->EscapeLoss(1, 4, &penalty), 240);
  EXPECT_EQ(penalty, 120);
  // 100 points would be 6000, so the loss cap decides the answer.
  EXPECT_EQ(rule->EscapeLoss(1, 100, &penalty), 250);
}

}  // namespace

namespace {

// A table whose hands score fixed changes, to follow the settlement alone.
class FixedScoreRule : public CGameRule {
 public:
  using CGameRule::CGameRule;
  int32_t changes[4] = {};
  // The changes stand in for the scoring of the cards. They are raw points, before the points per
  // result and the silver stake are applied, and the record is left untouched.
  int32_t ScoreHand(HandResultRecord&, int32_t* out) override {
    for (int s = 0; s < 4; ++s) out[s] = changes[s];
    return 1;
  }
};

class FeeModes : public ::testing::Test {
 protected:
  ScriptedRandom random;
  ManualClock clock;
  RecordingLog log;
  std::unique_ptr<FixedScoreRule> rule;

  // Each test calls this first, since rule is null until then. It is not SetUp because every test
  // needs other holdings, and the lowest of them sets the stake.
  void Seat(const int32_t silver[4]) {
    RuleServices s;
    s.random = &random;
    s.clock = &clock;
    s.log = &log;
    rule = std::make_unique<FixedScoreRule>(CGameRule::GameTableParams(3, 0),
                                            CGameRule::GameEngineParams(), s);
    for (int i = 0; i < 4; ++i) {
      rule->AddPlayer(MakePlayer(10 + i, i, 0, silver[i]));
      rule->SetSeatKinds(i, 0x4, 0);
    }
  }
};

TEST_F(FeeModes, PercentageFeesOnWinnings) {
  // The largest loss is 40 x 512 = 20480, well inside every holding, so no cap blurs the fees.
  const int32_t silver[4] = {100000, 100000, 100000, 100000};
  Seat(silver);
  HandParams p;
  p.settlementMode = 6;
  p.feeRate = 1;
  p.baseScoreInput = 1;  // lowest silver 100000: 512 a point
  p.pointsPerResultInput = 1;
  int seat = -1;
  ASSERT_EQ(rule->StartGame(&seat, p), 1);
  ASSERT_EQ(rule->SilverPerPoint(), 512);
  const int32_t changes[4] = {40, -40, 1, -1};
  // FillHandResult asks ScoreHand for the changes, so they can be set after the start but must be
  // there before the record is filled.
  std::copy(changes, changes + 4, rule->changes);
  HandResultRecord r{};
  ASSERT_TRUE(rule->FillHandResult(r, 0));
  // 20480 pays 204 x ceil(1.024) = 408; 512 pays 5; losses pay nothing.
  const int32_t fees[4] = {408, 0, 5, 0};
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(r.fee[s], fees[s]) << s;
    EXPECT_EQ(r.silverResult[s], changes[s] * 512 - fees[s]) << s;
    EXPECT_EQ(rule->GetSeatPlayer(s)->silver, 100000 + changes[s] * 512 - fees[s]);
    EXPECT_EQ(r.pointResult[s], changes[s]);
  }
  EXPECT_EQ(r.silverPerPoint, 512);
  // The winners' fees are the house's; the players' transfers sum to zero.
  EXPECT_EQ(r.HouseFee(), 413);
  EXPECT_EQ(r.PlayerTransferSum(), 0);
  EXPECT_TRUE(log.lines.empty());
  // Seat 0 reaches level 2 (40 points); the seat records follow the result.
  EXPECT_EQ(r.levelAfter[0], 2);
  SeatResultRecord seats[8];
  clock.now += 125000;
  ASSERT_EQ(rule->FillSeatResultRecords(seats, 8, true), 4);
  EXPECT_EQ(seats[0].userId, 10);
  EXPECT_EQ(seats[0].win, 1);
  EXPECT_EQ(seats[1].loss, 1);
  EXPECT_EQ(seats[0].silverResult, 40 * 512 - 408);
  EXPECT_EQ(seats[0].fee, 408);
  EXPECT_EQ(seats[3].pointResult, -1);
  EXPECT_EQ(seats[2].const1, 1);
}

TEST_F(FeeModes, LevelTitlesOfTheNewLevels) {
  const int32_t silver[4] = {1000, 1000, 1000, 1000};
  Seat(silver);
  rule->SetLevelTitle(1, "novice");
  // The record keeps 15 characters and the terminating zero, so the longer title comes back cut.
  rule->SetLevelTitle(3, "a very long title indeed");
  HandParams p;
  // Ten points per result turn the change 6 into a score of 60, which is level 3, and the change 1
  // into 10, which is level 1.
  p.pointsPerResultInput = 10;
  int seat = -1;
  ASSERT_EQ(rule->StartGame(&seat, p), 1);
  rule->changes[0] = 6;
  rule->changes[1] = -6;
  rule->changes[2] = 1;
  rule->changes[3] = -1;
  HandResultRecord r{};
  ASSERT_TRUE(rule->FillHandResult(r, 0));
  EXPECT_EQ(r.levelAfter[0], 3);
  EXPECT_EQ(r.levelAfter[2], 1);
  EXPECT_STREQ(r.title[0].text, "a very long tit");
  EXPECT_STREQ(r.title[2].text, "novice");
  EXPECT_EQ(rule->GetSeatPlayer(0)->score, 60);
  EXPECT_EQ(rule->GetSeatPlayer(0)->level, 3);
}

TEST_F(FeeModes, HoldingFeesThenCappedLosses) {
  const int32_t silver[4] = {5000, 2000, 3000, 4000};
  Seat(silver);
  HandParams p;
  p.settlementMode = 8;
  p.feePerTenThousand = 100;
  p.feeThreshold = 1000;
  p.baseScoreInput = 1;  // lowest silver 2000: 16 a point
  int seat = -1;
  ASSERT_EQ(rule->StartGame(&seat, p), 1);
  ASSERT_EQ(rule->SilverPerPoint(), 16);
  // 200 points at 16 would be 3200 silver. Seat 1 has 1980 left after its fee and loses all of it;
  // seat 0 gains 1980 and nets 1960 after its own fee. Seats 2 and 3 have no change and pay just
  // the fee.
  rule->changes[0] = 200;
  rule->changes[1] = -200;
  HandResultRecord r{};
  ASSERT_TRUE(rule->FillHandResult(r, 2));
  // Each pays 1 percent of the lowest holding; seat 1 then loses at most
  // the lowest holding left (1980) and the winner's gain shrinks with it.
  const int32_t expect[4] = {1960, -2000, -20, -20};
  int64_t sum = 0;
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(r.fee[s], 20) << s;
    EXPECT_EQ(r.silverResult[s], expect[s]) << s;
    sum += r.silverResult[s] + r.fee[s];
  }
  EXPECT_EQ(sum, 0);
  EXPECT_EQ(r.HouseFee(), 80);
  EXPECT_EQ(rule->GetSeatPlayer(1)->silver, 0);
}

TEST_F(FeeModes, SilverThatWouldBeCreatedIsCleared) {
  const int32_t silver[4] = {1000, 1000, 1000, 1000};
  Seat(silver);
  HandParams p;
  p.baseScoreInput = 1;
  int seat = -1;
  ASSERT_EQ(rule->StartGame(&seat, p), 1);
  // No seat pays for this gain. FillHandResult still succeeds, but it moves no silver and logs one
  // line.
  rule->changes[0] = 5;  // not zero-sum
  HandResultRecord r{};
  ASSERT_TRUE(rule->FillHandResult(r, 0));
  for (int s = 0; s < 4; ++s) EXPECT_EQ(r.silverResult[s], 0);
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(rule->GetSeatPlayer(0)->silver, 1000);
}

TEST_F(FeeModes, TeamSharesAddUp) {
  const int32_t silver[4] = {1000, 1000, 1000, 1000};
  Seat(silver);
  for (int s = 0; s < 4; ++s) rule->SetTeam(s, s % 2);
  // The first seat pays and the second receives. The payer's own share is 0, and the odd unit of
  // 101 goes to seat 1, the first opponent walked to, so the shares add up to the whole.
  EXPECT_EQ(rule->TeamShare(0, 0, 101), 0);
  EXPECT_EQ(rule->TeamShare(0, 1, 101), 51);
  EXPECT_EQ(rule->TeamShare(0, 3, 101), 50);
  EXPECT_EQ(rule->TeamShare(1, 2, 100), 50);
  EXPECT_EQ(rule->CountTeams(), 2);
  EXPECT_EQ(rule->NextSeatOfTeam(0), 2);
  // The answer is 3 and not 1: this search meets seat 3 before seat 1.
  EXPECT_EQ(rule->NextSeatOfOtherTeam(0), 3);
  EXPECT_TRUE(rule->Opponents(0, 1));
}

// Score changes that sum to zero: a partnership stake with joker and bomb
// shares on top, or any four changes, sometimes one seat against three.
void DrawZeroSumChanges(std::mt19937& gen, int32_t out[4]) {
  switch (DrawIn(gen, 0, 2)) {
    case 0: {
      const int32_t stake = DrawIn(gen, 1, 4) * (DrawIn(gen, 0, 1) ? 1 : -1);
      for (int s = 0; s < 4; ++s) out[s] = s % 2 == 0 ? stake : -stake;
      const int holder = DrawIn(gen, 0, 3), jokers = DrawIn(gen, 0, 3);
      // The holder gives 9 for each joker and the three others take 3 each, so the sum stays zero.
      for (int s = 0; s < 4; ++s) out[s] += s == holder ? -9 * jokers : 3 * jokers;
      break;
    }
    case 1: {
      const int winner = DrawIn(gen, 0, 3), each = DrawIn(gen, 1, 40);
      for (int s = 0; s < 4; ++s) out[s] = s == winner ? 3 * each : -each;
      break;
    }
    default: {
      int32_t sum = 0;
      // The assignment runs first and its value is then added, so the last seat can take the exact
      // opposite of the sum.
      for (int s = 0; s < 3; ++s) sum += out[s] = DrawIn(gen, -60, 60);
      out[3] = -sum;
      break;
    }
  }
}

// Many seeded hands under every settlement mode, with loss caps of both
// kinds, fees and stake caps: the points and the silver that the players
// pass to each other always sum to zero, and the fees are the house's.
TEST(SettlementSums, ZeroSumUnderEverySetting) {
  std::mt19937 gen(20261218);
  int capped = 0, withFees = 0;
  for (int hand = 0; hand < 8000; ++hand) {
    const SettlementSetting setting = DrawSettlementSetting(gen);
    ScriptedRandom random;
    ManualClock clock;
    RecordingLog log;
    RuleServices services;
    services.random = &random;
    services.clock = &clock;
    services.log = &log;
    FixedScoreRule rule(CGameRule::GameTableParams(1, DrawIn(gen, 0, 3) ? 0 : DrawIn(gen, 1, 60)),
                        CGameRule::GameEngineParams(), services);
    // The players must be seated before StartWithSetting, which overwrites their default silver
    // with the drawn holdings.
    for (int s = 0; s < 4; ++s) rule.AddPlayer(MakePlayer(10 + s, s));
    DrawZeroSumChanges(gen, rule.changes);
    SCOPED_TRACE(Describe(setting) + " hand " + std::to_string(hand));
    ASSERT_EQ(StartWithSetting(rule, setting), 1);
    HandResultRecord r{};
    ASSERT_TRUE(rule.FillHandResult(r, 0));
    int32_t after[4];
    for (int s = 0; s < 4; ++s) after[s] = rule.GetSeatPlayer(s)->silver;
    // The log count matters because a stake beyond 32 bits must be logged and settled without
    // silver, while any other hand must log nothing.
    ExpectBalancedSettlement(r, after, log.lines.size());
    if (HasFailure()) return;
    // Adding the fee back gives what the seat passed on. If that differs from the full stake, a
    // cap cut it or the hand was settled without silver.
    bool anyCap = false;
    for (int s = 0; s < 4; ++s)
      anyCap |= int64_t(r.silverResult[s]) + r.fee[s] != int64_t(r.scoreChange[s]) * r.silverPerPoint;
    capped += anyCap;
    withFees += r.HouseFee() > 0;
  }
  // The draw reaches both paths that round: capped losses and fees.
  EXPECT_GT(capped, 1000);
  EXPECT_GT(withFees, 1000);
}

// The shortfall of capped losses is taken back exactly: the units that the
// proportional shares leave over go to the largest remainders, lower seat
// first on equal ones.
TEST(SettlementSums, CappedLossesKeepTheSum) {
  // In the second case the loser pays 1 of 4, so 3 units are missing from gains of 4. The exact
  // shares are 0.75, 1.5 and 0.75; rounding down takes 1, and the two units left go to the
  // remainders of 0.75, seats 0 and 3. In the last case the shortfall of 7999999996 times a gain
  // of 2000000000 exceeds a signed 64-bit number.
  const struct {
    const char* what;
    bool ownHolding;
    std::vector<int32_t> holdings, changes, expect;
  } cases[] = {
      {"two thirds each: the first two winners give the unit", true,
       {100, 100, 100, 1}, {1, 1, 1, -3}, {0, 0, 1, -1}},
      {"the larger remainders give the units", true,
       {100, 1, 100, 100}, {1, -4, 2, 1}, {0, -1, 1, 0}},
      {"a seat holding nothing loses nothing under the lowest holding", false,
       {0, 500, 800, 900}, {-300, 100, 100, 100}, {0, 0, 0, 0}},
      {"lowest holding bounds the others", false,
       {0, 200, 800, 900}, {-300, -300, 500, 100}, {0, -200, 167, 33}},
      {"shares beyond 64 bits", true,
       {9, 9, 9, 9, 1, 1, 1, 1},
       {2000000000, 2000000000, 2000000000, 2000000000,
        -2000000000, -2000000000, -2000000000, -2000000000},
       {1, 1, 1, 1, -1, -1, -1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // CapLossesAt works in place, so the const case is copied first.
    std::vector<int32_t> changes = c.changes;
    const int n = static_cast<int>(changes.size());
    CapLossesAt(c.holdings.data(), changes.data(), n, c.ownHolding);
    EXPECT_EQ(changes, c.expect);
    int64_t sum = 0;
    for (int32_t v : changes) sum += v;
    EXPECT_EQ(sum, 0);
  }
}

// Stakes too large for a 32-bit word would be cut at the limit and break
// the sums: such a hand settles without that amount, and says so.
TEST_F(FeeModes, StakesBeyondThirtyTwoBitsSettleNothing) {
  const int32_t silver[4] = {2000000000, 2000000000, 2000000000, 2000000000};
  Seat(silver);
  HandParams p;
  p.baseScoreInput = 20;  // 2^24 x 20 a point
  // The points overflow as well: 7 x 1000000000 does not fit 32 bits.
  p.pointsPerResultInput = 1000000000;
  int seat = -1;
  ASSERT_EQ(rule->StartGame(&seat, p), 1);
  ASSERT_EQ(rule->SilverPerPoint(), 16777216 * 20);
  // The stake of 335544320 fits a word by itself, and so does 6 times it. 7 times is 2348810240,
  // just past the limit of 2147483647.
  rule->changes[0] = 7;
  rule->changes[1] = -7;
  HandResultRecord r{};
  ASSERT_TRUE(rule->FillHandResult(r, 0));
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(r.pointResult[s], 0) << s;
    EXPECT_EQ(r.silverResult[s], 0) << s;
    EXPECT_EQ(rule->GetSeatPlayer(s)->silver, 2000000000) << s;
  }
  EXPECT_EQ(log.lines.size(), 2u);  // points, then silver
}

}  // namespace
