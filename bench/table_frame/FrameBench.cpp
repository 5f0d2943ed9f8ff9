// Layout and paint of the table window's scene: a resize between 1280 x 1024
// and 1050 x 600 (the surfaces resized, GameFrame::OnLayout, one engine tick
// that paints the frame into the memory surface) against the same resize
// and tick of a root that only tiles the table pattern into the background.
// The "ratio" counter is frame / background.
//
// Match tick: one engine tick of the match scene with the countdown and the
// waiting animation running, against a tick of a scene with nothing in it.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BaselineTiming.h"
#include "bench/BenchEngine.h"
#include "bench/tableview/BenchTableApp.h"
#include "engine/core/object/AreaObject.h"
#include "engine/core/util/FileUtil.h"
#include "table/frame/CGameScene.h"

namespace {

class MatchHost : public GameFrameHost {
 public:
  void EnterGame() override {}
  bool InMatch() const override { return match; }
  bool match = false;
};

// A root with nothing to draw.
class EmptyRoot : public AreaObject {};

// The table pattern tiled over the view, nothing else.
class BackgroundOnly : public AreaObject {
 public:
  void OnCreate() override {
    std::string path = NormalizePath(AppPath("skins\\frame.kjr").c_str());
    LoadResourcePack(path.c_str());
  }
  void OnLayout() override {
    ImageInfo pattern;
    GetResource(&pattern, "TablePatten", 0);
    if (pattern.width <= 0 || pattern.height <= 0) return;
    for (int32_t x = 0; x < GetViewWidth(); x += pattern.width) {
      for (int32_t y = 0; y < GetViewHeight(); y += pattern.height) {
        DrawToBackground(&pattern, x, y, pattern.width, pattern.height, 0.0);
      }
    }
  }
};

class Rig {
 public:
  enum Kind { kBackground, kFrame, kMatch, kEmpty };
  explicit Rig(Kind kind) : engine_(BenchEngineOptions(1280, 1024, FRAME_PROGRAM_DIR)) {
    if (kind == kFrame || kind == kMatch) {
      host_.match = kind == kMatch;
      auto* scene = new CGameScene();
      scene->SetHost(&host_);
      scene->SetDesktop(std::make_unique<BenchDesktop>(1280, 1024));
      scene_ = scene;
      root_ = scene;
    } else if (kind == kBackground) {
      root_ = new BackgroundOnly();
    } else {
      root_ = new EmptyRoot();
    }
    engine_.Objects()->AddObject(root_, nullptr);
    root_->SetArea(MakeRect(0, 0, 1280, 1024));
    Tick();
    if (kind == kMatch) {
      // A day of countdown, the arranging-tables animation looping.
      scene_->Match().countdown = 86400;
      scene_->ShowMatchWaiting();
      scene_->SetWaitAnimation(1);
      Tick();
    }
  }
  // One resize step: the other size, the layout, a painted frame.
  void Step() {
    big_ = !big_;
    const int32_t w = big_ ? 1280 : 1050, h = big_ ? 1024 : 600;
    engine_.Resize(w, h);
    root_->OnLayout();
    Tick();
  }
  // One engine tick 10 ms on (the countdown ticks every 100th).
  void Tick() { engine_.Tick(); }

 private:
  MatchHost host_;
  BenchEngine engine_;
  AreaObject* root_ = nullptr;
  GameFrame* scene_ = nullptr;
  bool big_ = true;
};

void BM_FrameResizeAndPaint(benchmark::State& state) {
  Rig background(Rig::kBackground);
  const double baseline = MedianNanos([&] { background.Step(); }, 31);
  Rig frame(Rig::kFrame);
  LoopClock clock;
  for (auto _ : state) frame.Step();
  const double perStep = clock.NanosPerIteration(state);
  state.counters["ratio"] = baseline > 0 ? perStep / baseline : 0;
  state.counters["background_us"] = baseline / 1000.0;
}
BENCHMARK(BM_FrameResizeAndPaint)->Unit(benchmark::kMicrosecond);

void BM_MatchTick(benchmark::State& state) {
  Rig empty(Rig::kEmpty);
  const double baseline = MedianNanos([&] { empty.Tick(); }, 201);
  Rig match(Rig::kMatch);
  LoopClock clock;
  for (auto _ : state) match.Tick();
  const double perTick = clock.NanosPerIteration(state);
  state.counters["ratio"] = baseline > 0 ? perTick / baseline : 0;
  state.counters["empty_us"] = baseline / 1000.0;
}
BENCHMARK(BM_MatchTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
