// The scene's desktop over the main window: the work area, the window's
// rectangle and moves, the cursor, the clipboard, GetTickCount, and the
// messages posted to the window and the hall.
//
// Win32 only.
#pragma once

#include <windows.h>

#include "table/frame/FrameDesktop.h"

class FrameDesktopWin32 : public FrameDesktop {
 public:
  // The main window and the hall window (may be null: no hall).
  FrameDesktopWin32(HWND window, HWND hall) : window_(window), hall_(hall) {}

  EngineRect GetWorkArea() const override;
  EngineRect GetWindowRect() const override;
  void PlaceWindow(int32_t x, int32_t y, int32_t width, int32_t height) override;
  void MoveWindow(int32_t x, int32_t y, int32_t width, int32_t height) override;
  void Minimize() override;
  void BringToFront() override;
  void FlashWindow() override;
  void GetCursorPos(int32_t* x, int32_t* y) const override;
  bool SetClipboardText(const std::string& text) override;
  uint32_t GetTickCount() const override;
  void PostClose() override;
  void AskHallForPlayerInfo(int32_t userId) override;
  bool IsFolder(const char* path) const override;
  bool OpenFolder(const char* path) override;
  std::tm LocalTime() const override;
  void CreateFolderTree(const std::string& folder) override;
  bool CaptureDesktopToFile(const std::string& file) override;

 private:
  HWND window_;
  HWND hall_;
};
