// A progress bar or slider: a background picture (the body) with a fill
// image revealed from the left by the value (0 to 1), an optional animated
// thumb at the fill's edge that makes it a slider once draggable, an
// optional centred text, and an animation towards a target in small steps.
// A slider sends its owner 19840362 on every drag move (the param points at
// {offset from the fill's left, 0, fill width}) and 19840374 when the user
// sets a value (the param points at the value).
#pragma once

#include <cstdint>

#include "engine/core/util/EventRecord.h"
#include "engine/core/object/ProxyObject.h"
#include "engine/imaging/ImageRecord.h"

class CanvasObject;
class PictureObject;

class ProgressBar : public ProxyObject {
 public:
  ProgressBar() = default;
  ~ProgressBar() override = default;

  // Restarts the thumb's frame animation, or stops it.
  void Activate() override;
  void Deactivate() override;
  int32_t HandleEvent(EventRecord* record) override;

  virtual void Create(ImageInfo background, ImageInfo fill, double value);
  // The thumb (made on the first call) animated for ever while the bar is
  // shown; the owner gets the slider's events.
  virtual void SetThumb(ImageInfo thumb, uint32_t ownerId);
  // Ignored while the user drags; above 1 counts as 1. Ends a running
  // animation's completion record.
  virtual void SetValue(double value);
  // Steps of |step| (0.01 when 0) every interval ms; the step that reaches
  // the target sends the record. A later call makes earlier steps inert.
  virtual void AnimateTo(double target, double step, uint32_t interval, const EventRecord* done);
  virtual void Redraw();
  virtual CanvasObject* GetTextCanvas();
  // A centred text in the colour (0x00BBGGRR) and size (0: the current).
  virtual void SetText(const char* text, uint32_t color, int32_t size);
  // With a thumb: drags of the thumb and presses on the bar set the value.
  // Its own operation, apart from the scene's SetDraggable (which moves the
  // whole bar) and SetInteractive (which lets it take the pointer).
  virtual void SetThumbDraggable(bool draggable);
  virtual double GetValue() const { return value_; }
  virtual CanvasObject* CreateTextCanvas();

  CanvasObject* GetFillCanvas() const { return fill_; }
  PictureObject* GetThumb() const { return thumb_; }
  bool IsDragging() const { return dragging_; }
  uint64_t GetTicket() const { return ticket_; }

 private:
  void StartThumbAnimation();
  // The value for a point of the fill, or false when the fill has no width.
  bool ValueAt(double x, double* value, double* offset) const;
  void SendOwner(uint32_t code, intptr_t param);

  ImageInfo fillImage_;
  CanvasObject* text_ = nullptr;
  CanvasObject* fill_ = nullptr;
  PictureObject* thumb_ = nullptr;
  EventRecord done_;
  uint64_t ticket_ = 0;
  uint32_t owner_ = 0;
  bool dragging_ = false;
  double value_ = 0.0;
  double target_ = 0.0;
  double step_ = 0.01;
  uint32_t interval_ = 100;
};
