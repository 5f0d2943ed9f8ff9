// Cost of one input event end to end: raised on an object with a route,
// delivered by the object module, and its two pool blocks given back.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/scene/EngineEvent.h"
#include "engine/core/util/GameCore.h"
#include "engine/core/input/InputModule.h"
#include "engine/core/scene/ObjectModule.h"
#include "engine/core/scene/SceneObject.h"

namespace {

void BM_PointerMoveRoundTrip(benchmark::State& state) {
  auto clockOwned = std::make_unique<ManualEngineClock>();
  ManualEngineClock* clock = clockOwned.get();
  GameCore core(std::move(clockOwned));
  auto* objects = new ObjectModule();
  core.LoadModule(objects, 1, 0);
  auto* input = new InputModule();
  core.LoadModule(input, 1, 0);
  objects->SetViewCentre(400, 300);
  objects->SetViewSize(800, 600);
  SceneObject* target = objects->CreateSceneObject(nullptr);
  target->SetSize(200, 200);
  target->MoveTo(400, 300);
  target->SubscribeSelf(kEventPointerMove);
  target->SubscribeSelf(kEventLeftDrag);
  target->Activate();
  target->Refresh();
  uint64_t now = 1000;
  clock->Set(now);
  core.Run();
  int32_t x = 350;
  for (auto _ : state) {
    x = x == 350 ? 351 : 350;
    input->OnMouseMove(x, 300, 0);
    now += 101;  // both modules tick: delivery, then the blocks come back
    clock->Set(now);
    core.Run();
  }
  state.counters["pool_bytes_in_use"] = input->GetPoolBytesInUse();
}
BENCHMARK(BM_PointerMoveRoundTrip);

}  // namespace

BENCHMARK_MAIN();
