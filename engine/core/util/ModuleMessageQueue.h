// A module's ring of messages: pushes at the write index, pops at the read
// index, doubles (keeping order) before it would fill.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/util/ModuleMessage.h"

class ModuleMessageQueue {
 public:
  static constexpr uint32_t kInitialCapacity = 16;

  ModuleMessageQueue() : entries_(kInitialCapacity) {}

  void Push(const ModuleMessageEntry& e);
  // False when empty.
  bool Pop(ModuleMessageEntry* out);
  void Clear() { read_ = write_ = 0; }
  // Messages not yet popped (write index minus read index, on the ring).
  uint32_t GetCount() const {
    return static_cast<uint32_t>((write_ + Capacity() - read_) % Capacity());
  }
  bool IsEmpty() const { return read_ == write_; }
  uint32_t Capacity() const { return static_cast<uint32_t>(entries_.size()); }

 private:
  std::vector<ModuleMessageEntry> entries_;
  uint32_t read_ = 0;
  uint32_t write_ = 0;
};
