// The idle kick end to end under Wine: the stand-in server's tables carry
// an idle time of 8 s, the hall's room has both idle bits; a seated player
// who does not press start is asked to leave by the notice box once the
// time is over. The client's log names the time, the box shows over the
// table (pixels), and the shot is saved as a PNG.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "tests/client_system/ClientRun.h"
#include "tests/client_system/SystemWindow.h"

namespace {

int DifferentPixels(const WindowShot& a, const WindowShot& b) {
  int n = 0;
  for (int y = 0; y < a.height && y < b.height; ++y) {
    for (int x = 0; x < a.width && x < b.width; ++x) n += a.At(x, y) != b.At(x, y);
  }
  return n;
}

TEST(IdleKickSystemTest, APlayerWhoDoesNotStartIsAskedToLeave) {
  SystemPeers peers;
  ASSERT_TRUE(peers.Load());
  ClientRun run;
  const std::string folder = TestFolder("hwmb-sys-idle");
  ASSERT_TRUE(run.Prepare(folder, peers));
  ASSERT_TRUE(CopySkins(folder + "bin\\"));
  ASSERT_TRUE(run.StartByHall({{"Port", std::to_string(peers.ports.Port("server"))},
                               {"UserId", "550"}, {"Seat", "1"}, {"TableId", "9"},
                               {"Field6", "9"}, {"Title", "空闲桌"}, {"Nickname", "Idler"},
                               {"RoomName", "房间"}, {"OptionsEx", "192"}}));
  HWND main = run.MainWindow();
  ASSERT_NE(main, nullptr) << run.Hall().Log();
  ASSERT_TRUE(WaitUntil([&] { return run.ClientLog().find("main game view: start button at") != std::string::npos; },
                        30000))
      << run.ClientLog();
  RECT work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  ASSERT_TRUE(WaitUntil([&] { return SameRect(WindowRect(main), work); }, 5000));
  EXPECT_EQ(std::string::npos, run.ClientLog().find("table view: idle for")) << "not before its time";
  const WindowShot waiting = CaptureClient(main);
  ASSERT_TRUE(WaitUntil([&] {
    return run.ClientLog().find("table view: idle for 8 s; the notice asks the player to leave") != std::string::npos;
  }, 30000))
      << run.ClientLog();
  // The notice box stands over the table.
  ASSERT_TRUE(WaitUntil([&] { return DifferentPixels(waiting, CaptureClient(main)) > 5000; }, 10000));
  EXPECT_TRUE(SavePng(main, std::string(std::getenv("QEF_SCREENSHOT_DIR")) + "\\idle-kick.png"));
  EXPECT_EQ(::IsWindow(main), TRUE) << "the view does not close the table itself";
}

}  // namespace
