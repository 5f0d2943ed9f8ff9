// The Win32 desktop against real windows: minimised state of the main
// window, the client origin on screen, the cursor confinement and the text
// of the last system error.
#include <gtest/gtest.h>
#include <windows.h>

#include "engine/core/util/Win32Desktop.h"
#include "tests/window_support/WaitUntil.h"

namespace {

HWND MakeWindow() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "EngineDesktopTestWindow";
  RegisterClassA(&wc);
  HWND w = CreateWindowA("EngineDesktopTestWindow", "desktop", WS_OVERLAPPEDWINDOW, 120, 90, 400, 300,
                         nullptr, nullptr, wc.hInstance, nullptr);
  ShowWindow(w, SW_SHOWNORMAL);
  UpdateWindow(w);
  return w;
}

TEST(Win32DesktopTest, MinimisedStateAndClientOrigin) {
  HWND w = MakeWindow();
  ASSERT_NE(nullptr, w);
  Win32Desktop desktop;
  desktop.SetMainWindow(w);
  EXPECT_FALSE(desktop.IsMainWindowMinimised());
  POINT p = {0, 0};
  ClientToScreen(w, &p);
  int32_t x = -1, y = -1;
  desktop.ClientOriginOnScreen(w, &x, &y);
  EXPECT_EQ(p.x, x);
  EXPECT_EQ(p.y, y);
  EXPECT_GE(x, 120);  // the client area lies inside the frame
  ShowWindow(w, SW_MINIMIZE);
  EXPECT_TRUE(desktop.IsMainWindowMinimised());
  DestroyWindow(w);
}

// The engine confines the pointer during a drag in its own window, which is
// then in front. The test sets that up: a program's first window also starts
// Wine's desktop, which frees the pointer as it comes up, so the clip is set
// once the window is in front.
TEST(Win32DesktopTest, CursorClipRoundTrip) {
  HWND w = MakeWindow();
  ASSERT_NE(nullptr, w);
  SetForegroundWindow(w);
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == w; })) << "the window never came to the front";
  Win32Desktop desktop;
  desktop.SetMainWindow(w);
  EngineRect before;
  ASSERT_TRUE(desktop.GetCursorClip(&before));
  desktop.SetCursorClip(MakeRect(10, 20, 200, 220));
  EngineRect now;
  ASSERT_TRUE(desktop.GetCursorClip(&now));
  EXPECT_EQ(MakeRect(10, 20, 200, 220), now);
  desktop.SetCursorClip(before);
  ASSERT_TRUE(desktop.GetCursorClip(&now));
  EXPECT_EQ(before, now);
  DestroyWindow(w);
}

TEST(Win32DesktopTest, LastErrorText) {
  Win32Desktop desktop;
  SetLastError(ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(desktop.LastErrorText().empty());
}

}  // namespace
