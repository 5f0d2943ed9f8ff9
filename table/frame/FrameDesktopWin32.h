// The scene's desktop over the main window: the work area, the window's
// rectangle and moves, the cursor, the clipboard, GetTickCount, the
// messages posted to the window and the hall, folders, the screenshot as
// a JPEG file and the advert bar's web window.
//
// Win32 only.
#pragma once

#include <windows.h>

#include "table/frame/FrameDesktop.h"

class LinkServices;

class FrameDesktopWin32 : public FrameDesktop {
 public:
  // The main window, the hall window (may be null: no hall) and the
  // application's link services for the advert page (kept, not owned; may
  // be null).
  FrameDesktopWin32(HWND window, HWND hall, LinkServices* links = nullptr)
      : window_(window), hall_(hall), links_(links) {}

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
  // The whole desktop as a JPEG of quality 75.
  bool CaptureDesktopToFile(const std::string& file) override;
  // The advert HTML control as a child of the main window.
  std::unique_ptr<AdvertWebView> MakeAdvertWebView() override;

 private:
  HWND window_;
  HWND hall_;
  LinkServices* links_;
};
