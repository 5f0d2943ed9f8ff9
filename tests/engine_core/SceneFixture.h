// A core with a loaded object module on a manual clock, a 1000 x 700 view,
// helpers that make shown objects, a picture-like object with a real image
// record, and a paint module that keeps the frames it is sent.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/util/EngineDesktop.h"
#include "engine/core/scene/FrameRecord.h"
#include "engine/core/util/GameCore.h"
#include "engine/core/scene/ObjectModule.h"
#include "engine/core/scene/SceneObject.h"
#include "engine/imaging/ImageFrameHandle.h"
#include "tests/engine_core/StubModule.h"
#include "tests/engine_core/TempDir.h"

// A scene object drawn with an image: a w x h 32-bit record whose alpha is
// 255 except where the mask says otherwise.
class ImageObject : public SceneObject {
 public:
  ImageObject(int32_t w, int32_t h) {
    record_.frameWidth = static_cast<uint16_t>(w);
    record_.frameHeight = static_cast<uint16_t>(h);
    pixels_.assign(size_t(w) * size_t(h), 0xFF000000u);
    record_.pixels = reinterpret_cast<uint8_t*>(pixels_.data());
    record_.dataSize = static_cast<uint32_t>(pixels_.size() * 4);
    ImageInfo info;
    info.record = &record_;
    info.width = w;
    info.height = h;
    handle_.SetAttributes(info);
  }
  CImageFrameHandle* GetImage() const override { return const_cast<CImageFrameHandle*>(&handle_); }
  int32_t GetType() const override { return 2; }
  void SetPixelAlpha(int32_t x, int32_t y, uint8_t alpha) {
    uint32_t& p = pixels_[size_t(y) * record_.frameWidth + size_t(x)];
    p = (p & 0x00FFFFFFu) | (uint32_t(alpha) << 24);
  }

 private:
  std::vector<uint32_t> pixels_;
  ImageRecord record_;
  CImageFrameHandle handle_;
};

// Keeps a copy of what each frame asked to draw, then frees the frame.
class FramePaintModule : public StubModule {
 public:
  struct Frame {
    std::vector<EngineRect> dirty;
    std::vector<SceneState> draws;
  };
  FramePaintModule() : StubModule(kPaintModuleId, "PaintModule") {}
  int32_t OnMessage(uint32_t msg, MessageWord wparam, MessageWord) override {
    if (msg != kMsgPaintFrame) return 0;
    FrameRecord* f = reinterpret_cast<FrameRecord*>(wparam);
    Frame copy;
    copy.dirty.assign(f->dirtyRects, f->dirtyRects + f->dirtyCount);
    for (DrawRecord* d = f->first; d; d = d->next) copy.draws.push_back(d->state);
    frames.push_back(copy);
    FreeFrameRecord(f);
    return kMessageHandled;
  }
  std::vector<Frame> frames;
};

// A desktop whose minimised state and cursor confinement tests control.
class FakeDesktop : public EngineDesktop {
 public:
  void ShowMessageBox(const char* text, const char*, EngineBoxIcon) override { boxes.push_back(text); }
  std::string LastErrorText() override { return std::string(); }
  bool IsMainWindowMinimised() override { return minimised; }
  bool GetCursorClip(EngineRect* out) override {
    *out = clip;
    return true;
  }
  void SetCursorClip(const EngineRect& rect) override {
    clip = rect;
    clipCalls.push_back(rect);
  }
  void ClientOriginOnScreen(void*, int32_t* x, int32_t* y) override {
    *x = 300;
    *y = 200;
  }
  bool minimised = false;
  EngineRect clip = MakeRect(0, 0, 1280, 1024);
  std::vector<EngineRect> clipCalls;
  std::vector<std::string> boxes;
};

class SceneTest : public ::testing::Test {
 protected:
  // Declared first, so the folder goes after everything that may hold a file in it.
  TestFolderGuard sceneFolder_;

  void SetUp() override {
    SetAppDir(sceneFolder_.Hold(MakeTestDir("scene")).c_str());
    SetEngineDesktop(&desktop);
    auto c = std::make_unique<ManualEngineClock>();
    clock = c.get();
    core = std::make_unique<GameCore>(std::move(c));
    objects = new ObjectModule();
    ASSERT_EQ(LUMENVAR_RETURN_OK, core->LoadModule(objects, 1, 0));
    objects->SetViewCentre(500, 350);
    objects->SetViewSize(1000, 700);
  }
  void TearDown() override {
    core.reset();
    SetEngineDesktop(nullptr);
  }
  void LoadPaintModule() {
    paint = new FramePaintModule();
    ASSERT_EQ(LUMENVAR_RETURN_OK, core->LoadModule(paint, 1, 0));
  }
  // A registered, shown, interactive object of that size centred at (x, y).
  SceneObject* Shown(double x, double y, double w, double h, SceneObject* obj = nullptr) {
    if (!obj) obj = new SceneObject();
    objects->AddObject(obj, nullptr);
    obj->SetSize(w, h);
    obj->MoveTo(x, y);
    obj->SetInteractive(true);
    obj->Activate();
    obj->Refresh();
    return obj;
  }
  // One engine tick at the given time.
  void TickAt(uint64_t now) {
    clock->Set(now);
    core->Run();
  }

  FakeDesktop desktop;
  ManualEngineClock* clock = nullptr;
  std::unique_ptr<GameCore> core;
  ObjectModule* objects = nullptr;
  FramePaintModule* paint = nullptr;
};
