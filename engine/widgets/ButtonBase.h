// What the picture button and the canvas button share: the pointer events
// their body routes to them (enter, leave, press, click), Enter on a
// focusable one, the enable and disable that reach the body, and the hand
// cursor over the button. Each button says how it looks in each state.
#pragma once

#include <cstdint>

#include "engine/core/object/ProxyObject.h"
#include "engine/core/util/EventRecord.h"

class SceneObject;

class ButtonBase : public ProxyObject {
 public:
  ButtonBase() = default;
  ~ButtonBase() override = default;

  // Enter, leave and press call the hooks below; a click (or Enter, for a
  // button that subscribed to its key-downs) calls OnClick when the event's
  // snapshot point hits the button and the button is interactive; enable
  // and disable reach the body and change its look.
  int32_t HandleEvent(EventRecord* record) override;

  virtual void OnMouseEnter() = 0;
  virtual void OnMouseLeave() = 0;
  virtual void OnMouseDown() = 0;
  virtual void OnClick() = 0;

  virtual bool GetHandCursor() const { return handCursor_; }
  virtual void SetHandCursor(bool hand) { handCursor_ = hand; }
  virtual void ShowHandCursor();
  virtual void ShowArrowCursor();

 protected:
  // Routes the body's pointer events (enter, leave, press, click) to the
  // button under their own codes.
  void RouteButtonEvents(SceneObject* body);
  // True when the pointer's present point lies on the button. A disabled
  // body is never the hovered object, so the point decides.
  bool PointerOnButton() const;
  // The body as made by Create; null before (enable and disable then do
  // nothing).
  virtual SceneObject* Face() const = 0;
  // The looks after the body became interactive again (the resting look,
  // hover under the pointer) and after it was disabled.
  virtual void ShowEnabledLook() = 0;
  virtual void ShowDisabledLook() = 0;

 private:
  bool handCursor_ = false;
};
