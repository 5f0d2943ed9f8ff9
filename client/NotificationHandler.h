// What the table window and the table ask of the application's handler
// chain of server notifications: handle one, record it as the last one
// handled, feed it to the replay recorder, and answer that record (which a
// failure report to the server carries).
//
// Portable. User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>

class NotificationHandler {
 public:
  virtual ~NotificationHandler() = default;

  // Handles one notification; an id no handler knows is ignored.
  virtual void Dispatch(int32_t id, const uint8_t* data, size_t length) = 0;
  // Records the notification as the last one handled.
  virtual void AfterDispatch(int32_t id, const uint8_t* data, size_t length) = 0;
  // Hands the notification to the replay recorder while one records.
  virtual void FeedRecorder(int32_t id, const uint8_t* data, size_t length) = 0;
  // The last handled notification: id, inner id, length, tick count.
  virtual void GetLastRecord(int32_t out[4]) const = 0;
};
