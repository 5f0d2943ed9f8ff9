// Which objects of a frame each dirty area needs. Below an object whose
// pixels over the whole area do not depend on what lies under it (a plain
// copy), or depend only on whether that was clear or opaque when it is
// known (an opaque picture with per-pixel alpha over another cover, or over
// nothing but a background of one alpha), nothing needs drawing there, not
// even the background: hovers and other small changes over a full-window
// picture or a stack of opaque panels cost the top object's pixels only.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/util/EngineRect.h"
#include "engine/imaging/DrawCommand.h"
#include "engine/imaging/SoftwareBlitter.h"

struct AreaPlan {
  size_t first = 0;                 // the lowest object drawn in the area
  DrawUnder under = kUnderUnknown;  // what that object is drawn over, when known
  bool restore = true;              // the background is copied in first
};

// The cover of object i (bottom first) over an area it reaches wholly; for
// kReplaces, *opaqueAlpha (when asked) tells whether it leaves every pixel
// opaque. The top cover of an area may be answered kOpaque unchecked (the
// drawing over a known surface checks it); what lies under it may not.
using AreaCoverQuery =
    std::function<DrawCover(size_t i, const EngineRect& area, bool* opaqueAlpha, bool top)>;

// One plan an area. reaches[i] holds every pixel object i may change (empty
// when it draws nothing); background is what the background buffer holds
// everywhere, when known.
void PlanAreas(const std::vector<EngineRect>& areas, const std::vector<EngineRect>& reaches,
               DrawUnder background, const AreaCoverQuery& cover, std::vector<AreaPlan>* plans);
