/*
 * Cuts a received byte stream into units and rebuilds messages and replies from their frames. Feed
 * finds whole units, in the caller's bytes or in buffer_ for one that arrived in pieces;
 * HandleFrame checks each frame before ParsePacket adds its part to incoming_ or replyParts_.
 * Finished ones go to the handler, faults through Fail. A fatal fault sets broken_, after which
 * Feed refuses data until Reset. Only the reply state is guarded by replyLock_, so the awaited
 * serial may be set from another thread; the rest belongs to the thread that calls Feed.
 */
#include "net/QefReceiver.h"

#include <cstring>

const char* QefFrameFaultText(QefFrameFault fault) {
  switch (fault) {
    case QefFrameFault::kNone: return "no fault";
    case QefFrameFault::kLength: return "frame length out of range";
    case QefFrameFault::kPartLength: return "part length disagrees with frame";
    case QefFrameFault::kCrc: return "frame CRC mismatch";
    case QefFrameFault::kType: return "unknown packet type";
    case QefFrameFault::kSerial: return "message serial or part number not positive";
    case QefFrameFault::kReplyNotAwaited: return "reply while none is awaited";
    case QefFrameFault::kReplyNewer: return "reply newer than the awaited request";
    case QefFrameFault::kReplyGap: return "reply part skipped";
    case QefFrameFault::kMessageTooLarge: return "assembled message too large";
    case QefFrameFault::kGreetingLength: return "greeting length out of range";
  }
  return "unknown fault";
}

// A wrong length leaves the start of the next frame in doubt, so the stream is given up; an
// oversized message is treated the same way. After the other faults the frame borders still hold
// and reading goes on.
bool QefFrameFaultIsFatal(QefFrameFault fault) {
  return fault == QefFrameFault::kLength ||
         fault == QefFrameFault::kPartLength ||
         fault == QefFrameFault::kMessageTooLarge ||
         fault == QefFrameFault::kGreetingLength;
}

QefFrameFault QefCheckFrameLength(int32_t length, uint32_t partLimit) {
  // The frame without a part is let through first, as the range below is for frames that carry
  // one. That range refuses a part of length 0 and a length word with its top bit set, which is
  // negative here.
  if (length == int32_t(kQefShortFrameLength)) return QefFrameFault::kNone;
  if (length <= int32_t(kQefFrameLengthExtra)) return QefFrameFault::kLength;
  if (uint32_t(length) > partLimit + kQefFrameLengthExtra)
    return QefFrameFault::kLength;
  return QefFrameFault::kNone;
}

// The caller must have all length + 4 bytes at hand: the length is tested for its range, not
// against the memory behind it.
QefFrameFault QefCheckFrame(const uint8_t* frame, uint32_t partLimit) {
  const uint32_t length = QefReadLe32(frame);
  const QefFrameFault lengthFault = QefCheckFrameLength(int32_t(length), partLimit);
  if (lengthFault != QefFrameFault::kNone) return lengthFault;
  if (length == kQefShortFrameLength) return QefFrameFault::kNone;
  if (QefReadLe32(frame + 4 + kQefHeaderSize) != length - kQefFrameLengthExtra)
    return QefFrameFault::kPartLength;
  if (QefReadLe32(frame + 4 + 8) == 0) return QefFrameFault::kNone;
  const uint32_t sent = QefReadLe32(frame + 4 + 12);
  if (QefFrameCrc(frame, size_t(length) + 4) != sent) return QefFrameFault::kCrc;
  return QefFrameFault::kNone;
}

QefReceiver::QefReceiver(QefReceiverHandler& handler, uint32_t partLimit,
                         bool expectGreeting)
    : handler_(handler),
      partLimit_(partLimit > kQefMaxPartLimit ? kQefMaxPartLimit : partLimit),
      expectGreeting_(expectGreeting),
      greetingDone_(!expectGreeting) {}

void QefReceiver::SetRecordHeadWords(uint32_t socketWord, int32_t connectionId) {
  socketWord_ = socketWord;
  connectionId_ = connectionId;
}

// Touches buffer_ and the message in hand without a lock, so it must not run while Feed does.
void QefReceiver::Reset() {
  buffer_.clear();
  DropIncoming();
  broken_ = false;
  greetingDone_ = !expectGreeting_;
  std::lock_guard<std::mutex> lock(replyLock_);
  SetPendingReplyLocked(0);
}

void QefReceiver::SetPendingReply(int32_t serial) {
  std::lock_guard<std::mutex> lock(replyLock_);
  SetPendingReplyLocked(serial);
}

