// Roster updates from the server's records.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "client/CGameAppData.h"
#include "tests/client/ClientTestSupport.h"

namespace {

// Fields not set here stay zero, so a test fills in only what it checks. The name goes through
// strlen and must not be null.
ServerUserRecord User(int32_t userId, int32_t seat, const char* name) {
  ServerUserRecord r = {};
  r.userId = userId;
  r.seat = seat;
  CopyTextField(r.nickname, sizeof r.nickname, name, strlen(name));
  return r;
}

// An application with the hooks it calls counted.
struct App : CGameAppData {
  int IsMatch() const override { return match; }
  int GetSeatCount() const override { return 4; }
  // Copies exactly four values, matching the seat count above, because the pointer comes without a
  // length.
  void AddHandScores(const int32_t* values) override {
    scores.assign(values, values + 4);
  }
  void RefreshUserList() override { ++userListRefreshes; }
  void RefreshPlayerDetail() override { ++detailRefreshes; }
  void OnSeatSilverChanged(const SeatSilverNotice&) override { ++silverEvents; }
  void OnSeatValueChanged(const SeatValueNotice&) override { ++valueEvents; }
  void OnSeatNicknamesChanged(const void*, size_t) override { ++nameEvents; }
  bool match = false;
  std::vector<int32_t> scores;
  int userListRefreshes = 0, detailRefreshes = 0, silverEvents = 0,
      valueEvents = 0, nameEvents = 0;
};

// User 500 in seat 2, users 501 and 502 in seats 0 and 1, looker-on 600.
void Seat(App* app) {
  // Seat 3 has no player: user 600 only looks on there, and later tests use it as the empty seat.
  // The function returns void because ASSERT_TRUE needs that; a failure ends this helper, not the
  // calling test.
  StartAs(app);
  StartData d;
  d.players = {MakePlayer(500, 2, "me"), MakePlayer(501, 0, "a"),
               MakePlayer(502, 1, "b")};
  d.lookers = {MakePlayer(600, 3, "look", 1)};
  d.list = "L0|L1|L2";
  const auto bytes = d.Bytes();
  ASSERT_TRUE(app->ApplyGameStartData(bytes.data(), bytes.size()));
}

// A negative count means the real number of users, so only a count of 0 or more can contradict the
// records that follow. The header takes at most 8 user ids, while a record is appended for every
// user.
std::vector<uint8_t> RosterList(int32_t tableId,
                                const std::vector<ServerUserRecord>& users,
                                int32_t count = -1) {
  TablePlayersHeader h = {};
  h.tableId = tableId;
  h.count = count >= 0 ? count : int32_t(users.size());
  for (size_t i = 0; i < users.size() && i < 8; ++i) h.userIds[i] = users[i].userId;
  auto out = BytesOf(h);
  for (const auto& u : users) StartData::Append(&out, &u, sizeof u);
  return out;
}

TEST(AppRosterTest, TablePlayersListSetsSeatsAndFindsTheOwnSeat) {
  App app;
  Seat(&app);
  auto data = RosterList(9, {User(700, 0, "x"), User(701, 1, "y"),
                             User(702, 2, "z"), User(500, 3, "me")});
  // Skips the header and three records: 64 + 3 * 136 = 472 bytes. Level 1 must then pick "L1" from
  // the start data's title list "L0|L1|L2", and 119 in word29 must come out as 1 minute.
  ServerUserRecord& mine = *reinterpret_cast<ServerUserRecord*>(
      data.data() + 64 + 3 * sizeof(ServerUserRecord));
  mine.level = 1;
  mine.word29 = 119;
  ASSERT_TRUE(app.SetRosterFromList(data.data(), data.size()));
  // User 500 started in seat 2. The list places that user in seat 3, and the own seat number
  // follows the user id.
  EXPECT_EQ(app.GetMySeat(), 3);
  EXPECT_EQ(app.GetHallTable(), 9);
  EXPECT_EQ(app.GetTableId(), 9);
  EXPECT_EQ(app.GetPlayerCount(), 4);
  EXPECT_EQ(app.GetSeatPlayer(0), 700);
  EXPECT_EQ(app.GetSeatNickname(3), "me");
  EXPECT_EQ(FieldText(app.SeatRecord(3)->levelTitle), "L1");
  EXPECT_EQ(app.SeatRecord(3)->minutes, 1);
  EXPECT_EQ(app.IsLookerOn(600), 1);  // lookers-on stay

  // Absent from the list: the own seat stays.
  auto other = RosterList(9, {User(700, 0, "x")});
  ASSERT_TRUE(app.SetRosterFromList(other.data(), other.size()));
  EXPECT_EQ(app.GetMySeat(), 3);
  // The list replaces all seats, so seat 3 is emptied although the own seat number still points at
  // it. A caller cannot assume that the own seat holds a player.
  EXPECT_EQ(app.GetSeatPlayer(3), 0);
  size_t tail = 0;
  EXPECT_TRUE(CGameAppData::TablePlayersTail(other.data(), other.size(), &tail));
  // The tail begins right behind the last record: 64 + 136 = 200 bytes for a list of one.
  EXPECT_EQ(tail, 64u + 136u);
}

TEST(AppRosterTest, PlayerWord27IsWord29DividedBy60TowardZero) {
  CGameAppData app;
  // The negative case tells truncation from flooring: -119 / 60 must give -1, where a floor would
  // give -2. word34 keeps the undivided value.
  for (auto [word29, minutes] : {std::pair{119, 1}, {-119, -1}, {60, 1},
                                 {59, 0}}) {
    ServerUserRecord r = User(1, 0, "n");
    r.word29 = word29;
    PlayerRecord p = {};
    app.PlayerFromServerUser(&p, r);
    EXPECT_EQ(p.minutes, minutes) << word29;
    EXPECT_EQ(p.word34, word29);
  }
}

// A list that claims too much is dropped whole.
TEST(AppRosterTest, BadSeatListsAreRefusedAndChangeNothing) {
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    // A member pointer lets one loop drive four functions of the same signature. The logged text
    // is a fragment, so a case may check just the part that matters.
    bool (CGameAppData::*op)(const void*, size_t);
    const char* logged;
  };
  const auto four = RosterList(9, {User(700, 0, "x"), User(500, 1, "me")});
  auto nine = RosterList(9, {User(700, 0, "x")}, 9);
  // The buffer really holds nine records, so the refusal must come from the count and not from
  // missing bytes.
  nine.resize(64 + 9 * 136);
  auto negative = RosterList(9, {User(700, 0, "x")}, -1 & 0);
  // The count is patched in afterwards because RosterList replaces a negative count with the real
  // number of users.
  reinterpret_cast<TablePlayersHeader*>(negative.data())->count = -2;
  // One byte short of two records: 64 + 2 * 136 = 336, so 335 remain and even the complete first
  // record must not be applied.
  std::vector<uint8_t> shortList(four.begin(), four.end() - 1);
  SeatListHeader sh = {};
  sh.count = 3;
  auto seatList = BytesOf(sh);
  EnterRunningHeader eh = {};
  eh.count = 8;
  auto running = BytesOf(eh);
  // Room for seven records behind the 60-byte header, while the header claims eight.
  running.resize(60 + 7 * 136);
  ReplayBlock rb = {};
  rb.seatCount = 9;
  auto replay = BytesOf(rb);
  // As with the nine-record list above, all the claimed bytes are present and only the count is
  // out of range.
  replay.resize(244 + 9 * 288);
  Case cases[] = {
      {"211028 short", shortList, &CGameAppData::SetRosterFromList,
       "Table players with 2 records in 335 bytes dropped"},
      {"211028 nine", nine, &CGameAppData::SetRosterFromList,
       "with 9 records"},
      {"211028 negative", negative, &CGameAppData::SetRosterFromList,
       "with -2 records"},
      {"211028 head cut", std::vector<uint8_t>(four.begin(), four.begin() + 63),
       &CGameAppData::SetRosterFromList, "Table players of 63 bytes"},
      {"211700 short", seatList, &CGameAppData::SetRosterFromSeatList,
       "Seat list with 3 records in 68 bytes"},
      {"210210 short", running, &CGameAppData::RefreshSeatedPlayers,
       "Seated players with 8 records"},
      {"replay nine", replay, &CGameAppData::ApplyReplayStartBlock,
       "Replay block with 9 records"},
      {"replay cut", std::vector<uint8_t>(100), &CGameAppData::ApplyReplayStartBlock,
       "Replay block of 100 bytes"},
  };
  for (const Case& c : cases) {
    // A fresh application for each case, so a change made by one refused list cannot carry over
    // into the next. The checks after the call expect the seating from Seat and table id 0, not
    // the 9 that the lists carry.
    App app;
    Seat(&app);
    LogCapture log;
    EXPECT_FALSE((app.*c.op)(c.data.data(), c.data.size())) << c.name;
    EXPECT_EQ(app.GetSeatPlayer(2), 500) << c.name;
    EXPECT_EQ(app.GetSeatPlayer(0), 501) << c.name;
    EXPECT_EQ(app.GetMySeat(), 2) << c.name;
    EXPECT_EQ(app.GetTableId(), 0) << c.name;
    EXPECT_TRUE(log.Has(c.logged)) << c.name << ": " << log.Text();
  }
}

