// The receive state machine of one Qef peer: fed with the bytes of a TCP
// stream, it cuts them into frames, checks each frame (length, part length,
// CRC), reassembles incoming messages from their parts and matches replies
// to the one request that awaits its reply.
//
// Portable and byte-fed: the client connection's socket thread feeds it
// what recv gives; the stand-in game server feeds it the same way.
//
// Faults come in two kinds:
//  - a rejected frame (bad CRC, bad type or serial, a reply nobody awaits,
//    a reply of a newer serial, a reply part that skips one): the frame is
//    consumed, the handler hears OnFault, and the stream goes on;
//  - a broken stream (a length word out of range, a part length that
//    disagrees with the frame, a message above kQefMessageBound, a greeting
//    that is too long): the handler hears OnFault with fatal set, Feed
//    answers false, and every later Feed answers false without reading.
//    The owner closes the link.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "net/QefFrame.h"

enum class QefFrameFault {
  kNone = 0,
  kLength,          // length word <= 0, 1..23, 25..56 or above the limit
  kPartLength,      // part length word differs from L - 56
  kCrc,             // the CRC flag is set and the CRC does not match
  kType,            // packet type neither 1 nor 2
  kSerial,          // message serial or part number 0 or below
  kReplyNotAwaited, // a reply while no request awaits one
  kReplyNewer,      // a reply whose serial is newer than the awaited one
  kReplyGap,        // a reply part that skips one
  kMessageTooLarge, // an assembled message above kQefMessageBound
  kGreetingLength,  // a greeting length word out of range
};

// A short English text for log lines.
const char* QefFrameFaultText(QefFrameFault fault);
// True for faults after which the stream cannot be read any further.
bool QefFrameFaultIsFatal(QefFrameFault fault);

// Length test of a frame length word L against a part limit: kNone, or
// kLength. L = 24 passes (it is consumed without being parsed).
QefFrameFault QefCheckFrameLength(int32_t length, uint32_t partLimit);

// The whole check of one complete frame (frame at its length word, L + 4
// bytes present): length, part length and, when the CRC flag is set, CRC.
QefFrameFault QefCheckFrame(const uint8_t* frame, uint32_t partLimit);

class QefReceiverHandler {
 public:
  virtual ~QefReceiverHandler() = default;
  // The peer's greeting (receivers made with expectGreeting only).
  virtual void OnGreeting(const uint8_t* bytes, size_t size) {
    (void)bytes;
    (void)size;
  }
  // A complete incoming message (packet type 1). parts is the record head
  // block (QefReceiver::kRecordHeadSize bytes: socket word, message serial,
  // reply-wanted flag, connection id, 0, 0) followed by the parts as
  // length-prefixed slices: the input of QefDecodeRecord.
  virtual void OnMessage(const uint8_t* parts, size_t size) = 0;
  // The complete reply to the awaited request, in the same form. Called
  // with the reply lock held (QefReceiver::ReplyLock), so the handler must
  // not call SetPendingReply; answering true clears the awaited serial,
  // false (the reply cannot be decoded) leaves it.
  virtual bool OnReply(const uint8_t* parts, size_t size) = 0;
  // A rejected frame or a broken stream (fatal). header is the frame's
  // header when it was read, else null.
  virtual void OnFault(QefFrameFault fault, bool fatal,
                       const QefPacketHeader* header) = 0;
};

class QefReceiver {
 public:
  // Size of the record head block at the front of a parts buffer.
  static constexpr size_t kRecordHeadSize = 24;

  // partLimit: the largest part this peer accepts (at most
  // kQefMaxPartLimit). expectGreeting: the stream starts with the peer's
  // greeting frame (a length word and that many bytes), which is handed to
  // OnGreeting; frames that follow it in the same bytes are kept.
  QefReceiver(QefReceiverHandler& handler, uint32_t partLimit,
              bool expectGreeting = false);

  QefReceiver(const QefReceiver&) = delete;
  QefReceiver& operator=(const QefReceiver&) = delete;

  // The words written into every record head block: the connection's
  // socket handle (as a 32-bit word) and its connection id.
  void SetRecordHeadWords(uint32_t socketWord, int32_t connectionId);

  // Appends received bytes and handles every complete frame in them.
  // False when the stream is (or was already) broken.
  bool Feed(const uint8_t* data, size_t size);

  // True once a fatal fault was met.
  bool Broken() const { return broken_; }
  // Bytes received and not yet cut into frames.
  size_t Buffered() const { return buffer_.size(); }
  // Bytes of the incoming message assembled so far (0 between messages).
  size_t InHand() const { return incoming_.size(); }

  // Reply matching. SetPendingReply takes the reply lock; the *Locked forms
  // expect the caller to hold it (ReplyLock), so that a request can arm its
  // serial and reset its own wait state in one step.
  std::mutex& ReplyLock() { return replyLock_; }
  void SetPendingReply(int32_t serial);
  void SetPendingReplyLocked(int32_t serial);
  void GetPendingReply(int32_t* serial, int32_t* parts);

  // Drops every buffered byte, the message in hand and the reply state, and
  // clears the broken mark (a new connection).
  void Reset();

  // The steps Feed runs on each checked frame, for a caller that holds one
  // frame: parses it (incoming message or reply; false for a fatal fault),
  // and adds one part to a parts buffer (part 1 starts it with the record
  // head block; false above kQefMessageBound).
  bool ParsePacket(const QefPacketHeader& h, const uint8_t* part, uint32_t p);
  bool AppendPart(std::vector<uint8_t>& buffer, const QefPacketHeader& h,
                  const uint8_t* part, uint32_t p);

 private:
  // The bytes that the unit at `at` (the greeting, then frames) needs to be
  // judged: its length word and, for a frame, one byte more while they are
  // not all there, then the whole unit. 0 with *fault set when the length
  // word is out of range.
  size_t UnitNeed(const uint8_t* at, size_t have, QefFrameFault* fault) const;
  // Handles every whole unit at the front of the bytes; answers the bytes
  // used. A fatal fault stops it (Broken()).
  size_t Consume(const uint8_t* bytes, size_t size);
  // One complete frame of L + 4 bytes; false when the stream is broken.
  bool HandleFrame(const uint8_t* frame, uint32_t length);
  void DropIncoming();
  bool Fail(QefFrameFault fault, const QefPacketHeader* header);

  QefReceiverHandler& handler_;
  const uint32_t partLimit_;
  const bool expectGreeting_;
  bool greetingDone_;
  bool broken_ = false;
  uint32_t socketWord_ = 0;
  int32_t connectionId_ = 0;

  std::vector<uint8_t> buffer_;

  // Incoming message in hand (feeding thread only).
  std::vector<uint8_t> incoming_;
  // The room of the last message handed on, for the next one.
  std::vector<uint8_t> spare_;
  int32_t incomingSerial_ = 0;
  int32_t incomingLastPart_ = 0;

  // Reply state (under replyLock_).
  std::mutex replyLock_;
  std::vector<uint8_t> replyParts_;
  int32_t awaitedSerial_ = 0;
  int32_t replyPartCount_ = 0;
};
