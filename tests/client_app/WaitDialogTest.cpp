// The wait dialog on its own thread: texts shown and hidden by time, the
// bar's colours and the skin's background read back from the screen, and
// the relay of received records to the target window.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/ClientResources.h"
#include "app/CommThread.h"
#include "net/QefNet.h"
#include "net/QefRecord.h"
#include "tests/window_support/WaitUntil.h"

namespace {

std::string TempDir() {
  char dir[MAX_PATH];
  ::GetTempPathA(sizeof(dir), dir);
  char sub[MAX_PATH];
  std::snprintf(sub, sizeof(sub), "%shwmb-wait-%lu\\", dir,
                static_cast<unsigned long>(::GetCurrentProcessId()));
  ::CreateDirectoryA(sub, nullptr);
  return sub;
}

// A 24-bit bitmap file of one colour.
void WriteBitmap(const std::string& path, int w, int h, uint8_t r, uint8_t g,
                 uint8_t b) {
  int row = (w * 3 + 3) & ~3;
  BITMAPFILEHEADER fh = {};
  BITMAPINFOHEADER ih = {};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof(fh) + sizeof(ih);
  fh.bfSize = fh.bfOffBits + row * h;
  ih.biSize = sizeof(ih);
  ih.biWidth = w;
  ih.biHeight = h;
  ih.biPlanes = 1;
  ih.biBitCount = 24;
  std::vector<uint8_t> pixels(row * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      pixels[y * row + x * 3] = b;
      pixels[y * row + x * 3 + 1] = g;
      pixels[y * row + x * 3 + 2] = r;
    }
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(&fh, sizeof(fh), 1, f);
  std::fwrite(&ih, sizeof(ih), 1, f);
  std::fwrite(pixels.data(), pixels.size(), 1, f);
  std::fclose(f);
}

std::string WaitText() {
  char text[256] = {};
  ::GetDlgItemTextA(CommThreadControl::WaitWindow(), IDC_WAIT_TEXT, text,
                    sizeof(text));
  return text;
}

bool Visible() { return ::IsWindowVisible(CommThreadControl::WaitWindow()); }

COLORREF ScreenPixel(int x, int y) {
  HDC screen = ::GetDC(nullptr);
  COLORREF c = ::GetPixel(screen, x, y);
  ::ReleaseDC(nullptr, screen);
  return c;
}

// A window that keeps the id (word 1) of the last record the communication
// thread relays to it.
LRESULT CALLBACK TargetProc(HWND hwnd, UINT message, WPARAM wParam,
                            LPARAM lParam) {
  if (message == WM_PACKET_RECEIVED) {
    auto* body = reinterpret_cast<QefRecordBody*>(lParam);
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, body->words[1]);
    QefFreeRecord(reinterpret_cast<QefRecordHead*>(wParam), body);
    return 0;
  }
  return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND MakeTarget() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = TargetProc;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  wc.lpszClassName = "RelayTarget";
  ::RegisterClassA(&wc);
  return ::CreateWindowA("RelayTarget", "", 0, 0, 0, 10, 10, nullptr, nullptr,
                         wc.hInstance, nullptr);
}

LONG_PTR LastRelayed(HWND target) {
  return ::GetWindowLongPtrA(target, GWLP_USERDATA);
}

void PostRecord(uint32_t id) {
  auto* head = new QefRecordHead();
  auto* body = new QefRecordBody();
  body->words[1] = id;
  ::PostThreadMessageA(CommThreadControl::ThreadId(), WM_PACKET_RECEIVED,
                       reinterpret_cast<WPARAM>(head),
                       reinterpret_cast<LPARAM>(body));
}

// The communication thread takes its messages in the order they were
// posted: once a record posted now has reached a marker window, all that
// was posted before it has been handled. The target is none again after.
bool CommThreadCaughtUp() {
  static uint32_t marks = 0;
  const uint32_t id = 990000 + ++marks;
  HWND mark = MakeTarget();
  CommThreadControl::SetTarget(mark);
  PostRecord(id);
  const bool seen = PumpUntil([&] { return LastRelayed(mark) == id; }, 10000);
  CommThreadControl::SetTarget(nullptr);
  ::DestroyWindow(mark);
  return seen;
}

// Each test has a thread and a dialog of its own.
class WaitDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = TempDir();
    std::string ini = dir_ + "skin.ini";
    WriteBitmap(dir_ + "wait.bmp", 64, 16, 200, 30, 40);
    ::WritePrivateProfileStringA("BitmapResource", "CommDlgBK", "wait.bmp",
                                 ini.c_str());
    ::WritePrivateProfileStringA("CommColors", "WaitBarfg", "0 0 0",
                                 ini.c_str());
    ::WritePrivateProfileStringA("CommColors", "WaitBarbg", "90 90 90",
                                 ini.c_str());
  }
  void SetUp() override {
    WaitDialogSettings settings;
    settings.skinIniPath = dir_ + "skin.ini";
    ASSERT_TRUE(CommThreadControl::Start(settings));
    ASSERT_NE(CommThreadControl::WaitWindow(), nullptr);
  }
  void TearDown() override {
    CommThreadControl::Stop();
    EXPECT_FALSE(CommThreadControl::Running());
  }
  static std::string dir_;
};
std::string WaitDialogTest::dir_;

