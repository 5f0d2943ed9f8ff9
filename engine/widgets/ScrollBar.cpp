/*
 * Lays out a track, a thumb and end buttons along one axis and turns pointer input into a position
 * in content units. The thumb and track route their events back to the bar under private codes;
 * HandleEvent picks the handler, which computes a position, stores it through SetScroll and then
 * calls NotifyOwner. SetScroll converts positions to pixels, so a new size or button ends in
 * another call with the stored values. It sends the owner nothing, so a position set from code
 * stays silent. Create has to run first, as it makes the parts.
 */
#include "engine/widgets/ScrollBar.h"

#include <cmath>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/scene/EngineEvent.h"
#include "engine/core/input/InputModule.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/WidgetEvents.h"

namespace {
constexpr uint32_t kThumbBack = 0x808080;
constexpr uint32_t kTrackBack = 0x808040;
constexpr uint32_t kGripFlags = 0x1980A2;

// Turns NaN and infinity into 0. A NaN would otherwise slip through range clamps, since every
// ordered comparison with it is false.
double Finite(double v) { return std::isfinite(v) ? v : 0.0; }

const InputState* Snapshot(const EventRecord* record) {
  return reinterpret_cast<const InputState*>(record->data);
}
}  // namespace

// The layout and hit formulas use these three instead of naming an axis, so one formula serves
// both orientations.
double ScrollBar::Length(const SceneObject* o) const { return Vertical() ? o->GetHeight() : o->GetWidth(); }
double ScrollBar::Low(const SceneObject* o) const { return Vertical() ? o->GetTop() : o->GetLeft(); }
double ScrollBar::High(const SceneObject* o) const { return Vertical() ? o->GetBottom() : o->GetRight(); }

void ScrollBar::Create(uint32_t ownerId, int32_t width, int32_t height, int32_t orientation, int32_t extra) {
  owner_ = ownerId;
  orientation_ = orientation;
  extra_ = extra;
  thumb_ = dynamic_cast<CanvasObject*>(CreateCanvas(width, height, kWidgetTransparent));
  if (thumb_) {
    thumb_->SetBackColor(kThumbBack);
    thumb_->SetInteractive(true);
    const uint32_t id = GetId();
    // The thumb and the track both report a left press, so each route carries its own code and
    // HandleEvent can tell the two apart without looking at the sender.
    thumb_->SubscribeRoute(kEventPointerEnter, id, kScrollThumbEntered, 0, 0);
    thumb_->SubscribeRoute(kEventPointerLeave, id, kScrollThumbLeft, 0, 0);
    thumb_->SubscribeRoute(kEventLeftDown, id, kScrollThumbPressed, 0, 0);
    thumb_->SubscribeRoute(kEventLeftClick, id, kScrollThumbClicked, 0, 0);
    thumb_->SubscribeRoute(kEventLeftDrag, id, kScrollThumbDragged, 0, 0);
  }
  track_ = dynamic_cast<CanvasObject*>(CreateCanvas(width, height, kWidgetTransparent));
  if (track_) {
    track_->SetBackColor(kTrackBack);
    track_->SetInteractive(true);
    track_->SubscribeRoute(kEventLeftDown, GetId(), kScrollTrackPressed, 0, 0);
    SetBody(track_, kWidgetBodyFlags);
    // The thumb is made before the track but can only join it here, because the track is the body
    // and the thumb its child.
    if (thumb_) {
      thumb_->MoveTo(track_->GetX(), track_->GetY());
      thumb_->SetZ(track_->GetZ() + 0.1);
      track_->AddChild(thumb_, kWidgetPartFlags);
    }
  }
  Redraw();
}

void ScrollBar::Redraw() {
  const auto draw = [this](CanvasObject* c, const ImageInfo& image) {
    if (!c) return;
    c->Clear();
    if (!image.record) {
      c->DrawBorder(0, 1);
    } else if (Vertical()) {
      c->StretchVertical(image);
    } else {
      c->StretchHorizontal(image);
    }
    c->Refresh();
  };
  draw(track_, trackImage_);
  draw(thumb_, thumbImage_);
}

void ScrollBar::SetTrackImage(const ImageInfo* image) {
  if (!image || !track_) return;
  track_->SetBackColor(kWidgetTransparent);
  trackImage_ = *image;
  Redraw();
}

void ScrollBar::SetThumbImage(const ImageInfo* image) {
  if (!image || !thumb_) return;
  const int32_t h = static_cast<int32_t>(thumb_->GetHeight());
  thumb_->Resample(image->width, h);
  thumb_->SetSizeClamped(image->width, h);
  thumb_->SetBackColor(kWidgetTransparent);
  thumbImage_ = *image;
  Redraw();
}

