/*
 * Answers the engine's desktop calls through Win32, with message boxes and the minimised test both
 * taking their window from MainWindow.
 */
#include "engine/core/util/Win32Desktop.h"

#include <windows.h>

void* Win32Desktop::MainWindow() const {
  return mainWindow_ ? mainWindow_ : static_cast<void*>(GetActiveWindow());
}

void Win32Desktop::ShowMessageBox(const char* text, const char* caption, EngineBoxIcon icon) {
  UINT style = MB_OK;
  if (icon == EngineBoxIcon::kError) style |= MB_ICONERROR;
  if (icon == EngineBoxIcon::kInformation) style |= MB_ICONINFORMATION;
  MessageBoxA(static_cast<HWND>(MainWindow()), text ? text : "", caption, style);
}

std::string Win32Desktop::LastErrorText() {
  // Read first, since a later API call may overwrite the thread's last error.
  const DWORD code = GetLastError();
  char buf[512] = {0};
  // Placeholders such as %1 stay as text, for no arguments are passed; on failure n is 0 and the
  // result empty.
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buf,
                                 sizeof buf - 1, nullptr);
  return std::string(buf, n);
}

bool Win32Desktop::IsMainWindowMinimised() {
  HWND w = static_cast<HWND>(MainWindow());
  return w && IsIconic(w);
}

bool Win32Desktop::GetCursorClip(EngineRect* out) {
  RECT r;
  // On failure the caller's rectangle stays untouched.
  if (!GetClipCursor(&r)) return false;
  *out = MakeRect(r.left, r.top, r.right, r.bottom);
  return true;
}

void Win32Desktop::SetCursorClip(const EngineRect& rect) {
  RECT r = {rect.left, rect.top, rect.right, rect.bottom};
  ClipCursor(&r);
}

void Win32Desktop::ClientOriginOnScreen(void* window, int32_t* x, int32_t* y) {
  POINT p = {0, 0};
  // A null window leaves the origin at 0, 0.
  if (window) ClientToScreen(static_cast<HWND>(window), &p);
  *x = p.x;
  *y = p.y;
}
