// The skinned scroll bar of the side panel's lists (the user list's two
// bars, the advert bar's score table). It is the engine's scroll bar with
// the lists' own rules: content no larger than the view puts the thumb at
// the track's far end; the thumb keeps its first frame under the pointer;
// drags and track presses go through the guarded arithmetic of
// ListScrollMath, so a thumb as long as the track, content no larger than
// the view and an empty track never divide by zero. Like the engine's bar
// it scrolls nothing itself: it reports positions to its owner (19840362)
// and its arrow buttons send their codes straight to the owner.
//
// Portable.
#pragma once

#include <cstdint>

#include "engine/widgets/ScrollBar.h"

class ListScrollBar : public ScrollBar {
 public:
  ListScrollBar() = default;
  ~ListScrollBar() override = default;

  int32_t HandleEvent(EventRecord* record) override;
  void Create(uint32_t ownerId, int32_t width, int32_t height, int32_t orientation, int32_t spare) override;
  // Sends the owner 19840362 with {position, page, total} and the
  // orientation (0 horizontal, 1 vertical) as its data.
  void NotifyOwner() override;
  // Keeps the three values unchanged (no clamping: callers clamp); with a
  // total of 0 nothing is drawn or moved.
  void SetScroll(double position, double page, double total, double step) override;

  // The names the panel's bars call.
  void Setup(uint32_t ownerId, int32_t width, int32_t height, int32_t orientation, int32_t spare) {
    Create(ownerId, width, height, orientation, spare);
  }
  void SetUpButtonImage(const ImageInfo* image) { CreateUpButton(image); }
  void SetDownButtonImage(const ImageInfo* image) { CreateDownButton(image); }
  void SetLeftButtonImage(const ImageInfo* image) { CreateLeftButton(image); }
  void SetRightButtonImage(const ImageInfo* image) { CreateRightButton(image); }
  // The whole bar, buttons included; the track keeps its size when the
  // buttons leave no room.
  void SetSize(double width, double height) { SetSizeClamped(width, height); }
  void Notify() { NotifyOwner(); }
  int32_t GetLength() const { return GetTotalLength(); }
  // trunc(total − page) and trunc(position).
  int32_t GetMaxPosition() const { return static_cast<int32_t>(GetTotal() - GetPage()); }
  int32_t GetPosition() const { return static_cast<int32_t>(ScrollBar::GetPosition()); }
  double GetExactPosition() const { return ScrollBar::GetPosition(); }

 private:
  uint32_t owner_ = 0;
  bool IsVertical() const { return GetOrientation() != kScrollHorizontal; }
  void OnDrag(const EventRecord* record);
  void OnTrackPress(const EventRecord* record);
};