TEST(AppRosterTest, SeatListPlacesRecordsByTheirSeatWord) {
  App app;
  Seat(&app);
  SeatListHeader h = {};
  h.tableId = 4;
  h.ownSeat = 9;  // outside the table: the own seat stays
  h.count = 3;
  auto data = BytesOf(h);
  // The records are out of seat order on purpose: each must land by its own seat word, not by its
  // index. The one for seat 8 is dropped alone, and the call still succeeds with the other two.
  for (auto u : {User(500, 3, "me"), User(701, 8, "bad"), User(702, 0, "z")})
    StartData::Append(&data, &u, sizeof u);
  LogCapture log;
  ASSERT_TRUE(app.SetRosterFromSeatList(data.data(), data.size()));
  // User 500 now sits in seat 3, yet the own seat stays 2. Here it is not derived from the user id
  // as in the table players list.
  EXPECT_EQ(app.GetMySeat(), 2);
  EXPECT_EQ(app.GetSeatPlayer(3), 500);
  EXPECT_EQ(app.GetSeatPlayer(0), 702);
  EXPECT_EQ(app.FindPlayer(701), nullptr);
  EXPECT_TRUE(log.Has("own seat 9 ignored"));
  EXPECT_TRUE(log.Has("user 701 for seat 8 dropped"));
  EXPECT_EQ(app.GetTableId(), 4);
}

