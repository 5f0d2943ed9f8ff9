// A lock that the same thread may enter again (the engine's run lock and the
// object module's lock), with the count of entries held.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

class EngineLock {
 public:
  EngineLock() = default;
  EngineLock(const EngineLock&) = delete;
  EngineLock& operator=(const EngineLock&) = delete;

  void Lock() {
    mutex_.lock();
    ++held_;
  }
  // Leaves one entry; an unlock without a matching lock is ignored.
  void Unlock() {
    if (held_ == 0) return;
    --held_;
    mutex_.unlock();
  }
  uint32_t HeldCount() const { return held_; }

 private:
  std::recursive_mutex mutex_;
  std::atomic<uint32_t> held_{0};
};

// Holds an EngineLock for a scope.
class EngineLockGuard {
 public:
  explicit EngineLockGuard(EngineLock& lock) : lock_(lock) { lock_.Lock(); }
  ~EngineLockGuard() { lock_.Unlock(); }
  EngineLockGuard(const EngineLockGuard&) = delete;
  EngineLockGuard& operator=(const EngineLockGuard&) = delete;

 private:
  EngineLock& lock_;
};
