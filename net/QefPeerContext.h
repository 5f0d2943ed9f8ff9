// The state a connection keeps for its peer: the receive state machine, the
// serial counters of what it sends, the reply event and the last complete
// reply. A client connection has exactly one.
//
// Win32 only.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "net/QefFrame.h"
#include "net/QefReceiver.h"
#include "net/QefRecord.h"

class QefSocket;

class QefPeerContext : public QefReceiverHandler {
 public:
  // The context of a connection; its receiver expects the peer's greeting
  // first when expectGreeting is set. replyEvent is a manual-reset event
  // the context owns from here on.
  QefPeerContext(QefSocket& owner, uint32_t partLimit, bool expectGreeting,
                 HANDLE replyEvent);
  ~QefPeerContext() override;

  QefPeerContext(const QefPeerContext&) = delete;
  QefPeerContext& operator=(const QefPeerContext&) = delete;

  // Raised by close; a context with a count above 0 refuses to send.
  std::atomic<int32_t> closedCount{0};
  // Set when the awaited reply is complete (or, waiting for the peer's
  // greeting, when it arrived).
  HANDLE replyEvent;
  // The last complete reply (owns its data) and its message serial, under
  // replyBodyLock.
  std::mutex replyBodyLock;
  QefRecordBody replyBody;
  int32_t replySerial = 0;
  // The message serial of the last request sent with the reply-wanted flag.
  std::atomic<int32_t> requestSerial{0};
  // Cutting, checking, reassembly and reply matching of what arrives.
  QefReceiver receiver;
  // Message and packet serials of what this side sends.
  QefFrameBuilder serials;

  // QefReceiverHandler: forwarded to the owner connection.
  void OnGreeting(const uint8_t* bytes, size_t size) override;
  void OnMessage(const uint8_t* parts, size_t size) override;
  bool OnReply(const uint8_t* parts, size_t size) override;
  void OnFault(QefFrameFault fault, bool fatal,
               const QefPacketHeader* header) override;

 private:
  QefSocket& owner_;
};
