// Rich text box: construction, style, segments, layout, the line limit,
// scroll offsets and the removal of segments.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/scene/EngineEvent.h"
#include "engine/core/util/GameCore.h"
#include "engine/widgets/ScrollBar.h"
#include "engine/widgets/WidgetEvents.h"
#include "engine/widgets/richtext/RichLink.h"
#include "engine/widgets/richtext/RichTextBox.h"

namespace {

constexpr uint32_t kTextChildFlags = 0x1980A3;
constexpr uint32_t kSelectionChildFlags = 0x19C0A2;
constexpr uint32_t kSegmentsPerChunk = 1024;

}  // namespace

// ---- link map ----

void RichLinkMap::Set(const RichSegment* first, uint32_t linkId) {
  map_[first] = linkId;
  // Set may replace the id of the very key that is remembered, so the remembered pair is dropped
  // and the next Find reads the map.
  lastKey_ = nullptr;
}

// Remembers the last successful lookup, so repeated questions about one segment skip the map
// search. A segment without an entry gives 0, and such a miss is not remembered.
uint32_t RichLinkMap::Find(const RichSegment* first) {
  // A null lastKey_ means that nothing is remembered. Without the test on first, a null argument
  // would match it and return an old id.
  if (first && first == lastKey_) return lastValue_;
  auto it = map_.find(first);
  if (it == map_.end()) return 0;
  lastKey_ = first;
  lastValue_ = it->second;
  return lastValue_;
}

void RichLinkMap::Erase(const RichSegment* first) {
  map_.erase(first);
  if (lastKey_ == first) lastKey_ = nullptr;
}

void RichLinkMap::Clear() {
  map_.clear();
  lastKey_ = nullptr;
}

// ---- construction and style ----

RichTextBox::RichTextBox() {
  // Segments come from this pool in blocks of one fixed size. Clear relies on that: it gives them
  // all back with a single Reset.
  pool_.Init(sizeof(RichSegment), kSegmentsPerChunk);
}

RichTextBox::~RichTextBox() = default;

// Builds two canvases, the background as the body and the text canvas as its child. The order
// counts: SetStyle needs text_ to hang the selection canvas on, and Relayout then sizes whatever
// SetStyle made. Clear comes last and brings cursor, scroll offsets and counters to their starting
// values.
void RichTextBox::Create(int32_t width, int32_t height, uint32_t style, int32_t value) {
  createdWidth_ = width;
  createdHeight_ = height;
  SetSize(width, height);
  background_ = dynamic_cast<CanvasObject*>(CreateCanvas(width, height, 0xFFFFFF));
  text_ = dynamic_cast<CanvasObject*>(CreateCanvas(width, height, 0xFF00FF));
  // If either canvas is missing, the box stays without body, style and layout. Relayout,
  // Reposition and GetTextRect test text_ for this reason.
  if (!background_ || !text_) return;
  // The canvases start where the box stands.
  background_->MoveTo(state_.x, state_.y);
  text_->MoveTo(state_.x, state_.y);
  text_->SetZ(background_->GetZ() + 0.01);
  SetBody(background_, kWidgetBodyFlags);
  background_->AddChild(text_, kTextChildFlags);
  createValue_ = value;
  SetStyle(style);
  Relayout(width, height);
  AddFace("宋体");
  AddFace("黑体");
  AddFace("幼圆");
  SetFontSize(GetIntProperty(5));
  Clear();
}

// Replaces the whole style word and brings the helper objects in line with it, so it can be called
// again later. Scroll bars and the extra object are destroyed when their bit is gone, while the
// selection canvas is made once and then kept.
void RichTextBox::SetStyle(uint32_t style) {
  style_ = style;
  SetFocusable(true);
  SubscribeSelf(kEventPointerMove);
  SubscribeSelf(kEventFocusLost);
  SubscribeSelf(kEventWheelForward);
  SubscribeSelf(kEventWheelBackward);
  if (style_ & kRichStyleSelectable) {
    SetSelectable(true);
    if (!selection_ && text_) {
      selection_ = dynamic_cast<CanvasObject*>(CreateCanvas(10, 10, 0xFF00FF));
      if (selection_) {
        selection_->SetColor(kRichSelectionColor, 1.0);
        selection_->AddFlags(0x800);
        selection_->SetZ(text_->GetZ() + 0.01);
        text_->AddChild(selection_, kSelectionChildFlags);
        selection_->Activate();
        selection_->Refresh();
      }
    }
    // This stands inside the selectable branch, so the editable bit alone makes no caret here.
    if (style_ & kRichStyleEditable) CreateCaret();
  }
  if (style_ & kRichStyleScrollBars) {
    CreateScrollBars();
    UpdateScrollBars();
  } else {
    if (vbar_) DestroyObject(vbar_, false);
    if (hbar_) DestroyObject(hbar_, false);
    // Relayout tests these pointers before it takes a bar's size off the view, so they must not
    // outlive the destroyed bars.
    vbar_ = hbar_ = nullptr;
    vbarShown_ = hbarShown_ = false;
  }
  if (style_ & kRichStyleExtra) {
    CreateExtra();
  } else if (extra_) {
    DestroyObject(extra_, false);
    extra_ = nullptr;
  }
}

void RichTextBox::SetSelectable(bool on) {
  static const uint32_t kCodes[] = {kEventLeftDown, kEventLeftUp, kEventLeftDrag, kEventDoubleClick,
                                    kEventKeyDown};
  if (on) {
    for (uint32_t code : kCodes) SubscribeSelf(code);
    style_ |= kRichStyleSelectable;
  } else {
    for (uint32_t code : kCodes) {
      // The button release stays subscribed when selecting is turned off; the other four codes are
      // given up.
      if (code != kEventLeftUp) Unsubscribe(code);
    }
    style_ &= ~kRichStyleSelectable;
  }
}

void RichTextBox::SetLinksEnabled(bool on) {
  if (on) {
    style_ |= kRichStyleLinks;
  } else {
    style_ &= ~kRichStyleLinks;
  }
}

// AppendChar copies format_.color into each new segment, so the colour holds for text inserted
// from now on. Segments already in the chain keep theirs, and only the caret is recoloured at
// once.
void RichTextBox::SetTextColor(uint32_t color) {
  format_.color = color;
  if (caret_) {
    caret_->SetBackColor(color);
    caret_->SetColor(color, 1.0);
    caret_->Clear();
  }
}

