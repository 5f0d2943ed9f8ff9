/*
 * Turns window input into events for scene objects. The handlers update one shared input state,
 * then RaiseEvent posts event records to the object module, for the listener first and then for
 * the hovered object or, with keys and the wheel, the focused one. Records and state snapshots
 * come from two pools that Init must ready first, and kMsgFreeInputData brings them back. OnTick
 * adds what the handlers do not see: the hover delay, objects that change under a resting pointer,
 * and the pointer crossing the window's edge.
 */
#include "engine/core/input/InputModule.h"

#include <cstring>

#include "engine/core/scene/EngineEvent.h"
#include "engine/core/util/GameCore.h"
#include "engine/core/scene/ObjectModule.h"
#include "engine/core/scene/SceneObject.h"

namespace {

constexpr uint32_t kBlocksPerChunk = 64;
// ShowCursor moves the display counter by one a call; this bounds the loop
// that drives it across 0.
constexpr int kMaxCursorCalls = 256;

InputState EmptyInputState() {
  InputState s;
  std::memset(&s, 0, sizeof s);
  return s;
}

bool IsGbkLeadByte(uint32_t c) { return c >= 0x80 && c <= 0xFF; }
// Trail bytes overlap ASCII: 0x41 is the letter A and also a valid trail, so a byte can be judged
// only together with the one before it.
bool IsGbkTrailByte(uint32_t c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

}  // namespace

InputModule::InputModule() : InputModule(MakeDefaultInputPlatform()) {}

InputModule::InputModule(std::unique_ptr<InputModulePlatform> platform)
    : platform_(std::move(platform)), state_(EmptyInputState()) {
  // A null platform is allowed: the cursor is then 0 and the system cursor is left alone.
  cursor_ = platform_ ? platform_->ArrowCursor() : 0;
}

InputModule::~InputModule() { Shutdown(); }

int32_t InputModule::Init() {
  // A repeated Init keeps the pools, as blocks from them may still be in use.
  if (!poolsReady_) {
    snapshotPool_.Init(sizeof(InputState), kBlocksPerChunk);
    eventPool_.Init(sizeof(EventRecord), kBlocksPerChunk);
    poolsReady_ = true;
  }
  state_.pool = reinterpret_cast<intptr_t>(&snapshotPool_);
  SetInterval(kInputModuleInterval);
  return 1;
}

// The destructor calls this too; poolsReady_ turns a repeated call into one that does nothing.
int32_t InputModule::Shutdown() {
  if (poolsReady_) {
    snapshotPool_.Reset();
    eventPool_.Reset();
    snapshotPool_.Destroy();
    eventPool_.Destroy();
    poolsReady_ = false;
  }
  return 1;
}

// Looked up on each use, as the object module may be missing; callers test for null.
ObjectModule* InputModule::Objects() const {
  return dynamic_cast<ObjectModule*>(GetModule(kObjectModuleId));
}

SceneObject* InputModule::FindObject(uint32_t id) const {
  // Id 0 stands for no object and is answered without asking the scene.
  ObjectModule* objects = id ? Objects() : nullptr;
  return objects ? objects->FindById(id) : nullptr;
}

EngineRect InputModule::ViewRect() const {
  // Without an object module the rectangle stays at 0, 0, so view-relative points equal client
  // points.
  EngineRect view = MakeRect(0, 0, 0, 0);
  if (ObjectModule* objects = Objects()) objects->GetViewRect(&view);
  return view;
}

int32_t InputModule::OnMessage(uint32_t msg, MessageWord wparam, MessageWord) {
  switch (msg) {
    case kMsgFreeInputData:
      FreeEventData(reinterpret_cast<EventRecord*>(wparam));
      break;
    case kMsgInputOn:
      inputOn_ = 1;
      break;
    case kMsgInputOff:
      inputOn_ = 0;
      break;
    default:
      break;
  }
  return 1;
}

void InputModule::OnMessageDropped(const ModuleMessageEntry& entry) {
  // A free request that leaves the queue unhandled would leak its record and snapshot, so they are
  // freed here instead.
  if (entry.msg == kMsgFreeInputData) FreeEventData(reinterpret_cast<EventRecord*>(entry.wparam));
}

EventRecord* InputModule::NewRecord(const EventRecord& words) {
  void* block = eventPool_.Alloc(sizeof(EventRecord));
  if (!block) return nullptr;
  // The record is built inside a pool block, so it goes back through eventPool_.Free and must
  // never be deleted.
  return new (block) EventRecord(words);
}

// Answers 1 when at least one record was posted, which OnLButtonDown uses to choose between a
// double click and a press. A code that is not an input event is posted once to the object itself.
// An input event is posted once for each subscription the object holds for it: two routes give two
// records, none gives 0.
int32_t InputModule::RaiseEvent(uint32_t code, uint32_t id) {
  if (id == 0) return 0;
  ObjectModule* objects = Objects();
  SceneObject* object = objects ? objects->FindById(id) : nullptr;
  if (!object) return 0;
  if (!IsInputEvent(code)) {
    EventRecord* record = NewRecord(MakeEventRecord(id, code));
    if (!record) return 0;
    PostMessage(kObjectModuleId, kMsgDeliverInputEvent, reinterpret_cast<MessageWord>(record), 0);
    return 1;
  }
  int32_t position = 0;
  int32_t raised = 0;
  while (const EventRecord* route = object->FindNextSubscription(code, &position)) {
    EventRecord* record = NewRecord(*route);
    void* snapshot = snapshotPool_.Alloc(sizeof(InputState));
    // Either allocation may fail. The half that succeeded is given back, and the next route is
    // still tried.
    if (!record || !snapshot) {
      if (record) eventPool_.Free(record);
      if (snapshot) snapshotPool_.Free(snapshot);
      continue;
    }
    // A route without data gets a copy of the state as it is now, because delivery comes later and
    // state_ may have changed by then. A route with data of its own keeps it, and the spare
    // snapshot goes back.
    if (record->data == 0) {
      std::memcpy(snapshot, &state_, sizeof state_);
      record->data = reinterpret_cast<intptr_t>(snapshot);
    } else {
      snapshotPool_.Free(snapshot);
    }
    PostMessage(kObjectModuleId, kMsgDeliverInputEvent, reinterpret_cast<MessageWord>(record), 0);
    raised = 1;
  }
  return raised;
}

// The snapshot must be freed before the record, as its address is read from there.
void InputModule::FreeEventData(EventRecord* record) {
  if (!record) return;
  // Data that is not one of the snapshots is left to its owner.
  snapshotPool_.Free(reinterpret_cast<void*>(record->data));
  eventPool_.Free(record);
}

// Either id may be 0, which raises nothing. The callers pass the listener first, so its record is
// queued ahead of the object's.
void InputModule::RaiseOnBoth(uint32_t code, uint32_t first, uint32_t second) {
  RaiseEvent(code, first);
  RaiseEvent(code, second);
}

// Converts the client point in place, so callers go on with view-relative values. With the view's
// left edge at 20, client x 120 becomes 100; if the last x was 90, moveX is 10. Each call restarts
// the hover time, and a real move also ends a hover that was already reported.
void InputModule::UpdatePosition(int32_t* x, int32_t* y) {
  const EngineRect view = ViewRect();
  *x -= view.left;
  *y -= view.top;
  hoverTime_ = 0;
  state_.moveX = *x - state_.x;
  state_.moveY = *y - state_.y;
  state_.x = *x;
  state_.y = *y;
  if ((state_.moveX != 0 || state_.moveY != 0) && (state_.flags & kInputHoverSent)) {
    RaiseOnBoth(kEventHoverEnd, listener_, state_.hovered);
    state_.flags &= ~uint32_t(kInputHoverSent);
  }
}

void InputModule::OnMouseMove(int32_t x, int32_t y, uint32_t) {
  if (!inputOn_) return;
  UpdatePosition(&x, &y);
  const bool moved = state_.moveX != 0 || state_.moveY != 0;
  // While a button is held, a move is a drag for the object already hovered, and the hover is not
  // updated. Left wins when both buttons are down.
  if ((state_.flags & kInputLeftHeld) && moved) {
    RaiseOnBoth(kEventLeftDrag, listener_, state_.hovered);
  } else if ((state_.flags & kInputRightHeld) && moved) {
    RaiseOnBoth(kEventRightDrag, listener_, state_.hovered);
  } else {
    RaiseEvent(kEventPointerMove, listener_);
    UpdateHover(x, y);
  }
}

void InputModule::UpdateHover(int32_t x, int32_t y) {
  ObjectModule* objects = Objects();
  SceneObject* hit = objects ? objects->HitTest(x, y) : nullptr;
  const uint32_t hitId = hit ? hit->GetId() : 0;
  if (hit && hitId == state_.hovered) {
    RaiseEvent(kEventPointerMove, hitId);
  } else if (hit) {
    // With a button held, the pressed object stays the hovered one, so that the release still
    // reaches it.
    if (state_.flags & (kInputLeftHeld | kInputRightHeld)) return;
    // A click on the old object must not pair with one on the new object as a double click.
    lastClickTime_ = 0;
    RaiseEvent(kEventPointerLeave, state_.hovered);
    if (IsInputAllowed(hitId)) {
      state_.hovered = hitId;
      RaiseEvent(kEventPointerEnter, hitId);
      RaiseEvent(kEventPointerMove, hitId);
    } else {
      // An object that the modal one keeps out counts as nothing hovered, though the old object
      // has still been told that the pointer left.
      state_.hovered = 0;
    }
  } else if (state_.hovered) {
    RaiseEvent(kEventPointerLeave, state_.hovered);
    state_.hovered = 0;
  }
}

bool InputModule::IsInputAllowed(uint32_t id) {
  if (!modal_) return true;
  SceneObject* modal = FindObject(modal_);
  // A modal object that is gone, inactive or hidden is forgotten here, so it cannot block input to
  // the rest of the scene.
  if (!modal || !modal->IsActive() || !modal->IsVisible()) {
    modal_ = 0;
    return true;
  }
  return modal->HasDescendant(id);
}

int32_t InputModule::ObjectContains(int32_t x, int32_t y, uint32_t id) {
  SceneObject* object = FindObject(id);
  if (!object) return 0;
  // The stored point is view-relative; objects hit-test in view coordinates.
  const EngineRect view = ViewRect();
  return object->HitTest(x + view.left, y + view.top) ? 1 : 0;
}

void InputModule::OnLButtonDown(int32_t x, int32_t y, uint32_t) {
  // Raised even while input is off, and once until OnKillFocus clears the mark.
  if (!firstPressSeen_) {
    RaiseOnBoth(kEventFirstPress, listener_, state_.hovered);
    firstPressSeen_ = 1;
  }
  if (!inputOn_) return;
  UpdatePosition(&x, &y);
  state_.flags &= ~uint32_t(kInputHoverSent);
  state_.flags |= kInputLeftHeld;
  // With a double-click time of 500, presses at ticks 1000 and 1400 on the same point make a pair,
  // since 400 is below 500. The unsigned difference stays right when the tick counter wraps.
  const uint32_t now = GetLastTick();
  // A click time of 0 means no click waits for its second press.
  if (lastClickTime_ != 0 && now - lastClickTime_ < doubleClickTime_ && x == lastClickX_ &&
      y == lastClickY_) {
    // Cleared so that a third quick press starts a new pair.
    lastClickTime_ = 0;
    for (uint32_t id : {listener_, state_.hovered}) {
      // A receiver for which the double click raises nothing gets an ordinary press, so quick
      // clicking is not lost on it.
      if (!RaiseEvent(kEventDoubleClick, id)) RaiseEvent(kEventLeftDown, id);
    }
  } else {
    lastClickTime_ = now;
    lastClickX_ = x;
    lastClickY_ = y;
    RaiseOnBoth(kEventLeftDown, listener_, state_.hovered);
  }
  // The focus moves after the press has been queued, so the press is ahead of the focus events.
  SetFocusObject(state_.hovered);
}

// The up event goes out wherever the button is released, but the click follows only while the
// point is still on the hovered object, so dragging off it cancels the click. The held flag is
// cleared first, so the snapshots show the button as up.
void InputModule::ReleaseButton(int32_t* x, int32_t* y, uint32_t heldFlag, uint32_t upCode,
                                uint32_t clickCode) {
  UpdatePosition(x, y);
  state_.flags &= ~(uint32_t(kInputHoverSent) | heldFlag);
  RaiseEvent(upCode, listener_);
  RaiseEvent(kEventButtonReleased, listener_);
  RaiseEvent(upCode, state_.hovered);
  if (ObjectContains(*x, *y, state_.hovered)) {
    RaiseEvent(clickCode, state_.hovered);
    RaiseEvent(kEventButtonReleased, state_.hovered);
  }
}

// The middle button uses one code for both directions. The flag is changed before the event is
// raised, so a receiver can tell press from release by the snapshot.
void InputModule::ChangeButton(int32_t* x, int32_t* y, uint32_t heldFlag, bool down,
                               uint32_t code) {
  UpdatePosition(x, y);
  state_.flags &= ~uint32_t(kInputHoverSent);
  if (down) {
    state_.flags |= heldFlag;
  } else {
    state_.flags &= ~heldFlag;
  }
  RaiseOnBoth(code, listener_, state_.hovered);
}

void InputModule::OnLButtonUp(int32_t x, int32_t y, uint32_t) {
  if (!inputOn_) return;
  ReleaseButton(&x, &y, kInputLeftHeld, kEventLeftUp, kEventLeftClick);
  // The held flag is clear now, so the hover can move to whatever lies under the pointer after a
  // drag.
  UpdateHover(x, y);
}

// Windows sends this message only to window classes that ask for double clicks; for others,
// OnLButtonDown pairs the presses itself.
void InputModule::OnLButtonDblClk(int32_t x, int32_t y, uint32_t) {
  if (!inputOn_) return;
  UpdatePosition(&x, &y);
  state_.flags &= ~uint32_t(kInputHoverSent);
  // The message stands for the second press: the button is down, so moving
  // on from here is a drag.
  state_.flags |= kInputLeftHeld;
  for (uint32_t id : {listener_, state_.hovered}) {
    RaiseEvent(kEventDoubleClick, id);
    RaiseEvent(kEventLeftDown, id);
  }
}

void InputModule::OnRButtonDown(int32_t x, int32_t y, uint32_t) {
  if (!inputOn_) return;
  ChangeButton(&x, &y, kInputRightHeld, true, kEventRightDown);
}

void InputModule::OnRButtonUp(int32_t x, int32_t y, uint32_t) {
  if (!inputOn_) return;
  ReleaseButton(&x, &y, kInputRightHeld, kEventRightUp, kEventRightClick);
}

void InputModule::OnMButtonDown(int32_t x, int32_t y, uint32_t) {
  if (!inputOn_) return;
  ChangeButton(&x, &y, kInputMiddleHeld, true, kEventMiddleButton);
}

void InputModule::OnMButtonUp(int32_t x, int32_t y, uint32_t) {
  if (!inputOn_) return;
  ChangeButton(&x, &y, kInputMiddleHeld, false, kEventMiddleButton);
}

void InputModule::OnMouseWheel(int32_t x, int32_t y, int32_t delta, uint32_t) {
  if (!inputOn_) return;
  // Wheel messages carry screen coordinates, unlike the other mouse messages, and UpdatePosition
  // expects a client point.
  if (platform_ && GetCore()) platform_->ScreenToClient(GetCore()->GetWindow(), &x, &y);
  UpdatePosition(&x, &y);
  // The low 16 bits are read as signed: 0xFF88 is -120, a turn backward. The size of the turn is
  // not passed on, so 240 raises one event just as 120 does.
  const int16_t turn = static_cast<int16_t>(delta & 0xFFFF);
  if (turn < 0) {
    RaiseOnBoth(kEventWheelBackward, listener_, state_.focus);
  } else if (turn > 0) {
    RaiseOnBoth(kEventWheelForward, listener_, state_.focus);
  }
}

void InputModule::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) {
  if (!inputOn_) return;
  state_.flags |= kInputKeyHeld;
  state_.keyFlags = flags;
  state_.lastKeyDown = key;
  // A key is kept as last pressed or last released, not as both; OnKeyUp does the reverse.
  if (state_.lastKeyUp == key) state_.lastKeyUp = 0;
  state_.repeat = repeat;
  RaiseOnBoth(kEventKeyDown, listener_, state_.focus);
}

