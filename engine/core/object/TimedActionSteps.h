// The step functions of the timed actions and the parameter blocks that the
// starters of GameObject copy into ActionRecord::params. A step answers
// non-zero when its action has finished.
#pragma once

#include <cstdint>

#include "engine/core/scene/ActionRecord.h"
#include "engine/core/util/EventRecord.h"
#include "engine/imaging/ImageRecord.h"

class GameCore;
class SceneObject;

// Modes of a frame animation.
enum FrameAnimationMode : uint32_t {
  kFrameAnimCycles = 0,     // value whole periods, then the frame before the start
  kFrameAnimFrames = 1,     // the next value frames' worth of time
  kFrameAnimUntil = 2,      // value milliseconds, then frame number value
  kFrameAnimStepwise = 4,   // value single frame advances, one per step
};

struct PulseParams {  // alpha running between two bounds
  double step;
  double maximum;
  double minimum;
  int32_t count;
};
struct RotateParams {
  double step;
  double angle;
};
struct FadeParams {
  double step;
  double alpha;
};
struct SetActiveParams {
  uint8_t active;
};
// A move steps its speed toward the target every kMinActionInterval ms
// (its marks); between two marks it is shown on the line from one mark's
// place to the next by the time gone, so it moves on every tick.
struct MoveParams {
  double speed;
  double acceleration;
  double maximumSpeed;
  double x;
  double y;
  // The place of the last mark reached and of the next one.
  double fromX, fromY, toX, toY;
  // Where the step last put the target; anything else moved it when it is
  // elsewhere, and the marks start again from there.
  double shownX, shownY;
  // Time of the last mark (ms since the move's first step); 1 once the
  // first mark is taken.
  uint32_t markTime;
  uint32_t started;
};
struct DelayParams {
  uint32_t ms;
};
struct TimeoutParams {
  uint32_t start;
  uint32_t ms;
};
struct RepeatParams {
  uint32_t interval;
  int32_t count;
  uint32_t sent;
  EventRecord event;
};
struct FrameAnimationParams {
  uint32_t startFrame;
  uint32_t mode;
  uint32_t value;
  uint32_t limit;
};
struct PlaySoundParams {
  char name[32];
  uint32_t repeats;
  EventRecord event;
};
struct DestroyParams {
  uint32_t id;
};
struct ResizeParams {
  int32_t width;
  int32_t height;
  int32_t endWidth;
  int32_t endHeight;
  int32_t widthStep;
  int32_t heightStep;
};
struct FlipParams {
  int32_t step;
  int32_t end;
  int32_t faceFlag;   // set while the other face is shown
  ImageInfo other;    // the face not shown now
  int32_t fullWidth;
  int32_t angle;
};
struct CallbackParams {
  void (*function)(void*);
  alignas(8) uint8_t data[60];
};

static_assert(sizeof(PulseParams) <= kActionParamBytes, "pulse parameters fit the record");
static_assert(sizeof(MoveParams) <= kActionParamBytes, "move parameters fit the record");
static_assert(sizeof(RepeatParams) <= kActionParamBytes, "repeat parameters fit the record");
static_assert(sizeof(PlaySoundParams) <= kActionParamBytes, "sound parameters fit the record");
static_assert(sizeof(FlipParams) <= kActionParamBytes,
              "flip parameters with a whole image state fit the record");
static_assert(sizeof(CallbackParams) <= kActionParamBytes,
              "a callback pointer and its data fit the record");

int32_t PulseStep(SceneObject* target, void* params, GameCore* core, uint32_t elapsed);
int32_t RotateStep(SceneObject* target, void* params, GameCore* core, uint32_t elapsed);
int32_t FadeStep(SceneObject* target, void* params, GameCore* core, uint32_t elapsed);
int32_t SetActiveStep(SceneObject* target, void* params, GameCore* core, uint32_t elapsed);
int32_t MoveStep(SceneObject* target, void* params, GameCore* core, uint32_t elapsed);
int32_t DelayStep(SceneObject* target, void* params, GameCore* core, uint32_t elapsed);
int32_t TimeoutStep(SceneObject* target, void* params, GameCore* core, uint32_t elapsed);
int32_t RepeatEventStep(SceneObject* target, void* params, GameCore* core, uint32_t elapsed);
int32_t FrameAnimationStep(SceneObject* target, void* params, GameCore* core, uint32_t elapsed);
int32_t PlaySoundStep(SceneObject* target, void* params, GameCore* core, uint32_t elapsed);
int32_t DestroyStep(SceneObject* target, void* params, GameCore* core, uint32_t elapsed);
int32_t ResizeStep(SceneObject* target, void* params, GameCore* core, uint32_t elapsed);
int32_t FlipStep(SceneObject* target, void* params, GameCore* core, uint32_t elapsed);
int32_t CallbackStep(SceneObject* target, void* params, GameCore* core, uint32_t elapsed);
