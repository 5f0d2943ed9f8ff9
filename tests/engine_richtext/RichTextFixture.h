// A real core for rich text tests: resource, object, memory paint and input
// modules on a manual clock, canvases drawing through the cell rasteriser
// (each glyph's coverage is its last byte, and every rendered glyph is
// recorded), two generated pictures registered as resources, and the fake
// platform installed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/util/FileUtil.h"
#include "engine/core/util/GameLog.h"
#include "engine/core/input/InputModule.h"
#include "engine/core/picture/PictureObjectFactory.h"
#include "engine/imaging/GlyphRenderer.h"
#include "engine/imaging/GlyphRendererCells.h"
#include "engine/widgets/richtext/EditBox.h"
#include "engine/widgets/richtext/RichTextBox.h"
#include "tests/engine_core/InputSteps.h"
#include "tests/engine_core/TempDir.h"
#include "tests/engine_paint/TestImages.h"
#include "tests/engine_richtext/FakeRichTextPlatform.h"

class RichTextTest : public ::testing::Test, public InputSteps {
 protected:
  TestFolderGuard folder_;

  static constexpr int32_t kViewW = 800;
  static constexpr int32_t kViewH = 600;

  void SetUp() override {
    SetAppDir(folder_.Hold(MakeTestDir("richtext")).c_str());
    StartRunLog();
    rig = std::make_unique<PaintRig>(kViewW, kViewH);
    rig->core->SetDefaultProperties();
    rig->core->SetIntProperty(5, 12);
    input = new InputModule();
    ASSERT_EQ(LUMENVAR_RETURN_OK, rig->core->LoadModule(input, 1, 0));
    auto raster = std::make_unique<GlyphRendererCells>(GlyphRendererCells::kCoverageFromChar);
    cells = raster.get();
    factory = std::make_unique<PictureObjectFactory>(std::make_unique<GlyphRenderer>(std::move(raster)));
    rig->objects->SetFactory(factory.get());
    SetRichTextPlatform(&platform);
    rig->AddImageFile("pic.png", EncodePng(QuarterPicture(16, 16), 4));
    rig->AddImageFile("wide.png", EncodePng(QuarterPicture(40, 30), 4));
    Tick(11);
  }
  void TearDown() override {
    rig.reset();
    SetRichTextPlatform(nullptr);
  }

  void Tick(uint64_t ms = 10) {
    now += ms;
    rig->Tick(now);
  }
  // Input reaches the objects over the next few ticks (the input module
  // posts, the object module delivers).
  void Settle() override {
    for (int i = 0; i < 3; ++i) Tick(10);
  }
  void RunFor(uint64_t ms) {
    for (uint64_t t = 0; t < ms; t += 10) Tick(10);
  }

  // A registered, shown box centred at (cx, cy).
  template <class Box = RichTextBox>
  Box* MakeBox(int32_t w, int32_t h, uint32_t style, double cx = 400, double cy = 300) {
    Box* box = new Box();
    rig->objects->AddObject(box, nullptr);
    box->MoveTo(cx, cy);
    box->Create(w, h, style, 0);
    box->Activate();
    box->Refresh();
    return box;
  }
  EditBox* MakeEdit(int32_t w, int32_t h, uint32_t style, double cx = 400, double cy = 300) {
    EditBox* box = new EditBox();
    rig->objects->AddObject(box, nullptr);
    box->MoveTo(cx, cy);
    box->Create(w, h, style);
    box->Activate();
    box->Refresh();
    return box;
  }

  // The segments of a box in list order.
  static std::vector<RichSegment*> Segments(const RichTextBox* box) {
    std::vector<RichSegment*> out;
    for (RichSegment* s = box->GetFirstSegment(); s; s = s->next) out.push_back(s);
    return out;
  }
  // The characters of a box (objects as "?").
  static std::string Chars(const RichTextBox* box) {
    std::string out;
    for (RichSegment* s = box->GetFirstSegment(); s; s = s->next) out += s->IsObject() ? "?" : s->Text();
    return out;
  }

  // Scene point of a content point of the box's text canvas.
  static int32_t SceneX(const RichTextBox* box, int32_t x) {
    return static_cast<int32_t>(box->GetTextCanvas()->GetLeft()) + x - box->GetScrollX();
  }
  static int32_t SceneY(const RichTextBox* box, int32_t y) {
    return static_cast<int32_t>(box->GetTextCanvas()->GetTop()) + y - box->GetScrollY();
  }

  std::unique_ptr<PaintRig> rig;
  GlyphRendererCells* cells = nullptr;
  std::unique_ptr<PictureObjectFactory> factory;
  FakeRichTextPlatform platform;
  uint64_t now = 0;
};
