/*
 * Turns counter readings into milliseconds since a start point, with the tick count as a second
 * measure based at the same moment.
 */
#include "engine/core/util/EngineClock.h"

EngineClock::EngineClock(EngineClockSource* source) : source_(source ? source : &SystemClockSource()) {
  Reset(0);
}

void EngineClock::Reset(uint32_t offsetMs) {
  // Without a source, Reset does nothing and GetTime reads 0.
  if (!source_) return;
  frequency_ = source_->CounterFrequency();
  if (frequency_ <= 0) frequency_ = 1;
  const int64_t raw = source_->ReadCounter();
  // An offset of 5000 at 1000000 counts per second puts the start 5000000 counts back.
  counterStart_ = raw - static_cast<int64_t>(offsetMs) * frequency_ / 1000;
  tickBase_ = source_->TickCount() - offsetMs;
  lastCounter_ = raw;
  lastResult_ = raw;
}

uint64_t EngineClock::GetTime() {
  if (!source_) return 0;
  lastCounter_ = source_->ReadCounter();
  const int64_t ms = (lastCounter_ - counterStart_) * 1000 / frequency_;
  if (ms >= lastResult_) {
    lastResult_ = ms;
  } else {
    // The counter went backwards: the tick count since the reset, across
    // one wrap of its 32 bits.
    lastTick_ = source_->TickCount();
    // Unsigned subtraction survives the wrap: tick 0x10 less base 0xFFFFFFF0 is 32 ms.
    lastResult_ = static_cast<uint32_t>(lastTick_ - tickBase_);
  }
  return lastResult_ < 0 ? 0 : static_cast<uint64_t>(lastResult_);
}
