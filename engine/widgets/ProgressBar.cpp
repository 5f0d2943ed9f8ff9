/*
 * Draws a value from 0 to 1 as a partly revealed fill picture, with an optional thumb and caption.
 * value_ is the shared state: SetValue, thumb drags, presses on the bar and animation steps write
 * it and then call Redraw, which corrects its range and places the fill and thumb. User input
 * arrives as private events routed from the parts to HandleEvent, which reports to the owner given
 * in SetThumb. Create comes first, then SetThumb, then SetThumbDraggable, as each needs the parts
 * made before it.
 */
#include "engine/widgets/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/scene/EngineEvent.h"
#include "engine/core/input/InputModule.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/WidgetEvents.h"

namespace {
constexpr uint32_t kThumbDragged = kPrivateEvent1;
constexpr uint32_t kAnimationStep = kPrivateEvent2;
constexpr uint32_t kThumbReleased = kPrivateEvent3;
constexpr uint32_t kBarPressed = kPrivateEvent4;
constexpr int32_t kPropDefaultTextSize = 5;
// Just enough to order the layers: the fill lies one step above the bar and the caption one step
// above the fill, while the thumb, 0.01 above the fill, tops both.
constexpr double kFillZStep = 0.0000001;
}  // namespace

void ProgressBar::Create(ImageInfo background, ImageInfo fill, double value) {
  SceneObject* body = CreatePicture(&background);
  if (body) SetBody(body, kWidgetBodyFlags);
  // Kept whole, because each Redraw cuts its visible part from this copy.
  fillImage_ = fill;
  fill_ = dynamic_cast<CanvasObject*>(CreateCanvas(fill.width, fill.height, kWidgetTransparent));
  if (fill_) {
    fill_->MoveTo(GetX(), GetY());
    fill_->SetZ(GetZ() + kFillZStep);
    AddChild(fill_, kWidgetBodyFlags);
  }
  SetValue(value);
}

void ProgressBar::SetValue(double value) {
  // The user's hand wins: while the thumb is dragged, values set by the program are dropped, not
  // stored for later.
  if (dragging_) return;
  if (value > 1.0) value = 1.0;
  value_ = value;
  Redraw();
  // A value set directly cancels the completion record of an earlier AnimateTo. Animation steps
  // therefore write value_ and call Redraw themselves instead of coming through here.
  done_ = EventRecord();
}

void ProgressBar::Redraw() {
  // NaN counts as empty.
  if (!(value_ >= 0.0)) value_ = 0.0;
  if (value_ > 1.0) value_ = 1.0;
  if (!fill_) return;
  fill_->Clear();
  // Truncated to whole pixels: a fill 200 wide at 0.375 shows 75. The image's width and the drawn
  // width are both set to this, so the picture is uncovered from the left, not squeezed.
  const int32_t w = static_cast<int32_t>(fill_->GetWidth() * value_);
  if (w > 0) {
    ImageInfo shown = fillImage_;
    shown.width = w;
    fill_->DrawImage(&shown, 0, 0, w, 0, 0.0, 1.0);
  }
  fill_->Refresh();
  if (thumb_) {
    // The thumb's centre sits on the end of the visible fill.
    thumb_->MoveTo(fill_->GetLeft() + w, fill_->GetY());
    thumb_->Refresh();
  }
}

void ProgressBar::StartThumbAnimation() {
  if (thumb_) StartFrameAnimation(thumb_, 0, 0xFFFFFFFFu, 0, MinActionSteps(), nullptr);
}

void ProgressBar::SetThumb(ImageInfo thumb, uint32_t ownerId) {
  if (!fill_) return;
  if (!thumb_) {
    thumb_ = dynamic_cast<PictureObject*>(CreatePicture(&thumb));
    if (!thumb_) return;
  } else {
    thumb_->SetImage(&thumb, true);
  }
  thumb_->SetZ(fill_->GetZ() + 0.01);
  // A thumb added to a bar already shown has missed Activate, so it is shown and animated here.
  if (IsActive()) {
    thumb_->Activate();
    StartThumbAnimation();
  }
  thumb_->Refresh();
  AddChild(thumb_, kWidgetBodyFlags);
  owner_ = ownerId;
  Redraw();
}

