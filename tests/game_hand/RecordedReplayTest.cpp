// The hand that the whole-hand run played at the live table, recorded by
// the client itself ([Replay] Record=1): its file, started on the client's
// command line, opens in replay mode and a click on play plays every
// record of it to the last; a screenshot of the played table is saved as
// PNG in the build tree.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "table/dialogs/replay/ReplayStream.h"
#include "tests/client_system/ReplayRun.h"

namespace {

// The first .zqrep file under the folder, searched depth first.
std::string FindReplay(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE h = ::FindFirstFileA((folder + "*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::string result;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      result = FindReplay(folder + name + "\\");
    } else if (name.size() > 6 && name.compare(name.size() - 6, 6, ".zqrep") == 0) {
      result = folder + name;
    }
  } while (result.empty() && ::FindNextFileA(h, &found));
  ::FindClose(h);
  return result;
}

TEST(RecordedReplayTest, TheLiveClientsRecordingOfAWholeHandPlaysToItsEnd) {
  const char* replays = std::getenv("QEF_RECORDED_REPLAYS");
  ASSERT_NE(nullptr, replays);
  const std::string recorded = FindReplay(std::string(replays) + "\\");
  ASSERT_FALSE(recorded.empty()) << "the whole hand left no recording under " << replays;

  // What the file holds, read as the client reads it.
  const std::string bytes = ReadFileText(recorded);
  ReplayReader reader(ReplayVariant::kNormal);
  ASSERT_EQ(ReplayLoadError::kNone,
            reader.Load(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int64_t>(bytes.size()), "hwmb"));
  ASSERT_TRUE(reader.BodyComplete());
  const int32_t records = reader.RecordCount();
  EXPECT_EQ(4, reader.SeatCount());
  // A whole hand: the start, the deal's actions, 164 cards in throws and
  // passes, the end.
  EXPECT_GT(records, 40);

  ClientRun run;
  std::string runLog;
  HWND main = StartReplayRun(run, "hwmb-recorded-replay", bytes, &runLog);
  ASSERT_NE(nullptr, main);
  // The panel's play button is pressed once the frame is on the screen.
  WindowShot shown;
  ASSERT_TRUE(CaptureUntil(main, &shown, [&](const WindowShot& s) { return FramePainted(s, main); }, 60000));
  ASSERT_TRUE(PressReplayPlay(main, runLog)) << ReadFileText(runLog);
  // Played at the recorded pace, each gap at most 5 s.
  const std::string done = "playback reached the last record (" + std::to_string(records) + " played)";
  EXPECT_TRUE(WaitUntil([&] { return ReadFileText(runLog).find(done) != std::string::npos; }, 240000))
      << ReadFileText(runLog).substr(0, 4000);
  WindowShot played;
  EXPECT_TRUE(CaptureUntil(main, &played, [&](const WindowShot& s) { return FramePainted(s, main); }, 60000));
  EXPECT_TRUE(SavePng(played, std::string(std::getenv("QEF_SCREENSHOT_DIR")) + "\\recorded-replay-played.png"));
  // Nothing the file holds was refused or missing.
  EXPECT_EQ(std::string::npos, ReadFileText(runLog).find("does not exists!"));
  ::PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(run.Ended(15000));
}

}  // namespace
