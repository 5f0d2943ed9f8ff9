/*
 * Draws a frame image at any canvas size by cutting it into parts, and assembles the body, frame
 * and edit of an amount input. Both frame painters work out source and target rectangles and leave
 * the drawing to one helper, which drops empty parts. The builder draws the frame at the image's
 * own size; the painters serve canvases of other sizes.
 */
#include "table/dialogs/safebox/InputFrame.h"

#include <algorithm>

#include "engine/core/object/ProxyObject.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/widgets/WidgetEvents.h"
#include "table/dialogs/safebox/NumberEdit.h"

const char kInputFrameImage[] = "InputBoxBkg";

namespace {

// Draws the part (sx, sy, sw, sh) of the image into (dx, dy, dw, dh).
void DrawPart(CanvasObject* canvas, const ImageInfo& image, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
              int32_t dx, int32_t dy, int32_t dw, int32_t dh) {
  // A width of 0 would mean the whole canvas to DrawImage.
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  // Works on a copy, so the caller's image keeps its rectangle. The part's offset is added to the
  // image's own, since the image may itself be a region of a larger picture.
  ImageInfo part = image;
  part.offsetX = image.offsetX + sx;
  part.offsetY = image.offsetY + sy;
  part.width = sw;
  part.height = sh;
  canvas->DrawImage(&part, dx, dy, dw, dh, 0.0, 1.0);
}

}  // namespace

// For a 120 x 24 image on a 200 x 32 canvas the corners stay 40 x 8, the top and bottom edges
// stretch from 40 to 120 wide, and the side edges from 8 to 16 high.
void DrawInputFrameNine(CanvasObject* canvas, const ImageInfo& image) {
  if (canvas == nullptr || image.record == nullptr) return;
  const int32_t W = canvas->GetPixelWidth(), H = canvas->GetPixelHeight();
  const int32_t iw = image.width, ih = image.height;
  // Corners of a third; on a canvas smaller than two corners each corner
  // takes half of it.
  const int32_t cw = std::min(iw / 3, W / 2), ch = std::min(ih / 3, H / 2);
  // The middle takes the remainder of the division by three: a width of 50 gives 16, 18 and 16, so
  // no source column is lost.
  const int32_t mw = iw - 2 * (iw / 3), mh = ih - 2 * (ih / 3);
  const int32_t sx[3] = {0, iw / 3, iw - iw / 3};
  const int32_t sw[3] = {iw / 3, mw, iw / 3};
  const int32_t sy[3] = {0, ih / 3, ih - ih / 3};
  const int32_t sh[3] = {ih / 3, mh, ih / 3};
  const int32_t dx[3] = {0, cw, W - cw};
  // On a canvas narrower than two corners the middle shrinks to 0 or 1 pixel: a width of 50 with
  // 40 pixel corners gives 25, 0 and 25, and DrawPart skips the empty column.
  const int32_t dw[3] = {cw, W - 2 * cw, cw};
  const int32_t dy[3] = {0, ch, H - ch};
  const int32_t dh[3] = {ch, H - 2 * ch, ch};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      DrawPart(canvas, image, sx[col], sy[row], sw[col], sh[row], dx[col], dy[row], dw[col], dh[row]);
    }
  }
}

void DrawInputFrameThree(CanvasObject* canvas, const ImageInfo& image) {
  if (canvas == nullptr || image.record == nullptr) return;
  const int32_t W = canvas->GetPixelWidth(), H = canvas->GetPixelHeight();
  const int32_t iw = image.width, ih = image.height;
  const int32_t half = iw / 2;
  if (W > iw) {
    DrawPart(canvas, image, 0, 0, half, ih, 0, 0, half, H);
    // A single source column fills the gap, so the ends are not distorted across. A 120 wide image
    // on a 200 wide canvas gives ends of 60 and a stretched middle of 80. With an odd image width
    // this is the column that neither half contains.
    DrawPart(canvas, image, half, 0, 1, ih, half, 0, W - 2 * half, H);
    DrawPart(canvas, image, iw - half, 0, half, ih, W - half, 0, half, H);
  } else {
    // The right part takes what the left leaves, so an odd width has no gap: 101 splits into 50
    // and 51. The image's inner columns are the ones dropped.
    const int32_t left = W / 2;
    DrawPart(canvas, image, 0, 0, left, ih, 0, 0, left, H);
    DrawPart(canvas, image, iw - (W - left), 0, W - left, ih, left, 0, W - left, H);
  }
}

void FillInputFrame(CanvasObject* canvas, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    uint32_t colour) {
  if (canvas == nullptr || colour == kWidgetTransparent) return;
  // Cutting to the canvas first keeps SetPixel within bounds. An empty or inverted rectangle then
  // paints nothing, as the loops do not start.
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, canvas->GetPixelWidth());
  bottom = std::min(bottom, canvas->GetPixelHeight());
  for (int32_t y = top; y < bottom; ++y) {
    for (int32_t x = left; x < right; ++x) canvas->SetPixel(x, y, colour);
  }
  canvas->Refresh();
}

bool BuildInputParts(ProxyObject* owner, int32_t editWidthLess, InputParts* out) {
  owner->GetResource(&out->image, kInputFrameImage, 0);
  // When the skin has no such image, 120 x 24 stands in, so the input still gets a usable size.
  const int32_t iw = out->image.record != nullptr ? out->image.width : 120;
  const int32_t ih = out->image.record != nullptr ? out->image.height : 24;
  out->body = dynamic_cast<CanvasObject*>(owner->CreateCanvas(iw, ih, kWidgetTransparent));
  if (out->body == nullptr) return false;
  CanvasObject* body = out->body;
  body->SetTopLayer();
  body->Activate();
  body->Refresh();
  owner->SetBody(body, kWidgetBodyFlags);
  out->frame = dynamic_cast<CanvasObject*>(owner->CreateCanvas(iw, ih, kWidgetTransparent));
  // The frame is decoration: if its canvas cannot be made, the input is still built without it and
  // out->frame stays null. Only a missing body makes the build fail.
  if (out->frame != nullptr) {
    out->frame->SetTopLayer();
    out->frame->DrawImage(&out->image, 0, 0, iw, ih, 0.0, 1.0);
    out->frame->SetZ(body->GetZ() + 0.1);
    body->AddChild(out->frame, kInputPartFlags);
  }
  out->edit = new NumberEdit();
  owner->Attach(out->edit);
  out->edit->Create(iw - editWidthLess, ih - 4, 0x42000);  // single line, input history
  out->edit->SetBackgroundColor(kInputEditBackground);
  out->edit->SetTextColor(0);
  // The depths are derived from the body, which puts the edit above the frame's 0.1; otherwise the
  // frame image could cover the digits.
  out->edit->SetZ(body->GetZ() + 0.2);
  out->edit->SetFocus();
  out->edit->Refresh();
  body->AddChild(out->edit, kInputPartFlags);
  return true;
}
