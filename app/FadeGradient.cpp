/*
 * Computes the bar's six colours by stepping each channel from the start colour towards the end
 * colour on both sides of the bright segment. Steps must be computed before the segments, and
 * Rotate then only moves finished colours round.
 */
#include "app/FadeGradient.h"

namespace {

int32_t Channel(uint32_t colour, int i) {
  return static_cast<int32_t>((colour >> (8 * i)) & 0xFF);
}

}  // namespace

FadeGradient::FadeGradient() { SetColors(0, 0xFFFFFF); }

void FadeGradient::SetColors(uint32_t start, uint32_t end) {
  start_ = start & 0xFFFFFF;
  end_ = end & 0xFFFFFF;
  ComputeSteps();
  segments_[kBrightIndex] = start_;
  for (int i = kBrightIndex - 1; i >= 0; --i) {
    segments_[i] = StepColour(segments_[i + 1]);
  }
  for (int i = kBrightIndex + 1; i < kSegments; ++i) {
    segments_[i] = StepColour(segments_[i - 1]);
  }
}

// From 0x1A462E to 0x429473 the low channel goes from 46 to 115: step (46 - 115) / 3 = -23, giving
// 46, 69, 92, 115. The high channel, 26 to 66, has step -13 and ends at 65, one short.
void FadeGradient::ComputeSteps() {
  for (int c = 0; c < 3; ++c) {
    // C++ division truncates towards zero, as the steps need.
    steps_[c] = (Channel(start_, c) - Channel(end_, c)) / kBrightIndex;
  }
}

uint32_t FadeGradient::StepColour(uint32_t colour) const {
  uint32_t out = 0;
  for (int c = 0; c < 3; ++c) {
    int32_t value = Channel(colour, c) - steps_[c];
    int32_t limit = Channel(end_, c);
    if (steps_[c] < 0 && value > limit) value = limit;
    if (steps_[c] > 0 && value < limit) value = limit;
    out |= static_cast<uint32_t>(value & 0xFF) << (8 * c);
  }
  return out;
}

void FadeGradient::Rotate(bool towardsLast) {
  if (towardsLast) {
    uint32_t last = segments_[kSegments - 1];
    for (int i = kSegments - 1; i > 0; --i) segments_[i] = segments_[i - 1];
    segments_[0] = last;
  } else {
    uint32_t first = segments_[0];
    for (int i = 0; i < kSegments - 1; ++i) segments_[i] = segments_[i + 1];
    segments_[kSegments - 1] = first;
  }
}

// The last segment takes the remainder: for extent 100 the edges are 0, 16, 32, 48, 64, 80 and
// 100.
int32_t FadeGradient::Edge(int i, int32_t extent) {
  if (i >= kSegments) return extent;
  return i * (extent / kSegments);
}
