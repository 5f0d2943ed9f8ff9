// The paint module's memory back end under a real object module: a scene
// of pictures and a canvas composed into the back buffer and checked pixel
// by pixel, dirty rectangles, the screen-depth conversions and the rate.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/core/picture/PictureObjectFactory.h"
#include "engine/imaging/GlyphRendererCells.h"
#include "tests/engine_paint/TestImages.h"

namespace {

// Takes the reports sent to the notification address.
class ReportSink : public Module {
 public:
  int32_t Init() override { return 1; }
  int32_t Shutdown() override { return 1; }
  int32_t OnTick() override { return 1; }
  int32_t GetID() const override { return kNotificationAddress; }
  const char* GetName() const override { return "ReportSink"; }
  int32_t OnMessage(uint32_t msg, MessageWord, MessageWord) override {
    if (msg == kMsgDisplayUnsupported) ++unsupported;
    return 0;
  }
  int unsupported = 0;
};

class PaintSceneTest : public ::testing::Test {
 protected:
  PaintSceneTest() : factory(std::make_unique<GlyphRenderer>(std::make_unique<GlyphRendererCells>())) {
    rig.objects->SetFactory(&factory);
  }
  ~PaintSceneTest() override { rig.objects->SetFactory(nullptr); }
  SceneObject* Show(SceneObject* o, double x, double y) {
    o->MoveTo(x, y);
    o->Activate();
    o->Refresh();
    return o;
  }
  uint32_t At(int32_t x, int32_t y) const { return rig.paint->GetPresent()[y * 40 + x]; }
  void Frame() { rig.Tick(now += 20); }

  PaintRig rig{40, 30};
  PictureObjectFactory factory;
  uint64_t now = 1000;
};

TEST_F(PaintSceneTest, PicturesAndACanvasComposeOverTheBackground) {
  rig.paint->FillBackground(0x000080);  // 0x00BBGGRR: dark red
  TestPicture blue;
  blue.width = blue.height = 4;
  blue.pixels.assign(16, 0xFF0000FFu);
  rig.AddImageFile("blue.png", EncodePng(blue, 3));
  TestPicture half = blue;
  half.pixels.assign(16, 0x8000FF00u);  // half-transparent green
  rig.AddImageFile("glass.png", EncodePng(half, 4));
  ImageInfo info;
  rig.paint->GetImageInfo(&info, "blue", 0);
  Show(rig.objects->CreatePicture(&info, nullptr), 10, 10);  // covers 8..11
  rig.paint->GetImageInfo(&info, "glass", 0);
  Show(rig.objects->CreatePicture(&info, nullptr), 30, 20);  // covers 28..31, 18..21
  auto* canvas = static_cast<CanvasObject*>(rig.objects->CreateCanvas(6, 4, 0xFF00FF, nullptr));
  ASSERT_NE(nullptr, canvas);
  canvas->SetColor(0xFFFFFF, 1.0);
  canvas->DrawRect(0, 0, 5, 3, true);
  canvas->SetPixel(0, 0, 0xFF00FF);  // a transparent corner
  Show(canvas, 20, 5);  // covers 17..22, 3..6
  rig.objects->RepaintAll();
  Frame();

  const uint32_t back = 0xFF800000u;
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      const bool inBlue = x >= 8 && x < 12 && y >= 8 && y < 12;
      const bool inCanvas = x >= 17 && x < 23 && y >= 3 && y < 7 && !(x == 17 && y == 3);
      const bool inGlass = x >= 28 && x < 32 && y >= 18 && y < 22;
      if (inGlass) continue;
      if (inCanvas) {
        // The canvas carries alpha: opaque pixels blend in at 255/256.
        for (int shift : {0, 8, 16}) ASSERT_GE((At(x, y) >> shift) & 0xFF, 0xFEu) << x << "," << y;
        continue;
      }
      ASSERT_EQ(inBlue ? 0xFF0000FFu : back, At(x, y)) << x << "," << y;
    }
  // The glass lets the red through and adds green.
  const uint32_t mixed = At(29, 19);
  EXPECT_GT((mixed >> 16) & 0xFF, 0x20u);
  EXPECT_LT((mixed >> 16) & 0xFF, 0x80u);
  EXPECT_GT((mixed >> 8) & 0xFF, 0x60u);
  EXPECT_LT((mixed >> 8) & 0xFF, 0xFFu);
  EXPECT_FALSE(rig.paint->GetInvalidated().empty());
}

TEST_F(PaintSceneTest, OnlyDirtyRectanglesReachThePresentBuffer) {
  rig.paint->FillBackground(0x00FF00);
  auto* frame = new FrameRecord();  // no dirty rectangles: nothing changes
  rig.core->SendMessage(kPaintModuleId, kMsgPaintFrame, reinterpret_cast<MessageWord>(frame), 0);
  EXPECT_EQ(0u, At(5, 5));
  EXPECT_TRUE(rig.paint->GetInvalidated().empty());

  frame = new FrameRecord();
  frame->dirtyRects = new EngineRect[3];
  frame->dirtyRects[0] = MakeRect(-10, -10, 3, 2);   // partly outside: clamped
  frame->dirtyRects[1] = MakeRect(-50, 5, -20, 9);   // wholly outside
  frame->dirtyRects[2] = MakeRect(38, 28, 400, 300);
  frame->dirtyCount = 3;
  rig.core->SendMessage(kPaintModuleId, kMsgPaintFrame, reinterpret_cast<MessageWord>(frame), 0);
  int changed = 0;
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x) changed += At(x, y) != 0;
  EXPECT_EQ(3 * 2 + 2 * 2, changed);
  EXPECT_EQ(0xFF00FF00u, At(0, 0));
  EXPECT_EQ(0xFF00FF00u, At(39, 29));
  EXPECT_EQ(3u, rig.paint->GetInvalidated().size());
}

