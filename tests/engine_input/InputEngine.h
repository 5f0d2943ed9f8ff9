// The engine an input benchmark or fuzzer drives: a core on a manual clock
// with the object module and the input module, and a view of the given size
// centred on itself. Step() moves the clock on and runs the core once.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/input/InputModule.h"
#include "engine/core/scene/ObjectModule.h"
#include "engine/core/util/EngineClock.h"
#include "engine/core/util/GameCore.h"

class InputEngine {
 public:
  // inputGuarded: whether the core runs the input module guarded.
  InputEngine(int32_t viewWidth, int32_t viewHeight, bool inputGuarded)
      : InputEngine(std::make_unique<ManualEngineClock>(), viewWidth, viewHeight, inputGuarded) {}
  InputEngine(const InputEngine&) = delete;
  InputEngine& operator=(const InputEngine&) = delete;

  void Step(uint64_t ms) {
    now_ += ms;
    clock_->Set(now_);
    core_.Run();
  }

  ObjectModule* Objects() const { return objects_; }
  InputModule* Input() const { return input_; }

 private:
  InputEngine(std::unique_ptr<ManualEngineClock> clock, int32_t viewWidth, int32_t viewHeight,
              bool inputGuarded)
      : clock_(clock.get()), core_(std::move(clock)) {
    objects_ = new ObjectModule();
    core_.LoadModule(objects_, 1, 0);
    input_ = new InputModule();
    core_.LoadModule(input_, 1, inputGuarded ? 1 : 0);
    objects_->SetViewCentre(viewWidth / 2, viewHeight / 2);
    objects_->SetViewSize(viewWidth, viewHeight);
  }

  ManualEngineClock* clock_;
  GameCore core_;
  ObjectModule* objects_ = nullptr;
  InputModule* input_ = nullptr;
  uint64_t now_ = 1000;
};