// The sign of lineSpacing_ selects its meaning: below zero it is a fixed number of pixels,
// otherwise a fraction of the line height. SetLineSpace(4) stores -4, so a 16 pixel line at 0 is
// followed by one at 20. Either sign of the argument gives the same result, and segments already
// placed stay where they are until they are laid out again.
void RichTextBox::SetLineSpace(int32_t pixels) { lineSpacing_ = -std::abs(double(pixels)); }

void RichTextBox::SetTextOffset(int32_t x, int32_t y) {
  offsetX_ = x;
  offsetY_ = y;
  Relayout(static_cast<int32_t>(viewWidth_), static_cast<int32_t>(viewHeight_));
}

int32_t RichTextBox::AddFace(const char* name) { return faces_.Add(name); }

// Objects stand one step of 0.01 above the text, the same height SetStyle gives the selection
// canvas. Without a text canvas the box's own depth is the base.
double RichTextBox::GetObjectZ() const { return text_ ? text_->GetZ() + 0.01 : GetZ() + 0.01; }

void RichTextBox::SetLineLimit(int32_t n) {
  lineLimit_ = n;
  ApplyLineLimit();
}

void* RichTextBox::HostWindow() const { return GetCore() ? GetCore()->GetWindow() : nullptr; }

// ---- geometry ----

void RichTextBox::MoveTo(double x, double y) {
  ProxyObject::MoveTo(x, y);
  // The clip rectangles of the shown objects are worked out from the text canvas's position, so
  // they are set again after each move.
  Reposition();
}

void RichTextBox::MoveBy(double dx, double dy) {
  ProxyObject::MoveBy(dx, dy);
  Reposition();
}

// The view grows by the ratio of the sizes measured before and after the base call, not by fx and
// fy, so it follows the size the box really got. A box with no width or height before the call has
// no such ratio and is not laid out again.
void RichTextBox::ScaleBy(double fx, double fy) {
  const double oldW = GetWidth(), oldH = GetHeight();
  ProxyObject::ScaleBy(fx, fy);
  if (oldW <= 0 || oldH <= 0) return;
  Relayout(static_cast<int32_t>(viewWidth_ * (GetWidth() / oldW)),
           static_cast<int32_t>(viewHeight_ * (GetHeight() / oldH)));
}

void RichTextBox::SetDraggable(bool) {
  // The box is dragged by its background whatever the argument.
  if (background_) background_->SubscribeRoute(kEventLeftDrag, GetId(), kEventMoveByDelta, 0, 0);
}

// A position is the centre of an object, so the rectangle reaches half the view to each side. The
// half is rounded up: a view 100 wide gives 50 on each side, one 101 wide gives 51 and a rectangle
// 102 wide.
EngineRect RichTextBox::GetTextRect() const {
  EngineRect r;
  if (!text_) return r;
  const int32_t hw = static_cast<int32_t>((viewWidth_ + 1) / 2);
  const int32_t hh = static_cast<int32_t>((viewHeight_ + 1) / 2);
  r.left = static_cast<int32_t>(text_->GetX() - hw);
  r.right = static_cast<int32_t>(text_->GetX() + hw);
  r.top = static_cast<int32_t>(text_->GetY() - hh);
  r.bottom = static_cast<int32_t>(text_->GetY() + hh);
  return r;
}

// Puts the text canvas's rectangle and the clip rectangles of the shown objects in step with the
// current place and view size. Objects are kept by id and looked up each time, so an id that finds
// nothing, or something other than a RichObject, is passed over.
void RichTextBox::Reposition() {
  if (!text_) return;
  const EngineRect r = GetTextRect();
  text_->SetRect(r.left, r.top, r.right, r.bottom);
  for (uint32_t id : shownObjects_) {
    if (RichObject* o = dynamic_cast<RichObject*>(FindById(id))) o->SetClipRect(r);
  }
}

