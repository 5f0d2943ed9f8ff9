/*
 * Releases events one by one under a busy flag: Post sends at once when idle and otherwise
 * appends, and Done sends the oldest waiting record. The heap copy in param belongs to the queue
 * until it is posted, then to the receiver.
 */
#include "engine/widgets/EventQueue.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/util/GameLog.h"

EventQueue::~EventQueue() {
  for (const EventRecord& r : queue_) std::free(reinterpret_cast<void*>(r.param));
}

// A drop leaves busy_ set, so the next record still waits for Done.
void EventQueue::Send(const EventRecord& record) {
  // A record that posting refuses would leave its copy with nobody.
  if (!IsRegistered() || record.target == 0 || record.code == 0) {
    WriteRunLog("EventQueue: event %u for %u dropped (no queue, target or code)", record.code,
                record.target);
    std::free(reinterpret_cast<void*>(record.param));
    return;
  }
  PostEvent(&record);
}

int32_t EventQueue::Post(uint32_t targetId, uint32_t code, const void* data, uint32_t size) {
  void* copy = nullptr;
  if (size) {
    copy = std::malloc(size);
    if (!copy) {
      WriteRunLog("EventQueue: no memory for the %u bytes of event %u", size, code);
      return busy_;
    }
    if (data) {
      std::memcpy(copy, data, size);
    } else {
      // A size without data gives the receiver zeroed bytes.
      std::memset(copy, 0, size);
    }
  }
  const EventRecord record =
      MakeEventRecord(targetId, code, reinterpret_cast<intptr_t>(copy), static_cast<intptr_t>(size));
  if (!busy_) {
    busy_ = 1;
    Send(record);
  } else {
    queue_.push_back(record);
  }
  return busy_;
}

int32_t EventQueue::Done() {
  busy_ = 0;
  if (queue_.empty()) return 0;
  busy_ = 1;
  // Copied out and popped before sending, so the destructor cannot free the same param again.
  const EventRecord record = queue_.front();
  queue_.pop_front();
  Send(record);
  return 1;
}
