// The view base: event dispatch to its hooks, the idle-kick timer by room
// options and seconds, and the relief and reward requests with their wait
// texts, bodies and failure lines.
#include <gtest/gtest.h>

#include <cstring>

#include "table/view/GameViewBase.h"
#include "tests/table_view/ViewFixture.h"

namespace {

// Stands in for the view base and turns a dispatched event into a readable entry in calls, so a
// test can compare the whole list. The overrides do not call the base class, so only the routing
// is seen, not what the base would do with the data. An event whose hook is not overridden here
// leaves no entry.
class RecordingBase : public GameViewBase {
 public:
  void OnServerText(intptr_t d) override { Add("ServerText", d); }
  void OnPlayerAvatarChanged(intptr_t d) override { Add("Avatar", d); }
  void OnNotify214100(intptr_t d) override { Add("214100", d); }
  void OnNotify214101(intptr_t d) override { Add("214101", d); }
  void OnNotify214102(intptr_t d) override { Add("214102", d); }
  void OnNotify214103(intptr_t d) override { Add("214103", d); }
  void OnNotify60031(intptr_t d) override { Add("60031", d); }
  void OnNotify214110(intptr_t d) override { Add("214110", d); }
  // Only null or non-null is kept of the argument, so expectations stay fixed strings: 80000064
  // sent with a block gives "Avatar data", whatever the block's address.
  void Add(const char* what, intptr_t d) { calls.push_back(std::string(what) + (d ? " data" : " null")); }
  std::vector<std::string> calls;
};

class ViewBaseTest : public ViewTest {
 protected:
  // The order matters: the base fixture makes the application, StartTable makes the frame, and
  // only then is there something to attach the view to. Nothing in this fixture deletes the view
  // after it is handed to the frame.
  void SetUp() override {
    ViewTest::SetUp();
    StartTable();
    base = new RecordingBase();
    frame->Attach(base);
  }
  // The default length fits the 64-byte blocks of these tests. A test with a smaller block must
  // pass its real size, because the handler can judge the block only by the length in the record.
  int32_t Send(uint32_t code, intptr_t param, intptr_t length = 64) {
    EventRecord e = MakeEventRecord(base->GetId(), code, param, length);
    return base->HandleEvent(&e);
  }
  void Room(int32_t optionsEx, int32_t seconds) {
    app->Room().optionsEx = optionsEx;
    // The server's idle time comes with the table state's table record;
    // the hall's table record has no say in it.
    app->table.GetTableRecord()->kickTime = seconds;
    // A decoy, 1000 above the real value. If the view read it, a room with 0 seconds would seem to
    // have 1000 and start a timer that the tests expect not to run.
    app->Table().word4[10] = seconds + 1000;
  }
  RecordingBase* base = nullptr;
};

TEST_F(ViewBaseTest, EachApplicationEventReachesItsHookAndEveryCodeAnswersOne) {
  char block[64] = {};
  // The text must lie at its offset in the block, since a block with nothing there calls no hook.
  std::strcpy(block + kServerTextOffset, "server");
  const intptr_t data = reinterpret_cast<intptr_t>(block);
  struct Case {
    uint32_t code;
    const char* hook;
  } cases[] = {
      {80000063, "ServerText data"}, {80000064, "Avatar data"}, {80000066, "214100 data"},
      {80000067, "214101 data"},     {80000068, "214102 data"}, {80000069, "214103 data"},
      {80000070, "60031 data"},      {80000071, "214110 data"}, {80000065, nullptr},
      {80000001, nullptr},           {12345, nullptr},
  };
  for (const Case& c : cases) {
    // Cleared per case, so the comparison of the full list also catches a second hook or a
    // repeated call.
    base->calls.clear();
    EXPECT_EQ(1, Send(c.code, data)) << c.code;
    if (c.hook) {
      EXPECT_EQ(std::vector<std::string>{c.hook}, base->calls) << c.code;
    } else {
      EXPECT_TRUE(base->calls.empty()) << c.code;
    }
  }
}

TEST_F(ViewBaseTest, ServerTextWithoutTextOrBlockCallsNoHook) {
  char block[64] = {};
  // The text is put at the head while the place at kServerTextOffset stays zero, so the view sees
  // an empty text.
  std::strcpy(block, "head only");
  EXPECT_EQ(1, Send(80000063, reinterpret_cast<intptr_t>(block)));
  // Capturing starts after the empty-text send, so a logged 80000063 must come from the null or
  // the short block below.
  LogCapture log;
  EXPECT_EQ(1, Send(80000063, 0));
  // A block that ends before the text is not read past its end.
  std::vector<char> shortBlock(32, 'x');
  // The 32 bytes are all 'x' with no terminator, so code that ignored the length would run on past
  // the block.
  EXPECT_EQ(1, Send(80000063, reinterpret_cast<intptr_t>(shortBlock.data()), 32));
  std::vector<char> shortAvatar(4, 0);
  EXPECT_EQ(1, Send(80000064, reinterpret_cast<intptr_t>(shortAvatar.data()), 4));
  EXPECT_TRUE(base->calls.empty());
  EXPECT_TRUE(log.Has("80000063")) << log.Text();
  EXPECT_TRUE(log.Has("80000064")) << log.Text();
}

// 0xC0 is 0x40 and 0x80 together. The table tries either bit alone with good seconds, then both
// bits with 0 and -1 seconds.
TEST_F(ViewBaseTest, IdleKickRunsOnlyWithBothRoomBitsAndPositiveSeconds) {
  struct Case {
    int32_t optionsEx;
    int32_t seconds;
    bool pending;
  } cases[] = {
      {0xC0, 5, true}, {0x40, 5, false}, {0x80, 5, false}, {0xC0, 0, false}, {0xC0, -1, false},
  };
  std::string first;
  for (const Case& c : cases) {
    // Ends the timer of the case before, which could otherwise still be counted as pending in this
    // one.
    base->StopIdleKickTimer();
    Room(c.optionsEx, c.seconds);
    base->LoadIdleKickTime();
    base->StartIdleKickTimer();
    EXPECT_EQ(c.pending, base->GetIdleKickTimer() != 0) << c.optionsEx << " " << c.seconds;
    app->notices.clear();
    // Runs 100 ms past the due time, so 5 seconds gives 5100 ms. Cases without positive seconds
    // get a flat 2000 ms to show that nothing fires.
    RunFor(c.seconds > 0 ? c.seconds * 1000 + 100 : 2000);
    EXPECT_EQ(c.pending ? 1u : 0u, app->notices.size()) << c.optionsEx << " " << c.seconds;
    if (first.empty() && !app->notices.empty()) first = app->notices[0];
  }
  // The recorder joins text, seconds, flags and icon with bars, so the notice is shown for 10
  // seconds with flags 48.
  EXPECT_EQ("由于您长时间没有开始游戏，系统请您离开游戏|10|48|kjf抱歉", first);
}

// Without both bits a load keeps the earlier value: 7 stays, and neither 30 nor 0 replaces it.
TEST_F(ViewBaseTest, IdleTimeStaysWhenTheRoomDoesNotAskForIt) {
  Room(0xC0, 7);
  base->LoadIdleKickTime();
  Room(0x40, 30);
  base->LoadIdleKickTime();
  EXPECT_EQ(7, base->GetIdleKickSeconds());
}

// With 2 seconds the first timer would fire at 2000 ms. The restart at 1500 moves that to 3500, so
// nothing shows at 3000 and one notice is there at 3700. The run on to 6700 shows that the timer
// does not repeat.
TEST_F(ViewBaseTest, SecondStartLeavesOneTimerCountedFromIt) {
  Room(0xC0, 2);
  base->LoadIdleKickTime();
  base->StartIdleKickTimer();
  RunFor(1500);
  base->StartIdleKickTimer();
  RunFor(1500);
  EXPECT_TRUE(app->notices.empty()) << "the first timer was cancelled";
  RunFor(700);
  EXPECT_EQ(1u, app->notices.size());
  RunFor(3000);
  EXPECT_EQ(1u, app->notices.size());
}

TEST_F(ViewBaseTest, StoppedTimerShowsNothing) {
  Room(0xC0, 1);
  base->LoadIdleKickTime();
  base->StartIdleKickTimer();
  base->StopIdleKickTimer();
  EXPECT_EQ(0u, base->GetIdleKickTimer());
  RunFor(2000);
  EXPECT_TRUE(app->notices.empty());
}

TEST_F(ViewBaseTest, RequestsShowTheirWaitTextsAndReportFailures) {
  app->Start().myTable = 0;
  struct Case {
    const char* name;
    int32_t result;
    // Captureless lambdas convert to plain function pointers, which lets a row carry its own
    // request.
    void (*call)(GameViewBase*);
    int32_t request;
    const char* wait;
    const char* line;    // chat line on failure, or null
    const char* notice;  // notice on failure, or null
  } cases[] = {
      {"config", 50, [](GameViewBase* v) { v->RequestReliefConfig(3); }, 214010,
       "正在获取低保配置，请稍等......", " <z=zq系统通知> <c=255>获取低保活动配置失败!\r\n", nullptr},
      {"claim", 50, [](GameViewBase* v) { v->ClaimReliefMoney(3, 1); }, 214000,
       "正在领取低保，请稍等......", nullptr, nullptr},
      {"claim alt", 50, [](GameViewBase* v) { v->ClaimReliefMoneyAlt(3, 0); }, 214001,
       "正在领取低保，请稍等......", nullptr, nullptr},
      {"reward", 10100, [](GameViewBase* v) { v->ClaimSilverReward(100); }, 201303,
       "正在领取银子奖励，请稍等......", nullptr, "请求处理失败。|10|48|kjf抱歉"},
  };
  for (const Case& c : cases) {
    app->link.sent.clear();
    app->lines.clear();
    app->notices.clear();
    app->waits.clear();
    // The answer is scripted before the call, because the checks follow at once with no clock run
    // in between.
    app->link.Reply(c.result);
    c.call(base);
    ASSERT_EQ(1u, app->link.sent.size()) << c.name;
    EXPECT_EQ(c.request, app->link.sent[0].id) << c.name;
    // The whole list is compared, so the wait text must be taken down again with the same words
    // even though the request failed.
    EXPECT_EQ((std::vector<std::string>{std::string("show ") + c.wait, std::string("hide ") + c.wait}),
              app->waits)
        << c.name;
    if (c.line) {
      EXPECT_EQ(std::vector<std::string>{c.line}, app->lines) << c.name;
    }
    if (c.notice) {
      EXPECT_EQ(std::vector<std::string>{c.notice}, app->notices) << c.name;
    }
    // Rows with neither text pin only the number of chat lines and their heading, leaving the
    // wording open.
    if (!c.line && !c.notice) {
      // A failed claim says so in a chat line.
      ASSERT_EQ(1u, app->lines.size()) << c.name;
      EXPECT_NE(std::string::npos, app->lines[0].find("<z=zq系统通知> <c=255>")) << c.name;
    }
  }
}

TEST_F(ViewBaseTest, ClaimedReliefShowsTheAmount) {
  int32_t amount = 2000;
  // The claim's reply body is the amount as a four-byte integer in the machine's own byte order.
  std::vector<uint8_t> reply(4);
  std::memcpy(reply.data(), &amount, 4);
  app->link.Reply(10, reply);
  base->ClaimReliefMoney(3, 1);
  ASSERT_EQ(1u, app->notices.size());
  EXPECT_EQ("已赠送银子2000两到游戏中!|10|52|kjf财神", app->notices[0]);
  // The reports carry the request's values and what came back.
  app->link.Reply(10, reply);
  base->ClaimReliefMoneyAlt(4, 0);
  app->link.Reply(10, std::vector<uint8_t>(124, 1));
  base->RequestReliefConfig(9);
  // A claim report reads ok, value, kind, amount, so "claim 1 4 0 2000" is the second claim with
  // its arguments 4 and 0. For the configuration, "block" means that a reply structure was handed
  // on.
  EXPECT_EQ((std::vector<std::string>{"claim 1 3 1 2000", "claim 1 4 0 2000", "config 1 9 block"}),
            app->reliefReports);
}

// The random start (201302) goes for a seated player (own table number 0)
// in a room with the extra options 0x2 and 0x80, and only then.
TEST_F(ViewBaseTest, TableOptionRequestGoesOnlyForASeatedPlayerWithBothRoomBits) {
  // 0x82 is both bits together. It appears twice, so that the table number alone decides between
  // the last two rows.
  const struct {
    uint32_t optionsEx;
    int32_t myTable;
    bool sent;
  } cases[] = {{0, 0, false}, {0x02, 0, false}, {0x80, 0, false}, {0x82, 3, false}, {0x82, 0, true}};
  for (const auto& c : cases) {
    app->link.sent.clear();
    app->Room().optionsEx = c.optionsEx;
    app->Start().myTable = c.myTable;
    app->link.Reply(10);
    base->SendTableOptionRequest();
    // An assertion that ends the test, since the next check reads the first sent request.
    ASSERT_EQ(c.sent ? 1u : 0u, app->link.sent.size()) << std::hex << c.optionsEx << " table " << c.myTable;
    if (c.sent) {
      EXPECT_EQ(201302, app->link.sent[0].id);
    }
  }
}

TEST_F(ViewBaseTest, NoConnectionOrNoBoardChangesNothing) {
  // The application now answers null for its connection, while the link still records, so a
  // request that got out would be seen.
  app->withConnection = false;
  base->ClaimSilverReward(5);
  EXPECT_TRUE(app->link.sent.empty());
  // This game makes no replay board, in or out of replay mode.
  base->CreateReplayBoard();
  EXPECT_EQ(nullptr, base->GetReplayBoard());
}

// The game's view with the framework's table hooks recorded: the events
// the game view does not take itself must reach them.
class RecordingGameView : public CMainGameView {
 public:
  // These overrides do not call up either, so the framework's own table work behind them is not
  // run in these tests.
  void OnGameBegin() override { calls.push_back("GameBegin"); }
  void OnReplayStart() override { calls.push_back("ReplayStart"); }
  void OnStartGame() override { calls.push_back("StartGame"); }
  void OnTableInfo() override { calls.push_back("TableInfo"); }
  void OnTableStateChanged() override { calls.push_back("TableStateChanged"); }
  void OnTableStateReset() override { calls.push_back("TableStateReset"); }
  void OnPlayerChanged(const void*) override { calls.push_back("PlayerChanged"); }
  void OnLookerOnJoined(intptr_t) override { calls.push_back("LookerOnJoined"); }
  void OnPlayerLeft(const void*) override { calls.push_back("PlayerLeft"); }
  void OnPlayerStatusChanged(intptr_t) override { calls.push_back("PlayerStatusChanged"); }
  void OnTableArranged() override { calls.push_back("TableArranged"); }
  void OnSeatsArranged() override { calls.push_back("SeatsArranged"); }
  void RefreshSeatScores() override { calls.push_back("RefreshSeatScores"); }
  void RefreshOwnBoard() override { calls.push_back("RefreshOwnBoard"); }
  void RefreshOwnBoardState() override { calls.push_back("RefreshOwnBoardState"); }
  void OnOwnBoardCommand() override { calls.push_back("OwnBoardCommand"); }
  void ApplyGameSettings() override { calls.push_back("ApplyGameSettings"); }
  void ChangeTable() override { calls.push_back("ChangeTable"); }
  std::vector<std::string> calls;
};

class GameViewRoutingTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    // Must be set before StartTable, which has the scene make its view through this function.
    makeView = [] { return new RecordingGameView(); };
    StartTable();
    recording = dynamic_cast<RecordingGameView*>(table);
    ASSERT_NE(nullptr, recording);
    // Drops whatever hooks ran while the table was being created, so the tests start from an empty
    // list.
    recording->calls.clear();
  }
  RecordingGameView* recording = nullptr;
};

