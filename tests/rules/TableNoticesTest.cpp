// The notices a table fills and applies, the per-seat fees, the rebate
// table and the next hand's base.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "rules/CGameRule.h"
#include "tests/rules/RulesTestUtil.h"

using namespace rulestest;

namespace {

// A table whose hands score fixed changes.
class FixedRule : public CGameRule {
 public:
  using CGameRule::CGameRule;
  // Changes by seat, summing to zero. Seat 1 loses 3, which makes it the lowest in score and in
  // silver once a hand is settled.
  int32_t changes[4] = {3, -3, 1, -1};
  // The hand record is ignored, so results depend on the fixed changes and not on any play. Four
  // values are written, so out needs room for four.
  int32_t ScoreHand(HandResultRecord&, int32_t* out) override {
    for (int s = 0; s < 4; ++s) out[s] = changes[s];
    return 1;
  }
};

// Fixture with a four-player table ready in `rule`. Tests that need an untouched table call
// MakeTable again; all tables of one test share the same clock, log, random script and ini.
class TableNotices : public ::testing::Test {
 protected:
  ScriptedServices services;
  // These references are bound to members of services, so services has to be declared before them.
  ScriptedRandom& random = services.random;
  ManualClock& clock = services.clock;
  RecordingLog& log = services.log;
  MapIni& ini = services.ini;
  // Declared last and therefore destroyed first, while the services it was given still exist.
  std::unique_ptr<FixedRule> rule;