void ProgressBar::Activate() {
  ProxyObject::Activate();
  StartThumbAnimation();
}

void ProgressBar::Deactivate() {
  ProxyObject::Deactivate();
  // Ends the frame animation, which Activate starts anew.
  if (thumb_) StopObjectActions(thumb_->GetId());
}

void ProgressBar::SetThumbDraggable(bool draggable) {
  if (!thumb_ || !fill_) return;
  SceneObject* body = GetBody();
  if (draggable) {
    const uint32_t id = GetId();
    thumb_->SubscribeRoute(kEventLeftDrag, id, kThumbDragged, 0, 0);
    // The button's release, not the click: a release away from the thumb
    // (it stops at the fill's ends) must end the drag too, or the bar
    // would ignore every later SetValue.
    thumb_->SubscribeRoute(kEventLeftUp, id, kThumbReleased, 0, 0);
    fill_->SubscribeRoute(kEventLeftDown, id, kBarPressed, 0, 0);
    // A press beyond the fill can land on the background, so both send the same event. A body
    // equal to the bar itself means there is no separate picture to subscribe.
    if (body != this) body->SubscribeRoute(kEventLeftDown, id, kBarPressed, 0, 0);
    // The parts take the pointer themselves.
    thumb_->SetInteractive(true);
    fill_->SetInteractive(true);
    if (body != this) body->SetInteractive(true);
  } else {
    thumb_->Unsubscribe(kEventLeftDrag);
    thumb_->Unsubscribe(kEventLeftUp);
    fill_->Unsubscribe(kEventLeftDown);
    if (body != this) body->Unsubscribe(kEventLeftDown);
  }
}

// Turns a horizontal position into a value and a pixel offset in the fill. With the left edge at
// 100 and a width of 200, x 150 gives offset 50 and value 0.25, and x 350 is held at 300 and gives
// 1. Callers must have checked fill_.
bool ProgressBar::ValueAt(double x, double* value, double* offset) const {
  const double left = fill_->GetLeft(), width = fill_->GetWidth();
  // Guards the division below; on false the outputs are left untouched.
  if (!(width > 0)) return false;
  x = std::clamp(x, left, fill_->GetRight());
  *offset = x - left;
  *value = *offset / width;
  return true;
}

void ProgressBar::SendOwner(uint32_t code, intptr_t param) {
  EventRecord e = MakeEventRecord(owner_, code, param);
  SendEvent(&e);
}

CanvasObject* ProgressBar::CreateTextCanvas() {
  if (!fill_) return nullptr;
  CanvasObject* c = dynamic_cast<CanvasObject*>(
      CreateCanvas(fill_->GetPixelWidth(), fill_->GetPixelHeight(), kWidgetTransparent));
  if (!c) return nullptr;
  c->SetZ(fill_->GetZ() + kFillZStep);
  c->MoveTo(GetX(), GetY());
  // Limits the default text size to two thirds of the bar's height: a bar 18 high gets at most 12.
  const int32_t cap = static_cast<int32_t>(2.0 * c->GetHeight() / 3.0);
  c->SetFont(std::min(GetIntProperty(kPropDefaultTextSize), cap), 400, kWidgetFace);
  // Made on demand, perhaps after the fill was shown, so it has to catch up with the fill's state.
  if (fill_->IsActive()) c->Activate();
  fill_->AddChild(c, kWidgetBodyFlags);
  return c;
}

CanvasObject* ProgressBar::GetTextCanvas() {
  // After a failure text_ stays null and the next call tries again.
  if (!text_) text_ = CreateTextCanvas();
  return text_;
}