TEST_F(GameViewRoutingTest, TableEventsPassThroughTheGameViewToTheirHandlers) {
  const struct {
    uint32_t code;
    const char* hook;
  } cases[] = {
      {80000002, "GameBegin"},        {80000003, "ReplayStart"},        {80000004, "StartGame"},
      {80000011, "TableInfo"},        {80000012, "TableStateChanged"},  {80000013, "TableStateReset"},
      {80000014, "PlayerChanged"},    {80000015, "LookerOnJoined"},     {80000016, "PlayerLeft"},
      {80000017, "PlayerStatusChanged"}, {80000018, "TableArranged"},   {80000020, "SeatsArranged"},
      {80000022, "RefreshSeatScores"}, {80000030, "RefreshOwnBoard"},   {80000052, "RefreshOwnBoardState"},
      {80000053, "OwnBoardCommand"},  {80000085, "ApplyGameSettings"},  {80000101, "ChangeTable"},
  };
  for (const auto& c : cases) {
    recording->calls.clear();
    EventRecord e = MakeEventRecord(recording->GetId(), c.code);
    recording->HandleEvent(&e);
    // Just the hook is compared here; the answer of HandleEvent is checked only for the events
    // below.
    EXPECT_EQ(std::vector<std::string>{c.hook}, recording->calls) << c.code;
  }
  // The panel's and the match's events stop at the game view.
  for (uint32_t code : {80000021u, 80000028u, 80000062u}) {
    recording->calls.clear();
    EventRecord e = MakeEventRecord(recording->GetId(), code);
    // Here 0 is the expected answer, unlike the view base above, which answers 1 even to codes it
    // does not know.
    EXPECT_EQ(0, recording->HandleEvent(&e)) << code;
    EXPECT_TRUE(recording->calls.empty()) << code;
  }
}

}  // namespace