// Splits the given size between view and scroll bar, resizes the canvases, lets objects fit
// themselves and then places the whole chain afresh. The horizontal bar is considered only when no
// vertical one is shown. Sizes of zero or less change nothing.
void RichTextBox::Relayout(int32_t width, int32_t height) {
  if (!text_ || width <= 0 || height <= 0) return;
  const double x = GetX(), y = GetY();
  if ((style_ & kRichStyleScrollBars) && vbar_ && vbarShown_) {
    SceneObject* bar = vbar_;
    const double w = bar->GetWidth();
    viewWidth_ = static_cast<uint32_t>(std::max(0.0, std::trunc(width - w)));
    viewHeight_ = static_cast<uint32_t>(height);
    // Example without offsets: width 200 and a bar of 16 give a view of 184. The text centre moves
    // 8 to the left, and the bar's centre lands at x - 8 + 92 + 8 = x + 92, so its right edge
    // meets the box's edge at x + 100.
    text_->MoveTo(x + offsetX_ - w / 2, y + offsetY_);
    bar->MoveTo(text_->GetX() + int32_t(viewWidth_) / 2 + w / 2, text_->GetY());
    bar->SetSizeClamped(w, height);
    bar->Refresh();
  } else if ((style_ & kRichStyleScrollBars) && hbar_ && hbarShown_) {
    SceneObject* bar = hbar_;
    const double h = bar->GetHeight();
    viewWidth_ = static_cast<uint32_t>(width);
    viewHeight_ = static_cast<uint32_t>(std::max(0.0, std::trunc(height - h)));
    text_->MoveTo(x, y - h / 2);
    bar->MoveTo(text_->GetX(), text_->GetY() + int32_t(viewHeight_) / 2 + h / 2);
    bar->SetSizeClamped(width, h);
    bar->Refresh();
  } else {
    viewWidth_ = static_cast<uint32_t>(width);
    viewHeight_ = static_cast<uint32_t>(height);
    text_->MoveTo(x + offsetX_, y + offsetY_);
  }
  if (viewWidth_ == 0 || viewHeight_ == 0) return;
  const int32_t vw = static_cast<int32_t>(viewWidth_), vh = static_cast<int32_t>(viewHeight_);
  // Pixels and object size; SetSize would also resize the shown objects
  // and the caret, which follow their canvas's size.
  text_->ResizeCleared(vw, vh);
  text_->SetSizeClamped(vw, vh);
  if (selection_) {
    selection_->ResizeCleared(vw, vh);
    selection_->SetSizeClamped(vw, vh);
  }
  // Objects fit themselves to the new view.
  for (RichSegment* s = first_; s; s = s->next) {
    if (!s->IsObject()) continue;
    RichObject* o = dynamic_cast<RichObject*>(FindById(s->data));
    if (!o) continue;
    EventRecord fit = MakeEventRecord(o->GetId(), kRichEventFit, vw, vh);
    o->HandleEvent(&fit);
    // Read after the fit event, since the object may have changed its size in answer to it. The
    // segment's fields are unsigned 16 bit, so a negative size has to become 0 first.
    s->width = static_cast<uint16_t>(std::max(0, o->GetObjectWidth()));
    s->height = static_cast<uint16_t>(std::max(0, o->GetObjectHeight()));
    PlacesChanged();
  }
  Reposition();
  // One zeroed entry for each pixel of the view, so its size must follow every change of the view.
  cache_.assign(size_t(vw) * size_t(vh), 0u);
  if (!first_) {
    contentWidth_ = 0;
    contentHeight_ = 0;
    scrollY_ = contentTop_;
  } else {
    // The segment at the top of the view is found while the old places still hold. After the text
    // has wrapped anew, its new y becomes the scroll offset, so the reader keeps the same text in
    // sight.
    RichSegment* top = FindSegmentBelow(scrollY_);
    // The whole chain is laid out again from the top, so what earlier calls left behind has to go.
    // Otherwise the first line would inherit an old height and completed lines would be counted
    // twice.
    cursorX_ = 0;
    cursorY_ = contentTop_;
    carriedHeight_ = 0;
    completedLines_ = 0;
    const RichPoint end = LayoutSegments(0, contentTop_, first_, segmentCount_);
    cursorX_ = end.x;
    cursorY_ = end.y;
    scrollY_ = top ? std::max(top->y, contentTop_) : contentTop_;
    RichSegment* lastSeg = last_;
    // The content ends with the last segment, and never above the last one
    // shown: a hidden last segment keeps a place of its own size, which may
    // end above the text still shown on its line.
    int32_t bottom = lastSeg->Bottom();
    if (lastSeg->IsHidden()) {
      for (const RichSegment* s = first_; s; s = s->next)
        if (!s->IsHidden()) bottom = std::max(bottom, s->Bottom());
    }
    // Heights are measured from contentTop_, not from 0, because DropFirstLine raises contentTop_
    // and leaves the remaining segments in place.
    contentHeight_ = static_cast<uint32_t>(std::max(0, bottom - contentTop_));
    if (style_ & kRichStyleSingleLine) {
      contentWidth_ = std::max<uint32_t>(contentWidth_, uint32_t(std::max(0, lastSeg->Right())));
    } else {
      contentWidth_ = viewWidth_;
    }
    ApplyLineLimit();
    AfterInsert();
  }
  Reposition();
  Draw(false);
}

// ---- segments ----

RichSegment* RichTextBox::NewSegment() {
  void* block = pool_.Alloc(sizeof(RichSegment));
  if (!block) return nullptr;
  // The makers of segments fill in only some fields. They rely on the others, such as next and the
  // places, starting at zero.
  std::memset(block, 0, sizeof(RichSegment));
  return static_cast<RichSegment*>(block);
}

// Adds one character to the pending run and returns the bytes it took, or 0 to end the scan. With
// a size of 16, a single-byte character is 8 wide and 16 high, a double-byte one 16 by 16 with
// twice the gap. If no segment can be had, the character is left out but its length is still
// returned, so the scan moves on.
int32_t RichTextBox::AppendChar(const char* bytes) {
  const unsigned char c = static_cast<unsigned char>(bytes[0]);
  const bool doubleByte = c >= 0x81;
  // A lead byte just before the terminator has no partner: it is dropped
  // and the scan ends (taking two bytes would read past the text).
  if (doubleByte && bytes[1] == 0) return 0;
  RichSegment* s = NewSegment();
  if (!s) return doubleByte ? 2 : 1;
  // Width and height are 16 bit fields; a size outside 0 to 65535 would wrap round in them.
  const int32_t size = std::max(0, std::min(format_.size, 65535));
  if (!doubleByte) {
    s->width = static_cast<uint16_t>(size / 2);
    s->height = static_cast<uint16_t>(size);
    s->gap = charGap_;
    s->flags = kRichSingleByte | format_.flags;
    // The line break is a segment like any other, with its own size. It belongs to the line it
    // ends, and LayoutSegments closes the line after it.
    if (c == '\n') s->flags |= kRichLineBreak;
    s->data = c;
  } else {
    s->width = s->height = static_cast<uint16_t>(size);
    s->gap = 2 * charGap_;
    s->flags = kRichDoubleByte | format_.flags;
    std::memcpy(&s->data, bytes, 2);
  }
  s->color = format_.color;
  s->face = faces_.Find(format_.face);
  AppendSegment(s);
  return doubleByte ? 2 : 1;
}

// Collects segments in a pending run that is not yet part of the chain; FlushLayout moves it
// there. A negative insertBudget_ means no limit. Otherwise each segment uses up its PlainBytes,
// and one that does not fit is freed here along with any object it holds, so the caller must not
// touch it afterwards.
void RichTextBox::AppendSegment(RichSegment* s) {
  if (!s) return;
  if (insertBudget_ >= 0) {
    const int32_t bytes = s->PlainBytes();
    if (bytes > insertBudget_) {
      insertBudget_ = 0;  // the scan stops here: nothing after it goes in
      FreeSegment(s);
      return;
    }
    insertBudget_ -= bytes;
  }
  s->next = nullptr;
  if (!runHead_) {
    runHead_ = runTail_ = s;
  } else {
    runTail_->next = s;
    runTail_ = s;
  }
  ++runCount_;
}

