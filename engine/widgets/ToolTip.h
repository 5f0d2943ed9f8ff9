// A tooltip: a white box of 12-pixel text that fades in above its target
// when the pointer enters the target and hides when it leaves. The target's
// enter raises 19840375 on the tooltip with the target's id as the param
// (placed above that object, then shown; without a known target it only
// shows), its leave 19840376.
#pragma once

#include <cstdint>

#include "engine/core/object/ProxyObject.h"

class CanvasObject;

constexpr uint32_t kToolTipBorderColor = 0xE7BFC8;
constexpr int32_t kToolTipMargin = 3;
constexpr int32_t kToolTipFontSize = 12;

class ToolTip : public ProxyObject {
 public:
  ToolTip() = default;
  ~ToolTip() override = default;

  // Makes the body canvas once the tooltip is registered.
  void OnCreate() override;
  int32_t HandleEvent(EventRecord* record) override;

  // Fits the canvas to the text (at most maxWidth wide) and draws it.
  virtual void SetText(const char* text, uint32_t maxWidth);
  // The text, and the target's enter and leave routed to the tooltip; a
  // null target does nothing.
  virtual void AttachTo(SceneObject* target, const char* text, uint32_t maxWidth);
  // Fades in by step each action step; autoHide deactivates it afterwards.
  virtual void Show(double step, bool autoHide);
  virtual void Hide();
  virtual void DrawFrame();
  // Above the target, the left edge on its centre line, kept on the screen.
  virtual void PlaceNear(SceneObject* target);
  // Sizes the canvas for the text; answers the margin.
  virtual int32_t FitText(const char* text, uint32_t maxWidth);
  virtual CanvasObject* GetCanvas() const { return canvas_; }

 private:
  CanvasObject* canvas_ = nullptr;
};
