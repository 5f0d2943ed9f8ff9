/*
 * Takes one received record to its target and frees it, then tells what became of it. RelayPacket
 * drops records of another connection, turns closed and error events into a disconnect and
 * delivers the rest. DeliverNotification runs a handler under the root's core lock and turns an
 * exception into a false result.
 */
#include "table/frame/PacketRelay.h"

#include "client/NotificationHandler.h"
#include "engine/core/object/AreaObject.h"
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
      // Missing data or a length not above zero is delivered as length 0.
      const size_t length = data != nullptr && body->length > 0 ? static_cast<size_t>(body->length) : 0;
      if (target.Deliver(id, data, length)) {
        fate = PacketFate::Delivered;
      } else {
        target.ReportFailure(id, data, static_cast<int32_t>(length));
        fate = PacketFate::Failed;
      }
    }
  }
  // Each path above ends here, after the last use of data, which belongs to the body.
  QefFreeRecord(head, body);
  return fate;
}

bool DeliverNotification(NotificationHandler* handler, AreaObject* root, int32_t id,
                         const uint8_t* data, size_t length, int32_t failedRecord[4]) {
  if (handler == nullptr) return true;
  bool ok = true;
  if (root != nullptr) root->LockCore();
  try {
    handler->Dispatch(id, data, length);
    // Skipped when Dispatch throws. The catch keeps the exception inside, so the lock is released
    // either way.
    handler->FeedRecorder(id, data, length);
  } catch (...) {
    ok = false;
  }
  if (root != nullptr) root->UnlockCore();
  if (!ok) {
    if (failedRecord != nullptr) handler->GetLastRecord(failedRecord);
    QefLogWrite("notification %d: its handler failed; reported to the server", id);
  }
  // Runs after a failure too, and outside the lock.
  handler->AfterDispatch(id, data, length);
  return ok;
}
