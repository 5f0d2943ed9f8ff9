// Real windows under the window system: messages reach the most derived
// object from the first one on, default processing works, and the binding
// ends cleanly whichever of window and object goes first.
#include "platform/mfc/Wnd.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RecordingWnd : public CWnd {
 public:
  std::vector<UINT> seen;
  int ncDestroyed = 0;
  LRESULT answer = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    seen.push_back(message);
    if (message == WM_USER + 7) return answer + static_cast<LRESULT>(wParam);
    if (message == WM_ERASEBKGND) return 1;
    return CWnd::WindowProc(message, wParam, lParam);
  }
  void PostNcDestroy() override { ++ncDestroyed; }
};

bool Saw(const RecordingWnd& w, UINT message) {
  for (UINT m : w.seen)
    if (m == message) return true;
  return false;
}

LPCSTR PlainClass() { return AfxRegisterWndClass(0); }

}  // namespace

TEST(CWndTest, BindsFromFirstMessageAndDispatchesToDerived) {
  RecordingWnd w;
  w.answer = 40;
  RECT rect = {10, 20, 310, 220};
  ASSERT_TRUE(w.CreateEx(0, PlainClass(), "test", WS_OVERLAPPEDWINDOW, rect,
                         nullptr, 0));
  ASSERT_NE(nullptr, w.GetSafeHwnd());
  ASSERT_FALSE(w.seen.empty());
  EXPECT_EQ(static_cast<UINT>(WM_GETMINMAXINFO), w.seen.front());
  EXPECT_TRUE(Saw(w, WM_NCCREATE));
  EXPECT_TRUE(Saw(w, WM_CREATE));
  EXPECT_EQ(&w, CWnd::FromHandlePermanent(w.GetSafeHwnd()));
  EXPECT_EQ(42, w.SendMessage(WM_USER + 7, 2, 0));

  // Default processing answers as the window system does.
  char title[16] = {};
  ::GetWindowTextA(w.GetSafeHwnd(), title, sizeof(title));
  EXPECT_STREQ("test", title);

  // A second create on a bound object is refused.
  EXPECT_FALSE(w.CreateEx(0, PlainClass(), "again", WS_POPUP, rect, nullptr, 0));

  HWND hwnd = w.GetSafeHwnd();
  EXPECT_TRUE(w.DestroyWindow());
  EXPECT_EQ(nullptr, w.GetSafeHwnd());
  EXPECT_EQ(1, w.ncDestroyed);
  EXPECT_TRUE(Saw(w, WM_DESTROY));
  EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hwnd));
  EXPECT_FALSE(::IsWindow(hwnd));
}

TEST(CWndTest, ObjectDestroyedFirstTakesItsWindowAlong) {
  HWND hwnd = nullptr;
  {
    RecordingWnd w;
    ASSERT_TRUE(w.CreateEx(0, PlainClass(), "gone", WS_POPUP, 0, 0, 50, 50,
                           nullptr, nullptr));
    hwnd = w.GetSafeHwnd();
  }
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hwnd));
}

TEST(CWndTest, ClassRegistrationIsSharedPerStyle) {
  LPCSTR a = AfxRegisterWndClass(0);
  LPCSTR b = AfxRegisterWndClass(0);
  LPCSTR c = AfxRegisterWndClass(CS_DBLCLKS);
  ASSERT_NE(nullptr, a);
  ASSERT_NE(nullptr, c);
  EXPECT_EQ(a, b);
  EXPECT_STRNE(a, c);
  WNDCLASSA info = {};
  ASSERT_TRUE(::GetClassInfoA(::GetModuleHandleA(nullptr), c, &info));
  EXPECT_EQ(static_cast<UINT>(CS_DBLCLKS), info.style);
}

TEST(CWndTest, FailedCreateLeavesObjectUnbound) {
  RecordingWnd w;
  EXPECT_FALSE(w.CreateEx(0, "NoSuchClassAnywhere", "x", WS_POPUP, 0, 0, 1, 1,
                          nullptr, nullptr));
  EXPECT_EQ(nullptr, w.GetSafeHwnd());
  // The next create on this thread is not mistaken for the failed one.
  RecordingWnd other;
  ASSERT_TRUE(other.CreateEx(0, PlainClass(), "ok", WS_POPUP, 0, 0, 1, 1,
                             nullptr, nullptr));
  EXPECT_TRUE(w.seen.empty());
  EXPECT_EQ(&other, CWnd::FromHandlePermanent(other.GetSafeHwnd()));
}