// Makes a segment that holds the object's id, not a pointer, so later code has to look the object
// up and cope with its absence. Size is read here once; only the fit in Relayout reads it again.
RichSegment* RichTextBox::CreateObjectSegment(SceneObject* object) {
  if (!object) return nullptr;
  if (GetFlags() & 0x40) object->SetTopLayer();
  if (RichObject* o = dynamic_cast<RichObject*>(object)) o->SetClipRect(GetTextRect());
  object->SetZ(GetObjectZ());
  object->Refresh();
  RichSegment* s = NewSegment();
  if (!s) return nullptr;
  s->flags = kRichObject;
  s->width = static_cast<uint16_t>(std::clamp(int32_t(object->GetWidth()), 0, 65535));
  s->height = static_cast<uint16_t>(std::clamp(int32_t(object->GetHeight()), 0, 65535));
  s->data = object->GetId();
  s->gap = 2 * charGap_;
  return s;
}

// Decides where the coming run will go, so it must run before FlushLayout. A null caretSegment_
// makes that method append at the end, while a set one makes it insert in front of that segment.
void RichTextBox::PrepareInsert() {
  // An editable box replaces the selection; the others always append.
  if (selStart_) {
    if (style_ & kRichStyleEditable) {
      DeleteForward();
      ClearSelection();
    } else {
      caretSegment_ = nullptr;
    }
  } else if (!(style_ & kRichStyleEditable)) {
    caretSegment_ = nullptr;
  }
}

void RichTextBox::InsertObject(SceneObject* object) {
  if (!object) return;
  // An object larger than the view is asked to fit first, because CreateObjectSegment copies its
  // size into the segment right after.
  if (object->GetWidth() > viewWidth_ || object->GetHeight() > viewHeight_) {
    EventRecord fit = MakeEventRecord(0, kRichEventFit, viewWidth_, viewHeight_);
    object->HandleEvent(&fit);
  }
  PrepareInsert();
  runHead_ = runTail_ = nullptr;
  runCount_ = 0;
  AppendSegment(CreateObjectSegment(object));
  FlushLayout();
  AfterInsert();
  RequestRedraw();
}

void RichTextBox::InsertText(const char* text) {
  // Returning before PrepareInsert means that empty text does not replace the selection.
  if (!text || !*text) return;
  PrepareInsert();
  ScanMarkup(text);
  AfterInsert();
  RequestRedraw();
}

// Takes ownership of the text and releases it with std::free, so it must come from malloc or its
// kin. A null pointer passes through both calls harmlessly.
void RichTextBox::InsertOwnedText(char* text) {
  InsertText(text);
  std::free(text);
}

// Moves the pending run into the chain, either at the end or in front of caretSegment_. For a
// chain A B C with the caret segment B and a run X, the cut leaves A, then X is added, then B C is
// added and laid out again. caretSegment_ is still B, so the next run goes in after X.
void RichTextBox::FlushLayout() {
  if (!runHead_) return;
  RichSegment* head = runHead_;
  RichSegment* tail = runTail_;
  const int32_t count = runCount_;
  // The run is emptied before any layout, so a second flush finds nothing and cannot link the same
  // segments twice.
  runHead_ = runTail_ = nullptr;
  runCount_ = 0;
  if (!caretSegment_ || !first_) {
    if (!first_) {
      first_ = head;
    } else {
      last_->next = head;
    }
    const RichPoint end = LayoutSegments(cursorX_, cursorY_, head, count);
    cursorX_ = end.x;
    cursorY_ = end.y;
    last_ = tail;
    segmentCount_ += count;
    contentHeight_ = static_cast<uint32_t>(std::max(0, tail->Bottom() - contentTop_));
    ApplyLineLimit();
    return;
  }
  RichSegment* c = caretSegment_;
  // A caret segment that is no longer in the chain offers no place to cut. The run is put back and
  // the method calls itself with a null caret, which leads straight to the append branch.
  if (!OwnsSegment(c)) {
    caretSegment_ = nullptr;
    runHead_ = head;
    runTail_ = tail;
    runCount_ = count;
    FlushLayout();
    return;
  }
  CutAt(c);
  tail->next = nullptr;
  AppendAndLayout(head);
  AppendAndLayout(c);
}

// The chain is linked one way only, so this walks from the start. The first segment gives null,
// and one that is not in the chain gives the last segment.
RichSegment* RichTextBox::SegmentBefore(const RichSegment* s) const {
  RichSegment* p = nullptr;
  for (RichSegment* q = first_; q && q != s; q = q->next) p = q;
  return p;
}

// Compares addresses and reads nothing through the argument, which suits callers who do not know
// whether their pointer still belongs to the chain.
bool RichTextBox::OwnsSegment(const RichSegment* segment) const {
  if (!segment) return false;
  for (const RichSegment* q = first_; q; q = q->next) {
    if (q == segment) return true;
  }
  return false;
}

// Detaches s and all that follows without freeing them, and sets the cursor so that layout can go
// on from the place s had. Returns the segment before the cut, or null if the chain is now empty.
// s must be in the chain.
RichSegment* RichTextBox::CutAt(RichSegment* s) {
  PlacesChanged();
  int32_t dropped = 0;
  for (RichSegment* q = s; q; q = q->next) ++dropped;
  segmentCount_ -= dropped;
  if (s == first_) {
    cursorX_ = 0;
    cursorY_ = contentTop_;
    carriedHeight_ = 0;
    first_ = last_ = nullptr;
    return nullptr;
  }
  RichSegment* p = SegmentBefore(s);
  cursorX_ = s->x;
  cursorY_ = s->lineTop;
  // Segments rest on the bottom of their line, so the distance from line top to p's bottom is the
  // line height. With a line top of 20 and a segment 12 high at y 24, that is 4 + 12 = 16.
  carriedHeight_ = (p->y - p->lineTop) + p->height;
  last_ = p;
  p->next = nullptr;
  return p;
}

// Links a chain behind last_, lays it out from the cursor and counts everything again. It is the
// second half of a CutAt, which leaves last_ and the cursor as needed here.
void RichTextBox::AppendAndLayout(RichSegment* chain) {
  if (!chain) {
    // Even with nothing to add, a preceding cut may have removed the last line, so the totals must
    // be taken anew.
    Recount();
    return;
  }
  int32_t count = 0;
  RichSegment* end = chain;
  for (RichSegment* q = chain; q; q = q->next) {
    ++count;
    end = q;
  }
  if (first_) {
    last_->next = chain;
  } else {
    first_ = chain;
  }
  last_ = end;
  const RichPoint p = LayoutSegments(cursorX_, cursorY_, chain, count);
  cursorX_ = p.x;
  cursorY_ = p.y;
  segmentCount_ += count;
  // LayoutSegments adds to completedLines_ for lines that were counted before the cut too, so the
  // sums are replaced by a fresh count.
  Recount();
}

