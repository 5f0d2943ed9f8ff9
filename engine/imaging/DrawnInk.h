// What a drawing put on a surface that a reader of the screen looks for: a
// run of text (its cells' box, colour and size, whether the whole text was
// laid out, and the surface's pixels under it before) or an image (its box
// and where it is opaque). Canvases and the paint module's background keep
// them in drawing order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/util/EngineRect.h"
#include "engine/imaging/ImageFrameHandle.h"

struct DrawnInk {
  bool image = false;
  EngineRect box;      // surface pixels, not cut to the surface
  uint32_t color = 0;  // text: 0x00BBGGRR
  int32_t size = 0;
  bool complete = true;
  // An image: bit (row * 8 + column) is set where the image is opaque at
  // the centre of that cell of an 8 x 8 grid over its box.
  uint64_t opaque = ~uint64_t(0);
  std::string text;
  // A text's background: up to 64 pixels of the surface under its box
  // before it was drawn, in a grid (0xAARRGGBB; a transparent one shows
  // what lies below).
  std::vector<uint32_t> under;
};

// The ink of an image drawn into the box.
inline DrawnInk ImageInk(const ImageInfo& info, const EngineRect& box) {
  DrawnInk ink;
  ink.image = true;
  ink.box = box;
  CImageFrameHandle source;
  source.SetAttributes(info);
  ink.opaque = 0;
  for (int j = 0; j < 8; ++j) {
    for (int i = 0; i < 8; ++i) {
      const int32_t sx = (2 * i + 1) * info.width / 16, sy = (2 * j + 1) * info.height / 16;
      if (source.GetPixelAlpha(sx, sy) >= 128) ink.opaque |= uint64_t(1) << (j * 8 + i);
    }
  }
  return ink;
}

// Adds an entry to a list kept in drawing order, dropping the earlier ones
// it covers (a redrawn background or text hides what was under it): an
// image drops all it covers, a text only the texts. A list drawn over and
// over without a clear stays bounded.
inline void KeepDrawnInk(std::vector<DrawnInk>* list, DrawnInk ink, bool hides = true) {
  constexpr size_t kMaxInk = 512;
  const EngineRect c = ink.box;
  if (hides) {
    std::vector<DrawnInk> kept;
    kept.reserve(list->size() + 1);
    for (DrawnInk& k : *list) {
      const bool covered =
          k.box.left >= c.left && k.box.top >= c.top && k.box.right <= c.right && k.box.bottom <= c.bottom;
      if (!covered || (!ink.image && k.image)) kept.push_back(std::move(k));
    }
    list->swap(kept);
  }
  if (list->size() >= kMaxInk) list->erase(list->begin(), list->begin() + kMaxInk / 2);
  list->push_back(std::move(ink));
}
