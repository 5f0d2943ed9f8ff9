/*
 * Shows the skinned wait dialog with its text and moving bar, and takes the hall's sign replies,
 * which arrive as WM_COPYDATA at this window. On creation the dialog sends itself the skin path,
 * and the handler loads the bitmap and bar colours. ShowText and Hide then control visibility, and
 * showing or hiding starts or stops the bar's timer. Replies that pass the checks go to the shared
 * sign requests in the settings, on the thread that runs this dialog.
 */
#include "app/WaitDialog.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/ClientMessages.h"
#include "app/ClientResources.h"
#include "client/ClientUtil.h"
#include "client/HallCipher.h"
#include "client/HallRecords.h"
#include "client/SignRequests.h"
#include "net/QefLog.h"

namespace {

// An empty path or a missing key gives empty text. Values longer than 258 characters are cut to
// fit the buffer with its terminator.
std::string IniText(const std::string& path, const char* section,
                    const char* key) {
  char value[259] = {};
  if (path.empty()) return {};
  ::GetPrivateProfileStringA(section, key, "", value, sizeof(value),
                             path.c_str());
  return value;
}

}  // namespace

CWaitDlg::CWaitDlg(const WaitDialogSettings& settings) : settings_(settings) {}

CWaitDlg::~CWaitDlg() {
  if (background_ != nullptr) ::DeleteObject(background_);
}

void CWaitDlg::DoDataExchange() { BindControl(IDC_WAIT_BAR, bar_); }

BOOL CWaitDlg::OnInitDialog() {
  // The base class comes first so that the bar is bound to its window; SetInterval does nothing on
  // a control without one.
  CDialog::OnInitDialog();
  bar_.SetInterval(200);
  // The path travels as a heap block the handler frees, so the skin is
  // loaded by the same handler whoever asks for it.
  char* block = static_cast<char*>(std::calloc(260, 1));
  if (block != nullptr) {
    // At most 259 characters are copied into 260 zeroed bytes, so the text stays terminated even
    // when a long path is cut.
    std::strncpy(block, settings_.skinIniPath.c_str(), 259);
    SendMessage(kWmWaitDlgSkinPath, reinterpret_cast<WPARAM>(block), 0);
  }
  return TRUE;
}

