// Rich text box: the event table, the mouse (links, clicks, selection by
// dragging and double clicking), the caret and its movement, deletion, the
// clipboard, the composition window, wheel scrolling, links and cursors.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/scene/EngineEvent.h"
#include "engine/core/util/GameLog.h"
#include "engine/core/input/InputModule.h"
#include "engine/widgets/WidgetCursor.h"
#include "engine/widgets/richtext/RichLink.h"
#include "engine/widgets/richtext/RichTextBox.h"
#include "engine/widgets/richtext/RichTextPlatform.h"

namespace {

constexpr uint32_t kKeyC = 0x43;
constexpr uint32_t kEventScrollPosition = 19840362;
constexpr uint32_t kEventScrollRight = 19840363;
constexpr uint32_t kEventScrollLeft = 19840364;
constexpr uint32_t kEventScrollUpButton = 19840365;
constexpr uint32_t kEventScrollDownButton = 19840366;
constexpr uint32_t kCaretChildFlags = 0x1C0A3;

// The event's data word is reinterpreted as a pointer, so a zero word gives null. The mouse and
// key cases of HandleEvent therefore test it before reading.
const InputState* Snapshot(const EventRecord* e) { return reinterpret_cast<const InputState*>(e->data); }

}  // namespace

// Routes an event by its code and leaves codes it does not know to ProxyObject. A null event
// answers 1. The answer is 0 for the address, scroll position and text link events and 1 for the
// other codes handled here.
int32_t RichTextBox::HandleEvent(EventRecord* e) {
  if (!e) return 1;
  if (e->code == kRichEventOpenUrl) {  // its data word is the sender's id, not a snapshot
    if (const char* address = PostedUrlAddress(this, *e)) OpenUrl(address);
    return 0;
  }
  const InputState* in = Snapshot(e);
  const int32_t x = in ? in->x : 0, y = in ? in->y : 0;
  switch (e->code) {
    case kEventPointerMove:
      if (in) OnMouseMove(x, y);
      return 1;
    case kEventLeftDown:
      if (in) OnLeftDown(x, y);
      return 1;
    case kEventLeftUp:
      // No snapshot is needed here because OnLeftUp ignores its coordinates. A release without one
      // must still end the drag.
      OnLeftUp(x, y);
      return 1;
    case kEventLeftDrag:
      if (in && (style_ & kRichStyleSelectable)) OnDrag(x, y);
      return 1;
    case kEventDoubleClick:
      if (in) OnDoubleClick(x, y);
      return 1;
    case kEventWheelForward:
      ScrollUp();
      return 1;
    case kEventWheelBackward:
      ScrollDown();
      return 1;
    case kEventKeyDown:
      if (in) OnKeyDown(in->lastKeyDown, in->keyFlags);
      return 1;
    case kEventFocusLost:
      DeactivateBox();
      return 1;
    case kEventScrollPosition:
      if (e->param) {
        const double position = *reinterpret_cast<const double*>(e->param);
        // The position counts from the top of the content: contentTop_ 10 and position 25.7 scroll
        // to 35. NaN and infinity are dropped first, since converting them to an integer is
        // undefined.
        if (std::isfinite(position)) ScrollTo(static_cast<int32_t>(std::trunc(contentTop_ + position)));
      }
      return 0;
    case kEventScrollUpButton:
    // Left shares the path of up, as right does that of down: in a single-line box ScrollUp and
    // ScrollDown move sideways.
    case kEventScrollLeft:
      ScrollUp();
      return 1;
    case kEventScrollDownButton:
    case kEventScrollRight:
      ScrollDown();
      return 1;
    case kEventFreeParamA:
    case kRichEventInsertOwned:
      InsertOwnedText(reinterpret_cast<char*>(e->param));
      return 1;
    case kRichEventRedraw:
      Draw(true);
      return 1;
    case kRichEventCopy:
      CopySelection();
      return 1;
    case kRichEventPoint:
      OnPointHook(x, y);
      return 1;
    case kRichEventClear:
      Clear();
      return 1;
    case kRichEventOpenTextLink: {
      // Only a segment of this box's own list: the parameter may be stale.
      RichSegment* s = reinterpret_cast<RichSegment*>(e->param);
      if (OwnsSegment(s)) OpenTextLink(s);
      return 0;
    }
    default:
      return ProxyObject::HandleEvent(e);
  }
}

