/*
 * Binds C++ objects to Win32 windows and routes the windows' messages to them. The link is a
 * window property holding the object's address: AfxWndProc looks it up for each message and hands
 * the message to Dispatch, which calls the virtual WindowProc, and Default passes what is left to
 * the previous or the system procedure. A new window is bound at its first message through a
 * thread-local pointer set by CreateEx, an existing one by SubclassWindow. The binding ends at
 * WM_NCDESTROY or in the object's destructor, whichever comes first.
 */
#include "platform/mfc/Wnd.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

namespace {

// The object whose CreateEx is running on this thread; the window procedure
// binds it to the window at the window's first message.
thread_local CWnd* g_creating = nullptr;

const char kObjectProperty[] = "HwmbCWnd";

struct ClassKey {
  UINT style;
  HCURSOR cursor;
  HBRUSH brush;
  HICON icon;
  // Orders by the first field that differs, so two keys count as equal in the map only when all
  // four fields match.
  bool operator<(const ClassKey& o) const {
    if (style != o.style) return style < o.style;
    if (cursor != o.cursor) return cursor < o.cursor;
    if (brush != o.brush) return brush < o.brush;
    return icon < o.icon;
  }
};

}  // namespace

CWnd::CWnd() : m_hWnd(nullptr), current_{0, 0, 0} {}

CWnd::~CWnd() {
  if (m_hWnd != nullptr) {
    // The object goes first: the window must not reach it any more.
    HWND hwnd = m_hWnd;
    ::RemovePropA(hwnd, kObjectProperty);
    if (oldProc_ != nullptr) {
      ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC,
                          reinterpret_cast<LONG_PTR>(oldProc_));
      oldProc_ = nullptr;
    }
    // With property and handle cleared, the messages sent by the destruction below go to the
    // previous procedure or DefWindowProc. PostNcDestroy is therefore not called for an object
    // that is already being destroyed.
    m_hWnd = nullptr;
    ::DestroyWindow(hwnd);
  }
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style,
                    const RECT& rect, CWnd* parent, UINT id, LPVOID param) {
  // Turns the rectangle into position and size: left 10, right 110 gives a width of 100. For a
  // child window Win32 reads the menu argument as the control id, hence the cast.
  return CreateEx(exStyle, className, title, style, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top,
                  parent ? parent->GetSafeHwnd() : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style,
                    int x, int y, int width, int height, HWND parent,
                    HMENU menu, LPVOID param) {
  if (m_hWnd != nullptr) return FALSE;
  CREATESTRUCTA cs = {};
  cs.dwExStyle = exStyle;
  cs.lpszClass = className;
  cs.lpszName = title;
  cs.style = static_cast<LONG>(style);
  cs.x = x;
  cs.y = y;
  cs.cx = width;
  cs.cy = height;
  cs.hwndParent = parent;
  cs.hMenu = menu;
  cs.hInstance = ::GetModuleHandleA(nullptr);
  cs.lpCreateParams = param;
  // The hook may edit cs, so the creation below takes its values from cs and not from the
  // parameters.
  if (!PreCreateWindow(cs)) return FALSE;
  // Creations can nest, as when a handler makes a child window. Restoring the earlier value also
  // clears this object if creation failed before any message arrived, so that no later window is
  // bound to it.
  CWnd* previous = g_creating;
  g_creating = this;
  HWND hwnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName,
                                static_cast<DWORD>(cs.style), cs.x, cs.y,
                                cs.cx, cs.cy, cs.hwndParent, cs.hMenu,
                                cs.hInstance, cs.lpCreateParams);
  g_creating = previous;
  if (hwnd == nullptr) {
    // A window that failed during creation has already been unbound.
    m_hWnd = nullptr;
    return FALSE;
  }
  return TRUE;
}