void InputModule::OnKeyUp(uint32_t key, uint32_t repeat, uint32_t flags) {
  if (!inputOn_) return;
  state_.flags &= ~uint32_t(kInputKeyHeld);
  state_.keyFlags = flags;
  state_.lastKeyUp = key;
  if (state_.lastKeyDown == key) state_.lastKeyDown = 0;
  state_.repeat = repeat;
  RaiseOnBoth(kEventKeyUp, listener_, state_.focus);
}

// Text comes a byte at a time. For the pair 0xD6 0xD0 the first call stores the lead byte and
// raises nothing; the second puts both in lastChar and raises one event. An ASCII letter raises
// its event at once, with 0 as second byte.
void InputModule::OnChar(uint32_t c, uint32_t, uint32_t) {
  if (!inputOn_ || c > 0xFF) return;
  if (pendingLead_ && IsGbkTrailByte(c)) {
    state_.lastChar[0] = static_cast<char>(pendingLead_);
    state_.lastChar[1] = static_cast<char>(c);
    pendingLead_ = 0;
  } else {
    // A lead byte whose partner does not come is dropped.
    pendingLead_ = 0;
    if (IsGbkLeadByte(c)) {
      pendingLead_ = static_cast<uint8_t>(c);
      return;
    }
    // Control characters (DEL too) arrive as key events.
    if (c < 0x20 || c == 0x7F) return;
    state_.lastChar[0] = static_cast<char>(c);
    state_.lastChar[1] = 0;
  }
  RaiseOnBoth(kEventChar, listener_, state_.focus);
}

