// One object-module tick over a scene of 500 image objects of which 50 move
// (their refreshes build the dirty rectangles and the draw records of the
// frame), and hit testing under the pointer.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/scene/FrameRecord.h"
#include "engine/core/util/GameCore.h"
#include "engine/core/scene/ObjectModule.h"
#include "engine/core/scene/SceneObject.h"
#include "engine/imaging/ImageFrameHandle.h"
#include "engine/imaging/TransformGeometry.h"
#include "tests/engine_core/StubModule.h"

namespace {

class BenchImageObject : public SceneObject {
 public:
  explicit BenchImageObject(ImageRecord* record) {
    ImageInfo info;
    info.record = record;
    info.width = record->frameWidth;
    info.height = record->frameHeight;
    handle_.SetAttributes(info);
  }
  CImageFrameHandle* GetImage() const override { return const_cast<CImageFrameHandle*>(&handle_); }

 private:
  CImageFrameHandle handle_;
};

// Counts the draw records of each frame and gives the frame back.
class CountingPaint : public StubModule {
 public:
  CountingPaint() : StubModule(kPaintModuleId, "PaintModule") {}
  int32_t OnMessage(uint32_t msg, MessageWord wparam, MessageWord) override {
    if (msg != kMsgPaintFrame) return 0;
    FrameRecord* f = reinterpret_cast<FrameRecord*>(wparam);
    for (DrawRecord* d = f->first; d; d = d->next) ++draws;
    FreeFrameRecord(f);
    return kMessageHandled;
  }
  uint64_t draws = 0;
};

struct Scene {
  Scene() {
    auto c = std::make_unique<ManualEngineClock>();
    clock = c.get();
    core = std::make_unique<GameCore>(std::move(c));
    objects = new ObjectModule();
    core->LoadModule(objects, 1, 0);
    paint = new CountingPaint();
    core->LoadModule(paint, 1, 0);
    objects->SetViewCentre(500, 350);
    objects->SetViewSize(1000, 700);
    pixels.assign(32 * 32, 0xFF808080u);
    record.frameWidth = record.frameHeight = 32;
    record.pixels = reinterpret_cast<uint8_t*>(pixels.data());
    record.dataSize = uint32_t(pixels.size() * 4);
    for (int i = 0; i < 500; ++i) {
      auto* o = new BenchImageObject(&record);
      objects->AddObject(o, nullptr);
      o->SetSize(32, 32);
      o->MoveTo(20 + (i % 25) * 38, 20 + (i / 25) * 33);
      o->SetLayer(uint32_t(i % 3));
      o->SetAngle(i % 7 == 0 ? 30.0 : 0.0);
      o->SetInteractive(true);
      o->Activate();
      o->Refresh();
      all.push_back(o);
      if (i % 10 == 0) moving.push_back(o);
    }
    Tick();
  }
  void Tick() {
    clock->Advance(11);
    core->Run();
  }

  ManualEngineClock* clock = nullptr;
  std::unique_ptr<GameCore> core;
  ObjectModule* objects = nullptr;
  CountingPaint* paint = nullptr;
  std::vector<uint32_t> pixels;
  ImageRecord record;
  std::vector<SceneObject*> all;
  std::vector<SceneObject*> moving;
};

bool Overlap(const EngineRect& a, const EngineRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The objects that touch one of the changed rectangles (the bounds before
// and after each move), by the paint pass's own test: the least any repaint
// must draw.
int TouchingObjects(const std::vector<SceneObject*>& all, const std::vector<EngineRect>& changed) {
  int n = 0;
  for (const SceneObject* o : all) {
    const EngineRect reach = TransformReach(o->State());
    for (const EngineRect& r : changed)
      if (Overlap(reach, r) && TransformIntersectsRect(r, o->State())) {
        ++n;
        break;
      }
  }
  return n;
}

// Printed beside: the objects drawn over those that touch a changed
// rectangle.
void BM_TickWithFiftyMoving(benchmark::State& state) {
  Scene scene;
  double dx = 1.0;
  int64_t touching = 0;
  std::vector<EngineRect> changed;
  for (auto _ : state) {
    changed.clear();
    for (SceneObject* o : scene.moving) {
      changed.push_back(GetTransformBounds(o->State()));
      o->MoveBy(dx, dx / 2);  // back and forth: the scene stays the same on average
      o->Refresh();
      changed.push_back(GetTransformBounds(o->State()));
    }
    dx = -dx;
    state.PauseTiming();
    touching += TouchingObjects(scene.all, changed);
    state.ResumeTiming();
    scene.Tick();
  }
  state.counters["draws/tick"] =
      benchmark::Counter(double(scene.paint->draws), benchmark::Counter::kAvgIterations);
  state.counters["touching/tick"] =
      benchmark::Counter(double(touching), benchmark::Counter::kAvgIterations);
  state.counters["x_touching"] = touching > 0 ? double(scene.paint->draws) / double(touching) : 0.0;
}
BENCHMARK(BM_TickWithFiftyMoving);

void BM_HitTestUnderPointer(benchmark::State& state) {
  Scene scene;
  int32_t x = 0, y = 0;
  uint64_t hits = 0;
  for (auto _ : state) {
    x = (x + 37) % 1000;
    y = (y + 23) % 700;
    hits += scene.objects->HitTest(x, y) != nullptr;
  }
  state.counters["hit share"] = benchmark::Counter(double(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HitTestUnderPointer);

}  // namespace

BENCHMARK_MAIN();
