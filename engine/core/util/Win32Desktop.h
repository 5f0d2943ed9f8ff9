// The Win32 desktop of the engine (Windows build only): MessageBoxA,
// FormatMessageA of GetLastError, IsIconic of the thread's main window, and
// ClipCursor / GetClipCursor / ClientToScreen.
#pragma once

#include "engine/core/util/EngineDesktop.h"

class Win32Desktop : public EngineDesktop {
 public:
  // The window over which boxes appear and whose state is asked (null: the
  // active window of the thread).
  void SetMainWindow(void* hwnd) { mainWindow_ = hwnd; }

  void ShowMessageBox(const char* text, const char* caption, EngineBoxIcon icon) override;
  std::string LastErrorText() override;
  bool IsMainWindowMinimised() override;
  bool GetCursorClip(EngineRect* out) override;
  void SetCursorClip(const EngineRect& rect) override;
  void ClientOriginOnScreen(void* window, int32_t* x, int32_t* y) override;

 private:
  void* MainWindow() const;
  void* mainWindow_ = nullptr;
};