// Answers the id that had the focus, or 0 when nothing changed. The focus goes to the object
// FindFocusable names, which need not be the one asked for.
uint32_t InputModule::SetFocusObject(uint32_t id) {
  ObjectModule* objects = Objects();
  const uint32_t next = objects ? objects->FindFocusable(id) : 0;
  if (next == state_.focus) return 0;
  const uint32_t old = state_.focus;
  if (SceneObject* o = FindObject(old)) {
    o->ClearFlags(kSceneHasFocus);
    RaiseEvent(kEventFocusLost, old);
  }
  if (SceneObject* n = FindObject(next)) {
    n->AddFlags(kSceneHasFocus);
    RaiseEvent(kEventFocusGained, next);
  }
  // Set last, so a snapshot taken for either focus event still holds the old id.
  state_.focus = next;
  return old;
}

void InputModule::LeaveHover() {
  if (!state_.hovered) return;
  RaiseEvent(kEventPointerLeave, state_.hovered);
  state_.hovered = 0;
}

// Button releases may now go to another window, so held buttons are ended with up events but no
// clicks. The state is wiped last, because the events before it need its ids and flags.
void InputModule::OnKillFocus() {
  RaiseOnBoth(kEventWindowFocusLost, listener_, state_.hovered);
  if (state_.flags & kInputLeftHeld) RaiseEvent(kEventLeftUp, state_.hovered);
  if (state_.flags & kInputRightHeld) RaiseEvent(kEventRightUp, state_.hovered);
  LeaveHover();
  SetFocusObject(0);
  // Called directly instead of through ShowCursor, which leaves cursorShown_ as it was.
  DriveSystemCursor(true);
  state_ = EmptyInputState();
  pendingLead_ = 0;
  firstPressSeen_ = 0;
}

