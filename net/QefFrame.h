// Packet frames of the Qef wire protocol: the greeting frame, the 13-word
// packet header and the frame that carries one part of a packed message.
//
// Every word on the wire is a little-endian 32-bit value. A packet frame is
//   [L = p + 56] [QefPacketHeader, 52 bytes] [p] [p bytes of the part]
// and its CRC-32 is taken over all L + 4 bytes with header words 2 and 3
// (CRC flag and CRC) counted as zero.
//
// Portable: used by the client connection and by the stand-in game server.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "net/QefUtilWords.h"

// Packet types (header word 0).
constexpr uint32_t kQefPacketMessage = 1;  // a message or a request
constexpr uint32_t kQefPacketReply = 2;    // the reply to a request

constexpr size_t kQefHeaderWords = 13;
constexpr size_t kQefHeaderSize = 52;
// Bytes of a frame that are not the part: length word, header, part length.
constexpr size_t kQefFrameOverhead = 4 + kQefHeaderSize + 4;
// Frame length L of a frame with a part of p bytes is p + this.
constexpr uint32_t kQefFrameLengthExtra = kQefHeaderSize + 4;
// A frame of this length carries only six header words and no part.
constexpr uint32_t kQefShortFrameLength = 24;
// The largest part any connection may use; the game channel uses it.
constexpr uint32_t kQefMaxPartLimit = 4000;
// The largest assembled message (sum of its part bytes) a receiver accepts
// and a sender produces.
constexpr size_t kQefMessageBound = 1u << 20;
// The largest greeting a receiver waits for.
constexpr uint32_t kQefMaxGreeting = 4096;

// The game's greeting, sent with its terminating zero (21 bytes).
extern const char kQefGameGreeting[];
constexpr uint32_t kQefGameGreetingLength = 21;

// Short names of the wire word helpers, used throughout the transport.
inline uint32_t QefLoad32(const uint8_t* p) { return QefReadLe32(p); }
inline void QefStore32(uint8_t* p, uint32_t v) { QefWriteLe32(p, v); }

inline void QefAppend32(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t b[4];
  QefWriteLe32(b, v);
  out.insert(out.end(), b, b + 4);
}

// The packet header, word by word.
struct QefPacketHeader {
  uint32_t type = 0;           // 0: kQefPacketMessage or kQefPacketReply
  uint32_t packetSerial = 0;   // 1: per connection, +1 per packet sent
  uint32_t crcFlag = 0;        // 2: 1 when word 3 holds the frame's CRC
  uint32_t crc = 0;            // 3: CRC-32 of the frame
  uint32_t reserved4 = 0;      // 4
  uint32_t reserved5 = 0;      // 5
  uint32_t messageSerial = 0;  // 6: per connection, +1 per message sent
  uint32_t partNumber = 0;     // 7: from 1
  uint32_t lastPart = 0;       // 8: 1 on the last part of the message
  uint32_t reserved9 = 0;      // 9
  uint32_t replyWanted = 0;    // 10: the sender waits for a reply
  uint32_t reserved11 = 0;     // 11
  uint32_t reserved12 = 0;     // 12

  // Reads the 13 words at p (52 bytes).
  static QefPacketHeader Load(const uint8_t* p);
  // Writes the 13 words to p (52 bytes).
  void Store(uint8_t* p) const;
};
static_assert(sizeof(QefPacketHeader) == kQefHeaderSize,
              "the packet header is 13 words");

// CRC-32 of a whole frame (frame points at its length word, size = L + 4),
// taken as if header words 2 and 3 were zero, whatever they hold.
uint32_t QefFrameCrc(const uint8_t* frame, size_t size);

// Appends one packet frame carrying part bytes [part, part + p) to out.
// With crc set, word 3 receives the frame's CRC and word 2 the value 1;
// otherwise both are 0. The caller's header is not changed.
void QefAppendFrame(const QefPacketHeader& header, const uint8_t* part,
                    uint32_t p, bool crc, std::vector<uint8_t>& out);

// Appends the greeting frame (length word n, then the n bytes) to out.
void QefAppendGreeting(const uint8_t* greeting, uint32_t n,
                       std::vector<uint8_t>& out);

// Receives one finished frame; false stops the message (nothing more sent).
using QefFrameSink = std::function<bool(const uint8_t* frame, size_t size)>;

// Numbers the packets and messages of one connection (one direction) and
// cuts packed messages into frames. The counters are interlocked, so any
// thread may take a serial.
class QefFrameBuilder {
 public:
  QefFrameBuilder() = default;

  // The next message serial (1 for the first after Reset).
  int32_t NextMessageSerial() { return ++messageSerial_; }
  // The next packet serial (1 for the first after Reset).
  int32_t NextPacketSerial() { return ++packetSerial_; }
  // Both counters back to 0: the next serials are 1 again.
  void Reset() {
    messageSerial_ = 0;
    packetSerial_ = 0;
  }

  // Cuts packed parts (each a length word and its bytes, as QefPackParts
  // makes them) into frames of the given packet type and message serial,
  // with part numbers from 1 and the last-part flag on the last one, and
  // hands each finished frame to sink. Each frame takes the next packet
  // serial. False when the packed parts are malformed (a length word that
  // runs past the end, a part of 0 bytes or above part limit) or when sink
  // answers false; no frame of a malformed message is handed on.
  bool BuildFrames(const uint8_t* packed, size_t size, uint32_t type,
                   int32_t messageSerial, uint32_t replyWanted, bool crc,
                   uint32_t partLimit, const QefFrameSink& sink);

  // The same frames appended to *out, for a sender that writes whole
  // messages; nothing is appended when the packed parts are malformed.
  bool AppendFrames(const uint8_t* packed, size_t size, uint32_t type,
                    int32_t messageSerial, uint32_t replyWanted, bool crc,
                    uint32_t partLimit, std::vector<uint8_t>* out);

 private:
  // Checks the packed parts, then appends each frame to target: with a
  // sink, target holds one frame at a time and the sink sees each.
  bool EachFrame(const uint8_t* packed, size_t size, uint32_t type,
                 int32_t messageSerial, uint32_t replyWanted, bool crc,
                 uint32_t partLimit, std::vector<uint8_t>& target,
                 const QefFrameSink* sink);

  std::atomic<int32_t> messageSerial_{0};
  std::atomic<int32_t> packetSerial_{0};
};
