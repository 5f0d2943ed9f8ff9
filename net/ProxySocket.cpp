/*
 * Drives a ProxyHandshake from the notifications of an asynchronous socket. The connect calls open
 * a TCP connection to the proxy and record the real target; OnConnect then sends the first
 * request, and OnReceive feeds the replies and sends what follows until the tunnel stands or Fail
 * closes the socket. While the handshake has an operation, the public Send and Receive refuse, so
 * this code calls the CAsyncSocket versions directly. With no proxy set, calls go straight to the
 * platform socket. The error word is cleared before each attempt, because ConnectToProxy reports
 * an immediate failure through it.
 */
#include "net/ProxySocket.h"

#include <cstring>
#include <vector>

#include "net/QefLog.h"
#include "net/QefNet.h"

ProxySocket::ProxySocket() = default;

ProxySocket::~ProxySocket() {
  // Names the class because virtual dispatch in a destructor would not reach an override of a
  // derived class anyway.
  if (m_hSocket != INVALID_SOCKET) ProxySocket::Close();
}

void ProxySocket::SetProxyType(int type) {
  // Replaces the whole record, so host, port and any earlier login are dropped. The fuller setters
  // therefore call this first and fill in their values afterwards.
  settings_ = ProxySettings();
  settings_.type = type;
}

void ProxySocket::SetProxy(int type, const char* host, int port) {
  SetProxyType(type);
  settings_.host = host ? host : "";
  settings_.port = uint16_t(port);
}

void ProxySocket::SetProxyWithLogin(int type, const char* host, int port,
                                    const char* user, const char* password) {
  SetProxy(type, host, port);
  settings_.user = user ? user : "";
  settings_.password = password ? password : "";
  settings_.login = 1;
}

void ProxySocket::Close() {
  // Ending the handshake keeps its error word, so Error() still answers after the close.
  handshake_.End();
  tunnelReady_ = false;
  CAsyncSocket::Close();
}

SOCKET ProxySocket::Detach() {
  handshake_.End();
  tunnelReady_ = false;
  return CAsyncSocket::Detach();
}

int ProxySocket::Receive(void* buffer, int n, int flags) {
  // Would-block is what a caller of an asynchronous socket already handles by waiting, so proxy
  // bytes and application bytes do not mix.
  if (handshake_.Operation() != kProxyOpNone) {
    WSASetLastError(WSAEWOULDBLOCK);
    return SOCKET_ERROR;
  }
  return CAsyncSocket::Receive(buffer, n, flags);
}

int ProxySocket::Send(const void* bytes, int n, int flags) {
  if (handshake_.Operation() != kProxyOpNone) {
    WSASetLastError(WSAEWOULDBLOCK);
    return SOCKET_ERROR;
  }
  return CAsyncSocket::Send(bytes, n, flags);
}

BOOL ProxySocket::ConnectToProxy() {
  if (CAsyncSocket::Connect(settings_.host.c_str(), settings_.port))
    return TRUE;
  // Would-block means the connection is under way and leaves the error word alone. Callers tell
  // the two FALSE results apart by kProxyErrConnect.
  if (WSAGetLastError() == WSAEWOULDBLOCK) return FALSE;
  handshake_.SetError(kProxyErrConnect);
  return FALSE;
}