// Replays the last point as a move of no distance, so that OnMouseMove raises no drag and goes on
// to update the hover.
void InputModule::RefreshPointer() {
  // The stored point is view-relative; the handler takes client points.
  const EngineRect view = ViewRect();
  OnMouseMove(state_.x + view.left, state_.y + view.top, 0);
}

int32_t InputModule::OnTick() {
  ProcessQueue();
  const uint32_t now = GetLastTick();
  // The first tick has no earlier time to measure from, so it just records its own.
  if (ticked_) {
    hoverTime_ += now - lastTickTime_;
    // With a delay of 500, ticks 100 apart raise the hover on the fifth. The flag then holds it
    // back until a move or a button event clears it.
    if (hoverTime_ >= hoverDelay_ && !(state_.flags & kInputHoverSent)) {
      RaiseOnBoth(kEventHover, listener_, state_.hovered);
      state_.flags |= kInputHoverSent;
    }
  }
  ticked_ = true;
  lastTickTime_ = now;

  if (ObjectModule* objects = Objects()) {
    // While a button is held the pressed object keeps the pointer: nothing
    // to refresh (a held right button would otherwise replay the pointer,
    // and raise its move, on every tick).
    if (!(state_.flags & (kInputLeftHeld | kInputRightHeld))) {
      SceneObject* hit = objects->HitTest(state_.x, state_.y);
      const bool hitTakesInput =
          hit && hit->IsActive() && hit->IsVisible() && hit->IsInteractive();
      // Nothing hovered while the pointer rests on an object that takes
      // input, unless a modal object keeps it out (then nothing is to change).
      const bool stale = state_.hovered
                             ? !(hitTakesInput && hit->GetId() == state_.hovered)
                             : hitTakesInput && IsInputAllowed(hit->GetId());
      // This goes through OnMouseMove, so it changes nothing while input is off.
      if (stale) RefreshPointer();
    }
    SceneObject* focus = FindObject(state_.focus);
    // An object that was removed, disabled or hidden while it had the focus loses it here, so keys
    // are not sent to it any longer.
    if (state_.focus && (!focus || !focus->IsActive() || !focus->IsVisible())) {
      SetFocusObject(0);
    }
  }

  if (platform_ && GetCore()) {
    // The answer is compared with that of the last tick, so each crossing seen raises its event
    // once.
    const bool inside = platform_->CursorInWindow(GetCore()->GetWindow());
    if (inside && !pointerInside_) {
      if (cursorShown_) OnSetCursor();
      RaiseEvent(kEventWindowEnter, listener_);
      pointerInside_ = 1;
    } else if (!inside && pointerInside_) {
      RaiseOnBoth(kEventWindowLeave, listener_, state_.hovered);
      pointerInside_ = 0;
    }
  }
  return 1;
}

