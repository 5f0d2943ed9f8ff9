#include "engine/core/paint/AreaCovers.h"

namespace {

bool Meets(const EngineRect& a, const EngineRect& b) {
  EngineRect meet;
  return IntersectRects(&meet, a, b);
}

AreaPlan PlanArea(const EngineRect& area, const std::vector<EngineRect>& reaches,
                  DrawUnder background, const AreaCoverQuery& cover) {
  // From the top down, the first object that covers the area in a way its
  // pixels can be drawn without what lies under it; the objects above it
  // are drawn over it as usual.
  for (size_t i = reaches.size(); i-- > 0;) {
    if (!RectContainsRect(reaches[i], area)) continue;
    const DrawCover c = cover(i, area, nullptr, true);
    if (c == DrawCover::kReplaces) return {i, kUnderUnknown, false};
    if (c != DrawCover::kOpaque) continue;
    // An opaque picture: what lies directly under it decides.
    size_t j = i;
    while (j > 0 && !Meets(reaches[j - 1], area)) --j;
    if (j == 0) {
      if (background != kUnderUnknown) return {i, background, false};
      continue;
    }
    --j;
    if (!RectContainsRect(reaches[j], area)) continue;
    bool opaqueAlpha = false;
    const DrawCover below = cover(j, area, &opaqueAlpha, false);
    if (below == DrawCover::kOpaque || (below == DrawCover::kReplaces && opaqueAlpha))
      return {i, kUnderOpaque, false};
  }
  return {};
}

}  // namespace

void PlanAreas(const std::vector<EngineRect>& areas, const std::vector<EngineRect>& reaches,
               DrawUnder background, const AreaCoverQuery& cover, std::vector<AreaPlan>* plans) {
  plans->clear();
  for (const EngineRect& area : areas) plans->push_back(PlanArea(area, reaches, background, cover));
}
