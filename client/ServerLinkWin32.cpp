/*
 * Forwards the link's calls to one game channel, which carries the requests whichever way the
 * connection was made. A direct connect lets the channel open its own socket. A proxied one first
 * has the blocking socket reach the server through the proxy, then moves its handle into the
 * channel. Key slots, requests and state queries go to the channel and never touch the proxy
 * socket.
 */
#include "client/ServerLinkWin32.h"

#include "client/CGameServerConn.h"

namespace {

constexpr int kConnectSeconds = 10;
constexpr int kAttachSeconds = 5;
constexpr int kGreetingWaitMs = 10000;

}  // namespace

ServerLinkWin32::ServerLinkWin32() : channel_(nullptr, 0, 0, 0) {}

ServerLinkWin32::~ServerLinkWin32() { Close(); }

bool ServerLinkWin32::Connect(const char* host, int port,
                              uint32_t notifyThread,
                              const HallProxySettings& proxy, bool* proxyFailed) {
  if (proxyFailed) *proxyFailed = false;
  if (proxy.need == 0) {
    return channel_.Connect(host, port, kConnectSeconds, nullptr,
                            DWORD(notifyThread), 0, kChannelGreeting,
                            kChannelGreetingLength, kGreetingWaitMs, 0);
  }
  // A failure here is the one case that sets *proxyFailed. A false result with the flag still
  // clear means that the direct connect or the attach failed.
  if (!proxy_.ConnectAndWait(host, port, proxy.kind, proxy.host, proxy.port,
                             proxy.user, proxy.password, kConnectSeconds, 1)) {
    if (proxyFailed) *proxyFailed = true;
    return false;
  }
  return channel_.Attach(proxy_.Detach(), nullptr, DWORD(notifyThread), 0,
                         kChannelGreeting, kChannelGreetingLength,
                         kGreetingWaitMs, nullptr, 0, kAttachSeconds);
}

void ServerLinkWin32::Close() {
  proxy_.Close();
  channel_.Close();
}

bool ServerLinkWin32::IsConnected() const { return channel_.IsConnected(); }

uint32_t ServerLinkWin32::SocketWord() const {
  return uint32_t(channel_.GetSocket());
}

int32_t ServerLinkWin32::ConnectionId() const {
  return channel_.GetConnectionId();
}

bool ServerLinkWin32::SetKeySlot(int entry, uint32_t cipherFlags,
                                 uint32_t zlibFlags) {
  // The channel answers with a number; anything but 1 counts as a refused entry.
  return channel_.SetKeySlot(entry, cipherFlags, zlibFlags) == 1;
}

bool ServerLinkWin32::SendRequest(const QefRecordHead& head,
                                  const QefRecordBody& body,
                                  QefRecordBody* reply, bool* timedOut,
                                  uint32_t timeoutMs) {
  int timed = 0;
  const bool ok = channel_.SendRequest(&head, &body, reply, &timed,
                                       DWORD(timeoutMs), 0, 0, 1, nullptr, 0);
  // Written whether or not the send succeeded, so the caller can tell a time-out from another
  // failure.
  if (timedOut) *timedOut = timed != 0;
  return ok;
}