TEST(AppRosterTest, EnterRunningRefreshSkipsTheOwnSeat) {
  App app;
  Seat(&app);
  EnterRunningHeader h = {};
  h.count = 3;
  auto data = BytesOf(h);
  // The third record names the own seat 2 with a foreign user. It must be passed over, leaving
  // user 500 there, while seats 0 and 1 take their new users.
  for (auto u : {User(800, 0, "p"), User(801, 1, "q"), User(999, 2, "mine?")})
    StartData::Append(&data, &u, sizeof u);
  ASSERT_TRUE(app.RefreshSeatedPlayers(data.data(), data.size()));
  EXPECT_EQ(app.GetSeatPlayer(0), 800);
  EXPECT_EQ(app.GetSeatPlayer(1), 801);
  EXPECT_EQ(app.GetSeatPlayer(2), 500);
}

// Starting values differ per field (score 100, silver 1000, level 5 to 8), so a mixed-up field or
// seat shows in the sums. The 4 passed with the title is a byte length, two bytes for each
// character.
HandResult Result(int32_t seats) {
  HandResult r = {};
  r.seatCount = seats;
  for (int s = 0; s < 4; ++s) {
    r.scoreBefore[s] = 100;
    r.silverBefore[s] = 1000;
    r.levelAfter[s] = 5 + s;
    CopyTextField(r.title[s], 16, "称号", 4);
  }
  return r;
}

