// A real core for widget tests: object, resource, paint (memory back end)
// and input modules on a manual clock, canvases drawing text with the cell
// rasteriser (each character's cell covered by its last byte), the widget
// pack made by the build loaded, and an owner object that records every
// event it gets. Input goes through the real input module.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/scene/EngineEvent.h"
#include "engine/core/util/GameLog.h"
#include "engine/core/object/GameObject.h"
#include "engine/core/input/InputModule.h"
#include "engine/core/paint/MemoryPaintModule.h"
#include "engine/core/picture/PictureObjectFactory.h"
#include "engine/core/object/ProxyObject.h"
#include "engine/core/resource/ResourceModule.h"
#include "engine/imaging/GlyphRenderer.h"
#include "engine/imaging/GlyphRendererCells.h"
#include "tests/engine_core/InputSteps.h"
#include "tests/engine_core/SceneFixture.h"
#include "tests/engine_widgets/WidgetArt.h"

#undef DrawText

// Records each event: code, param, data, and the tick it came on; the
// three doubles of 19840362 and the double of 19840374 are copied out while
// their pointers are valid.
class Recorder : public ProxyObject {
 public:
  struct Got {
    uint32_t code;
    intptr_t param;
    intptr_t data;
    uint64_t tick;
    double values[3];
  };
  int32_t HandleEvent(EventRecord* e) override {
    Got g{e->code, e->param, e->data, *tick, {0, 0, 0}};
    if (e->code == 19840362 && e->param) std::memcpy(g.values, reinterpret_cast<const double*>(e->param), sizeof g.values);
    if (e->code == 19840374 && e->param) g.values[0] = *reinterpret_cast<const double*>(e->param);
    got.push_back(g);
    return ProxyObject::HandleEvent(e);
  }
  std::vector<uint32_t> Codes() const {
    std::vector<uint32_t> c;
    for (const Got& g : got) c.push_back(g.code);
    return c;
  }
  size_t Count(uint32_t code) const {
    size_t n = 0;
    for (const Got& g : got) n += g.code == code;
    return n;
  }
  std::vector<Got> got;
  const uint64_t* tick = nullptr;
};

class WidgetTest : public SceneTest, public InputSteps {
 protected:
  TestFolderGuard widgetFolder_;

  void SetUp() override {
    SceneTest::SetUp();
    dir = widgetFolder_.Hold(MakeTestDir("widgets"));
    SetAppDir(dir.c_str());
    StartRunLog();
    core->SetDefaultProperties();
    ASSERT_EQ(LUMENVAR_RETURN_OK, core->LoadModule(new ResourceModule(), 1, 1));
    memory = new MemoryPaintModule();
    ASSERT_EQ(LUMENVAR_RETURN_OK, core->LoadModule(memory, 1, 1));
    memory->Resize(1000, 700);
    input = new InputModule();
    ASSERT_EQ(LUMENVAR_RETURN_OK, core->LoadModule(input, 1, 1));
    auto raster = std::make_unique<GlyphRendererCells>(GlyphRendererCells::kCoverageFromChar);
    cells = raster.get();
    cells->KeepCalls(false);
    auto renderer = std::make_unique<GlyphRenderer>(std::move(raster));
    renderer->Init();
    factory = std::make_unique<PictureObjectFactory>(std::move(renderer));
    objects->SetFactory(factory.get());
    owner = new Recorder();
    owner->tick = &ticks;
    objects->AddObject(owner, nullptr);
    owner->LoadResourcePack(WIDGET_PACK_PATH);
    Tick(11);
  }
  void TearDown() override {
    core.reset();
    SceneTest::TearDown();
  }
  // One engine tick, ms later.
  void Tick(uint64_t ms = 10) {
    now += ms;
    ++ticks;
    TickAt(now);
  }
  void RunFor(uint64_t ms, uint64_t step = 10) {
    for (uint64_t t = 0; t < ms; t += step) Tick(step);
  }
  ImageInfo Image(const char* name, int32_t frame = 0) {
    ImageInfo info;
    owner->GetResource(&info, name, frame);
    return info;
  }
  // A widget registered under the owner.
  template <typename W>
  W* Make() {
    W* w = new W();
    owner->Attach(w);
    return w;
  }
  void Show(SceneObject* o, double x, double y) {
    o->MoveTo(x, y);
    o->Activate();
    o->Refresh();
  }
  // The ticks that deliver what an input step raised (posted to the object
  // module, then handed to the objects).
  void Settle() override {
    Tick();
    Tick();
  }
  // A pixel of the last frame the memory paint module presented (0xAARRGGBB).
  uint32_t Screen(int32_t x, int32_t y) const { return memory->GetPresent()[size_t(y) * 1000 + size_t(x)] | 0xFF000000u; }

  std::string dir;
  std::unique_ptr<PictureObjectFactory> factory;
  GlyphRendererCells* cells = nullptr;
  MemoryPaintModule* memory = nullptr;
  Recorder* owner = nullptr;
  uint64_t now = 0;
  uint64_t ticks = 0;
};

// The canvas pixel as 0xAARRGGBB (alpha included).
inline uint32_t CanvasArgb(const CanvasObject* c, int32_t x, int32_t y) {
  return c->GetPixels()[size_t(y) * size_t(c->GetPixelWidth()) + size_t(x)];
}
