// A proxy socket with one blocking operation: connect, through the proxy
// when one is set, and run the calling thread's message loop until the
// connection to the target is ready or the time-out passed (a failed
// connection or handshake ends the wait by its time-out). The game then hands the handle (ProxySocket::Detach) to
// QefSocket::Attach.
//
// Win32 only.
#pragma once

#include "net/ProxySocket.h"

class BlockingProxySocket : public ProxySocket {
 public:
  BlockingProxySocket();
  ~BlockingProxySocket() override;

  // proxyType 0 connects directly; 1 and 2 use no login; 3 and 4 use user
  // and password when a user text is passed at all (an empty one counts).
  // Any other type answers false. The time-out bounds the whole wait
  // (messages dispatched meanwhile do not start it again). A quit message
  // seen by the loop closes the socket and answers false; it is not put
  // back.
  bool ConnectAndWait(const char* host, int port, int proxyType,
                      const char* proxyHost, int proxyPort, const char* user,
                      const char* password, int timeoutSeconds, int unused);

  // Send notifications seen since the last connect.
  int SendNotifications() const { return sendCount_; }

 protected:
  void OnSend(int error) override;
  void OnConnect(int error) override;
  void OnProxyFailed(int operation) override;
  void OnProxyBound(uint32_t address, uint16_t port) override;

 private:
  HANDLE event_;
  int sendCount_ = 0;
};
