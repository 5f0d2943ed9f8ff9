// Drawing a bar picture wider or narrower than itself, as the side panel's
// bars do: wider, the picture's two halves keep their size and its two
// middle columns stretch between them (rounded ends stay round); narrower,
// its two ends are drawn side by side, the right one ending at the box's
// right edge. The height is always stretched to the box.
//
// Portable.
#pragma once

#include <cstdint>

#include "engine/imaging/ImageRecord.h"

class CanvasObject;

// The three slices into (x, y, w, h) when w is wider than the picture,
// else the whole picture stretched into the box.
void DrawThreeSlices(CanvasObject* canvas, const ImageInfo& image, int32_t x, int32_t y, int32_t w,
                     int32_t h);
// The picture's first (w + 1) / 2 columns at x and its last w - (w + 1) / 2
// columns ending at x + w, for a box not wider than the picture; wider
// boxes get the three slices.
void DrawTwoEnds(CanvasObject* canvas, const ImageInfo& image, int32_t x, int32_t y, int32_t w,
                 int32_t h);