BOOL ProxySocket::StartViaProxy(int operation, const SOCKADDR* address,
                                int length) {
  if (!address || length < int(sizeof(sockaddr_in)) ||
      address->sa_family != AF_INET) {
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  const sockaddr_in* target = reinterpret_cast<const sockaddr_in*>(address);
  const BOOL ok = ConnectToProxy();
  if (!ok && handshake_.Error() == kProxyErrConnect) return FALSE;
  // Kept across Start because the callers still have to find WSAEWOULDBLOCK when the connection is
  // pending.
  const int lastError = WSAGetLastError();
  // A bind request goes out with port 0, whatever port the given address holds.
  handshake_.Start(settings_, operation, "", target->sin_addr.s_addr,
                   operation == kProxyOpBind ? 0 : ntohs(target->sin_port));
  WSASetLastError(lastError);
  return ok;
}

BOOL ProxySocket::ConnectAddr(const SOCKADDR* address, int length) {
  handshake_.SetError(kProxyErrNone);
  tunnelReady_ = false;
  if (settings_.type == kProxyNone)
    return CAsyncSocket::Connect(address, length);
  return StartViaProxy(kProxyOpConnect, address, length);
}

BOOL ProxySocket::Connect(const char* host, UINT port) {
  handshake_.SetError(kProxyErrNone);
  tunnelReady_ = false;
  if (settings_.type == kProxyNone) return CAsyncSocket::Connect(host, port);
  sockaddr_in target;
  if (host && *host && QefResolveAddress(host, int(port), &target)) {
    const BOOL ok =
        ConnectAddr(reinterpret_cast<const SOCKADDR*>(&target), sizeof(target));
    const int lastError = WSAGetLastError();
    if (ok || lastError == WSAEWOULDBLOCK) {
      // The proxy request names the target as the caller did.
      handshake_.Start(settings_, kProxyOpConnect, host,
                       target.sin_addr.s_addr, uint16_t(port));
      WSASetLastError(lastError);
    }
    return ok;
  }
  if (settings_.type == kProxySocks4) {
    // SOCKS4 carries only an address.
    handshake_.SetError(kProxyErrSocks4Resolve);
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  // SOCKS4a, SOCKS5 and HTTP let the proxy resolve the name.
  const BOOL ok = ConnectToProxy();
  if (!ok && handshake_.Error() == kProxyErrConnect) return FALSE;
  // Address 0 marks the target as known by name, which makes SOCKS4a and SOCKS5 send the name
  // itself.
  handshake_.Start(settings_, kProxyOpConnect, host ? host : "", 0,
                   uint16_t(port));
  WSASetLastError(WSAEWOULDBLOCK);
  return TRUE;
}

BOOL ProxySocket::BindViaProxy(const SOCKADDR* address, int length) {
  handshake_.SetError(kProxyErrNone);
  tunnelReady_ = false;
  // Unlike ConnectAddr, a connection still being made counts as success here.
  return StartViaProxy(kProxyOpBind, address, length) ||
         WSAGetLastError() == WSAEWOULDBLOCK;
}

BOOL ProxySocket::Listen() {
  handshake_.SetError(kProxyErrNone);
  return CAsyncSocket::Listen(5);
}

BOOL ProxySocket::Accept(CAsyncSocket& target) {
  if (settings_.type == kProxyNone) return CAsyncSocket::Accept(target);
  // After a proxied BIND this very connection is the accepted one.
  if (target.m_hSocket != INVALID_SOCKET) return FALSE;
  // The handle moves to target: Detach ends this object's part in the connection and clears
  // tunnelReady_ before Attach hands it on.
  const SOCKET s = Detach();
  if (s == INVALID_SOCKET) return FALSE;
  return target.Attach(s);
}

void ProxySocket::Fail(int error) {
  // Read first, because End below sets the operation back to none and the owner is to be told
  // which one failed.
  const int operation = handshake_.Operation();
  handshake_.SetError(error);
  QefLogWrite("proxy: handshake with %s:%d failed, error %d",
              settings_.host.c_str(), int(settings_.port), error);
  CAsyncSocket::Close();
  handshake_.End();
  handshake_.SetError(error);
  tunnelReady_ = false;
  // Comes last, when the socket is closed and the state is settled, so the owner may start another
  // attempt from inside the call.
  OnProxyFailed(operation ? operation : kProxyOpConnect);
}

void ProxySocket::OnConnect(int error) {
  CAsyncSocket::OnConnect(error);
  if (error != 0) {
    // The connection to the proxy (or, without one, to the target) failed:
    // the handshake ends and nothing more; a blocking wait ends by its
    // time-out.
    QefLogWrite("proxy: the connection to %s:%d failed (%d)",
                settings_.type == kProxyNone ? "the target" : settings_.host.c_str(),
                int(settings_.port), error);
    handshake_.End();
    tunnelReady_ = false;
    return;
  }
  handshake_.SetError(kProxyErrNone);
  if (settings_.type == kProxyNone) {
    // A direct connection is ready as soon as it is made.
    tunnelReady_ = true;
    return;
  }
  // A repeated notification finds RequestsSent() at 1 or more and does not send the first request
  // again.
  if (handshake_.Operation() == kProxyOpNone || handshake_.RequestsSent() != 0)
    return;
  std::vector<uint8_t> request;
  if (!handshake_.FirstRequest(&request)) {
    Fail(kProxyErrFailed);
    return;
  }
  const int n = CAsyncSocket::Send(request.data(), int(request.size()));
  // No unsent remainder is kept, so a partial send ends the handshake.
  if (n != int(request.size())) {
    Fail(kProxyErrFailed);
    return;
  }
  // Without this step the first reply would find the counter at 0 and be treated as a failure.
  handshake_.FirstRequestSent();
}

void ProxySocket::OnReceive(int error) {
  CAsyncSocket::OnReceive(error);
  if (handshake_.Operation() == kProxyOpNone) return;
  if (handshake_.RequestsSent() == 0) {
    Fail(kProxyErrFailed);
    return;
  }
  uint8_t buffer[512];
  std::vector<uint8_t> next;
  for (;;) {
    const size_t want = handshake_.WantBytes();
    // Also ends the loop when the owner closed the socket inside OnProxyBound, since Close ends
    // the handshake.
    if (want == 0) return;
    const int n = CAsyncSocket::Receive(
        buffer, int(want < sizeof(buffer) ? want : sizeof(buffer)));
    // The part read so far stays in the handshake, and the next notification carries on from
    // there.
    if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) return;
    // Zero means the proxy closed the connection, which before the end of a handshake is a failure
    // like any receive error.
    if (n <= 0) {
      handshake_.ReceiveFailed();
      Fail(handshake_.Error());
      return;
    }
    const ProxyHandshake::Result r = handshake_.Feed(buffer, size_t(n), &next);
    if (!next.empty()) {
      const int sent = CAsyncSocket::Send(next.data(), int(next.size()));
      if (sent != int(next.size())) {
        Fail(kProxyErrFailed);
        return;
      }
    }
    switch (r) {
      case ProxyHandshake::kContinue:
        break;
      case ProxyHandshake::kConnected:
        // Feed has already ended the handshake, so the owner may send from within OnSend.
        tunnelReady_ = true;
        OnSend(0);  // the tunnel is ready
        return;
      case ProxyHandshake::kBound: {
        uint32_t address = handshake_.BoundAddress();
        if (address == 0) {
          // The proxy listens on its own address.
          sockaddr_in peer;
          int size = sizeof(peer);
          if (!GetPeerName(reinterpret_cast<SOCKADDR*>(&peer), &size)) {
            Fail(kProxyErrFailed);
            return;
          }
          address = peer.sin_addr.s_addr;
        }
        OnProxyBound(address, handshake_.BoundPort());
        // Goes round again: the same connection still has to bring the second reply, which reports
        // the accepted peer.
        break;
      }
      case ProxyHandshake::kAccepted:
        tunnelReady_ = true;
        OnAccept(0);
        return;
      case ProxyHandshake::kFailed:
        Fail(handshake_.Error());
        return;
    }
  }
}
