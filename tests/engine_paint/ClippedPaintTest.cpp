// A frame painted through small dirty rectangles gives exactly the pixels
// of the same scene painted whole. Each scene of the table is painted whole
// once; then a frame of the same pictures moved elsewhere spoils the whole
// buffer, and a frame of the scene again whose dirty rectangles are small,
// overlapping tiles (some partly off the buffer) must give back every pixel
// of the whole painting, in the present buffer and in the screen's layout;
// so must a frame for each tile on its own after the buffer is spoilt again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/core/picture/PictureObjectFactory.h"
#include "engine/imaging/GlyphRendererCells.h"
#include "tests/engine_paint/TestImages.h"

namespace {

constexpr int32_t kW = 96, kH = 72;

// A rig with a picture factory; the scenes add their pictures to it.
struct Scene {
  explicit Scene(uint32_t depth)
      : rig(kW, kH, depth),
        factory(std::make_unique<GlyphRenderer>(std::make_unique<GlyphRendererCells>())) {
    rig.objects->SetFactory(&factory);
    rig.paint->FillBackground(0x30507A);
  }
  ~Scene() { rig.objects->SetFactory(nullptr); }

  // A picture of the image called name at (x, y), shown.
  SceneObject* Picture(const char* name, double x, double y) {
    ImageInfo info;
    rig.paint->GetImageInfo(&info, name, 0);
    SceneObject* o = rig.objects->CreatePicture(&info, nullptr);
    EXPECT_NE(nullptr, o) << name;
    return o ? Show(o, x, y) : nullptr;
  }
  SceneObject* Show(SceneObject* o, double x, double y) {
    o->MoveTo(x, y);
    o->Activate();
    o->Refresh();
    return o;
  }
  // Caches a copy of a record made here under name, and frees the record's
  // buffers.
  void AddRecord(const char* name, ImageRecord record) {
    ImageInfo info;
    info.record = &record;
    info.width = record.frameWidth;
    info.height = record.frameHeight;
    info.tint = kImageNoTint;
    const uint32_t cached = rig.paint->RegisterImageCopy(&info, name);
    std::free(record.pixels);
    std::free(record.palette);
    ASSERT_EQ(1u, cached) << name;
  }

  PaintRig rig;
  PictureObjectFactory factory;
};

// Pixels of every kind: opaque, clear and half-transparent, in a pattern
// that shows any misplaced or mirrored source pixel.
TestPicture Pattern(int32_t w, int32_t h, bool withAlpha) {
  TestPicture p;
  p.width = w;
  p.height = h;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t rgb = (uint32_t(x * 37 + y * 11) & 0xFF) << 16 |
                           (uint32_t(y * 23 + 40) & 0xFF) << 8 | (uint32_t(x * y * 7) & 0xFF);
      const uint32_t a = !withAlpha ? 255 : (x + y) % 5 == 0 ? 0 : (x * 3 + y) % 4 == 0 ? 255
                                                                                      : uint32_t(30 + (x * 13 + y * 29) % 200);
      p.pixels.push_back(a << 24 | rgb);
    }
  return p;
}

void AddFiles(Scene& s) {
  s.rig.AddImageFile("opaque.png", EncodePng(Pattern(23, 17, false), 3));
  s.rig.AddImageFile("glass.png", EncodePng(Pattern(19, 26, true), 4));
  s.rig.AddImageFile("wide.png", EncodePng(Pattern(150, 110, false), 3));
  // Thin pictures whose quarter turns reach the last row and column of
  // their turned square.
  s.rig.AddImageFile("thin.png", EncodePng(Pattern(2, 20, false), 3));
  s.rig.AddImageFile("flat.png", EncodePng(Pattern(20, 2, true), 4));
}

// A 32-bit record of w x h pixels, not filled in.
ImageRecord NewRecord(int32_t w, int32_t h) {
  ImageRecord r;
  r.frameWidth = uint16_t(w);
  r.frameHeight = uint16_t(h);
  r.dataSize = uint32_t(w * h * 4);
  r.pixels = static_cast<uint8_t*>(std::malloc(r.dataSize));
  return r;
}

