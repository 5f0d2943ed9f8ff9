// What the table window does with one received message or connection event
// that the communication thread hands it: a record of a connection that is
// no longer the current one is dropped; the connection events (closed,
// error) end the link; every other notification goes to the application's
// handler, and a handler that failed is reported to the server. The blocks
// belong to the receiver and are freed in every case.
//
// Portable.
#pragma once

#include <cstddef>
#include <cstdint>

class AreaObject;
class NotificationHandler;
struct QefRecordHead;
struct QefRecordBody;

class PacketRelayTarget {
 public:
  virtual ~PacketRelayTarget() = default;
  // The id of the server connection's current link.
  virtual int32_t CurrentConnectionId() const = 0;
  // The link closed or failed.
  virtual void OnServerDisconnected() = 0;
  // Dispatch under the engine's run lock, then the after-dispatch step;
  // false when the dispatch failed.
  virtual bool Deliver(int32_t id, const uint8_t* data, size_t length) = 0;
  // The failed notification to the server (request 201162).
  virtual void ReportFailure(int32_t id, const uint8_t* data, int32_t length) = 0;
};

enum class PacketFate { Dropped, Disconnected, Delivered, Failed };

// Relays the pair and frees both blocks (either may be null: dropped).
PacketFate RelayPacket(QefRecordHead* head, QefRecordBody* body, PacketRelayTarget& target);

// The main window's delivery of one notification: Dispatch and the replay
// feed under the run lock of the root scene (when there is one), released
// also when a handler throws, then AfterDispatch. Answers false when the
// dispatch threw; then failedRecord (when given) receives the record of the
// notification handled before it, which the failure report to the server
// carries. No handler: nothing to do (true).
bool DeliverNotification(NotificationHandler* handler, AreaObject* root, int32_t id,
                         const uint8_t* data, size_t length, int32_t failedRecord[4]);
