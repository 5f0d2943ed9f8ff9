// The replay player panel: opening a file, automatic play at the recorded
// pace with the longest pause capped, steps back and forward, a jump on
// the progress bar, the time text, the tooltips, and what refused files
// show.
#include "engine/core/picture/CanvasObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ProgressBar.h"
#include "engine/widgets/WidgetEvents.h"
#include "tests/table_replay_board/ReplayBoardFixture.h"
#include "tests/table_replay_board/ReplayFiles.h"

namespace {

using Ids = std::vector<int32_t>;

class ReplayPlayerTest : public ReplayBoardTest {
 protected:
  CReplayRecorder* Open(const std::vector<TestRecord>& records, const TestFileOptions& o = TestFileOptions()) {
    CReplayRecorder* board = MakeBoard<CReplayRecorder>();
    const std::string path = WriteFile("hand.zqrep", MakeReplayFile(records, o));
    EXPECT_TRUE(board->OpenReplayFile(path.c_str()));
    Settle();
    return board;
  }
  // When each record came, relative to the first of them.
  std::vector<uint64_t> Gaps() const {
    std::vector<uint64_t> gaps;
    for (const Dispatched& d : app->handler.got) gaps.push_back(d.at - app->handler.got.front().at);
    return gaps;
  }
};

TEST_F(ReplayPlayerTest, PlayKeepsTheRecordedPaceWithTheLongestPauseCapped) {
  CReplayRecorder* board = Open({{0, 211040, Bytes({1})}, {0, 229500, Bytes({2})},
                                 {1500, 221170, Bytes({3})}, {9000, 211080, Bytes({4})}});
  // Opening plays the first record, restores the table and the seats.
  EXPECT_EQ((Ids{211040}), app->handler.Ids());
  EXPECT_EQ(1, board->PlayedCount());
  EXPECT_FALSE(board->IsPlaying());
  EXPECT_EQ(12, app->GetTableId());
  EXPECT_EQ(777, app->GetUserId());
  EXPECT_EQ(2, app->GetMySeat());
  EXPECT_EQ(3000, app->SeatRecord(2)->silver);

  ClickObject(board->GetPlayButton());
  const uint64_t pressed = now;
  EXPECT_EQ((Ids{211040, 229500}), app->handler.Ids()) << "the second plays at once";
  Run(1400);
  EXPECT_EQ(2u, app->handler.got.size());
  Run(200);
  ASSERT_EQ(3u, app->handler.got.size());
  EXPECT_NEAR(1500.0, double(app->handler.got[2].at - pressed), 30.0);
  Run(5200);
  ASSERT_EQ(4u, app->handler.got.size());
  // The gap of 7500 ms waits 5000 ms.
  EXPECT_NEAR(5000.0, double(app->handler.got[3].at - app->handler.got[2].at), 30.0);
  EXPECT_EQ(std::vector<uint8_t>{4}, app->handler.got[3].bytes);
  // At the end: still playing, nothing scheduled.
  EXPECT_TRUE(board->IsPlaying());
  EXPECT_EQ(0u, board->StepTimer());
  // Play after the last record pauses; again plays nothing.
  ClickObject(board->GetPlayButton());
  EXPECT_FALSE(board->IsPlaying());
  ClickObject(board->GetPlayButton());
  Run(500);
  EXPECT_EQ(4u, app->handler.got.size());
}

TEST_F(ReplayPlayerTest, PreviousStepReplaysFromTheFirstRecord) {
  CReplayRecorder* board = Open({{0, 211040, Bytes({1})}, {100, 229500, Bytes({2})},
                                 {200, 221170, Bytes({3})}, {300, 211080, Bytes({4})}});
  app->handler.got.clear();
  board->PreviousStep();  // one played: nothing comes again
  EXPECT_TRUE(app->handler.got.empty());
  ClickObject(board->GetStopButton());
  ClickObject(board->GetNextButton());
  ClickObject(board->GetNextButton());
  EXPECT_EQ(3, board->PlayedCount());
  app->handler.got.clear();
  ClickObject(board->GetPreviousButton());
  EXPECT_EQ((Ids{211040, 229500}), app->handler.Ids());
  EXPECT_EQ(2, board->PlayedCount());
  // The stop button: paused at the first record, start data restored.
  app->handler.got.clear();
  app->Table().tableId = 99;
  ClickObject(board->GetStopButton());
  EXPECT_EQ((Ids{211040}), app->handler.Ids());
  EXPECT_EQ(12, app->GetTableId());
}

TEST_F(ReplayPlayerTest, AJumpToHalfPlaysWhatCameBeforeAndShowsTheTime) {
  CReplayRecorder* board = Open({{0, 211040, Bytes({1})}, {10000, 229500, Bytes({2})},
                                 {29999, 221170, Bytes({3})}, {30000, 223100, Bytes({4})},
                                 {60000, 211080, Bytes({5})}});
  ProgressBar* bar = board->GetProgressBar();
  ASSERT_NE(nullptr, bar);
  // The user sets the bar to half (the bar tells its owner so, with the
  // address of its value).
  double half = 0.5;
  bar->SetValue(half);
  EventRecord set = MakeEventRecord(board->GetId(), kEventSliderValue, reinterpret_cast<intptr_t>(&half));
  board->HandleEvent(&set);
  EXPECT_EQ((Ids{211040, 229500, 221170}), app->handler.Ids());
  bar->SetValue(0.5);
  board->RedrawTime();
  EXPECT_EQ("00:30/01:00", board->TimeText());
  // Back to a quarter: from the first record again.
  app->handler.got.clear();
  double quarter = 0.25;
  bar->SetValue(quarter);
  set.param = reinterpret_cast<intptr_t>(&quarter);
  board->HandleEvent(&set);
  EXPECT_EQ((Ids{211040, 229500}), app->handler.Ids());
  // The event from another sender, whose parameter is no address at all:
  // the board goes by its own bar (on to half) and never reads through it.
  app->handler.got.clear();
  bar->SetValue(0.5);
  set.param = 0x10;
  board->HandleEvent(&set);
  EXPECT_EQ((Ids{221170}), app->handler.Ids());
}

TEST_F(ReplayPlayerTest, HoursShowOnlyAboveOneHour) {
  CReplayRecorder* board = Open({{0, 211040, {}}, {3600001, 211080, {}}});
  EXPECT_EQ("00:00/01:00:00", board->TimeText());
  CReplayRecorder* exact = Open({{0, 211040, {}}, {3600000, 211080, {}}});
  EXPECT_EQ("00:00/60:00", exact->TimeText());
}

TEST_F(ReplayPlayerTest, ALastTimeOfZeroLeavesTheProgressAtZero) {
  CReplayRecorder* board = Open({{0, 211040, {}}, {0, 211080, {}}});
  ClickObject(board->GetNextButton());
  EXPECT_DOUBLE_EQ(0.0, board->GetProgressBar()->GetValue());
  EXPECT_EQ("00:00/00:00", board->TimeText());
}

TEST_F(ReplayPlayerTest, ButtonsFollowTheStreamAndTipsNameThem) {
  CReplayRecorder* empty = MakeBoard<CReplayRecorder>();
  EXPECT_FALSE(empty->GetPlayButton()->IsInteractive());
  EXPECT_FALSE(empty->GetNextButton()->IsInteractive());
  EXPECT_TRUE(empty->GetOpenButton()->IsInteractive());
  empty->ShowButtonTip(empty->GetOpenButton()->GetId());
  ASSERT_NE(nullptr, empty->GetTipCanvas());
  EXPECT_EQ(54, empty->GetTipCanvas()->GetPixelWidth());  // "选择录像": 8 bytes
  EXPECT_EQ(18, empty->GetTipCanvas()->GetPixelHeight());
  EXPECT_TRUE(empty->GetTipCanvas()->IsActive());
  empty->ShowButtonTip(12345678);  // not a button: nothing
  EXPECT_EQ(54, empty->GetTipCanvas()->GetPixelWidth());

  CReplayRecorder* board = Open({{0, 211040, {}}, {10, 211080, {}}});
  EXPECT_TRUE(board->GetPlayButton()->IsInteractive());
  EXPECT_TRUE(board->GetPreviousButton()->IsInteractive());
  ClickObject(board->GetNextButton());
  EXPECT_FALSE(board->GetNextButton()->IsInteractive());
  board->SetPreviousStepEnabled(false);
  board->UpdateButtons();
  EXPECT_FALSE(board->GetPreviousButton()->IsInteractive());
  // The match variant has no such lock: its previous step follows the
  // played records alone.
  TestFileOptions match;
  match.variant = ReplayVariant::kMatch;
  CMatchReplayRecorder* matchBoard = MakeBoard<CMatchReplayRecorder>();
  ASSERT_TRUE(matchBoard->OpenReplayFile(
      WriteFile("match-hand.zqrep", MakeReplayFile({{0, 211040, {}}, {10, 211080, {}}}, match)).c_str()));
  ClickObject(matchBoard->GetNextButton());
  matchBoard->SetPreviousStepEnabled(false);
  matchBoard->UpdateButtons();
  EXPECT_TRUE(matchBoard->GetPreviousButton()->IsInteractive());
}

TEST_F(ReplayPlayerTest, TheOpenButtonAsksForAFileInTheReplaysFolder) {
  CReplayRecorder* board = MakeBoard<CReplayRecorder>();
  ClickObject(board->GetOpenButton());
  ASSERT_EQ(1u, replay.folders.size());
  EXPECT_NE(std::string::npos, replay.folders[0].find("replays"));
  EXPECT_FALSE(board->Reader().Loaded());
  replay.chosen = WriteFile("chosen.zqrep", MakeReplayFile({{0, 211040, {}}, {5, 211080, {}}}));
  ClickObject(board->GetOpenButton());
  EXPECT_TRUE(board->Reader().Loaded());
  EXPECT_TRUE(app->IsReplayMode());
}

TEST_F(ReplayPlayerTest, RefusedFilesShowTheTextAndOldVersionsAWarning) {
  TestFileOptions other;
  other.product = "zzzz";
  CReplayRecorder* board = MakeBoard<CReplayRecorder>();
  EXPECT_FALSE(board->OpenReplayFile(WriteFile("other.zqrep", MakeReplayFile({{0, 211040, {}}}, other)).c_str()));
  ASSERT_EQ(1u, app->notices.size());
  EXPECT_EQ("游戏类型不符，请选择本游戏的Replay", app->notices[0]);
  EXPECT_FALSE(app->IsReplayMode());
  // A match file given to the normal board.
  TestFileOptions match;
  match.variant = ReplayVariant::kMatch;
  EXPECT_FALSE(board->OpenReplayFile(WriteFile("match.zqrep", MakeReplayFile({{0, 211040, {}}}, match)).c_str()));
  EXPECT_EQ(2u, app->notices.size());
  // A file that cannot be read changes nothing and shows nothing.
  EXPECT_FALSE(board->OpenReplayFile((hall + "missing.zqrep").c_str()));
  EXPECT_EQ(2u, app->notices.size());

  TestFileOptions old;
  old.minor = 9;
  old.major = 1;
  EXPECT_TRUE(board->OpenReplayFile(WriteFile("old.zqrep", MakeReplayFile({{0, 211040, {}}}, old)).c_str()));
  ASSERT_EQ(3u, app->notices.size());
  EXPECT_EQ("当前游戏版本:2,0，录像版本:1,9,可能出现无法预料的观看错误!", app->notices[2]);
  EXPECT_EQ((Ids{211040}), app->handler.Ids());
}

TEST_F(ReplayPlayerTest, ACutStreamPlaysUpToItsEnd) {
  std::vector<uint8_t> file = MakeReplayFile({{0, 211040, Bytes({1})}, {10, 229500, std::vector<uint8_t>(400, 7)},
                                              {20, 211080, Bytes({3})}});
  file.resize(file.size() - 20);  // the zlib stream loses its end
  CReplayRecorder* board = MakeBoard<CReplayRecorder>();
  ASSERT_TRUE(board->OpenReplayFile(WriteFile("cut.zqrep", file).c_str()));
  for (int i = 0; i < 5; ++i) ClickObject(board->GetNextButton());
  for (const Dispatched& d : app->handler.got) EXPECT_NE(211080, d.id) << "a record past the stream played";
}

}  // namespace