// A 32-bit record without alpha whose magenta pixels are the colour key.
ImageRecord KeyedRecord(int32_t w, int32_t h) {
  ImageRecord r = NewRecord(w, h);
  const TestPicture p = Pattern(w, h, false);
  for (int32_t i = 0; i < w * h; ++i) {
    const uint32_t v = i % 3 == 0 ? 0xFFFF00FFu : p.pixels[size_t(i)];
    std::memcpy(r.pixels + i * 4, &v, 4);
  }
  r.flags = LUMENVAR_IMAGE_COLORKEY;
  r.colorKey = kImageDefaultColorKey;
  return r;
}

// A palette record of 16 colours; index 3 is the key. With alpha, each
// pixel carries its own alpha byte after the index.
ImageRecord PaletteRecord(int32_t w, int32_t h, bool withAlpha) {
  ImageRecord r;
  r.frameWidth = uint16_t(w);
  r.frameHeight = uint16_t(h);
  const int32_t bpp = withAlpha ? 2 : 1;
  r.dataSize = uint32_t(w * h * bpp);
  r.pixels = static_cast<uint8_t*>(std::malloc(r.dataSize));
  for (int32_t i = 0; i < w * h; ++i) {
    r.pixels[i * bpp] = uint8_t((i * 7 + i / w) % 16);
    if (withAlpha) r.pixels[i * bpp + 1] = uint8_t((i * 41) % 256);
  }
  r.paletteCount = 16;
  r.palette = static_cast<uint8_t*>(std::malloc(16 * 3));
  for (int i = 0; i < 16 * 3; ++i) r.palette[i] = uint8_t(i * 17 + 5);
  r.flags = LUMENVAR_IMAGE_PALETTE_RGB | LUMENVAR_IMAGE_COLORKEY | (withAlpha ? uint32_t(LUMENVAR_IMAGE_ALPHA) : 0u);
  r.colorKey = 3;
  return r;
}

// A 32-bit record of the pattern's colours whose alpha bytes are all alpha;
// with perPixelAlpha the alpha counts, and `holes` of its pixels (spread
// over it) have alpha 0 and 128.
ImageRecord SolidRecord(int32_t w, int32_t h, bool perPixelAlpha, uint32_t alpha, int holes) {
  ImageRecord r = NewRecord(w, h);
  const TestPicture p = Pattern(w, h, false);
  for (int32_t i = 0; i < w * h; ++i) {
    uint32_t a = alpha;
    if (holes > 0 && i % (w * h / holes) == w / 2) a = (i / (w * h / holes)) % 2 ? 128 : 0;
    const uint32_t v = (p.pixels[size_t(i)] & 0x00FFFFFFu) | a << 24;
    std::memcpy(r.pixels + i * 4, &v, 4);
  }
  r.flags = perPixelAlpha ? uint32_t(LUMENVAR_IMAGE_ALPHA) : 0u;
  return r;
}

// Opaque pictures and canvases stacked over each other: below one that
// covers a tile wholly nothing is drawn there, and the one on top is drawn
// over what is known to lie under it (checked as it is drawn).
void StackedCovers(Scene& s) {
  s.AddRecord("solid", SolidRecord(30, 22, true, 255, 0));
  s.AddRecord("nearly", SolidRecord(26, 20, true, 255, 3));
  s.AddRecord("bare", SolidRecord(24, 18, false, 0, 0));
  s.AddRecord("plain", SolidRecord(28, 20, false, 255, 0));
  s.Picture("solid", 18, 16);
  s.Picture("solid", 24, 20);            // over a cover: mixed at full weight
  s.Picture("solid", 70, 14);            // over the background only
  s.Picture("solid", 52, 20);
  s.Picture("nearly", 55, 23);           // not opaque after all: drawn again
  s.Picture("bare", 16, 52);
  s.Picture("solid", 19, 55);            // over a copy that leaves alpha 0
  s.Picture("plain", 48, 52);
  s.Picture("solid", 50, 54);            // over a copy that leaves it opaque
  s.Picture("glass", 50, 54);            // and a picture with alpha above both
  auto* under = static_cast<CanvasObject*>(s.rig.objects->CreateCanvas(30, 24, 0x406080, nullptr));
  ASSERT_NE(nullptr, under);
  s.Show(under, 80, 56);
  auto* over = static_cast<CanvasObject*>(s.rig.objects->CreateCanvas(22, 16, 0xE0E0E0, nullptr));
  ASSERT_NE(nullptr, over);
  over->SetColor(0x102030, 1.0);
  over->DrawText(2, 2, "Ok");
  s.Show(over, 82, 58);
  over->SetZ(1);
}

