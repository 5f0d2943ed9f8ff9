#include "engine/widgets/MsgBox.h"

#include <cstdio>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/scene/EngineEvent.h"

namespace {
// Child flags of the parts on the background: they go with it, fade, move
// and show with it, but keep their own size when it is resized.
constexpr uint32_t kPartChildFlags = kChildDestroy | kChildAlpha | kChildRefresh | kChildMoveZ |
                                     kChildMove | kChildActivate | kChildDeactivate;
constexpr uint32_t kButtonBackColor = 0x6B4A1E;  // 0x00BBGGRR
constexpr uint32_t kButtonTextColor = 0xFFFFFF;
constexpr double kPartZStep = 0.0001;
}  // namespace

CanvasObject* MsgBox::Part(uint32_t id) const {
  return id ? dynamic_cast<CanvasObject*>(FindById(id)) : nullptr;
}

CanvasObject* MsgBox::GetBackground() const {
  SceneObject* body = GetBody();
  return body == this ? nullptr : dynamic_cast<CanvasObject*>(body);
}

SceneObject* MsgBox::GetOkButton() const { return Part(okId_); }
SceneObject* MsgBox::GetCancelButton() const { return Part(cancelId_); }
CanvasObject* MsgBox::GetCountdown() const { return Part(countdownId_); }

int32_t MsgBox::Create(int32_t width, int32_t height, const EventRecord* ok,
                       const EventRecord* cancel, int32_t seconds) {
  CanvasObject* back = dynamic_cast<CanvasObject*>(CreateCanvas(width, height, 0xFF00FF));
  if (!back) return 0;
  SetBody(back, kBodyChildFlags);
  double z = back->GetZ();
  if (ok) {
    okEvent_ = *ok;
    CanvasObject* b = MakeButton("确定", kMsgBoxOk);
    if (b) {
      b->MoveTo(back->GetX(), back->GetBottom() - kMsgBoxButtonHeight);
      b->SetZ(z += kPartZStep);
      okId_ = b->GetId();
    }
  }
  if (cancel) {
    cancelEvent_ = *cancel;
    CanvasObject* b = MakeButton("取消", kMsgBoxCancel);
    if (b) {
      b->MoveTo(back->GetX() + kMsgBoxButtonWidth, back->GetBottom() - kMsgBoxButtonHeight);
      b->SetZ(z += kPartZStep);
      cancelId_ = b->GetId();
    }
  }
  SubscribeRoute(kEventLeftDrag, GetId(), kEventMoveByDelta, 0, 0);
  SetInteractive(true);
  if (seconds > 0) {
    secondsLeft_ = seconds > kMsgBoxMaxSeconds ? kMsgBoxMaxSeconds : seconds;
    CanvasObject* c = dynamic_cast<CanvasObject*>(
        CreateCanvas(kMsgBoxCountdownWidth, kMsgBoxCountdownHeight, 0xFF00FF));
    if (c) {
      c->SetFont(15, 700, "宋体");
      c->SetColor(0x0000FF, 1.0);
      c->MoveTo(back->GetRight() - kMsgBoxCountdownWidth / 2, back->GetTop() + kMsgBoxCountdownHeight / 2);
      c->SetZ(z += kPartZStep);
      back->AddChild(c, kPartChildFlags);
      c->Activate();
      countdownId_ = c->GetId();
      DrawCountdown();
    }
    const EventRecord tick = MakeEventRecord(GetId(), kMsgBoxSecondTick);
    StartRepeatEvent(1000, secondsLeft_, &tick);
  }
  Refresh();
  return 1;
}

CanvasObject* MsgBox::MakeButton(const char* text, intptr_t which) {
  CanvasObject* b = dynamic_cast<CanvasObject*>(
      CreateCanvas(kMsgBoxButtonWidth, kMsgBoxButtonHeight, kButtonBackColor));
  if (!b) return nullptr;
  b->SetFont(kMsgBoxButtonFontSize, 400, "宋体");
  b->SetColor(kButtonTextColor, 1.0);
  b->DrawBorder(kButtonTextColor, 1);
  b->DrawTextCentered(kMsgBoxButtonWidth / 2, kMsgBoxButtonHeight / 2, text);
  b->SubscribeRoute(kEventLeftClick, GetId(), kMsgBoxButtonClicked, which, 0);
  b->SetInteractive(true);
  GetBody()->AddChild(b, kPartChildFlags);
  if (IsActive()) b->Activate();
  b->Refresh();
  return b;
}

void MsgBox::DrawCountdown() {
  CanvasObject* c = GetCountdown();
  if (!c) return;
  char text[8];
  std::snprintf(text, sizeof text, "%d", secondsLeft_);
  c->Clear();
  c->DrawTextCentered(kMsgBoxCountdownWidth / 2, kMsgBoxCountdownHeight / 2, text);
  c->Refresh();
}

void MsgBox::Close(const EventRecord& event) {
  if (closing_) return;
  closing_ = true;
  StopObjectActions(GetId());
  if (event.code) PostEvent(&event);
  DestroyObject(this, true);
}

int32_t MsgBox::HandleEvent(EventRecord* record) {
  if (!record) return 1;
  switch (record->code) {
    case kMsgBoxButtonClicked:
      Close(record->param == kMsgBoxCancel ? cancelEvent_ : okEvent_);
      return 1;
    case kMsgBoxSecondTick:
      if (closing_) return 1;
      if (secondsLeft_ > 0) --secondsLeft_;
      DrawCountdown();
      if (secondsLeft_ == 0) Close(cancelEvent_);
      return 1;
    default:
      return ProxyObject::HandleEvent(record);
  }
}