TEST(AppRosterTest, HandResultDecidesBySilverOrPoints) {
  struct Case {
    // Bit 0x4 selects silver as the deciding amount. With -5 points and 30 silver the hand is won
    // under 0x4; without the bit, -1 points and 50 silver is a loss.
    int32_t roomOptions;
    int32_t points, silver;
    int won, lost, drawn;
  } cases[] = {
      {0x4, 5, 0, 0, 0, 1},   // silver room: 0 silver is drawn
      {0x4, -5, 30, 1, 0, 0},
      {0x0, 5, 0, 1, 0, 0},   // points decide
      {0x0, -1, 50, 0, 1, 0},
      {0x0, 0, -50, 0, 0, 1},
  };
  for (const Case& c : cases) {
    App app;
    Seat(&app);
    app.Room().options = c.roomOptions;
    HandResult r = Result(4);
    r.pointResult[2] = c.points;
    r.silverResult[2] = c.silver;
    // Bit s stands for seat s, so 0x1 keeps seat 0 at level 0 instead of the 5 in the result.
    r.unchangedMask = 0x1;  // seat 0 stays as it was
    ASSERT_TRUE(app.ApplyHandResult(&r, sizeof r));
    const PlayerRecord& me = *app.SeatRecord(2);
    EXPECT_EQ(me.handsWon, c.won) << c.roomOptions << " " << c.points;
    EXPECT_EQ(me.handsLost, c.lost);
    EXPECT_EQ(me.handsDrawn, c.drawn);
    EXPECT_EQ(me.handsPlayed, 1);
    // Both amounts are booked whichever one decides: the second case ends with score 100 - 5 = 95
    // and silver 1000 + 30 = 1030.
    EXPECT_EQ(me.score, 100 + c.points);
    EXPECT_EQ(me.silver, 1000 + c.silver);
    EXPECT_EQ(me.level, 7);
    EXPECT_EQ(FieldText(me.levelTitle), "称号");
    const PlayerRecord& seat0 = *app.SeatRecord(0);
    EXPECT_EQ(seat0.handsPlayed, 0);
    EXPECT_EQ(seat0.level, 0);
    EXPECT_EQ(app.SeatRecord(3)->handsPlayed, 0);  // empty seat
    // The hook receives the deciding amount, silver under 0x4 and points otherwise.
    EXPECT_EQ(app.scores[2], c.roomOptions ? c.silver : c.points);
    EXPECT_EQ(app.detailRefreshes, 1);
  }
}

TEST(AppRosterTest, HandResultInAMatchWritesTheMatchRecords) {
  App app;
  app.match = true;
  Seat(&app);
  HandResult r = Result(2);
  r.pointResult[1] = 7;
  r.silverResult[1] = 9;
  ASSERT_TRUE(app.ApplyHandResult(&r, sizeof r));
  // Match play books into the match record, 100 + 7 = 107, and leaves the hand count of the seat
  // record alone. Seat 2 lies outside a result for two seats and stays 0.
  EXPECT_EQ(app.MatchSeat(1)->matchScore, 107);
  EXPECT_EQ(app.MatchSeat(1)->matchSilver, 109);
  EXPECT_EQ(app.MatchSeat(2)->matchScore, 0);
  EXPECT_EQ(app.SeatRecord(1)->handsPlayed, 0);
  LogCapture log;
  HandResult bad = Result(9);
  EXPECT_FALSE(app.ApplyHandResult(&bad, sizeof bad));
  EXPECT_FALSE(app.ApplyHandResult(&r, sizeof r - 1));
  EXPECT_TRUE(log.Has("Hand result for 9 seats dropped"));
  EXPECT_TRUE(log.Has("Hand result of 431 bytes dropped (432 needed)"));
  // Refused results must not replace the stored one, so the last good result with two seats is
  // still there.
  EXPECT_EQ(app.LastHandResult().seatCount, 2);
}

