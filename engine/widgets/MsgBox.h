// The engine's message box: a background canvas as its body, an OK and a
// cancel text button for the records it is given, and an optional
// countdown that cancels the box on the tick that finds 0 (a 5-second box
// closes about 6 seconds after it opened). A button or the end of the
// countdown posts its record and closes the box: a fade-out by 0.1 a step,
// then it is destroyed. Once closing, buttons and ticks are ignored, so
// exactly one record is posted. Dragging the background moves the box.
#pragma once

#include <cstdint>

#include "engine/core/util/EventRecord.h"
#include "engine/core/object/ProxyObject.h"

class CanvasObject;
class TextButton;

constexpr int32_t kMsgBoxButtonWidth = 80;
constexpr int32_t kMsgBoxButtonHeight = 30;
constexpr int32_t kMsgBoxButtonFontSize = 18;
constexpr int32_t kMsgBoxCountdownWidth = 40;
constexpr int32_t kMsgBoxCountdownHeight = 20;
constexpr int32_t kMsgBoxCountdownFontSize = 20;
constexpr int32_t kMsgBoxMaxSeconds = 99;
constexpr uint32_t kMsgBoxTickMs = 1000;
// The core's integer property that gives the buttons' background.
constexpr int32_t kPropMsgBoxButtonBack = 11;

class MsgBox : public ProxyObject {
 public:
  MsgBox() = default;
  ~MsgBox() override = default;

  // Builds the box once it is registered: the transparent background canvas
  // of width x height, a button for each record given (null: none), the
  // drag route and, for seconds above 0 (at most 99), the countdown.
  // Answers the canvas.
  virtual CanvasObject* Create(int32_t width, int32_t height, const EventRecord* ok,
                               const EventRecord* cancel, int32_t seconds);
  // The parts, found again by id, so a part removed elsewhere answers null.
  virtual CanvasObject* GetCanvas() const;
  virtual TextButton* GetOkButton() const;
  virtual TextButton* GetCancelButton() const;
  virtual SceneObject* GetExtraObject() const { return nullptr; }
  virtual CanvasObject* GetCountdownCanvas() const;
  virtual void DrawCountdown();
  // Fades out, then destroys the box; only the first call acts.
  virtual void Close();

  int32_t HandleEvent(EventRecord* record) override;

  int32_t GetSecondsLeft() const { return secondsLeft_; }
  bool IsClosing() const { return closing_; }

 private:
  TextButton* MakeButton(const char* text, uint32_t code, uint32_t background);
  // Posts the record (PostEvent refuses a target or code of 0) and closes.
  void Finish(const EventRecord& record);

  uint32_t okId_ = 0;
  uint32_t cancelId_ = 0;
  uint32_t countdownId_ = 0;
  int32_t secondsLeft_ = 0;
  EventRecord okRecord_;
  EventRecord cancelRecord_;
  bool closing_ = false;
};
