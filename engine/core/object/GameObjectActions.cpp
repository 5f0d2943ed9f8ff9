// The timed-action starters of the facade: each checks its arguments, fills
// a record from the object module's pool and posts it (message 1023); the
// object module adds it on its next run to the group open at that moment.
#include <cmath>
#include <cstring>

#include "engine/core/util/GameCore.h"
#include "engine/core/object/GameObject.h"
#include "engine/core/scene/ObjectModule.h"
#include "engine/imaging/ImageFrameHandle.h"

namespace {

// An interval of 10 becomes 30, while 45 stays 45.
uint32_t AtLeastMin(uint32_t interval) { return interval < kMinActionInterval ? kMinActionInterval : interval; }

// Absolute value of the integer part.
double WholeMagnitude(double v) { return std::fabs(std::trunc(v)); }

}  // namespace

// Testing the core here lets PostAction use GetCore() without a check. Starters call this after
// their argument checks, so a refused start takes no record from the pool.
ActionRecord* GameObject::NewActionRecord() const {
  ObjectModule* objects = GetObjectModule();
  return objects && GetCore() ? objects->NewAction() : nullptr;
}

// The parameters are copied byte for byte into the record, so a starter can pass a local struct.
// That struct must be plain data and fit into record->params. The end event is copied as well;
// with a null end the record keeps the one it came with.
uint64_t GameObject::PostAction(ActionRecord* record, SceneObject* target, ActionStep step,
                                uint32_t interval, const EventRecord* end, const void* params,
                                size_t paramBytes) const {
  record->target = target;
  if (end) record->endEvent = *end;
  record->step = step;
  record->interval = interval;
  if (params && paramBytes) std::memcpy(record->params, params, paramBytes);
  GetCore()->PostMessage(kObjectModuleId, kMsgAddAction, reinterpret_cast<MessageWord>(record), 0);
  return record->serial;
}

uint64_t GameObject::StartAction(SceneObject* target, double step, int32_t count, uint32_t interval,
                                 double maximum, double minimum, const EventRecord* end) {
  if (!target) return 0;
  ActionRecord* r = NewActionRecord();
  if (!r) return 0;
  // The order of the fields differs from that of the arguments: maximum and minimum come before
  // count.
  PulseParams p{step, maximum, minimum, count};
  return PostAction(r, target, PulseStep, AtLeastMin(interval), end, &p, sizeof p);
}

uint64_t GameObject::StartRotateTo(SceneObject* target, double step, double angle, uint32_t interval,
                                   const EventRecord* end) {
  if (!target) return 0;
  ActionRecord* r = NewActionRecord();
  if (!r) return 0;
  RotateParams p{step, angle};
  return PostAction(r, target, RotateStep, AtLeastMin(interval), end, &p, sizeof p);
}

uint64_t GameObject::StartFadeTo(SceneObject* target, double step, double alpha, uint32_t interval,
                                 const EventRecord* end) {
  if (!target || step == 0.0) return 0;
  const double now = target->GetAlpha();
  // Refuses a fade whose step leads away from its goal. With alpha now 50 and a goal of 100, a
  // step of -10 answers 0 and a step of 10 is accepted. Being at the goal already is no reason to
  // refuse.
  if ((step < 0 && now < alpha) || (step > 0 && now > alpha)) return 0;
  ActionRecord* r = NewActionRecord();
  if (!r) return 0;
  FadeParams p{step, alpha};
  return PostAction(r, target, FadeStep, AtLeastMin(interval), end, &p, sizeof p);
}

uint64_t GameObject::StartSetActive(SceneObject* target, bool active, const EventRecord* end) {
  if (!target) return 0;
  ActionRecord* r = NewActionRecord();
  if (!r) return 0;
  SetActiveParams p{static_cast<uint8_t>(active ? 1 : 0)};
  return PostAction(r, target, SetActiveStep, kMinActionInterval, end, &p, sizeof p);
}

uint64_t GameObject::StartMoveTo(SceneObject* target, int32_t x, int32_t y, double speed,
                                 double acceleration, double maximumSpeed, const EventRecord* end) {
  if (!target) return 0;
  ActionRecord* r = NewActionRecord();
  if (!r) return 0;
  MoveParams p{};
  // Sign and fraction are dropped, so -7.9 becomes 7 and 0.5 becomes 0.
  p.speed = WholeMagnitude(speed);
  p.acceleration = WholeMagnitude(acceleration);
  p.maximumSpeed = WholeMagnitude(maximumSpeed);
  p.x = static_cast<double>(x);
  p.y = static_cast<double>(y);
  // A maximum of 0 means practically no limit. The test follows the truncation, so a maximum of
  // 0.5 ends up here too.
  if (p.maximumSpeed == 0.0) p.maximumSpeed = 99999999.0;
  // Stepped on every tick: MoveStep keeps the marks every kMinActionInterval
  // ms and shows the target between them.
  return PostAction(r, target, MoveStep, 0, end, &p, sizeof p);
}

// The delay serves as both parameter and step interval, and is not raised to the minimum: 5 ms
// stays 5. There is no target object.
uint64_t GameObject::StartDelay(uint32_t ms, const EventRecord* end) {
  ActionRecord* r = NewActionRecord();
  if (!r) return 0;
  DelayParams p{ms};
  return PostAction(r, nullptr, DelayStep, ms, end, &p, sizeof p);
}

uint64_t GameObject::StartTimeout(uint32_t ms, const EventRecord* end) {
  ActionRecord* r = NewActionRecord();
  if (!r) return 0;
  // The start time is taken at the call, not at the first step, so time spent waiting in the queue
  // or in a group is part of the timeout.
  TimeoutParams p{GetTime(), ms};
  return PostAction(r, nullptr, TimeoutStep, 0, end, &p, sizeof p);
}

