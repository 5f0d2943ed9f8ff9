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

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "tests/engine_demo/EngineDemoProtocol.h"

namespace {

std::string ProgramDirectory() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir(path);
  const size_t slash = dir.find_last_of("\\/");
  return slash == std::string::npos ? std::string(".") : dir.substr(0, slash);
}

struct Shot {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  bool Load(const std::string& path) {
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
    if (!data) return false;
    rgb.assign(data, data + size_t(w) * size_t(h) * 3);
    stbi_image_free(data);
    return true;
  }
  uint32_t At(int x, int y) const {  // 0xRRGGBB
    const uint8_t* p = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  }
};

// Channels within a few steps (the blend and the screen depth round).
bool Near(uint32_t a, uint32_t b, int tolerance = 24) {
  for (int s = 0; s < 24; s += 8) {
    if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > tolerance) return false;
  }
  return true;
}

// A canvas colour (0x00BBGGRR) as a shot pixel (0xRRGGBB).
uint32_t CanvasRgb(uint32_t bgr) {
  return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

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
    std::string cmd = "\"" + dir_ + "\\" ENGINE_DEMO_EXE "\" --shots \"" + dir_ + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    ASSERT_TRUE(CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, dir_.c_str(), &si, &pi_));
    for (int i = 0; i < 400 && !window_; ++i) {
      window_ = FindWindowA(nullptr, kDemoWindowTitle);
      if (!window_) Sleep(50);
    }
    ASSERT_NE(nullptr, window_) << "the demonstration's window did not appear";
  }
  void TearDown() override {
    if (window_) PostMessageA(window_, WM_CLOSE, 0, 0);
    if (pi_.hProcess) {
      if (WaitForSingleObject(pi_.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(pi_.hProcess, 1);
      DWORD code = 1;
      GetExitCodeProcess(pi_.hProcess, &code);
      EXPECT_EQ(0u, code);
      CloseHandle(pi_.hProcess);
      CloseHandle(pi_.hThread);
    }
  }
  LRESULT Ask(UINT msg, WPARAM w = 0) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window_, msg, w, 0, SMTO_ABORTIFHUNG, 10000, &result)) return -1;
    return static_cast<LRESULT>(result);
  }
  bool TakeShot(int n, Shot* out) {
    if (Ask(kDemoShotMessage, n) != 1) return false;
    return out->Load(dir_ + "\\shot-" + std::to_string(n) + ".png");
  }
  void PointAt(int x, int y) {
    POINT p = {x, y};
    ClientToScreen(window_, &p);
    SetCursorPos(p.x, p.y);
    PostMessageA(window_, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  }

  // Takes shot n until it satisfies ok or the time runs out; the machine
  // may be busy, so no fixed delay is taken as enough.
  template <class Ok>
  bool ShotUntil(int n, Shot* out, Ok ok, int timeoutMs = 15000) {
    const DWORD start = GetTickCount();
    for (;;) {
      const bool taken = TakeShot(n, out);
      if (taken && ok(*out)) return true;
      if (GetTickCount() - start > DWORD(timeoutMs)) return taken;
      Sleep(100);
    }
  }
  template <class Ok>
  static bool WaitUntil(Ok ok, int timeoutMs = 15000) {
    const DWORD start = GetTickCount();
    while (!ok()) {
      if (GetTickCount() - start > DWORD(timeoutMs)) return false;
      Sleep(50);
    }
    return true;
  }

  std::string dir_;
  PROCESS_INFORMATION pi_ = {};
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
