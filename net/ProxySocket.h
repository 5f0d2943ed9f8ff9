// An asynchronous socket that reaches its target directly or through a
// proxy (SOCKS4, SOCKS4a, SOCKS5 with or without user name and password,
// HTTP CONNECT with optional Basic authorization). The handshake
// (ProxyHandshake) runs inside the socket's own notifications on the thread
// that created it; afterwards the socket is a plain connection to the
// target, and the owner hears OnSend(0) (connect) or OnAccept(0) (bind).
//
// Win32 only.
#pragma once

#include <string>

#include "net/ProxyHandshake.h"
#include "platform/mfc/AsyncSocket.h"

class ProxySocket : public CAsyncSocket {
 public:
  ProxySocket();
  ~ProxySocket() override;

  void SetProxyType(int type);
  void SetProxy(int type, const char* host, int port);
  void SetProxyWithLogin(int type, const char* host, int port,
                         const char* user, const char* password);

  void Close() override;
  // Refused (SOCKET_ERROR, WSAEWOULDBLOCK) while a handshake runs.
  int Receive(void* buffer, int n, int flags = 0) override;
  int Send(const void* bytes, int n, int flags = 0) override;

  // Start a connection to the target by address or by name. Like the
  // platform's connect: FALSE with WSAEWOULDBLOCK while it is being made.
  virtual BOOL ConnectAddr(const SOCKADDR* address, int length);
  virtual BOOL Connect(const char* host, UINT port);
  virtual BOOL Accept(CAsyncSocket& target);
  // Connects to the proxy for a BIND whose target is the given address.
  virtual BOOL BindViaProxy(const SOCKADDR* address, int length);
  virtual BOOL Listen();

  // Gives the connected handle up (to QefSocket::Attach): this object no
  // longer sees its notifications and will not close it.
  SOCKET Detach();

  int Error() const { return handshake_.Error(); }
  int Operation() const { return handshake_.Operation(); }
  // True once the connection to the target is usable.
  bool TunnelReady() const { return tunnelReady_; }
  const ProxySettings& Settings() const { return settings_; }

 protected:
  void OnReceive(int error) override;
  void OnConnect(int error) override;

  // After a failed handshake, once the socket was closed.
  virtual void OnProxyFailed(int operation) = 0;
  // A proxied BIND reports the address (network order) on which the proxy
  // listens.
  virtual void OnProxyBound(uint32_t address, uint16_t port) = 0;

 private:
  // Connects the platform socket to the proxy.
  BOOL ConnectToProxy();
  // Connects to the proxy and starts a handshake for an IPv4 target.
  BOOL StartViaProxy(int operation, const SOCKADDR* address, int length);
  void Fail(int error);

  ProxySettings settings_;
  ProxyHandshake handshake_;
  bool tunnelReady_ = false;
};
