// The benchmark mode of the real-window programs: a host window that times
// each engine tick from StartTiming on, counts the frames its paint module
// draws, and prints what it measured in one form for every program:
//   <name> bench: S s, N ticks (R per second)
//   tick time: mean M us, p99 P us, max X us
//   frames painted: F (R per second)
//   frame time: mean M us, p99 P us (the ticks that painted a frame)
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "engine/core/host/LumenvarWnd.h"

class CountingPaintModule;

class TickTimingWindow : public CLumenvarWnd {
 public:
  void StartTiming();
  bool IsTiming() const { return timing_; }
  void RunTick() override;
  // Frames the paint module drew since the window was initialised.
  uint64_t Frames() const;
  // The figures since StartTiming, on stdout.
  void PrintReport(const char* name) const;

 protected:
  Module* NewPaintModule() override;

 private:
  bool timing_ = false;
  DWORD start_ = 0;
  uint64_t framesAtStart_ = 0;
  std::vector<double> tickMicros_;
  std::vector<double> frameMicros_;
  CountingPaintModule* paint_ = nullptr;
};