// Turns a point in the coordinates of the mouse events into one in the laid-out text, where
// segments keep their x and y. With the canvas's left edge at 100 and scrollX_ at 30, x 110
// becomes 40. Without a text canvas the point comes back unchanged.
RichPoint RichTextBox::ToTextPoint(RichPoint p) const {
  if (!text_) return p;
  return RichPoint{static_cast<int32_t>(std::trunc(p.x - text_->GetLeft() + scrollX_)),
                   static_cast<int32_t>(std::trunc(p.y - text_->GetTop() + scrollY_))};
}

// ---- hit tests ----

RichSegment* RichTextBox::FindSegmentAt(int32_t px, int32_t py) const {
  for (RichSegment* s = WalkStartForBand(py); s; s = s->next) {
    if (s->IsHidden()) continue;
    // Both ranges leave out their far edge, so a point on the border of two neighbours belongs to
    // the right one alone.
    if (s->x <= px && px < s->x + s->Advance() && s->lineTop <= py && py < BandEnd(s)) return s;
  }
  return nullptr;
}

// Finds the segment the caret should stand before. The left half of a character gives that
// character, the right half gives the next one: at x 20 with width 10, px 24 gives the segment and
// px 25 its successor. Null means either that nothing was hit or that the place is after the last
// segment; PlaceCaret takes both as the end of the text.
RichSegment* RichTextBox::FindCaretSegment(int32_t px, int32_t py) const {
  const bool multi = !(style_ & kRichStyleSingleLine);
  for (RichSegment* s = WalkStartForBand(py); s; s = s->next) {
    if (s->IsHidden()) continue;
    if (!(s->lineTop <= py && py < BandEnd(s))) continue;
    if (px >= s->x && px < s->x + s->width / 2) return s;
    if (px >= s->x + s->width / 2 && px < s->x + s->Advance()) return s->next;
    // A point beside the characters of a line falls to the line break that closes it, so the caret
    // stays on that line, ahead of the break. Characters earlier in the list have had their chance
    // to match by then.
    if (multi && (s->flags & kRichLineBreak) && py < s->Bottom()) return s;
  }
  return nullptr;
}

// Finds the first segment after the selection, as its end is exclusive. It differs from
// FindCaretSegment beyond the end of a line: the walk goes on to the first visible segment of a
// lower line, so the line break falls inside the selection. Null means that the selection runs to
// the end of the list.
RichSegment* RichTextBox::FindSelectionEnd(int32_t px, int32_t py) const {
  // Segments before the walk's start all have their line top at or above py.
  for (RichSegment* s = WalkStartForBand(py); s; s = s->next) {
    if (s->IsHidden()) continue;
    if (s->lineTop > py) return s;
    if (!(s->lineTop <= py && py < BandEnd(s))) continue;
    if (px >= s->x && px < s->x + s->width / 2) return s;
    if (px >= s->x + s->width / 2 && px < s->x + s->Advance()) return s->next;
  }
  return nullptr;
}

// Relies on the segments of one line being neighbours in the list and sharing lineTop. CaretUp and
// CaretDown use it when the target line is too short for the caret's x.
RichSegment* RichTextBox::LastOfLine(RichSegment* s) const {
  if (!s) return nullptr;
  RichSegment* last = s;
  for (RichSegment* q = s; q && q->lineTop == s->lineTop; q = q->next) last = q;
  return last;
}

