/*
 * Runs a modal-style box from building to destruction. The buttons and the one-second timer send
 * private codes to the box itself; HandleEvent turns them into the stored OK or cancel record
 * through Finish, which posts it and calls Close. The closing_ flag is shared by these paths and
 * shuts them off once the fade-out has begun. Parts are remembered by id and looked up at each
 * use.
 */
#include "engine/widgets/MsgBox.h"

#include <cstdio>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/scene/EngineEvent.h"
#include "engine/widgets/TextButton.h"
#include "engine/widgets/WidgetEvents.h"

#pragma push_macro("DrawText")
#undef DrawText

namespace {
constexpr uint32_t kCountdownColor = 0xFFFFFF;
}  // namespace

CanvasObject* MsgBox::GetCanvas() const {
  SceneObject* body = GetBody();
  // A body equal to the box itself means that no canvas has been set.
  return body == this ? nullptr : dynamic_cast<CanvasObject*>(body);
}

TextButton* MsgBox::GetOkButton() const { return okId_ ? dynamic_cast<TextButton*>(FindById(okId_)) : nullptr; }

TextButton* MsgBox::GetCancelButton() const {
  return cancelId_ ? dynamic_cast<TextButton*>(FindById(cancelId_)) : nullptr;
}

CanvasObject* MsgBox::GetCountdownCanvas() const {
  return countdownId_ ? dynamic_cast<CanvasObject*>(FindById(countdownId_)) : nullptr;
}

TextButton* MsgBox::MakeButton(const char* text, uint32_t code, uint32_t background) {
  TextButton* b = new TextButton();
  Attach(b);
  if (!b->IsRegistered()) {
    delete b;
    return nullptr;
  }
  // The click goes to the box under a private code, not straight to the owner, so that HandleEvent
  // can check closing_ before the owner's record is sent.
  const EventRecord own = MakeEventRecord(GetId(), code);
  b->Create(text, kMsgBoxButtonWidth, kMsgBoxButtonHeight, kMsgBoxButtonFontSize, background, 0, &own);
  b->SetZ(GetZ() + 0.001);
  AddChild(b, kWidgetPartFlags);
  return b;
}

CanvasObject* MsgBox::Create(int32_t width, int32_t height, const EventRecord* ok,
                             const EventRecord* cancel, int32_t seconds) {
  const uint32_t buttonBack = static_cast<uint32_t>(GetIntProperty(kPropMsgBoxButtonBack));
  CanvasObject* canvas = dynamic_cast<CanvasObject*>(CreateCanvas(width, height, kWidgetTransparent));
  if (!canvas) return nullptr;
  SetBody(canvas, kWidgetBodyFlags);
  TextButton* okButton = nullptr;
  if (ok) {
    // Kept by value, since the click comes long after the caller's record may be gone.
    okRecord_ = *ok;
    okButton = MakeButton("确定", kEventMsgBoxOk, buttonBack);
    okId_ = okButton ? okButton->GetId() : 0;
  }
  if (cancel) {
    cancelRecord_ = *cancel;
    TextButton* b = MakeButton("取消", kEventMsgBoxCancel, buttonBack);
    cancelId_ = b ? b->GetId() : 0;
  }
  // The route delivers kEventMoveByDelta, which HandleEvent leaves to ProxyObject; the
  // kEventLeftDrag case serves a drag that reaches the box under its own code.
  canvas->SubscribeRoute(kEventLeftDrag, GetId(), kEventMoveByDelta, 0, 0);
  canvas->SetInteractive(true);
  if (seconds > 0) {
    secondsLeft_ = seconds < kMsgBoxMaxSeconds ? seconds : kMsgBoxMaxSeconds;
    CanvasObject* c = dynamic_cast<CanvasObject*>(
        CreateCanvas(kMsgBoxCountdownWidth, kMsgBoxCountdownHeight, kWidgetTransparent));
    if (c) {
      c->SetZ(GetZ() + 0.002);
      c->Activate();
      c->Refresh();
      if (okButton) {
        const CanvasObject* okCanvas = okButton->GetCanvas();
        const int32_t okWidth = okCanvas ? static_cast<int32_t>(okCanvas->GetWidth()) : 0;
        // With an 80-pixel button at x 0 the centre lands at 40 + 5 + 20 = 65, which leaves a gap
        // of 5 pixels between button and countdown.
        c->MoveTo(okButton->GetX() + okWidth / 2 + 5.0 + kMsgBoxCountdownWidth / 2.0, okButton->GetY());
      }
      // One parent per object: the countdown lies on the body, placed
      // beside the OK button.
      AddChild(c, kWidgetPartFlags);
      countdownId_ = c->GetId();
      DrawCountdown();
    }
    const EventRecord tick = MakeEventRecord(GetId(), kEventMsgBoxTick);
    StartDelay(kMsgBoxTickMs, &tick);
  }
  SetTopLayer();
  BringToFront();
  Refresh();
  return canvas;
}

void MsgBox::DrawCountdown() {
  CanvasObject* c = GetCountdownCanvas();
  if (!c) return;
  c->SetFont(kMsgBoxCountdownFontSize, 400, kWidgetFace);
  c->SetColor(kCountdownColor, 1.0);
  c->Clear();
  char text[16];
  std::snprintf(text, sizeof text, "%d", secondsLeft_);
  c->DrawText(0, 0, text);
  c->Refresh();
}

void MsgBox::Close() {
  if (closing_) return;
  // Set before anything else, so a second call or a late click or tick finds the box already
  // closing. Calling Close directly posts no record.
  closing_ = true;
  // The fade-in may still run: it would hold the alpha up against the
  // fade-out.
  StopObjectActions(GetId());
  if (CanvasObject* c = GetCountdownCanvas()) StopObjectActions(c->GetId());
  // The groups run one after the other: destruction waits in the second until the fade in the
  // first is over.
  BeginGroup();
  StartFadeTo(this, -0.1, 0.0, MinActionSteps(), nullptr);
  NextGroup();
  StartDestroy(this, nullptr);
  EndGroup();
}

void MsgBox::Finish(const EventRecord& record) {
  // Posted before closing starts. There is no check of closing_ here, so callers must make it, or
  // a second record could go out.
  PostEvent(&record);
  Close();
}

int32_t MsgBox::HandleEvent(EventRecord* record) {
  if (!record) return 1;
  switch (record->code) {
    case kEventMsgBoxOk:
      if (!closing_) Finish(okRecord_);
      return 0;
    case kEventMsgBoxCancel:
      if (!closing_) Finish(cancelRecord_);
      return 0;
    case kEventLeftDrag: {
      const int32_t* words = reinterpret_cast<const int32_t*>(record->data);
      if (words) MoveBy(words[2], words[3]);
      Refresh();
      return 0;
    }
    case kEventMsgBoxTick:
      // Returning without a new delay ends the chain of ticks.
      if (closing_) return 0;
      // Tested before the decrement, so 0 stays visible for a whole tick: a 2-second box shows 2,
      // 1, 0 and closes on the third tick. When no cancel record was given the box still closes.
      if (secondsLeft_ <= 0) {
        Finish(cancelRecord_);
        return 1;
      }
      --secondsLeft_;
      DrawCountdown();
      {
        // Each tick arms just the next one, so there is one delay pending at a time.
        const EventRecord tick = MakeEventRecord(GetId(), kEventMsgBoxTick);
        StartDelay(kMsgBoxTickMs, &tick);
      }
      return 0;
    default:
      return ProxyObject::HandleEvent(record);
  }
}

#pragma pop_macro("DrawText")
