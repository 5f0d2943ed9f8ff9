// The wait dialog on its own thread: texts shown and hidden by time, the
// bar's colours and the skin's background read back from the screen, and
// the relay of received records to the target window.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/ClientResources.h"
#include "client/CommThread.h"
#include "net/QefNet.h"
#include "net/QefRecord.h"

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

void Pump(DWORD ms) {
  DWORD end = ::GetTickCount() + ms;
  while (static_cast<int32_t>(end - ::GetTickCount()) > 0) {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    ::Sleep(10);
  }
}

template <typename F>
bool WaitFor(F condition, DWORD ms) {
  DWORD end = ::GetTickCount() + ms;
  while (!condition()) {
    if (static_cast<int32_t>(end - ::GetTickCount()) <= 0) return false;
    Pump(20);
  }
  return true;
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
    WaitDialogSettings settings;
    settings.skinIniPath = ini;
    ASSERT_TRUE(CommThreadControl::Start(settings));
    ASSERT_NE(CommThreadControl::WaitWindow(), nullptr);
  }
  static void TearDownTestSuite() {
    CommThreadControl::Stop();
    EXPECT_FALSE(CommThreadControl::Running());
  }
  static std::string dir_;
};
std::string WaitDialogTest::dir_;

TEST_F(WaitDialogTest, TimedTextHidesItselfAndASecondTextRestartsTheTimer) {
  CommThreadControl::ShowWaitText("正在连接游戏服务器......", 3);
  ASSERT_TRUE(WaitFor(Visible, 2000));
  EXPECT_EQ(WaitText(), "正在连接游戏服务器......");
  DWORD start = ::GetTickCount();
  Pump(2000);
  CommThreadControl::ShowWaitText("second", 3);
  ASSERT_TRUE(WaitFor([] { return WaitText() == "second"; }, 1000));
  // The first timer would have hidden it 3 s after the first text.
  Pump(start + 3600 - ::GetTickCount());
  EXPECT_TRUE(Visible());
  EXPECT_TRUE(WaitFor([] { return !Visible(); }, 3000));
  EXPECT_GE(::GetTickCount() - start, 4500u);
}

TEST_F(WaitDialogTest, NullTextWhileHiddenChangesNothingAndHidesWhenShown) {
  CommThreadControl::ShowWaitText(nullptr, 0);
  Pump(300);
  EXPECT_FALSE(Visible());
  CommThreadControl::ShowWaitText("until hidden", 0);
  ASSERT_TRUE(WaitFor(Visible, 2000));
  Pump(500);
  EXPECT_TRUE(Visible());
  CommThreadControl::ShowWaitText(nullptr, 0);
  EXPECT_TRUE(WaitFor([] { return !Visible(); }, 2000));
}

TEST_F(WaitDialogTest, BarShowsTheSkinGradientAndTheBackgroundTheSkinImage) {
  CommThreadControl::ShowWaitText("colours", 0);
  ASSERT_TRUE(WaitFor(Visible, 2000));
  Pump(600);
  HWND dialog = CommThreadControl::WaitWindow();
  HWND bar = ::GetDlgItem(dialog, IDC_WAIT_BAR);
  RECT barRect;
  ::GetWindowRect(bar, &barRect);
  int width = barRect.right - barRect.left;
  int y = (barRect.top + barRect.bottom) / 2;
  // The six segments read together are a rotation of 90 60 30 0 30 60.
  const int expected[6] = {90, 60, 30, 0, 30, 60};
  bool matched = false;
  for (int attempt = 0; attempt < 20 && !matched; ++attempt) {
    int seen[6];
    bool grey = true;
    for (int i = 0; i < 6; ++i) {
      COLORREF c = ScreenPixel(barRect.left + (2 * i + 1) * width / 12, y);
      seen[i] = GetRValue(c);
      grey = grey && GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c);
    }
    for (int shift = 0; shift < 6 && grey && !matched; ++shift) {
      bool all = true;
      for (int i = 0; i < 6; ++i) all = all && seen[i] == expected[(i + shift) % 6];
      matched = all;
    }
    if (!matched) Pump(50);
  }
  EXPECT_TRUE(matched);
  // The background image is stretched over the dialog: a corner pixel.
  RECT dialogRect;
  ::GetWindowRect(dialog, &dialogRect);
  COLORREF corner = ScreenPixel(dialogRect.left + 2, dialogRect.top + 2);
  EXPECT_EQ(corner, RGB(200, 30, 40));
  CommThreadControl::ShowWaitText(nullptr, 0);
  WaitFor([] { return !Visible(); }, 2000);
}

// A window that counts the records the communication thread relays.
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

TEST_F(WaitDialogTest, RecordsReachTheTargetOnlyOnceItIsSet) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = TargetProc;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  wc.lpszClassName = "RelayTarget";
  ::RegisterClassA(&wc);
  HWND target = ::CreateWindowA("RelayTarget", "", 0, 0, 0, 10, 10, nullptr,
                                nullptr, wc.hInstance, nullptr);
  ASSERT_NE(target, nullptr);
  auto post = [](uint32_t id) {
    auto* head = new QefRecordHead();
    auto* body = new QefRecordBody();
    body->words[1] = id;
    ::PostThreadMessageA(CommThreadControl::ThreadId(), WM_PACKET_RECEIVED,
                         reinterpret_cast<WPARAM>(head),
                         reinterpret_cast<LPARAM>(body));
  };
  post(211028);  // no target yet: freed by the thread
  Pump(300);
  EXPECT_EQ(::GetWindowLongPtrA(target, GWLP_USERDATA), 0);
  CommThreadControl::SetTarget(target);
  post(211040);
  EXPECT_TRUE(WaitFor([&] {
    return ::GetWindowLongPtrA(target, GWLP_USERDATA) == 211040;
  }, 2000));
  CommThreadControl::SetTarget(nullptr);
  ::DestroyWindow(target);
}

}  // namespace
