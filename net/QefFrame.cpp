#include "net/QefFrame.h"

#include <cstring>

#include "net/QefCrc32.h"

const char kQefGameGreeting[] = "Dpmfz! Ywgr Lkhkwqa.";
static_assert(sizeof(kQefGameGreeting) == kQefGameGreetingLength,
              "the greeting travels with its terminating zero");

QefPacketHeader QefPacketHeader::Load(const uint8_t* p) {
  uint32_t w[kQefHeaderWords];
  for (size_t i = 0; i < kQefHeaderWords; ++i) w[i] = QefReadLe32(p + 4 * i);
  QefPacketHeader h;
  std::memcpy(&h, w, sizeof(h));
  return h;
}

void QefPacketHeader::Store(uint8_t* p) const {
  uint32_t w[kQefHeaderWords];
  std::memcpy(w, this, sizeof(w));
  for (size_t i = 0; i < kQefHeaderWords; ++i) QefWriteLe32(p + 4 * i, w[i]);
}

uint32_t QefFrameCrc(const uint8_t* frame, size_t size) {
  // Length word and header words 0 and 1, then words 2 and 3 as zeros,
  // then the rest of the frame.
  static const uint8_t zeros[8] = {};
  const QefCrc32& table = QefCrc32Table();
  uint32_t crc = 0xFFFFFFFFu;
  const size_t head = 4 + 8;
  if (size <= head) return ~table.Update(frame, size, crc);
  crc = table.Update(frame, head, crc);
  const size_t zeroed = size - head < 8 ? size - head : 8;
  crc = table.Update(zeros, zeroed, crc);
  if (size > head + 8) crc = table.Update(frame + head + 8, size - head - 8, crc);
  return ~crc;
}

void QefAppendFrame(const QefPacketHeader& header, const uint8_t* part,
                    uint32_t p, bool crc, std::vector<uint8_t>& out) {
  // The fixed bytes are made apart and the CRC taken over them and the
  // part where they lie, so each part byte is read once and copied once.
  uint8_t head[kQefFrameOverhead];
  QefWriteLe32(head, p + kQefFrameLengthExtra);
  QefPacketHeader h = header;
  h.crcFlag = 0;
  h.crc = 0;
  h.Store(head + 4);
  QefWriteLe32(head + 4 + kQefHeaderSize, p);
  if (crc) {
    // Words 2 and 3 are still zero here, as the CRC counts them.
    const QefCrc32& table = QefCrc32Table();
    uint32_t value = table.Update(head, sizeof(head), 0xFFFFFFFFu);
    if (p) value = table.Update(part, p, value);
    QefWriteLe32(head + 4 + 12, ~value);
    QefWriteLe32(head + 4 + 8, 1);
  }
  out.insert(out.end(), head, head + sizeof(head));
  if (p) out.insert(out.end(), part, part + p);
}

void QefAppendGreeting(const uint8_t* greeting, uint32_t n,
                       std::vector<uint8_t>& out) {
  QefAppend32(out, n);
  if (n) out.insert(out.end(), greeting, greeting + n);
}

bool QefFrameBuilder::BuildFrames(const uint8_t* packed, size_t size,
                                  uint32_t type, int32_t messageSerial,
                                  uint32_t replyWanted, bool crc,
                                  uint32_t partLimit,
                                  const QefFrameSink& sink) {
  std::vector<uint8_t> frame;
  frame.reserve(kQefFrameOverhead + partLimit);
  return EachFrame(packed, size, type, messageSerial, replyWanted, crc,
                   partLimit, frame, &sink);
}

bool QefFrameBuilder::AppendFrames(const uint8_t* packed, size_t size,
                                   uint32_t type, int32_t messageSerial,
                                   uint32_t replyWanted, bool crc,
                                   uint32_t partLimit,
                                   std::vector<uint8_t>* out) {
  return out != nullptr && EachFrame(packed, size, type, messageSerial,
                                     replyWanted, crc, partLimit, *out, nullptr);
}

bool QefFrameBuilder::EachFrame(const uint8_t* packed, size_t size,
                                uint32_t type, int32_t messageSerial,
                                uint32_t replyWanted, bool crc,
                                uint32_t partLimit, std::vector<uint8_t>& target,
                                const QefFrameSink* sink) {
  // Check the whole packed message before the first frame goes out, so a
  // malformed one never leaves half a message on the wire.
  size_t pos = 0;
  size_t parts = 0;
  while (size - pos > 4) {
    const uint32_t p = QefReadLe32(packed + pos);
    if (p == 0 || p > partLimit || p > size - pos - 4) return false;
    pos += 4 + p;
    ++parts;
  }
  if (parts == 0) return false;
  // Frames gathered in one array take their room at once: each packed
  // part grows by the frame's bytes other than its length word. The array
  // at least doubles, so that many messages appended one by one do not
  // move it each time.
  if (sink == nullptr) {
    const size_t needed = target.size() + pos + parts * (kQefFrameOverhead - 4);
    if (needed > target.capacity()) {
      target.reserve(needed > 2 * target.capacity() ? needed : 2 * target.capacity());
    }
  }

  QefPacketHeader h;
  h.type = type;
  h.messageSerial = uint32_t(messageSerial);
  h.replyWanted = replyWanted;
  pos = 0;
  while (size - pos > 4) {
    const uint32_t p = QefReadLe32(packed + pos);
    pos += 4;
    h.packetSerial = uint32_t(NextPacketSerial());
    h.partNumber += 1;
    h.lastPart = (size - pos - p <= 4) ? 1 : 0;
    if (sink) target.clear();
    QefAppendFrame(h, packed + pos, p, crc, target);
    pos += p;
    if (sink && !(*sink)(target.data(), target.size())) return false;
  }
  return true;
}
