// Stand-in for the framework's asynchronous socket class: a socket whose
// notifications (connect, read, write, accept, close, out-of-band) arrive as
// virtual calls on the thread that created or attached it, through a hidden
// window of that thread. Only what the proxy socket uses is offered.
//
// Win32 only.
#pragma once

#include <winsock2.h>
#include <windows.h>

class CAsyncSocket {
 public:
  static constexpr long kAllEvents =
      FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;

  CAsyncSocket();
  virtual ~CAsyncSocket();

  CAsyncSocket(const CAsyncSocket&) = delete;
  CAsyncSocket& operator=(const CAsyncSocket&) = delete;

  // A new TCP socket bound to the given local port (0: any) with the given
  // notifications selected.
  BOOL Create(UINT port = 0, int type = SOCK_STREAM, long events = kAllEvents);
  // Takes over an existing handle with the given notifications.
  BOOL Attach(SOCKET socket, long events = kAllEvents);
  // Gives the handle up: its notifications stop, and the handle is no
  // longer this object's (nor closed by it).
  SOCKET Detach();

  // Connects to host (dotted quad or name) and port, or to an address.
  // Like connect on a non-blocking socket: FALSE with WSAEWOULDBLOCK while
  // the connection is being made; the outcome arrives as OnConnect.
  BOOL Connect(const char* host, UINT port);
  BOOL Connect(const SOCKADDR* address, int length);

  virtual int Send(const void* bytes, int n, int flags = 0);
  virtual int Receive(void* buffer, int n, int flags = 0);
  virtual void Close();

  BOOL Listen(int backlog = 5);
  // Accepts into an unattached socket object, which then gets every
  // notification on this thread.
  BOOL Accept(CAsyncSocket& target, SOCKADDR* address = nullptr,
              int* length = nullptr);
  BOOL GetPeerName(SOCKADDR* address, int* length);
  BOOL AsyncSelect(long events = kAllEvents);

  static int GetLastError() { return WSAGetLastError(); }

  SOCKET m_hSocket;

  // Notifications; error is the error word of the event (0: none).
  virtual void OnReceive(int error);
  virtual void OnSend(int error);
  virtual void OnOutOfBandData(int error);
  virtual void OnAccept(int error);
  virtual void OnConnect(int error);
  virtual void OnClose(int error);

 private:
  friend struct AsyncSocketSink;
  void Dispatch(long event, int error);
};
