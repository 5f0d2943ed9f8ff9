/*
 * Hands the performance counter, its frequency and GetTickCount to the clock unchanged. The source
 * keeps no state; one instance, built on the first call, serves all callers.
 */
#include <windows.h>

#include "engine/core/util/EngineClock.h"

namespace {

class PerformanceCounterSource : public EngineClockSource {
 public:
  int64_t ReadCounter() override {
    LARGE_INTEGER v;
    QueryPerformanceCounter(&v);
    return v.QuadPart;
  }
  int64_t CounterFrequency() override {
    LARGE_INTEGER v;
    QueryPerformanceFrequency(&v);
    return v.QuadPart;
  }
  uint32_t TickCount() override { return GetTickCount(); }
};

}  // namespace

EngineClockSource& SystemClockSource() {
  static PerformanceCounterSource source;
  return source;
}
