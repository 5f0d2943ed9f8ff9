/*
 * Turns Winsock's window-message notifications into virtual calls on socket objects. Attaching a
 * socket enters it in the calling thread's sink, which maps handles to objects and owns a hidden
 * window made on first use. Winsock posts each event there, Proc looks the handle up, and Dispatch
 * calls the matching handler. Handlers therefore run only while that thread pumps messages. Create
 * and Accept both go through Attach, and Close through Detach, so the map follows the handles.
 */
#include "platform/mfc/AsyncSocket.h"

#include <map>

namespace {

const char kSinkClass[] = "Qef Async Socket Sink";
constexpr UINT kSocketNotify = WM_USER + 1;

}  // namespace

// The hidden window of one thread and the sockets it serves.
struct AsyncSocketSink {
  HWND window = nullptr;
  std::map<SOCKET, CAsyncSocket*> sockets;

  // One sink per thread, because Windows delivers a window's messages on the thread that created
  // it; Proc thus finds the same map that Select filled.
  static AsyncSocketSink& ForThread() {
    thread_local AsyncSocketSink sink;
    return sink;
  }

  ~AsyncSocketSink() {
    if (window) DestroyWindow(window);
  }

  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != kSocketNotify) return DefWindowProcA(hwnd, msg, wp, lp);
    AsyncSocketSink& sink = ForThread();
    // A socket detached or closed since the notification was queued is
    // not in the map any more: its notification is dropped.
    auto it = sink.sockets.find(SOCKET(wp));
    // The iterator is not used after Dispatch, since a handler may call Close, which erases this
    // very entry.
    if (it != sink.sockets.end())
      it->second->Dispatch(WSAGETSELECTEVENT(lp), WSAGETSELECTERROR(lp));
    return 0;
  }

  HWND Window() {
    if (window) return window;
    // The class is registered once for the process, while each thread makes its own window of it.
    static const ATOM atom = [] {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = &AsyncSocketSink::Proc;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = kSinkClass;
      return RegisterClassA(&wc);
    }();
    if (!atom) return nullptr;
    window = CreateWindowExA(0, kSinkClass, "", WS_POPUP, 0, 0, 0, 0,
                             HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr),
                             nullptr);
    return window;
  }

  // Also makes the socket non-blocking, as WSAAsyncSelect does. Selecting again replaces the
  // earlier event set and keeps one map entry per handle.
  bool Select(CAsyncSocket* s, long events) {
    HWND w = Window();
    if (!w) return false;
    sockets[s->m_hSocket] = s;
    return WSAAsyncSelect(s->m_hSocket, w, kSocketNotify, events) == 0;
  }

  void Forget(SOCKET s) {
    if (window) WSAAsyncSelect(s, window, 0, 0);
    sockets.erase(s);
  }
};

CAsyncSocket::CAsyncSocket() : m_hSocket(INVALID_SOCKET) {}

CAsyncSocket::~CAsyncSocket() {
  if (m_hSocket != INVALID_SOCKET) CAsyncSocket::Close();
}

