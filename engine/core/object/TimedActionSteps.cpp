/*
 * Advances running actions on scene objects, one function per kind of action, each returning 1
 * when finished and 0 to be called again. The parameter block is cast unchecked, so it must be the
 * type that belongs to the function. Several steps keep their progress in that block and need the
 * same one back on each call. Moves, delays, repeats and most frame animations follow the elapsed
 * time, whereas pulses, turns, fades, resizes and flips advance once per call, so their pace
 * depends on how often they are called.
 */
#include "engine/core/object/TimedActionSteps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/util/GameCore.h"
#include "engine/core/music/MusicModule.h"
#include "engine/core/object/GameObject.h"
#include "engine/core/scene/ObjectModule.h"
#include "engine/core/scene/SceneObject.h"
#include "engine/imaging/ImageFrameHandle.h"

namespace {

// Truncation toward zero as an integer (the step rules count whole pixels
// and degrees).
int64_t Trunc(double v) { return static_cast<int64_t>(v); }

// Moves `from` by |step| toward `to` without passing it.
int32_t Approach(int32_t from, int32_t to, int32_t step) {
  // Widened to 64 bits so that neither the absolute value nor the sum can overflow. The sign of
  // the step is ignored: from 10 to 3 by -4 gives 6, then 3.
  const int64_t s = std::llabs(static_cast<int64_t>(step));
  if (from < to) return static_cast<int32_t>(std::min<int64_t>(int64_t(from) + s, to));
  if (from > to) return static_cast<int32_t>(std::max<int64_t>(int64_t(from) - s, to));
  return from;
}

}  // namespace

// Alpha swings between the two bounds, and `count` falls only at the upper one, so a pulse
// finishes at its maximum. With step 0.3 and maximum 1.0, alpha 0.9 becomes 1.0, the step turns to
// -0.3 and one count is used.
int32_t PulseStep(SceneObject* target, void* params, GameCore*, uint32_t) {
  PulseParams* p = static_cast<PulseParams*>(params);
  double a = target->GetAlpha() + p->step;
  if (a <= p->minimum) {
    a = p->minimum;
    if (p->step < 0) p->step = -p->step;
  } else if (a > p->maximum) {
    a = p->maximum;
    if (p->step > 0) p->step = -p->step;
    --p->count;
  }
  target->SetAlpha(a);
  target->Refresh();
  return p->count == 0 ? 1 : 0;
}

int32_t RotateStep(SceneObject* target, void* params, GameCore*, uint32_t) {
  const RotateParams* p = static_cast<const RotateParams*>(params);
  target->RotateBy(p->step);
  // Less than one step away, in whole degrees, counts as arrived and snaps to the goal. With step
  // 10 and goal 90, 81 finishes but 80 takes another step.
  const bool done = std::llabs(Trunc(target->GetAngle() - p->angle)) < std::llabs(Trunc(p->step));
  if (done) target->SetAngle(p->angle);
  target->Refresh();
  return done ? 1 : 0;
}

int32_t FadeStep(SceneObject* target, void* params, GameCore*, uint32_t) {
  const FadeParams* p = static_cast<const FadeParams*>(params);
  const double alpha = target->GetAlpha();
  // Tested before stepping, so the call that reaches the goal still returns 0 and the next one
  // finishes. From 0.9 by 0.25 toward 1.0, this call shows 1.0 and the following one returns 1.
  if ((p->step < 0 && alpha <= p->alpha) || (p->step > 0 && alpha >= p->alpha)) {
    target->SetAlpha(p->alpha);
    target->Refresh();
    return 1;
  }
  double next = alpha + p->step;
  if (next < 0.0) next = 0.0;
  if (next > 1.0) next = 1.0;
  target->SetAlpha(next);
  target->Refresh();
  return 0;
}

int32_t SetActiveStep(SceneObject* target, void* params, GameCore*, uint32_t) {
  if (static_cast<const SetActiveParams*>(params)->active) {
    target->Activate();
  } else {
    target->Deactivate();
  }
  target->Refresh();
  return 1;
}

