#include "net/BlockingProxySocket.h"

BlockingProxySocket::BlockingProxySocket()
    : event_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}

BlockingProxySocket::~BlockingProxySocket() {
  if (event_) CloseHandle(event_);
}

void BlockingProxySocket::OnSend(int error) {
  ProxySocket::OnSend(error);
  ++sendCount_;
  // The platform's first send notification only says the TCP connection is
  // made; the tunnel is ready when the handshake says so.
  if (TunnelReady()) SetEvent(event_);
}

void BlockingProxySocket::OnConnect(int error) {
  ProxySocket::OnConnect(error);
  // Without a proxy the connection is ready as soon as it is made.
  if (TunnelReady()) SetEvent(event_);
}

// A failed handshake has closed the socket already; the wait ends by its
// time-out.
void BlockingProxySocket::OnProxyFailed(int) {}

void BlockingProxySocket::OnProxyBound(uint32_t, uint16_t) {}

bool BlockingProxySocket::ConnectAndWait(const char* host, int port,
                                         int proxyType, const char* proxyHost,
                                         int proxyPort, const char* user,
                                         const char* password,
                                         int timeoutSeconds, int) {
  switch (proxyType) {
    case kProxyNone:
      SetProxyType(kProxyNone);
      break;
    case kProxySocks4:
    case kProxySocks4a:
      SetProxy(proxyType, proxyHost, proxyPort);
      break;
    case kProxySocks5:
    case kProxyHttp:
      if (user)
        SetProxyWithLogin(proxyType, proxyHost, proxyPort, user, password);
      else
        SetProxy(proxyType, proxyHost, proxyPort);
      break;
    default:
      return false;
  }
  if (!event_) return false;
  // The socket object is reused for every connect.
  if (m_hSocket != INVALID_SOCKET) Close();
  if (!Create(0, SOCK_STREAM, kAllEvents)) return false;
  ResetEvent(event_);
  sendCount_ = 0;

  if (!Connect(host, UINT(port)) && WSAGetLastError() != WSAEWOULDBLOCK) {
    // Refused at once (an unresolvable name, no route to the proxy).
    Close();
    return false;
  }

  const ULONGLONG limit = ULONGLONG(timeoutSeconds > 0 ? timeoutSeconds : 0) * 1000;
  const ULONGLONG deadline = GetTickCount64() + limit;
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // The quit ends the wait; it is not put back.
        Close();
        return false;
      }
      DispatchMessageA(&msg);
    }
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) break;
    const DWORD r = MsgWaitForMultipleObjects(1, &event_, FALSE,
                                              DWORD(deadline - now),
                                              QS_ALLINPUT);
    // The event is set only when the tunnel is ready.
    if (r == WAIT_OBJECT_0 && TunnelReady()) return true;
    if (r == WAIT_TIMEOUT) break;
  }
  Close();
  return false;
}