// Derives the totals from the places alone. A line counts as completed when a visible segment with
// another lineTop follows: tops of 0, 0, 20, 20, 40 give 2, as the last line is still open.
void RichTextBox::Recount() {
  completedLines_ = 0;
  segmentCount_ = 0;
  // The last line's bottom is its lowest segment's: a segment of no height
  // (a size of zero or less) may stand first on a line of taller ones.
  bool haveTop = false;
  int32_t lineTop = 0, lineBottom = 0;
  uint32_t widest = 0;
  for (RichSegment* s = first_; s; s = s->next) {
    ++segmentCount_;
    // Hidden segments add nothing to lines or sizes, but they stay in segmentCount_ because the
    // methods that take an index count them too.
    if (s->IsHidden()) continue;
    if (!haveTop) {
      haveTop = true;
      lineTop = s->lineTop;
      lineBottom = s->Bottom();
    } else if (s->lineTop != lineTop) {
      ++completedLines_;
      lineTop = s->lineTop;
      lineBottom = s->Bottom();
    } else {
      lineBottom = std::max(lineBottom, s->Bottom());
    }
    widest = std::max<uint32_t>(widest, uint32_t(std::max(0, s->x + s->Advance())));
  }
  contentHeight_ = haveTop ? uint32_t(std::max(0, lineBottom - contentTop_)) : 0;
  contentWidth_ = widest;
  last_ = GetLastSegment();
}

RichSegment* RichTextBox::GetLastSegment() const {
  RichSegment* s = first_;
  if (!s) return nullptr;
  while (s->next) s = s->next;
  return s;
}

RichSegment* RichTextBox::FindSegmentBelow(int32_t y) const {
  // Every visible segment before the first line whose bottoms reach below
  // y ends at or above it.
  const std::vector<LineStart>& lines = LineIndex();
  // maxBottom is a running maximum, so it does not fall from line to line and can be searched by
  // halves. With values 16, 36 and 56, a y of 16 leads to the second line, since a bottom equal to
  // y is not below it.
  auto it = std::upper_bound(lines.begin(), lines.end(), y,
                             [](int32_t v, const LineStart& l) { return v < l.maxBottom; });
  if (it == lines.end()) return nullptr;
  for (RichSegment* s = it->first; s; s = s->next) {
    if (!s->IsHidden() && s->Bottom() > y) return s;
  }
  return nullptr;
}

// Keeps one entry per line and rebuilds the list only when the places have changed since the last
// build. Whatever moves, resizes, hides or removes a segment must therefore call PlacesChanged.
// The returned reference shows the new content after a rebuild, so LineStart pointers should not
// be kept.
const std::vector<RichTextBox::LineStart>& RichTextBox::LineIndex() const {
  if (indexSerial_ == placesSerial_) return lineIndex_;
  lineIndex_.clear();
  const RichSegment* key = nullptr;
  int32_t maxBottom = INT32_MIN, maxBand = INT32_MIN;
  for (RichSegment* s = first_; s; s = s->next) {
    if (!s->IsHidden()) {
      maxBottom = std::max(maxBottom, s->Bottom());
      maxBand = std::max(maxBand, BandEnd(s));
      if (lineIndex_.empty() || s->lineTop != lineIndex_.back().lineTop) {
        lineIndex_.push_back({s, key, s->lineTop, maxBottom, maxBand});
      } else {
        lineIndex_.back().maxBottom = maxBottom;
        lineIndex_.back().maxBandEnd = maxBand;
      }
    }
    // Set after the line entry is made, so a line's key is the latest link start before its first
    // visible segment, not that segment itself.
    if (s->flags & kRichLinkFirst) key = s;
  }
  indexSerial_ = placesSerial_;
  return lineIndex_;
}

// Searches like FindSegmentBelow, but with the spacing under a line counted as part of it. Returns
// the first visible segment of the line found, or null when y lies past them all.
RichSegment* RichTextBox::WalkStartForBand(int32_t y) const {
  const std::vector<LineStart>& lines = LineIndex();
  auto it = std::upper_bound(lines.begin(), lines.end(), y,
                             [](int32_t v, const LineStart& l) { return v < l.maxBandEnd; });
  return it == lines.end() ? nullptr : it->first;
}

// ---- layout ----

int32_t RichTextBox::LineStep(int32_t y, int32_t h) const {
  // A spacing of 0.5 puts the line after a 16 pixel line at 0 on 24; a spacing of -4 puts it on
  // 20.
  if (lineSpacing_ >= 0) return static_cast<int32_t>(std::trunc(y + h + h * lineSpacing_));
  return static_cast<int32_t>(std::trunc(y + h - lineSpacing_));
}

// The end of a segment including the spacing below its line, in agreement with LineStep. With a
// line top of 20, a bottom of 36 and a spacing of 0.5, both give 44.
int32_t RichTextBox::BandEnd(const RichSegment* s) const {
  if (lineSpacing_ < 0) return s->Bottom() + static_cast<int32_t>(-lineSpacing_);
  return s->Bottom() + static_cast<int32_t>(std::trunc((s->Bottom() - s->lineTop) * lineSpacing_));
}

// More than a step forward: each hidden segment passed on the way takes over the place of s.
// Layout loops must advance through this method, or hidden segments would keep places from an
// older layout.
RichSegment* RichTextBox::NextVisible(RichSegment* s) {
  RichSegment* n = s->next;
  while (n && n->IsHidden()) {
    n->x = s->x;
    n->y = s->y;
    n->lineTop = s->lineTop;
    n = n->next;
  }
  return n;
}