namespace {

// One mark of a move: the speed grows by the acceleration (up to the
// highest speed), and the place moves by the speed toward the target, or
// onto it when it is within the speed.
void NextMark(MoveParams* p, double x, double y, double* nx, double* ny) {
  p->speed += p->acceleration;
  // The cap applies only while accelerating; a move that slows down is not held to it.
  if (p->acceleration > 0 && p->speed > p->maximumSpeed) p->speed = p->maximumSpeed;
  const double tx = p->x, ty = p->y;
  *nx = x;
  *ny = y;
  if (x == tx && y == ty) {
    // already there
  } else if (x == tx) {
    if (static_cast<double>(std::llabs(Trunc(y - ty))) <= p->speed) {
      *ny = ty;
    } else {
      *ny = y <= ty ? y + p->speed : y - p->speed;
    }
  } else if (y == ty) {
    if (static_cast<double>(std::llabs(Trunc(x - tx))) <= p->speed) {
      *nx = tx;
    } else {
      *nx = x <= tx ? x + p->speed : x - p->speed;
    }
  } else {
    // The fraction is dropped, so a distance of 5.9 counts as within speed 5. Otherwise the step
    // is split by direction: from (0, 0) to (30, 40) at speed 10, d is 50 and the next mark is (6,
    // 8).
    const double d = static_cast<double>(Trunc(std::sqrt((tx - x) * (tx - x) + (ty - y) * (ty - y))));
    if (d <= p->speed) {
      *nx = tx;
      *ny = ty;
    } else {
      *nx = x + p->speed * (tx - x) / d;
      *ny = y + p->speed * (ty - y) / d;
    }
  }
}

bool Near(double a, double b) { return std::fabs(a - b) < 1e-6; }

}  // namespace

// Keeps two marks one kMinActionInterval apart and shows a place between them, so the speed is per
// interval, however often the step is called.
int32_t MoveStep(SceneObject* target, void* params, GameCore*, uint32_t elapsed) {
  MoveParams* p = static_cast<MoveParams*>(params);
  // A target not standing where this step last put it was moved by other code, and the route then
  // starts afresh from its present place.
  const bool movedElsewhere =
      p->started && (!Near(target->GetX(), p->shownX) || !Near(target->GetY(), p->shownY));
  if (!p->started || movedElsewhere) {
    // The first mark is taken at once, from where the target stands.
    p->started = 1;
    p->markTime = elapsed;
    NextMark(p, target->GetX(), target->GetY(), &p->fromX, &p->fromY);
    NextMark(p, p->fromX, p->fromY, &p->toX, &p->toY);
  }
  const bool arrived = p->fromX == p->x && p->fromY == p->y;
  // Catches up on intervals missed since the last call. If 2.5 have passed, two marks are taken
  // and the fraction below becomes 0.5; reaching the target ends the loop early.
  while (!arrived && elapsed - p->markTime >= kMinActionInterval) {
    p->markTime += kMinActionInterval;
    p->fromX = p->toX;
    p->fromY = p->toY;
    if (p->fromX == p->x && p->fromY == p->y) break;
    NextMark(p, p->fromX, p->fromY, &p->toX, &p->toY);
  }
  double nx = p->fromX, ny = p->fromY;
  const bool done = nx == p->x && ny == p->y;
  if (!done) {
    const double f = double(elapsed - p->markTime) / double(kMinActionInterval);
    nx += (p->toX - p->fromX) * f;
    ny += (p->toY - p->fromY) * f;
  }
  target->MoveTo(nx, ny);
  target->Refresh();
  // Read back from the target instead of storing nx and ny, so a place the target itself adjusts
  // is not mistaken for an outside move.
  p->shownX = target->GetX();
  p->shownY = target->GetY();
  return done ? 1 : 0;
}

int32_t DelayStep(SceneObject*, void* params, GameCore*, uint32_t elapsed) {
  return elapsed >= static_cast<const DelayParams*>(params)->ms ? 1 : 0;
}

int32_t TimeoutStep(SceneObject*, void* params, GameCore* core, uint32_t) {
  const TimeoutParams* p = static_cast<const TimeoutParams*>(params);
  // Measured on the core's clock from the stored start, not by `elapsed`, and the limit must be
  // exceeded, whereas DelayStep finishes on reaching it.
  return core->GetTime() - p->start > p->ms ? 1 : 0;
}

int32_t RepeatEventStep(SceneObject* target, void* params, GameCore*, uint32_t elapsed) {
  RepeatParams* p = static_cast<RepeatParams*>(params);
  // Sends all events that have fallen due: with interval 100, elapsed 350 and one sent, two more
  // go out. The interval must not be zero, and a count of zero or less sets no end.
  while (p->sent < elapsed / p->interval) {
    if (!(p->count <= 0 || p->sent < static_cast<uint32_t>(p->count))) break;
    // The handler gets a copy, so changes it makes do not leak into later repeats.
    EventRecord copy = p->event;
    target->HandleEvent(&copy);
    ++p->sent;
  }
  return p->count > 0 && p->sent >= static_cast<uint32_t>(p->count) ? 1 : 0;
}

