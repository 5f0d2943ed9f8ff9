#include "engine/core/review/ScreenReview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#if defined(__GNUC__)
#include <cxxabi.h>
#endif

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/scene/ObjectModule.h"
#include "engine/imaging/TransformGeometry.h"

namespace {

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

bool Contains(const EngineRect& outer, const EngineRect& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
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
double OpaqueShare(const ScreenItem& item, const EngineRect& r) {
  if (!item.wholeObject) return 1.0;  // an image inside a canvas: its box
  const SceneObject* o = item.object;
  const CImageFrameHandle* image = o->GetImage();
  if (!image || o->GetWidth() <= 0 || o->GetHeight() <= 0) return 0.0;
  const double sx = image->GetWidth() / o->GetWidth(), sy = image->GetHeight() / o->GetHeight();
  const double left = o->GetX() - o->GetWidth() / 2, top = o->GetY() - o->GetHeight() / 2;
  constexpr int kGrid = 8;
  int hidden = 0, all = 0;
  for (int j = 0; j < kGrid; ++j) {
    for (int i = 0; i < kGrid; ++i) {
      const double px = r.left + (2 * i + 1) * (r.right - r.left) / (2.0 * kGrid);
      const double py = r.top + (2 * j + 1) * (r.bottom - r.top) / (2.0 * kGrid);
      ++all;
      const int32_t ix = int32_t((px - left) * sx), iy = int32_t((py - top) * sy);
      if (ix < 0 || iy < 0 || ix >= image->GetWidth() || iy >= image->GetHeight()) continue;
      if (image->GetPixelAlpha(ix, iy) * o->GetAlpha() >= 128) ++hidden;
    }
  }
  return all ? double(hidden) / all : 0.0;
}

double Luminance(uint32_t rgb) {
  auto channel = [](uint32_t v) {
    const double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel((rgb >> 16) & 255) + 0.7152 * channel((rgb >> 8) & 255) + 0.0722 * channel(rgb & 255);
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
    out.push_back(pixels[size_t(y) * size_t(sheet.width) + size_t(x)] & 0xFFFFFFu);
  };
  for (int32_t x = b.left; x <= b.right; x += 2) take(x, b.top), take(x, b.bottom);
  for (int32_t y = b.top; y <= b.bottom; y += 2) take(b.left, y), take(b.right, y);
  return out;
}

}  // namespace

double ContrastRatio(uint32_t a, uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

ScreenSheet ReadScreen(const ObjectModule& objects, int32_t width, int32_t height) {
  ScreenSheet sheet;
  sheet.width = width;
  sheet.height = height;
  const EngineRect view = MakeRect(0, 0, width, height);
  objects.ForEachDrawn([&](SceneObject* o, const SceneState& s) {
    const CImageFrameHandle* image = o->GetImage();
    if (!image || !image->GetRecord() || s.alpha < 0.05) return;
    EngineRect box = GetTransformBounds(s);
    if (s.flags & kSceneClip) IntersectRects(&box, box, s.clip);
    if (RectIsEmpty(box)) return;
    ScreenItem whole;
    whole.box = box;
    whole.home = box;
    whole.object = o;
    whole.button = (s.flags & kSceneInteractive) != 0;
    whole.owner = Owner(o);
    sheet.items.push_back(whole);
    const auto* canvas = dynamic_cast<const CanvasObject*>(o);
    if (!canvas || canvas->GetPixelWidth() <= 0 || canvas->GetPixelHeight() <= 0 || s.angle != 0.0) return;
    const EngineRect full = GetTransformBounds(s);
    const double fx = double(full.right - full.left) / canvas->GetPixelWidth();
    const double fy = double(full.bottom - full.top) / canvas->GetPixelHeight();
    const EngineRect pixelsBox = MakeRect(0, 0, canvas->GetPixelWidth(), canvas->GetPixelHeight());
    for (const CanvasInk& k : canvas->Ink()) {
      ScreenItem item;
      item.text = !k.image;
      item.wholeObject = false;
      item.object = o;
      item.owner = whole.owner;
      item.home = box;
      const EngineRect onScreen =
          MakeRect(full.left + int32_t(std::floor(k.box.left * fx)), full.top + int32_t(std::floor(k.box.top * fy)),
                   full.left + int32_t(std::ceil(k.box.right * fx)), full.top + int32_t(std::ceil(k.box.bottom * fy)));
      if (!IntersectRects(&item.box, onScreen, box)) continue;  // wholly outside: not seen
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
      if (Area(e.box) >= Area(t.home) || !Meets(t.box, e.box, &common) || allowed(t, e)) continue;
      if (OpaqueShare(e, common) > 0.2) faults.push_back("across: " + Describe(t) + " across the edge of " + Describe(e));
    }
    // Contrast: the text colour against what lies under the text, the
    // canvas's own pixels where it is opaque, the screen's near it where not.
    std::vector<double> ratios;
    const uint32_t ink = RgbOfBgr(t.color);
    bool needRing = t.under.empty();
    for (uint32_t p : t.under) {
      if ((p >> 24) >= 128) {
        ratios.push_back(ContrastRatio(ink, p & 0xFFFFFFu));
      } else {
        needRing = true;
      }
    }
    if (needRing) {
      for (uint32_t p : Ring(sheet, pixels, t)) ratios.push_back(ContrastRatio(ink, p));
    }
    if (ratios.empty()) continue;
    std::sort(ratios.begin(), ratios.end());
    const double ratio = ratios[ratios.size() / 5];
    const double least = t.size >= 18 ? 3.0 : 4.5;
    if (ratio < least) {
      char b[64];
      std::snprintf(b, sizeof b, "%.2f:1 (at least %.1f:1)", ratio, least);
      faults.push_back("contrast: " + Describe(t) + " " + b);
    }
  }
  return faults;
}
