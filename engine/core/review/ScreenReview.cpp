#include "engine/core/review/ScreenReview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <typeinfo>

#if defined(__GNUC__)
#include <cxxabi.h>
#endif

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/scene/ObjectModule.h"
#include "engine/imaging/TransformGeometry.h"

namespace {

constexpr double kPi = 3.14159265358979;

std::string ClassName(const SceneObject* o) {
  const char* raw = typeid(*o).name();
#if defined(__GNUC__)
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> nice(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
  if (status == 0 && nice) return nice.get();
#endif
  return raw;
}

std::string Owner(const SceneObject* o) {
  std::string s = ClassName(o) + "#" + std::to_string(o->GetId());
  if (const SceneObject* p = o->GetParent()) s += " in " + ClassName(p) + "#" + std::to_string(p->GetId());
  return s;
}

int64_t Area(const EngineRect& r) { return RectIsEmpty(r) ? 0 : int64_t(r.right - r.left) * (r.bottom - r.top); }

bool Contains(const EngineRect& outer, const EngineRect& inner, int32_t slack = 0) {
  return inner.left >= outer.left - slack && inner.top >= outer.top - slack && inner.right <= outer.right + slack &&
         inner.bottom <= outer.bottom + slack;
}

// The screen box of an object: a quarter turn swaps its sides; other turns
// take the square of the circle around it.
EngineRect DrawnBox(const SceneState& s) {
  const double turn = std::fmod(std::fabs(s.angle), 180.0);
  if (turn == 90.0) {
    return MakeRect(int32_t(std::floor(s.x - s.height / 2)), int32_t(std::floor(s.y - s.width / 2)),
                    int32_t(std::ceil(s.x + s.height / 2)), int32_t(std::ceil(s.y + s.width / 2)));
  }
  return GetTransformBounds(s);
}

// Overlap of at least two pixels each way: cells that touch are apart.
bool Meets(const EngineRect& a, const EngineRect& b, EngineRect* common) {
  EngineRect r;
  if (!IntersectRects(&r, a, b)) return false;
  if (r.right - r.left < 2 || r.bottom - r.top < 2) return false;
  if (common) *common = r;
  return true;
}

std::string BoxText(const EngineRect& r) {
  char b[64];
  std::snprintf(b, sizeof b, "[%d,%d %dx%d]", r.left, r.top, r.right - r.left, r.bottom - r.top);
  return b;
}

std::string Describe(const ScreenItem& i) {
  if (i.text) return "\"" + i.words + "\" " + BoxText(i.box) + " of " + i.owner;
  return std::string(i.wholeObject ? (i.button ? "button " : "picture ") : "image drawn in ") + i.owner + " " +
         BoxText(i.box);
}

// The share (0..1) of a grid of points over the rectangle where the item
// hides what lies under it.
// Whether the item hides what lies under it at the screen point (x, y).
bool OpaqueAt(const ScreenItem& item, double x, double y) {
  if (!item.wholeObject) {
    // A drawing inside a canvas: a text's box, an image's grid of cells.
    if (item.text || item.opaque == ~uint64_t(0)) return RectContainsPoint(item.box, int32_t(x), int32_t(y));
    const EngineRect& b = item.full;
    if (RectIsEmpty(b)) return false;
    const int64_t cx = int64_t(std::floor((x - b.left) * 8 / (b.right - b.left)));
    const int64_t cy = int64_t(std::floor((y - b.top) * 8 / (b.bottom - b.top)));
    return cx >= 0 && cy >= 0 && cx < 8 && cy < 8 && (item.opaque >> (cy * 8 + cx) & 1);
  }
  const SceneObject* o = item.object;
  const CImageFrameHandle* image = o->GetImage();
  if (!image || o->GetWidth() <= 0 || o->GetHeight() <= 0) return false;
  const double sx = image->GetWidth() / o->GetWidth(), sy = image->GetHeight() / o->GetHeight();
  const double turn = o->GetAngle() * kPi / 180.0;
  const double c = std::cos(turn), sn = std::sin(turn);
  // Back into the unturned object, then into its image.
  const double px = x - o->GetX(), py = y - o->GetY();
  const double lx = px * c + py * sn + o->GetWidth() / 2, ly = -px * sn + py * c + o->GetHeight() / 2;
  const int32_t ix = int32_t(lx * sx), iy = int32_t(ly * sy);
  if (lx < 0 || ly < 0 || ix >= image->GetWidth() || iy >= image->GetHeight()) return false;
  return image->GetPixelAlpha(ix, iy) * o->GetAlpha() >= 128;
}

// The share (0..1) of a grid of points over the rectangle where the item
// hides what lies under it.
double OpaqueShare(const ScreenItem& item, const EngineRect& r) {
  constexpr int kGrid = 8;
  int hidden = 0;
  for (int j = 0; j < kGrid; ++j) {
    for (int i = 0; i < kGrid; ++i) {
      hidden += OpaqueAt(item, r.left + (2 * i + 1) * (r.right - r.left) / (2.0 * kGrid),
                         r.top + (2 * j + 1) * (r.bottom - r.top) / (2.0 * kGrid));
    }
  }
  return double(hidden) / (kGrid * kGrid);
}

// The area an item covers: a drawn image only its opaque cells.
int64_t OpaqueArea(const ScreenItem& i) {
  if (i.wholeObject || i.text || i.opaque == ~uint64_t(0)) return Area(i.full);
  int cells = 0;
  for (uint64_t bits = i.opaque; bits != 0; bits &= bits - 1) ++cells;
  return Area(i.full) * cells / 64;
}

// How many points of a 16 x 16 grid over the rectangle both items hide.
int BothOpaque(const ScreenItem& a, const ScreenItem& b, const EngineRect& r) {
  constexpr int kGrid = 16;
  int both = 0;
  for (int j = 0; j < kGrid; ++j) {
    for (int i = 0; i < kGrid; ++i) {
      const double x = r.left + (2 * i + 1) * (r.right - r.left) / (2.0 * kGrid);
      const double y = r.top + (2 * j + 1) * (r.bottom - r.top) / (2.0 * kGrid);
      both += OpaqueAt(a, x, y) && OpaqueAt(b, x, y);
    }
  }
  return both;
}

double Luminance(uint32_t rgb) {
  auto channel = [](uint32_t v) {
    const double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel((rgb >> 16) & 255) + 0.7152 * channel((rgb >> 8) & 255) + 0.0722 * channel(rgb & 255);
}

// The colour a text of colour ink shows on a canvas drawn at opacity
// alpha, beside a screen pixel around it: on a transparent canvas the ink
// is mixed with that pixel; on an opaque one (its pixels under the text
// given) the pixel is the canvas's ground mixed with what is behind, and
// the ink differs from it by alpha times its difference from that ground.
uint32_t SeenInk(uint32_t ink, uint32_t around, const std::vector<uint32_t>& under, double alpha) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double i = (ink >> shift) & 255, a = (around >> shift) & 255;
    double v = alpha * i + (1 - alpha) * a;
    if (!under.empty()) {
      double u = 0;
      for (uint32_t p : under) u += (p >> shift) & 255;
      v = a + alpha * (i - u / double(under.size()));
    }
    out |= uint32_t(std::clamp(std::lround(v), 0L, 255L)) << shift;
  }
  return out;
}

uint32_t RgbOfBgr(uint32_t bgr) { return (bgr & 0xFF) << 16 | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF); }

