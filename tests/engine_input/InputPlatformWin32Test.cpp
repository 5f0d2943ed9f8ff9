// The input module's Win32 calls against a real window under Wine.
#include <gtest/gtest.h>
#include <windows.h>

#include "engine/core/input/InputModulePlatform.h"

namespace {

// Exercises the platform object from MakeDefaultInputPlatform against a live window and the real
// cursor. SetUp makes a new window and platform for each test, and TearDown destroys the window.
// Its fixed place, 200 by 150 pixels at (100, 100), gives the tests their expected values.
class Win32PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "InputPlatformTestWindow";
    // The result goes unchecked because the class stays registered between tests: later calls
    // fail, yet CreateWindowExA still finds the class.
    RegisterClassA(&wc);
    // A popup without a frame: its client area is its window rectangle.
    window = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150,
                             nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    platform = MakeDefaultInputPlatform();
  }
  void TearDown() override { DestroyWindow(window); }

  HWND window = nullptr;
  std::unique_ptr<InputModulePlatform> platform;
};

TEST_F(Win32PlatformTest, ScreenPointsBecomeClientPoints) {
  // The client origin is at (100, 100), so 150 - 100 = 50 and 160 - 100 = 60.
  int32_t x = 150, y = 160;
  platform->ScreenToClient(window, &x, &y);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 60);
}

TEST_F(Win32PlatformTest, CursorOverTheWindow) {
  ASSERT_TRUE(SetCursorPos(150, 160));
  EXPECT_TRUE(platform->CursorInWindow(window));
  ASSERT_TRUE(SetCursorPos(20, 20));
  EXPECT_FALSE(platform->CursorInWindow(window));
  EXPECT_FALSE(platform->CursorInWindow(nullptr));
}

TEST_F(Win32PlatformTest, CursorCounterAndArrow) {
  // Windows keeps a display counter, not a flag, so the test relies on the step of one rather than
  // a fixed value.
  const int32_t shown = platform->ShowCursor(true);
  EXPECT_EQ(platform->ShowCursor(false), shown - 1);
  EXPECT_NE(platform->ArrowCursor(), 0);
  platform->SetCursor(platform->ArrowCursor());
  EXPECT_EQ(reinterpret_cast<intptr_t>(GetCursor()), platform->ArrowCursor());
}

}  // namespace