  // Two calls give tables with equal players, which lets a notice filled by one be applied to the
  // other. Seat i holds user 60+i, score 10*i and silver 1000+i, so the lowest holding at the
  // start is 1000.
  std::unique_ptr<FixedRule> MakeTable(int32_t tableId) {
    auto t = std::make_unique<FixedRule>(CGameRule::GameTableParams(tableId, 0),
                                         CGameRule::GameEngineParams(), services.Get());
    for (int i = 0; i < 4; ++i) {
      t->AddPlayer(MakePlayer(60 + i, i, 10 * i, 1000 + i));
      t->SetSeatKinds(i, 0x4, 0);
    }
    return t;
  }
  void SetUp() override { rule = MakeTable(9); }
  // A hand started with 10 points and 2 silver a point, then settled.
  void SettleHand(FixedRule& t) {
    HandParams p;
    // Multiplies the changes: a result of 3 becomes 30 points.
    p.pointsPerResultInput = 10;
    p.baseScoreInput = 1;
    int seat = -1;
    // A failed ASSERT in this helper returns from the helper only; the calling test goes on.
    // ASSERT also requires the helper to return void.
    ASSERT_EQ(t.StartGame(&seat, p), 1);
    HandResultRecord r{};
    ASSERT_TRUE(t.FillHandResult(r, 0));
  }
};

TEST_F(TableNotices, HeaderTellsTheTable) {
  // The clock is set before the reset, because the header reports the tick of the last reset.
  clock.now = 5000;
  rule->FullReset();
  for (int i = 0; i < 4; ++i) {
    rule->AddPlayer(MakePlayer(60 + i, i));
    rule->SetSeatKinds(i, 0x4 | 0x4000, 0);
  }
  NoticeHeader h;
  rule->FillNoticeHeader(h, 77, 3, 12);
  EXPECT_EQ(h.seatCount, 4);
  EXPECT_EQ(h.tableId, 9);
  EXPECT_EQ(h.callerWord, 77);
  EXPECT_EQ(h.resetTick, 5000u);
  EXPECT_EQ(h.flagBits, 0) << "the all-seats flags come with a hand";
  EXPECT_EQ(h.entryCount, 3);
  EXPECT_EQ(h.entrySize, 12);
  int seat = -1;
  ASSERT_EQ(rule->StartGame(&seat, HandParams()), 1);
  rule->FillNoticeHeader(h, 0, 0, 0);
  // The kinds were set before the first header too, but their bits appear only now that a hand has
  // started.
  EXPECT_EQ(h.flagBits, kNoticeSilverTable | kNoticeAllKind4000 | kNoticeHandRunning);
  EXPECT_EQ(h.handCount, 1);
}

TEST_F(TableNotices, ResultNoticeAppliesToAnotherTable) {
  uint8_t buffer[sizeof(NoticeHeader) + 8 * sizeof(SeatResultRecord)];
  EXPECT_EQ(rule->FillResultNotice(buffer, sizeof buffer, 1, false), 0u) << "no result yet";
  SettleHand(*rule);
  // Room for the header but not for the records: nothing partial is reported, the size is 0.
  EXPECT_EQ(rule->FillResultNotice(buffer, sizeof(NoticeHeader) + 10, 1, false), 0u)
      << "too small";
  const size_t n = rule->FillResultNotice(buffer, sizeof buffer, 1, false);
  ASSERT_EQ(n, sizeof(NoticeHeader) + 4 * sizeof(SeatResultRecord));
  NoticeHeader h;
  // Copying avoids reading a struct through a byte buffer that need not be aligned for it.
  std::memcpy(&h, buffer, sizeof h);
  EXPECT_EQ(h.entryCount, 4);
  SeatResultRecord first;
  std::memcpy(&first, buffer + sizeof h, sizeof first);
  EXPECT_EQ(first.userId, 60);
  EXPECT_EQ(first.pointResult, 30);
  EXPECT_EQ(first.silverResult, 3 * 8);  // 8 silver a point: lowest holding 1000

  // A table that still holds the players as they were takes the results.
  auto other = MakeTable(9);
  // The return value counts the entries applied. Seat 0, for example, goes from score 0 to 30 and
  // from silver 1000 to 1024, as on the table that sent the notice.
  ASSERT_EQ(other->ApplyResultNotice(buffer, n), 4);
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(other->GetSeatPlayer(s)->score, rule->GetSeatPlayer(s)->score) << s;
    EXPECT_EQ(other->GetSeatPlayer(s)->silver, rule->GetSeatPlayer(s)->silver) << s;
    EXPECT_EQ(other->GetSeatPlayer(s)->level, rule->GetSeatPlayer(s)->level) << s;
  }
  // Entries for a seat that another user holds, or outside the seats, are
  // skipped; a notice that is not well formed changes nothing.
  SeatResultRecord e = first;
  // The first two records are overwritten, one with a foreign user and one with a seat that does
  // not exist. The records of seats 2 and 3 are still good, hence the 2 applied below.
  e.userId = 99;
  std::memcpy(buffer + sizeof h, &e, sizeof e);
  e = first;
  e.seat = 6;
  std::memcpy(buffer + sizeof h + sizeof e, &e, sizeof e);
  auto third = MakeTable(9);
  EXPECT_EQ(third->ApplyResultNotice(buffer, n), 2);
  EXPECT_EQ(third->GetSeatPlayer(0)->score, 0);
  const struct {
    const char* what;
    int32_t count, entrySize;
    // The size told to ApplyResultNotice. The real buffer is larger in each case, so a short size
    // tests the length check without a short allocation.
    size_t size;
  } bad[] = {
      {"more entries than seats", 9, int32_t(sizeof(SeatResultRecord)), n},
      {"a negative count", -1, int32_t(sizeof(SeatResultRecord)), n},
      {"entries of another size", 4, 100, n},
      {"shorter than its entries", 4, int32_t(sizeof(SeatResultRecord)), n - 1},
      {"shorter than its header", 0, int32_t(sizeof(SeatResultRecord)), 10},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.what);
    // Starts from the good header, so only the entry count and entry size can differ.
    NoticeHeader forged = h;
    forged.entryCount = c.count;
    forged.entrySize = c.entrySize;
    std::memcpy(buffer, &forged, sizeof forged);
    auto fresh = MakeTable(9);
    log.lines.clear();
    EXPECT_EQ(fresh->ApplyResultNotice(buffer, c.size), -1);
    // Seat 2 began with 20; had its record been applied, the score would be 30.
    EXPECT_EQ(fresh->GetSeatPlayer(2)->score, 20);
    EXPECT_EQ(log.lines.size(), 1u);
  }
}

