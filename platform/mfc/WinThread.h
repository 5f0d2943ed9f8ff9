// Stand-in for the framework's thread classes. CWinThread runs a message
// loop on a thread of its own (or, for the application, on the main
// thread): window messages are dispatched, thread messages (no window) go
// to the virtual OnThreadMessage. CWinApp is the one application object of
// the program, reached through AfxGetApp; AfxWinMain runs it. Only what
// the program uses is offered.
//
// Win32 only.
#pragma once

#include <windows.h>

class CWnd;

class CWinThread {
 public:
  CWinThread();
  virtual ~CWinThread();

  CWinThread(const CWinThread&) = delete;
  CWinThread& operator=(const CWinThread&) = delete;

  // Starts the thread: InitInstance, then (when it answers TRUE) Run, then
  // ExitInstance. With m_bAutoDelete the object deletes itself (and closes
  // its handle) when the thread ends; a caller that waits on the thread
  // keeps a handle of its own. FALSE when the thread could not start.
  BOOL CreateThread();
  BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostThreadMessageA(m_nThreadID, message, wParam, lParam);
  }

  virtual BOOL InitInstance() { return FALSE; }
  // The message loop; answers ExitInstance's result once WM_QUIT arrives.
  virtual int Run();
  virtual int ExitInstance() { return 0; }
  // A message posted to the thread without a window. TRUE: handled.
  virtual BOOL OnThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    (void)message;
    (void)wParam;
    (void)lParam;
    return FALSE;
  }

  HANDLE m_hThread = nullptr;
  DWORD m_nThreadID = 0;
  CWnd* m_pMainWnd = nullptr;
  BOOL m_bAutoDelete = TRUE;

 private:
  static DWORD WINAPI ThreadMain(LPVOID self);
};

// The thread object running on the calling thread (the application on the
// main thread), or null.
CWinThread* AfxGetThread();
// The main window of the calling thread's object, or null.
CWnd* AfxGetMainWnd();
// A modal message box over the main window; answers the button pressed.
int AfxMessageBox(LPCSTR text, UINT type = MB_OK);

class CWinApp : public CWinThread {
 public:
  explicit CWinApp(LPCSTR appName = nullptr);
  ~CWinApp() override;

  // The key under HKEY_CURRENT_USER\Software where the program's profile
  // would live; kept, nothing is written.
  void SetRegistryKey(LPCSTR key);
  LPCSTR GetRegistryKey() const { return registryKey_; }

  HINSTANCE m_hInstance = nullptr;
  LPSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;

 private:
  char registryKey_[260] = {};
};

CWinApp* AfxGetApp();

// Runs the application object: InitInstance, then Run (or ExitInstance
// when InitInstance fails). The program's WinMain calls it.
int AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine,
               int show);

// The framework's socket start-up (WinSock 1.1 or later); FALSE on failure.
BOOL AfxSocketInit();