// Finds the link object behind a segment inside a link run. BuildLink files the object's id under
// the run's first segment, so the search needs the latest kRichLinkFirst at or before the segment,
// and it answers once it meets kRichLinkLast at or after it.
RichLink* RichTextBox::FindLinkObject(const RichSegment* segment) {
  if (!segment) return nullptr;
  // Walk from the start of the segment's line, remembering the link-run
  // start that was open there; from the list's start when it is not met.
  const std::vector<LineStart>& lines = LineIndex();
  // The binary search needs the line index sorted by rising lineTop.
  auto it = std::lower_bound(lines.begin(), lines.end(), segment->lineTop,
                             [](const LineStart& l, int32_t v) { return l.lineTop < v; });
  if (it != lines.end()) {
    // A link may have begun on an earlier line. openKey supplies its first segment, which a walk
    // starting at this line would not meet.
    const RichSegment* key = it->openKey;
    bool reached = false;
    for (RichSegment* s = it->first; s; s = s->next) {
      if (s->flags & kRichLinkFirst) key = s;
      if (s == segment) reached = true;
      if (reached && (s->flags & kRichLinkLast)) {
        const uint32_t id = key ? links_.Find(key) : 0;
        return id ? dynamic_cast<RichLink*>(FindById(id)) : nullptr;
      }
    }
    // The segment was met but no end mark followed it, so a second walk from the list's start
    // would find no end either.
    if (reached) return nullptr;
  }
  const RichSegment* key = nullptr;
  bool reached = false;
  for (RichSegment* s = first_; s; s = s->next) {
    if (s->flags & kRichLinkFirst) key = s;
    if (s == segment) reached = true;
    if (reached && (s->flags & kRichLinkLast)) {
      const uint32_t id = key ? links_.Find(key) : 0;
      return id ? dynamic_cast<RichLink*>(FindById(id)) : nullptr;
    }
  }
  return nullptr;
}

// ---- mouse ----

void RichTextBox::OnMouseMove(int32_t x, int32_t y) {
  const RichPoint p = ToTextPoint(RichPoint{x, y});
  RichSegment* s = FindSegmentAt(p.x, p.y);
  // The hovered link is remembered by id and looked up anew on each move, so no pointer to a
  // destroyed link is kept.
  RichLink* hovered = hoveredLink_ ? dynamic_cast<RichLink*>(FindById(hoveredLink_)) : nullptr;
  // A hovered link that died is dropped without being told.
  if (!hovered) hoveredLink_ = 0;
  if (!s) {
    SetArrowCursor();
  } else if (s->flags & kRichTextLink) {
    SetHandCursor();
  } else if (s->flags & kRichLinkRun) {
    RichLink* l = FindLinkObject(s);
    if (!l) return;
    if (l != hovered) {
      // The old link is told of the leave before the new one hears of the enter, so two adjoining
      // links are not both hovered.
      if (hovered) hovered->OnLeave(x, y);
      l->OnEnter(x, y);
    }
    l->OnMove(x, y);
    hoveredLink_ = l->GetId();
    // The code below ends the hovering, so a pointer still on a link has to return before it.
    return;
  } else {
    SetArrowCursor();
  }
  if (hovered) hovered->OnLeave(x, y);
  hoveredLink_ = 0;
}

void RichTextBox::OnLeftDown(int32_t x, int32_t y) {
  SetFocusObject(GetId());
  // OnDoubleClick sets this flag. The next press then takes the focus and nothing more, which
  // keeps the new selection from being cleared.
  if (afterDoubleClick_) {
    afterDoubleClick_ = false;
    return;
  }
  const RichPoint p = ToTextPoint(RichPoint{x, y});
  RichSegment* s = FindCaretSegment(p.x, p.y);
  if (s && (s->flags & kRichTextLink)) {
    OpenTextLink(s);
  } else if (s && (s->flags & kRichLinkRun)) {
    if (RichLink* l = FindLinkObject(s)) l->Click();
  }
  if (style_ & kRichStyleSelectable) {
    // ClearSelection also resets mouseSelecting_, so it has to run before the flag is set below.
    if (selStart_) ClearSelection();
    PlaceCaret(s);
    mouseSelecting_ = true;
    // Both ends start at the pressed point. OnDrag moves endPoint_ and leaves anchor_ where it is.
    anchor_ = endPoint_ = p;
  }
}