struct SceneCase {
  const char* name;
  std::function<void(Scene&)> build;
};

const std::vector<SceneCase>& Scenes() {
  static const std::vector<SceneCase> cases = {
      {"opaque and alpha pictures, partly off the buffer",
       [](Scene& s) {
         s.Picture("opaque", 4, 30);
         s.Picture("opaque", kW - 3, kH - 2);
         s.Picture("glass", 30, 20);
         s.Picture("glass", 38, 28)->SetAlpha(0.55);
         s.Picture("opaque", 60, -4)->SetAlpha(0.4);
         s.Picture("glass", -6, kH + 5);
       }},
      {"a picture larger than the buffer under small ones",
       [](Scene& s) {
         s.Picture("wide", kW / 2 + 3, kH / 2 - 5);
         s.Picture("glass", 20, 20);
         s.Picture("opaque", 70, 50);
       }},
      {"colour key and palettes",
       [](Scene& s) {
         s.AddRecord("keyed", KeyedRecord(21, 15));
         s.AddRecord("indexed", PaletteRecord(17, 13, false));
         s.AddRecord("indexed-alpha", PaletteRecord(15, 19, true));
         s.Picture("keyed", 20, 18);
         s.Picture("keyed", 26, 22)->SetAlpha(0.6);
         s.Picture("indexed", 55, 30);
         s.Picture("indexed-alpha", 62, 36);
         s.Picture("indexed", 90, 70);
       }},
      {"quarter turns",
       [](Scene& s) {
         const double angles[] = {90, 180, 270};
         for (int i = 0; i < 3; ++i) {
           s.Picture("opaque", 15 + 30 * i, 18)->SetAngle(angles[i]);
           s.Picture("glass", 20 + 30 * i, 50)->SetAngle(angles[i]);
         }
         s.Picture("glass", 1, 1)->SetAngle(90);
         for (int i = 0; i < 3; ++i) {
           s.Picture("thin", 10 + 25 * i, 34)->SetAngle(angles[i]);
           s.Picture("flat", 16 + 25 * i, 66)->SetAngle(angles[i]);
         }
       }},
      {"other angles, sampled nearest and smooth",
       [](Scene& s) {
         s.Picture("opaque", 20, 20)->SetAngle(30);
         s.Picture("glass", 48, 22)->SetAngle(137.5);
         s.Picture("opaque", 75, 20)->SetAngle(0.5);  // drawn unturned
         s.Picture("glass", 75, 20)->SetAngle(0.5);   // turned: it has alpha
         SceneObject* smooth = s.Picture("glass", 30, 52);
         smooth->SetAngle(211);
         smooth->AddFlags(LUMENVAR_DRAW_SMOOTH_ROTATE);
         SceneObject* smoothOpaque = s.Picture("opaque", 64, 54);
         smoothOpaque->SetAngle(-47);
         smoothOpaque->AddFlags(LUMENVAR_DRAW_SMOOTH_ROTATE);
         smoothOpaque->SetAlpha(0.7);
       }},
      {"scaled, nearest and smooth, and turned",
       [](Scene& s) {
         s.AddRecord("indexed", PaletteRecord(17, 13, false));
         s.Picture("opaque", 22, 22)->SetSize(41, 29);
         SceneObject* smooth = s.Picture("glass", 60, 24);
         smooth->SetSize(33, 40);
         smooth->AddFlags(LUMENVAR_DRAW_SMOOTH_SCALE);
         s.Picture("glass", 50, 58)->SetSize(11, 9);
         SceneObject* turned = s.Picture("opaque", 80, 50);
         turned->SetSize(30, 20);
         turned->SetAngle(63);
         s.Picture("indexed", 15, 58)->SetSize(40, 11);
         SceneObject* smoothTurned = s.Picture("glass", 30, 40);
         smoothTurned->SetSize(27, 31);
         smoothTurned->SetAngle(200);
         smoothTurned->AddFlags(LUMENVAR_DRAW_SMOOTH_ROTATE);
         SceneObject* quarter = s.Picture("indexed", 88, 12);
         quarter->SetSize(25, 20);
         quarter->SetAngle(90);
         s.Picture("wide", 48, 36)->SetSize(200, 150);
       }},
      {"opaque covers over an opaque background", StackedCovers},
      {"opaque covers over a clear background",
       [](Scene& s) {
         // A new background buffer is clear.
         s.rig.paint->Resize(kW + 1, kH);
         s.rig.paint->Resize(kW, kH);
         StackedCovers(s);
       }},
      {"canvases with text",
       [](Scene& s) {
         auto* canvas = static_cast<CanvasObject*>(s.rig.objects->CreateCanvas(70, 24, 0xFF00FF, nullptr));
         ASSERT_NE(nullptr, canvas);
         canvas->SetColor(0x20E0F0, 1.0);
         canvas->DrawRect(0, 0, 69, 23, false);
         canvas->SetColor(0xFFFFFF, 1.0);
         canvas->DrawText(3, 4, "Clip 0123");
         s.Show(canvas, 40, 20);
         auto* faded = static_cast<CanvasObject*>(s.rig.objects->CreateCanvas(50, 30, 0x404040, nullptr));
         ASSERT_NE(nullptr, faded);
         faded->SetColor(0x00FF00, 1.0);
         faded->DrawText(2, 2, "AB\ncd");
         s.Show(faded, 70, 55)->SetAlpha(0.5);
         faded->SetAngle(15);
       }},
      {"tint, invert, own clip and painting on opaque only",
       [](Scene& s) {
         s.AddRecord("keyed", KeyedRecord(21, 15));
         static_cast<PictureObject*>(s.Picture("glass", 20, 20))->SetTint(0x8000FF40u);
         static_cast<PictureObject*>(s.Picture("opaque", 22, 45))->SetTint(0x200040FFu);
         SceneObject* inverting = s.Picture("keyed", 50, 20);
         inverting->AddFlags(LUMENVAR_DRAW_INVERT);
         SceneObject* clipped = s.Picture("glass", 75, 25);
         clipped->SetRect(70, 18, 82, 30);
         SceneObject* onOpaque = s.Picture("glass", 55, 55);
         onOpaque->AddFlags(LUMENVAR_DRAW_ON_OPAQUE);
       }},
  };
  return cases;
}

