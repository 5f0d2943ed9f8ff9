// Helpers of the transport tests: packed parts, frame streams and a handler
// that records what a receiver hands on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/QefFrame.h"
#include "net/QefReceiver.h"

namespace wiretest {

using Bytes = std::vector<uint8_t>;

// Bytes 0, 1, 2, ... of length n, offset by seed.
inline Bytes Pattern(size_t n, uint8_t seed = 0) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 7 + seed);
  return b;
}

// Packed parts of payload, slices of at most limit bytes.
inline Bytes Pack(const Bytes& payload, uint32_t limit) {
  Bytes out;
  for (size_t pos = 0; pos < payload.size(); pos += limit) {
    const size_t n = payload.size() - pos < limit ? payload.size() - pos : limit;
    QefAppend32(out, uint32_t(n));
    out.insert(out.end(), payload.begin() + pos, payload.begin() + pos + n);
  }
  return out;
}

// All frames of one message.
inline Bytes Frames(QefFrameBuilder& builder, const Bytes& payload,
                    uint32_t type, int32_t serial, uint32_t replyWanted = 0,
                    bool crc = true, uint32_t limit = kQefMaxPartLimit) {
  Bytes out;
  const Bytes packed = Pack(payload, limit);
  builder.BuildFrames(packed.data(), packed.size(), type, serial, replyWanted,
                      crc, limit, [&](const uint8_t* f, size_t n) {
                        out.insert(out.end(), f, f + n);
                        return true;
                      });
  return out;
}

// One frame with a chosen header and part.
inline Bytes Frame(const QefPacketHeader& h, const Bytes& part, bool crc) {
  Bytes out;
  QefAppendFrame(h, part.data(), uint32_t(part.size()), crc, out);
  return out;
}

inline QefPacketHeader Header(uint32_t type, uint32_t serial, uint32_t part,
                              uint32_t last) {
  QefPacketHeader h;
  h.type = type;
  h.packetSerial = 1;
  h.messageSerial = serial;
  h.partNumber = part;
  h.lastPart = last;
  return h;
}

struct Event {
  std::string kind;  // "message", "reply", "fault", "fatal", "greeting"
  int32_t serial = 0;
  Bytes payload;     // the part bytes joined (message, reply, greeting)
  QefFrameFault fault = QefFrameFault::kNone;
  bool operator==(const Event& o) const {
    return kind == o.kind && serial == o.serial && payload == o.payload &&
           fault == o.fault;
  }
};

// The payload of a parts buffer: the part bytes after the head block.
inline Bytes JoinParts(const uint8_t* parts, size_t size) {
  Bytes out;
  size_t pos = QefReceiver::kRecordHeadSize;
  while (pos + 4 <= size) {
    const uint32_t p = QefReadLe32(parts + pos);
    pos += 4;
    out.insert(out.end(), parts + pos, parts + pos + p);
    pos += p;
  }
  return out;
}

class Recorder : public QefReceiverHandler {
 public:
  std::vector<Event> events;
  bool replyAccepted = true;

  void OnGreeting(const uint8_t* bytes, size_t size) override {
    events.push_back({"greeting", 0, Bytes(bytes, bytes + size)});
  }
  void OnMessage(const uint8_t* parts, size_t size) override {
    events.push_back({"message", int32_t(QefReadLe32(parts + 4)),
                      JoinParts(parts, size)});
  }
  bool OnReply(const uint8_t* parts, size_t size) override {
    events.push_back({"reply", int32_t(QefReadLe32(parts + 4)),
                      JoinParts(parts, size)});
    return replyAccepted;
  }
  void OnFault(QefFrameFault fault, bool fatal,
               const QefPacketHeader*) override {
    Event e;
    e.kind = fatal ? "fatal" : "fault";
    e.fault = fault;
    events.push_back(e);
  }
};

}  // namespace wiretest