int32_t FrameAnimationStep(SceneObject* target, void* params, GameCore*, uint32_t elapsed) {
  FrameAnimationParams* p = static_cast<FrameAnimationParams*>(params);
  CImageFrameHandle* image = target->GetImage();
  if (!image || !image->IsCurrent()) return 1;
  const uint32_t count = image->GetFrameCount();
  if (p->mode == kFrameAnimStepwise) {
    image->NextFrame();
    target->Refresh();
    // In this mode `limit` counts calls, not time; 3 ends on the third.
    return --p->limit == 0 ? 1 : 0;
  }
  const int32_t before = image->GetFrame();
  image->SelectFrameByTime(elapsed, p->startFrame);
  if (image->GetFrame() != before) target->Refresh();
  switch (p->mode) {
    case kFrameAnimCycles:
      if (p->limit != 0 && elapsed >= p->limit) {
        // Ends on the frame before the start frame, which completes the cycle. Adding count first
        // avoids going below zero: with 8 frames, start 0 gives 7 and start 3 gives 2.
        if (count) image->SetFrame((p->startFrame + count - 1) % count);
        target->Refresh();
        return 1;
      }
      return 0;
    case kFrameAnimFrames:
      // Stops on whatever frame the time has selected; a limit of 0 runs on.
      return p->limit != 0 && elapsed >= p->limit ? 1 : 0;
    default:  // kFrameAnimUntil
      if (elapsed >= p->limit) {
        // The limit serves twice here, as the end time and, through its low 16 bits, as the final
        // frame: 1005 with 8 frames ends on frame 5.
        if (count) image->SetFrame((p->limit & 0xFFFFu) % count);
        target->Refresh();
        return 1;
      }
      return 0;
  }
}

int32_t PlaySoundStep(SceneObject*, void* params, GameCore* core, uint32_t) {
  const PlaySoundParams* p = static_cast<const PlaySoundParams*>(params);
  if (MusicModule* music = dynamic_cast<MusicModule*>(core->GetModule(kMusicModuleId))) {
    // An event code of 0 means no event, which is passed as null.
    music->PlaySound(p->name, static_cast<int32_t>(p->repeats), p->event.code ? &p->event : nullptr);
  }
  return 1;
}

int32_t DestroyStep(SceneObject*, void* params, GameCore* core, uint32_t) {
  // The object is named by id, not by pointer: the record may wait in the
  // posted queue while other code removes the object, and removing an id
  // twice is harmless.
  if (ObjectModule* objects = dynamic_cast<ObjectModule*>(core->GetModule(kObjectModuleId))) {
    objects->RemoveObject(static_cast<const DestroyParams*>(params)->id);
  }
  return 1;
}

int32_t ResizeStep(SceneObject* target, void* params, GameCore*, uint32_t) {
  ResizeParams* p = static_cast<ResizeParams*>(params);
  // `width` and `height` hold the size now wanted. A target that does not have it yet is first
  // brought to it, and only then does the size move toward the end: 100 to 130 by 20 goes through
  // 120.
  if (target->GetWidth() != p->width || target->GetHeight() != p->height) {
    target->SetSizeClamped(p->width, p->height);
  } else {
    p->width = Approach(p->width, p->endWidth, p->widthStep);
    p->height = Approach(p->height, p->endHeight, p->heightStep);
    target->SetSizeClamped(p->width, p->height);
  }
  target->Refresh();
  return p->width == p->endWidth && p->height == p->endHeight ? 1 : 0;
}

int32_t FlipStep(SceneObject* target, void* params, GameCore*, uint32_t) {
  FlipParams* p = static_cast<FlipParams*>(params);
  // The opening call shows the full width and only moves the angle on.
  if (p->angle == 0) {
    target->SetSize(p->fullWidth, target->GetHeight());
    target->Refresh();
    p->angle += p->step;
    return 0;
  }
  // Makes the last picture fall exactly on the end angle: step 50 and end 180 give 50, 100, 150,
  // 180.
  if (p->angle > p->end) p->angle = p->end;
  const float c = std::cos(static_cast<float>(p->angle) * 3.1415927f / 180.0f);
  // Swaps pictures once per crossing of the edge-on position, since the flag turns over with each
  // swap. With the flag false, 60 degrees (cosine 0.5) keeps the picture and 120 (cosine -0.5)
  // swaps it. A full width of 200 is shown as 100 at both.
  if ((c >= 0 && p->faceFlag) || (c < 0 && !p->faceFlag)) {
    if (CImageFrameHandle* image = target->GetImage()) {
      ImageInfo shown;
      image->GetAttributes(&shown);
      image->SetAttributes(p->other);
      // The replaced attributes are kept, so another crossing brings the first picture back.
      p->other = shown;
    }
    p->faceFlag = !p->faceFlag;
  }
  target->SetSize(static_cast<double>(p->fullWidth) * std::fabs(c), target->GetHeight());
  target->Refresh();
  // Judged before the angle moves on, so the end position has been shown when the action finishes.
  const bool done = p->angle >= p->end;
  p->angle += p->step;
  return done ? 1 : 0;
}

int32_t CallbackStep(SceneObject*, void* params, GameCore*, uint32_t) {
  CallbackParams* p = static_cast<CallbackParams*>(params);
  // A null function is skipped, and the action still finishes.
  if (p->function) p->function(p->data);
  return 1;
}
