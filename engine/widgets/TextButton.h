// A button drawn on a canvas: its caption fitted into the button with a
// one-pixel border, shaded by state (0 normal, 1 hover with the border
// inverted, 2 pressed tinted half-way to black, 3 disabled tinted a fifth of
// the way). A click sends the owner's record at once. Subclasses (menu
// items) draw their states themselves by overriding SetState.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/util/EventRecord.h"
#include "engine/widgets/ButtonBase.h"
#include "engine/widgets/StateLooks.h"

class CanvasObject;

enum TextButtonState : int32_t {
  kTextNormal = 0,
  kTextHover = 1,
  kTextPressed = 2,
  kTextDisabled = 3,
};

class TextButton : public ButtonBase {
 public:
  TextButton() = default;
  ~TextButton() override = default;

  // The canvas (background colour, border colour in 0x00BBGGRR) as the
  // body; font size 0 lets the button's height choose. Answers the canvas.
  virtual CanvasObject* Create(const char* caption, int32_t width, int32_t height, int32_t fontSize,
                               uint32_t background, uint32_t color, const EventRecord* click);
  virtual CanvasObject* GetCanvas() const { return canvas_; }
  void OnMouseEnter() override;
  void OnMouseLeave() override;
  void OnMouseDown() override;
  void OnClick() override;
  // Redraws the canvas for states 0 to 3; any value refreshes it.
  virtual void SetState(int32_t state);
  virtual void SetClickHandler(const EventRecord* record);
  bool HitTest(int32_t x, int32_t y) const override;
  // The caption's colour (alpha 1.0), then state 0.
  virtual void SetTextColor(uint32_t color);
  virtual std::string GetCaption() const { return caption_; }
  // Stores the caption, then state 0 (even under the pointer).
  virtual void SetCaption(const char* text);

  const EventRecord& GetClickRecord() const { return click_; }

 protected:
  const std::string& Caption() const { return caption_; }
  int32_t FontSize() const { return fontSize_; }
  uint32_t BackColor() const { return background_; }
  uint32_t BorderColor() const { return color_; }
  SceneObject* Face() const override;
  // State 1 under the pointer, else state 0.
  void ShowEnabledLook() override;
  void ShowDisabledLook() override;

 private:
  void DrawCaption();

  CanvasObject* canvas_ = nullptr;
  EventRecord click_;
  uint32_t background_ = 0;
  uint32_t color_ = 0;
  std::string caption_;
  int32_t fontSize_ = 0;
  StateLooks looks_{kTextDisabled};  // normal, hover and pressed
};
