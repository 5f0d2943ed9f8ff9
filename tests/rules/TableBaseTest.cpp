// Seats, users, turns and the admission checks of a hand start.
#include <gtest/gtest.h>

#include <cstring>

#include "rules/CGameRule.h"
#include "tests/rules/RulesTestUtil.h"
#include "tests/support/TestFolderGuard.h"

using namespace rulestest;

namespace {

// Fixture for tests that build their own CGameRule as a local variable. Because the fixture object
// outlives the test body, the pointers handed out by Services() stay valid until that rule is
// destroyed.
class TableBase : public ::testing::Test {
 protected:
  ScriptedRandom random;
  // Time moves only when a test changes clock.now, so limits can be probed to the millisecond
  // without waiting.
  ManualClock clock;
  RecordingLog log;
  RuleServices Services() {
    RuleServices s;
    s.random = &random;
    s.clock = &clock;
    s.log = &log;
    return s;
  }
};

TEST_F(TableBase, SeatingAndRemoval) {
  CGameRule rule(CGameRule::GameTableParams(), CGameRule::GameEngineParams(), Services());
  EXPECT_TRUE(rule.IsEmpty());
  // AddPlayer returns the number of users after the addition, or -1 when it refuses; a refusal
  // leaves the count alone, which is why the next success gives 2.
  EXPECT_EQ(rule.AddPlayer(MakePlayer(10, 0)), 1);
  EXPECT_EQ(rule.AddPlayer(MakePlayer(11, 0)), -1);  // seat taken
  EXPECT_EQ(rule.AddPlayer(MakePlayer(12, 4)), -1);  // no such seat
  EXPECT_EQ(rule.AddPlayer(MakePlayer(10, 1)), -1);  // already at the table
  EXPECT_EQ(rule.AddPlayer(MakePlayer(11, 1)), 2);
  EXPECT_EQ(rule.AddPlayer(MakePlayer(12, 2)), 3);
  EXPECT_EQ(rule.AddPlayer(MakePlayer(13, 3)), 4);
  EXPECT_TRUE(rule.IsFull());
  // The second argument names the watched seat. Lookers-on count as users, so four players and one
  // looker-on make 5.
  EXPECT_EQ(rule.AddLookerOn(MakePlayer(20, 0), 2), 5);
  EXPECT_TRUE(rule.IsLookerOn(20));
  EXPECT_FALSE(rule.IsSeatedPlayer(20));
  EXPECT_TRUE(rule.IsSeatedPlayer(12));
  EXPECT_EQ(rule.LookerOnCount(2), 1);
  EXPECT_EQ(rule.GetSeatPlayer(3)->userId, 13);
  // The seat's player leaves with its lookers-on.
  EXPECT_EQ(rule.RemoveUser(12), 3);
  // Of five users, player 12 and its looker-on 20 have gone, which is why RemoveUser returned 3.
  EXPECT_FALSE(rule.IsLookerOn(20));
  EXPECT_EQ(rule.GetSeatPlayer(2), nullptr);
  EXPECT_EQ(rule.RemoveUser(12), -1);
  EXPECT_FALSE(rule.IsFull());
  // Removal by id from the seat maps: a looker-on, a seated player (its
  // seat is cleared too) and an id that is nowhere.
  EXPECT_EQ(rule.AddLookerOn(MakePlayer(21, 0), 1), 4);
  EXPECT_TRUE(rule.RemoveIdFromSeatMaps(21));
  EXPECT_FALSE(rule.IsLookerOn(21));
  EXPECT_EQ(rule.LookerOnCount(1), 0);
  EXPECT_TRUE(rule.RemoveIdFromSeatMaps(11));
  EXPECT_EQ(rule.GetSeatPlayer(1), nullptr);
  // Users 10, 11, 13 and 21 were there; with 21 and 11 removed, 10 and 13 stay.
  EXPECT_EQ(rule.GetUserCount(), 2);
  EXPECT_FALSE(rule.RemoveIdFromSeatMaps(99));
  EXPECT_EQ(rule.GetUserCount(), 2);
}

TEST_F(TableBase, SeatArithmeticAndLabels) {
  CGameRule rule(CGameRule::GameTableParams(), CGameRule::GameEngineParams(), Services());
  // Seats wrap round at four: before 0 comes 3 and after 3 comes 0. The partner sits two seats on.
  EXPECT_EQ(rule.GetPrevSeat(0), 3);
  EXPECT_EQ(rule.GetNextSeat(3), 0);
  EXPECT_EQ(rule.GetPartnerSeat(1), 3);
  // Labels cover seats 0 to 7 whatever the table's size; an index on either side of that range
  // gets the plain text instead of reading outside the labels.
  EXPECT_STREQ(GetSeatLabel(8), "游戏玩家");
  EXPECT_STREQ(GetSeatLabel(-1), "游戏玩家");
  EXPECT_STREQ(GetSeatLabel(0), "游戏玩家【甲】");
  EXPECT_STREQ(GetSeatLabel(7), "游戏玩家【辛】");
  // Four characters give 8 bytes only when the label is compiled as GBK; in UTF-8 they would take
  // 12.
  EXPECT_EQ(std::strlen(GetSeatLabel(8)), 8u);  // GBK: two bytes a character
}

TEST_F(TableBase, TurnTimeAndTimeouts) {
  CGameRule rule(CGameRule::GameTableParams(), CGameRule::GameEngineParams(), Services());
  rule.SetTurn(1, 9);
  // A turn set with 9 times out after 10000 ms, one second more.
  EXPECT_EQ(rule.TurnTimeoutMs(), 10000);
  clock.now += 4000;
  EXPECT_FALSE(rule.TurnTimedOut());
  // Passing the turn on books the elapsed 4000 ms to seat 1 and restarts the timeout for seat 2.
  rule.SetTurn(2, 9);
  EXPECT_EQ(rule.SeatTurnTimeMs(1), 4000);
  // One millisecond past the 10000 ms limit, counted from the second SetTurn and not from the
  // first.
  clock.now += 10001;
  EXPECT_TRUE(rule.TurnTimedOut());
  EXPECT_TRUE(rule.IsSeatTimedOut(2));
  // Seat 3 does not have the turn, so the flag alone makes it count as timed out and as automatic.
  rule.SetSeatFlags(3, kSeatAutoTimedOut);
  EXPECT_TRUE(rule.IsSeatTimedOut(3));
  EXPECT_TRUE(rule.IsSeatAuto(3));
  rule.OrFlags(kTableConfigured);
  rule.OrFlags(kTableHandRunning);
  EXPECT_EQ(rule.GetFlags() & kTableConfigured, 0);  // a running hand clears it
}

TEST_F(TableBase, IdleStaleAndStartedQueries) {
  CGameRule rule(CGameRule::GameTableParams(), CGameRule::GameEngineParams(), Services());
  int32_t info[kTableInfoWords] = {};
  info[1] = 1;
  info[30] = 0;
  info[34] = 1;
  rule.Configure(info);
  EXPECT_TRUE(rule.HasTableInfo());
  EXPECT_EQ(rule.GetFlags(), kTableConfigured);
  EXPECT_FALSE(rule.IsIdle());
  clock.now += 60001;
  EXPECT_TRUE(rule.IsIdle());
  EXPECT_FALSE(rule.IsTableStuck());  // no hand: stuck after 120 s unchanged
  // Together with the 60001 ms above this makes 120001 ms, just past the 120 s limit.
  clock.now += 60000;
  EXPECT_TRUE(rule.IsTableStuck());
  rule.SetTurn(2, 20);
  // The asked seat comes back while the turn is fresh. Once the turn is older than the given 5
  // seconds, the seat that holds the turn comes back instead.
  EXPECT_EQ(rule.SeatOrStaleTurnSeat(1, 5), 1);
  clock.now += 5001;
  EXPECT_EQ(rule.SeatOrStaleTurnSeat(1, 5), 2);
  EXPECT_EQ(rule.SeatOrStaleTurnSeat(2, 5), 2);
  for (int s = 0; s < 4; ++s) rule.AddPlayer(MakePlayer(100 + s, s));
  int seat = -1;
  ASSERT_EQ(rule.StartGame(&seat, HandParams()), 1);
  EXPECT_TRUE(rule.HandStartedWithin(1));
  clock.now += 2000;
  EXPECT_FALSE(rule.HandStartedWithin(1));
  // A running hand is stuck after twice the turn timeout and 10 s more.
  EXPECT_FALSE(rule.IsTableStuck());
  // The 2000 ms from above still count, so the clock ends beyond the limit and not exactly on it.
  clock.now += 2 * rule.TurnTimeoutMs() + 10000;
  EXPECT_TRUE(rule.IsTableStuck());
  rule.AddSeatCounter(3);
  EXPECT_EQ(rule.SeatCounter(3), 1);
}

TEST_F(TableBase, StartRefusals) {
  CGameRule rule(CGameRule::GameTableParams(), CGameRule::GameEngineParams(), Services());
  // The arguments of MakePlayer are user id, seat, score and silver. Seat 2 stays empty so that
  // the first start has a seat to report.
  for (int s : {0, 1, 3}) rule.AddPlayer(MakePlayer(100 + s, s, 50, 500));
  int seat = -1;
  EXPECT_EQ(rule.StartGame(&seat, HandParams()), kStartSeatEmpty);
  EXPECT_EQ(seat, 2);
  // With 80 silver against 500 elsewhere, seat 2 alone misses the minimum of 100 in the first case
  // below.
  rule.AddPlayer(MakePlayer(102, 2, 50, 80));

  // Each case tightens one limit and leaves the others at their defaults, so the code returned can
  // be put down to that limit. All scores are 50, so both score cases report the first seat, 0.
  const struct {
    const char* what;
    HandParams params;
    bool silver;
    int32_t code;
    int seat;
  } cases[] = {
      {"too little silver", [] { HandParams p; p.minSilver = 100; return p; }(), true,
       kStartTooLittleSilver, 2},
      {"score too low", [] { HandParams p; p.minScore = 60; return p; }(), false,
       kStartScoreTooLow, 0},
      {"score too high", [] { HandParams p; p.maxScore = 40; return p; }(), false,
       kStartScoreTooHigh, 0},
      {"too many hands in a row", [] { HandParams p; p.maxHandsInRow = 0; return p; }(),
       false, kStartTooManyInRow, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The kinds are set anew for each case, so the 0x4 of the silver case does not carry over to
    // the later ones.
    for (int s = 0; s < 4; ++s) rule.SetSeatKinds(s, c.silver ? 0x4 : 0, 0);
    // Without this reset, the seat 0 reported by one case could satisfy the next case even if
    // StartGame wrote nothing.
    seat = -1;
    EXPECT_EQ(rule.StartGame(&seat, c.params), c.code);
    EXPECT_EQ(seat, c.seat);
    EXPECT_FALSE(rule.IsHandRunning());
  }
  // Refused starts are not counted as hands.
  HandParams few;
  few.maxHands = 0;
  EXPECT_EQ(rule.StartGame(&seat, few), kStartTooManyHands);
  EXPECT_EQ(rule.HandCount(), 0);
  EXPECT_EQ(rule.StartGame(&seat, HandParams()), 1);
  EXPECT_EQ(rule.HandCount(), 1);
  EXPECT_NE(rule.FlipSeat(), -1);  // still the table's first hand
  EXPECT_TRUE(rule.IsHandRunning());
  // Equality, not a bit test: a start must set these three flags and leave no others.
  EXPECT_EQ(rule.GetFlags(), kTableGameStarted | kTableHandRunning | kTablePlaying);
  // With default parameters each seat is a team of its own.
  EXPECT_EQ(rule.GetTeam(2), 2);
  EXPECT_EQ(rule.CountTeams(), 4);
}

TEST_F(TableBase, ReadyOnlyTablesNeedTheMinimumReadySeats) {
  CGameRule rule(CGameRule::GameTableParams(), CGameRule::GameEngineParams(), Services());
  for (int s = 0; s < 4; ++s) {
    rule.AddPlayer(MakePlayer(100 + s, s));
    rule.SetSeatKinds(s, 0, 0x1000);
  }
  rule.SetSeatReady(0);
  HandParams p;
  p.minReadySeats = 2;
  int seat = -1;
  // All seats are taken, yet one ready seat of the required two gives the same code as an empty
  // seat.
  EXPECT_EQ(rule.StartGame(&seat, p), kStartSeatEmpty);
  rule.SetSeatReady(1);
  EXPECT_EQ(rule.StartGame(&seat, p), 1);
  // The hand starts without the seats that are not ready; they keep their players but are marked
  // as sitting out.
  EXPECT_EQ(rule.GetSeatPlayer(2)->notTakingPart, 1);
  EXPECT_EQ(rule.GetSeatPlayer(0)->notTakingPart, 0);
}

TEST_F(TableBase, SeatsRecordNeedsEverySeat) {
  CGameRule rule(CGameRule::GameTableParams(), CGameRule::GameEngineParams(), Services());
  int32_t count = 0;
  SeatsRecordEntry entries[8];
  for (int s = 0; s < 4; ++s) {
    // Different factors for score and silver make swapped fields show: seat 3 has 21 and 27.
    rule.AddPlayer(MakePlayer(100 + s, s, 7 * s, 9 * s));
    rule.SetSeatFlags(s, kSeatRequired);
  }
  ASSERT_TRUE(rule.FillSeatsRecord(&count, entries));
  EXPECT_EQ(count, 4);
  EXPECT_EQ(entries[3].userId, 103);
  EXPECT_EQ(entries[3].score, 21);
  EXPECT_EQ(entries[3].silver, 27);
  // One seat without the required flag is enough to refuse the whole record.
  rule.SetSeatFlags(1, 0);
  EXPECT_FALSE(rule.FillSeatsRecord(&count, entries));
}

TEST_F(TableBase, IniFileReadsIntegers) {
  const TestFolderGuard folder(MakeOwnTempFolder("rules-ini"));
  const std::string path = folder.path() + "/rules_ini_test.ini";
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("[throwwait]\nfirstthrowtime = 25\n[basescore]\n7=300\n[ScoreMult]\nMultNum=x\n", f);
  // Closing writes out the buffered text, so it must come before the file is read through
  // IniFileRule.
  std::fclose(f);
  IniFileRule ini(path);
  EXPECT_EQ(ini.GetInt("throwwait", "firstthrowtime", 20), 25);
  EXPECT_EQ(ini.GetInt("basescore", "7", 0), 300);
  // A missing key, like a missing file, gives the caller's default. A key whose value is no number
  // gives 0 instead, so MultNum=x does not return the default 1.
  EXPECT_EQ(ini.GetInt("basescore", "8", -4), -4);
  EXPECT_EQ(ini.GetInt("ScoreMult", "MultNum", 1), 0);
  EXPECT_EQ(IniFileRule("/no/such/file.ini").GetInt("a", "b", 3), 3);
  EXPECT_EQ(GetServerIniPathBase("/opt/game/hwmb-server"), "/opt/game/hwmbsvr.ini");
  EXPECT_EQ(GetServerIniPathBase("C:\\game\\hwmb.exe"), "C:\\game\\hwmbsvr.ini");
  EXPECT_EQ(GetServerIniPathBase("hwmb.exe"), "hwmbsvr.ini");
}

}  // namespace
