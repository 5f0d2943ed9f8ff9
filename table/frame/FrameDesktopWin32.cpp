/*
 * Answers the scene's requests about the desktop with direct Win32 calls on the main window
 * handle. Window operations do nothing while that handle is null, and the window rectangle then
 * comes back as zeros. Messages to the main window and the hall are posted, so the caller goes on
 * before they are handled. Folder checks, the clock and the screenshot do not depend on the
 * window.
 */
#include "table/frame/FrameDesktopWin32.h"

#include <cstring>

#include <shellapi.h>

#include "client/HallRecords.h"
#include "engine/core/util/FileUtil.h"
#include "net/QefLog.h"
#include "table/dialogs/share/ScreenCapture.h"
#include "table/frame/AdvertWebViewWin32.h"

namespace {
EngineRect FromRect(const RECT& r) {
  EngineRect e;
  e.left = r.left;
  e.top = r.top;
  e.right = r.right;
  e.bottom = r.bottom;
  return e;
}
}  // namespace

EngineRect FrameDesktopWin32::GetWorkArea() const {
  RECT work = {0, 0, 0, 0};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  return FromRect(work);
}

EngineRect FrameDesktopWin32::GetWindowRect() const {
  RECT rect = {0, 0, 0, 0};
  if (window_ != nullptr) ::GetWindowRect(window_, &rect);
  return FromRect(rect);
}

void FrameDesktopWin32::PlaceWindow(int32_t x, int32_t y, int32_t width, int32_t height) {
  // With flags of 0 the call moves, sizes and also activates the window; HWND_NOTOPMOST takes it
  // out of the topmost group.
  if (window_ != nullptr) ::SetWindowPos(window_, HWND_NOTOPMOST, x, y, width, height, 0);
}

void FrameDesktopWin32::MoveWindow(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (window_ == nullptr) return;
  ::MoveWindow(window_, x, y, width, height, TRUE);
  ::UpdateWindow(window_);
}

void FrameDesktopWin32::Minimize() {
  if (window_ == nullptr) return;
  ::ShowWindow(window_, SW_MINIMIZE);
  ::UpdateWindow(window_);
}

void FrameDesktopWin32::BringToFront() {
  if (window_ != nullptr) ::SetForegroundWindow(window_);
}

void FrameDesktopWin32::FlashWindow() {
  if (window_ != nullptr && ::GetForegroundWindow() != window_) ::FlashWindow(window_, TRUE);
}

void FrameDesktopWin32::GetCursorPos(int32_t* x, int32_t* y) const {
  POINT p = {0, 0};
  ::GetCursorPos(&p);
  *x = p.x;
  *y = p.y;
}

bool FrameDesktopWin32::SetClipboardText(const std::string& text) {
  if (!::OpenClipboard(window_)) return false;
  ::EmptyClipboard();
  // CF_TEXT data must end in a zero byte and live in a movable block, hence size() + 1.
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  bool done = false;
  if (block != nullptr) {
    if (void* p = ::GlobalLock(block)) {
      std::memcpy(p, text.c_str(), text.size() + 1);
      ::GlobalUnlock(block);
      done = ::SetClipboardData(CF_TEXT, block) != nullptr;
    }
    // After a successful SetClipboardData the system owns the block, so it is freed here only when
    // the hand-over failed.
    if (!done) ::GlobalFree(block);
  }
  ::CloseClipboard();
  return done;
}

uint32_t FrameDesktopWin32::GetTickCount() const { return ::GetTickCount(); }

void FrameDesktopWin32::PostClose() {
  if (window_ != nullptr) ::PostMessageA(window_, WM_CLOSE, 0, 0);
}

void FrameDesktopWin32::AskHallForPlayerInfo(int32_t userId) {
  // The hall may have closed since its handle was stored, so the handle is tested first. The main
  // window's handle travels in wParam and the user id in lParam.
  if (hall_ != nullptr && ::IsWindow(hall_)) {
    ::PostMessageA(hall_, kWmHallShowPlayerInfo, reinterpret_cast<WPARAM>(window_),
                   static_cast<LPARAM>(userId));
  }
}

bool FrameDesktopWin32::IsFolder(const char* path) const {
  const DWORD attributes = ::GetFileAttributesA(path);
  // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing path would pass
  // as a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FrameDesktopWin32::OpenFolder(const char* path) {
  SHELLEXECUTEINFOA info = {};
  info.cbSize = sizeof(info);
  info.lpFile = path;
  info.nShow = SW_SHOWNORMAL;
  return ::ShellExecuteExA(&info) != FALSE;
}

std::tm FrameDesktopWin32::LocalTime() const {
  SYSTEMTIME now = {};
  ::GetLocalTime(&now);
  std::tm t = {};
  // std::tm counts years from 1900 and months from 0: March 2024 becomes 124 and 2. The weekday
  // and day of the year stay 0.
  t.tm_year = now.wYear - 1900;
  t.tm_mon = now.wMonth - 1;
  t.tm_mday = now.wDay;
  t.tm_hour = now.wHour;
  t.tm_min = now.wMinute;
  t.tm_sec = now.wSecond;
  return t;
}

void FrameDesktopWin32::CreateFolderTree(const std::string& folder) { CreateDirectoryTree((folder + "x").c_str(), 1); }

bool FrameDesktopWin32::CaptureDesktopToFile(const std::string& file) {
  return CaptureDesktopToJpeg(file.c_str(), 75) != FALSE;
}

std::unique_ptr<AdvertWebView> FrameDesktopWin32::MakeAdvertWebView() {
  return std::make_unique<AdvertWebViewWin32>(window_, links_);
}
