// What the table window's scene asks of the desktop and of its own main
// window: the work area, the window's rectangle, moving, sizing and
// minimising it, the cursor, the clipboard, the system clock and the
// messages it posts to the window and the hall. The Win32 form is
// FrameDesktopWin32; tests give the scene a fake.
//
// Portable.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "engine/core/util/EngineRect.h"
#include "table/frame/AdvertWebView.h"

class FrameDesktop {
 public:
  virtual ~FrameDesktop() = default;

  // The desktop's work area in screen coordinates.
  virtual EngineRect GetWorkArea() const = 0;
  // The main window's rectangle in screen coordinates.
  virtual EngineRect GetWindowRect() const = 0;
  // Moves and sizes the main window below topmost windows (the fit and
  // restore steps).
  virtual void PlaceWindow(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
  // Moves the main window keeping what it shows, then repaints it at once
  // (the title-bar drag).
  virtual void MoveWindow(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
  virtual void Minimize() = 0;
  virtual void BringToFront() = 0;
  // Flashes the caption once when the window is not in front.
  virtual void FlashWindow() = 0;
  // The cursor in screen coordinates.
  virtual void GetCursorPos(int32_t* x, int32_t* y) const = 0;
  virtual bool SetClipboardText(const std::string& text) = 0;
  // The system's millisecond tick (GetTickCount).
  virtual uint32_t GetTickCount() const = 0;
  // Posts WM_CLOSE to the main window.
  virtual void PostClose() = 0;
  // Asks the hall to show a user's details (WM_HALL_SHOW_PLAYER_INFO); the
  // hall answers with its kind-7 record.
  virtual void AskHallForPlayerInfo(int32_t userId) = 0;

  // --- The side panel's (chat links, screenshots, the per-user file) ---
  // True when the path names an existing folder.
  virtual bool IsFolder(const char* path) const {
    (void)path;
    return false;
  }
  // Opens a folder in the shell (the default verb); false when the shell
  // refused.
  virtual bool OpenFolder(const char* path) {
    (void)path;
    return false;
  }
  // The local time now.
  virtual std::tm LocalTime() const { return std::tm{}; }
  // Creates the folder with its missing parents.
  virtual void CreateFolderTree(const std::string& folder) { (void)folder; }
  // The whole desktop into a JPEG file (quality 75); false on failure.
  virtual bool CaptureDesktopToFile(const std::string& file) {
    (void)file;
    return false;
  }
  // The advert bar's web window over the main window; null where there is
  // none (the bar then shows only its score table).
  virtual std::unique_ptr<AdvertWebView> MakeAdvertWebView() { return nullptr; }
};

// The desktop of a scene that has none: an empty work area and window,
// nothing moves, the clock stands.
class NullFrameDesktop : public FrameDesktop {
 public:
  EngineRect GetWorkArea() const override { return EngineRect{}; }
  EngineRect GetWindowRect() const override { return EngineRect{}; }
  void PlaceWindow(int32_t, int32_t, int32_t, int32_t) override {}
  void MoveWindow(int32_t, int32_t, int32_t, int32_t) override {}
  void Minimize() override {}
  void BringToFront() override {}
  void FlashWindow() override {}
  void GetCursorPos(int32_t* x, int32_t* y) const override { *x = *y = 0; }
  bool SetClipboardText(const std::string&) override { return false; }
  uint32_t GetTickCount() const override { return 0; }
  void PostClose() override {}
  void AskHallForPlayerInfo(int32_t) override {}
};
