// The object module's tick with many timed actions running: moves and
// alpha pulses on registered objects, stepped on a manual clock (no paint
// module, so the cost is the executor and the steps with their refreshes).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/util/GameCore.h"
#include "engine/core/object/GameObject.h"
#include "engine/core/scene/ObjectModule.h"

namespace {

class Mover : public GameObject {};

void BM_TickWithActions(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto owned = std::make_unique<ManualEngineClock>();
  ManualEngineClock* clock = owned.get();
  GameCore core(std::move(owned));
  ObjectModule* objects = new ObjectModule();
  core.LoadModule(objects, 1, 0);
  objects->SetViewCentre(500, 350);
  objects->SetViewSize(1000, 700);
  std::vector<Mover*> movers;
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
    movers.push_back(m);
  }
  uint64_t now = 1;
  clock->Set(now);
  core.Run();
  for (auto _ : state) {
    now += 31;  // every action steps on every tick
    clock->Set(now);
    core.Run();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(n) * 2);
  state.counters["actions"] = double(objects->GetActionCount());
}
BENCHMARK(BM_TickWithActions)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