// The caller holds replyLock_. Serial 0 stands for no reply awaited.
void QefReceiver::SetPendingReplyLocked(int32_t serial) {
  replyParts_.clear();
  awaitedSerial_ = serial;
  replyPartCount_ = 0;
}

void QefReceiver::GetPendingReply(int32_t* serial, int32_t* parts) {
  std::lock_guard<std::mutex> lock(replyLock_);
  if (serial) *serial = awaitedSerial_;
  if (parts) *parts = replyPartCount_;
}

// Answers whether reading may go on, which callers pass on as their own result. Must be called
// without replyLock_, so that the handler can call SetPendingReply without blocking itself.
bool QefReceiver::Fail(QefFrameFault fault, const QefPacketHeader* header) {
  const bool fatal = QefFrameFaultIsFatal(fault);
  if (fatal) {
    broken_ = true;
    buffer_.clear();
    DropIncoming();
  }
  handler_.OnFault(fault, fatal, header);
  return !fatal;
}

// Says how many bytes the unit takes, or the least that must be there to tell. A greeting word of
// 10 gives 14; with 2 bytes present the answer is 4 before the greeting and 5 after it. With a
// fault set, the 0 has no meaning.
size_t QefReceiver::UnitNeed(const uint8_t* at, size_t have,
                             QefFrameFault* fault) const {
  if (!greetingDone_) {
    if (have < 4) return 4;
    const uint32_t n = QefReadLe32(at);
    if (n > kQefMaxGreeting) {
      *fault = QefFrameFault::kGreetingLength;
      return 0;
    }
    return size_t(n) + 4;
  }
  // The length word is judged once a byte beyond it is there.
  if (have <= 4) return 5;
  const int32_t length = int32_t(QefReadLe32(at));
  if (QefCheckFrameLength(length, partLimit_) != QefFrameFault::kNone) {
    *fault = QefFrameFault::kLength;
    return 0;
  }
  return size_t(length) + 4;
}

// Answers the bytes of the units handled; a unit that fails is not counted, and Feed learns of it
// from broken_.
size_t QefReceiver::Consume(const uint8_t* bytes, size_t size) {
  size_t pos = 0;
  for (;;) {
    const uint8_t* at = bytes + pos;
    const size_t have = size - pos;
    QefFrameFault fault = QefFrameFault::kNone;
    const size_t need = UnitNeed(at, have, &fault);
    if (fault != QefFrameFault::kNone) {
      Fail(fault, nullptr);
      return pos;
    }
    if (have < need) return pos;
    if (!greetingDone_) {
      greetingDone_ = true;
      handler_.OnGreeting(at + 4, need - 4);
    } else if (!HandleFrame(at, uint32_t(need - 4))) {
      return pos;
    }
    pos += need;
  }
}

bool QefReceiver::Feed(const uint8_t* data, size_t size) {
  if (broken_) return false;
  size_t pos = 0;
  // The unit that earlier bytes began is completed in the buffer, taking
  // from the new bytes only what it lacks.
  while (!buffer_.empty()) {
    QefFrameFault fault = QefFrameFault::kNone;
    // Asked anew after each addition, because the need grows once the length is readable: with 3
    // bytes kept, 2 are taken to reach 5; a valid length of 100 then makes the need 104, and 99
    // more are taken.
    const size_t need = UnitNeed(buffer_.data(), buffer_.size(), &fault);
    if (fault != QefFrameFault::kNone) {
      Fail(fault, nullptr);
      return false;
    }
    if (buffer_.size() >= need) {
      // The buffer holds exactly one unit here, as no more than the lacking bytes were added.
      Consume(buffer_.data(), buffer_.size());
      if (broken_) return false;
      buffer_.clear();
      break;
    }
    const size_t take = need - buffer_.size() < size - pos
                            ? need - buffer_.size()
                            : size - pos;
    if (take == 0) return true;
    buffer_.insert(buffer_.end(), data + pos, data + pos + take);
    pos += take;
  }
  // Whole units are read where the caller's bytes lie; only the start of
  // an unfinished one is kept.
  pos += Consume(data + pos, size - pos);
  if (broken_) return false;
  if (pos < size) buffer_.insert(buffer_.end(), data + pos, data + size);
  return true;
}

bool QefReceiver::HandleFrame(const uint8_t* frame, uint32_t length) {
  // Six header words and no part: nothing to parse.
  if (length == kQefShortFrameLength) return true;
  const QefFrameFault fault = QefCheckFrame(frame, partLimit_);
  const QefPacketHeader h = QefPacketHeader::Load(frame + 4);
  if (fault != QefFrameFault::kNone) return Fail(fault, &h);
  return ParsePacket(h, frame + kQefFrameOverhead,
                     length - kQefFrameLengthExtra);
}