void InputModule::OnSetCursor() {
  if (!cursorShown_) return;
  ObjectModule* objects = Objects();
  if (SceneObject* cursor = objects ? objects->FindByName(kCursorObjectName) : nullptr) {
    // The scene's own cursor object is called directly and not through the queue, as this record
    // lives on the stack and ends with the call.
    EventRecord e = MakeEventRecord(cursor->GetId(), kEventSetCursor);
    cursor->HandleEvent(&e);
    return;
  }
  if (platform_) platform_->SetCursor(cursor_);
}

void InputModule::SetCursor(intptr_t cursor) {
  // A new cursor also brings back one hidden by ShowCursor(0). Setting the same cursor again
  // leaves it hidden.
  if (cursor != cursor_) {
    cursor_ = cursor;
    ShowCursor(1);
  }
  OnSetCursor();
}

// The system cursor is visible while its counter is 0 or more. From -3, showing it takes three
// calls, through -2 and -1 to 0; from 0, hiding it takes one.
void InputModule::DriveSystemCursor(bool show) {
  if (!platform_) return;
  for (int i = 0; i < kMaxCursorCalls; ++i) {
    const int32_t counter = platform_->ShowCursor(show);
    if (show ? counter >= 0 : counter < 0) break;
  }
}

void InputModule::ShowCursor(int32_t flag) {
  const int32_t shown = flag ? 1 : 0;
  // A repeated wish stops here, so the display counter does not drift further from 0.
  if (shown == cursorShown_) return;
  cursorShown_ = shown;
  DriveSystemCursor(shown != 0);
}

// The id is not checked, and 0 means no listener. The previous id is returned so that a caller can
// put it back.
uint32_t InputModule::SetListener(uint32_t id) {
  const uint32_t previous = listener_;
  listener_ = id;
  return previous;
}

// The route is added to the object that is the listener now. A later SetListener does not move it
// to the new one.
void InputModule::SubscribeListener(uint32_t source, const EventRecord& route) {
  if (SceneObject* listener = FindObject(listener_)) listener->Subscribe(source, route);
}

void InputModule::UnsubscribeListener(uint32_t source) {
  if (SceneObject* listener = FindObject(listener_)) listener->Unsubscribe(source);
}

InputState* InputModule::GetInputState(InputState* out) const {
  if (out) *out = state_;
  return out;
}
