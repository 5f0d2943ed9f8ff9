// A small game-channel server for the Win32 transport tests: it listens on
// 127.0.0.1, takes one connection at a time, reads the greeting and answers
// requests with the portable receiver and frame builder:
//   id 1 echo: reply with the request's data, result id 1
//   id 2 silent: no reply
//   id 3 notify: as many notifications (id 900 + i) as data byte 0 says,
//        each with data byte 1 repeated data byte 2 * 256 times, then a reply
//   id 4 late: the reply (result 4) comes 400 ms later
//   id 5 broken: a frame with length word 0
//   id 6 hang up: the server closes the connection
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "net/QefFrame.h"
#include "net/QefMessageFrames.h"
#include "net/QefReceiver.h"
#include "net/QefRecord.h"

// A listening socket on 127.0.0.1 at a free port, written to *address.
SOCKET OpenLoopbackListener(int backlog, sockaddr_in* address);
// A port on 127.0.0.1 that nobody listens on: one the system just gave a
// socket that is closed again.
int ClosedLoopbackPort();

class LoopbackServer : public QefReceiverHandler {
 public:
  explicit LoopbackServer(const uint8_t* key);
  ~LoopbackServer() override;

  int Port() const { return port_; }

  // What the server saw, per connection.
  struct Seen {
    std::vector<uint8_t> firstBytes;  // the first 256 bytes it sent
    std::vector<int32_t> serials;     // message serials of its messages
  };
  // Copy of what the n-th connection (from 0) brought so far.
  Seen Connection(size_t n);
  size_t Connections();
  // Waits until the n-th connection has brought `messages` messages.
  bool WaitMessages(size_t n, size_t messages, int ms);

  // QefReceiverHandler
  void OnGreeting(const uint8_t* bytes, size_t size) override;
  void OnMessage(const uint8_t* parts, size_t size) override;
  bool OnReply(const uint8_t*, size_t) override { return false; }
  void OnFault(QefFrameFault, bool, const QefPacketHeader*) override {}

 private:
  void Run();
  void Serve(SOCKET client);
  void SendAll(const std::vector<uint8_t>& bytes);
  void Reply(int32_t serial, uint32_t result, const uint8_t* data,
             int32_t size);

  const uint8_t* key_;
  SOCKET listener_ = INVALID_SOCKET;
  SOCKET client_ = INVALID_SOCKET;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  QefFrameBuilder builder_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<Seen> seen_;
  std::vector<std::thread> delayed_;
  std::mutex sendLock_;
};
