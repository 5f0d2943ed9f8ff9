// Starts the engine demonstration, finds its window, moves the pointer onto
// its button and clicks it with window messages, and reads the window's
// pixels back (the demonstration writes shots from its window's device
// context into the build tree) to check that the scene was painted, that
// the button lit up and counted the click, and that the ball moved.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/engine_demo/EngineDemoProtocol.h"
#include "tests/window_support/ProgramWindow.h"
#include "tests/window_support/ShotImage.h"

namespace {

// Mean x of the pixels of a row that stand out from the row's background
// (a vertical gradient, so the same across the row), or -1.
double BallX(const Shot& s, int y) {
  const uint32_t back = s.At(2, y);
  double sum = 0;
  int n = 0;
  for (int x = 0; x < s.w; ++x) {
    if (!Near(back, s.At(x, y), 30)) {
      sum += x;
      ++n;
    }
  }
  return n ? sum / n : -1;
}

class DemoWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ProgramDirectory();
    for (int i = 1; i <= 3; ++i) DeleteFileA((dir_ + "\\shot-" + std::to_string(i) + ".png").c_str());
    ASSERT_TRUE(program_.Start(dir_, ENGINE_DEMO_EXE, "--shots \"" + dir_ + "\"", kDemoWindowTitle))
        << "the demonstration's window did not appear";
    window_ = program_.Window();
  }
  void TearDown() override { EXPECT_EQ(0, program_.Stop()); }
  LRESULT Ask(UINT msg, WPARAM w = 0) { return program_.Ask(msg, w); }
  bool TakeShot(int n, Shot* out) {
    if (Ask(kDemoShotMessage, n) != 1) return false;
    return out->Load(dir_ + "\\shot-" + std::to_string(n) + ".png");
  }
  void PointAt(int x, int y) { program_.PointAt(x, y); }
  template <class Ok>
  bool ShotUntil(int n, Shot* out, Ok ok, int timeoutMs = 15000) {
    return ProgramWindow::ShotUntil(out, [&](Shot* s) { return TakeShot(n, s); }, ok, timeoutMs);
  }
  template <class Ok>
  static bool WaitUntil(Ok ok, int timeoutMs = 15000) {
    return ProgramWindow::WaitUntil(ok, timeoutMs);
  }

  std::string dir_;
  ProgramWindow program_;
  HWND window_ = nullptr;
};

TEST_F(DemoWindowTest, PaintsTheSceneAndReactsToTheMouse) {
  const int bx = kDemoButtonX - kDemoButtonWidth / 2 + 8, by = kDemoButtonY - kDemoButtonHeight / 2 + 6;
  Shot first;
  // The pointer may still rest where an earlier run left it: move it off
  // the button first.
  ASSERT_TRUE(ShotUntil(1, &first, [&](const Shot& s) {
    PointAt(4, 4);
    return s.w == kDemoClientWidth && s.h == kDemoClientHeight &&
           Near(0xF8F8F0, s.At(kDemoCardX - 24, kDemoCardY - 33)) &&
           Near(CanvasRgb(kDemoButtonNormal), s.At(bx, by));
  }));
  ASSERT_EQ(kDemoClientWidth, first.w);
  ASSERT_EQ(kDemoClientHeight, first.h);

  // A card from the pack, the canvas's back colour and its text, the button
  // at rest.
  EXPECT_TRUE(Near(0xF8F8F0, first.At(kDemoCardX - 24, kDemoCardY - 33))) << std::hex << first.At(kDemoCardX - 24, kDemoCardY - 33);
  const int canvasLeft = kDemoCanvasX - kDemoCanvasWidth / 2, canvasTop = kDemoCanvasY - kDemoCanvasHeight / 2;
  const uint32_t canvasBack = CanvasRgb(0x402010);
  EXPECT_TRUE(Near(canvasBack, first.At(canvasLeft + 6, canvasTop + kDemoCanvasHeight - 6)))
      << std::hex << first.At(canvasLeft + 6, canvasTop + kDemoCanvasHeight - 6);
  int textPixels = 0;
  for (int y = canvasTop + 8; y < canvasTop + 40; ++y) {
    for (int x = canvasLeft + 10; x < canvasLeft + kDemoCanvasWidth - 10; ++x) {
      textPixels += Near(canvasBack, first.At(x, y), 40) ? 0 : 1;
    }
  }
  EXPECT_GT(textPixels, 200) << "the Chinese text was not drawn";
  EXPECT_TRUE(Near(CanvasRgb(kDemoButtonNormal), first.At(bx, by))) << std::hex << first.At(bx, by);
  Shot lit;
  ASSERT_TRUE(ShotUntil(2, &lit, [&](const Shot& s) {
    PointAt(kDemoButtonX, kDemoButtonY);
    return Near(CanvasRgb(kDemoButtonLit), s.At(bx, by));
  }));
  EXPECT_TRUE(Near(CanvasRgb(kDemoButtonLit), lit.At(bx, by))) << std::hex << lit.At(bx, by);

  EXPECT_EQ(0, Ask(kDemoClicksMessage));
  PostMessageA(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kDemoButtonX, kDemoButtonY));
  PostMessageA(window_, WM_LBUTTONUP, 0, MAKELPARAM(kDemoButtonX, kDemoButtonY));
  EXPECT_TRUE(WaitUntil([&] { return Ask(kDemoClicksMessage) == 1; }));
  EXPECT_EQ(1, Ask(kDemoClicksMessage));
  auto changedAround = [&](const Shot& s) {
    int n = 0;
    for (int y = kDemoButtonY - 12; y < kDemoButtonY + 12; ++y) {
      for (int x = kDemoButtonX - 100; x < kDemoButtonX + 100; ++x) n += lit.At(x, y) != s.At(x, y);
    }
    return n;
  };
  Shot clicked;
  ASSERT_TRUE(ShotUntil(3, &clicked, [&](const Shot& s) { return changedAround(s) > 10; }));
  EXPECT_GT(changedAround(clicked), 10) << "the click count was not redrawn";

  // The ball runs at 200 pixels a second along its row: shots a quarter of
  // a second apart find it in places more than 20 pixels apart.
  std::vector<double> ball = {BallX(first, 420), BallX(lit, 420), BallX(clicked, 420)};
  for (double x : ball) EXPECT_GE(x, 0.0) << "the ball is not on its row";
  auto spread = [&] {
    const auto range = std::minmax_element(ball.begin(), ball.end());
    return *range.second - *range.first;
  };
  for (int i = 0; i < 40 && spread() <= 20.0; ++i) {
    Sleep(250);
    Shot more;
    ASSERT_TRUE(TakeShot(1, &more));
    ball.push_back(BallX(more, 420));
  }
  EXPECT_GT(spread(), 20.0) << "the ball did not move";
}

}  // namespace
