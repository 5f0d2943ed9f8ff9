// The engine's millisecond clock. The core owns one; tests inject a manual
// clock or a clock over a scripted source.
#pragma once

#include <cstdint>

// What the clock reads: a high-resolution counter with its frequency, and
// the system's 32-bit millisecond tick count (which wraps).
class EngineClockSource {
 public:
  virtual ~EngineClockSource() = default;
  virtual int64_t ReadCounter() = 0;
  // Counts per second, above 0.
  virtual int64_t CounterFrequency() = 0;
  virtual uint32_t TickCount() = 0;
};

// The system's source: the performance counter and GetTickCount in the
// Windows build, the monotonic clock in microseconds elsewhere.
EngineClockSource& SystemClockSource();

// Milliseconds from the counter since the last reset. When the counter
// reads less than the clock's last result (it ran backwards), the reading
// comes from the tick count instead.
class EngineClock {
 public:
  // Null reads the system's source. Starts with Reset(0).
  explicit EngineClock(EngineClockSource* source = nullptr);
  virtual ~EngineClock() = default;

  virtual uint64_t GetTime();
  // Moves the clock so that it reads offsetMs now. The last result is set
  // to the raw counter start, far above any millisecond reading, so that
  // the first reading after a reset comes from the tick count.
  virtual void Reset(uint32_t offsetMs);

 protected:
  // For clocks that read no source (ManualEngineClock).
  struct NoSource {};
  explicit EngineClock(NoSource) {}

 private:
  EngineClockSource* source_ = nullptr;
  int64_t counterStart_ = 0;
  int64_t frequency_ = 1;
  int64_t lastCounter_ = 0;
  int64_t lastResult_ = 0;
  uint32_t tickBase_ = 0;
  uint32_t lastTick_ = 0;
};

// A clock that reads what it was set to (tests, replays).
class ManualEngineClock : public EngineClock {
 public:
  ManualEngineClock() : EngineClock(NoSource{}) {}
  uint64_t GetTime() override { return now_; }
  void Reset(uint32_t offsetMs) override { now_ = offsetMs; }
  void Set(uint64_t now) { now_ = now; }
  void Advance(uint64_t ms) { now_ += ms; }

 private:
  uint64_t now_ = 0;
};
