/*
 * Keeps one text on a canvas and shows it in answer to events from the objects it is attached to.
 * OnCreate makes the canvas, and until then SetText draws nothing. SetText sizes the canvas before
 * drawing, since the frame and the text must fit the new size. Later the enter event leads through
 * HandleEvent to PlaceNear and Show, and the leave event to Hide.
 */
#include "engine/widgets/ToolTip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/scene/EngineEvent.h"
#include "engine/widgets/WidgetEvents.h"

#pragma push_macro("DrawText")
#undef DrawText

namespace {
constexpr uint32_t kWhite = 0xFFFFFF;
}

void ToolTip::OnCreate() {
  canvas_ = dynamic_cast<CanvasObject*>(CreateCanvas(10, 10, kWhite));
  if (!canvas_) return;
  canvas_->SetTopLayer();
  canvas_->SetFont(kToolTipFontSize, 400, kWidgetFace);
  canvas_->SetColor(0, 1.0);
  canvas_->Refresh();
  SetBody(canvas_, kWidgetBodyFlags);
}

int32_t ToolTip::FitText(const char* text, uint32_t maxWidth) {
  if (!canvas_) return kToolTipMargin;
  FontDesc font;
  canvas_->GetFontDesc(&font);
  const uint32_t length = static_cast<uint32_t>(std::strlen(text));
  // Each byte counts as half the font size in width: 10 bytes at size 12 need 60 pixels, giving a
  // canvas 66 wide with both margins. A maxWidth of 50 would win over the 60, and the height is
  // then measured for that width.
  const uint32_t width = std::min(maxWidth, length * static_cast<uint32_t>(font.size) / 2);
  const int32_t w = static_cast<int32_t>(width);
  const int32_t h = canvas_->GetTextHeight(text, w) + 2 * kToolTipMargin;
  canvas_->Resample(w + 2 * kToolTipMargin, h);
  canvas_->SetSizeClamped(w + 2 * kToolTipMargin, h);
  canvas_->SetMargins(kToolTipMargin, kToolTipMargin);
  return kToolTipMargin;
}

void ToolTip::DrawFrame() {
  if (!canvas_) return;
  canvas_->SetBackColor(kWhite);
  canvas_->Clear();
  canvas_->DrawBorder(kToolTipBorderColor, 1);
}

void ToolTip::SetText(const char* text, uint32_t maxWidth) {
  if (!canvas_) return;
  if (!text) text = "";
  const int32_t margin = FitText(text, maxWidth);
  DrawFrame();
  canvas_->DrawText(margin, margin, text);
  canvas_->Refresh();
}

// There is one canvas, so attaching to a second target also replaces the text shown for the first.
void ToolTip::AttachTo(SceneObject* target, const char* text, uint32_t maxWidth) {
  if (!target) return;
  SetText(text, maxWidth);
  // The target travels as its id: the tooltip looks it up when it shows,
  // so a target gone in between is never reached.
  target->Subscribe(kEventPointerEnter,
                    MakeEventRecord(GetId(), kEventActivate, static_cast<intptr_t>(target->GetId())));
  target->Subscribe(kEventPointerLeave, MakeEventRecord(GetId(), kEventDeactivate));
}

void ToolTip::PlaceNear(SceneObject* target) {
  if (!target) return;
  const double w = GetWidth(), h = GetHeight();
  // Positions are centres: for a target at x 400 with its top at 300, a tooltip of 66 by 18 goes
  // to 433, 291.
  double x = std::trunc(target->GetX() + w / 2);
  double y = std::trunc(target->GetTop() - h / 2);
  const double screen = GetViewWidth();
  if (screen < x + w / 2) x = std::trunc(screen - w / 2);
  // Checked after the right edge, so a tooltip wider than the view keeps its left edge visible.
  if (x - w / 2 < 0) x = std::trunc(w / 2);
  if (y - h / 2 < 0) y = std::trunc(h / 2);
  BringToFront();
  MoveTo(x, y);
  Refresh();
}

void ToolTip::Show(double step, bool autoHide) {
  // Ends a running fade or a pending auto-hide, which could otherwise deactivate a tooltip that
  // was just shown again.
  StopObjectActions(GetId());
  // Alpha restarts from 0 only when the tooltip was hidden; a visible one goes on from its present
  // alpha.
  if (!IsActive()) {
    SetAlpha(0.0);
    Activate();
  }
  BeginGroup();
  StartFadeTo(this, step, 1.0, MinActionSteps(), nullptr);
  if (autoHide) {
    NextGroup();
    StartSetActive(this, false, nullptr);
  }
  EndGroup();
}

void ToolTip::Hide() {
  StopObjectActions(GetId());
  Deactivate();
  Refresh();
}

int32_t ToolTip::HandleEvent(EventRecord* record) {
  if (!record) return 1;
  switch (record->code) {
    case kEventActivate:
      if (record->param) PlaceNear(FindById(static_cast<uint32_t>(record->param)));
      Show(0.2, false);
      return 1;
    case kEventDeactivate:
      Hide();
      return 1;
    default:
      return ProxyObject::HandleEvent(record);
  }
}

#pragma pop_macro("DrawText")
