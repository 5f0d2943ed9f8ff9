// The engine's millisecond clock. The core owns one; tests inject a manual
// clock.
#pragma once

#include <chrono>
#include <cstdint>

class EngineClock {
 public:
  virtual ~EngineClock() = default;
  // Milliseconds since the clock was reset.
  virtual uint64_t GetTime() = 0;
  // Moves the clock so that it reads offsetMs now.
  virtual void Reset(uint32_t offsetMs) = 0;
};

// Monotonic clock over std::chrono::steady_clock (never runs backwards, so
// no fall-back reading is needed).
class SteadyEngineClock : public EngineClock {
 public:
  SteadyEngineClock() { Reset(0); }
  uint64_t GetTime() override;
  void Reset(uint32_t offsetMs) override;

 private:
  std::chrono::steady_clock::time_point start_;
};

// A clock that reads what it was set to (tests, replays).
class ManualEngineClock : public EngineClock {
 public:
  uint64_t GetTime() override { return now_; }
  void Reset(uint32_t offsetMs) override { now_ = offsetMs; }
  void Set(uint64_t now) { now_ = now; }
  void Advance(uint64_t ms) { now_ += ms; }

 private:
  uint64_t now_ = 0;
};
