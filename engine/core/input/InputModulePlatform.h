// What the input module asks of the windowing system: turning a screen
// point into client coordinates, whether the cursor lies over the host
// window, and the system cursor. The Windows build answers with Win32;
// elsewhere a null platform answers (cursor never over the window) and tests
// install fakes.
#pragma once

#include <cstdint>
#include <memory>

class InputModulePlatform {
 public:
  virtual ~InputModulePlatform() = default;
  // Screen point to client coordinates of the window, in place.
  virtual void ScreenToClient(void* window, int32_t* x, int32_t* y) = 0;
  // True when the cursor's screen position lies in the window's rectangle.
  virtual bool CursorInWindow(void* window) = 0;
  virtual void SetCursor(intptr_t cursor) = 0;
  // ShowCursor: raises or lowers the display counter and answers it.
  virtual int32_t ShowCursor(bool show) = 0;
  // The system arrow cursor.
  virtual intptr_t ArrowCursor() = 0;
};

// Win32 in the Windows build, the null platform elsewhere.
std::unique_ptr<InputModulePlatform> MakeDefaultInputPlatform();
