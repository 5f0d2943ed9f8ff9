// The colours of the wait dialog's animated bar: six segments, the bright
// one fourth, fading towards the end colour on both sides, rotated one
// segment per animation step. Colours are COLORREF words (red in the low
// byte).
//
// Portable.
#pragma once

#include <array>
#include <cstdint>

class FadeGradient {
 public:
  static constexpr int kSegments = 6;
  static constexpr int kBrightIndex = 3;

  FadeGradient();

  // Stores both colours and computes the six segment colours.
  void SetColors(uint32_t start, uint32_t end);
  // One animation step: every colour moves one segment towards the last
  // (the last wraps to the first) when towardsLast, else the other way.
  void Rotate(bool towardsLast);

  uint32_t Segment(int i) const { return segments_[i]; }
  uint32_t StartColor() const { return start_; }
  uint32_t EndColor() const { return end_; }

  // The segments' extents across a client width (or height): segment i
  // spans [Edge(i), Edge(i + 1)); the last one reaches the far edge.
  static int32_t Edge(int i, int32_t extent);

 private:
  // The per-channel step: (start - end) / 3, truncated towards 0.
  void ComputeSteps();
  // Each channel minus its step, never passing the end colour's channel.
  uint32_t StepColour(uint32_t colour) const;

  std::array<uint32_t, kSegments> segments_{};
  uint32_t start_ = 0;
  uint32_t end_ = 0xFFFFFF;
  std::array<int32_t, 3> steps_{};
};
