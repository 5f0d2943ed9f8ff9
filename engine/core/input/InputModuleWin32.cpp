// The input module's window-system calls in the Windows build.
#include <windows.h>

#include "engine/core/input/InputModulePlatform.h"

namespace {

class Win32InputPlatform : public InputModulePlatform {
 public:
  void ScreenToClient(void* window, int32_t* x, int32_t* y) override {
    POINT p{*x, *y};
    // The conversion works on a copy, so x and y keep their values when there is no window or the
    // call fails.
    if (window && ::ScreenToClient(static_cast<HWND>(window), &p)) {
      *x = p.x;
      *y = p.y;
    }
  }
  bool CursorInWindow(void* window) override {
    POINT p;
    RECT r;
    // Both queries answer in screen coordinates, so the point and rectangle compare directly.
    if (!window || !GetCursorPos(&p) || !GetWindowRect(static_cast<HWND>(window), &r)) {
      return false;
    }
    // PtInRect leaves out the right and bottom edges: with right at 800, x 799 is inside and 800
    // is not.
    return PtInRect(&r, p) != 0;
  }
  void SetCursor(intptr_t cursor) override { ::SetCursor(reinterpret_cast<HCURSOR>(cursor)); }
  int32_t ShowCursor(bool show) override { return ::ShowCursor(show ? TRUE : FALSE); }
  intptr_t ArrowCursor() override {
    return reinterpret_cast<intptr_t>(LoadCursor(nullptr, IDC_ARROW));
  }
};

}  // namespace

std::unique_ptr<InputModulePlatform> MakeDefaultInputPlatform() {
  return std::make_unique<Win32InputPlatform>();
}
