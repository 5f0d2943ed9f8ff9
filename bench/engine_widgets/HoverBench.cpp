// Redraw under hover: a tick in which the pointer enters and leaves a
// widget (the widget redraws twice), with its memory-paint frame, against
// the same ticks without movement. Each benchmark times both in turn and
// prints the ratio moving / still as its "ratio" counter: the image button
// changes a frame, the text button redraws its fitted caption, the menu
// item redraws bold and tinted; the text button once more in front of a
// picture that fills the view, as a window's background does.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchEngine.h"
#include "engine/core/object/ProxyObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ListMenu.h"
#include "engine/widgets/ListMenuItem.h"
#include "engine/widgets/TextButton.h"
#include "tests/engine_widgets/WidgetArt.h"

namespace {

constexpr int32_t kX = 200, kY = 200, kAwayX = 600, kAwayY = 500;

class Owner : public ProxyObject {};

// The engine with the input module, and the widget pack.
class Rig {
 public:
  Rig() : engine_(BenchEngineOptions(1000, 700).WithInput()) {
    owner_ = new Owner();
    engine_.Objects()->AddObject(owner_, nullptr);
    pack_ = BuildWidgetPack();
    engine_.Core().SendMessage(kResourceModuleId, kMsgLoadPackMemory,
                               reinterpret_cast<MessageWord>(pack_.data()),
                               static_cast<MessageWord>(pack_.size()));
    Tick();
  }
  // One engine pass 10 ms later (the object module's interval): delivery,
  // actions and the paint pass.
  void Tick() { engine_.Tick(); }
  void Show(SceneObject* o) {
    o->MoveTo(kX, kY);
    o->Activate();
    o->Refresh();
    engine_.Input()->OnMouseMove(kAwayX, kAwayY, 0);
    for (int i = 0; i < 5; ++i) Tick();
  }
  // An opaque picture of the whole view behind everything.
  void AddBackground() {
    const int32_t w = 1000, h = 700;
    std::vector<uint32_t> pixels(size_t(w) * h);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    ImageRecord record;
    record.frameWidth = uint16_t(w);
    record.frameHeight = uint16_t(h);
    record.pixels = reinterpret_cast<uint8_t*>(pixels.data());
    record.dataSize = uint32_t(pixels.size() * 4);
    ImageInfo info;
    info.record = &record;
    info.width = w;
    info.height = h;
    info.tint = kImageNoTint;
    engine_.Paint()->RegisterImageCopy(&info, "backdrop");
    engine_.Paint()->GetImageInfo(&info, "backdrop", 0);
    SceneObject* back = engine_.Objects()->CreatePicture(&info, nullptr);
    back->MoveTo(w / 2, h / 2);
    back->SetZ(-1);
    back->Activate();
    back->Refresh();
  }
  Owner* owner() { return owner_; }
  InputModule* input() { return engine_.Input(); }

 private:
  std::vector<uint8_t> pack_;  // the pack held in memory, kept while loaded
  BenchEngine engine_;
  Owner* owner_ = nullptr;
};

// Times the pointer entering and leaving (two engine passes deliver and
// paint it) against the same two passes without movement.
void RunHover(benchmark::State& state, Rig& rig) {
  using Clock = std::chrono::steady_clock;
  double moving = 0, still = 0;
  for (auto _ : state) {
    auto a = Clock::now();
    rig.input()->OnMouseMove(kX, kY, 0);
    rig.input()->OnMouseMove(kAwayX, kAwayY, 0);
    rig.Tick();
    rig.Tick();
    auto b = Clock::now();
    rig.Tick();
    rig.Tick();
    auto c = Clock::now();
    moving += std::chrono::duration<double>(b - a).count();
    still += std::chrono::duration<double>(c - b).count();
    state.SetIterationTime(std::chrono::duration<double>(b - a).count());
  }
  state.counters["still_us"] = benchmark::Counter(still * 1e6 / double(state.iterations()));
  state.counters["ratio"] = still > 0 ? moving / still : 0.0;
}

void BM_HoverImageButton(benchmark::State& state) {
  Rig rig;
  ImageButton* b = new ImageButton();
  rig.owner()->Attach(b);
  ImageInfo info;
  b->Create(rig.owner()->GetResource(&info, widget_art::kButton, 0), nullptr, 0, kScenePixelHit);
  rig.Show(b);
  RunHover(state, rig);
}

void BM_HoverTextButton(benchmark::State& state) {
  Rig rig;
  TextButton* b = new TextButton();
  rig.owner()->Attach(b);
  b->Create("确定", 80, 30, 18, 0x804020, 0, nullptr);
  rig.Show(b);
  RunHover(state, rig);
}

void BM_HoverTextButtonOverBackground(benchmark::State& state) {
  Rig rig;
  rig.AddBackground();
  TextButton* b = new TextButton();
  rig.owner()->Attach(b);
  b->Create("确定", 80, 30, 18, 0x804020, 0, nullptr);
  rig.Show(b);
  RunHover(state, rig);
}

void BM_HoverListMenuItem(benchmark::State& state) {
  Rig rig;
  ListMenu* m = new ListMenu();
  rig.owner()->Attach(m);
  m->Create(100, 24, 12, 0xFFFFFF);
  m->AddItem("菜单项", nullptr, 0);
  rig.Show(m);
  RunHover(state, rig);
}

BENCHMARK(BM_HoverImageButton)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverTextButton)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverTextButtonOverBackground)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverListMenuItem)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
