/*
 * Clips each rectangle to the bounds, then cuts away every rectangle already in the output, one
 * after another. What is left is new area and joins the output, so later rectangles are cut by it
 * too.
 */
#include "engine/core/util/DisjointRects.h"

namespace {

// Appends the parts of r outside cut (up to four bands) to pieces.
void AddOutside(const EngineRect& r, const EngineRect& cut, std::vector<EngineRect>* pieces) {
  EngineRect meet;
  if (!IntersectRects(&meet, r, cut)) {
    pieces->push_back(r);
    return;
  }
  // Full-width bands above and below, side bands only at the height of the overlap, so none share
  // a corner. Cutting (2,3,5,6) from (0,0,10,10) leaves (0,0,10,3), (0,3,2,6), (5,3,10,6) and
  // (0,6,10,10).
  if (r.top < meet.top) pieces->push_back(MakeRect(r.left, r.top, r.right, meet.top));
  if (r.left < meet.left) pieces->push_back(MakeRect(r.left, meet.top, meet.left, meet.bottom));
  if (meet.right < r.right) pieces->push_back(MakeRect(meet.right, meet.top, r.right, meet.bottom));
  if (meet.bottom < r.bottom) pieces->push_back(MakeRect(r.left, meet.bottom, r.right, r.bottom));
}

}  // namespace

void SplitIntoDisjointRects(const EngineRect* rects, size_t count, const EngineRect& bounds,
                            std::vector<EngineRect>* out) {
  out->clear();
  std::vector<EngineRect> pieces, rest;
  for (size_t i = 0; i < count; ++i) {
    EngineRect r;
    if (!IntersectRects(&r, rects[i], bounds)) continue;
    // Only the rectangles kept before this one can overlap its pieces.
    const size_t kept = out->size();
    if (kept == 0) {
      out->push_back(r);
      continue;
    }
    pieces.assign(1, r);
    for (size_t k = 0; k < kept && !pieces.empty(); ++k) {
      rest.clear();
      for (const EngineRect& p : pieces) AddOutside(p, (*out)[k], &rest);
      pieces.swap(rest);
    }
    out->insert(out->end(), pieces.begin(), pieces.end());
  }
}
