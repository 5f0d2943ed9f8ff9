// Bytes in, records and faults out: the receive state machine with reply
// matching armed, its complete messages decoded as the connection does.
#include <cstddef>
#include <cstdint>

#include "net/QefKeySettings.h"
#include "net/QefReceiver.h"
#include "net/QefRecord.h"

namespace {

class Sink : public QefReceiverHandler {
 public:
  size_t records = 0;
  size_t faults = 0;

  void OnMessage(const uint8_t* parts, size_t size) override { Decode(parts, size); }
  bool OnReply(const uint8_t* parts, size_t size) override {
    return Decode(parts, size);
  }
  void OnFault(QefFrameFault fault, bool fatal, const QefPacketHeader*) override {
    if (QefFrameFaultIsFatal(fault) != fatal) __builtin_trap();
    ++faults;
  }

 private:
  bool Decode(const uint8_t* parts, size_t size) {
    QefRecordHead* head = nullptr;
    QefRecordBody* body = nullptr;
    const uint8_t* key = QefGameChannelKeys().entry[kQefGameChannelKeyEntry];
    if (!QefDecodeRecord(parts, size, &head, &body, key, 128, 0x100, 0, 4000))
      return false;
    if (body->length < 0 || (body->length > 0 && !body->data)) __builtin_trap();
    ++records;
    QefFreeRecord(head, body);
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // Byte 0: greeting expected (bit 0), awaited serial (bits 1-3), part
  // limit small (bit 4). Byte 1: the size of the chunks the stream is fed in.
  const bool greeting = data[0] & 1;
  const int32_t awaited = (data[0] >> 1) & 7;
  const uint32_t limit = (data[0] & 0x10) ? 64 : 4000;
  const size_t chunk = size_t(data[1]) + 1;
  data += 2;
  size -= 2;
  Sink sink;
  QefReceiver rx(sink, limit, greeting);
  rx.SetPendingReply(awaited);
  for (size_t pos = 0; pos < size; pos += chunk) {
    const size_t n = size - pos < chunk ? size - pos : chunk;
    if (!rx.Feed(data + pos, n)) {
      if (!rx.Broken()) __builtin_trap();
      break;
    }
    if (rx.Buffered() > 4 + 4000 + 56 && !greeting) __builtin_trap();
  }
  return 0;
}
