// The CRC worker with real windows: a child window receives the progress
// messages, its parent the result, posted from the worker thread.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "net/QefCrc32.h"
#include "net/QefCrc32Worker.h"

namespace {

// Records each application message two real windows receive while a CRC is computed on a worker
// thread, then compares the whole sequence with a fixed list. The fixture builds a parent and a
// child window on the test thread; their window procedure appends to the global list, which SetUp
// empties for each test. Posted messages reach that procedure only while the test thread pumps its
// queue, so a test must call the pump before it reads the list.
struct Seen {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Seen> g_seen;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  // System messages such as WM_CREATE lie below WM_USER and are left out, so the list holds
  // application messages only.
  if (message >= WM_USER) g_seen.push_back({window, message, w, l});
  return DefWindowProcA(window, message, w, l);
}

class QefCrc32WorkerWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    // The class stays registered after the first test, so a later registration fails and the
    // existing class serves. The window assertions below are the real check.
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QefCrcWorkerTest";
    RegisterClassA(&wc);
    parent_ = CreateWindowA("QefCrcWorkerTest", "parent", WS_OVERLAPPEDWINDOW, 0,
                            0, 100, 100, nullptr, nullptr, wc.hInstance, nullptr);
    child_ = CreateWindowA("QefCrcWorkerTest", "bar", WS_CHILD, 0, 0, 50, 10,
                           parent_, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(parent_, nullptr);
    ASSERT_NE(child_, nullptr);
    g_seen.clear();
  }
  void TearDown() override {
    DestroyWindow(child_);
    DestroyWindow(parent_);
  }
  // Pumps messages until the parent hears the result or 10 s pass.
  bool PumpUntilDone() {
    const DWORD start = GetTickCount();
    // Unsigned subtraction keeps the elapsed time right even when the tick counter wraps to zero
    // during the wait.
    while (GetTickCount() - start < 10000) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&msg);
        if (msg.message == kQefCrcMsgDone) return true;
      }
      Sleep(5);
    }
    return false;
  }

  HWND parent_ = nullptr;
  HWND child_ = nullptr;
};

TEST_F(QefCrc32WorkerWindows, ProgressToTheWindowResultToItsParent) {
  std::vector<uint8_t> data(250000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 13);
  const QefCrc32 crc;
  const uint32_t expected = crc.Compute(data.data(), data.size());
  const uint32_t handle =
      crc.Compute(data.data(), data.size(), reinterpret_cast<uintptr_t>(child_));
  ASSERT_NE(handle, 0u);
  data.assign(data.size(), 0);  // the worker has its own copy
  ASSERT_TRUE(PumpUntilDone());
  HANDLE thread = ULongToHandle(handle);
  // The id has to be read while the handle is still open; it is compared with the wParam of the
  // result message.
  const DWORD id = GetThreadId(thread);
  WaitForSingleObject(thread, 5000);
  CloseHandle(thread);

  ASSERT_EQ(g_seen.size(), 6u);
  // In order: five messages to the child, then one to the parent, whose wParam is the worker's
  // thread id and whose lParam is the CRC.
  const struct {
    bool parent;
    UINT message;
    WPARAM w;
    LPARAM l;
  } want[] = {{false, 0x402, 0, 0},  {false, 0x406, 0, 100}, {false, 0x402, 0, 0},
              {false, 0x402, 40, 0}, {false, 0x402, 81, 0},
              {true, 0x400 + 43441, id, static_cast<LPARAM>(static_cast<intptr_t>(expected))}};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(g_seen[i].window, want[i].parent ? parent_ : child_) << i;
    EXPECT_EQ(g_seen[i].message, want[i].message) << i;
    EXPECT_EQ(g_seen[i].wParam, want[i].w) << i;
    EXPECT_EQ(g_seen[i].lParam, want[i].l) << i;
  }
}

TEST_F(QefCrc32WorkerWindows, AHandleThatIsNoWindowGetsTheCrcAtOnce) {
  const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  const QefCrc32 crc;
  HWND gone = CreateWindowA("QefCrcWorkerTest", "gone", WS_CHILD, 0, 0, 1, 1,
                            parent_, nullptr, GetModuleHandleA(nullptr), nullptr);
  // Destroying the window leaves a nonzero handle value that names no window, so Compute has to
  // return the CRC itself instead of a thread handle.
  DestroyWindow(gone);
  EXPECT_EQ(crc.Compute(check, 9, reinterpret_cast<uintptr_t>(gone)), 0xCBF43926u);
  EXPECT_EQ(crc.Compute(check, 9, 0), 0xCBF43926u);
}

}  // namespace
