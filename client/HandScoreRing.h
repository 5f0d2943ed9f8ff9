// The per-seat values of the last 30 hands, the running total of every
// value ever added, and the count of hands added. Hand k (counted from 0)
// lies in slot k mod 30.
//
// Portable.
#pragma once

#include <cstdint>

class HandScoreRing {
 public:
  static constexpr int kSeats = 8;
  static constexpr int kHands = 30;

  void Reset();
  // Adds one hand: values[s] for every seat below seatCount (at most 8).
  // Answers the new count.
  int32_t Add(const int32_t* values, int seatCount);

  int32_t Score(int seat, int slot) const { return scores_[seat][slot]; }
  int64_t Total(int seat) const { return totals_[seat]; }
  int32_t Count() const { return counter_; }

 private:
  int32_t scores_[kSeats][kHands] = {};
  int64_t totals_[kSeats] = {};
  int32_t counter_ = 0;
};