BOOL CAsyncSocket::Create(UINT port, int type, long events) {
  if (m_hSocket != INVALID_SOCKET) return FALSE;
  SOCKET s = socket(AF_INET, type, 0);
  if (s == INVALID_SOCKET) return FALSE;
  sockaddr_in local = {};
  local.sin_family = AF_INET;
  local.sin_port = htons(u_short(port));
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  if (bind(s, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0) {
    closesocket(s);
    return FALSE;
  }
  if (!Attach(s, events)) {
    // closesocket can overwrite the thread's last error, so the cause of the failure is kept
    // across it.
    const int error = WSAGetLastError();
    m_hSocket = INVALID_SOCKET;
    closesocket(s);
    WSASetLastError(error);
    return FALSE;
  }
  return TRUE;
}

BOOL CAsyncSocket::Attach(SOCKET socket, long events) {
  if (socket == INVALID_SOCKET) return FALSE;
  m_hSocket = socket;
  if (!AsyncSocketSink::ForThread().Select(this, events)) {
    // Select may have entered the socket before failing, and the entry would keep pointing at this
    // object.
    AsyncSocketSink::ForThread().sockets.erase(socket);
    m_hSocket = INVALID_SOCKET;
    return FALSE;
  }
  return TRUE;
}

SOCKET CAsyncSocket::Detach() {
  const SOCKET s = m_hSocket;
  if (s != INVALID_SOCKET) AsyncSocketSink::ForThread().Forget(s);
  m_hSocket = INVALID_SOCKET;
  return s;
}

BOOL CAsyncSocket::AsyncSelect(long events) {
  if (m_hSocket == INVALID_SOCKET) return FALSE;
  return AsyncSocketSink::ForThread().Select(this, events);
}

BOOL CAsyncSocket::Connect(const char* host, UINT port) {
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_port = htons(u_short(port));
  a.sin_addr.s_addr = inet_addr(host ? host : "");
  if (a.sin_addr.s_addr == INADDR_NONE) {
    hostent* h = host ? gethostbyname(host) : nullptr;
    if (!h || h->h_addrtype != AF_INET || !h->h_addr_list[0]) {
      WSASetLastError(WSAEINVAL);
      return FALSE;
    }
    memcpy(&a.sin_addr, h->h_addr_list[0], sizeof(a.sin_addr));
  }
  return Connect(reinterpret_cast<const SOCKADDR*>(&a), sizeof(a));
}

BOOL CAsyncSocket::Connect(const SOCKADDR* address, int length) {
  return connect(m_hSocket, address, length) == 0;
}

int CAsyncSocket::Send(const void* bytes, int n, int flags) {
  return send(m_hSocket, static_cast<const char*>(bytes), n, flags);
}

int CAsyncSocket::Receive(void* buffer, int n, int flags) {
  return recv(m_hSocket, static_cast<char*>(buffer), n, flags);
}

void CAsyncSocket::Close() {
  if (m_hSocket == INVALID_SOCKET) return;
  // Detach comes first because cancelling notifications needs a handle that is still open, and
  // because the system may reuse a closed handle's number.
  const SOCKET s = Detach();
  closesocket(s);
}

BOOL CAsyncSocket::Listen(int backlog) {
  return listen(m_hSocket, backlog) == 0;
}

BOOL CAsyncSocket::Accept(CAsyncSocket& target, SOCKADDR* address,
                          int* length) {
  if (target.m_hSocket != INVALID_SOCKET) return FALSE;
  SOCKET s = accept(m_hSocket, address, length);
  if (s == INVALID_SOCKET) return FALSE;
  // An accepted socket inherits the listener's window and events; attaching selects it anew and
  // maps its handle to target.
  if (!target.Attach(s)) {
    closesocket(s);
    return FALSE;
  }
  return TRUE;
}

BOOL CAsyncSocket::GetPeerName(SOCKADDR* address, int* length) {
  return getpeername(m_hSocket, address, length) == 0;
}

// Winsock reports one event per message, so a switch on single values is enough.
void CAsyncSocket::Dispatch(long event, int error) {
  switch (event) {
    case FD_READ: OnReceive(error); break;
    case FD_WRITE: OnSend(error); break;
    case FD_OOB: OnOutOfBandData(error); break;
    case FD_ACCEPT: OnAccept(error); break;
    case FD_CONNECT: OnConnect(error); break;
    case FD_CLOSE: OnClose(error); break;
    default: break;
  }
}

void CAsyncSocket::OnReceive(int) {}
void CAsyncSocket::OnSend(int) {}
void CAsyncSocket::OnOutOfBandData(int) {}
void CAsyncSocket::OnAccept(int) {}
void CAsyncSocket::OnConnect(int) {}
void CAsyncSocket::OnClose(int) {}
