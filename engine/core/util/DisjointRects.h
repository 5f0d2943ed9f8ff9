// The area a list of rectangles covers, as rectangles that do not overlap:
// a pixel several dirty rectangles hold must be restored and drawn once, or
// a half-transparent picture would blend into it twice.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/util/EngineRect.h"

// Replaces out with rectangles that cover exactly the part of the union of
// rects inside bounds, no two of them sharing a pixel. Each rectangle adds
// the parts of it not yet covered, so rectangles that do not overlap come
// out as they went in, in their order.
void SplitIntoDisjointRects(const EngineRect* rects, size_t count, const EngineRect& bounds,
                            std::vector<EngineRect>* out);
