// Hands events to their targets one at a time: the first is posted at once,
// later ones wait until the user of the queue declares the current one
// done. A record's param carries a heap copy of the caller's data (freed
// by the receiving handler with std::free) and its data word the copy's
// size. Copies still queued are freed with the queue.
#pragma once

#include <cstdint>
#include <deque>

#include "engine/core/util/EventRecord.h"
#include "engine/core/object/ProxyObject.h"

class EventQueue : public ProxyObject {
 public:
  EventQueue() = default;
  ~EventQueue() override;

  // Posts or queues {targetId, code, copy of size bytes of data, size};
  // answers the busy flag (1). A record that cannot be posted (target or
  // code 0) is dropped with its copy and a log line when its turn comes.
  virtual int32_t Post(uint32_t targetId, uint32_t code, const void* data, uint32_t size);
  // Clears the busy flag and posts the next queued record; 1 when one was
  // posted, 0 when the queue is empty (and idle).
  virtual int32_t Done();
  // Holds later posts until Done, even though nothing is out.
  virtual void SetBusy() { busy_ = 1; }

  int32_t IsBusy() const { return busy_; }
  size_t GetQueuedCount() const { return queue_.size(); }

 private:
  // Posts the record, or frees its copy when it cannot be posted.
  void Send(const EventRecord& record);

  std::deque<EventRecord> queue_;
  int32_t busy_ = 0;
};
