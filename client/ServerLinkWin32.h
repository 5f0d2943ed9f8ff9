// The Win32 server link: the network library's game channel, connected
// directly or through the blocking proxy socket, whose handle it then takes
// over.
//
// Win32 only.
#pragma once

#include "client/ServerLink.h"
#include "net/BlockingProxySocket.h"
#include "net/GameChannelConnection.h"

class ServerLinkWin32 : public IServerLink {
 public:
  ServerLinkWin32();
  ~ServerLinkWin32() override;

  bool Connect(const char* host, int port, uint32_t notifyThread,
               const HallProxySettings& proxy, bool* proxyFailed) override;
  void Close() override;
  bool IsConnected() const override;
  uint32_t SocketWord() const override;
  int32_t ConnectionId() const override;
  bool SetKeySlot(int entry, uint32_t cipherFlags, uint32_t zlibFlags) override;
  bool SendRequest(const QefRecordHead& head, const QefRecordBody& body,
                   QefRecordBody* reply, bool* timedOut,
                   uint32_t timeoutMs) override;

  GameChannelConnection& Channel() { return channel_; }

 private:
  GameChannelConnection channel_;
  BlockingProxySocket proxy_;
};
