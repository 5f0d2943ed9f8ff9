// A replay file opened from the command line: the client starts in replay
// mode without the hall, shows the replay panel over the table, and a
// click on play plays the file to its last record; a screenshot of the
// played table is saved as PNG in the build tree.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "table/dialogs/replay/ReplayStream.h"
#include "tests/client_system/ReplayRun.h"

namespace {

class ReplayClock : public IReplayClock {
 public:
  uint32_t TickMs() override { return tick; }
  ReplayLocalTime LocalNow() override { return {20240305, 90703}; }
  uint32_t tick = 1000;
};

// A hand's file of four seats with three table texts (201210, the text
// from byte 48) 400 ms apart.
std::vector<uint8_t> MakeFile() {
  ReplayClock clock;
  ReplayWriter w(ReplayVariant::kNormal, &clock);
  ReplayIdentity id;
  id.productName = "hwmb";
  id.gameId = 1;
  id.versionMajor = 2;
  id.versionMinor = 0;
  id.userId = 5001;
  id.mySeat = 0;
  w.Begin(id);
  ReplayTableBlock t{};
  t.roomId = 1;
  t.tableId = 3;
  t.seatCount = 4;
  w.AppendBlock(&t, sizeof t);
  for (int s = 0; s < 4; ++s) {
    ReplaySeatBlock b{};
    b.userId = 5001 + s;
    b.seat = s;
    std::snprintf(b.nickname, sizeof b.nickname, "录像%d", s);
    b.silver = 1000;
    w.AppendBlock(&b, sizeof b);
  }
  for (int i = 0; i < 3; ++i) {
    std::vector<uint8_t> text(48, 0);
    char line[32];
    std::snprintf(line, sizeof line, "第%d句", i + 1);
    text.insert(text.end(), line, line + std::strlen(line) + 1);
    w.AddRecord(201210, text.data(), static_cast<int32_t>(text.size()));
    clock.tick += 400;
  }
  std::vector<uint8_t> file;
  w.Finish(true, &file);
  return file;
}

TEST(ReplaySystemTest, AFileOnTheCommandLinePlaysToItsEndAfterAClickOnPlay) {
  ClientRun run;
  std::string runLog;
  const std::vector<uint8_t> file = MakeFile();
  // Opening the file plays its first record.
  HWND main = StartReplayRun(run, "hwmb-sys-replay", std::string(file.begin(), file.end()), &runLog);
  ASSERT_NE(nullptr, main);
  // The board waits for play: the end does not come by itself (the panel's
  // play button is on the screen before it is pressed).
  WindowShot shown;
  ASSERT_TRUE(CaptureUntil(main, &shown, [&](const WindowShot& s) { return FramePainted(s, main); }));
  EXPECT_FALSE(WaitUntil(
      [&] { return ReadFileText(runLog).find("playback reached the last record") != std::string::npos; }, 1500))
      << ReadFileText(runLog);
  ASSERT_TRUE(PressReplayPlay(main, runLog)) << ReadFileText(runLog);
  EXPECT_TRUE(WaitUntil(
      [&] { return ReadFileText(runLog).find("playback reached the last record (3 played)") != std::string::npos; },
      10000))
      << ReadFileText(runLog);
  WindowShot played;
  EXPECT_TRUE(CaptureUntil(main, &played, [&](const WindowShot& s) { return FramePainted(s, main); }));
  EXPECT_TRUE(SavePng(played, std::string(std::getenv("QEF_SCREENSHOT_DIR")) + "\\replay-played.png"));
  ::PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(run.Ended(15000));
}

}  // namespace