// The screen's pixels in a ring two pixels outside the text's box, inside
// its canvas: what lies under a transparent canvas near the text.
std::vector<uint32_t> Ring(const ScreenSheet& sheet, const uint32_t* pixels, const ScreenItem& t) {
  std::vector<uint32_t> out;
  if (!pixels) return out;
  const EngineRect b = MakeRect(t.box.left - 2, t.box.top - 2, t.box.right + 1, t.box.bottom + 1);
  auto take = [&](int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= sheet.width || y >= sheet.height) return;
    if (!RectContainsPoint(t.home, x, y)) return;
    // The canvas's other texts are not under this one (a line drawn a
    // character at a time has its neighbours right beside each).
    for (const ScreenItem& o : sheet.items) {
      if (o.text && o.object == t.object && &o != &t && RectContainsPoint(o.box, x, y)) return;
    }
    out.push_back(pixels[size_t(y) * size_t(sheet.width) + size_t(x)] & 0xFFFFFFu);
  };
  for (int32_t x = b.left; x <= b.right; x += 2) take(x, b.top), take(x, b.bottom);
  for (int32_t y = b.top; y <= b.bottom; y += 2) take(b.left, y), take(b.right, y);
  return out;
}

bool Within(const SceneObject* o, const SceneObject* ancestor) {
  if (ancestor == nullptr) return false;
  for (; o != nullptr; o = o->GetParent()) {
    if (o == ancestor) return true;
  }
  return false;
}

