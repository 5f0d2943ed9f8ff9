/*
 * Folds CLOCK_MONOTONIC's seconds and nanoseconds into one microsecond count. The tick count is
 * that reading in milliseconds cut to 32 bits, so it wraps after about 49.7 days.
 */
#include <time.h>

#include "engine/core/util/EngineClock.h"

namespace {

class MonotonicClockSource : public EngineClockSource {
 public:
  int64_t ReadCounter() override {
    timespec t = {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
  }
  int64_t CounterFrequency() override { return 1000000; }
  uint32_t TickCount() override { return static_cast<uint32_t>(ReadCounter() / 1000); }
};

}  // namespace

EngineClockSource& SystemClockSource() {
  static MonotonicClockSource source;
  return source;
}
