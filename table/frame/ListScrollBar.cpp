/*
 * Turns thumb drags and track presses into scroll positions and reports them to the owning object.
 * HandleEvent passes the event to a handler, which measures track and thumb along the bar's axis
 * and asks ListScrollMath for the new position. The handler stores the result through SetScroll,
 * which also places the thumb, and then calls NotifyOwner. That order matters because NotifyOwner
 * reads the stored values back.
 */
#include "table/frame/ListScrollBar.h"

#include "engine/core/input/InputModule.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/widgets/WidgetEvents.h"
#include "table/frame/ListScrollMath.h"

namespace {
const InputState* Snapshot(const EventRecord* record) {
  return reinterpret_cast<const InputState*>(record->data);
}
}  // namespace

void ListScrollBar::Create(uint32_t ownerId, int32_t width, int32_t height, int32_t orientation,
                           int32_t spare) {
  // Kept here as well as passed on, because NotifyOwner addresses its event to this id.
  owner_ = ownerId;
  ScrollBar::Create(ownerId, width, height, orientation, spare);
}

// The position comes from the base getter by name, since this class's own GetPosition truncates:
// 12.7 would reach the owner as 12.
void ListScrollBar::NotifyOwner() {
  // The values stay valid while the owner handles the event (it is sent at
  // once).
  ScrollValues values{ScrollBar::GetPosition(), GetPage(), GetTotal()};
  EventRecord e = MakeEventRecord(owner_, kEventScrollChanged, reinterpret_cast<intptr_t>(&values),
                                  GetOrientation());
  SendEvent(&e);
}

void ListScrollBar::SetScroll(double position, double page, double total, double step) {
  ScrollBar::SetScroll(position, page, total, step);
  CanvasObject* track = GetTrack();
  CanvasObject* thumb = GetThumb();
  // The base call above has already taken the values, so only the list's own thumb placement is
  // skipped here.
  if (track == nullptr || thumb == nullptr || GetTotal() == 0.0) return;
  // The engine's bar puts the thumb of content no larger than the view at
  // the near end; the lists put it at the far end. Every other case places
  // it the same way, so the list's rule simply places it again.
  const bool vertical = IsVertical();
  // Near edge and length along the scrolling axis: top and height when vertical, left and width
  // when horizontal.
  const ScrollTrack along{vertical ? track->GetTop() : track->GetLeft(),
                          vertical ? track->GetHeight() : track->GetWidth()};
  const double length = vertical ? thumb->GetHeight() : thumb->GetWidth();
  const double centre = ListThumbCentre(along, length, ScrollBar::GetPosition(), GetPage(), GetTotal());
  if (vertical) {
    thumb->MoveTo(track->GetX(), centre);
  } else {
    thumb->MoveTo(centre, track->GetY());
  }
  thumb->Refresh();
}

void ListScrollBar::OnDrag(const EventRecord* record) {
  const InputState* s = Snapshot(record);
  CanvasObject* track = GetTrack();
  CanvasObject* thumb = GetThumb();
  if (s == nullptr || track == nullptr || thumb == nullptr) return;
  const bool vertical = IsVertical();
  const ScrollTrack along{vertical ? track->GetTop() : track->GetLeft(),
                          vertical ? track->GetHeight() : track->GetWidth()};
  double position = 0;
  if (!ListDragPosition(along, vertical ? thumb->GetTop() : thumb->GetLeft(),
                        vertical ? thumb->GetHeight() : thumb->GetWidth(), vertical ? s->moveY : s->moveX,
                        vertical ? s->y : s->x, GetPage(), GetTotal(), &position)) {
    // A refused drag changes no value and sends the owner nothing.
    return;
  }
  SetScroll(position, GetPage(), GetTotal(), -1.0);
  NotifyOwner();
}

void ListScrollBar::OnTrackPress(const EventRecord* record) {
  const InputState* s = Snapshot(record);
  CanvasObject* track = GetTrack();
  if (s == nullptr || track == nullptr) return;
  const bool vertical = IsVertical();
  const ScrollTrack along{vertical ? track->GetTop() : track->GetLeft(),
                          vertical ? track->GetHeight() : track->GetWidth()};
  double position = 0;
  // An empty track or empty content ends here, before the thumb moves or the owner is told.
  if (!ListPressPosition(along, vertical ? s->y : s->x, GetPage(), GetTotal(), &position)) return;
  SetScroll(position, GetPage(), GetTotal(), -1.0);
  NotifyOwner();
}

int32_t ListScrollBar::HandleEvent(EventRecord* record) {
  // A null record counts as handled and is not passed to the base class.
  if (record == nullptr) return 1;
  switch (record->code) {
    case kScrollThumbEntered:
    case kScrollThumbLeft:
    case kScrollThumbPressed:
    case kScrollThumbClicked:
      // The list's thumb shows its first frame in every state.
      Redraw();
      return 1;
    case kScrollThumbDragged:
      OnDrag(record);
      return 1;
    case kScrollTrackPressed:
      OnTrackPress(record);
      return 1;
    default:
      return ScrollBar::HandleEvent(record);
  }
}