void RichTextBox::OnDrag(int32_t x, int32_t y) {
  if (!mouseSelecting_ || !(style_ & kRichStyleSelectable)) return;
  const EngineRect r = GetTextRect();
  // A pointer above the text counts as its top left corner and one below as its bottom right
  // pixel. This lands the point on the edge rows tested below, so holding the drag outside the box
  // scrolls it.
  if (y < r.top) {
    x = r.left;
    y = r.top;
  } else if (y >= r.bottom) {
    x = r.right - 1;
    y = r.bottom - 1;
  }
  x = std::clamp(x, r.left, std::max(r.left, r.right - 1));
  RichPoint p = ToTextPoint(RichPoint{x, y});
  const int32_t half = format_.size / 2;
  if (p.y == scrollY_) {
    ScrollUp();
    // The scroll may have changed scrollY_, so the point is put back on the edge row; otherwise
    // the selection would end at the row that was there before.
    p.y = scrollY_;
  } else if (p.y == scrollY_ + int32_t(viewHeight_) - 1) {
    ScrollDown();
    p.y = scrollY_ + int32_t(viewHeight_) - 1;
  }
  if (p.x == scrollX_ && scrollX_ > 0) {
    scrollX_ = std::max(0, scrollX_ - half);
    RequestRedraw();
  } else if (p.x == scrollX_ + int32_t(viewWidth_) - 1 && scrollX_ + int32_t(viewWidth_) < int32_t(contentWidth_)) {
    // Sideways steps are half the current character size and stop at the content's edge. With size
    // 16, a view of 200 and content of 305, scrollX_ 100 goes to 105 and not to 108.
    scrollX_ = std::min(scrollX_ + half, int32_t(contentWidth_) - int32_t(viewWidth_));
    RequestRedraw();
  }
  endPoint_ = p;
  ApplySelection();
}

// The points and the highlight stay. Copying becomes possible here, since OnKeyDown and
// CopySelection refuse while mouseSelecting_ is set.
void RichTextBox::OnLeftUp(int32_t, int32_t) { mouseSelecting_ = false; }

void RichTextBox::OnDoubleClick(int32_t x, int32_t y) {
  if (!(style_ & kRichStyleSelectable)) return;
  const RichPoint p = ToTextPoint(RichPoint{x, y});
  if (selStart_) ClearSelection();
  RichSegment* s = FindSegmentAt(p.x, p.y);
  if (!s) return;
  // ApplySelection returns at once unless this flag is set, so it is raised for the call and
  // lowered again below.
  mouseSelecting_ = true;
  // A double-byte character is selected alone; other segments are widened to a word by SelectWord.
  if (s->flags & kRichDoubleByte) {
    anchor_ = RichPoint{s->x, s->lineTop};
    RichSegment* a = FindCaretSegment(anchor_.x, anchor_.y);
    RichSegment* target = s;
    if (target == a) target = s->next;
    // With no next segment the end point goes to the right edge of a, where FindSelectionEnd finds
    // nothing and answers null, the end of the list. a is not null in that case, because target
    // becomes null only when a is s.
    endPoint_ = target ? RichPoint{target->x, target->y} : RichPoint{a->x + a->Advance(), a->y};
    ApplySelection();
  } else {
    SelectWord(p);
  }
  mouseSelecting_ = false;
  afterDoubleClick_ = true;
}

// Selects the stretch between separators, which are a line break or a single-byte space. In "one
// two", a point on "w" selects from "t" to the end of the list. anchor_ and endPoint_ are set
// along with the highlight because CopySelection works from the points.
void RichTextBox::SelectWord(RichPoint point) {
  RichSegment* s = FindSegmentAt(point.x, point.y);
  if (!s) return;
  RichSegment* wordStart = nullptr;
  bool afterSeparator = true;
  bool passed = false;
  // The word's start lies before the clicked segment, so the walk begins at the head of the list
  // and keeps the latest start it has seen.
  for (RichSegment* q = first_; q; q = q->next) {
    const bool separator = (q->flags & kRichLineBreak) || ((q->flags & kRichSingleByte) && q->data == 0x20);
    // This comes before the separator test, so a click on a space ends the walk there and selects
    // the word before it.
    if (q == s) passed = true;
    if (separator) {
      if (passed) {
        HighlightRange(wordStart, q);
        return;
      }
      afterSeparator = true;
      continue;
    }
    if (afterSeparator) {
      wordStart = q;
      anchor_ = RichPoint{q->x, q->y};
      afterSeparator = false;
    }
    endPoint_ = RichPoint{q->x + q->Advance(), q->y};
  }
  HighlightRange(wordStart, nullptr);
}

