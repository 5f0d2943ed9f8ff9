// The client core's link to the game server: one connection that connects
// (directly or through the hall's proxy), sends request envelopes and waits
// for their replies. The Win32 build's form (ServerLinkWin32) holds the
// network library's game channel and blocking proxy socket; native tests
// put a link over a real loopback socket or a scripted fake in its place.
#pragma once

#include <cstdint>

#include "net/QefRecord.h"

// The PROXY section of the hall's ini.
struct HallProxySettings {
  int32_t need = 0;        // Need: non-zero connects through the proxy
  int32_t port = 1080;     // Port
  int32_t kind = 3;        // Sock: 1 SOCKS4, 2 SOCKS4a, 3 SOCKS5, 4 HTTP
  char host[32] = {};      // Host
  char user[32] = {};      // User
  char password[32] = {};  // pwd: handed to the link only, never logged
};

class IServerLink {
 public:
  virtual ~IServerLink() = default;

  // Connects to host:port, directly when proxy.need is 0, else through the
  // proxy; received messages and connection events go to the thread
  // notifyThread (0: nowhere). *proxyFailed := true when the proxy could
  // not be used. Answers whether the link is up.
  virtual bool Connect(const char* host, int port, uint32_t notifyThread,
                       const HallProxySettings& proxy, bool* proxyFailed) = 0;
  // Closes the proxy socket and the connection; safe when not open.
  virtual void Close() = 0;
  virtual bool IsConnected() const = 0;
  // The socket handle as a 32-bit word (head word 0 of a request).
  virtual uint32_t SocketWord() const = 0;
  virtual int32_t ConnectionId() const = 0;
  // Cipher settings from entry 0..3 of the channel's key table; false for
  // any other entry.
  virtual bool SetKeySlot(int entry, uint32_t cipherFlags,
                          uint32_t zlibFlags) = 0;
  // Sends the envelope; when head.replyWanted is 1, waits up to timeoutMs
  // for the reply, whose data block then belongs to the caller
  // (QefFreeRecordData). *timedOut := true when the wait ended without a
  // reply. False when the send or the wait failed.
  virtual bool SendRequest(const QefRecordHead& head, const QefRecordBody& body,
                           QefRecordBody* reply, bool* timedOut,
                           uint32_t timeoutMs) = 0;
};
