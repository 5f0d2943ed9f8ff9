// A baseline timed inside a benchmark program, so that a benchmark prints
// its ratio to the baseline measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

// The median time of one call of f over the samples, in nanoseconds.
template <class F>
double MedianNanos(F&& f, int samples = 15) {
  f();  // warm the caches
  std::vector<double> times;
  for (int i = 0; i < samples; ++i) {
    const auto start = std::chrono::steady_clock::now();
    f();
    const auto end = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::nano>(end - start).count());
  }
  std::nth_element(times.begin(), times.begin() + samples / 2, times.end());
  return times[size_t(samples / 2)];
}

// Wall time of a benchmark's loop: started before the loop, read after it.
class LoopClock {
 public:
  LoopClock() : start_(std::chrono::steady_clock::now()) {}
  double NanosPerIteration(const benchmark::State& state) const {
    const auto end = std::chrono::steady_clock::now();
    const double total = std::chrono::duration<double, std::nano>(end - start_).count();
    return state.iterations() > 0 ? total / double(state.iterations()) : 0.0;
  }

 private:
  std::chrono::steady_clock::time_point start_;
};