// The draw records of a hand-made frame (the frame has no pool, so they
// stay here).
struct DrawList {
  std::vector<DrawRecord> records;
};

// A frame of the drawn objects as the paint pass hands them over (positions
// relative to the view's top-left corner), each moved by (dx, dy), with the
// given dirty rectangles.
FrameRecord* MakeFrame(Scene& s, DrawList* list, int32_t dx, int32_t dy,
                       const std::vector<EngineRect>& dirty) {
  EngineRect view;
  s.rig.objects->GetViewRect(&view);
  list->records.clear();
  s.rig.objects->ForEachDrawn([&](SceneObject* o, const SceneState&) {
    if (!o->GetImage()) return;
    DrawRecord d{};
    d.state = o->State();
    d.state.x += dx - view.left;
    d.state.y += dy - view.top;
    d.image = o->GetImage();
    list->records.push_back(d);
  });
  for (size_t i = 0; i + 1 < list->records.size(); ++i) list->records[i].next = &list->records[i + 1];
  auto* frame = new FrameRecord();
  s.rig.objects->GetViewRect(&view);
  frame->viewX = (view.left + view.right) / 2;
  frame->viewY = (view.top + view.bottom) / 2;
  frame->first = list->records.empty() ? nullptr : &list->records[0];
  frame->dirtyRects = new EngineRect[dirty.size()];
  for (size_t i = 0; i < dirty.size(); ++i) frame->dirtyRects[i] = dirty[i];
  frame->dirtyCount = uint32_t(dirty.size());
  return frame;
}

