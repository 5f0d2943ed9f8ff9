/*
 * Stretches a picture into a box by cutting it into ranges of columns, each drawn from a copy of
 * the image record with its offset and width moved. Which cut is used depends only on the box's
 * width against the picture's.
 */
#include "table/frame/PanelPaint.h"

#include <algorithm>

#include "engine/core/picture/CanvasObject.h"

namespace {
// Columns [from, from + count) of the picture into (x, y, w, h). Nothing
// for an empty piece: a width of 0 would mean the canvas's width.
void Columns(CanvasObject* canvas, const ImageInfo& image, int32_t from, int32_t count, int32_t x,
             int32_t y, int32_t w, int32_t h) {
  if (count <= 0 || w <= 0 || h <= 0) return;
  ImageInfo piece = image;
  piece.offsetX += from;
  piece.width = count;
  canvas->DrawImage(&piece, x, y, w, h, 0.0, 1.0);
}
}  // namespace

void DrawThreeSlices(CanvasObject* canvas, const ImageInfo& image, int32_t x, int32_t y, int32_t w,
                     int32_t h) {
  if (canvas == nullptr || image.record == nullptr || w <= 0 || h <= 0) return;
  const int32_t iw = image.width;
  if (w <= iw) {
    Columns(canvas, image, 0, iw, x, y, w, h);
    return;
  }
  const int32_t half = iw / 2;
  Columns(canvas, image, 0, half, x, y, half, h);
  // A picture 21 wide in a box 50 wide has half = 10: this piece stretches columns 10 and 11 over
  // the 30 pixels between the ends. The min keeps a picture 1 or 2 wide from being read past its
  // last column.
  Columns(canvas, image, half, std::min(2, iw - half), x + half, y, w - 2 * half, h);
  Columns(canvas, image, iw - half, half, x + w - half, y, half, h);
}

void DrawTwoEnds(CanvasObject* canvas, const ImageInfo& image, int32_t x, int32_t y, int32_t w,
                 int32_t h) {
  if (canvas == nullptr || image.record == nullptr || w <= 0 || h <= 0) return;
  const int32_t iw = image.width;
  if (w > iw) {
    DrawThreeSlices(canvas, image, x, y, w, h);
    return;
  }
  // An odd width gives its extra column to the left end: w = 7 takes 4 and 3. With w = 1 the right
  // end is 0 wide and Columns skips it.
  const int32_t left = (w + 1) / 2, right = w - left;
  Columns(canvas, image, 0, left, x, y, left, h);
  Columns(canvas, image, iw - right, right, x + w - right, y, right, h);
}
