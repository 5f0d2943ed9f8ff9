// A scroll bar: a track canvas (the body), a thumb canvas whose length shows
// the visible share of the content, an optional grip picture on the thumb
// and two optional end buttons. It holds a position in content units; a
// drag of the thumb or a press on the track moves it and sends the owner
// 19840362 with {position, page, total}; the end buttons send their own
// codes (19840363 to 19840366) and the owner decides how far to scroll.
//
// A range of total - page <= 0 puts the thumb at the track's start, and
// drags and presses then set position 0. A thumb as long as the track or a
// track under one pixel ends drags and presses without a change. No
// position is ever NaN or infinite.
#pragma once

#include <cstdint>

#include "engine/core/object/ProxyObject.h"
#include "engine/imaging/ImageRecord.h"

class CanvasObject;
class ImageButton;
class PictureObject;

enum ScrollBarOrientation : int32_t {
  kScrollHorizontal = 0,
  kScrollVertical = 1,
};

// The codes the bar's thumb and track send the bar itself (subclasses
// handle them too).
enum ScrollBarPartEvent : uint32_t {
  kScrollThumbEntered = 80000002,
  kScrollThumbLeft = 80000003,
  kScrollThumbPressed = 80000004,
  kScrollThumbClicked = 80000005,
  kScrollThumbDragged = 80000006,
  kScrollTrackPressed = 80000007,
};

// The payload of 19840362, pointed at by the event's param.
struct ScrollValues {
  double position;
  double page;
  double total;
};

class ScrollBar : public ProxyObject {
 public:
  ScrollBar() = default;
  ~ScrollBar() override = default;

  void SetSizeClamped(double width, double height) override;
  int32_t HandleEvent(EventRecord* record) override;

  // Makes the thumb and the track (the body), both width x height, and
  // stores the owner that gets the bar's events; extra is only kept.
  virtual void Create(uint32_t ownerId, int32_t width, int32_t height, int32_t orientation, int32_t extra);
  virtual void SetGripImage(const ImageInfo* image);
  // Up and down only on a vertical bar, left and right only on a
  // horizontal one; a second call gives the button the new image.
  virtual void CreateUpButton(const ImageInfo* image);
  virtual void CreateDownButton(const ImageInfo* image);
  virtual void CreateLeftButton(const ImageInfo* image);
  virtual void CreateRightButton(const ImageInfo* image);
  // Three-slice images along the bar; the thumb image's frame is the
  // thumb's state (0 normal, 1 hover, 2 pressed).
  virtual void SetTrackImage(const ImageInfo* image);
  virtual void SetThumbImage(const ImageInfo* image);
  // The track's length plus the buttons', truncated at each step.
  virtual int32_t GetTotalLength() const;
  virtual int32_t GetThumbLength() const;
  // Kept for the owner when above 0; the bar does not read it.
  virtual void SetStep(double step);
  // Stores the range and lays out the thumb and the buttons; a total of 0
  // leaves the thumb where it was. Non-finite values count as 0.
  virtual void SetScroll(double position, double page, double total, double step);
  virtual void NotifyOwner();
  virtual void Redraw();
  virtual void SetMinThumbLength(double length) { minThumb_ = length; }

  double GetPosition() const { return position_; }
  double GetPage() const { return page_; }
  double GetTotal() const { return total_; }
  double GetStep() const { return step_; }
  int32_t GetOrientation() const { return orientation_; }
  int32_t GetExtra() const { return extra_; }
  CanvasObject* GetThumb() const { return thumb_; }
  CanvasObject* GetTrack() const { return track_; }
  ImageButton* GetFirstButton() const { return first_; }
  ImageButton* GetSecondButton() const { return second_; }
  PictureObject* GetGrip() const { return grip_; }

 private:
  bool Vertical() const { return orientation_ != kScrollHorizontal; }
  // Length along the bar and the low and high ends of an object.
  double Length(const SceneObject* o) const;
  double Low(const SceneObject* o) const;
  double High(const SceneObject* o) const;
  ImageButton* MakeButton(ImageButton* existing, const ImageInfo* image, uint32_t code);
  void OnThumbDrag(const EventRecord* record);
  void OnTrackPress(const EventRecord* record);
  void SetThumbFrame(int32_t frame);

  CanvasObject* thumb_ = nullptr;
  int32_t orientation_ = kScrollVertical;
  int32_t extra_ = 0;
  uint32_t owner_ = 0;
  double position_ = 0.0;
  double page_ = 0.0;
  double total_ = 0.0;
  double minThumb_ = 15.0;
  double step_ = 0.0;
  ImageButton* first_ = nullptr;
  ImageButton* second_ = nullptr;
  ImageInfo thumbImage_;
  ImageInfo trackImage_;
  CanvasObject* track_ = nullptr;
  PictureObject* grip_ = nullptr;
};