// The event's own target becomes the action's target and must exist at the call, otherwise the
// start is refused. The event is copied into the parameters, and no end event is attached.
uint64_t GameObject::StartRepeatEvent(uint32_t interval, int32_t count, const EventRecord* event) {
  if (interval == 0 || !event) return 0;
  SceneObject* target = FindById(event->target);
  if (!target) return 0;
  ActionRecord* r = NewActionRecord();
  if (!r) return 0;
  RepeatParams p{interval, count, 0, *event};
  return PostAction(r, target, RepeatEventStep, interval, nullptr, &p, sizeof p);
}

uint64_t GameObject::StartFrameAnimation(SceneObject* picture, uint32_t mode, uint32_t value,
                                         uint32_t startFrame, uint32_t interval,
                                         const EventRecord* end) {
  if (!picture) return 0;
  CImageFrameHandle* image = picture->GetImage();
  FrameAnimationParams p{startFrame, mode, value, 0};
  switch (mode) {
    case kFrameAnimCycles:
      // Turns cycles into a total of frame values: 3 cycles of an image totalling 400 give 1200.
      // The value 0xFFFFFFFF is kept out of the multiplication and gives 0, as does a picture
      // without an image.
      p.limit = value == 0xFFFFFFFFu ? 0 : value * (image ? image->GetTotalFrameValue() : 0);
      break;
    case kFrameAnimFrames:
      if (image) {
        const uint32_t current = static_cast<uint32_t>(image->GetFrame());
        // Adds up the frames after the current one: at frame 2 with value 3 it sums frames 3, 4
        // and 5. The count starts at the image's present frame, not at startFrame.
        for (uint32_t i = 1; i <= value; ++i) p.limit += image->GetFrameValue(current + i);
      }
      break;
    case kFrameAnimUntil:
      p.limit = value;
      break;
    default:
      // An unknown mode is rewritten to stepwise, and the interval choice below relies on that
      // corrected p.mode.
      p.mode = kFrameAnimStepwise;
      p.limit = value;
      break;
  }
  ActionRecord* r = NewActionRecord();
  if (!r) return 0;
  // Only stepwise mode uses the caller's interval, and without raising it to the minimum; the
  // other modes run at the fixed 30 ms.
  const uint32_t steps = p.mode == kFrameAnimStepwise ? interval : kMinActionInterval;
  return PostAction(r, picture, FrameAnimationStep, steps, end, &p, sizeof p);
}

uint64_t GameObject::StartPlaySound(const char* name, uint32_t repeats, const EventRecord* done) {
  // The longest name accepted has 31 characters, which leaves room for the terminating zero.
  if (!name || std::strlen(name) >= kActionSoundNameBytes) return 0;
  ActionRecord* r = NewActionRecord();
  if (!r) return 0;
  PlaySoundParams p{};
  // The copy leaves the terminator out; it comes from the zero-filled p.
  std::memcpy(p.name, name, std::strlen(name));
  p.repeats = repeats;
  if (done) p.event = *done;
  // The done event travels in the parameters for PlaySoundStep, so the record gets no end event.
  return PostAction(r, nullptr, PlaySoundStep, 0, nullptr, &p, sizeof p);
}

uint64_t GameObject::StartDestroy(SceneObject* target, const EventRecord* end) {
  if (!target) return 0;
  ActionRecord* r = NewActionRecord();
  if (!r) return 0;
  // No target pointer: the step removes by id (see DestroyStep).
  DestroyParams p{target->GetId()};
  return PostAction(r, nullptr, DestroyStep, kMinActionInterval, end, &p, sizeof p);
}

uint64_t GameObject::StartResize(SceneObject* target, int32_t width, int32_t height,
                                 int32_t endWidth, int32_t endHeight, int32_t widthStep,
                                 int32_t heightStep, const EventRecord* end) {
  if (!target) return 0;
  ActionRecord* r = NewActionRecord();
  if (!r) return 0;
  ResizeParams p{width, height, endWidth, endHeight, widthStep, heightStep};
  return PostAction(r, target, ResizeStep, kMinActionInterval, end, &p, sizeof p);
}

uint64_t GameObject::StartFlip(SceneObject* canvas, int32_t step, int32_t end,
                               const ImageInfo& otherFace, uint32_t interval,
                               const EventRecord* endEvent) {
  if (!canvas) return 0;
  ActionRecord* r = NewActionRecord();
  if (!r) return 0;
  FlipParams p{};
  p.step = step;
  p.end = end;
  p.faceFlag = 0;
  p.other = otherFace;
  // The width is noted at the start, before any step of the flip has run, and cut to whole pixels.
  p.fullWidth = static_cast<int32_t>(canvas->GetWidth());
  p.angle = 0;
  return PostAction(r, canvas, FlipStep, AtLeastMin(interval), endEvent, &p, sizeof p);
}

uint64_t GameObject::StartCallback(ActionCallback function, const void* data, uint32_t size) {
  // A block larger than the record holds is refused rather than cut: the
  // callee would read past what it was given.
  if (!function || size > kCallbackDataBytes || (size && !data)) return 0;
  ActionRecord* r = NewActionRecord();
  if (!r) return 0;
  CallbackParams p{};
  p.function = function;
  // The copy is skipped for size 0, where data may be null. The size is not stored, so the
  // function has to know the layout of its block; unused bytes are zero.
  if (size) std::memcpy(p.data, data, size);
  return PostAction(r, nullptr, CallbackStep, kMinActionInterval, nullptr, &p, sizeof p);
}
