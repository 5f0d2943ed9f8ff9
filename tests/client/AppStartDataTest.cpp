// The hall's command line, the restart line and the start data.
#include <gtest/gtest.h>

#include <cstring>

#include "client/CGameAppData.h"
#include "tests/client/ClientTestSupport.h"

namespace {

// Runs ParseHallCommandLine over a table of lines. The fields stand in the order game id, host,
// field 2, hall window, field 4, user id, hall table, seat and table, then optionally field 9,
// title and port. The first nine must be there, so "1|2|3|4|5|6|7|8" is refused for being one
// short, and a bare program path counts as a single field.
TEST(AppStartDataTest, CommandLines) {
  struct Case {
    // The line may come wrapped in double quotes, as the second row has it; they must not end up
    // in the first or the last field.
    const char* line;
    bool ok;
    // Values expected after the parse. A port that is missing or written as 0 gives 21660. Numbers
    // outside the int32_t range keep their low 32 bits: 4294967295 becomes -1 and 99999999999
    // becomes 1215752191.
    int32_t gameId, hallWindow, userId, hallTable, seat, table, field9, port;
    const char* host;
    const char* title;
  } cases[] = {
      {"30|host.example|0|1234|1|500|7|2|3", true, 30, 1234, 500, 7, 2, 3, 0,
       21660, "host.example", ""},
      {"\"30|h|0|1234|1|500|7|2|3\"", true, 30, 1234, 500, 7, 2, 3, 0, 21660,
       "h", ""},
      {"30|h|0|1|1|500|7|2|0|1|Title|0", true, 30, 1, 500, 7, 2, 0, 1, 21660,
       "h", "Title"},
      {"30|h|0|1|1|500|7|2|0|1|Title|21661", true, 30, 1, 500, 7, 2, 0, 1,
       21661, "h", "Title"},
      {"30|h|0|4294967295|1|99999999999|7|2|0", true, 30, -1,
       int32_t(99999999999ll & 0xFFFFFFFF), 7, 2, 0, 0, 21660, "h", ""},
      {"\"C:\\Program Files\\hwmb\\hwmb.exe\"", false, 0, 0, 0, 0, 0, 0, 0, 0,
       "", ""},
      {"\"", false, 0, 0, 0, 0, 0, 0, 0, 0, "", ""},
      {"1|2|3|4|5|6|7|8", false, 0, 0, 0, 0, 0, 0, 0, 0, "", ""},
      {"", false, 0, 0, 0, 0, 0, 0, 0, 0, "", ""},
  };
  for (const Case& c : cases) {
    // A new object for each row, so that the -1 checks on a refused line see start values and not
    // the leftovers of an earlier row.
    CGameAppData app;
    LogCapture log;
    ASSERT_EQ(app.ParseHallCommandLine(c.line), c.ok) << c.line;
    if (!c.ok) {
      EXPECT_TRUE(log.Has("fields, 9 needed")) << c.line;
      EXPECT_EQ(app.GetMySeat(), -1);
      EXPECT_EQ(app.GetHallTable(), -1);
      continue;
    }
    EXPECT_EQ(app.GetGameId(), c.gameId) << c.line;
    // The handle is compared as a signed number so that the row with 4294967295 can state its
    // expectation as -1.
    EXPECT_EQ(int32_t(app.GetHallWnd()), c.hallWindow) << c.line;
    EXPECT_EQ(app.GetUserId(), c.userId) << c.line;
    EXPECT_EQ(app.GetHallTable(), c.hallTable) << c.line;
    EXPECT_EQ(app.GetMySeat(), c.seat) << c.line;
    EXPECT_EQ(app.GetMyTable(), c.table) << c.line;
    EXPECT_EQ(app.GetStartField9(), c.field9) << c.line;
    EXPECT_EQ(app.GetServerPort(), c.port) << c.line;
    EXPECT_EQ(app.GetServerAddress(), c.host) << c.line;
    EXPECT_EQ(app.GetGameTitle(), c.title) << c.line;
  }
}

// The host keeps 31 bytes. The title is made of two-byte characters, so its cut has to fall on an
// even length: 127 bytes would split the 64th character, which leaves 63 characters or 126 bytes.
TEST(AppStartDataTest, LongFieldsAreCutAtAWholeCharacter) {
  CGameAppData app;
  std::string host(40, 'h');
  std::string title;
  for (int i = 0; i < 70; ++i) title += "\xC5\xC6";  // 140 bytes
  const std::string line = "30|" + host + "|0|1|1|500|7|2|0|0|" + title;
  ASSERT_TRUE(app.ParseHallCommandLine(line.c_str()));
  EXPECT_EQ(app.GetServerAddress(), std::string(31, 'h'));
  EXPECT_EQ(app.GetGameTitle().size(), 126u);
}

// The empty line is refused in normal mode but accepted here, because replay mode takes nothing
// from the hall. The port therefore stays 0 and does not become the default 21660.
TEST(AppStartDataTest, OfflineReadsNothing) {
  CGameAppData app;
  app.SetReplayMode(true);
  EXPECT_TRUE(app.IsOfflineMode());
  EXPECT_TRUE(app.ParseHallCommandLine(""));
  EXPECT_EQ(app.GetServerPort(), 0);
}

TEST(AppStartDataTest, RestartLineReadsBackWithTableZeroAndField9One) {
  // Keeps the restart line in a string instead of launching a program, so the test can compare it
  // and feed it to a second application object.
  struct Restarter : CGameAppData {
    int LaunchRestart(const std::string& line) override {
      launched = line;
      return 1;
    }
    std::string launched;
  } app;
  // Fifteen fields, with a different value for nearly each one, so that a swapped or lost field
  // shows up. The table is 3 and field 9 is 0 here; both must differ in the restart line.
  ASSERT_TRUE(app.ParseHallCommandLine(
      "30|srv.example|11|1234|44|500|7|2|3|0|游戏标题|21661|4100|72|131072"));
  EXPECT_EQ(app.RestartSelf(), 1);
  EXPECT_EQ(app.launched,
            "\"30|srv.example|11|1234|44|500|7|2|0|1|游戏标题|21661|4100|72|"
            "131072\"");
  CGameAppData again;
  // The launched line is parsed with its quotes still on, just as a restarted program would
  // receive it.
  ASSERT_TRUE(again.ParseHallCommandLine(app.launched.c_str()));
  EXPECT_EQ(again.GetGameId(), 30);
  EXPECT_EQ(again.GetServerAddress(), "srv.example");
  EXPECT_EQ(again.Start().field2, 11);
  EXPECT_EQ(again.GetHallWnd(), 1234u);
  EXPECT_EQ(again.Start().field4, 44);
  EXPECT_EQ(again.GetUserId(), 500);
  EXPECT_EQ(again.GetHallTable(), 7);
  EXPECT_EQ(again.GetMySeat(), 2);
  EXPECT_EQ(again.GetMyTable(), 0);
  EXPECT_EQ(again.GetStartField9(), 1);
  EXPECT_EQ(again.GetGameTitle(), "游戏标题");
  EXPECT_EQ(again.GetServerPort(), 21661);
  EXPECT_EQ(again.GetRoomOptions(), 4100);
  EXPECT_EQ(again.GetRoomOptionsEx(), 72);
  EXPECT_EQ(again.GetRoomFlags(), 131072);
}

// Room with option 0x40 and without 0x2; three players, one of another
// seat with kind 12; two lookers-on; the level list.
StartData ThreePlayers() {
  StartData d;
  d.room.roomId = 7;
  d.room.optionsEx = 0x40;
  // The length 4 counts two bytes for each of the two characters, so the literals in this test
  // must be compiled in a double-byte character set. In UTF-8 the same text takes 6 bytes and
  // would be cut inside a character.
  CopyTextField(d.room.name, 64, "房间", 4);
  d.table.tableId = 3;
  d.players.push_back(MakePlayer(500, 2, "me"));
  d.players.push_back(MakePlayer(501, 1, "kind12"));
  d.players.back().kind = 12;
  d.players.push_back(MakePlayer(502, 0, "other"));
  d.players.back().kind = 12;
  d.players.back().kind = 3;
  d.lookers.push_back(MakePlayer(600, 1, "look1", 3));
  d.lookers.push_back(MakePlayer(601, 2, "look2", 3));
  // The empty third entry matters: the reading test expects an empty text for index 2 and for
  // index 3 as well, although another name follows the double bar.
  d.list = "新手|学徒||高手";
  return d;
}

TEST(AppStartDataTest, NormalStartDataDropsKind12AndReadsTheList) {
  CGameAppData app;
  StartAs(&app);
  const auto bytes = ThreePlayers().Bytes();
  ASSERT_TRUE(app.ApplyGameStartData(bytes.data(), bytes.size()));
  EXPECT_EQ(app.GetPlayerCount(), 2);
  // Seat 1 counts as empty, which is answered with user 0. The kind 12 player was dropped, and
  // looker-on 600, whose record also names seat 1, does not fill it.
  EXPECT_EQ(app.GetSeatPlayer(1), 0);
  EXPECT_EQ(app.GetSeatPlayer(2), 500);
  EXPECT_EQ(app.GetSeatPlayer(0), 502);
  EXPECT_EQ(app.IsLookerOn(600), 1);
  EXPECT_EQ(app.IsLookerOn(601), 1);
  EXPECT_EQ(app.GetPlayerSeat(601), 2);
  EXPECT_EQ(app.GetStartListText(0), "新手");
  EXPECT_EQ(app.GetStartListText(1), "学徒");
  EXPECT_EQ(app.GetStartListText(2), "");
  EXPECT_EQ(app.GetStartListText(3), "");
  EXPECT_EQ(app.GetRoomName(), "房间");
  EXPECT_EQ(app.GetTableId(), 3);
}

// StartAs puts user 500 in seat 2 at table 0, so a record of user 500 with seat 1 or table 5
// contradicts the start line and the whole data is refused. A payload without a record of user 500
// is refused as well, with its own log text.
TEST(AppStartDataTest, OwnRecordMustNameTheOwnSeatAndTable) {
  struct Case {
    int32_t ownSeat, ownTable;
    bool ok;
  } cases[] = {{2, 0, true}, {1, 0, false}, {2, 5, false}};
  for (const Case& c : cases) {
    CGameAppData app;
    StartAs(&app);
    StartData d;
    d.players.push_back(MakePlayer(500, c.ownSeat, "me", c.ownTable));
    const auto bytes = d.Bytes();
    EXPECT_EQ(app.ApplyGameStartData(bytes.data(), bytes.size()), c.ok);
  }
  CGameAppData app;
  StartAs(&app);
  StartData d;
  d.players.push_back(MakePlayer(501, 2, "other"));
  const auto bytes = d.Bytes();
  LogCapture log;
  EXPECT_FALSE(app.ApplyGameStartData(bytes.data(), bytes.size()));
  EXPECT_TRUE(log.Has("own record of user 500 missing"));
}

// Each refusal leaves the application as it was and says why.
TEST(AppStartDataTest, ShortOrNegativeStartDataIsRefusedWhole) {
  // The sizes in the messages are 620 bytes of head, 320 for each player or looker-on, and 360 for
  // the list. One player and one looker-on need 620 + 640 = 1260, one player with a list needs 940
  // + 360 = 1300, and a million players need 320000620.
  struct Case {
    const char* name;
    int32_t players, lookers;
    int cut;  // bytes taken off the end
    bool withList;
    const char* logged;
  } cases[] = {
      {"negative players", -1, 0, 0, false, "-1 players"},
      {"negative lookers", 1, -3, 0, false, "-3 lookers-on"},
      {"one byte short", 1, 1, 1, false, "need 1260"},
      {"list missing", 1, 0, 360, true, "need 1300"},
      {"counts beyond payload", 1000000, 0, 0, false, "need 320000620"},
      {"head only", 0, 0, 0, false, nullptr},
  };
  for (const Case& c : cases) {
    CGameAppData app;
    StartAs(&app);
    StartData good;
    // A valid start is applied first, so that a refusal has something to spoil: nickname "me" and
    // room 0 must survive the data with "changed" and room 99.
    good.players.push_back(MakePlayer(500, 2, "me"));
    const auto first = good.Bytes();
    ASSERT_TRUE(app.ApplyGameStartData(first.data(), first.size()));

    StartData d;
    d.room.roomId = 99;
    d.players.push_back(MakePlayer(500, 2, "changed"));
    if (c.lookers > 0) d.lookers.push_back(MakePlayer(600, 0, "x", 1));
    if (c.withList) d.list = "a|b";
    // The counts are set by hand and need not match the records that were added. This is how a row
    // can claim -1 or 1000000 players with one record present.
    d.playerCount = c.players;
    d.lookerCount = c.lookers;
    auto bytes = d.Bytes();
    // The name is compared through std::string because == on two char pointers would compare
    // addresses. 619 bytes is one less than the head.
    if (c.name == std::string("head only")) bytes.resize(619);
    bytes.resize(bytes.size() - size_t(c.cut));
    LogCapture log;
    EXPECT_FALSE(app.ApplyGameStartData(bytes.data(), bytes.size())) << c.name;
    EXPECT_EQ(app.GetRoomId(), 0) << c.name;
    EXPECT_EQ(app.GetSeatNickname(2), "me") << c.name;
    EXPECT_TRUE(log.Has(c.logged ? c.logged : "Start data of 619 bytes refused"))
        << c.name << ": " << log.Text();
  }
}

// Bad entries are left out one by one while the rest of the data is still accepted. Seats run from
// 0 to 7, so 8 and -1 go. The 66 lookers-on have ids 1000 to 1065; slots 0 to 63 take 1000 to
// 1063, and the last two are dropped.
TEST(AppStartDataTest, BadSeatsAndExtraLookersOnAreDropped) {
  CGameAppData app;
  StartAs(&app);
  StartData d;
  d.players.push_back(MakePlayer(500, 2, "me"));
  d.players.push_back(MakePlayer(501, 8, "eight"));
  d.players.push_back(MakePlayer(502, -1, "minus"));
  for (int i = 0; i < 66; ++i) d.lookers.push_back(MakePlayer(1000 + i, 0, "l", 1));
  // Texts without their zero are cut inside their fields.
  memset(d.players[0].secondName, 'S', sizeof d.players[0].secondName);
  // Filled with double-byte lead bytes and no closing zero. The text read back must be 14 bytes
  // long, since a 15th would be half a character.
  memset(d.players[0].levelTitle, '\xC4', sizeof d.players[0].levelTitle);
  const auto bytes = d.Bytes();
  LogCapture log;
  ASSERT_TRUE(app.ApplyGameStartData(bytes.data(), bytes.size()));
  EXPECT_EQ(app.GetPlayerCount(), 1);
  EXPECT_EQ(app.FindPlayer(501), nullptr);
  EXPECT_EQ(app.FindPlayer(502), nullptr);
  EXPECT_NE(app.FindPlayer(1063), nullptr);
  EXPECT_EQ(app.FindPlayer(1064), nullptr);
  EXPECT_EQ(app.LookerOnRecord(64), nullptr);
  EXPECT_TRUE(log.Has("player 501 with seat 8 dropped"));
  EXPECT_TRUE(log.Has("2 lookers-on past slot 63 dropped"));
  EXPECT_EQ(app.GetSeatDisplayName(2), "me[" + std::string(15, 'S') + "]");
  EXPECT_EQ(FieldText(app.SeatRecord(2)->levelTitle), std::string(14, '\xC4'));
}

TEST(AppStartDataTest, MatchStartData) {
  struct TitleKeeper : CGameAppData {
    void SetMainWindowTitle(const char* title) override { shown = title; }
    std::string shown;
  } app;
  // The start line says seat 3 while the match data below says seat 0. Unlike the normal start
  // data, which is refused when the seats differ, match data replaces the seat.
  StartAs(&app, 500, 3);
  // The block has fixed places: the room at 0, the table at 572, the own player record at 748 and
  // the match block at 1068. The total is 2548 bytes, and one byte less is refused without
  // touching the seat.
  std::vector<uint8_t> data(kMatchStartSize, 0);
  RoomRecord room = {};
  room.roomId = 8;
  memcpy(data.data(), &room, sizeof room);
  StartTableRecord table = {};
  table.tableId = 4;
  memcpy(data.data() + 572, &table, sizeof table);
  const PlayerRecord own = MakePlayer(500, 0, "me");
  memcpy(data.data() + 748, &own, sizeof own);
  MatchBlock block = {};
  memset(block.name, 'M', sizeof block.name);  // no zero: cut
  CopyTextField(block.url, sizeof block.url, "http://m.example/", 17);
  memcpy(data.data() + 1068, &block, sizeof block);
  LogCapture log;
  EXPECT_FALSE(app.ApplyMatchStartData(data.data(), data.size() - 1));
  EXPECT_TRUE(log.Has("Match start data of 2547 bytes refused"));
  EXPECT_EQ(app.GetMySeat(), 3);
  ASSERT_TRUE(app.ApplyMatchStartData(data.data(), data.size()));
  EXPECT_EQ(app.GetMySeat(), 0);
  EXPECT_EQ(app.GetRoomId(), 8);
  EXPECT_EQ(app.GetTableId(), 4);
  EXPECT_EQ(app.GetSeatPlayer(0), 500);
  EXPECT_EQ(app.GetMatchName(), std::string(127, 'M'));
  EXPECT_EQ(app.shown, app.GetMatchName());
  EXPECT_EQ(app.GetMatchUrl(), "http://m.example/");
}

TEST(AppStartDataTest, RosterAccessors) {
  struct Match : CGameAppData {
    int IsMatch() const override { return 1; }
  } app;
  StartAs(&app);
  StartData d;
  d.room.options = 0x4;
  d.room.optionsEx = 0x1000000;
  d.players.push_back(MakePlayer(500, 2, "me"));
  d.players.back().status = 0x1;
  d.players.back().word41 = 41;
  CopyTextField(d.players.back().secondName, 16, "二", 2);
  // User 500 is also listed as a looker-on. The seat wins for IsSeatedPlayer and IsLookerOn, yet
  // the 0x1000 bit is found although only this second record carries it.
  d.lookers.push_back(MakePlayer(500, 2, "me-looking", 0));
  d.lookers.back().status = 0x1000;
  d.lookers.push_back(MakePlayer(700, 1, "watcher", 1));
  const auto bytes = d.Bytes();
  ASSERT_TRUE(app.ApplyGameStartData(bytes.data(), bytes.size()));
  EXPECT_EQ(app.GetPlayerDisplayName(500), "me[二]");
  EXPECT_EQ(app.GetPlayerDisplayName(700), "watcher");
  EXPECT_EQ(app.GetPlayerDisplayName(9), "");
  EXPECT_EQ(app.IsSeatedPlayer(500), 1);
  EXPECT_EQ(app.IsLookerOn(500), 0);
  EXPECT_EQ(app.IsPlayerFlag1(500), 1);
  EXPECT_EQ(app.IsPlayerFlag1000(500), 1);  // the looker-on record's bit
  EXPECT_EQ(app.GetPlayerWord41(500), 41);
  EXPECT_EQ(app.GetPlayerSeat(700), 1);
  EXPECT_EQ(app.GetPlayerSeat(9), -1);
  EXPECT_EQ(app.GetSeatPlayer(9), 0);
  EXPECT_EQ(app.GetSeatNickname(-1), "");
  EXPECT_EQ(app.FindPlayer(0), nullptr);
  EXPECT_EQ(app.HasRoomOptionEx1000000(), 1);
  // The room bit is still set, but with a table value other than 0 the accessor answers 0.
  app.Start().myTable = 1;
  EXPECT_EQ(app.HasRoomOptionEx1000000(), 0);
  // The extra value counts only while hasExtra is set. Seat 1 without it and seat 8 outside the
  // range both give -1.
  app.MatchSeat(2)->hasExtra = 1;
  app.MatchSeat(2)->extraValue = 5;
  EXPECT_EQ(app.GetSeatExtraValue(2), 5);
  EXPECT_EQ(app.GetSeatExtraValue(1), -1);
  EXPECT_EQ(app.GetSeatExtraValue(8), -1);
  app.Replay().replayValue = 35;
  EXPECT_EQ(app.GetReplayValue(), 35);
  app.SetReplayMode(true);
  EXPECT_EQ(app.GetReplayValue(), 0);
}

}  // namespace
