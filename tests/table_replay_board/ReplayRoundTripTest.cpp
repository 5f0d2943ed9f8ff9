// A hand played at the stand-in server, recorded by the board from the
// notifications the test client received, saved, opened again and played:
// the same notifications come back in order with their bytes, at the
// recorded pace with the longest pause capped. And a match file of the
// same shape.
#include <unistd.h>

#include "peers/server/ServerConfig.h"
#include "table/dialogs/replay/ReplayFormat.h"
#include "tests/server/HandPlayer.h"
#include "tests/server/ServerHarness.h"
#include "tests/server/TestClient.h"
#include "tests/server/TestFiles.h"
#include "tests/table_replay_board/ReplayBoardFixture.h"
#include "engine/widgets/ImageButton.h"
#include "tests/table_replay_board/ReplayFiles.h"
#include "table/view/CardTableView.h"

namespace {

bool Recorded(int32_t id) {
  return id == kNtfGameStarted || id == kNtfTablePlayers || id == kNtfTableAction || id == kNtfPass ||
         id == kNtfPlay || id == kNtfHandEnded;
}

class ReplayRoundTripTest : public ReplayBoardTest {};

TEST_F(ReplayRoundTripTest, AHandAgainstBotsPlaysBackAsItCame) {
  ServerConfig config = ServerHarness::FastConfig();
  const TestFolderGuard folder(MakeOwnTempFolder("hwmb-replay-round"));
  config.dataFolder = folder.path();
  ServerHarness server(config);
  ASSERT_TRUE(server.Start());
  TestClient c;
  ASSERT_TRUE(c.Connect(server.Port()));
  auto login = TestClient::LoginBody(1201, 1, 0);
  TestMessage reply;
  ASSERT_TRUE(c.Request(kReqEnterTable, login.data(), login.size(), true, &reply));
  app->Start().userId = 1201;
  app->Start().mySeat = 0;
  platform.Set(app->GetIniPath(), "Replay", "Record", "1");
  app->Table().tableId = 1;

  CReplayRecorder* recorder = MakeBoard<CReplayRecorder>();
  HandPlayer player(c, 0);
  SeatBody ready{};
  c.Request(kReqReady, &ready, sizeof ready, false);
  // Every notification goes to the recorder as the view's feed hands it;
  // the tick moves on by a varying step, now and then not at all (two
  // notifications in one millisecond).
  std::vector<TestRecord> fed;
  bool started = false;
  const uint32_t firstTick = replay.tick;
  for (int waited = 0; !player.Over() && waited < 30000;) {
    TestMessage m;
    if (!c.NextNotify(&m, 50)) {
      waited += 50;
      if (player.MyTurn() && player.Act(true) != kResultOk) player.Act(false);
      continue;
    }
    player.Take(m);
    if (m.id == kNtfGameStarted) player.SendDealDone();
    replay.tick += (fed.size() % 4 == 3) ? 0 : 700 + 1300 * (fed.size() % 5);
    if (m.id == kNtfGameStarted) started = true;
    recorder->RecordNotification(m.id, m.data.data(), m.data.size());
    if (started && Recorded(m.id)) {
      fed.push_back(TestRecord{static_cast<int32_t>(replay.tick - firstTick), m.id, m.data});
    }
    if (player.MyTurn() && player.Act(true) != kResultOk) player.Act(false);
  }
  ASSERT_TRUE(player.Over());
  server.Stop();
  ASSERT_GT(fed.size(), 10u);
  EXPECT_FALSE(recorder->IsRecording());
  ASSERT_EQ(1u, app->lines.size());
  EXPECT_NE(std::string::npos, app->lines[0].find("游戏录像已保存到"));

  // The file lies where the save path says, and opens in a new board.
  const std::string path = recorder->GetSavePath();
  EXPECT_NE(std::string::npos, path.find("2024年3月5日9时7分3秒.zqrep"));
  CReplayRecorder* player2 = MakeBoard<CReplayRecorder>();
  app->handler.got.clear();
  ASSERT_TRUE(player2->OpenReplayFile(path.c_str()));
  EXPECT_EQ(1092, player2->GetRecordsOffset());
  EXPECT_EQ(static_cast<int32_t>(fed.size()), player2->Reader().RecordCount());
  ClickObject(player2->GetPlayButton());
  Run(5200 * static_cast<uint64_t>(fed.size()));
  ASSERT_EQ(fed.size(), app->handler.got.size());
  for (size_t i = 0; i < fed.size(); ++i) {
    EXPECT_EQ(fed[i].id, app->handler.got[i].id) << i;
    EXPECT_EQ(fed[i].payload, app->handler.got[i].bytes) << i;
  }
  // The press of play plays the second record at once and counts the wait
  // for the third from the first; from then on each waits its recorded gap,
  // at most 5000 ms; records of one time come together.
  for (size_t i = 2; i < fed.size(); ++i) {
    const int64_t gap = fed[i].time - fed[i == 2 ? 0 : i - 1].time;
    const int64_t waited = int64_t(app->handler.got[i].at) - int64_t(app->handler.got[i - 1].at);
    EXPECT_NEAR(double(std::min<int64_t>(gap, 5000)), double(waited), 30.0) << i;
  }
}

// The board's view of its loaded stream, for both variants of a file of
// four seats: the header at the start, the table block after it, the seat
// blocks in a row, the first record after them; nothing past the seats
// and no marked record in files written here.
TEST_F(ReplayRoundTripTest, TheBoardReadsItsLoadedStream) {
  const struct {
    ReplayVariant variant;
    int32_t header, seatBytes;
  } cases[] = {{ReplayVariant::kNormal, 108, 192}, {ReplayVariant::kMatch, 172, 180}};
  for (const auto& c : cases) {
    TestFileOptions o;
    o.variant = c.variant;
    app->SetMatchMode(c.variant == ReplayVariant::kMatch);
    CReplayBoard* board = c.variant == ReplayVariant::kMatch
                              ? static_cast<CReplayBoard*>(MakeBoard<CMatchReplayRecorder>())
                              : static_cast<CReplayBoard*>(MakeBoard<CReplayRecorder>());
    EXPECT_EQ(nullptr, board->GetHeader());
    EXPECT_EQ(nullptr, board->GetTableBlock());
    EXPECT_EQ(-1, board->GetRecordsOffset());
    const std::vector<uint8_t> file = MakeReplayFile({{0, 211040, Bytes({1})}, {20, 211080, Bytes({3})}}, o);
    ASSERT_TRUE(board->OpenReplayFile(WriteFile("stream.zqrep", file).c_str()));
    const auto* start = static_cast<const uint8_t*>(board->GetHeader());
    ASSERT_NE(nullptr, start);
    EXPECT_EQ(0, std::memcmp(start, "ZqRep", 5));
    const int32_t tableBytes = c.variant == ReplayVariant::kMatch ? 252 : 216;
    EXPECT_EQ(start + c.header, board->GetTableBlock());
    for (int32_t s = 0; s < 4; ++s) {
      EXPECT_EQ(start + c.header + tableBytes + s * c.seatBytes, board->GetSeatBlock(s)) << s;
    }
    EXPECT_EQ(nullptr, board->GetSeatBlock(4));
    EXPECT_EQ(nullptr, board->GetSeatBlock(-1));
    EXPECT_EQ(c.header + tableBytes + 4 * c.seatBytes, board->GetRecordsOffset());
    int32_t length = 7;
    EXPECT_EQ(nullptr, board->GetMarkedRecord(&length));
  }
}

TEST_F(ReplayRoundTripTest, AMatchFileRestoresTheBlockAndItsSeats) {
  TestFileOptions match;
  match.variant = ReplayVariant::kMatch;
  const std::vector<uint8_t> file =
      MakeReplayFile({{0, 211040, Bytes({1})}, {10, 211160, Bytes({2})}, {20, 211080, Bytes({3})}}, match);
  CMatchReplayRecorder* board = MakeBoard<CMatchReplayRecorder>();
  ASSERT_TRUE(board->OpenReplayFile(WriteFile("match.zqrep", file).c_str()));
  EXPECT_EQ(1144, board->GetRecordsOffset());
  EXPECT_EQ(13, app->GetTableId());
  EXPECT_EQ(9, app->GetReplayBlockWord1());
  EXPECT_EQ(35, app->Replay().replayValue);
  EXPECT_EQ("淘汰赛", app->GetMatchSystemName());
  // The long string stays within the block's 84 bytes.
  const char* note = reinterpret_cast<const char*>(&app->Replay()) + 160;
  EXPECT_LT(strnlen(note, 84), 84u);
  EXPECT_EQ('L', note[0]);
  EXPECT_EQ(800, app->SeatRecord(0)->userId);
  EXPECT_STREQ("选手3", app->SeatRecord(3)->nickname);
  EXPECT_EQ(66, app->MatchSeat(1)->entryValue);
  EXPECT_EQ((std::vector<int32_t>{211040}), app->handler.Ids());
  // The normal board refuses it.
  CReplayRecorder* normal = MakeBoard<CReplayRecorder>();
  EXPECT_FALSE(normal->OpenReplayFile((hall + "match.zqrep").c_str()));
}

TEST_F(ReplayRoundTripTest, AMatchFileTakesOnlyTheSeatsItHoldsUpToEight) {
  struct Case {
    const char* name;
    int32_t players;
    int32_t seatBytes;
    int32_t restored;  // seats whose record comes from the file
  } cases[] = {
      {"nine players", 9, -1, 8},
      {"the fourth block cut short", 4, 3 * 180 + 50, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int32_t s = 0; s < 8; ++s) {
      app->SeatRecord(s)->userId = 1;
      if (MatchSeatRecord* m = app->MatchSeat(s)) m->userId = 1;
    }
    TestFileOptions match;
    match.variant = ReplayVariant::kMatch;
    match.seats = c.players;
    match.matchSeatBytes = c.seatBytes;
    CMatchReplayRecorder* board = MakeBoard<CMatchReplayRecorder>();
    ASSERT_TRUE(board->OpenReplayFile(WriteFile("seats.zqrep", MakeReplayFile({}, match)).c_str()));
    // The seats of the file's players: from their blocks, or kept.
    for (int32_t s = 0; s < std::min(c.players, 8); ++s) {
      EXPECT_EQ(s < c.restored ? 800 + s : 1, app->MatchSeat(s)->userId) << s;
    }
  }
}

// A table view that notes its hook of a hand's end and whether the board
// was still recording then.
class HookView : public CardTableView {
 public:
  void ReservedHook() override {
    calls.push_back(board != nullptr && board->IsRecording() ? "recording" : "saved");
  }
  CReplayBoard* board = nullptr;
  std::vector<std::string> calls;
};

TEST_F(ReplayRoundTripTest, BothFeedsCallTheViewsHookAtTheHandsEndBeforeTheSave) {
  auto* view = new HookView();
  root->Attach(view);
  const uint8_t one[4] = {1, 0, 0, 0};
  CReplayRecorder* normal = MakeBoard<CReplayRecorder>(view);
  normal->SetTableView(view);
  view->board = normal;
  normal->RecordNotification(211080, one, 4);  // not recording: no hook
  normal->RecordNotification(211040, one, 4);
  normal->RecordNotification(211080, one, 4);
  EXPECT_EQ(std::vector<std::string>{"recording"}, view->calls);
  app->SetMatchMode(true);
  CMatchReplayRecorder* match = MakeBoard<CMatchReplayRecorder>(view);
  match->SetTableView(view);
  view->board = match;
  match->RecordMatchNotification(211150, one, 4);
  match->RecordMatchNotification(211080, one, 4);
  EXPECT_EQ((std::vector<std::string>{"recording", "recording"}), view->calls);
}

TEST_F(ReplayRoundTripTest, TheMatchFeedRecordsItsOwnNotificationsAndUploads) {
  app->SetMatchMode(true);
  app->Start().mySeat = 1;
  app->Replay().replayValue = 1;
  app->Replay().seatCount = 4;
  CMatchReplayRecorder* board = MakeBoard<CMatchReplayRecorder>();
  const uint8_t one[4] = {1, 0, 0, 0};
  board->RecordMatchNotification(211040, one, 4);  // before 211150: not kept
  EXPECT_FALSE(board->IsRecording());
  board->RecordMatchNotification(211150, one, 4);
  EXPECT_TRUE(board->IsRecording());
  board->RecordMatchNotification(211040, one, 4);
  board->RecordMatchNotification(221170, one, 4);  // not a match record
  board->RecordMatchNotification(211160, one, 4);
  board->RecordMatchNotification(211080, one, 4);
  EXPECT_FALSE(board->IsRecording());
  // Recording is off in the ini: nothing is written, nothing uploaded.
  EXPECT_TRUE(replay.uploads.empty());
  platform.Set(app->GetIniPath(), "Replay", "Record", "1");
  board->RecordMatchNotification(211150, one, 4);
  board->RecordMatchNotification(211040, one, 4);
  board->RecordMatchNotification(211080, one, 4);
  ASSERT_EQ(1u, replay.uploads.size());
  CMatchReplayRecorder* reader = MakeBoard<CMatchReplayRecorder>();
  ASSERT_TRUE(reader->OpenReplayFile(replay.uploads[0].c_str()));
  EXPECT_EQ(2, reader->Reader().RecordCount());
}

}  // namespace