void ScrollBar::SetGripImage(const ImageInfo* image) {
  if (!image || !thumb_) return;
  // A second call only swaps the picture; place, z and parent stay as the first call set them.
  if (grip_) {
    grip_->SetImage(image, true);
    return;
  }
  grip_ = dynamic_cast<PictureObject*>(CreatePicture(image));
  if (!grip_) return;
  grip_->MoveTo(thumb_->GetX(), thumb_->GetY());
  grip_->SetZ(thumb_->GetZ() + 0.5);
  if (thumb_->IsActive()) grip_->Activate();
  grip_->Refresh();
  // SetScroll moves the thumb and never places the grip, so the grip relies on this link to
  // follow.
  thumb_->AddChild(grip_, kGripFlags);
}

// Returns what the caller stores in its field: the existing button if there is no image or track,
// the same button with a new picture if there is one, otherwise a new button, or null if it did
// not get registered. The click record is addressed to the owner, not the bar, so a click leaves
// the position alone until the owner calls SetScroll.
ImageButton* ScrollBar::MakeButton(ImageButton* existing, const ImageInfo* image, uint32_t code) {
  if (!image || !track_) return existing;
  if (existing) {
    existing->SetImage(image, true);
  } else {
    existing = new ImageButton();
    Attach(existing);
    if (!existing->IsRegistered()) {
      delete existing;
      return nullptr;
    }
    const EventRecord click = MakeEventRecord(owner_, code);
    existing->Create(image, &click, 0, kScenePixelHit);
    existing->SetZ(track_->GetZ() + 0.1);
    track_->AddChild(existing, kWidgetPartFlags);
    // A button made after the track became active is activated here to match it.
    if (track_->IsActive()) existing->Activate();
  }
  return existing;
}

void ScrollBar::CreateUpButton(const ImageInfo* image) {
  if (!Vertical()) return;
  first_ = MakeButton(first_, image, kEventScrollUp);
  // Places the button using the stored range. SetStep ignores the -1, so the stored step survives.
  SetScroll(position_, page_, total_, -1.0);
}
void ScrollBar::CreateDownButton(const ImageInfo* image) {
  if (!Vertical()) return;
  second_ = MakeButton(second_, image, kEventScrollDown);
  SetScroll(position_, page_, total_, -1.0);
}
void ScrollBar::CreateLeftButton(const ImageInfo* image) {
  if (orientation_ == kScrollVertical) return;
  first_ = MakeButton(first_, image, kEventScrollLeft);
  SetScroll(position_, page_, total_, -1.0);
}
void ScrollBar::CreateRightButton(const ImageInfo* image) {
  if (orientation_ == kScrollVertical) return;
  second_ = MakeButton(second_, image, kEventScrollRight);
  SetScroll(position_, page_, total_, -1.0);
}

int32_t ScrollBar::GetTotalLength() const {
  int32_t n = track_ ? static_cast<int32_t>(Length(track_)) : 0;
  if (first_) n = static_cast<int32_t>(n + Length(first_));
  if (second_) n = static_cast<int32_t>(n + Length(second_));
  return n;
}

int32_t ScrollBar::GetThumbLength() const { return thumb_ ? static_cast<int32_t>(Length(thumb_)) : 0; }

void ScrollBar::SetStep(double step) {
  if (step > 0) step_ = step;
}

void ScrollBar::SetScroll(double position, double page, double total, double step) {
  position_ = Finite(position);
  page_ = Finite(page);
  total_ = Finite(total);
  if (!track_ || !thumb_) return;
  const double low = Low(track_), high = High(track_);
  const double mid = Vertical() ? track_->GetX() : track_->GetY();
  // MoveTo takes a centre: along is the centre on the bar's axis, and mid keeps the part on the
  // track's centre line.
  const auto place = [this, mid](SceneObject* o, double along) {
    if (Vertical()) {
      o->MoveTo(mid, along);
    } else {
      o->MoveTo(along, mid);
    }
    o->Refresh();
  };
  // The buttons sit outside the track's ends whatever the range.
  if (first_) place(first_, low - Length(first_) / 2);
  // With a track from 100 to 300 and buttons 20 long, the centres are 90 and 310, so the buttons
  // cover 80 to 100 and 300 to 320.
  if (second_) place(second_, high + Length(second_) / 2);
  // The thumb's length is a quotient by the total, so nothing below may run with 0.
  if (total_ == 0.0) return;
  SetStep(step);
  const double length = Length(track_);
  double thumbLength = length * page_ / total_;
  // Catches an overflowed or negative quotient as well as a short one: a page of 10 in 1000 on a
  // track of 200 gives 2, raised to the default minimum of 15.
  if (!std::isfinite(thumbLength) || thumbLength < minThumb_) thumbLength = minThumb_;
  const int32_t thickness = static_cast<int32_t>(Vertical() ? thumb_->GetWidth() : thumb_->GetHeight());
  const int32_t along = static_cast<int32_t>(thumbLength);
  if (Vertical()) {
    thumb_->Resample(thickness, along);
    thumb_->SetSizeClamped(thickness, along);
  } else {
    thumb_->Resample(along, thickness);
    thumb_->SetSizeClamped(along, thickness);
  }
  Redraw();

  const double h = Length(thumb_) / 2;
  const double range = total_ - page_;
  double centre = low + 1.0 + h;
  if (range > 0) {
    // Maps 0..range onto the pixels the thumb can travel. Track 0 to 200, page 50, total 200,
    // position 75: the thumb is 50 long and the range 150, so 150 * 75 / 150 + 0 + 25 puts the
    // centre at 100 and the thumb covers 75 to 125.
    centre = (length - Length(thumb_)) * position_ / range + low + h;
    if (centre - h < low + 1.0) centre = low + 1.0 + h;
    // Runs after the low clamp and so wins when both apply: a thumb as long as the track ends at
    // the high end, not one pixel past it.
    if (centre + h > high) centre = high - h;
  }
  place(thumb_, centre);
}

