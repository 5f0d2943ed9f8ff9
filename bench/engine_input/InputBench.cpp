// Cost of one input event end to end: raised on an object with a route,
// delivered by the object module, and its two pool blocks given back.
#include <benchmark/benchmark.h>

#include "engine/core/scene/EngineEvent.h"
#include "engine/core/scene/SceneObject.h"
#include "tests/engine_input/InputEngine.h"

namespace {

void BM_PointerMoveRoundTrip(benchmark::State& state) {
  InputEngine engine(800, 600, false);
  ObjectModule* objects = engine.Objects();
  InputModule* input = engine.Input();
  SceneObject* target = objects->CreateSceneObject(nullptr);
  target->SetSize(200, 200);
  target->MoveTo(400, 300);
  target->SubscribeSelf(kEventPointerMove);
  target->SubscribeSelf(kEventLeftDrag);
  target->Activate();
  target->Refresh();
  engine.Step(0);
  int32_t x = 350;
  for (auto _ : state) {
    x = x == 350 ? 351 : 350;
    input->OnMouseMove(x, 300, 0);
    engine.Step(101);  // both modules tick: delivery, then the blocks come back
  }
  state.counters["pool_bytes_in_use"] = input->GetPoolBytesInUse();
}
BENCHMARK(BM_PointerMoveRoundTrip);

}  // namespace

BENCHMARK_MAIN();