BOOL CWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (m_hWnd != nullptr || hwnd == nullptr || FromHandlePermanent(hwnd)) {
    return FALSE;
  }
  // Handle and property are set before the procedure is swapped, so that AfxWndProc finds the
  // object from its first message on.
  m_hWnd = hwnd;
  ::SetPropA(hwnd, kObjectProperty, this);
  oldProc_ = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(
      hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  if (parent == nullptr) return FALSE;
  return SubclassWindow(::GetDlgItem(parent->GetSafeHwnd(), static_cast<int>(id)));
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  return static_cast<CWnd*>(::GetPropA(hwnd, kObjectProperty));
}

CWnd* CWnd::SetFocus() {
  return FromHandlePermanent(::SetFocus(m_hWnd));
}

CWnd* CWnd::SetCapture() {
  return FromHandlePermanent(::SetCapture(m_hWnd));
}

LRESULT CWnd::WindowProc(UINT, WPARAM, LPARAM) { return Default(); }

// Works on the message saved by Dispatch, not on arguments, so a WindowProc that alters its own
// parameters does not change what is processed here.
LRESULT CWnd::Default() {
  if (oldProc_ != nullptr) {
    return ::CallWindowProcA(oldProc_, m_hWnd, current_.message,
                             current_.wParam, current_.lParam);
  }
  return ::DefWindowProcA(m_hWnd, current_.message, current_.wParam,
                          current_.lParam);
}

LRESULT CWnd::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  // Handling one message can send another to the same window, for example a resize during a
  // command. Restoring the outer message lets a Default() call made after the inner one still act
  // on the right message.
  CurrentMessage saved = current_;
  current_ = {message, wParam, lParam};
  LRESULT result = WindowProc(message, wParam, lParam);
  current_ = saved;
  return result;
}

LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam,
                            LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  // An unbound window seen during CreateEx is taken to be the one being made. The pointer is
  // cleared at once, or a child window created by a handler would be bound to the same object.
  if (wnd == nullptr && g_creating != nullptr) {
    wnd = g_creating;
    g_creating = nullptr;
    wnd->m_hWnd = hwnd;
    ::SetPropA(hwnd, kObjectProperty, wnd);
  }
  if (wnd == nullptr) return ::DefWindowProcA(hwnd, message, wParam, lParam);
  LRESULT result = wnd->Dispatch(message, wParam, lParam);
  // Unbinding waits until WindowProc has handled this last message. PostNcDestroy comes at the
  // very end because an override may delete the object; after it only the local result is used.
  if (message == WM_NCDESTROY) {
    ::RemovePropA(hwnd, kObjectProperty);
    if (wnd->oldProc_ != nullptr) {
      ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC,
                          reinterpret_cast<LONG_PTR>(wnd->oldProc_));
      wnd->oldProc_ = nullptr;
    }
    wnd->m_hWnd = nullptr;
    wnd->PostNcDestroy();
  }
  return result;
}

LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background,
                           HICON icon) {
  // The lock covers lookup and registration together, so two threads asking for the same class
  // cannot both register it.
  static std::mutex mutex;
  static std::map<ClassKey, std::string> names;
  std::lock_guard<std::mutex> lock(mutex);
  ClassKey key{classStyle, cursor, background, icon};
  auto found = names.find(key);
  if (found != names.end()) return found->second.c_str();

  char name[64];
  // Numbered by the classes kept so far: the first is "HwmbWnd:0", the next "HwmbWnd:1".
  std::snprintf(name, sizeof(name), "HwmbWnd:%zu", names.size());
  WNDCLASSA wc = {};
  wc.style = classStyle;
  wc.lpfnWndProc = AfxWndProc;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  wc.hCursor = cursor;
  wc.hbrBackground = background;
  wc.hIcon = icon;
  wc.lpszClassName = name;
  if (::RegisterClassA(&wc) == 0 &&
      ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    // Nothing is stored on failure, so a later call with the same arguments tries again.
    return nullptr;
  }
  // A map does not move its elements on insertion and none is erased here, which keeps the
  // returned pointer valid.
  return names.emplace(key, name).first->second.c_str();
}