TEST_F(TableNotices, LevelTitlesLookersOnAndTakingPart) {
  rule->SetLevelTitle(0, "zero");
  rule->SetLevelTitle(1, "one");
  rule->GetSeatPlayer(1)->level = 1;
  LevelTitle titles[8];
  ASSERT_TRUE(rule->FillLevelTitles(titles));
  // The result is indexed by seat, not by level: seat 0 is of level 0 and seat 1 was given level
  // 1.
  EXPECT_STREQ(titles[0].text, "zero");
  EXPECT_STREQ(titles[1].text, "one");
  EXPECT_STREQ(titles[5].text, "") << "no seat 5";
  // The 0x1 on a single seat is enough to refuse the titles of the whole table.
  rule->SetSeatKinds(2, 0x4, 0x1);
  EXPECT_FALSE(rule->FillLevelTitles(titles));

  auto looker = MakePlayer(70, -1);
  // Set before the move below gives the player away to the table.
  looker->shuffleWord13 = 123;
  rule->AddLookerOn(std::move(looker), 2);
  rule->AddLookerOn(MakePlayer(71, -1), 2);
  EXPECT_EQ(rule->LookerOnWord(70), 123);
  EXPECT_EQ(rule->LookerOnWord(60), 0) << "a player is no looker-on";
  uint8_t buffer[256];
  const size_t n = rule->FillLookerOnNotice(2, buffer, sizeof buffer, 5);
  // Two user ids of 4 bytes each follow the header.
  ASSERT_EQ(n, sizeof(NoticeHeader) + 8);
  int32_t ids[2];
  std::memcpy(ids, buffer + sizeof(NoticeHeader), sizeof ids);
  EXPECT_EQ(ids[0], 70);
  EXPECT_EQ(ids[1], 71);
  EXPECT_EQ(rule->FillLookerOnNotice(8, buffer, sizeof buffer, 5), 0u);

  EXPECT_EQ(rule->AddToAccumulated(61, 40), 40);
  // The sum stops at the largest 32-bit value instead of overflowing. An id that is not at the
  // table adds nothing and returns 0.
  EXPECT_EQ(rule->AddToAccumulated(61, 2147483647), 2147483647);
  EXPECT_EQ(rule->AddToAccumulated(12345, 1), 0);

  // Only seats that are ready take part on a table of ready seats.
  rule->SetSeatKinds(0, 0x4, 0x1000);
  rule->SetSeatReady(0);
  rule->SetSeatReady(3);
  HandParams p;
  p.minReadySeats = 2;
  int seat = -1;
  ASSERT_EQ(rule->StartGame(&seat, p), 1);
  // One bit a seat: seats 1 and 2 are not ready, giving 0x2 and 0x4. The hand result carries the
  // same mask, 0x6.
  EXPECT_EQ(rule->NotTakingPartMask(), 0x2 | 0x4);
  const size_t m = rule->FillTakingPartNotice(buffer, sizeof buffer, 0);
  ASSERT_EQ(m, sizeof(NoticeHeader) + 2 * sizeof(SeatsRecordEntry));
  SeatsRecordEntry entries[2];
  std::memcpy(entries, buffer + sizeof(NoticeHeader), sizeof entries);
  EXPECT_EQ(entries[0].seat, 0);
  // Entries are packed without gaps, so the second one belongs to seat 3 and a reader must go by
  // its seat field.
  EXPECT_EQ(entries[1].seat, 3);
  EXPECT_EQ(entries[1].userId, 63);
  SeatResultRecord results[8];
  HandResultRecord r{};
  ASSERT_TRUE(rule->FillHandResult(r, 0));
  EXPECT_EQ(r.absentMask, 0x6);
  EXPECT_EQ(rule->FillSeatResultRecords(results, 8, true), 2);
}

// Word 104 is the next hand's silver per point; word 281 its points per
// result, or the server ini's base score of the table when that is set.
TEST_F(TableNotices, NextHandsBase) {
  const struct {
    int32_t configured;
    int32_t want;
  } cases[] = {{0, 1}, {-4, 1}, {250, 250}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.configured);
    // The key is the table id. The value for table 10 would show up as 999 if the wrong key were
    // read.
    ini.entries = {{"basescore", "9", c.configured}, {"basescore", "10", 999}};
    auto t = MakeTable(9);
    SettleHand(*t);
    HandResultRecord r{};
    ASSERT_TRUE(t->FillHandResult(r, 0));
    // The lowest holding after the hand is 977: 8 silver a point; the
    // lowest score is -20, of level 0: 1 point a result.
    EXPECT_EQ(r.nextSilverPerPoint, 8);
    // A configured value of 0 or below counts as not set, so the computed 1 stands.
    EXPECT_EQ(r.nextBaseScore, c.want);
  }
}