TEST(AppRosterTest, SingleSeatChanges) {
  App app;
  Seat(&app);
  SeatResultNotice result = {};
  result.seat = 1;
  result.scoreBefore = 10;
  result.scoreChange = 3;
  result.silverBefore = 100;
  result.silverChange = -20;
  result.level = 4;
  CopyTextField(result.levelTitle, 16, "T", 1);
  ASSERT_TRUE(app.ApplySeatResult(&result, sizeof result));
  EXPECT_EQ(app.SeatRecord(1)->score, 13);
  EXPECT_EQ(app.SeatRecord(1)->silver, 80);
  // The score rose by 3 and the silver fell by 20, and the hand counts as lost: silver decides
  // here.
  EXPECT_EQ(app.SeatRecord(1)->handsLost, 1);
  // Amounts past 32 bits from the server wrap as the server's own sums do.
  result.scoreBefore = INT32_MAX;
  result.scoreChange = 1;
  result.silverBefore = INT32_MIN;
  result.silverChange = -1;
  ASSERT_TRUE(app.ApplySeatResult(&result, sizeof result));
  EXPECT_EQ(app.SeatRecord(1)->score, INT32_MIN);
  EXPECT_EQ(app.SeatRecord(1)->silver, INT32_MAX);
  result.seat = 3;  // empty
  EXPECT_FALSE(app.ApplySeatResult(&result, sizeof result));
  result.seat = 8;
  EXPECT_FALSE(app.ApplySeatResult(&result, sizeof result));

  SeatSilverNotice silver = {};
  silver.seat = 0;
  silver.kind = 1;
  silver.silver = 4321;
  ASSERT_TRUE(app.SetSeatSilver(&silver, sizeof silver));
  EXPECT_EQ(app.SeatRecord(0)->silver, 4321);
  EXPECT_EQ(app.silverEvents, 1);
  // Kind 0, a seat of -1 and a notice of 19 bytes are each refused.
  silver.kind = 0;
  EXPECT_FALSE(app.SetSeatSilver(&silver, sizeof silver));
  silver.kind = 1;
  silver.seat = -1;
  EXPECT_FALSE(app.SetSeatSilver(&silver, sizeof silver));
  EXPECT_FALSE(app.SetSeatSilver(&silver, 19));

  SeatValueNotice value = {};
  value.userId = 502;
  value.seat = 1;
  value.kind2 = 2;
  value.gameId = 30;
  value.kind = 1;
  value.value = 999;
  ASSERT_TRUE(app.ApplySeatValue(&value, sizeof value));
  EXPECT_EQ(app.SeatRecord(1)->score, 999);
  value.userId = 501;  // not the user of seat 1
  EXPECT_FALSE(app.ApplySeatValue(&value, sizeof value));
  value.userId = 502;
  value.gameId = 31;  // another game: only the frame hears of it
  value.value = 1;
  EXPECT_TRUE(app.ApplySeatValue(&value, sizeof value));
  EXPECT_EQ(app.SeatRecord(1)->score, 999);
  // Two events: the applied value and the one for the other game. The notice with the wrong user
  // was refused before it reached the hook.
  EXPECT_EQ(app.valueEvents, 2);
  EXPECT_FALSE(app.ApplySeatValue(&value, sizeof value - 1));

  std::vector<uint8_t> texts(4 * 52, 0);
  // Each seat has a 52-byte text field. Seat 1 is filled without a terminator, so the copy must
  // stop by itself, at 31 characters. Only three of the four fields are passed in.
  memset(texts.data() + 52, 'N', 52);  // seat 1: no zero
  memcpy(texts.data() + 2 * 52, "新名", 4);
  ASSERT_TRUE(app.SetSeatTexts(texts.data(), 3 * 52));
  EXPECT_EQ(app.GetSeatNickname(1), std::string(31, 'N'));
  EXPECT_EQ(app.GetSeatNickname(2), "新名");
  EXPECT_EQ(app.GetSeatNickname(0), "");
  EXPECT_EQ(app.nameEvents, 1);
  EXPECT_FALSE(app.SetSeatTexts(nullptr, 0));
}

