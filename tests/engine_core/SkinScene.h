// A scene on a real core over the generated skin: SceneTest's object module
// and manual clock with the resource module, the memory paint module, the
// input module and the picture factory on the cell glyph renderer, as the
// table's scene tests use them. Ticks advance the manual clock by 10 ms.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/input/InputModule.h"
#include "engine/core/paint/MemoryPaintModule.h"
#include "engine/core/picture/PictureObjectFactory.h"
#include "engine/core/resource/ResourceModule.h"
#include "engine/core/util/FileUtil.h"
#include "engine/core/util/GameLog.h"
#include "engine/imaging/GlyphRenderer.h"
#include "engine/imaging/GlyphRendererCells.h"
#include "tests/engine_core/InputSteps.h"
#include "tests/engine_core/SceneFixture.h"

class SkinSceneTest : public SceneTest, protected InputSteps {
 protected:
  // programDir holds the skins folder (the build's program folder).
  void LoadSkinScene(const char* programDir, int32_t width = 1000, int32_t height = 700) {
    SetAppDir(programDir);
    StartRunLog();
    core->SetDefaultProperties();
    ASSERT_EQ(LUMENVAR_RETURN_OK, core->LoadModule(new ResourceModule(), 1, 1));
    memory = new MemoryPaintModule();
    ASSERT_EQ(LUMENVAR_RETURN_OK, core->LoadModule(memory, 1, 1));
    input = new InputModule();
    ASSERT_EQ(LUMENVAR_RETURN_OK, core->LoadModule(input, 1, 1));
    auto raster = std::make_unique<GlyphRendererCells>(GlyphRendererCells::kCoverageFromChar);
    raster->KeepCalls(false);
    auto renderer = std::make_unique<GlyphRenderer>(std::move(raster));
    renderer->Init();
    factory = std::make_unique<PictureObjectFactory>(std::move(renderer));
    objects->SetFactory(factory.get());
    memory->Resize(width, height);
  }
  void TearDown() override {
    core.reset();
    SceneTest::TearDown();
  }
  void Tick(uint64_t ms = 10) {
    now += ms;
    TickAt(now);
  }
  void Settle() override {
    Tick();
    Tick();
  }
  // Lets the clock run for ms in steps of 10 ms.
  void Run(uint64_t ms) {
    for (uint64_t t = 0; t < ms; t += 10) Tick();
  }
  // A click at the object's centre.
  void ClickObject(const SceneObject* o) {
    ASSERT_NE(nullptr, o);
    Click(static_cast<int32_t>(o->GetX()), static_cast<int32_t>(o->GetY()));
  }

  std::unique_ptr<PictureObjectFactory> factory;
  MemoryPaintModule* memory = nullptr;
  uint64_t now = 0;
};
