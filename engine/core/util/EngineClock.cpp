#include "engine/core/util/EngineClock.h"

uint64_t SteadyEngineClock::GetTime() {
  const auto elapsed = std::chrono::steady_clock::now() - start_;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
  return ms < 0 ? 0 : static_cast<uint64_t>(ms);
}

void SteadyEngineClock::Reset(uint32_t offsetMs) {
  start_ = std::chrono::steady_clock::now() - std::chrono::milliseconds(offsetMs);
}
