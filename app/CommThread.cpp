/*
 * Runs the wait dialog on a second thread and passes received records on to a target window. The
 * control functions on the user-interface thread keep the program-wide state and reach the running
 * thread by posted messages, which OnThreadMessage hands to the matching handler. Heap blocks
 * change owner with the message: wait texts are freed here, records go to the target or are freed
 * when it can't take them. Start must come before texts and targets, which are otherwise dropped.
 */
#include "app/CommThread.h"

#include <cstdlib>
#include <cstring>

#include "client/ClientMessages.h"
#include "app/ClientResources.h"
#include "net/QefNet.h"
#include "net/QefRecord.h"

namespace {

CGameCommThread* g_thread = nullptr;
// A handle of the user-interface thread's own: the thread object closes
// its handle when it deletes itself.
HANDLE g_threadHandle = nullptr;
DWORD g_threadId = 0;
HWND g_waitWindow = nullptr;

}  // namespace

CGameCommThread::CGameCommThread(const WaitDialogSettings& settings)
    : waitDialog_(settings) {}

CGameCommThread::~CGameCommThread() = default;

// Runs on the new thread, so both windows belong to it and get their messages from its loop.
// waitWindow_ is set last because Start polls it from the other thread and takes a non-null value
// to mean that the dialog is ready.
BOOL CGameCommThread::InitInstance() {
  RECT none = {CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
  hidden_.CreateEx(0, AfxRegisterWndClass(0), "", 0, none, nullptr, 0);
  m_pMainWnd = &hidden_;
  waitDialog_.Create(IDD_WAIT, &hidden_);
  waitWindow_ = waitDialog_.GetSafeHwnd();
  return TRUE;
}

BOOL CGameCommThread::OnThreadMessage(UINT message, WPARAM wParam,
                                      LPARAM lParam) {
  switch (message) {
    case kWmCommSetTarget:
      OnSetTarget(reinterpret_cast<HWND>(wParam));
      return TRUE;
    case kWmCommQuit:
      OnQuit();
      return TRUE;
    case WM_PACKET_RECEIVED:
      OnPacketReceived(wParam, lParam);
      return TRUE;
    case kWmCommWaitText:
      OnWaitText(reinterpret_cast<char*>(wParam), static_cast<int>(lParam));
      return TRUE;
    default:
      return FALSE;
  }
}

// Windows can be destroyed only by the thread that made them, so Stop posts a message rather than
// doing this itself. The dialog goes before the hidden window it was created under, and the loop
// is ended last.
void CGameCommThread::OnQuit() {
  waitDialog_.DestroyWindow();
  hidden_.DestroyWindow();
  m_pMainWnd = nullptr;
  ::PostQuitMessage(0);
}

// With no target, a closed window or a failed post, ownership stays here and the record is freed,
// or it would leak.
void CGameCommThread::OnPacketReceived(WPARAM head, LPARAM body) {
  if (target_ != nullptr && ::IsWindow(target_) &&
      ::PostMessageA(target_, WM_PACKET_RECEIVED, head, body)) {
    return;  // the main window owns the record now
  }
  QefFreeRecord(reinterpret_cast<QefRecordHead*>(head),
                reinterpret_cast<QefRecordBody*>(body));
}

void CGameCommThread::OnWaitText(char* text, int seconds) {
  if (text == nullptr) {
    waitDialog_.Hide();
    return;
  }
  // The posted block is released before the dialog is touched; the local copy lives until ShowText
  // returns.
  std::string copy = text;
  std::free(text);
  waitDialog_.ShowText(copy.c_str(), seconds);
}

bool CommThreadControl::Start(const WaitDialogSettings& settings) {
  if (g_thread != nullptr) return true;
  CGameCommThread* thread = new CGameCommThread(settings);
  // A thread that never started can't delete its own object, so it is deleted here.
  if (!thread->CreateThread()) {
    delete thread;
    return false;
  }
  HANDLE own = nullptr;
  ::DuplicateHandle(::GetCurrentProcess(), thread->m_hThread,
                    ::GetCurrentProcess(), &own, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
  g_thread = thread;
  g_threadHandle = own;
  g_threadId = thread->m_nThreadID;
  // The dialog is made by the thread; wait for it (bounded) so that the
  // first wait text and the first sign request find it.
  bool ended = false;
  // At most 500 waits of 10 ms, about 5 seconds. Waiting on the thread handle rather than sleeping
  // notices at once when the thread ends early.
  for (int i = 0; i < 500 && thread->WaitWindow() == nullptr; ++i) {
    if (own != nullptr && ::WaitForSingleObject(own, 10) == WAIT_OBJECT_0) {
      ended = true;
      break;
    }
  }
  g_waitWindow = ended ? nullptr : thread->WaitWindow();
  return true;
}

void CommThreadControl::Stop() {
  if (g_thread == nullptr) return;
  ::PostThreadMessageA(g_threadId, kWmCommQuit, 0, 0);
  bool ended = g_threadHandle == nullptr ||
               ::WaitForSingleObject(g_threadHandle, 1000) == WAIT_OBJECT_0;
  if (!ended) {
    // Terminated first, so the object is never deleted while it runs.
    ::TerminateThread(g_threadHandle, 1);
    ::WaitForSingleObject(g_threadHandle, 1000);
    delete g_thread;
  }
  if (g_threadHandle != nullptr) ::CloseHandle(g_threadHandle);
  g_thread = nullptr;
  g_threadHandle = nullptr;
  g_threadId = 0;
  g_waitWindow = nullptr;
}

bool CommThreadControl::Running() { return g_thread != nullptr; }
DWORD CommThreadControl::ThreadId() { return g_threadId; }
HWND CommThreadControl::WaitWindow() { return g_waitWindow; }

// The message is handled after this call may have returned, so the caller's buffer can't be posted
// itself. A null copy means hide.
void CommThreadControl::ShowWaitText(const char* text, int seconds) {
  if (g_thread == nullptr) return;
  char* copy = nullptr;
  if (text != nullptr) {
    size_t n = std::strlen(text) + 1;
    copy = static_cast<char*>(std::malloc(n));
    if (copy == nullptr) return;
    std::memcpy(copy, text, n);
  }
  // A failed post leaves the copy with this side; for a hide request it is null, which free
  // accepts.
  if (!::PostThreadMessageA(g_threadId, kWmCommWaitText,
                            reinterpret_cast<WPARAM>(copy), seconds)) {
    std::free(copy);
  }
}

void CommThreadControl::SetTarget(HWND window) {
  if (g_thread == nullptr) return;
  ::PostThreadMessageA(g_threadId, kWmCommSetTarget,
                       reinterpret_cast<WPARAM>(window), 0);
}