// Places the segments from start up to, but not including, end on one line of height h; a null end
// means the end of the chain. Bottoms are aligned: on a line at 20 with height 16, a segment 12
// high gets y 24.
void RichTextBox::PlaceLine(RichSegment* start, RichSegment* end, int32_t startX, int32_t lineY,
                            int32_t h) {
  int32_t x = startX;
  for (RichSegment* s = start; s && s != end;) {
    s->x = x;
    s->y = lineY + h - s->height;
    s->lineTop = lineY;
    x += s->Advance();
    contentWidth_ = std::max<uint32_t>(contentWidth_, uint32_t(std::max(0, s->Right())));
    s = NextVisible(s);
  }
}

// Places the chain from the point x, y and returns the point where the next call goes on. The
// height of a line still open travels between calls in carriedHeight_, so a line can be filled by
// several inserts. The caller links the segments first and stores the returned point in the
// cursor.
RichPoint RichTextBox::LayoutSegments(int32_t x, int32_t y, RichSegment* first, int32_t count) {
  // The line index goes stale as soon as places change, and stays so until
  // they are all written.
  struct PlacesGuard {
    RichTextBox* box;
    ~PlacesGuard() { box->PlacesChanged(); }
  } guard{this};
  PlacesChanged();
  RichPoint out{x, y};
  if (first && first->IsHidden()) {
    RichSegment* n = first->next;
    while (n && n->IsHidden()) n = n->next;
    first = n;
  }
  if (!first) return out;
  const int32_t vw = static_cast<int32_t>(viewWidth_);
  // A single-line box does not wrap: line breaks are not looked at, completedLines_ stays as it
  // is, and contentWidth_ grows with the run.
  if (style_ & kRichStyleSingleLine) {
    carriedHeight_ = static_cast<int32_t>(viewHeight_);
    int32_t runX = x;
    for (RichSegment* s = first; s; s = NextVisible(s)) {
      s->x = runX;
      runX += s->Advance();
      s->y = std::max(0, s->lineTop + int32_t(viewHeight_) - s->height - 1);
      s->lineTop = y;
      contentWidth_ = std::max<uint32_t>(contentWidth_, uint32_t(std::max(0, runX)));
    }
    return RichPoint{runX, y};
  }
  int32_t h = carriedHeight_;
  RichSegment* lineStart = first;
  int32_t runX = x, startX = x, lineY = y;
  bool ended = false;
  RichSegment* s = first;
  int32_t done = 0;
  // Re-places the line from its first segment when it was begun by an
  // earlier call and has grown taller since.
  auto finishLine = [&](RichSegment* end) {
    // A taller line moves the bottoms down, so segments placed by an earlier call must move as
    // well. If a 12 pixel segment stands at y 20 and a 16 pixel one joins its line, the first goes
    // to 24. The cache extent is set back to just above the line for the same reason.
    if (startX != 0 && h > carriedHeight_) {
      RichSegment* begin = nullptr;
      for (RichSegment* q = first_; q && q != lineStart; q = q->next) {
        if (!q->IsHidden() && q->lineTop == lineY) {
          begin = q;
          break;
        }
      }
      if (begin) {
        lineStart = begin;
        startX = 0;
        cacheExtentX_ = 0;
        cacheExtentY_ = lineY - 1;
      }
    }
    PlaceLine(lineStart, end, startX, lineY, h);
  };
  while (s && done < count) {
    const int32_t adv = s->Advance();
    // Within one call the look-ahead below closes full lines, so a line already begun overflows
    // here only at the first segment. With a view of 100 and a start at 96, an advance of 8
    // reaches 104 and opens a new line.
    if (runX + adv > vw && (runX > 0 || adv > vw)) {
      if (runX > 0) {
        // The line begun earlier is full: the segment opens the next one.
        ++completedLines_;
        lineY = LineStep(lineY, h);
        runX = startX = 0;
        h = 0;
        lineStart = s;
      }
      if (adv > vw) {
        // Wider than the view: it stands on a line of its own.
        PlaceLine(s, NextVisible(s), 0, lineY, s->height);
        ++completedLines_;
        lineY = LineStep(lineY, s->height);
        runX = startX = 0;
        h = 0;
        carriedHeight_ = 0;
        s = NextVisible(s);
        ++done;
        lineStart = s;
        continue;
      }
    }
    runX += adv;
    h = std::max<int32_t>(h, s->height);
    if (s->flags & kRichLineBreak) ended = true;
    RichSegment* n = NextVisible(s);
    ++done;
    // The line is closed as soon as the next visible segment would not fit, because its height
    // must be known before anything on it is placed. With a view of 100 and advances of 40, 40 and
    // 40, the third would reach 120, so two are placed. Reaching 100 exactly still fits.
    if (ended || (n && runX + n->Advance() > vw)) {
      finishLine(n);
      ++completedLines_;
      lineY = LineStep(lineY, h);
      startX = runX = 0;
      h = 0;
      carriedHeight_ = 0;
      ended = false;
      lineStart = n;
    }
    s = n;
  }
  // The last line is placed but not counted as completed, since a later call may add to it.
  if (lineStart && lineStart != s) {
    finishLine(s);
    // finishLine may have moved lineStart and startX back to the true start of the line, so the
    // end point is summed up from there.
    int32_t placed = startX;
    for (RichSegment* q = lineStart; q && q != s; q = NextVisible(q)) placed += q->Advance();
    runX = placed;
  }
  carriedHeight_ = h;
  return RichPoint{runX, lineY};
}

// ---- line limit and after-insert ----

void RichTextBox::ApplyLineLimit() {
  while (completedLines_ > lineLimit_ && completedLines_ >= 2) DropFirstLine();
  RichSegment* lastSeg = last_;
  // Content taller than the view gets room below it, in an editable box at least one more line
  // step. With a last line of 16, a fixed spacing of 4 and a margin of 10, that is 20. This is
  // added to contentHeight_, which FlushLayout and Relayout work out just before. Content shorter
  // than the view goes back to the top.
  if (contentHeight_ > viewHeight_ && lastSeg) {
    if (style_ & kRichStyleEditable) {
      const int32_t l = lastSeg->Bottom() - lastSeg->lineTop;
      const int32_t stepped =
          lineSpacing_ >= 0 ? int32_t(std::trunc(l + l * lineSpacing_)) : int32_t(std::trunc(l - lineSpacing_));
      contentHeight_ += static_cast<uint32_t>(std::max(bottomMargin_, stepped));
    } else {
      contentHeight_ += static_cast<uint32_t>(std::max(0, bottomMargin_));
    }
  } else if (contentHeight_ < viewHeight_) {
    scrollY_ = contentTop_;
  }
}

