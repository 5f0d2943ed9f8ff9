// Repainting only the dirty rectangles gives the frame a full repaint gives:
// random scenes of half-transparent, overlapping, some turned pictures take
// random moves, turns, fades, changes of layer and depth, hides, shows,
// removals and new pictures; after every frame each pixel of the present
// buffer must equal that of a twin scene repainted whole. The draw list
// stays in back-to-front order (layer, then depth, then id) throughout.
// (A turned picture fills a square of 2r + 1 pixels, one row and column
// past its transform's bounds; its dirty rectangles cover them.)
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/picture/PictureObjectFactory.h"
#include "engine/imaging/GlyphRendererCells.h"
#include "tests/engine_paint/TestImages.h"

namespace {

constexpr int32_t kWidth = 64, kHeight = 48;
constexpr int kImages = 4;

// One scene: a rig, its picture factory and the pictures made so far.
struct Scene {
  explicit Scene(bool full)
      : factory(std::make_unique<GlyphRenderer>(std::make_unique<GlyphRendererCells>())) {
    rig.objects->SetFactory(&factory);
    rig.objects->SetFullRepaint(full ? 1 : 0);
    rig.paint->FillBackground(0x204060);
    rig.objects->RepaintAll();  // the first frame shows the whole background
  }
  ~Scene() { rig.objects->SetFactory(nullptr); }

  PaintRig rig{kWidth, kHeight};
  PictureObjectFactory factory;
  std::vector<SceneObject*> live;
};

TestPicture RandomImage(std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  TestPicture p;
  p.width = pick(2, 14);
  p.height = pick(2, 14);
  const uint32_t colour = uint32_t(pick(0, 0xFFFFFF));
  for (int i = 0; i < p.width * p.height; ++i) {
    const int kind = pick(0, 3);
    const uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : uint32_t(pick(1, 254));
    p.pixels.push_back(alpha << 24 | ((colour ^ uint32_t(i * 0x10305)) & 0xFFFFFF));
  }
  return p;
}

bool DrawsBefore(const SceneObject* a, const SceneObject* b) {
  if (a->GetLayer() != b->GetLayer()) return a->GetLayer() < b->GetLayer();
  if (a->GetZ() != b->GetZ()) return a->GetZ() < b->GetZ();
  return a->GetId() < b->GetId();
}

// The shown pictures whose bounds meet the view.
std::vector<const SceneObject*> ShownInView(const Scene& s) {
  std::vector<const SceneObject*> shown;
  const EngineRect view = MakeRect(0, 0, kWidth, kHeight);
  for (const SceneObject* o : s.live) {
    EngineRect meet;
    if (o->IsVisible() && IntersectRects(&meet, GetTransformBounds(o->State()), view))
      shown.push_back(o);
  }
  return shown;
}

// The draw list back to front.
std::vector<const SceneObject*> DrawOrder(Scene& s) {
  std::vector<std::pair<int32_t, const SceneObject*>> at;
  for (const SceneObject* o : s.live) {
    const int32_t i = s.rig.objects->GetDrawIndex(o->GetId());
    if (i >= 0) at.emplace_back(i, o);
  }
  std::sort(at.begin(), at.end());
  std::vector<const SceneObject*> list;
  for (const auto& e : at) list.push_back(e.second);
  return list;
}

TEST(RepaintProperty, DirtyRepaintsEqualFullRepaintsFrameByFrame) {
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 images(seed);
    Scene dirty(false), full(true);
    for (Scene* s : {&dirty, &full}) {
      std::mt19937 same(seed);
      for (int i = 0; i < kImages; ++i)
        s->rig.AddImageFile(("i" + std::to_string(i) + ".png").c_str(),
                            EncodePng(RandomImage(same), 4));
    }
    std::mt19937 rng(seed * 7919);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    uint64_t now = 1000;
    for (int frame = 0; frame < 200; ++frame) {
      const int changes = frame == 0 ? 25 : pick(1, 5);
      for (int c = 0; c < changes; ++c) {
        // One random change, made the same way in both scenes.
        const int what = dirty.live.empty() || frame == 0 ? 0 : pick(0, 9);
        const size_t which = dirty.live.empty() ? 0 : size_t(pick(0, int(dirty.live.size()) - 1));
        const double x = pick(-8, kWidth + 8), y = pick(-8, kHeight + 8);
        const double z = pick(0, 3), angle = pick(0, 3) == 0 ? pick(0, 359) : 0.0;
        const double alpha = pick(0, 2) == 0 ? pick(0, 100) / 100.0 : 1.0;
        const uint32_t layer = uint32_t(pick(0, 2));
        const int image = pick(0, kImages - 1);
        const double nudge = pick(0, 1);
        for (Scene* s : {&dirty, &full}) {
          if (what == 0) {
            ImageInfo info;
            s->rig.paint->GetImageInfo(&info, ("i" + std::to_string(image)).c_str(), 0);
            SceneObject* o = s->rig.objects->CreatePicture(&info, nullptr);
            ASSERT_NE(nullptr, o);
            o->MoveTo(x, y);
            o->SetAngle(angle);
            o->SetAlpha(alpha);
            o->SetLayer(layer);
            o->Activate();
            o->Refresh();
            s->live.push_back(o);
            continue;
          }
          SceneObject* o = s->live[which];
          switch (what) {
            case 1: case 2: o->MoveTo(x, y); break;
            case 3: o->SetAngle(angle); break;
            case 4: o->SetAlpha(alpha); break;
            case 5: o->SetZ(z); break;
            case 6: o->SetLayer(layer); break;
            case 7: o->SetVisible(!o->IsVisible()); break;
            case 8: o->MoveBy(nudge, 0.5); break;
            case 9:
              s->rig.objects->RemoveObject(o->GetId());
              s->live.erase(s->live.begin() + long(which));
              o = nullptr;
              break;
          }
          if (o) o->Refresh();
        }
      }
      for (Scene* s : {&dirty, &full}) s->rig.Tick(now);
      now += 20;
      // The draw list holds every shown picture in the view, back to front.
      const std::vector<const SceneObject*> order = DrawOrder(dirty);
      ASSERT_TRUE(std::is_sorted(order.begin(), order.end(), DrawsBefore)) << "frame " << frame;
      for (const SceneObject* o : ShownInView(dirty))
        ASSERT_NE(order.end(), std::find(order.begin(), order.end(), o)) << "frame " << frame;
      const uint32_t* a = dirty.rig.paint->GetPresent();
      const uint32_t* b = full.rig.paint->GetPresent();
      for (int32_t i = 0; i < kWidth * kHeight; ++i)
        ASSERT_EQ(b[i], a[i]) << "frame " << frame << " pixel " << i % kWidth << ","
                              << i / kWidth;
    }
  }
}

}  // namespace
