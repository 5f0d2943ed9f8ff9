// The server side of one client link, without the socket: fed with the
// bytes the client sends, it checks the greeting, cuts and checks frames
// (CRC, lengths, part order) with the network library's receive state
// machine, decodes each complete message (cipher and zlib layers) and hands
// it on as a request; replies and notifications are encoded (cipher under
// the channel key, no zlib layer), cut into parts of at most 4000 bytes and
// queued as frames for the owner to write. Any fault of the client's stream
// breaks the link: the owner closes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/QefFrame.h"
#include "net/QefPacketCodec.h"
#include "net/QefReceiver.h"

// One decoded message of the client.
struct ClientRequest {
  int32_t id = 0;           // body word 1: request id
  int32_t serial = 0;       // message serial (a reply carries it back)
  bool wantsReply = false;  // header word 10
  std::vector<uint8_t> data;
};

class PeerLinkSink {
 public:
  virtual ~PeerLinkSink() = default;
  virtual void OnRequest(const ClientRequest& request) = 0;
};

class PeerLink : private QefReceiverHandler {
 public:
  // key: the 16-byte AES key of the game channel.
  PeerLink(PeerLinkSink& sink, const uint8_t key[16]);

  // Bytes from the client. False once the link is broken (a bad greeting,
  // a rejected frame, an undecodable message); Fault() tells why.
  bool Feed(const uint8_t* data, size_t size);
  bool Broken() const { return broken_; }
  const std::string& Fault() const { return fault_; }
  bool GreetingSeen() const { return greeted_; }

  // Queues the reply to a request: result code in body word 1, the request's
  // serial, packet type 2.
  bool QueueReply(int32_t serial, int32_t result, const void* data,
                  size_t size);
  // Queues a notification (packet type 1, next message serial).
  bool QueueNotify(int32_t id, const void* data, size_t size);

  // Frames waiting to be written; the owner takes them.
  std::vector<uint8_t>& Outgoing() { return out_; }

  // Messages decoded so far (for the log and the idle time-out).
  uint64_t RequestsIn() const { return requestsIn_; }
  // Bytes of a message that has not completed yet: received bytes not yet
  // cut into frames and the parts assembled so far.
  size_t Unfinished() const { return receiver_.Buffered() + receiver_.InHand(); }

 private:
  void OnGreeting(const uint8_t* bytes, size_t size) override;
  void OnMessage(const uint8_t* parts, size_t size) override;
  bool OnReply(const uint8_t* parts, size_t size) override;
  void OnFault(QefFrameFault fault, bool fatal,
               const QefPacketHeader* header) override;
  void Break(const std::string& why);
  bool Queue(uint32_t type, int32_t serial, int32_t word1, const void* data,
             size_t size);

  PeerLinkSink& sink_;
  std::unique_ptr<QefPacketCodec> codec_;  // both directions, key expanded once
  QefReceiver receiver_;
  QefFrameBuilder builder_;
  std::vector<uint8_t> out_;
  bool greeted_ = false;
  bool broken_ = false;
  std::string fault_;
  uint64_t requestsIn_ = 0;
};
