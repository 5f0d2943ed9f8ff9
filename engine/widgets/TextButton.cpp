#include "engine/widgets/TextButton.h"

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/scene/EngineEvent.h"
#include "engine/core/input/InputModule.h"
#include "engine/widgets/WidgetCursor.h"
#include "engine/widgets/WidgetEvents.h"

namespace {
constexpr uint32_t kButtonRoutes[] = {kEventPointerEnter, kEventPointerLeave, kEventLeftDown, kEventLeftClick};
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
  for (uint32_t code : kButtonRoutes) canvas_->SubscribeRoute(code, GetId(), code, 0, 0);
  if (click) click_ = *click;
  SetState(kTextNormal);
  return canvas_;
}

void TextButton::DrawCaption() { canvas_->DrawFittedText(caption_.c_str(), fontSize_, 0, 0); }

void TextButton::SetState(int32_t state) {
  if (!canvas_) return;
  switch (state) {
    case kTextNormal:
      canvas_->Clear();
      canvas_->DrawBorder(color_, 1);
      DrawCaption();
      break;
    case kTextHover:
      canvas_->Clear();
      canvas_->DrawBorder(Inverted(color_), 1);
      DrawCaption();
      break;
    case kTextPressed:
      canvas_->Clear();
      DrawCaption();
      canvas_->Tint(0, 0.5);
      canvas_->DrawBorder(Inverted(color_), 1);
      break;
    case kTextDisabled:
      canvas_->Clear();
      DrawCaption();
      canvas_->DrawBorder(color_, 1);
      canvas_->Tint(0, 0.2);
      break;
    default:
      break;
  }
  canvas_->Refresh();
}

void TextButton::OnMouseEnter() {
  if (!IsInteractive()) return;
  SetState(kTextHover);
  if (handCursor_) ShowHandCursor();
}

void TextButton::OnMouseLeave() {
  if (!IsInteractive()) return;
  SetState(kTextNormal);
  if (handCursor_) ShowArrowCursor();
}

void TextButton::OnMouseDown() {
  if (IsInteractive()) SetState(kTextPressed);
}

void TextButton::OnClick() {
  SetState(kTextHover);
  if (click_.code) SendEvent(&click_);
}

void TextButton::SetClickHandler(const EventRecord* record) {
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

void TextButton::ShowHandCursor() { ShowWidgetCursor(this, WidgetCursor::kHand); }
void TextButton::ShowArrowCursor() { ShowWidgetCursor(this, WidgetCursor::kArrow); }

bool TextButton::PointerOnCanvas() const {
  // A disabled canvas is never the hovered object: the pointer's point
  // decides.
  InputState s{};
  GetInputState(&s);
  return canvas_ && canvas_->HitTest(s.x, s.y);
}

int32_t TextButton::HandleEvent(EventRecord* record) {
  if (!record) return 1;
  switch (record->code) {
    case kEventPointerEnter:
      OnMouseEnter();
      return 0;
    case kEventPointerLeave:
      OnMouseLeave();
      return 0;
    case kEventLeftDown:
      OnMouseDown();
      return 0;
    case kEventLeftClick: {
      const InputState* s = reinterpret_cast<const InputState*>(record->data);
      if (s && HitTest(s->x, s->y) && IsInteractive()) OnClick();
      return 0;
    }
    case kEventObjectEnabled:
      if (canvas_) {
        canvas_->SetInteractive(true);
        SetState(PointerOnCanvas() ? kTextHover : kTextNormal);
        // The input module skipped the canvas while it was disabled: let it
        // see the pointer again, so the leave comes when it goes.
        RefreshPointer();
      }
      return 0;
    case kEventObjectDisabled:
      if (canvas_) {
        canvas_->SetInteractive(false);
        SetState(kTextDisabled);
      }
      return 0;
    default:
      return ProxyObject::HandleEvent(record);
  }
}