// Can run again for another skin: the old bitmap is deleted before the new one is loaded. When
// none is named or loading fails, background_ stays null and the plain button colour is painted.
void CWaitDlg::LoadSkin() {
  std::string image = IniText(skinIniPath_, "BitmapResource", "CommDlgBK");
  if (background_ != nullptr) ::DeleteObject(background_);
  background_ = nullptr;
  if (!image.empty()) {
    // The image name is relative to the ini file's folder: skins\a.ini with wait.bmp gives
    // skins\wait.bmp. A path without a slash leaves the name as it is.
    std::string dir = skinIniPath_;
    size_t slash = dir.find_last_of("\\/");
    dir = slash == std::string::npos ? std::string() : dir.substr(0, slash + 1);
    std::string file = dir + image;
    background_ = static_cast<HBITMAP>(::LoadImageA(
        nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  }
  COLORREF fg = ParseColorText(
      IniText(skinIniPath_, "CommColors", "WaitBarfg").c_str(), 0x1A462E);
  COLORREF bg = ParseColorText(
      IniText(skinIniPath_, "CommColors", "WaitBarbg").c_str(), 0x429473);
  bar_.SetColors(fg, bg);
}

void CWaitDlg::DrawBackground(HDC dc, const RECT& rect) {
  if (background_ == nullptr) {
    ::FillRect(dc, &rect, ::GetSysColorBrush(COLOR_BTNFACE));
    return;
  }
  BITMAP info = {};
  ::GetObjectA(background_, sizeof(info), &info);
  if (info.bmWidth == 0) return;
  HDC memory = ::CreateCompatibleDC(dc);
  // The old object is selected back before the memory context is deleted, so the bitmap is free to
  // be deleted later.
  HGDIOBJ old = ::SelectObject(memory, background_);
  ::StretchBlt(dc, rect.left, rect.top, rect.right - rect.left,
               rect.bottom - rect.top, memory, 0, 0, info.bmWidth,
               info.bmHeight, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
}

// The text control is drawn without a background of its own, so the whole dialog is erased and
// redrawn; otherwise the old text would show through the new.
void CWaitDlg::ShowText(const char* text, int seconds) {
  if (GetSafeHwnd() == nullptr) return;
  ::SetDlgItemTextA(GetSafeHwnd(), IDC_WAIT_TEXT, text);
  ::RedrawWindow(GetSafeHwnd(), nullptr, nullptr,
                 RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
  ::SetForegroundWindow(GetSafeHwnd());
  ShowWindow(SW_SHOWNORMAL);
  if (seconds > 0) {
    // An earlier timer is dropped first, so its deadline can't cut the new text short. 3 seconds
    // become a 3000 ms timer.
    if (displayTimer_ != 0) KillTimer(displayTimer_);
    displayTimer_ = SetTimer(kDisplayTimer, static_cast<UINT>(seconds) * 1000,
                             nullptr);
  }
}

void CWaitDlg::Hide() {
  if (GetSafeHwnd() != nullptr) ShowWindow(SW_HIDE);
}

// The checks run from cheap to costly: message kind, then sender, then the payload itself. Only a
// reply from the hall window named in the settings is opened, and none is taken in offline mode.
// Refused replies are logged and left to the default handling, with no request changed.
LRESULT CWaitDlg::OnCopyData(HWND sender, const COPYDATASTRUCT* data) {
  if (data == nullptr || data->dwData != kHallSignReply) return Default();
  if (settings_.offline || sender == nullptr ||
      sender != settings_.hallWindow || !::IsWindow(sender)) {
    QefLogWrite("sign reply from window %lu that is not the hall: ignored",
                static_cast<unsigned long>(HandleToULong(sender)));
    return Default();
  }
  std::vector<uint8_t> plain;
  HallPayloadFault fault =
      OpenHallPayload(kHallSignReply, data->lpData, data->cbData, &plain);
  if (fault != HallPayloadFault::None) {
    QefLogWrite("sign reply of %lu bytes refused: %s",
                static_cast<unsigned long>(data->cbData),
                HallPayloadFaultText(fault));
    return Default();
  }
  SignReply reply;
  // Copied byte by byte because the buffer need not be aligned for the structure. It must hold at
  // least sizeof(SignReply) bytes when no fault is reported.
  std::memcpy(&reply, plain.data(), sizeof(reply));
  if (settings_.signs != nullptr) {
    SignApplied applied = settings_.signs->Apply(reply);
    // The sign itself never reaches the log.
    if (applied == SignApplied::Unknown) {
      QefLogWrite("sign reply names no request (token %lu): ignored",
                  static_cast<unsigned long>(reply.token));
    } else if (applied == SignApplied::Late) {
      QefLogWrite("sign reply after the wait ended (token %lu): ignored",
                  static_cast<unsigned long>(reply.token));
    }
  }
  return Default();
}

LRESULT CWaitDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // The handler owns the block and frees it once the path is copied, so senders must allocate it
    // with malloc or calloc and not use it again. A null block clears the path.
    case kWmWaitDlgSkinPath: {
      char* block = reinterpret_cast<char*>(wParam);
      skinIniPath_ = block ? block : "";
      std::free(block);
      LoadSkin();
      ::InvalidateRect(GetSafeHwnd(), nullptr, TRUE);
      return 0;
    }
    case WM_ERASEBKGND:
      if (background_ != nullptr) {
        RECT client;
        GetClientRect(&client);
        DrawBackground(reinterpret_cast<HDC>(wParam), client);
        return TRUE;
      }
      return Default();
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(GetSafeHwnd(), &ps);
      RECT client;
      GetClientRect(&client);
      // The background covers the whole client area, so the bar is drawn again after it.
      DrawBackground(dc, client);
      ::EndPaint(GetSafeHwnd(), &ps);
      bar_.Draw();
      return 0;
    }
    // A transparent text mode and an empty brush let the skin bitmap show behind the static text.
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      ::SetBkMode(dc, TRANSPARENT);
      return reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
    }
    // Ties the animation to visibility, so a hidden dialog gets no bar ticks.
    case WM_SHOWWINDOW: {
      LRESULT result = Default();
      if (wParam) {
        bar_.SetInterval(200);
      } else {
        bar_.Stop();
      }
      return result;
    }
    case WM_TIMER:
      // Windows timers repeat, so this one is killed at its first tick. The test for 0 skips a
      // tick that was still queued when the timer was dropped.
      if (wParam == kDisplayTimer && displayTimer_ != 0) {
        Hide();
        KillTimer(displayTimer_);
        displayTimer_ = 0;
      }
      return Default();
    case WM_COPYDATA:
      return OnCopyData(reinterpret_cast<HWND>(wParam),
                        reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    // Clearing both handles keeps the destructor from deleting the bitmap a second time.
    case WM_DESTROY:
      if (background_ != nullptr) ::DeleteObject(background_);
      background_ = nullptr;
      if (displayTimer_ != 0) KillTimer(displayTimer_);
      displayTimer_ = 0;
      return Default();
    default:
      return CDialog::WindowProc(message, wParam, lParam);
  }
}
