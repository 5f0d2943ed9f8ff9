/*
 * Turns a client's byte stream into requests for the sink and queues encoded replies and
 * notifications in out_. Feed drives the receiver, which calls back into OnGreeting, OnMessage,
 * OnReply and OnFault; a fault found there goes through Break, after which Feed takes no more
 * bytes. Both directions share one codec.
 */
#include "peers/server/PeerLink.h"

#include <cstring>

#include "peers/server/ServerLog.h"
#include "peers/server/ServerWire.h"

PeerLink::PeerLink(PeerLinkSink& sink, const uint8_t key[16])
    : sink_(sink),
      codec_(ServerMakeCodec(key)),
      receiver_(*this, kQefMaxPartLimit, true) {}

bool PeerLink::Feed(const uint8_t* data, size_t size) {
  if (broken_) return false;
  // A callback may already have broken the link with a precise reason; the general one is used
  // only when none did.
  if (!receiver_.Feed(data, size) && !broken_)
    Break("stream broken");
  return !broken_;
}

// Only the first reason is kept; later calls change nothing.
void PeerLink::Break(const std::string& why) {
  if (broken_) return;
  broken_ = true;
  fault_ = why;
}

void PeerLink::OnGreeting(const uint8_t* bytes, size_t size) {
  if (size != kQefGameGreetingLength ||
      memcmp(bytes, kQefGameGreeting, kQefGameGreetingLength) != 0) {
    Break("wrong greeting");
    return;
  }
  greeted_ = true;
}

void PeerLink::OnMessage(const uint8_t* parts, size_t size) {
  if (broken_) return;
  // The serial and the reply flag are read at offsets 4 and 8, so the record head must be complete
  // first.
  if (size < QefReceiver::kRecordHeadSize) {
    Break("short message");
    return;
  }
  ClientRequest request;
  request.serial = int32_t(QefLoad32(parts + 4));
  request.wantsReply = QefLoad32(parts + 8) != 0;
  if (!ServerDecodeMessage(*codec_, parts, size, &request.id, &request.data)) {
    Break("message cannot be decoded");
    return;
  }
  ++requestsIn_;
  sink_.OnRequest(request);
}

bool PeerLink::OnReply(const uint8_t*, size_t) {
  // The server never waits for a reply; the receiver already refuses one.
  Break("reply from a client");
  return true;
}

void PeerLink::OnFault(QefFrameFault fault, bool, const QefPacketHeader*) {
  Break(QefFrameFaultText(fault));
}

bool PeerLink::Queue(uint32_t type, int32_t serial, int32_t word1,
                     const void* data, size_t size) {
  if (!ServerAppendMessage(builder_, *codec_, type, serial, word1, data, size,
                           &out_)) {
    SERVER_LOG("cannot encode message %d of %zu bytes", word1, size);
    return false;
  }
  return true;
}

bool PeerLink::QueueReply(int32_t serial, int32_t result, const void* data,
                          size_t size) {
  return Queue(kQefPacketReply, serial, result, data, size);
}

// Takes its serial from the builder, whereas a reply carries the one its caller passes.
bool PeerLink::QueueNotify(int32_t id, const void* data, size_t size) {
  return Queue(kQefPacketMessage, builder_.NextMessageSerial(), id, data,
               size);
}
