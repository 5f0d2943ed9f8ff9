// The wait dialog of the communication thread: a small skinned popup with
// a text and the animated bar, shown while the user-interface thread
// blocks. Its window also receives the hall's sign replies (WM_COPYDATA
// kind 14), read only when they come from the hall window.
//
// Win32 only.
#pragma once

#include <windows.h>

#include <string>

#include "app/FadeStatic.h"
#include "platform/mfc/Dialog.h"

class SignRequestTable;

// What the dialog needs of the application, fixed before the thread starts.
struct WaitDialogSettings {
  std::string skinIniPath;              // empty: no skin
  HWND hallWindow = nullptr;            // start field 3
  bool offline = false;                 // no hall at all
  SignRequestTable* signs = nullptr;    // where sign replies go
};

class CWaitDlg : public CDialog {
 public:
  explicit CWaitDlg(const WaitDialogSettings& settings);
  ~CWaitDlg() override;

  // Shows the text in front; seconds above 0 hide it again after that time
  // (a running display timer restarts).
  void ShowText(const char* text, int seconds);
  void Hide();

  FadeStatic& Bar() { return bar_; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  static constexpr UINT_PTR kDisplayTimer = 100;

  void LoadSkin();
  void DrawBackground(HDC dc, const RECT& rect);
  LRESULT OnCopyData(HWND sender, const COPYDATASTRUCT* data);

  WaitDialogSettings settings_;
  FadeStatic bar_;
  UINT_PTR displayTimer_ = 0;
  HBITMAP background_ = nullptr;
  std::string skinIniPath_;
};