// ---- selection ----

void RichTextBox::ApplySelection() {
  if (!mouseSelecting_) return;
  RichSegment* a = FindCaretSegment(anchor_.x, anchor_.y);
  RichSegment* b = FindSelectionEnd(endPoint_.x, endPoint_.y);
  if (a == b) return;
  // The list order decides which end comes first, so a drag to the left works like one to the
  // right. If one end is null, the other is met first and the range runs to the end of the text.
  for (RichSegment* q = first_; q; q = q->next) {
    if (q == a) {
      HighlightRange(a, b);
      return;
    }
    if (q == b) {
      HighlightRange(b, a);
      return;
    }
  }
}

// Marks the range from the first segment up to but not including the second; a null end reaches to
// the end of the list. The range is recorded even when there is no selection canvas to draw on.
void RichTextBox::HighlightRange(RichSegment* from, RichSegment* to) {
  if (!from) return;
  HideCaret();
  selStart_ = from;
  selEnd_ = to;
  if (!selection_) return;
  // The selection canvas stays active (the caret is its child and follows
  // its activation); a cleared canvas shows nothing.
  selection_->Clear();
  for (RichSegment* s = from; s && s != to; s = s->next) {
    if (s->IsHidden()) continue;
    // Positions are moved from text to canvas, and the far corner is one less than the next start:
    // x 30, advance 8 and scrollX_ 10 give columns 20 to 27.
    selection_->DrawRect(s->x - scrollX_, s->lineTop - scrollY_, s->x - scrollX_ + s->Advance() - 1,
                         BandEnd(s) - scrollY_ - 1, true);
  }
  selection_->Refresh();
}

void RichTextBox::ClearSelection() {
  if (selection_) {
    selection_->Clear();
    selection_->Refresh();
  }
  selStart_ = selEnd_ = nullptr;
  mouseSelecting_ = false;
}

void RichTextBox::SelectAll() {
  if (first_) HighlightRange(first_, nullptr);
}

// ---- clipboard ----

void RichTextBox::OnKeyDown(uint32_t key, uint32_t) {
  if (!mouseSelecting_ && key == kKeyC && GetRichTextPlatform().IsControlDown()) CopySelection();
}

// Rebuilds the range from anchor_ and endPoint_ instead of reading selStart_ and selEnd_. A
// password box refuses, since s->Text() would give the real characters and not the asterisks
// drawn.
void RichTextBox::CopySelection() {
  if ((style_ & kRichStylePassword) || mouseSelecting_) return;
  RichSegment* a = FindCaretSegment(anchor_.x, anchor_.y);
  RichSegment* b = FindSelectionEnd(endPoint_.x, endPoint_.y);
  int32_t yLimit = endPoint_.y;
  // A null start means the anchor found no segment, as when a drag began past the last character.
  // After the swap that end becomes the open one.
  bool swap = !a;
  if (!swap && b) {
    swap = b->y < a->y || (b->y == a->y && b->x < a->x);
  }
  if (swap) {
    std::swap(a, b);
    yLimit = anchor_.y;
  }
  if (!a) return;
  std::string text;
  for (RichSegment* s = a; s && s != b; s = s->next) {
    if (s->IsObject()) {
      // An object has no characters, so its description stands in for it, such as the one
      // InsertObjectTag gives a picture.
      if (RichObject* o = dynamic_cast<RichObject*>(FindById(s->data))) text += o->GetDescription();
    } else {
      text += s->Text();
    }
    // With an open end the loop would run to the end of the list; this stops it before the first
    // line below the point where the selection ended.
    if (!b && s->next && s->next->lineTop > yLimit) break;
  }
  GetRichTextPlatform().SetClipboardText(HostWindow(), text);
}

