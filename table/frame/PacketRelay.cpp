#include "table/frame/PacketRelay.h"

#include "net/QefLog.h"
#include "net/QefRecord.h"

PacketFate RelayPacket(QefRecordHead* head, QefRecordBody* body, PacketRelayTarget& target) {
  PacketFate fate = PacketFate::Dropped;
  if (head == nullptr || body == nullptr) {
    QefLogWrite("received record without its %s: dropped", head == nullptr ? "head" : "body");
  } else if (static_cast<int32_t>(head->connectionId) != target.CurrentConnectionId()) {
    QefLogWrite("notification %lu of connection %lu, not the current one: dropped",
                static_cast<unsigned long>(body->words[1]), static_cast<unsigned long>(head->connectionId));
  } else {
    const int32_t id = static_cast<int32_t>(body->words[1]);
    if (id == static_cast<int32_t>(kQefEventClosed) || id == static_cast<int32_t>(kQefEventError)) {
      target.OnServerDisconnected();
      fate = PacketFate::Disconnected;
    } else {
      const uint8_t* data = body->data;
      const size_t length = data != nullptr && body->length > 0 ? static_cast<size_t>(body->length) : 0;
      if (target.Deliver(id, data, length)) {
        fate = PacketFate::Delivered;
      } else {
        target.ReportFailure(id, data, static_cast<int32_t>(length));
        fate = PacketFate::Failed;
      }
    }
  }
  QefFreeRecord(head, body);
  return fate;
}
