/*
 * Records hands in a ring per seat while the totals keep what the ring overwrites.
 */
#include "client/HandScoreRing.h"

#include <cstdint>
#include <cstring>

void HandScoreRing::Reset() {
  std::memset(scores_, 0, sizeof(scores_));
  std::memset(totals_, 0, sizeof(totals_));
  counter_ = 0;
}

int32_t HandScoreRing::Add(const int32_t* values, int seatCount) {
  // Hand 30 gets slot 0 again, replacing hand 0.
  int slot = counter_ % kHands;
  if (seatCount > kSeats) seatCount = kSeats;
  for (int s = 0; s < seatCount; ++s) {
    scores_[s][slot] = values[s];
    totals_[s] += values[s];
  }
  if (counter_ < INT32_MAX) ++counter_;
  return counter_;
}
