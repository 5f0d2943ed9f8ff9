// The engine's message box widget: a background canvas as its body, an OK
// and a cancel button for the events it is given, and an optional countdown
// that cancels the box when it runs out. Pressing a button posts that
// button's event and closes the box; the box can be dragged.
#pragma once

#include <cstdint>

#include "engine/core/util/EventRecord.h"
#include "engine/core/object/ProxyObject.h"

class CanvasObject;

// Event codes of the box itself (routes from its buttons, and the
// countdown's second tick).
enum MsgBoxEvent : uint32_t {
  kMsgBoxButtonClicked = 19840395,  // param: kMsgBoxOk or kMsgBoxCancel
  kMsgBoxSecondTick = 19840396,
};
enum MsgBoxButton : intptr_t {
  kMsgBoxOk = 1,
  kMsgBoxCancel = 2,
};

constexpr int32_t kMsgBoxButtonWidth = 80;
constexpr int32_t kMsgBoxButtonHeight = 30;
constexpr int32_t kMsgBoxButtonFontSize = 18;
constexpr int32_t kMsgBoxCountdownWidth = 40;
constexpr int32_t kMsgBoxCountdownHeight = 20;
constexpr int32_t kMsgBoxMaxSeconds = 99;
// Child flags of the box's body: destroy, rotate, alpha, refresh, scale,
// size, clip rectangle, z, move, event forwarding, activate, deactivate.
constexpr uint32_t kBodyChildFlags = 0x1BC0EB;

class MsgBox : public ProxyObject {
 public:
  MsgBox() = default;
  ~MsgBox() override = default;

  // Builds the box once it is registered: the transparent background canvas
  // of width x height, the buttons for the events given (null: no button),
  // the drag route and, for seconds above 0 (at most 99), the countdown.
  virtual int32_t Create(int32_t width, int32_t height, const EventRecord* ok,
                         const EventRecord* cancel, int32_t seconds);
  // The parts, found again by id, so a part removed elsewhere answers null.
  virtual CanvasObject* GetBackground() const;
  virtual SceneObject* GetOkButton() const;
  virtual SceneObject* GetCancelButton() const;
  virtual SceneObject* GetExtraObject() const { return nullptr; }
  virtual CanvasObject* GetCountdown() const;

  int32_t HandleEvent(EventRecord* record) override;

  int32_t GetSecondsLeft() const { return secondsLeft_; }

 private:
  CanvasObject* Part(uint32_t id) const;
  CanvasObject* MakeButton(const char* text, intptr_t which);
  void DrawCountdown();
  // Posts the event (when it has a code) and closes the box on a later tick.
  void Close(const EventRecord& event);

  uint32_t okId_ = 0;
  uint32_t cancelId_ = 0;
  uint32_t countdownId_ = 0;
  EventRecord okEvent_;
  EventRecord cancelEvent_;
  int32_t secondsLeft_ = 0;
  bool closing_ = false;
};