void RichTextBox::Paste() {
  std::string text;
  if (!GetRichTextPlatform().GetClipboardText(&text)) return;
  InsertText(text.c_str());
}

// ---- caret ----

void RichTextBox::CreateCaret() {
  // The caret becomes a child of the selection canvas, so that canvas has to exist first. A second
  // call changes nothing.
  if (caret_ || !selection_) return;
  caret_ = dynamic_cast<CanvasObject*>(CreateCanvas(1, 10, 0));
  if (!caret_) return;
  caret_->SetBackColor(format_.color);
  caret_->SetColor(format_.color, 1.0);
  caret_->Clear();
  caret_->SetZ(selection_->GetZ() + 0.01);
  const EngineRect r = GetTextRect();
  caret_->SetRect(r.left, r.top, r.right, r.bottom);
  selection_->AddChild(caret_, kCaretChildFlags);
  // The caret starts hidden. CaretShown answers false until PlaceCaret activates it, and the
  // movement keys do nothing before that.
  caret_->Deactivate();
}

bool RichTextBox::CaretShown() const { return caret_ && caret_->IsActive(); }

// Puts the caret before the given segment, or at the end of the text for null. The segment is
// stored even without a canvas, because Draw calls this again with caretSegment_ after a scroll.
void RichTextBox::PlaceCaret(RichSegment* s) {
  caretSegment_ = s;
  if (!caret_ || !text_) return;
  const int32_t L = static_cast<int32_t>(text_->GetLeft());
  const int32_t T = static_cast<int32_t>(text_->GetTop());
  int32_t x, top, h;
  RichSegment* lastSeg = last_;
  if (s) {
    x = L + s->x - scrollX_;
    top = T + s->lineTop - scrollY_;
    h = LineHeightOf(s);
  } else if (!first_) {
    x = L + 1;
    top = T;
    h = (style_ & kRichStyleSingleLine) ? int32_t(viewHeight_) : format_.size;
  } else if (!(style_ & kRichStyleSingleLine) && (lastSeg->flags & kRichLineBreak)) {
    x = L + 1;
    top = T + (lastSeg->lineTop - scrollY_) + lastSeg->height;
    h = LineHeightOf(lastSeg);
  } else {
    x = L + (lastSeg->Right() - scrollX_);
    top = T + (lastSeg->lineTop - scrollY_);
    h = LineHeightOf(lastSeg);
  }
  // The height can come from format_.size, which a size tag may set below 1.
  h = std::max(1, h);
  caret_->Resample(1, h);
  caret_->SetSizeClamped(1, h);
  caret_->Clear();
  caret_->Activate();
  // MoveTo takes the middle of the object, as for the objects in DrawSegment: top 100 and height
  // 17 give 109.
  caret_->MoveTo(x + 1, top + h - h / 2);
  caret_->Refresh();
  // The running action is stopped first, so repeated placing does not pile up several on one
  // caret.
  StopObjectActions(caret_->GetId());
  StartAction(caret_, 1.0, -1, 500, 1.0, 0.0, nullptr);
  // The input method's composition window follows the caret.
  GetRichTextPlatform().SetCompositionPoint(HostWindow(), static_cast<int32_t>(caret_->GetLeft()),
                                            static_cast<int32_t>(caret_->GetTop()));
}

// caretSegment_ is left alone, so the caret can come back at the same place.
void RichTextBox::HideCaret() {
  if (!caret_) return;
  StopObjectActions(caret_->GetId());
  caret_->Deactivate();
  caret_->Refresh();
}

void RichTextBox::DeactivateBox() {
  caretSegment_ = nullptr;
  HideCaret();
  if (style_ & kRichStyleHideOnDeactivate) {
    Deactivate();
    Refresh();
  }
}

// An arrow key pressed over a selection drops it and puts the caret at one of its ends. True tells
// the caller that the key is used up and the caret must not move further.
bool RichTextBox::CollapseSelection(bool toStart) {
  if (!selStart_ || selStart_ == selEnd_) return false;
  // The target is read first, because ClearSelection sets both ends to null. A null selEnd_ places
  // the caret at the end of the text.
  RichSegment* target = toStart ? selStart_ : selEnd_;
  ClearSelection();
  PlaceCaret(target);
  return true;
}

