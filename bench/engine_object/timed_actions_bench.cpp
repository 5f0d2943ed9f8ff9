// The object module's tick with many timed actions running: moves and
// alpha pulses on registered objects, stepped on a manual clock (no paint
// module, so the cost is the executor and the steps with their refreshes).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BaselineTiming.h"
#include "engine/core/util/GameCore.h"
#include "engine/core/object/GameObject.h"
#include "engine/core/scene/ObjectModule.h"

namespace {

class Mover : public GameObject {};

// n objects, each with a move and an alpha pulse that stay busy, ticked
// on a manual clock.
struct MovingScene {
  explicit MovingScene(int n) {
    auto owned = std::make_unique<ManualEngineClock>();
    clock = owned.get();
    core = std::make_unique<GameCore>(std::move(owned));
    objects = new ObjectModule();
    core->LoadModule(objects, 1, 0);
    objects->SetViewCentre(500, 350);
    objects->SetViewSize(1000, 700);
    for (int i = 0; i < n; ++i) {
      Mover* m = new Mover();
      objects->AddObject(m, nullptr);
      m->SetSize(20, 20);
      m->MoveTo(10 + i % 900, 10 + (i / 900) * 25);
      m->Activate();
      m->Refresh();
      // Far targets and endless pulses: every action stays busy.
      m->StartMoveTo(m, 1000000, 1000000, 1, 0, 0, nullptr);
      m->StartAction(m, -0.01, 1 << 30, 30, 1.0, 0.2, nullptr);
    }
    clock->Set(now);
    core->Run();
  }
  void Tick() {
    now += 31;  // every action steps on every tick
    clock->Set(now);
    core->Run();
  }
  ManualEngineClock* clock = nullptr;
  std::unique_ptr<GameCore> core;
  ObjectModule* objects = nullptr;
  uint64_t now = 1;
};

// Printed beside: the tick's time over the time of a tick with 100 objects,
// measured in the same run (linear growth gives 10 for 1000 objects).
void BM_TickWithActions(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  double tick100;
  {
    MovingScene hundred(100);
    tick100 = MedianNanos([&] { hundred.Tick(); }, 301);
  }
  MovingScene scene(n);
  const LoopClock clock;
  for (auto _ : state) scene.Tick();
  const double each = clock.NanosPerIteration(state);
  state.SetItemsProcessed(state.iterations() * int64_t(n) * 2);
  state.counters["actions"] = double(scene.objects->GetActionCount());
  state.counters["x_tick100"] = each / tick100;
}
BENCHMARK(BM_TickWithActions)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