TEST_F(TableNotices, FeeOfOneSeat) {
  // Worked values: mode 1 with holding 30 and change -25 leaves 5, less than the fee of 10. Mode 8
  // takes 100 per ten thousand of the lowest holding, 300, which is 3. Mode 9 takes the same rate
  // of 5001, which is 50.01 and rounds up to 51.
  const struct {
    const char* what;
    int mode;
    int32_t fixedFee, feeRate, perTenThousand, threshold;
    int32_t holding, change, lowest;
    int32_t seatFee, holdingFee;
  } cases[] = {
      {"mode 1: the fixed fee", 1, 10, 0, 0, 0, 100, -20, 0, 10, 0},
      {"mode 1: at most what is left", 1, 10, 0, 0, 0, 30, -25, 0, 5, 0},
      {"mode 1: nothing left", 1, 10, 0, 0, 0, 30, -40, 0, 0, 0},
      {"mode 6: on a gain", 6, 0, 2, 0, 0, 0, 20001, 0, 800, 0},
      {"mode 6: not on a loss", 6, 0, 2, 0, 0, 500, -20001, 0, 0, 0},
      {"mode 7: the fixed fee from the holding", 7, 10, 0, 0, 0, 6, 50, 0, 0, 6},
      {"mode 8: on the lowest holding", 8, 0, 0, 100, 100, 5000, 0, 300, 0, 3},
      {"mode 8: below the threshold", 8, 0, 0, 100, 1000, 5000, 0, 300, 0, 0},
      {"mode 9: on the own holding", 9, 0, 0, 100, 1000, 5001, 0, 300, 0, 51},
      {"mode 9: below the threshold", 9, 0, 0, 100, 1000, 999, 0, 300, 0, 0},
      {"mode 0: none", 0, 10, 2, 100, 0, 5000, 500, 300, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The fee functions take no mode; they use the parameters the hand was started with, so each
    // case starts a hand on a new table.
    auto t = MakeTable(9);
    HandParams p;
    p.settlementMode = c.mode;
    p.fixedFee = c.fixedFee;
    p.feeRate = c.feeRate;
    p.feePerTenThousand = c.perTenThousand;
    p.feeThreshold = c.threshold;
    int seat = -1;
    ASSERT_EQ(t->StartGame(&seat, p), 1);
    EXPECT_EQ(t->SeatFee(c.holding, c.change), c.seatFee);
    EXPECT_EQ(t->SeatHoldingFee(c.holding, c.lowest), c.holdingFee);
  }
}

// A table may change the chances of a rebate through its table.
class GenerousRule : public CGameRule {
 public:
  using CGameRule::CGameRule;
  const RebateTable& GetRebateTable() const override {
    // Static because the caller receives a reference that must outlive the call.
    static const RebateTable kAlways = {99, {100, 100, 100}, {25, 0, 0}};
    return kAlways;
  }
};

TEST_F(TableNotices, RebateTable) {
  const RebateTable& t = rule->GetRebateTable();
  // FixedRule does not override the table, so these are the defaults of CGameRule.
  EXPECT_EQ(t.chancePercent, 55);
  EXPECT_EQ(t.tierBelow[0], 84);
  EXPECT_EQ(t.refundPercent[2], 100);
  GenerousRule generous(CGameRule::GameTableParams(), CGameRule::GameEngineParams(),
                        services.Get());
  random.script = {99, 99};
  // The draw of 99 still passes a chance of 99, and 99 lies below the first tier's 100. That tier
  // refunds 25 percent of the 400 lost: -400 + 100 = -300.
  EXPECT_EQ(generous.RandomRebate(-400), -300);
}

}  // namespace
