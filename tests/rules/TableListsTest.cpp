// Test players, pair records and name texts of a list message, the table
// countdown and the ready claim.
#include <gtest/gtest.h>

#include <cstring>

#include "rules/CGameRule.h"
#include "tests/rules/RulesTestUtil.h"

using namespace rulestest;

namespace {

class TableLists : public ::testing::Test {
 protected:
  ScriptedServices services;
  ScriptedRandom& random = services.random;
  ManualClock& clock = services.clock;
  RecordingLog& log = services.log;
  std::unique_ptr<CGameRule> rule;
  void SetUp() override {
    rule = std::make_unique<CGameRule>(CGameRule::GameTableParams(),
                                       CGameRule::GameEngineParams(), services.Get());
  }

  static PlayerListEntry EntryFor(int seat) {
    PlayerListEntry e{};
    for (int32_t& w : e.words) w = 77;
    e.words[PlayerListEntry::kSeat] = seat;
    return e;
  }
  // A message with one entry a seat in `seats`, present where `present`.
  static PlayerListMessage Message(std::initializer_list<int> seats,
                                   std::initializer_list<int> present) {
    PlayerListMessage m{};
    int i = 0;
    for (int seat : seats) m.entries[i++] = EntryFor(seat);
    m.head[PlayerListMessage::kCount] = i;
    i = 0;
    for (int flag : present) m.head[PlayerListMessage::kPresentFrom + i++] = flag;
    return m;
  }
};

// The draws of the source, in order: the flag (below 10 in 100), the kind,
// the picture, the age and the look, which follows the kind.
TEST_F(TableLists, TestPlayerEntries) {
  const struct {
    std::vector<uint32_t> draws;
    int seat;
    int32_t flag, kind, picture, age, look;
  } cases[] = {
      {{5, 0, 106, 90, 1}, 2, 1, 0, 106, 100, 0},
      {{10, 1, 200, 0, 0}, 0, 0, 1, 93, 10, 1},
      {{99, 3, 0, 182, 186}, 3, 0, 1, 0, 10, 186},
      {{9, 2, 5, 45, 1}, 1, 1, 0, 5, 55, 0},
      {{50, 1, 5, 45, 1}, 1, 0, 1, 5, 55, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seat);
    random.script.assign(c.draws.begin(), c.draws.end());
    PlayerListEntry e = EntryFor(c.seat);
    ASSERT_TRUE(rule->MakeTestPlayer(7, e));
    const int32_t* w = e.words;
    EXPECT_EQ(w[PlayerListEntry::kFlag], c.flag);
    EXPECT_EQ(w[PlayerListEntry::kKind], c.kind);
    EXPECT_EQ(w[PlayerListEntry::kPicture], c.picture);
    EXPECT_EQ(w[PlayerListEntry::kAge], c.age);
    EXPECT_EQ(w[PlayerListEntry::kLook], c.look);
    EXPECT_STREQ(e.Name(), GetSeatLabel(c.seat));
    for (int i = 17; i <= 20; ++i) EXPECT_EQ(w[i], 0) << i;
    EXPECT_EQ(w[21], 1000);
    EXPECT_EQ(w[22], 4);  // the level of 100
    EXPECT_EQ(w[23], 100);
    for (int i = 24; i <= 29; ++i) EXPECT_EQ(w[i], 0) << i;
    // Words the operation does not describe keep their values.
    EXPECT_EQ(w[0], 77);
    EXPECT_EQ(w[2], 77);
    EXPECT_EQ(w[30], 77);
    EXPECT_EQ(w[PlayerListEntry::kSeat], c.seat);
  }
  PlayerListEntry outside = EntryFor(4);
  EXPECT_FALSE(rule->MakeTestPlayer(0, outside)) << "seat 4 of a four-seat table";
  EXPECT_EQ(outside.words[1], 77);
}

TEST_F(TableLists, PairRecordsAreRestoredByTheLookup) {
  PlayerListMessage m = Message({0, 1, 2}, {1, 0, 1});
  random.script = {50, 1, 12, 20, 44};  // the entry of seat 2
  EXPECT_EQ(rule->FillTestPlayers(0, m), 1);
  EXPECT_EQ(m.entries[0].words[PlayerListEntry::kKind], 77) << "the own seat is left";
  EXPECT_EQ(m.entries[1].words[PlayerListEntry::kKind], 77) << "absent entries are left";
  EXPECT_EQ(m.entries[2].words[PlayerListEntry::kPicture], 12);
  ASSERT_NE(rule->GetPairRecord(0, 2), nullptr);
  EXPECT_NE(rule->GetPairRecord(0, 0), nullptr);
  EXPECT_EQ(rule->GetPairRecord(0, 1), nullptr);
  EXPECT_EQ(rule->GetPairRecord(1, 2), nullptr);
  // A later lookup draws a fresh test player and puts back the kept words.
  PlayerListEntry again = EntryFor(2);
  random.script = {0, 0, 99, 3, 100};
  ASSERT_TRUE(rule->LookupPairRecord(0, again));
  EXPECT_EQ(again.words[PlayerListEntry::kKind], 1);
  EXPECT_EQ(again.words[PlayerListEntry::kPicture], 12);
  EXPECT_EQ(again.words[PlayerListEntry::kLook], 44);
  EXPECT_EQ(again.words[PlayerListEntry::kFlag], 1) << "drawn anew";
  EXPECT_EQ(again.words[PlayerListEntry::kAge], 13) << "drawn anew";
  // Without a kept record the lookup is a plain test player.
  PlayerListEntry fresh = EntryFor(3);
  random.script = {0, 0, 99, 3, 100};
  ASSERT_TRUE(rule->LookupPairRecord(0, fresh));
  EXPECT_EQ(fresh.words[PlayerListEntry::kPicture], 99);
  // The full reset forgets them.
  rule->FullReset();
  EXPECT_EQ(rule->GetPairRecord(0, 2), nullptr);
}

TEST_F(TableLists, NameTexts) {
  PlayerListMessage m = Message({3, 1, 0}, {1, 1, 0});
  std::strcpy(m.entries[0].Name(), "东家");
  std::memset(m.entries[1].Name(), 'x', PlayerListEntry::kNameSize);  // no end
  std::strcpy(m.entries[2].Name(), "absent");
  EXPECT_EQ(rule->StoreNameTexts(m), 2);
  EXPECT_STREQ(rule->GetNameText(3), "东家");
  EXPECT_EQ(std::string(rule->GetNameText(1)), std::string(32, 'x'));
  EXPECT_STREQ(rule->GetNameText(0), "");
  EXPECT_STREQ(rule->GetNameText(9), "");
  rule->FullReset();
  EXPECT_STREQ(rule->GetNameText(3), "");
}

// Counts and seats of a list message are checked before they index
// anything: the message is dropped or the entry skipped, with a log line.
TEST_F(TableLists, ListMessagesOutsideTheSeats) {
  const struct {
    const char* what;
    int32_t count;
    int32_t entrySeat;
    int want;
  } cases[] = {
      {"a count above the entries", 9, 1, 0},
      {"a negative count", -1, 1, 0},
      {"an entry for seat 4 of four", 1, 4, 0},
      {"an entry for seat -1", 1, -1, 0},
      {"a sound entry", 1, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log.lines.clear();
    PlayerListMessage m{};
    m.head[PlayerListMessage::kCount] = c.count;
    for (int i = 0; i < 13; ++i) m.head[PlayerListMessage::kPresentFrom + i] = 1;
    for (auto& e : m.entries) e = EntryFor(c.entrySeat);
    EXPECT_EQ(rule->FillTestPlayers(0, m), c.want);
    EXPECT_EQ(rule->StoreNameTexts(m), c.want);
    EXPECT_EQ(rule->StorePairRecords(0, m), c.want);
    EXPECT_EQ(log.lines.empty(), c.want == 1);
  }
}

// A table whose countdown is enabled.
class CountdownRule : public CGameRule {
 public:
  using CGameRule::CGameRule;
  bool CountdownEnabled() const override { return true; }
};

TEST_F(TableLists, CountdownIsDisabledByDefault) {
  EXPECT_FALSE(rule->StartCountdown(1, 30));
  EXPECT_FALSE(rule->CountdownRunning());
  EXPECT_EQ(rule->CountdownSecondsLeft(), 0);
  int32_t minutes = -1, seconds = -1;
  rule->CountdownElapsed(&minutes, &seconds);
  EXPECT_EQ(minutes, 1);
  EXPECT_EQ(seconds, 0);
}

TEST_F(TableLists, CountdownRunsAndStops) {
  CountdownRule t(CGameRule::GameTableParams(), CGameRule::GameEngineParams(),
                  services.Get());
  EXPECT_FALSE(t.StartCountdown(1, 0)) << "seconds below 1";
  EXPECT_FALSE(t.CountdownRunning());
  ASSERT_TRUE(t.StartCountdown(1, 10));
  EXPECT_TRUE(t.CountdownRunning());
  EXPECT_EQ(t.CountdownLength(), 10);
  EXPECT_FALSE(t.StartCountdown(1, 20)) << "one runs already";
  // Seconds left: at least one second counts as elapsed; 2 once none is left.
  const struct {
    uint32_t afterMs;
    int left;
  } steps[] = {{0, 9}, {999, 9}, {2500, 8}, {9999, 1}, {10000, 2}, {60000, 2}};
  const uint32_t start = clock.now;
  for (const auto& step : steps) {
    clock.now = start + step.afterMs;
    EXPECT_EQ(t.CountdownSecondsLeft(), step.left) << step.afterMs;
  }
  clock.now = start + 75000;
  int32_t minutes = 0, seconds = 0;
  t.CountdownElapsed(&minutes, &seconds);
  EXPECT_EQ(minutes, 1);
  EXPECT_EQ(seconds, 15);
  // Start with 0 stops it; then a new one may start.
  EXPECT_TRUE(t.StartCountdown(0, 0));
  EXPECT_FALSE(t.CountdownRunning());
  EXPECT_EQ(t.CountdownSecondsLeft(), 0);
  ASSERT_TRUE(t.StartCountdown(1, 5));
  // A running hand holds it, and the hand's start stops it.
  for (int seat = 0; seat < 4; ++seat) t.AddPlayer(MakePlayer(30 + seat, seat));
  EXPECT_EQ(t.PositiveUserCount(), 4);
  int seat = -1;
  ASSERT_EQ(t.StartGame(&seat, HandParams()), 1);
  EXPECT_FALSE(t.CountdownRunning());
  EXPECT_EQ(t.CountdownLength(), 0);
  // One started during a hand waits for its end; the end of the hand resets
  // the table and stops it.
  ASSERT_TRUE(t.StartCountdown(1, 5));
  EXPECT_FALSE(t.CountdownRunning());
  EXPECT_EQ(t.CountdownSecondsLeft(), 0);
  t.FinishHand();
  EXPECT_EQ(t.CountdownLength(), 0);
  ASSERT_TRUE(t.StartCountdown(1, 5));
  EXPECT_TRUE(t.CountdownRunning());
  t.StopCountdown();
  EXPECT_FALSE(t.CountdownRunning());
}

TEST_F(TableLists, PositiveUserCountLeavesOutLookersOn) {
  rule->AddPlayer(MakePlayer(5, 0));
  rule->AddPlayer(MakePlayer(-3, 1));
  rule->AddLookerOn(MakePlayer(9, -1), 0);
  EXPECT_EQ(rule->PositiveUserCount(), 1);
}

// Nothing sets the word that a ready claim needs, so no seat may claim its
// ready state, however fresh its ready mark.
TEST_F(TableLists, NoSeatMayClaimItsReadyState) {
  for (int seat = 0; seat < 4; ++seat) rule->AddPlayer(MakePlayer(40 + seat, seat));
  rule->SetSeatReady(1);
  clock.now += 100;
  for (int seconds : {1, 60, 100000}) EXPECT_FALSE(rule->SeatMayClaimReady(1, seconds));
  EXPECT_FALSE(rule->SeatMayClaimReady(0, 60));
}

}  // namespace
