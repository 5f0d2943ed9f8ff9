/*
 * Moves messages through a ring in which equal indices mean empty, so one slot stays free.
 */
#include "engine/core/util/ModuleMessageQueue.h"

void ModuleMessageQueue::Push(const ModuleMessageEntry& e) {
  // With 16 slots, the 16th push finds 15 waiting and moves them to 32.
  if (GetCount() >= Capacity() - 1) {
    std::vector<ModuleMessageEntry> bigger(entries_.size() * 2);
    uint32_t n = 0;
    for (uint32_t i = read_; i != write_; i = (i + 1) % Capacity()) bigger[n++] = entries_[i];
    entries_.swap(bigger);
    read_ = 0;
    write_ = n;
  }
  entries_[write_] = e;
  write_ = (write_ + 1) % Capacity();
}

bool ModuleMessageQueue::Pop(ModuleMessageEntry* out) {
  if (IsEmpty()) return false;
  *out = entries_[read_];
  read_ = (read_ + 1) % Capacity();
  return true;
}