// Frees the first line without moving the rest: contentTop_ drops down to the freed line's bottom
// instead. With a top of 0, a bottom of 16 and a content height of 60, the top becomes 16 and the
// height 44. Segments belong to the line as long as they share the first one's bottom.
void RichTextBox::DropFirstLine() {
  if (completedLines_ < 2 || !first_) return;
  const int32_t b = first_->Bottom();
  RichSegment* end = first_;
  while (end && end->Bottom() == b) end = end->next;
  // Must come before the loop, which frees the segments that caret and selection may point to. The
  // caret moves to the first segment that stays.
  ReleasePointers(first_, end);
  for (RichSegment* s = first_; s != end;) {
    RichSegment* n = s->next;
    FreeSegment(s);
    --segmentCount_;
    s = n;
  }
  first_ = end;
  PlacesChanged();
  if (!first_) last_ = nullptr;
  contentHeight_ = static_cast<uint32_t>(std::max<int64_t>(0, int64_t(contentHeight_) - (b - contentTop_)));
  contentTop_ = b;
  scrollY_ = std::max(scrollY_, contentTop_);
  --completedLines_;
}

void RichTextBox::AfterInsert() {
  if (style_ & kRichStyleAutoHeight) {
    const double screenH = GetViewHeight();
    // Relayout calls this method again. Once the view is as high as the content, the test for
    // unequal heights fails and the recursion ends.
    if (screenH - GetHeight() > contentHeight_ && contentHeight_ != viewHeight_ && contentHeight_ > 0) {
      const int32_t t = static_cast<int32_t>(GetTop());
      Relayout(static_cast<int32_t>(viewWidth_), static_cast<int32_t>(contentHeight_));
      // The position is the centre, so the top edge is held by adding half the new height: a top
      // of 100 and a height of 60 give 130.
      MoveTo(GetX(), t + GetHeight() / 2);
      Refresh();
      return;
    }
  }
  if (!(style_ & kRichStyleAutoScroll)) return;
  if (!(style_ & kRichStyleSingleLine)) {
    if (!caretSegment_) {
      // Without a caret segment the newest text is at the end, so the view goes there.
      ScrollToEnd();
    } else if (scrollY_ + int32_t(viewHeight_) <= caretSegment_->lineTop + caretSegment_->height ||
               caretSegment_->lineTop < scrollY_) {
      ScrollTo(caretSegment_->lineTop);
    }
  } else {
    const int32_t e = caretSegment_ ? caretSegment_->Right() : int32_t(contentWidth_);
    // Moves only as far as needed, with 2 pixels to spare: an end at 300 in a view of 200 gives an
    // offset of 102.
    if (e - scrollX_ >= int32_t(viewWidth_)) scrollX_ = e - int32_t(viewWidth_) + 2;
  }
}

// ---- scrolling ----

void RichTextBox::ScrollTo(int32_t p) {
  const int32_t vw = int32_t(viewWidth_), vh = int32_t(viewHeight_);
  if (style_ & kRichStyleSingleLine) {
    // In a single-line box p is a horizontal offset. It is held back so that the view does not run
    // past the content: with a content of 300, a view of 200 and a p of 150, the offset becomes
    // 100.
    scrollX_ = std::max(0, p);
    const int32_t cw = int32_t(contentWidth_);
    if (cw < vw) {
      scrollX_ = 0;
    } else if (cw < scrollX_ + vw) {
      scrollX_ = cw - vw;
    }
  } else {
    // Offsets share the segments' coordinates, so the smallest is contentTop_, not 0. With a top
    // of 16, a content height of 100 and a view of 60, the largest is 56.
    scrollY_ = std::max(p, contentTop_);
    const int32_t ch = int32_t(contentHeight_);
    if (ch < vh) {
      scrollY_ = contentTop_;
    } else if (contentTop_ + ch <= scrollY_ + vh) {
      scrollY_ = contentTop_ + ch - vh;
    }
  }
  RequestRedraw();
  if (selStart_) HighlightRange(selStart_, selEnd_);
}

// Content smaller than the view leaves the offset as it is.
void RichTextBox::ScrollToEnd() {
  if (style_ & kRichStyleSingleLine) {
    if (contentWidth_ >= viewWidth_) scrollX_ = int32_t(contentWidth_) - int32_t(viewWidth_);
  } else if (contentHeight_ >= viewHeight_) {
    scrollY_ = contentTop_ + int32_t(contentHeight_) - int32_t(viewHeight_);
  }
  RequestRedraw();
}

void RichTextBox::SyncScroll() {
  if (scrollY_ != contentTop_) {
    scrollY_ = contentTop_;
    RequestRedraw();
  }
}

// ---- removal ----

void RichTextBox::ReleasePointers(RichSegment* from, RichSegment* to) {
  // Called before the segments from from up to, but not including, to are freed, while their links
  // can still be followed. The caret moves to to, which is null if nothing follows.
  bool caretFreed = false, selectionFreed = false;
  for (RichSegment* s = from; s && s != to; s = s->next) {
    if (s == caretSegment_) caretFreed = true;
    if (s == selStart_ || s == selEnd_) selectionFreed = true;
  }
  if (caretFreed) caretSegment_ = to;
  if (selectionFreed) ClearSelection();
  // The remembered link lookup is keyed by address, and a freed address may later belong to a
  // different segment.
  links_.ForgetLookup();
}

// Removes the segments from from up to, but not including, to, then lays out what follows. A null
// to removes everything to the end, and to equal to from removes just that one. Otherwise to must
// come after from in the chain, as the loops stop only there.
void RichTextBox::DeleteRange(RichSegment* from, RichSegment* to) {
  if (!from) return;
  if (!OwnsSegment(from)) return;
  if (to == from) to = from->next;
  ReleasePointers(from, to);
  RichSegment* p = CutAt(from);
  for (RichSegment* s = from; s && s != to;) {
    RichSegment* n = s->next;
    FreeSegment(s);
    s = n;
  }
  AppendAndLayout(to);
  // Deleting leaves the caret at the gap: on the segment that now follows it, or null at the end
  // of the chain.
  caretSegment_ = p ? p->next : first_;
}