// Two pictures of one kind: the same class under the same class of parent.
bool OfAKind(const ScreenItem& a, const ScreenItem& b) {
  if (a.object == nullptr || b.object == nullptr) return false;
  if (typeid(*a.object) != typeid(*b.object)) return false;
  const SceneObject* pa = a.object->GetParent();
  const SceneObject* pb = b.object->GetParent();
  if (pa == nullptr || pb == nullptr) return pa == pb;
  return typeid(*pa) == typeid(*pb);
}

void ReviewClashes(const ScreenSheet& sheet, const ScreenRules& rules, std::vector<std::string>* faults) {
  const std::vector<ScreenItem>& items = sheet.items;
  auto watched = [&](const ScreenItem& i) { return i.button || (rules.watch && rules.watch(i)); };
  std::set<std::string> told;
  for (size_t ai = 0; ai < items.size(); ++ai) {
    const ScreenItem& a = items[ai];
    if (a.text) continue;
    for (size_t bi = ai + 1; bi < items.size(); ++bi) {
      const ScreenItem& b = items[bi];
      EngineRect common;
      // A drawing inside a canvas takes part when it or the other is named
      // by the rules (a button alone does not make the tiles under it count).
      if (b.text || !(watched(a) || watched(b))) continue;
      const bool ruled = rules.watch && (rules.watch(a) || rules.watch(b));
      if ((!a.wholeObject || !b.wholeObject) && !ruled) continue;
      // A canvas and what it drew into itself; two drawings of the
      // background.
      if (a.object == b.object && (a.wholeObject || b.wholeObject || a.object == nullptr)) continue;
      // A button set into the end of a field may stand out by a pixel.
      if (Contains(a.box, b.box, 2) || Contains(b.box, a.box, 2) || !Meets(a.box, b.box, &common)) continue;
      // The parts of one widget lie as it lays them, unless one is watched.
      const bool named = rules.watch && (rules.watch(a) || rules.watch(b));
      // A widget and its own parts (a drawing inside a canvas still meets
      // the canvas's children).
      const bool family = a.wholeObject && b.wholeObject && a.object != b.object &&
                          (Within(a.object, b.object) || Within(b.object, a.object));
      if (family || (OfAKind(a, b) && !named)) continue;
      if (a.object != nullptr && b.object != nullptr && a.object->GetParent() != nullptr &&
          a.object->GetParent() == b.object->GetParent() && !a.button && !b.button && !named)
        continue;
      if (rules.allowOverlap && (rules.allowOverlap(a, b) || rules.allowOverlap(b, a))) continue;
      // A later picture at least as large as the lower one is a box laid
      // over the screen, not a part that cuts into it.
      if (!b.button && Area(b.full) >= OpaqueArea(a)) continue;
      // A box laid between them hides the lower one there.
      bool between = false;
      for (size_t mi = ai + 1; mi < bi && !between; ++mi) {
        const ScreenItem& m = items[mi];
        // (A drawing's own canvas lies between it and what is under both.)
        between = m.wholeObject && !m.text && (m.object != b.object || !b.wholeObject) && Contains(m.box, common) &&
                  OpaqueShare(m, common) >= 0.95;
      }
      if (between) continue;
      // One line for each picture and kind of picture that cuts into it
      // (the cards of a pile).
      const std::string kind = std::to_string(ai) + (b.object ? ClassName(b.object) : "");
      // A few points where both are opaque: the thin strokes of a picture
      // of words count.
      if (BothOpaque(a, b, common) >= 3 && told.insert(kind).second)
        faults->push_back("clash: " + Describe(b) + " cuts into " + Describe(a));
    }
  }
}