void RichTextBox::CaretLeft() {
  if (mouseSelecting_) return;
  if (CollapseSelection(true)) return;
  if (!CaretShown() || caretSegment_ == first_ || !first_) return;
  // A null caretSegment_ stands for the end of the text, so one step left from there is the last
  // segment.
  caretSegment_ = caretSegment_ ? SegmentBefore(caretSegment_) : last_;
  if (!caretSegment_) return;
  if (caretSegment_->x < scrollX_) {
    scrollX_ = caretSegment_->x;
    // The caret is not placed here: Draw puts an active caret at caretSegment_, which is already
    // updated.
    RequestRedraw();
  } else if (caretSegment_->y < scrollY_) {
    ScrollUp();
  } else {
    PlaceCaret(caretSegment_);
  }
}

void RichTextBox::CaretRight() {
  if (mouseSelecting_) return;
  if (CollapseSelection(false)) return;
  if (!CaretShown() || !caretSegment_) return;
  caretSegment_ = caretSegment_->next;
  RichSegment* c = caretSegment_;
  if (!c) {
    ScrollToEnd();
    PlaceCaret(nullptr);
    return;
  }
  if (style_ & kRichStyleSingleLine) {
    if (scrollX_ + int32_t(viewWidth_) < c->x + 2 + c->width) {
      // With a view of 200 and scrollX_ 0, a segment at x 195 of width 10 needs 207, so scrollX_
      // becomes 4.
      scrollX_ = c->x - 1 + c->width - int32_t(viewWidth_);
      RequestRedraw();
    } else {
      PlaceCaret(c);
    }
  } else if (scrollY_ + int32_t(viewHeight_) < c->y + c->height) {
    ScrollDown();
  } else {
    PlaceCaret(c);
  }
}

void RichTextBox::CaretUp() {
  if (mouseSelecting_ || !first_) return;
  if (CollapseSelection(true)) return;
  if (!CaretShown()) return;
  RichSegment* c = caretSegment_;
  int32_t x, y;
  if (c) {
    if (c->lineTop == contentTop_) return;
    // Starting at the caret's line top, y rises one pixel at a time until FindSegmentBelow answers
    // with another segment or the content's top is met. This needs no knowledge of the height of
    // the line above.
    y = c->lineTop;
    RichSegment* here = FindSegmentBelow(y);
    while (y > contentTop_ && FindSegmentBelow(y) == here) --y;
    x = c->x;
  } else {
    RichSegment* lastSeg = last_;
    // After a final line break the caret is on an empty line, so the line above is the break's
    // own, entered at its left edge.
    x = (lastSeg->flags & kRichLineBreak) ? 0 : lastSeg->Right();
    y = lastSeg->lineTop;
  }
  RichSegment* t = FindCaretSegment(x, y);
  if (!t) t = LastOfLine(FindSegmentBelow(y));
  if (!t) return;
  if (t->lineTop < scrollY_) {
    ScrollUp();
  } else {
    PlaceCaret(t);
  }
}

void RichTextBox::CaretDown() {
  if (mouseSelecting_ || !first_) return;
  if (CollapseSelection(false)) return;
  if (!CaretShown() || !caretSegment_) return;
  RichSegment* c = caretSegment_;
  // Skips the rest of the caret's line, so n is the first segment of the next line, or null on the
  // last one.
  RichSegment* n = c->next;
  while (n && n->lineTop == c->lineTop) n = n->next;
  if (!n) {
    ScrollToEnd();
    PlaceCaret(nullptr);
    return;
  }
  RichSegment* t = FindCaretSegment(c->x, n->lineTop);
  if (!t) t = LastOfLine(FindSegmentBelow(n->lineTop));
  if (!t) return;
  // Scrolling comes before placing, because PlaceCaret works out the position from scrollY_.
  if (scrollY_ + int32_t(viewHeight_) <= t->Bottom()) ScrollDown();
  PlaceCaret(t);
}

// ---- deletion ----

