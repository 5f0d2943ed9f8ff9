// The table window's frame on the real window under Wine: started by the
// stand-in hall against the stand-in server, the window covers the work
// area, its fit, minimise and title-bar drag act on the real window, a
// screenshot is saved as PNG in the build tree, and the close leaves.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/client_system/ClientRun.h"
#include "tests/client_system/WindowShot.h"

namespace {

RECT WindowRect(HWND window) {
  RECT r = {};
  ::GetWindowRect(window, &r);
  return r;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(FrameSystemTest, WindowFitsRestoresMinimisesAndDragsByItsTitleBar) {
  SystemPeers peers;
  ASSERT_TRUE(peers.Load());
  ClientRun run;
  ASSERT_TRUE(run.Prepare(TestFolder("hwmb-sys-frame"), peers));
  ASSERT_TRUE(CopySkins(TestFolder("hwmb-sys-frame") + "bin\\"));
  ASSERT_TRUE(run.StartByHall({{"Port", std::to_string(peers.ports.Port("server"))},
                               {"UserId", "510"}, {"Seat", "1"}, {"TableId", "5"},
                               {"Field6", "5"}, {"Title", "框架桌"}, {"Nickname", "Framer"},
                               {"RoomName", "房间"}}));
  HWND main = run.MainWindow();
  ASSERT_NE(main, nullptr) << run.Hall().Log();
  ASSERT_TRUE(WaitUntil([&] {
    return peers.ServerLog().find("user 510 seated at table 5") != std::string::npos;
  }, 15000)) << peers.ServerLog();

  RECT work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int W = work.right - work.left;
  EXPECT_TRUE(WaitUntil([&] { return SameRect(WindowRect(main), work); }, 5000))
      << "the window covers the work area";
  ::Sleep(500);
  EXPECT_TRUE(SavePng(main, std::string(std::getenv("QEF_SCREENSHOT_DIR")) + "\\frame-fitted.png"));

  // The fit button (second from the right on the title bar's centre line)
  // restores the window to its default size at (100, 100).
  const int restoredWidth = W < 1280 ? 800 : 1050;
  ClickClient(main, W - 4 - 22 - 11, 13);
  EXPECT_TRUE(WaitUntil([&] {
    RECT r = WindowRect(main);
    return r.left == 100 && r.top == 100 && r.right - r.left == restoredWidth && r.bottom - r.top == 600;
  }, 5000)) << WindowRect(main).left << "," << WindowRect(main).top << " " << WindowRect(main).right;
  ::Sleep(300);
  EXPECT_TRUE(SavePng(main, std::string(std::getenv("QEF_SCREENSHOT_DIR")) + "\\frame-restored.png"));

  // Dragging the restored window by its title bar moves it by the cursor's
  // steps.
  {
    POINT start = {300, 10};
    ::ClientToScreen(main, &start);
    ::SetCursorPos(start.x, start.y);
    ::PostMessageA(main, WM_MOUSEMOVE, 0, MAKELPARAM(300, 10));
    ::PostMessageA(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 10));
    ::Sleep(200);
    ::SetCursorPos(start.x + 40, start.y + 30);
    ::PostMessageA(main, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(340, 40));
    EXPECT_TRUE(WaitUntil([&] {
      RECT r = WindowRect(main);
      return r.left == 140 && r.top == 130;
    }, 5000)) << WindowRect(main).left << "," << WindowRect(main).top;
    ::PostMessageA(main, WM_LBUTTONUP, 0, MAKELPARAM(300, 10));
    ::Sleep(200);
  }

  // Fit again: the window covers the work area.
  ClickClient(main, restoredWidth - 4 - 22 - 11, 13);
  EXPECT_TRUE(WaitUntil([&] { return SameRect(WindowRect(main), work); }, 5000));

  // The minimise button (third from the right).
  ClickClient(main, W - 4 - 22 - 22 - 11, 13);
  EXPECT_TRUE(WaitUntil([&] { return ::IsIconic(main) != 0; }, 5000));
  ::ShowWindow(main, SW_RESTORE);

  // No hand runs: the close leaves through 201125 with one report.
  ::PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(run.Ended(15000));
  EXPECT_NE(peers.ServerLog().find("request 201125"), std::string::npos);
}

}  // namespace