// Tiles of 11 x 9 pixels, 9 and 7 apart (overlapping by two), from above
// and left of the buffer to past its far edges, and a few more: one inside
// another, one across a corner, one wholly outside.
std::vector<EngineRect> SmallTiles() {
  std::vector<EngineRect> tiles;
  for (int32_t y = -3; y < kH; y += 7)
    for (int32_t x = -4; x < kW; x += 9) tiles.push_back(MakeRect(x, y, x + 11, y + 9));
  tiles.push_back(MakeRect(30, 30, 34, 33));
  tiles.push_back(MakeRect(kW - 5, kH - 4, kW + 20, kH + 20));
  tiles.push_back(MakeRect(-40, -40, -30, -30));
  return tiles;
}

std::vector<uint32_t> Present(const Scene& s) {
  return std::vector<uint32_t>(s.rig.paint->GetPresent(), s.rig.paint->GetPresent() + kW * kH);
}

void ExpectSamePixels(const std::vector<uint32_t>& whole, const std::vector<uint32_t>& tiled) {
  for (int32_t i = 0; i < kW * kH; ++i)
    ASSERT_EQ(whole[size_t(i)], tiled[size_t(i)]) << "pixel " << i % kW << "," << i / kW;
}

TEST(ClippedPaintTest, SmallDirtyRectanglesGiveTheWholePaintingsPixels) {
  for (uint32_t depth : {32u, 16u}) {
    for (const SceneCase& c : Scenes()) {
      SCOPED_TRACE(std::string(c.name) + ", depth " + std::to_string(depth));
      Scene s(depth);
      AddFiles(s);
      c.build(s);
      if (::testing::Test::HasFatalFailure()) return;
      s.rig.objects->RepaintAll();
      s.rig.Tick(1000);
      const std::vector<uint32_t> whole = Present(s);
      const std::vector<uint8_t> wholeConverted = s.rig.paint->GetConverted();
      DrawList list;
      const std::vector<EngineRect> everything = {MakeRect(0, 0, kW, kH)};
      // The same frame sent whole by hand gives the same pixels.
      s.rig.core->SendMessage(kPaintModuleId, kMsgPaintFrame,
                              reinterpret_cast<MessageWord>(MakeFrame(s, &list, 0, 0, everything)), 0);
      ASSERT_EQ(whole, Present(s));
      ASSERT_GT(list.records.size(), 1u);

      s.rig.core->SendMessage(kPaintModuleId, kMsgPaintFrame,
                              reinterpret_cast<MessageWord>(MakeFrame(s, &list, 5, 3, everything)), 0);
      ASSERT_NE(whole, Present(s)) << "the moved scene must spoil the buffer";

      // All the tiles in one frame: their overlaps are painted once.
      s.rig.core->SendMessage(kPaintModuleId, kMsgPaintFrame,
                              reinterpret_cast<MessageWord>(MakeFrame(s, &list, 0, 0, SmallTiles())), 0);
      ExpectSamePixels(whole, Present(s));
      // One tile a frame: every draw shows (and scales) a small part only.
      s.rig.core->SendMessage(kPaintModuleId, kMsgPaintFrame,
                              reinterpret_cast<MessageWord>(MakeFrame(s, &list, -4, 6, everything)), 0);
      ASSERT_NE(whole, Present(s));
      for (const EngineRect& tile : SmallTiles())
        s.rig.core->SendMessage(kPaintModuleId, kMsgPaintFrame,
                                reinterpret_cast<MessageWord>(MakeFrame(s, &list, 0, 0, {tile})), 0);
      ExpectSamePixels(whole, Present(s));
      EXPECT_EQ(wholeConverted, s.rig.paint->GetConverted());
    }
  }
}

}  // namespace