TEST(AppRosterTest, Word19AndReadyBitRules) {
  // The answer and the stored word are checked separately because they can differ: for the
  // looker-on the word becomes 7 while the call answers 0.
  struct Case {
    const char* name;
    int32_t userId, seat, value;
    int32_t roomEx;
    int expected;
    int32_t word19After;
  } cases[] = {
      {"seated other", 501, 0, 7, 0, 1, 7},
      {"looker-on changes but answers 0", 600, 3, 7, 0, 0, 7},
      {"negative", 501, 0, -1, 0, 0, 0},
      {"seat outside", 501, 8, 7, 0, 0, 0},
      {"sits elsewhere", 501, 1, 7, 0, 0, 0},
      {"not at the table", 999, 0, 7, 0, 0, 0},
      {"option 8 refuses another user", 501, 0, 7, 0x8, 0, 0},
      {"option 8 takes the own user", 500, 2, 7, 0x8, 1, 7},
  };
  for (const Case& c : cases) {
    App app;
    Seat(&app);
    app.Room().optionsEx = c.roomEx;
    const SeatWordNotice r = {c.userId, c.seat, c.value};
    EXPECT_EQ(app.SetPlayerWord19(&r, sizeof r), c.expected) << c.name;
    const PlayerRecord* p = app.FindPlayer(c.userId);
    // User 999 has no record, so there is no word to compare in that case.
    if (p) {
      EXPECT_EQ(p->word19, c.word19After) << c.name;
    }
  }
  App app;
  Seat(&app);
  const SeatWordNotice same = {501, 0, 0};
  // An unchanged value answers 0 as well, so 0 does not always mean a refusal. The next call is
  // one byte short of the notice's three words.
  EXPECT_EQ(app.SetPlayerWord19(&same, sizeof same), 0);
  EXPECT_EQ(app.SetPlayerWord19(&same, 11), 0);

  const SeatWordNotice set = {501, 0, 1}, clear = {501, 0, 0},
                       wrongSeat = {501, 2, 1}, outside = {501, -1, 1};
  // The answer reports a change, not the resulting state: repeating a set or a clear gives 0.
  EXPECT_EQ(app.SetPlayerReadyBit(&set, sizeof set), 1);
  EXPECT_EQ(app.SetPlayerReadyBit(&set, sizeof set), 0);
  EXPECT_EQ(app.IsPlayerFlag1(501), 1);
  EXPECT_EQ(app.SetPlayerReadyBit(&clear, sizeof clear), 1);
  EXPECT_EQ(app.SetPlayerReadyBit(&clear, sizeof clear), 0);
  EXPECT_EQ(app.SetPlayerReadyBit(&wrongSeat, sizeof wrongSeat), 0);
  EXPECT_EQ(app.SetPlayerReadyBit(&outside, sizeof outside), 0);
  // The bit was cleared before the two refused notices, so a wrongly accepted one would show here.
  EXPECT_EQ(app.IsPlayerFlag1(501), 0);
}