void ScrollBar::NotifyOwner() {
  // The event points at this local, so a receiver must copy the values while it handles the event
  // and not keep the pointer.
  ScrollValues v{position_, page_, total_};
  EventRecord e = MakeEventRecord(owner_, kEventScrollChanged, reinterpret_cast<intptr_t>(&v));
  SendEvent(&e);
}

// The size given is that of the whole bar: a height of 300 with two buttons of 20 leaves a track
// of 260. If the buttons leave no room, nothing changes. Before Create there is no track and the
// base class takes the size.
void ScrollBar::SetSizeClamped(double width, double height) {
  if (!track_) {
    ProxyObject::SetSizeClamped(width, height);
    return;
  }
  int32_t length = static_cast<int32_t>(Vertical() ? height : width);
  if (first_) length = static_cast<int32_t>(length - Length(first_));
  if (second_) length = static_cast<int32_t>(length - Length(second_));
  if (length <= 0) return;
  const int32_t w = Vertical() ? static_cast<int32_t>(width) : length;
  const int32_t h = Vertical() ? length : static_cast<int32_t>(height);
  track_->Resample(w, h);
  track_->SetSizeClamped(w, h);
  track_->Refresh();
  SetScroll(position_, page_, total_, -1.0);
}

void ScrollBar::SetThumbFrame(int32_t frame) {
  thumbImage_.frame = frame;
  Redraw();
}

// The inverse of the mapping in SetScroll. With track 0 to 200, page 50, total 200 and the thumb's
// low end at 60, a move of 15 gives 150 * 75 / 150 = 75, and SetScroll then puts the low end at
// 75.
void ScrollBar::OnThumbDrag(const EventRecord* record) {
  const InputState* s = Snapshot(record);
  if (!s || !track_ || !thumb_) return;
  const double cursor = Vertical() ? s->y : s->x;
  const double delta = Vertical() ? s->moveY : s->moveX;
  // Moves with the cursor beyond the track's ends are dropped, so the thumb keeps its last place.
  if (cursor < Low(track_) || cursor > High(track_)) return;
  const double range = total_ - page_;
  double position = 0.0;
  if (range > 0) {
    const double free = Length(track_) - Length(thumb_);
    if (free < 1.0) return;
    position = range * (Low(thumb_) + delta - Low(track_)) / free;
    if (position < 0) position = 0;
    if (position > range) position = range;
  }
  // Stored first, because NotifyOwner reads the values from the fields.
  SetScroll(position, page_, total_, -1.0);
  NotifyOwner();
}

void ScrollBar::OnTrackPress(const EventRecord* record) {
  const InputState* s = Snapshot(record);
  if (!s || !track_) return;
  const double length = Length(track_);
  if (length < 1.0) return;
  const double range = total_ - page_;
  double position = 0.0;
  if (range > 0) {
    const double cursor = Vertical() ? s->y : s->x;
    // Scales by the total, not the range, so the pressed point becomes the start of the page. On a
    // track of 200 with total 1000 and page 100, a press at 50.5 gives 252.5, cut to 252; one at
    // 190 gives 950, clamped to 900.
    position = std::trunc((cursor - Low(track_)) * total_ / length);
    if (position < 0) position = 0;
    // The limit is cut as well, so a press yields a whole number: a range of 900.5 gives 900.
    if (position > range) position = std::trunc(range);
  }
  SetScroll(position, page_, total_, -1.0);
  NotifyOwner();
}

int32_t ScrollBar::HandleEvent(EventRecord* record) {
  if (!record) return 1;
  switch (record->code) {
    case kScrollThumbEntered:
      SetThumbFrame(1);
      return 1;
    case kScrollThumbLeft:
      SetThumbFrame(0);
      return 1;
    case kScrollThumbPressed:
      SetThumbFrame(2);
      return 1;
    case kScrollThumbClicked:
      // After a click the pointer is still on the thumb, so the frame returns to hover, not to
      // normal.
      SetThumbFrame(1);
      return 1;
    case kScrollThumbDragged:
      OnThumbDrag(record);
      return 1;
    case kScrollTrackPressed:
      OnTrackPress(record);
      return 1;
    default:
      return ProxyObject::HandleEvent(record);
  }
}