TEST_F(PaintSceneTest, TheRateAveragesTheLastHundredTicks) {
  rig.paint->SetInterval(5);  // the module runs on every 10 ms tick
  for (int i = 0; i < 250; ++i) rig.Tick(now += 10);
  EXPECT_NEAR(100.0, rig.paint->GetFps(), 1.0);
}

TEST_F(PaintSceneTest, ARecordHandedBackIsFreedWithItsBuffers) {
  ImageRecord* r = new ImageRecord();
  r->pixels = static_cast<uint8_t*>(std::malloc(64));
  r->palette = static_cast<uint8_t*>(std::malloc(kImagePaletteBlockSize));
  // Handled: the sender must not free it again (the sanitised build's leak
  // check sees the record and its buffers freed).
  EXPECT_TRUE(rig.core->SendMessage(kPaintModuleId, kMsgFreeImageRecord, reinterpret_cast<MessageWord>(r), 0));
  EXPECT_TRUE(rig.core->SendMessage(kPaintModuleId, kMsgFreeImageRecord, 0, 0)) << "no record: nothing to free";
  // A canvas gives its record back the same way when it goes.
  rig.objects->RemoveObject(rig.objects->CreateCanvas(8, 8, 0, nullptr)->GetId());
}

TEST_F(PaintSceneTest, AReplacedImageIsDrawnAgainOnceItsHandleIsRebound) {
  TestPicture blue;
  blue.width = blue.height = 2;
  blue.pixels.assign(4, 0xFF0000FFu);
  rig.AddImageFile("tile.png", EncodePng(blue, 3));
  ImageInfo info;
  rig.paint->GetImageInfo(&info, "tile", 0);
  SceneObject* picture = Show(rig.objects->CreatePicture(&info, nullptr), 5, 5);
  // The cache's image of that name is replaced by a red one.
  TestPicture red = blue;
  red.pixels.assign(4, 0xFFFF0000u);
  rig.AddImageFile("red.png", EncodePng(red, 3));
  ImageInfo redInfo;
  rig.paint->GetImageInfo(&redInfo, "red", 0);
  rig.paint->RemoveImage("tile");
  ASSERT_EQ(1u, rig.paint->RegisterImageCopy(&redInfo, "tile"));
  picture->Refresh();
  Frame();  // rebound at once: the handle was never refreshed before
  EXPECT_EQ(0xFFFF0000u, At(5, 5));

  // Replaced again within the second: not drawn until the next try.
  rig.paint->RemoveImage("tile");
  ASSERT_EQ(1u, rig.paint->RegisterImageCopy(&redInfo, "tile"));
  picture->Refresh();
  Frame();
  EXPECT_EQ(0u, At(5, 5));
  now += 1000;
  picture->Refresh();
  Frame();
  EXPECT_EQ(0xFFFF0000u, At(5, 5));
}

TEST(PaintModuleInitTest, InitFailsWithoutTheResourceModule) {
  GameCore core;
  EXPECT_EQ(LUMENVAR_RETURN_MODULE_INITIAL_FAILD, core.LoadModule(new MemoryPaintModule(), 1, 0));
  EXPECT_EQ(nullptr, core.GetModule(kPaintModuleId));
}

TEST(PaintDepthTest, ShallowScreensGetPaddedRowsAndOthersAReport) {
  struct Case {
    uint32_t depth;
    uint32_t stride;
  } cases[] = {{24, 16}, {16, 12}, {32, 0}, {8, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    PaintRig rig(5, 2, c.depth);
    auto* sink = new ReportSink();
    rig.core->LoadModule(sink, 1, 0);
    rig.paint->FillBackground(0x123456);  // pixel 0xFF563412
    auto* frame = new FrameRecord();
    frame->dirtyRects = new EngineRect[1];
    frame->dirtyRects[0] = MakeRect(0, 0, 5, 2);
    frame->dirtyCount = 1;
    rig.core->SendMessage(kPaintModuleId, kMsgPaintFrame, reinterpret_cast<MessageWord>(frame), 0);
    EXPECT_EQ(c.stride, rig.paint->GetConvertStride());
    const auto& rows = rig.paint->GetConverted();
    if (c.depth == 24) {
      ASSERT_EQ(32u, rows.size());
      const uint8_t* second = rows.data() + 16;
      EXPECT_EQ(0x12, second[12]);
      EXPECT_EQ(0x34, second[13]);
      EXPECT_EQ(0x56, second[14]);
      EXPECT_EQ(0, second[15]);  // the padding
    } else if (c.depth == 16) {
      const uint16_t want = uint16_t(((0x12 & 0xF8) >> 3) | ((0x34 & 0xFC) << 3) | ((0x56 & 0xF8) << 8));
      uint16_t got;
      std::memcpy(&got, rows.data() + 12 + 8, 2);
      EXPECT_EQ(want, got);
    }
    EXPECT_EQ(c.depth == 8 ? 1 : 0, sink->unsupported);
  }
  EXPECT_EQ(16u, BitmapRowBytes(5, 24));
  EXPECT_EQ(4u, BitmapRowBytes(1, 24));
}

}  // namespace