void RichTextBox::DeleteBackward() {
  if (!first_) return;
  if (selStart_) {
    DeleteRange(selStart_, selEnd_);
    // The selection still points at the segments just deleted, so it is dropped before anything
    // reads it.
    ClearSelection();
    PlaceCaret(caretSegment_);
  } else if (CaretShown() && caretSegment_ != first_) {
    RichSegment* p = caretSegment_ ? SegmentBefore(caretSegment_) : last_;
    if (p) {
      if (scrollX_ > 0) {
        // The view moves back by the width of the removed character, stopping at 0: scrollX_ 6 and
        // width 10 give 0. The width has to be read before p is deleted.
        scrollX_ -= p->width;
        if (scrollX_ < 1) scrollX_ = 0;
      }
      DeleteRange(p, p->next);
    }
  }
  Recount();
  RequestRedraw();
}

void RichTextBox::DeleteForward() {
  if (!first_) return;
  if (selStart_) {
    DeleteRange(selStart_, selEnd_);
    ClearSelection();
    PlaceCaret(caretSegment_);
  } else if (CaretShown() && caretSegment_) {
    // Deletes the one segment after the caret. At the end of the text caretSegment_ is null and
    // nothing is removed.
    DeleteRange(caretSegment_, caretSegment_->next);
  }
  Recount();
  RequestRedraw();
}

// ---- scrolling by the user ----

void RichTextBox::ScrollUp() {
  if (style_ & kRichStyleSingleLine) {
    // ScrollTo is given an x in a single-line box and a y otherwise. The sideways step is a whole
    // view.
    if (scrollX_ > 0) ScrollTo(scrollX_ - int32_t(viewWidth_));
    return;
  }
  if (scrollY_ <= contentTop_) return;
  RichSegment* s = FindSegmentBelow(scrollY_);
  if (!s) return;
  // The step is three lines, stopped at the content's top: scrollY_ 40 with lines of 16 and a top
  // of 0 gives 0, not -8.
  ScrollTo(std::max(contentTop_, scrollY_ - 3 * LineHeightOf(s)));
}

void RichTextBox::ScrollDown() {
  if (style_ & kRichStyleSingleLine) {
    if (contentWidth_ >= viewWidth_) ScrollTo(scrollX_ + int32_t(viewWidth_));
    return;
  }
  if (contentHeight_ < viewHeight_) return;
  RichSegment* s = FindSegmentBelow(scrollY_);
  if (!s) return;
  // The view stops when its lower edge meets the end of the content: from 270 with lines of 16,
  // content of 500, a view of 200 and a top of 0, it goes to 300 and not 318.
  ScrollTo(std::min(scrollY_ + 3 * LineHeightOf(s),
                    contentTop_ + int32_t(contentHeight_) - int32_t(viewHeight_)));
}

// ---- links and cursors ----

void RichTextBox::OpenTextLink(RichSegment* target) {
  // An address is spread over many segments, so the text of each unbroken run of link segments is
  // joined. The run is opened when it ends, if it held the target; otherwise the text is thrown
  // away and the walk goes on.
  std::string collected;
  bool holds = false;
  for (RichSegment* s = first_; s; s = s->next) {
    if (s->flags & kRichTextLink) {
      collected += s->Text();
      if (s == target) holds = true;
      if (s->next && (s->next->flags & kRichTextLink)) continue;
    }
    if (holds) {
      OpenUrl(collected.c_str());
      return;
    }
    collected.clear();
  }
}

void RichTextBox::OpenUrl(const char* address) {
  if (!IsOpenableAddress(address)) {
    // The log takes at most 200 characters of a refused address. Null is logged as empty text,
    // since %s needs a valid pointer.
    WriteGameLog("RichTextBox: address not opened (only http and https): %.200s", address ? address : "");
    return;
  }
  GetRichTextPlatform().OpenAddress(address);
}

void RichTextBox::SetHandCursor() { ShowWidgetCursor(this, WidgetCursor::kHand); }

void RichTextBox::SetArrowCursor() { ShowWidgetCursor(this, WidgetCursor::kArrow); }
