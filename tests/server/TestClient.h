// A protocol test client of the game server over a real loopback socket,
// built on the network library's portable codec and receive state machine:
// it sends the greeting, sends requests (waiting or not) and collects the
// replies and notifications it receives.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "net/QefFrame.h"
#include "net/QefReceiver.h"

struct TestMessage {
  int32_t id = 0;  // notification id, or result code of a reply
  int32_t serial = 0;
  std::vector<uint8_t> data;

  template <typename T>
  T As() const {
    T value{};
    memcpy(&value, data.data(), std::min(sizeof value, data.size()));
    return value;
  }
  int32_t Word(size_t i) const {
    return data.size() >= 4 * (i + 1) ? int32_t(QefLoad32(&data[4 * i])) : 0;
  }
};

class TestClient : private QefReceiverHandler {
 public:
  TestClient();
  ~TestClient() override;

  bool Connect(uint16_t port, bool sendGreeting = true);
  void Disconnect();
  bool Connected() const { return fd_ >= 0; }
  int Fd() const { return fd_; }

  // Sends a request; with wait, reads until its reply comes (or timeoutMs)
  // and answers true with the reply in *reply.
  bool Request(int32_t id, const void* data, size_t size, bool wait,
               TestMessage* reply = nullptr, int timeoutMs = 5000);
  // Sends a request without reading: answers its serial (0 on failure);
  // with wait the reply is awaited and later taken by TakeReply.
  int32_t Send(int32_t id, const void* data, size_t size, bool wait);
  // The reply of that serial when it has arrived.
  bool TakeReply(int32_t serial, TestMessage* reply);
  // Reads what has arrived within timeoutMs; false when the link is gone.
  bool Pump(int timeoutMs);

  // Sends raw bytes (garbage, hand-made frames).
  bool SendRaw(const void* data, size_t size);
  // Sends what the socket takes within timeoutMs, never blocking longer;
  // answers the bytes sent (for clients that flood a server that stops
  // reading them).
  size_t SendFor(const void* data, size_t size, int timeoutMs);
  // The frames of a request with the next serial, not sent (pipelines are
  // made of many); with wait the request asks for a reply that this client
  // does not await.
  std::vector<uint8_t> RequestFrames(int32_t id, const void* data, size_t size,
                                     bool wait);
  // The local port of the link (to find it in the server's log).
  uint16_t LocalPort() const;

  // The next notification with this id (earlier ones of other ids stay
  // queued); false on time-out or when the link closes.
  bool WaitNotify(int32_t id, TestMessage* out, int timeoutMs = 5000);
  // The next notification of any id.
  bool NextNotify(TestMessage* out, int timeoutMs = 5000);
  // Reads for a while; answers true when the server closed the link.
  bool WaitClosed(int timeoutMs = 3000);
  // Notifications received so far and not taken.
  std::deque<TestMessage>& Pending() { return notes_; }
  // Compress what this client sends with the zlib layer.
  void SetCompress(bool on) { compress_ = on; }
  // The parts buffer (record head block and parts) of the last reply.
  const std::vector<uint8_t>& LastReplyParts() const { return lastReplyParts_; }
  // Replies that arrived for no request this client waits for.
  int StrayReplies() const { return strayReplies_; }

  static std::vector<uint8_t> LoginBody(int32_t userId, int32_t tableId,
                                        int32_t seat, int32_t ownTable = 0);

 private:
  bool Encode(int32_t serial, int32_t id, const void* data, size_t size,
              bool wait, std::vector<uint8_t>* frames);
  void OnMessage(const uint8_t* parts, size_t size) override;
  bool OnReply(const uint8_t* parts, size_t size) override;
  void OnFault(QefFrameFault fault, bool fatal,
               const QefPacketHeader* header) override;

  int fd_ = -1;
  QefReceiver receiver_;
  QefFrameBuilder builder_;
  std::deque<TestMessage> notes_;
  std::vector<TestMessage> replies_;
  int strayReplies_ = 0;
  bool compress_ = false;
  std::vector<uint8_t> lastReplyParts_;
  bool faulted_ = false;
};