TEST(AppRosterTest, ReplayStartBlockFillsSeatsFromMatchRecords) {
  App app;
  StartAs(&app, 500, 1);
  ReplayBlock block = {};
  block.roomId = 7;
  block.value1 = 11;
  block.tableId = 12;
  block.seatCount = 2;
  block.round = 3;
  CopyTextField(block.systemName, 16, "淘汰赛", 6);
  auto data = BytesOf(block);
  for (int s = 0; s < 2; ++s) {
    MatchSeatRecord m = {};
    m.userId = s == 0 ? 900 : 500;
    m.matchSilver = 50 + s;
    // Entry 3 of hands is what must arrive as handsPlayed. The silver differs by seat, 50 and 51,
    // to show that each record reaches its own seat.
    m.hands[3] = 9;
    CopyTextField(m.nickname, 32, s ? "me" : "p0", 2);
    StartData::Append(&data, &m, sizeof m);
  }
  ASSERT_TRUE(app.ApplyReplayStartBlock(data.data(), data.size()));
  EXPECT_EQ(app.GetRoomId(), 7);
  EXPECT_EQ(app.GetReplayBlockWord1(), 11);
  EXPECT_EQ(app.GetTableId(), 12);
  EXPECT_EQ(app.GetPlayerCount(), 2);
  EXPECT_EQ(app.GetSeatPlayer(0), 900);
  EXPECT_EQ(app.GetSeatPlayer(1), 500);
  EXPECT_EQ(app.SeatRecord(1)->silver, 51);
  EXPECT_EQ(app.SeatRecord(1)->handsPlayed, 9);
  EXPECT_EQ(app.SeatRecord(1)->hallTable, 12);
  EXPECT_EQ(app.GetMySeat(), 1);
  EXPECT_EQ(app.GetHallTable(), 12);
  EXPECT_EQ(app.GetMatchRound(), 3);
  EXPECT_EQ(app.GetMatchSystemName(), "淘汰赛");
  EXPECT_EQ(app.FindSeatExtra(500), app.MatchSeat(1));
  // Id 0 is what an empty seat reports as its player, so searching for it must not find a record.
  EXPECT_EQ(app.FindSeatExtra(0), nullptr);
}

TEST(AppRosterTest, TableIdsAndEntryResults) {
  struct Frames : App {
    void FrameEnterTableRunning(const void*, size_t) override { ++running; }
    void FrameMatchSeat() override { ++matchSeat; }
    int running = 0, matchSeat = 0;
  } app;
  StartAs(&app, 500, -1);
  TableIdsRecord ids = {};
  ids.roomId = 1;
  ids.tableId = 2;
  ids.playerCount = 3;
  ids.roomOptions = 4;
  ids.roomOptionsEx = 16;
  ASSERT_TRUE(app.SetTableIds(&ids, 68));
  EXPECT_EQ(app.GetRoomId(), 1);
  EXPECT_EQ(app.GetRoomOptionsEx(), 16);
  EXPECT_FALSE(app.SetTableIds(&ids, 67));

  // The own seat becomes 0 and the game counts as running even with a null record of no bytes, and
  // the frame hook is still called.
  app.OnEnterTableRunning(nullptr, 0);
  EXPECT_EQ(app.GetMySeat(), 0);
  EXPECT_EQ(app.IsGameRunning(), 1);
  EXPECT_EQ(app.running, 1);

  int32_t reply[82] = {};
  reply[0] = 500;
  // The reply is 82 words, 328 bytes. Word 67 carries the stage and 500 sits exactly on the limit
  // tested below; word 74 arrives as the entry value.
  reply[65 + 2] = 500;  // match stage
  reply[74] = 66;
  LogCapture log;
  // One word short, so the reply is dropped before the frame hook runs; the full length then
  // passes with the same contents.
  app.OnMatchSeat(reply, sizeof reply - 4);
  EXPECT_TRUE(log.Has("Match seat reply of 324 bytes dropped (328 needed)"));
  EXPECT_EQ(app.matchSeat, 0);
  app.OnMatchSeat(reply, sizeof reply);
  EXPECT_EQ(app.matchSeat, 1);
  EXPECT_EQ(app.IsMatchStageAtLeast500(), 1);
  EXPECT_EQ(app.MatchSeat(0)->entryValue, 66);
  EXPECT_EQ(app.GetSeatPlayer(0), 500);
}

}  // namespace
