// Stand-in for the framework's window class: a C++ object bound to one
// Win32 window, whose messages arrive at the virtual WindowProc of the most
// derived class. Only what the program's windows use is offered.
//
// Win32 only.
#pragma once

#include <windows.h>

class CWnd {
 public:
  CWnd();
  virtual ~CWnd();

  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // Creates the window and binds it to this object; the object receives
  // every message from WM_NCCREATE on. FALSE when the window could not be
  // made or this object already has one.
  BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style,
                const RECT& rect, CWnd* parent, UINT id,
                LPVOID param = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style,
                int x, int y, int width, int height, HWND parent, HMENU menu,
                LPVOID param = nullptr);
  BOOL DestroyWindow();

  // Binds an existing window (a control of a dialog) to this object: its
  // messages reach WindowProc from now on and Default() calls the window's
  // previous procedure. FALSE when this object or the window is bound.
  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  // Binds a dialog window at its WM_INITDIALOG: as SubclassWindow.
  BOOL AttachDialogWindow(HWND hwnd) { return SubclassWindow(hwnd); }

  // The object bound to a window, or null for a window no object owns.
  static CWnd* FromHandlePermanent(HWND hwnd);

  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return GetSafeHwnd(); }

  BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
  BOOL UpdateWindow() { return ::UpdateWindow(m_hWnd); }
  void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
  void GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
  void GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) {
    return ::SetTimer(m_hWnd, id, elapse, proc);
  }
  BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
  }
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
  }
  CWnd* SetFocus();
  CWnd* SetCapture();
  void SetWindowText(LPCSTR text) { ::SetWindowTextA(m_hWnd, text); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }

  HWND m_hWnd;

 protected:
  // Every message of the window. The default passes it to Default().
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Default processing of the message being handled: the previous window
  // procedure of a subclassed window, else DefWindowProc.
  LRESULT Default();
  // Called by CreateEx before the window is made; may change the style,
  // the extended style and the placement. FALSE cancels the creation.
  virtual BOOL PreCreateWindow(CREATESTRUCTA& cs) {
    (void)cs;
    return TRUE;
  }
  // Called after the window has received its last message (WM_NCDESTROY)
  // and has been unbound from this object.
  virtual void PostNcDestroy() {}

 private:
  struct CurrentMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

  CurrentMessage current_;
  WNDPROC oldProc_ = nullptr;
};

// Registers (once per distinct set of arguments) a window class whose
// messages reach the bound CWnd objects, and returns its name. The name
// stays valid for the life of the program.
LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr,
                           HBRUSH background = nullptr, HICON icon = nullptr);

// The window procedure of every class registered above; a class of the
// program's own can use it to get the same binding.
LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam,
                            LPARAM lParam);
