// The engine a scene benchmark runs on: a core on a manual clock with the
// resource, object and memory paint modules (and the input module when
// asked), a picture factory over the cell glyph renderer, and a view of the
// given size centred on itself. A rig builds its scene on top and steps the
// engine one 10 ms tick at a time.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/input/InputModule.h"
#include "engine/core/paint/MemoryPaintModule.h"
#include "engine/core/picture/PictureObjectFactory.h"
#include "engine/core/resource/ResourceModule.h"
#include "engine/core/scene/ObjectModule.h"
#include "engine/core/util/EngineClock.h"
#include "engine/core/util/FileUtil.h"
#include "engine/core/util/GameCore.h"
#include "engine/imaging/GlyphRenderer.h"
#include "engine/imaging/GlyphRendererCells.h"

struct BenchEngineOptions {
  // The view's size; appDir is the program folder the skin is read from
  // (none leaves it as it is).
  BenchEngineOptions(int32_t w, int32_t h, const char* dir = nullptr) : width(w), height(h), appDir(dir) {}
  // The input module, loaded after the paint module.
  BenchEngineOptions& WithInput() {
    input = true;
    return *this;
  }
  // The cells' coverage (GlyphRendererCells::kCoverageFromChar: each
  // character its own) and whether they keep a record of their calls.
  BenchEngineOptions& WithRaster(int cellCoverage, bool keepRasterCalls) {
    coverage = cellCoverage;
    keepCalls = keepRasterCalls;
    return *this;
  }

  int32_t width;
  int32_t height;
  const char* appDir;
  bool input = false;
  int coverage = 255;
  bool keepCalls = true;
};

class BenchEngine {
 public:
  explicit BenchEngine(const BenchEngineOptions& options) {
    if (options.appDir != nullptr) SetAppDir(options.appDir);
    auto c = std::make_unique<ManualEngineClock>();
    clock_ = c.get();
    core_ = std::make_unique<GameCore>(std::move(c));
    core_->SetDefaultProperties();
    core_->LoadModule(new ResourceModule(), 1, 1);
    objects_ = new ObjectModule();
    core_->LoadModule(objects_, 1, 0);
    paint_ = new MemoryPaintModule();
    core_->LoadModule(paint_, 1, 1);
    if (options.input) {
      input_ = new InputModule();
      core_->LoadModule(input_, 1, 1);
    }
    auto raster = std::make_unique<GlyphRendererCells>(options.coverage);
    raster->KeepCalls(options.keepCalls);
    auto renderer = std::make_unique<GlyphRenderer>(std::move(raster));
    renderer->Init();
    factory_ = std::make_unique<PictureObjectFactory>(std::move(renderer));
    objects_->SetFactory(factory_.get());
    Resize(options.width, options.height);
  }
  // The scene goes before the factory its pictures came from.
  ~BenchEngine() { core_.reset(); }
  BenchEngine(const BenchEngine&) = delete;
  BenchEngine& operator=(const BenchEngine&) = delete;

  // The memory surface and the view take the new size; the view stays
  // centred.
  void Resize(int32_t width, int32_t height) {
    paint_->Resize(width, height);
    objects_->SetViewSize(width, height);
    objects_->SetViewCentre(width / 2, height / 2);
  }
  // One engine pass 10 ms later (the object module's interval): delivery,
  // actions and the paint pass.
  void Tick() {
    now_ += 10;
    clock_->Set(now_);
    core_->Run();
  }

  GameCore& Core() { return *core_; }
  ObjectModule* Objects() const { return objects_; }
  MemoryPaintModule* Paint() const { return paint_; }
  // Null unless the options asked for it.
  InputModule* Input() const { return input_; }

 private:
  ManualEngineClock* clock_ = nullptr;
  std::unique_ptr<PictureObjectFactory> factory_;
  std::unique_ptr<GameCore> core_;
  ObjectModule* objects_ = nullptr;
  MemoryPaintModule* paint_ = nullptr;
  InputModule* input_ = nullptr;
  uint64_t now_ = 0;
};