// A picture with nothing over it shows its own pixels: where the screen
// shows others, a move or a change was never painted.
void ReviewPainting(const ScreenSheet& sheet, const uint32_t* pixels, std::vector<std::string>* faults) {
  const std::vector<ScreenItem>& items = sheet.items;
  for (size_t oi = 0; oi < items.size(); ++oi) {
    const ScreenItem& it = items[oi];
    if (it.text || !it.wholeObject) continue;
    const SceneObject* o = it.object;
    const CImageFrameHandle* image = o->GetImage();
    if (o->GetAngle() != 0.0 || o->GetAlpha() < 0.999 || image->GetTint() != kImageNoTint) continue;
    if (image->GetWidth() != int32_t(o->GetWidth()) || image->GetHeight() != int32_t(o->GetHeight())) continue;
    const int32_t left = it.full.left, top = it.full.top;
    // Every third pixel each way: thin strokes of a word are met too.
    int compared = 0, wrong = 0;
    for (int32_t y = it.box.top + 1; y < it.box.bottom; y += 3) {
      for (int32_t x = it.box.left + 1; x < it.box.right; x += 3) {
        if (x < 0 || y < 0 || x >= sheet.width || y >= sheet.height) continue;
        if (image->GetPixelAlpha(x - left, y - top) != 255) continue;
        bool covered = false;
        for (size_t li = oi + 1; li < items.size() && !covered; ++li) {
          const ScreenItem& l = items[li];
          covered = l.wholeObject && RectContainsPoint(l.box, x, y) && OpaqueShare(l, MakeRect(x, y, x + 1, y + 1)) > 0;
        }
        if (covered) continue;
        ++compared;
        const uint32_t want = RgbOfBgr(image->GetPixelColor(x - left, y - top));
        // The blitter may round an odd size's centre either way: a pixel
        // next to the point may show it.
        bool shown = false;
        for (int32_t dy = -1; dy <= 1 && !shown; ++dy) {
          for (int32_t dx = -1; dx <= 1 && !shown; ++dx) {
            const int32_t gx = x + dx, gy = y + dy;
            if (gx < 0 || gy < 0 || gx >= sheet.width || gy >= sheet.height) continue;
            const uint32_t got = pixels[size_t(gy) * size_t(sheet.width) + size_t(gx)] & 0xFFFFFFu;
            bool near = true;
            for (int shift = 0; shift < 24; shift += 8) {
              near = near && std::abs(int((want >> shift) & 255) - int((got >> shift) & 255)) <= 24;
            }
            shown = near;
          }
        }
        if (!shown) {
          ++wrong;
        }
      }
    }
    if (wrong >= 3 && wrong * 4 >= compared)
      faults->push_back("unpainted: " + Describe(it) + " shows on the screen at " + std::to_string(compared - wrong) +
                        " of " + std::to_string(compared) + " points");
  }
}

}  // namespace

