/*
 * Measures how long engine ticks take and which of them drew a frame. NewPaintModule supplies a
 * paint module that counts DrawFrame calls; RunTick times the base tick and compares the count
 * before and after it. StartTiming has to come before PrintReport, since it sets the start time
 * and frame count that the report subtracts.
 */
#include "tests/window_support/TickTimingWindow.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/paint/GdiPaintModule.h"

class CountingPaintModule : public GdiPaintModule {
 public:
  void DrawFrame(FrameRecord* frame) override {
    ++frames;
    GdiPaintModule::DrawFrame(frame);
  }
  uint64_t frames = 0;
};

namespace {

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  // Nearest rank, rounded by the added 0.5: with 200 values, p 0.99 gives 197.01 + 0.5, so index
  // 197; p 1.0 gives the maximum.
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * double(v.size() - 1) + 0.5));
  return v[i];
}

}  // namespace

void TickTimingWindow::StartTiming() {
  timing_ = true;
  tickMicros_.clear();
  frameMicros_.clear();
  start_ = ::GetTickCount();
  framesAtStart_ = Frames();
}

void TickTimingWindow::RunTick() {
  if (!timing_) {
    CLumenvarWnd::RunTick();
    return;
  }
  const uint64_t framesBefore = Frames();
  LARGE_INTEGER a, b, f;
  ::QueryPerformanceCounter(&a);
  CLumenvarWnd::RunTick();
  ::QueryPerformanceCounter(&b);
  ::QueryPerformanceFrequency(&f);
  const double micros = double(b.QuadPart - a.QuadPart) * 1e6 / double(f.QuadPart);
  tickMicros_.push_back(micros);
  // A tick that painted goes into both lists, so the tick figures include it too.
  if (Frames() != framesBefore) frameMicros_.push_back(micros);
}

uint64_t TickTimingWindow::Frames() const { return paint_ != nullptr ? paint_->frames : 0; }

Module* TickTimingWindow::NewPaintModule() {
  paint_ = new CountingPaintModule();
  return paint_;
}

void TickTimingWindow::PrintReport(const char* name) const {
  // The 1 ms floor keeps the rates from dividing by zero when GetTickCount has not advanced since
  // StartTiming.
  const double seconds = std::max(0.001, double(::GetTickCount() - start_) / 1000.0);
  const uint64_t frames = Frames() - framesAtStart_;
  auto mean = [](const std::vector<double>& v) {
    double sum = 0;
    for (double t : v) sum += t;
    return v.empty() ? 0.0 : sum / double(v.size());
  };
  const size_t n = tickMicros_.size();
  std::printf("%s bench: %.1f s, %zu ticks (%.1f per second)\n", name, seconds, n, double(n) / seconds);
  std::printf("tick time: mean %.1f us, p99 %.1f us, max %.1f us\n", mean(tickMicros_),
              Percentile(tickMicros_, 0.99), Percentile(tickMicros_, 1.0));
  std::printf("frames painted: %llu (%.1f per second)\n", static_cast<unsigned long long>(frames),
              double(frames) / seconds);
  std::printf("frame time: mean %.1f us, p99 %.1f us (the ticks that painted a frame)\n", mean(frameMicros_),
              Percentile(frameMicros_, 0.99));
  std::fflush(stdout);
}
