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
  const size_t start = out.size();
  out.resize(start + kQefFrameOverhead + p);
  uint8_t* f = out.data() + start;
  QefWriteLe32(f, p + kQefFrameLengthExtra);
  QefPacketHeader h = header;
  h.crcFlag = 0;
  h.crc = 0;
  h.Store(f + 4);
  QefWriteLe32(f + 4 + kQefHeaderSize, p);
  if (p) std::memcpy(f + kQefFrameOverhead, part, p);
  if (crc) {
    const uint32_t value = QefFrameCrc(f, kQefFrameOverhead + p);
    QefWriteLe32(f + 4 + 12, value);
    QefWriteLe32(f + 4 + 8, 1);
  }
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

  QefPacketHeader h;
  h.type = type;
  h.messageSerial = uint32_t(messageSerial);
  h.replyWanted = replyWanted;
  std::vector<uint8_t> frame;
  frame.reserve(kQefFrameOverhead + partLimit);
  pos = 0;
  while (size - pos > 4) {
    const uint32_t p = QefReadLe32(packed + pos);
    pos += 4;
    h.packetSerial = uint32_t(NextPacketSerial());
    h.partNumber += 1;
    h.lastPart = (size - pos - p <= 4) ? 1 : 0;
    frame.clear();
    QefAppendFrame(h, packed + pos, p, crc, frame);
    pos += p;
    if (!sink(frame.data(), frame.size())) return false;
  }
  return true;
}
