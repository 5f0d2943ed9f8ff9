/*
 * Runs thread objects and the application object through the same life cycle: InitInstance, then
 * the message loop or, if that fails, ExitInstance directly. A worker enters through ThreadMain,
 * the application through AfxWinMain on the calling thread; both record the running object in a
 * thread-local pointer, from which the main window and the message box owner are found.
 */
#include "platform/mfc/WinThread.h"

#include <winsock2.h>

#include <cstring>

#include "platform/mfc/Wnd.h"

namespace {

// One slot per thread, so a thread not started through these classes reads null.
thread_local CWinThread* g_currentThread = nullptr;
CWinApp* g_app = nullptr;

}  // namespace

CWinThread::CWinThread() = default;

CWinThread::~CWinThread() {
  if (m_hThread != nullptr) ::CloseHandle(m_hThread);
}

BOOL CWinThread::CreateThread() {
  DWORD id = 0;
  // Suspended, so the id and handle are stored before the thread runs.
  HANDLE thread = ::CreateThread(nullptr, 0, ThreadMain, this,
                                 CREATE_SUSPENDED, &id);
  if (thread == nullptr) return FALSE;
  // Once resumed, an auto-deleting object may be gone before this method returns, so its members
  // are set first and the resume uses the local handle.
  m_hThread = thread;
  m_nThreadID = id;
  ::ResumeThread(thread);
  return TRUE;
}

DWORD WINAPI CWinThread::ThreadMain(LPVOID param) {
  CWinThread* self = static_cast<CWinThread*>(param);
  g_currentThread = self;
  // The thread's message queue exists before anyone waits for it.
  MSG msg;
  ::PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  int code = 0;
  if (self->InitInstance()) {
    code = self->Run();
  } else {
    code = self->ExitInstance();
  }
  g_currentThread = nullptr;
  // The exit code is already in a local, because self must not be touched after this.
  if (self->m_bAutoDelete) delete self;
  return static_cast<DWORD>(code);
}

int CWinThread::Run() {
  MSG msg;
  for (;;) {
    BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
    // GetMessage answers 0 for WM_QUIT and -1 on an error; testing for nonzero alone would keep
    // looping on the error.
    if (got == 0 || got == -1) break;
    // Thread messages carry no window, so DispatchMessage could not deliver them; they are offered
    // to the virtual handler first.
    if (msg.hwnd == nullptr) {
      if (OnThreadMessage(msg.message, msg.wParam, msg.lParam)) continue;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  return ExitInstance();
}

CWinThread* AfxGetThread() { return g_currentThread; }

CWnd* AfxGetMainWnd() {
  CWinThread* thread = AfxGetThread();
  return thread ? thread->m_pMainWnd : nullptr;
}

int AfxMessageBox(LPCSTR text, UINT type) {
  CWnd* main = AfxGetMainWnd();
  HWND owner = main != nullptr ? main->GetSafeHwnd() : nullptr;
  return ::MessageBoxA(owner, text, "", type);
}

CWinApp::CWinApp(LPCSTR) {
  g_app = this;
  // ThreadMain's delete must not apply to the application object, whose lifetime belongs to
  // whoever defined it.
  m_bAutoDelete = FALSE;
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

void CWinApp::SetRegistryKey(LPCSTR key) {
  if (key == nullptr) key = "";
  std::strncpy(registryKey_, key, sizeof(registryKey_) - 1);
  // strncpy adds no terminator when it fills the space, so a longer key is cut to 259 characters
  // and ended here.
  registryKey_[sizeof(registryKey_) - 1] = '\0';
}

CWinApp* AfxGetApp() { return g_app; }

int AfxWinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return -1;
  app->m_hInstance = instance;
  app->m_lpCmdLine = commandLine;
  app->m_nCmdShow = show;
  app->m_nThreadID = ::GetCurrentThreadId();
  g_currentThread = app;
  int code;
  if (!app->InitInstance()) {
    code = app->ExitInstance();
  } else {
    code = app->Run();
  }
  g_currentThread = nullptr;
  return code;
}

BOOL AfxSocketInit() {
  WSADATA data;
  if (::WSAStartup(MAKEWORD(1, 1), &data) != 0) return FALSE;
  return TRUE;
}