void QefReceiver::DropIncoming() {
  incoming_.clear();
  incomingSerial_ = 0;
  incomingLastPart_ = 0;
}

bool QefReceiver::AppendPart(std::vector<uint8_t>& buffer,
                             const QefPacketHeader& h, const uint8_t* part,
                             uint32_t p) {
  // Parts must come in order: part 1 empties the buffer and writes the record head, and each part
  // follows as a length word and its bytes.
  if (h.partNumber == 1) {
    buffer.clear();
    uint8_t head[kRecordHeadSize] = {};
    QefWriteLe32(head + 0, socketWord_);
    QefWriteLe32(head + 4, h.messageSerial);
    QefWriteLe32(head + 8, h.replyWanted);
    QefWriteLe32(head + 12, uint32_t(connectionId_));
    buffer.insert(buffer.end(), head, head + kRecordHeadSize);
  }
  // The bound counts the part bytes that the codec will read.
  const size_t taken =
      h.partNumber == 1
          ? 0
          : buffer.size() - kRecordHeadSize - 4 * size_t(h.partNumber - 1);
  // Before part 3 of a message with 4000-byte parts, the buffer less its head is 8008 bytes;
  // without the two length words that leaves 8000 taken.
  if (taken + p > kQefMessageBound) return false;
  QefAppend32(buffer, p);
  buffer.insert(buffer.end(), part, part + p);
  return true;
}

bool QefReceiver::ParsePacket(const QefPacketHeader& h, const uint8_t* part,
                              uint32_t p) {
  if (h.type != kQefPacketMessage && h.type != kQefPacketReply)
    return Fail(QefFrameFault::kType, &h);
  // Serial 0 is kept for "no message in hand" and "no reply awaited", so a packet must not carry
  // it.
  if (int32_t(h.messageSerial) <= 0 || int32_t(h.partNumber) <= 0)
    return Fail(QefFrameFault::kSerial, &h);
  const int32_t serial = int32_t(h.messageSerial);
  const int32_t number = int32_t(h.partNumber);

  if (h.type == kQefPacketMessage) {
    if (incomingSerial_ == 0) {
      // A message must start with its part 1; anything else is ignored.
      if (number != 1) return true;
      incomingSerial_ = serial;
      if (incoming_.capacity() < spare_.capacity()) incoming_.swap(spare_);
    } else if (serial != incomingSerial_ || number != incomingLastPart_ + 1) {
      // A foreign serial or a gap drops the message in hand and this packet.
      DropIncoming();
      return true;
    }
    incomingLastPart_ = number;
    if (!AppendPart(incoming_, h, part, p))
      return Fail(QefFrameFault::kMessageTooLarge, &h);
    if (h.lastPart) {
      // Hand over a buffer the handler may keep using while we go on. Its
      // room serves the next message afterwards, so that one does not grow
      // from nothing again.
      std::vector<uint8_t> message;
      message.swap(incoming_);
      DropIncoming();
      handler_.OnMessage(message.data(), message.size());
      if (message.capacity() > spare_.capacity()) {
        message.clear();
        spare_.swap(message);
      }
    }
    return true;
  }

  std::unique_lock<std::mutex> lock(replyLock_);
  if (awaitedSerial_ == 0) {
    lock.unlock();
    return Fail(QefFrameFault::kReplyNotAwaited, &h);
  }
  // With serial 7 awaited, 6 is passed over, while 8 ends the wait and is reported; the stream
  // itself goes on.
  if (serial < awaitedSerial_) return true;  // an older reply: ignored
  if (serial > awaitedSerial_) {
    SetPendingReplyLocked(0);
    lock.unlock();
    return Fail(QefFrameFault::kReplyNewer, &h);
  }
  // After two parts, part 2 again is skipped, 3 is taken and 4 is a gap.
  if (number < replyPartCount_ + 1) return true;  // a part already taken
  if (number > replyPartCount_ + 1) {
    SetPendingReplyLocked(0);
    lock.unlock();
    return Fail(QefFrameFault::kReplyGap, &h);
  }
  replyPartCount_ += 1;
  if (!AppendPart(replyParts_, h, part, p)) {
    SetPendingReplyLocked(0);
    lock.unlock();
    return Fail(QefFrameFault::kMessageTooLarge, &h);
  }
  if (h.lastPart) {
    // The handler runs with replyLock_ held, so it must not call SetPendingReply or
    // GetPendingReply. When it answers false, the wait and the collected parts stay.
    if (handler_.OnReply(replyParts_.data(), replyParts_.size()))
      SetPendingReplyLocked(0);
  }
  return true;
}
