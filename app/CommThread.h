// The communication thread: a second user-interface thread that owns the
// wait dialog and relays every received record of the game-server
// connection to the main window. CommThreadControl starts it, talks to it
// by thread messages and stops it.
//
// Win32 only.
#pragma once

#include <windows.h>

#include "app/WaitDialog.h"
#include "platform/mfc/WinThread.h"

class CGameCommThread : public CWinThread {
 public:
  explicit CGameCommThread(const WaitDialogSettings& settings);
  ~CGameCommThread() override;

  BOOL InitInstance() override;
  BOOL OnThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The wait dialog's window (the sign request names it to the hall).
  HWND WaitWindow() const { return waitWindow_; }

 private:
  void OnSetTarget(HWND window) { target_ = window; }
  void OnQuit();
  void OnPacketReceived(WPARAM head, LPARAM body);
  void OnWaitText(char* text, int seconds);

  CWnd hidden_;
  HWND target_ = nullptr;
  CWaitDlg waitDialog_;
  volatile HWND waitWindow_ = nullptr;
};

// The program-wide thread, reached from the user-interface thread only.
class CommThreadControl {
 public:
  // Starts the thread and waits until its wait dialog exists. False when
  // the thread could not start.
  static bool Start(const WaitDialogSettings& settings);
  // Asks the thread to quit and waits up to 1000 ms; a thread that has not
  // ended by then is terminated and its object deleted.
  static void Stop();
  static bool Running();
  static DWORD ThreadId();
  static HWND WaitWindow();

  // Posts a heap copy of the text (the thread frees it), or hides the
  // dialog when text is null. seconds above 0: hides itself after that.
  static void ShowWaitText(const char* text, int seconds);
  static void SetTarget(HWND window);
};
