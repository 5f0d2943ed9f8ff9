// A framed single-line digits input of any size: the six quick amounts and
// the key pad's masked display. Made with new, attached to its dialog (the
// engine runs OnCreate), then added to a parent; users set the maximum
// length and the size, place it and read GetText.
//
// Portable.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/object/ProxyObject.h"

class CanvasObject;
class NumberEdit;

class AmountInput : public ProxyObject {
 public:
  AmountInput() = default;
  ~AmountInput() override = default;

  void OnCreate() override;

  // Both 0 or more, else ignored; 0 stands for the image's size.
  virtual void SetSize(int32_t w, int32_t h);
  using ProxyObject::SetSize;
  virtual void SetWidth(int32_t w);
  virtual void SetHeight(int32_t h);
  virtual void Rebuild();
  virtual void SetFocus();
  virtual void Clear();
  // Inserts the text at the caret (no clearing first), then takes the
  // focus.
  virtual void SetText(const char* text);
  virtual std::string GetText() const;
  // Fills the frame canvas between the bounds (cut to it) in colour.
  virtual void FillFrame(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour);

  void SetMaxLength(int32_t n);
  void SetEditFlags(uint32_t flags);
  uint32_t GetEditFlags() const;
  NumberEdit* GetEdit() const { return edit_; }
  CanvasObject* GetFrame() const { return frame_; }
  int32_t GetInputWidth() const { return width_; }
  int32_t GetInputHeight() const { return height_; }

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  NumberEdit* edit_ = nullptr;
  CanvasObject* frame_ = nullptr;
  CanvasObject* body_ = nullptr;
};
