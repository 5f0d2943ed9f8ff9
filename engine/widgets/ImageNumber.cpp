/*
 * Shows an integer through ImageText's glyphs. Changes of value_ end in Redraw, which writes the
 * number in decimal, adds the suffix while its flag is set and passes the text to SetText.
 * Counting is a timed action: CountTo posts it and CountStep moves the value until it returns 1.
 * Create comes first, since SetText draws nothing without a canvas.
 */
#include "engine/widgets/ImageNumber.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/scene/ActionRecord.h"

namespace {
struct CountParams {
  int32_t target;
  int32_t step;
};
static_assert(sizeof(CountParams) <= kActionParamBytes, "the count's parameters fit an action record");
}  // namespace

void ImageNumber::Create(const char* imageName, uint32_t flags) {
  if (!imageName) return;
  ImageInfo info;
  GetResource(&info, imageName, 0);
  ImageText::Create(2 * info.width, info.height, flags);
  for (int d = 0; d <= 9; ++d) {
    char digit[4];
    std::snprintf(digit, sizeof digit, "%d", d);
    ImageInfo frame;
    GetResource(&frame, imageName, d);
    AddGlyph(digit, &frame);
  }
}

void ImageNumber::SetValue(int32_t value) {
  value_ = value;
  Redraw();
}

void ImageNumber::SetSuffix(const char* text) {
  suffix_ = text ? text : "";
  SetTextFlags(GetTextFlags() | kTextShowSuffix);
}

void ImageNumber::ClearSuffix() {
  SetTextFlags(GetTextFlags() & ~uint32_t(kTextShowSuffix));
  Redraw();
}

void ImageNumber::AddValue(int32_t delta) {
  // Added in 64 bits, so a sum outside the int32_t range wraps in the cast instead of overflowing
  // a signed addition.
  value_ = static_cast<int32_t>(int64_t(value_) + delta);
  Redraw();
}

void ImageNumber::Redraw() {
  std::string text = std::to_string(value_);
  if (GetTextFlags() & kTextShowSuffix) text += suffix_;
  SetText(text.c_str());
}

int32_t ImageNumber::CountStep(SceneObject* target, void* params, GameCore*, uint32_t) {
  ImageNumber* number = dynamic_cast<ImageNumber*>(target);
  if (!number) return 1;
  const CountParams* p = static_cast<const CountParams*>(params);
  // From 0 to 25 by 10 the value goes 10, 20; then the gap of 5 is within the step and 25 is set
  // exactly. Two int32_t can differ by more than an int32_t holds, hence the 64-bit gap.
  const int64_t gap = int64_t(p->target) - number->value_;
  if (std::llabs(gap) > p->step) {
    number->AddValue(gap > 0 ? p->step : -p->step);
    return 0;
  }
  number->SetValue(p->target);
  return 1;
}

void ImageNumber::CountTo(int32_t target, int32_t step, uint32_t interval, const EventRecord* done) {
  ActionRecord* record = NewActionRecord();
  if (!record) return;
  const int64_t magnitude = std::llabs(int64_t(step));
  // With a step of 0 the gap would not shrink and the count would not end. The magnitude of
  // INT32_MIN is one too large for int32_t, so it is cut to INT32_MAX.
  CountParams p{target, magnitude == 0 ? 1 : static_cast<int32_t>(magnitude > INT32_MAX ? INT32_MAX : magnitude)};
  PostAction(record, this, CountStep, interval ? interval : MinActionSteps(), done, &p, sizeof p);
}

void ImageNumber::StopCounting() { StopObjectActions(GetId()); }
