/*
 * Draws a captioned canvas button and turns pointer events into looks. Create must run first,
 * since SetState does nothing without a canvas. The pointer handlers, SetCaption and the enabled
 * and disabled looks then go through SetState, which redraws the canvas or shows a kept look. The
 * click record is sent from OnClick, after the look has changed.
 */
#include "engine/widgets/TextButton.h"

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/scene/EngineEvent.h"
#include "engine/widgets/WidgetEvents.h"

namespace {
// Each of the three colour bytes replaced by 255 minus it.
uint32_t Inverted(uint32_t color) { return (color & 0xFF000000u) | (~color & 0x00FFFFFFu); }
}  // namespace

CanvasObject* TextButton::Create(const char* caption, int32_t width, int32_t height, int32_t fontSize,
                                 uint32_t background, uint32_t color, const EventRecord* click) {
  background_ = background;
  color_ = color;
  caption_ = caption ? caption : "";
  fontSize_ = fontSize;
  canvas_ = dynamic_cast<CanvasObject*>(CreateCanvas(width, height, background));
  if (!canvas_) return nullptr;
  canvas_->DrawBorder(color, 1);
  canvas_->SetTopLayer();
  canvas_->SetInteractive(true);
  canvas_->Refresh();
  SetBody(canvas_, kWidgetBodyFlags);
  RouteButtonEvents(canvas_);
  if (click) click_ = *click;
  // The first look comes last, because SetState reads the caption, size, colour and canvas set
  // above.
  SetState(kTextNormal);
  return canvas_;
}

void TextButton::DrawCaption() { canvas_->DrawFittedText(caption_.c_str(), fontSize_, 0, 0); }

void TextButton::SetState(int32_t state) {
  if (!canvas_) return;
  // Every state is drawn from a cleared canvas, so normal, hover and
  // pressed are drawn once and shown again from their kept looks.
  looks_.Show(state, canvas_, StateLooks::Of(*canvas_, caption_, fontSize_, color_), [&] {
    switch (state) {
      case kTextNormal:
        canvas_->Clear();
        canvas_->DrawBorder(color_, 1);
        DrawCaption();
        break;
      case kTextHover:
        canvas_->Clear();
        // Inversion turns a border of 0x0000FF into 0xFFFF00.
        canvas_->DrawBorder(Inverted(color_), 1);
        DrawCaption();
        break;
      case kTextPressed:
        canvas_->Clear();
        DrawCaption();
        // The tint comes before the border, so the caption and background darken (255 to about
        // 128) while the border keeps its full inverted colour.
        canvas_->Tint(0, 0.5);
        canvas_->DrawBorder(Inverted(color_), 1);
        break;
      case kTextDisabled:
        canvas_->Clear();
        DrawCaption();
        canvas_->DrawBorder(color_, 1);
        // Here the tint comes last and takes the border with it: a channel of 255 drops to 204.
        // This look is drawn anew each time, as looks_ holds only states 0 to 2.
        canvas_->Tint(0, 0.2);
        break;
      default:
        break;
    }
  });
  canvas_->Refresh();
}

void TextButton::OnMouseEnter() {
  if (!IsInteractive()) return;
  SetState(kTextHover);
  if (GetHandCursor()) ShowHandCursor();
}

void TextButton::OnMouseLeave() {
  if (!IsInteractive()) return;
  SetState(kTextNormal);
  if (GetHandCursor()) ShowArrowCursor();
}

void TextButton::OnMouseDown() {
  if (IsInteractive()) SetState(kTextPressed);
}

void TextButton::OnClick() {
  SetState(kTextHover);
  // A record with code 0 means that no event is sent.
  if (click_.code) SendEvent(&click_);
}

void TextButton::SetClickHandler(const EventRecord* record) {
  // Null leaves the earlier record in place.
  if (record) click_ = *record;
}

bool TextButton::HitTest(int32_t x, int32_t y) const { return canvas_ && canvas_->HitTest(x, y); }

void TextButton::SetTextColor(uint32_t color) {
  if (canvas_) canvas_->SetColor(color, 1.0);
  SetState(kTextNormal);
}

void TextButton::SetCaption(const char* text) {
  caption_ = text ? text : "";
  SetState(kTextNormal);
}

SceneObject* TextButton::Face() const { return canvas_; }

void TextButton::ShowEnabledLook() { SetState(PointerOnButton() ? kTextHover : kTextNormal); }

void TextButton::ShowDisabledLook() { SetState(kTextDisabled); }