// The second text comes at least 1.5 s after the first; the dialog hides
// no sooner than 3 s after the second (the first text's timer would have
// hidden it 1.5 s before). Times are taken before each call, so a busy
// machine can only make the gap look longer.
TEST_F(WaitDialogTest, TimedTextHidesItselfAndASecondTextRestartsTheTimer) {
  const DWORD firstAt = ::GetTickCount();
  CommThreadControl::ShowWaitText("正在连接游戏服务器......", 3);
  ASSERT_TRUE(PumpUntil(Visible, 5000));
  EXPECT_EQ(WaitText(), "正在连接游戏服务器......");
  ASSERT_TRUE(PumpUntil([&] { return ::GetTickCount() - firstAt >= 1500; }));
  const DWORD secondAt = ::GetTickCount();
  CommThreadControl::ShowWaitText("second", 3);
  ASSERT_TRUE(PumpUntil([] { return WaitText() == "second"; }, 5000));
  ASSERT_TRUE(PumpUntil([] { return !Visible(); }, 10000));
  EXPECT_GE(::GetTickCount() - secondAt, 2900u);
}

TEST_F(WaitDialogTest, NullTextWhileHiddenChangesNothingAndHidesWhenShown) {
  CommThreadControl::ShowWaitText(nullptr, 0);
  ASSERT_TRUE(CommThreadCaughtUp());
  EXPECT_FALSE(Visible());
  CommThreadControl::ShowWaitText("until hidden", 0);
  ASSERT_TRUE(PumpUntil(Visible, 5000));
  // A text without seconds has no timer: the hide does not come by itself.
  EXPECT_FALSE(PumpUntil([] { return !Visible(); }, 1000));
  CommThreadControl::ShowWaitText(nullptr, 0);
  EXPECT_TRUE(PumpUntil([] { return !Visible(); }, 5000));
}

TEST_F(WaitDialogTest, BarShowsTheSkinGradientAndTheBackgroundTheSkinImage) {
  CommThreadControl::ShowWaitText("colours", 0);
  ASSERT_TRUE(PumpUntil(Visible, 5000));
  HWND dialog = CommThreadControl::WaitWindow();
  HWND bar = ::GetDlgItem(dialog, IDC_WAIT_BAR);
  RECT barRect;
  ::GetWindowRect(bar, &barRect);
  int width = barRect.right - barRect.left;
  int y = (barRect.top + barRect.bottom) / 2;
  // The six segments read together are a rotation of 90 60 30 0 30 60
  // (the bar moves on: read until one reading matches).
  const int expected[6] = {90, 60, 30, 0, 30, 60};
  int seen[6] = {};
  EXPECT_TRUE(PumpUntil([&] {
    bool grey = true;
    for (int i = 0; i < 6; ++i) {
      COLORREF c = ScreenPixel(barRect.left + (2 * i + 1) * width / 12, y);
      seen[i] = GetRValue(c);
      grey = grey && GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c);
    }
    for (int shift = 0; shift < 6 && grey; ++shift) {
      bool all = true;
      for (int i = 0; i < 6; ++i) all = all && seen[i] == expected[(i + shift) % 6];
      if (all) return true;
    }
    return false;
  }, 10000)) << seen[0] << " " << seen[1] << " " << seen[2] << " " << seen[3] << " " << seen[4] << " " << seen[5];
  // The background image is stretched over the dialog: a corner pixel.
  RECT dialogRect;
  ::GetWindowRect(dialog, &dialogRect);
  COLORREF corner = 0;
  EXPECT_TRUE(PumpUntil([&] {
    corner = ScreenPixel(dialogRect.left + 2, dialogRect.top + 2);
    return corner == RGB(200, 30, 40);
  }, 10000)) << std::hex << corner;
  CommThreadControl::ShowWaitText(nullptr, 0);
  EXPECT_TRUE(PumpUntil([] { return !Visible(); }, 5000));
}

// A record posted before the target is set is freed by the thread and
// never reaches the target later; one posted after it does.
TEST_F(WaitDialogTest, RecordsReachTheTargetOnlyOnceItIsSet) {
  HWND target = MakeTarget();
  ASSERT_NE(target, nullptr);
  PostRecord(211028);
  ASSERT_TRUE(CommThreadCaughtUp());
  CommThreadControl::SetTarget(target);
  PostRecord(211040);
  EXPECT_TRUE(PumpUntil([&] { return LastRelayed(target) == 211040; }, 5000));
  ASSERT_TRUE(CommThreadCaughtUp());
  EXPECT_EQ(LastRelayed(target), 211040) << "nothing more came";
  ::DestroyWindow(target);
}

}  // namespace