void ProgressBar::SetText(const char* text, uint32_t color, int32_t size) {
  CanvasObject* c = GetTextCanvas();
  // A null text leaves the caption as it is, while an empty one clears it.
  if (!c || !text) return;
  FontDesc font;
  c->GetFontDesc(&font);
  const int32_t remembered = font.size;
  if (size) c->SetFont(size, 400, kWidgetFace);
  c->SetColor(color, 1.0);
  c->Clear();
  c->DrawTextCentered(static_cast<int32_t>(c->GetWidth() / 2), static_cast<int32_t>(c->GetHeight() / 2), text);
  // The size asked for holds for this call alone; the restored one serves the next call that
  // passes 0.
  c->SetFont(remembered, 400, kWidgetFace);
  c->Refresh();
}

void ProgressBar::AnimateTo(double target, double step, uint32_t interval, const EventRecord* done) {
  done_ = done ? *done : EventRecord();
  // The sign is dropped, since each tick takes its direction from the target.
  step_ = step == 0.0 ? 0.01 : std::fabs(step);
  target_ = target;
  interval_ = interval;
  // Makes any pending step stale. If ticket 5 is waiting, the new run starts at 105 and the old
  // step is ignored when it arrives, so two runs cannot move the bar together.
  ticket_ += 100;
  const EventRecord next = MakeEventRecord(GetId(), kAnimationStep, static_cast<intptr_t>(ticket_));
  StartTimeout(interval_, &next);
}

int32_t ProgressBar::HandleEvent(EventRecord* record) {
  if (!record) return 1;
  const InputState* s = reinterpret_cast<const InputState*>(record->data);
  switch (record->code) {
    case kThumbDragged: {
      if (!s || !thumb_ || !fill_) return 1;
      // Set by the first movement, not by the press, and cleared on release.
      dragging_ = true;
      double value = 0, offset = 0;
      // The movement is added to the thumb's present place, which the previous Redraw has already
      // updated.
      if (!ValueAt(thumb_->GetX() + s->moveX, &value, &offset)) return 1;
      value_ = value;
      Redraw();
      // Offset, start and end in pixels. The array is local, so the receiver must read it while
      // handling the event and not keep the pointer.
      double values[3] = {offset, 0.0, fill_->GetWidth()};
      SendOwner(kEventScrollChanged, reinterpret_cast<intptr_t>(values));
      return 1;
    }
    case kThumbReleased:
      dragging_ = false;
      // Sent on each release, even when the thumb was not moved.
      SendOwner(kEventSliderValue, reinterpret_cast<intptr_t>(&value_));
      return 1;
    case kBarPressed: {
      if (!s || !fill_) return 1;
      double value = 0, offset = 0;
      if (!ValueAt(s->x, &value, &offset)) return 1;
      // A press jumps straight to the pointer's place and reports at once, without entering the
      // dragging state.
      value_ = value;
      Redraw();
      SendOwner(kEventSliderValue, reinterpret_cast<intptr_t>(&value_));
      return 1;
    }
    case kAnimationStep: {
      if (static_cast<uint64_t>(record->param) != ticket_) return 1;
      // From 0.2 to 0.5 by 0.125 the value goes 0.325, 0.45, and the next tick sets 0.5 exactly. A
      // gap equal to the step takes one more step, and the end is reported on the tick after it.
      if (std::fabs(value_ - target_) >= step_) {
        value_ += value_ < target_ ? step_ : -step_;
        Redraw();
        ++ticket_;
        const EventRecord next = MakeEventRecord(GetId(), kAnimationStep, static_cast<intptr_t>(ticket_));
        StartTimeout(interval_, &next);
        return 1;
      }
      value_ = target_;
      Redraw();
      // Copied and cleared before sending, so a receiver that calls AnimateTo from this event
      // keeps its new record.
      EventRecord done = done_;
      done_ = EventRecord();
      if (done.code) SendEvent(&done);
      return 1;
    }
    default:
      return ProxyObject::HandleEvent(record);
  }
}