double ContrastRatio(uint32_t a, uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

ScreenSheet ReadScreen(const ObjectModule& objects, int32_t width, int32_t height,
                       const std::vector<DrawnInk>* background) {
  ScreenSheet sheet;
  sheet.width = width;
  sheet.height = height;
  const EngineRect view = MakeRect(0, 0, width, height);
  if (background) {
    for (const DrawnInk& k : *background) {
      ScreenItem item;
      item.wholeObject = false;
      item.owner = "the background";
      item.home = view;
      item.full = k.box;
      item.opaque = k.opaque;
      if (!k.image || !IntersectRects(&item.box, k.box, view)) continue;
      sheet.items.push_back(std::move(item));
    }
  }
  objects.ForEachDrawn([&](SceneObject* o, const SceneState& s) {
    const CImageFrameHandle* image = o->GetImage();
    if (!image || !image->GetRecord() || s.alpha < 0.05) return;
    EngineRect box = DrawnBox(s);
    if (s.flags & kSceneClip) IntersectRects(&box, box, s.clip);
    if (RectIsEmpty(box)) return;
    ScreenItem whole;
    whole.box = box;
    whole.home = box;
    whole.full = GetTransformBounds(s);
    // Changed since it was last marked for drawing: the screen shows it
    // where it was.
    SceneState now;
    o->GetState(&now);
    whole.stale = !TransformEquals(now, s) || (now.flags & kSceneHidden) != (s.flags & kSceneHidden) ||
                  (now.active != 0) != (s.active != 0);
    whole.object = o;
    whole.alpha = s.alpha;
    // A button: a widget of a button class that takes the mouse (cards and
    // boards take it too, but do not count).
    const SceneObject* parent = o->GetParent();
    whole.button = (s.flags & kSceneInteractive) != 0 &&
                   (ClassName(o).find("Button") != std::string::npos ||
                    (parent != nullptr && ClassName(parent).find("Button") != std::string::npos));
    whole.owner = Owner(o);
    sheet.items.push_back(whole);
    const auto* canvas = dynamic_cast<const CanvasObject*>(o);
    if (!canvas || canvas->GetPixelWidth() <= 0 || canvas->GetPixelHeight() <= 0) return;
    // Drawings on a canvas turned by a quarter turn (the side seats'
    // boards) are read turned with it; other turns only as a whole.
    const double turn = std::fmod(std::fmod(s.angle, 360.0) + 360.0, 360.0);
    const bool quarter = turn == 90.0 || turn == 180.0 || turn == 270.0;
    if (s.angle != 0.0 && !quarter) return;
    const EngineRect full = GetTransformBounds(s);
    const double fx = double(full.right - full.left) / canvas->GetPixelWidth();
    const double fy = double(full.bottom - full.top) / canvas->GetPixelHeight();
    const EngineRect pixelsBox = MakeRect(0, 0, canvas->GetPixelWidth(), canvas->GetPixelHeight());
    const double c = std::cos(turn * kPi / 180.0), sn = std::sin(turn * kPi / 180.0);
    const double sx = s.width / canvas->GetPixelWidth(), sy = s.height / canvas->GetPixelHeight();
    // A canvas point on the screen when turned.
    auto turned = [&](double px, double py) {
      const double lx = px * sx - s.width / 2, ly = py * sy - s.height / 2;
      return std::make_pair(s.x + lx * c - ly * sn, s.y + lx * sn + ly * c);
    };
    for (const CanvasInk& k : canvas->Ink()) {
      // Spaces leave no ink: nothing of them is seen.
      if (!k.image && k.text.find_first_not_of(" \t\r\n") == std::string::npos) continue;
      ScreenItem item;
      item.text = !k.image;
      item.wholeObject = false;
      item.object = o;
      item.alpha = s.alpha;
      item.owner = whole.owner;
      item.home = box;
      EngineRect onScreen;
      uint64_t opaque = k.opaque;
      if (!quarter) {
        onScreen = MakeRect(full.left + int32_t(std::floor(k.box.left * fx)),
                            full.top + int32_t(std::floor(k.box.top * fy)),
                            full.left + int32_t(std::ceil(k.box.right * fx)),
                            full.top + int32_t(std::ceil(k.box.bottom * fy)));
      } else {
        const auto a = turned(k.box.left, k.box.top), b = turned(k.box.right, k.box.bottom);
        onScreen = MakeRect(int32_t(std::floor(std::min(a.first, b.first) + 1e-6)),
                            int32_t(std::floor(std::min(a.second, b.second) + 1e-6)),
                            int32_t(std::ceil(std::max(a.first, b.first) - 1e-6)),
                            int32_t(std::ceil(std::max(a.second, b.second) - 1e-6)));
        if (k.image && k.opaque != ~uint64_t(0) && !RectIsEmpty(onScreen)) {
          // The grid of opaque cells turned with the canvas: each screen
          // cell takes the cell of the image its middle comes from.
          opaque = 0;
          const double iw = k.box.right - k.box.left, ih = k.box.bottom - k.box.top;
          for (int j = 0; j < 8; ++j) {
            for (int i = 0; i < 8; ++i) {
              const double x = onScreen.left + (i + 0.5) * (onScreen.right - onScreen.left) / 8 - s.x;
              const double y = onScreen.top + (j + 0.5) * (onScreen.bottom - onScreen.top) / 8 - s.y;
              const double px = (x * c + y * sn + s.width / 2) / sx, py = (-x * sn + y * c + s.height / 2) / sy;
              const int ci = int(std::floor((px - k.box.left) * 8 / iw)), cj = int(std::floor((py - k.box.top) * 8 / ih));
              if (ci >= 0 && cj >= 0 && ci < 8 && cj < 8 && (k.opaque >> (cj * 8 + ci) & 1)) {
                opaque |= uint64_t(1) << (j * 8 + i);
              }
            }
          }
        }
      }
      if (!IntersectRects(&item.box, onScreen, box)) continue;  // wholly outside: not seen
      item.full = onScreen;
      item.opaque = opaque;
      if (item.text) {
        item.words = k.text;
        item.color = k.color;
        item.size = k.size;
        item.under = k.under;
        item.cut = !k.complete || !Contains(pixelsBox, k.box) || !Contains(view, onScreen);
      }
      sheet.items.push_back(std::move(item));
    }
  });
  return sheet;
}

std::vector<std::string> ReviewScreen(const ScreenSheet& sheet, const uint32_t* pixels, const ScreenRules& rules) {
  std::vector<std::string> faults;
  const std::vector<ScreenItem>& items = sheet.items;
  auto allowed = [&](const ScreenItem& t, const ScreenItem& o) {
    return rules.allowOverlap && rules.allowOverlap(t, o);
  };
  for (size_t ti = 0; ti < items.size(); ++ti) {
    const ScreenItem& t = items[ti];
    if (!t.text || (rules.skip && rules.skip(t))) continue;
    // A text that a later picture hides whole is not seen at all.
    bool hidden = false;
    for (size_t li = ti + 1; li < items.size() && !hidden; ++li) {
      const ScreenItem& l = items[li];
      hidden = !l.text && Contains(l.box, t.box) && OpaqueShare(l, t.box) >= 0.95;
    }
    if (hidden) continue;
    if (t.cut) faults.push_back("cut: " + Describe(t) + " runs out of its picture " + BoxText(t.home));
    for (size_t li = ti + 1; li < items.size(); ++li) {
      const ScreenItem& l = items[li];
      EngineRect common;
      if (!Meets(t.box, l.box, &common) || allowed(t, l)) continue;
      if (l.text) {
        if (!(rules.skip && rules.skip(l))) faults.push_back("overlap: " + Describe(t) + " and " + Describe(l));
      } else if (l.object != t.object || !l.wholeObject) {
        // A picture larger than the text's own canvas is a box laid over it.
        if (Area(l.box) >= Area(t.home) && l.object != t.object) continue;
        if (OpaqueShare(l, common) > 0.2) faults.push_back("under: " + Describe(t) + " under " + Describe(l));
      }
    }
    for (size_t ei = 0; ei < ti; ++ei) {
      const ScreenItem& e = items[ei];
      EngineRect common;
      if (e.text || (e.wholeObject && e.object == t.object) || Contains(e.box, t.box)) continue;
      // The background's tiles lie under everything; only a watched picture
      // in it counts.
      if (e.object == nullptr && !(rules.watch && rules.watch(e))) continue;
      if (Area(e.box) >= Area(t.home) || !Meets(t.box, e.box, &common) || allowed(t, e)) continue;
      // A band across the whole of a canvas that holds the text's canvas
      // (a slice of a background drawn in pieces) is the ground it lies on.
      if (!e.wholeObject && e.object != nullptr && Within(t.object, e.object) &&
          ((e.full.left <= e.home.left && e.full.right >= e.home.right) ||
           (e.full.top <= e.home.top && e.full.bottom >= e.home.bottom)))
        continue;
      // A box laid between them (a dialog over the cards) hides the edge.
      bool between = false;
      for (size_t mi = ei + 1; mi < ti && !between; ++mi) {
        const ScreenItem& m = items[mi];
        between = m.wholeObject && !m.text && Contains(m.box, common) && OpaqueShare(m, common) >= 0.95;
      }
      if (between) continue;
      if (OpaqueShare(e, common) > 0.2) faults.push_back("across: " + Describe(t) + " across the edge of " + Describe(e));
    }
    // Contrast: the text colour against what lies under the text, the
    // canvas's own pixels where it is opaque, the screen's near it where not.
    std::vector<double> ratios;
    const uint32_t ink = RgbOfBgr(t.color);
    bool needRing = t.under.empty();
    std::vector<uint32_t> opaqueUnder;
    for (uint32_t p : t.under) {
      if ((p >> 24) >= 128) {
        opaqueUnder.push_back(p & 0xFFFFFFu);
      } else {
        needRing = true;
      }
    }
    const std::vector<uint32_t> ring = Ring(sheet, pixels, t);
    if (t.alpha < 0.999 && !ring.empty()) {
      // A canvas drawn see-through: the screen around the text shows its
      // ground as mixed, and the text is mixed with what is behind it the
      // same way.
      for (uint32_t r : ring) {
        ratios.push_back(ContrastRatio(SeenInk(ink, r, opaqueUnder, t.alpha), r));
      }
    } else {
      for (uint32_t p : opaqueUnder) ratios.push_back(ContrastRatio(ink, p));
      if (needRing) {
        for (uint32_t p : ring) ratios.push_back(ContrastRatio(ink, p));
      }
    }
    if (ratios.empty()) continue;
    std::sort(ratios.begin(), ratios.end());
    const double ratio = ratios[ratios.size() / 5];
    const double least = t.size >= 18 ? 3.0 : 4.5;
    if (ratio < least) {
      char b[96];
      std::snprintf(b, sizeof b, "ink #%06X %.2f:1 (at least %.1f:1)", unsigned(ink), ratio, least);
      faults.push_back("contrast: " + Describe(t) + " " + b);
    }
  }
  for (const ScreenItem& i : items) {
    if (i.stale) faults.push_back("stale: " + Describe(i) + " was changed and never redrawn");
  }
  ReviewClashes(sheet, rules, &faults);
  if (pixels) ReviewPainting(sheet, pixels, &faults);
  return faults;
}