void RichTextBox::DeleteSegment(RichSegment* s) {
  if (s) DeleteRange(s, s->next);
}

void RichTextBox::DeleteSegmentAt(int32_t index) {
  if (index < 0 || index >= segmentCount_) return;
  RichSegment* s = first_;
  for (int32_t i = 0; s && i < index; ++i) s = s->next;
  DeleteSegment(s);
}

// Removes the first segment that holds this id. With destroy false the object itself lives on.
void RichTextBox::RemoveObject(uint32_t id, bool destroy) {
  RichSegment* s = first_;
  while (s && !(s->IsObject() && s->data == id)) s = s->next;
  if (!s) return;
  if (!destroy) {
    // FreeSegment destroys the object of any object segment whose data is not 0, so clearing the
    // id spares it. That branch also erases the link entry, which therefore has to be done here.
    s->data = 0;
    links_.Erase(s);
  }
  DeleteSegment(s);
}

// Gives back a segment together with the object or link it owns. It does not unlink it, so callers
// read next beforehand and mend the chain themselves.
void RichTextBox::FreeSegment(RichSegment* s) {
  if (!s) return;
  PlacesChanged();
  if (s == caretSegment_) caretSegment_ = s->next;
  if (s == selStart_ || s == selEnd_) ClearSelection();
  links_.ForgetLookup();
  if (s->IsObject() && s->data) {
    if (SceneObject* o = FindById(s->data)) DestroyObject(o, false);
    links_.Erase(s);
  }
  // The link object hangs on the first segment of its run and goes with it, even if others of the
  // run remain. The id must be looked up before the entry is erased.
  if ((s->flags & kRichLinkRun) && (s->flags & kRichLinkFirst)) {
    if (SceneObject* link = FindById(links_.Find(s))) DestroyObject(link, false);
    links_.Erase(s);
  }
  pool_.Free(s);
}

// Sets the flag and hides an object at once, but lays nothing out, so the other segments stay put
// until the next layout. Hidden segments count in the index.
void RichTextBox::HideSegmentAt(int32_t index) {
  if (index < 0 || index >= segmentCount_) return;
  RichSegment* s = first_;
  for (int32_t i = 0; s && i < index; ++i) s = s->next;
  if (!s) return;
  s->flags |= kRichHidden;
  PlacesChanged();
  if (s->IsObject()) {
    if (RichObject* o = dynamic_cast<RichObject*>(FindById(s->data))) o->Hide();
  }
}

void RichTextBox::ShowSegmentAt(int32_t index) {
  if (index < 0 || index >= segmentCount_) return;
  RichSegment* s = first_;
  for (int32_t i = 0; s && i < index; ++i) s = s->next;
  if (s) s->flags &= ~kRichHidden;
  PlacesChanged();
  CoverShownSegments();
}

void RichTextBox::ShowAllSegments() {
  for (RichSegment* s = first_; s; s = s->next) s->flags &= ~kRichHidden;
  PlacesChanged();
  CoverShownSegments();
}

// Showing lays nothing out: a shown segment keeps the place it had. A
// recount while it was hidden left it out of the content height, so the
// height grows back to its bottom (never shrinks: a margin below stays),
// or a scroll to the end would stop short of it.
void RichTextBox::CoverShownSegments() {
  const RichSegment* lastShown = nullptr;
  for (const RichSegment* s = first_; s; s = s->next) {
    if (!s->IsHidden()) lastShown = s;
  }
  if (!lastShown) return;
  // Worked out in 64 bit with a sign, so a segment that ends above contentTop_ compares as
  // negative and not as a huge unsigned height.
  const int64_t needed = int64_t(lastShown->Bottom()) - contentTop_;
  if (needed > int64_t(contentHeight_)) contentHeight_ = static_cast<uint32_t>(needed);
}

// Takes the objects off the text canvas without destroying them. Their segments keep the ids.
void RichTextBox::HideShownObjects() {
  for (uint32_t id : shownObjects_) {
    SceneObject* o = FindById(id);
    if (!o) continue;
    if (RichObject* r = dynamic_cast<RichObject*>(o)) {
      r->Hide();
    } else {
      o->Deactivate();
      o->Refresh();
    }
    if (text_) text_->RemoveChild(id);
  }
  shownObjects_.clear();
}

// Empties the box. The pool takes all segments back at once and FreeSegment is not called for
// them, so the objects and links they own must be destroyed first, while the chain can still be
// walked.
void RichTextBox::Clear() {
  HideShownObjects();
  ClearSelection();
  for (RichSegment* s = first_; s; s = s->next) {
    if (s->IsObject() && s->data) {
      if (SceneObject* o = FindById(s->data)) DestroyObject(o, false);
    }
  }
  for (const auto& entry : links_.Entries()) {
    if (SceneObject* link = FindById(entry.second)) DestroyObject(link, false);
  }
  links_.Clear();
  // Objects and links of a run that was never laid out.
  for (RichSegment* s = runHead_; s; s = s->next) {
    if (s->IsObject() && s->data) {
      if (SceneObject* o = FindById(s->data)) DestroyObject(o, false);
    }
  }
  runHead_ = runTail_ = nullptr;
  runCount_ = 0;
  cursorX_ = cursorY_ = 0;
  // DropFirstLine may have raised the top; new text starts at 0 again.
  contentTop_ = 0;
  scrollX_ = scrollY_ = 0;
  contentHeight_ = contentWidth_ = 0;
  carriedHeight_ = 0;
  completedLines_ = 0;
  segmentCount_ = 0;
  caretSegment_ = nullptr;
  first_ = last_ = nullptr;
  PlacesChanged();
  hoveredLink_ = 0;
  cacheOriginY_ = kRichCacheClearedOrigin;
  // Segments store the index of their face, so the list may be cut only after the chain has been
  // let go.
  faces_.Truncate(2);
  if (text_) {
    text_->Clear();
    text_->Refresh();
  }
  // Every segment's memory goes back here, so all pointers into the chain and the pending run have
  // to be cleared by now.
  pool_.Reset();
  UpdateScrollBars();
  if (caret_ && caret_->IsActive()) PlaceCaret(nullptr);
}
