// Scripted input against a real core, object module and input module on a
// manual clock: which engine events reach which objects, in which order,
// with which snapshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/scene/EngineEvent.h"
#include "engine/core/util/GameCore.h"
#include "engine/core/input/InputModule.h"
#include "engine/core/scene/ObjectModule.h"
#include "engine/core/scene/SceneObject.h"

namespace {

// One logged event. The snapshot is a copy because the input module takes the memory behind an
// event back after delivery, while tests read the log later.
struct Delivered {
  uint32_t object;
  uint32_t code;
  InputState snapshot;
  bool hasSnapshot;
};

// Keeps every event it handles in the shared log, then handles it as usual.
class Recorder : public SceneObject {
 public:
  explicit Recorder(std::vector<Delivered>* log) : log_(log) {}
  // Logs before passing the record on, so the log keeps arrival order even if the base class
  // handling sets off further events.
  int32_t HandleEvent(EventRecord* record) override {
    Delivered d;
    // Leaves an all-zero snapshot for events that carry none, so a test that reads one by mistake
    // gets the same values on every run.
    std::memset(&d, 0, sizeof d);
    d.object = GetId();
    d.code = record->code;
    // The data field is read as the address of an InputState only when it is nonzero and param is
    // 0; other records may carry something that is no pointer.
    d.hasSnapshot = record->data != 0 && record->param == 0;
    if (d.hasSnapshot) std::memcpy(&d.snapshot, reinterpret_cast<void*>(record->data), sizeof d.snapshot);
    log_->push_back(d);
    return SceneObject::HandleEvent(record);
  }

 private:
  // Borrowed from the fixture, which declares the log ahead of the core so that the log is
  // destroyed after it.
  std::vector<Delivered>* log_;
};

// Replaces the window system with plain fields: tests set where the cursor is and read back which
// cursors were set and how often the cursor was hidden.
class FakeInputPlatform : public InputModulePlatform {
 public:
  // Acts as a window whose client area starts at screen point (100, 50). The wheel test relies on
  // this offset.
  void ScreenToClient(void*, int32_t* x, int32_t* y) override {
    *x -= 100;
    *y -= 50;
  }
  bool CursorInWindow(void*) override { return inside; }
  void SetCursor(intptr_t cursor) override { cursorsSet.push_back(cursor); }
  // Keeps a display count as the Win32 call does: each show adds 1, each hide takes 1 off, the new
  // count is returned, and a count below 0 means hidden.
  int32_t ShowCursor(bool show) override {
    ++showCalls;
    return show ? ++counter : --counter;
  }
  // An arbitrary handle that differs from the 99 a test sets itself, so cursorsSet tells the
  // default arrow from a custom cursor.
  intptr_t ArrowCursor() override { return 77; }

  bool inside = false;
  std::vector<intptr_t> cursorsSet;
  int32_t counter = 0;
  int showCalls = 0;
};

// Builds a fresh core with both modules for each test. Tests feed window messages straight into
// the input module, run the core to deliver what was raised, then compare the shared log with the
// expected codes.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto clockOwned = std::make_unique<ManualEngineClock>();
    // The plain pointer is taken before ownership moves into the core; it is how the tests go on
    // setting the time.
    clock = clockOwned.get();
    core = std::make_unique<GameCore>(std::move(clockOwned));
    objects = new ObjectModule();
    ASSERT_EQ(LUMENVAR_RETURN_OK, core->LoadModule(objects, 1, 0));
    auto platformOwned = std::make_unique<FakeInputPlatform>();
    platform = platformOwned.get();
    input = new InputModule(std::move(platformOwned));
    ASSERT_EQ(LUMENVAR_RETURN_OK, core->LoadModule(input, 1, 1));
    // A 1000 x 700 view centred on (500, 350) has its corner at (0, 0), so client points and
    // object positions are the same numbers in the tests that leave the view alone.
    objects->SetViewCentre(500, 350);
    objects->SetViewSize(1000, 700);
    InputTick();
    InputTick();
  }

  // A shown, interactive object centred at (x, y) that routes every input
  // code to itself.
  Recorder* Object(double x, double y, double w = 100, double h = 100,
                   std::vector<uint32_t> codes = {}) {
    auto* o = new Recorder(&log);
    objects->AddObject(o, nullptr);
    o->SetSize(w, h);
    o->MoveTo(x, y);
    // An empty list stands for the whole input range, both ends included. Pass codes explicitly to
    // test what happens when a route is missing.
    if (codes.empty()) {
      for (uint32_t code = kFirstInputEvent; code <= kLastInputEvent; ++code) codes.push_back(code);
    }
    for (uint32_t code : codes) o->SubscribeSelf(code);
    o->Activate();
    o->Refresh();
    // Delivers whatever the set-up raised before the test continues. This moves the clock 20 ms on
    // for each object created, which counts towards the next input tick.
    Deliver();
    return o;
  }
  // One engine tick 20 ms on: the object module delivers what was raised.
  void Deliver() {
    now += 20;
    clock->Set(now);
    core->Run();
  }
  // Far enough on that the input module ticks too.
  void InputTick() {
    now += 101;
    clock->Set(now);
    core->Run();
  }
  // Filters the log by object but keeps arrival order, so expectations can check sequence as well
  // as content.
  std::vector<uint32_t> Codes(const SceneObject* o) const {
    std::vector<uint32_t> codes;
    for (const Delivered& d : log) {
      if (d.object == o->GetId()) codes.push_back(d.code);
    }
    return codes;
  }
  // Searches from the newest entry back and gives null if there is none. The result points into
  // the log, so it is invalid after log.clear() or once further events are logged.
  const Delivered* Last(const SceneObject* o, uint32_t code) const {
    for (auto it = log.rbegin(); it != log.rend(); ++it) {
      if (it->object == o->GetId() && it->code == code) return &*it;
    }
    return nullptr;
  }
  // Press and release go in with no time between them, and one delivery follows. The pointer is
  // not moved first; tests that depend on hovering do that themselves.
  void Click(int32_t x, int32_t y) {
    input->OnLButtonDown(x, y, 0);
    input->OnLButtonUp(x, y, 0);
    Deliver();
  }

  // Shared by all recorders of a test. Tests clear it after set-up steps so that only the events
  // under test remain.
  std::vector<Delivered> log;
  uint64_t now = 1000;
  ManualEngineClock* clock = nullptr;
  std::unique_ptr<GameCore> core;
  ObjectModule* objects = nullptr;
  InputModule* input = nullptr;
  FakeInputPlatform* platform = nullptr;
};

using CodeList = std::vector<uint32_t>;

TEST_F(InputTest, ClickGivesPressReleaseClickInOrder) {
  Recorder* a = Object(200, 200);
  input->OnMouseMove(200, 200, 0);
  Deliver();
  EXPECT_EQ(Codes(a), (CodeList{kEventPointerEnter, kEventPointerMove}));
  log.clear();
  Click(200, 200);
  // The first press on an object is announced ahead of the press itself. The closing move is
  // expected although the test sends no mouse move here.
  EXPECT_EQ(Codes(a), (CodeList{kEventFirstPress, kEventLeftDown, kEventLeftUp, kEventLeftClick,
                             kEventButtonReleased, kEventPointerMove}));
  const Delivered* press = Last(a, kEventLeftDown);
  ASSERT_NE(press, nullptr);
  ASSERT_TRUE(press->hasSnapshot);
  EXPECT_EQ(press->snapshot.x, 200);
  EXPECT_EQ(press->snapshot.y, 200);
  EXPECT_EQ(press->snapshot.hovered, a->GetId());
  // Both events are delivered after the button is up again, yet the press still shows it held: a
  // snapshot records the state when the event was raised, not when it arrives.
  EXPECT_NE(press->snapshot.flags & kInputLeftHeld, 0u);
  EXPECT_EQ(Last(a, kEventLeftUp)->snapshot.flags & kInputLeftHeld, 0u);
  log.clear();
  // One pixel to the side keeps this from becoming a double click, which needs the same point.
  Click(201, 200);  // not the first press any more
  EXPECT_EQ(Codes(a), (CodeList{kEventLeftDown, kEventLeftUp, kEventLeftClick, kEventButtonReleased,
                             kEventPointerMove}));
}

// While a button is held the pressed object owns the pointer, so the other object gets its enter
// and move only after the release. The pressed object gets the release but no click.
TEST_F(InputTest, ReleaseOutsideThePressedObjectIsNoClick) {
  Recorder* a = Object(200, 200);
  Recorder* b = Object(500, 200);
  input->OnMouseMove(200, 200, 0);
  input->OnLButtonDown(200, 200, 0);
  input->OnMouseMove(500, 200, 0);  // a drag: the pressed object keeps the pointer
  EXPECT_EQ(input->State().hovered, a->GetId());
  input->OnLButtonUp(500, 200, 0);
  Deliver();
  EXPECT_EQ(Codes(a), (CodeList{kEventPointerEnter, kEventPointerMove, kEventFirstPress,
                             kEventLeftDown, kEventLeftDrag, kEventLeftUp, kEventPointerLeave}));
  EXPECT_EQ(Codes(b), (CodeList{kEventPointerEnter, kEventPointerMove}));
  EXPECT_EQ(input->State().hovered, b->GetId());
}

TEST_F(InputTest, SecondPressAtTheSamePointIsADoubleClick) {
  Recorder* a = Object(200, 200);
  Recorder* plain = new Recorder(&log);  // routes only presses
  objects->AddObject(plain, nullptr);
  plain->SetSize(100, 100);
  plain->MoveTo(500, 200);
  // Without a double-click route the second press has to arrive as an ordinary press instead of
  // being lost.
  plain->SubscribeSelf(kEventLeftDown);
  plain->Activate();
  plain->Refresh();
  Deliver();

  struct Case {
    SceneObject* object;
    int32_t x, y;
    int32_t secondDx;
    uint64_t pauseMs;
    uint32_t secondCode;
  } cases[] = {
      {a, 200, 200, 0, 0, kEventDoubleClick},
      {plain, 500, 200, 0, 0, kEventLeftDown},  // no double-click route
      {a, 200, 200, 1, 0, kEventLeftDown},      // one pixel away
      {a, 200, 200, 0, 600, kEventLeftDown},    // too late
  };
  for (const Case& c : cases) {
    input->OnMouseMove(c.x, c.y, 0);
    Click(c.x, c.y);
    // For 600 ms the loop runs at t = 0, 101, 202, 303, 404 and 505, so six ticks move the clock
    // 606 ms. For a pause of 0 only the 20 ms of Click() pass.
    for (uint64_t t = 0; t < c.pauseMs; t += 101) InputTick();
    // Drops the events of the first click, so the front of the list is what the second press
    // raised.
    log.clear();
    input->OnLButtonDown(c.x + c.secondDx, c.y, 0);
    input->OnLButtonUp(c.x + c.secondDx, c.y, 0);
    Deliver();
    const CodeList got = Codes(c.object);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), c.secondCode) << c.x << " " << c.secondDx << " " << c.pauseMs;
    // Six more ticks, 606 ms, let the double-click time run out; otherwise the next case's first
    // click could pair with this press.
    InputTick();
    InputTick();
    InputTick();
    InputTick();
    InputTick();
    InputTick();
  }
}

// The drag code has no route here, so the drag shows only through the draggable flag, which turns
// the pointer's movement into a move of the object.
TEST_F(InputTest, DragStartingOnTheDoubleClickMessageIsADrag) {
  Recorder* a = Object(200, 200, 100, 100, {kEventDoubleClick, kEventLeftDown, kEventLeftUp});
  a->SetDraggable(true);  // drags arrive as moves by the pointer's movement
  input->OnMouseMove(200, 200, 0);
  Click(200, 200);
  // Windows sends this message in place of the second button-down, so it must also mark the button
  // as held or the following move would not drag.
  input->OnLButtonDblClk(200, 200, 0);
  input->OnMouseMove(210, 205, 0);
  Deliver();
  const CodeList got = Codes(a);
  EXPECT_NE(std::find(got.begin(), got.end(), uint32_t(kEventDoubleClick)), got.end());
  EXPECT_EQ(got.back(), uint32_t(kEventMoveByDelta));
  // The object moves by the pointer's difference, (210 - 200, 205 - 200) = (10, 5), from its
  // centre at (200, 200).
  EXPECT_DOUBLE_EQ(a->GetX(), 210.0);
  EXPECT_DOUBLE_EQ(a->GetY(), 205.0);
  input->OnLButtonUp(210, 205, 0);
  EXPECT_EQ(input->State().flags & kInputLeftHeld, 0u);
}

TEST_F(InputTest, RestingPointerHoversOnceAndMovingEndsIt) {
  Recorder* a = Object(200, 200);
  input->OnMouseMove(200, 200, 0);
  // Eight ticks are 808 ms of rest, long enough for the hover event and for a wrongly repeated one
  // to show up.
  for (int i = 0; i < 8; ++i) InputTick();
  Deliver();
  CodeList got = Codes(a);
  EXPECT_EQ(std::count(got.begin(), got.end(), uint32_t(kEventHover)), 1);
  EXPECT_EQ(std::count(got.begin(), got.end(), uint32_t(kEventHoverEnd)), 0);
  input->OnMouseMove(201, 200, 0);
  Deliver();
  got = Codes(a);
  EXPECT_EQ(std::count(got.begin(), got.end(), uint32_t(kEventHoverEnd)), 1);
  // The flag must go when the hover ends, since it records that the hover event was already sent.
  EXPECT_EQ(input->State().flags & kInputHoverSent, 0u);
}

TEST_F(InputTest, GbkCharacterIsOneEventWithBothBytes) {
  Recorder* a = Object(200, 200);
  a->SetFocusable(true);
  EXPECT_EQ(input->SetFocusObject(a->GetId()), 0u);
  EXPECT_NE(a->GetFlags() & kSceneHasFocus, 0u);
  // Flushes the events caused by taking the focus, so that log[0] below is the first character.
  Deliver();
  log.clear();
  // 0xD6 is the lead byte of a two-byte GBK character: it is held back until 0xD0 completes it.
  // Three calls therefore give two events, and 'x' has a zero second byte.
  input->OnChar(0xD6, 1, 0);
  input->OnChar(0xD0, 1, 0);
  input->OnChar('x', 1, 0);
  Deliver();
  ASSERT_EQ(Codes(a), (CodeList{kEventChar, kEventChar}));
  EXPECT_EQ(log[0].snapshot.lastChar[0], '\xD6');
  EXPECT_EQ(log[0].snapshot.lastChar[1], '\xD0');
  EXPECT_EQ(log[1].snapshot.lastChar[0], 'x');
  EXPECT_EQ(log[1].snapshot.lastChar[1], 0);

  log.clear();
  input->OnKeyDown(8, 1, 0x000E0001);
  input->OnChar(8, 1, 0);
  input->OnChar(0x7F, 1, 0);  // Ctrl+Backspace
  input->OnKeyUp(8, 1, 0xC00E0001);
  input->OnChar('y', 1, 0);  // not paired with the DEL
  Deliver();
  // Five calls give three events: the Backspace and DEL characters raise no character event,
  // though the Backspace key itself is reported down and up.
  EXPECT_EQ(Codes(a), (CodeList{kEventKeyDown, kEventKeyUp, kEventChar}));
  EXPECT_EQ(log[0].snapshot.lastKeyDown, 8u);
  EXPECT_EQ(log[1].snapshot.lastKeyUp, 8u);
  // The release clears the last key pressed, so a snapshot does not name a key that is already up.
  EXPECT_EQ(log[1].snapshot.lastKeyDown, 0u);
  EXPECT_EQ(log[2].snapshot.lastChar[0], 'y');
}

TEST_F(InputTest, MiddleButtonRaisesOneCodeForDownAndUp) {
  Recorder* a = Object(200, 200);
  input->OnMouseMove(200, 200, 0);
  input->OnMButtonDown(200, 200, 0);
  EXPECT_NE(input->State().flags & kInputMiddleHeld, 0u);
  input->OnMButtonUp(200, 200, 0);
  EXPECT_EQ(input->State().flags & kInputMiddleHeld, 0u);
  Deliver();
  // Down and up share one code and no click follows; the held flag checked above is what changes
  // between the two.
  EXPECT_EQ(Codes(a), (CodeList{kEventPointerEnter, kEventPointerMove, kEventMiddleButton,
                                kEventMiddleButton}));
}

// Keys and buttons share one flags word, so clearing the whole word on a key release would also
// end a mouse press still in progress.
TEST_F(InputTest, KeyReleaseClearsOnlyTheKeyFlag) {
  Object(200, 200);
  input->OnMouseMove(200, 200, 0);
  input->OnLButtonDown(200, 200, 0);
  input->OnKeyDown('A', 1, 0);
  EXPECT_NE(input->State().flags & kInputKeyHeld, 0u);
  input->OnKeyUp('A', 1, 0);
  EXPECT_EQ(input->State().flags & kInputKeyHeld, 0u);
  EXPECT_NE(input->State().flags & kInputLeftHeld, 0u);
}

TEST_F(InputTest, ModalObjectKeepsThePointerFromOthers) {
  Recorder* outside = Object(200, 200);
  Recorder* modal = Object(500, 400);
  Recorder* inner = Object(500, 400, 40, 40);
  modal->AddChild(inner, 0);
  // The child has the same centre as the modal object, so it must lie in front to be the one hit.
  inner->BringToFront();
  Deliver();
  input->OnMouseMove(500, 400, 0);
  EXPECT_EQ(input->State().hovered, inner->GetId());
  input->SetModalObject(modal->GetId());
  input->OnMouseMove(200, 200, 0);
  Deliver();
  // Outside the modal object nothing is hovered: the inner object gets its leave, and the object
  // under the pointer hears nothing. Children of the modal object stay reachable.
  EXPECT_EQ(input->State().hovered, 0u);
  EXPECT_EQ(Codes(inner).back(), uint32_t(kEventPointerLeave));
  EXPECT_TRUE(Codes(outside).empty());
  input->OnMouseMove(500, 400, 0);
  EXPECT_EQ(input->State().hovered, inner->GetId());
  // A modal object that is gone lets everything through again.
  modal->Deactivate();
  input->OnMouseMove(200, 200, 0);
  EXPECT_EQ(input->State().hovered, outside->GetId());
  EXPECT_EQ(input->GetModalObject(), 0u);
}

TEST_F(InputTest, InputOffRaisesNothingButTheFocusLoss) {
  Recorder* a = Object(200, 200);
  input->OnMouseMove(200, 200, 0);
  Deliver();
  core->PostMessage(kInputModuleId, kMsgInputOff, 0, 0);
  // The switch is a posted message, so input stays on until the module has run; the assertion
  // below guards the rest of the test.
  InputTick();
  ASSERT_FALSE(input->IsInputOn());
  log.clear();
  input->OnMouseMove(210, 200, 0);
  input->OnLButtonDown(210, 200, 0);
  input->OnKeyDown('A', 1, 0);
  input->OnMouseWheel(300, 250, 120, 0);
  Deliver();
  EXPECT_EQ(Codes(a), (CodeList{kEventFirstPress}));  // tested before input-on
  log.clear();
  input->OnKillFocus();
  Deliver();
  // Losing the window focus is reported even with input off. No left release is expected, although
  // a press was sent while input was off.
  EXPECT_EQ(Codes(a), (CodeList{kEventWindowFocusLost, kEventPointerLeave}));
  core->PostMessage(kInputModuleId, kMsgInputOn, 0, 0);
  InputTick();
  EXPECT_TRUE(input->IsInputOn());
}

TEST_F(InputTest, FocusLossReleasesButtonsAndStartsOver) {
  Recorder* a = Object(200, 200);
  input->OnMouseMove(200, 200, 0);
  input->OnLButtonDown(200, 200, 0);
  input->OnRButtonDown(200, 200, 0);
  Deliver();
  log.clear();
  // Stands for a cursor hidden twice. Showing it once gives -1, still hidden, so focus loss has to
  // repeat the call until the count reaches 0.
  platform->counter = -2;
  input->OnKillFocus();
  Deliver();
  // The loss is announced first, then each held button is released without a click, and the leave
  // comes last.
  EXPECT_EQ(Codes(a), (CodeList{kEventWindowFocusLost, kEventLeftUp, kEventRightUp,
                             kEventPointerLeave}));
  EXPECT_EQ(platform->counter, 0);  // the system cursor is shown again
  InputState s;
  input->GetInputState(&s);
  EXPECT_EQ(s.flags, 0u);
  EXPECT_EQ(s.hovered, 0u);
  EXPECT_EQ(s.pool, 0);
  log.clear();
  input->OnMouseMove(200, 200, 0);
  Click(200, 200);
  // Index 2 follows the enter and the move. A first press here shows that focus loss also forgot
  // that the object had been pressed before.
  EXPECT_EQ(Codes(a)[2], uint32_t(kEventFirstPress));
}

TEST_F(InputTest, PressMovesFocusToTheNearestFocusableAncestor) {
  Recorder* panel = Object(300, 300, 300, 300);
  panel->SetFocusable(true);
  Recorder* button = Object(300, 300, 50, 50);
  panel->AddChild(button, 0);
  button->BringToFront();
  Recorder* other = Object(700, 300);
  Deliver();
  input->OnMouseMove(300, 300, 0);
  Click(300, 300);
  // The button cannot take the focus itself, so the press climbs to its parent panel.
  EXPECT_EQ(input->State().focus, panel->GetId());
  EXPECT_NE(panel->GetFlags() & kSceneHasFocus, 0u);
  EXPECT_NE(Last(panel, kEventFocusGained), nullptr);
  input->OnMouseMove(700, 300, 0);
  Click(700, 300);
  // Neither the other object nor an ancestor can take the focus, so the press clears it rather
  // than leaving it on the panel.
  EXPECT_EQ(input->State().focus, 0u);
  EXPECT_EQ(panel->GetFlags() & kSceneHasFocus, 0u);
  EXPECT_NE(Last(panel, kEventFocusLost), nullptr);
  EXPECT_EQ(Last(other, kEventFocusGained), nullptr);
}

TEST_F(InputTest, WheelGoesToListenerAndFocusFromScreenPoints) {
  Recorder* listener = Object(800, 600, 10, 10);
  Recorder* focus = Object(200, 200);
  focus->SetFocusable(true);
  input->SetListener(listener->GetId());
  input->SetFocusObject(focus->GetId());
  Deliver();
  log.clear();
  // The delta is read as a signed 16-bit number: 0xFF88 is 65416 - 65536 = -120. The last row is
  // nonzero as a whole but 0 in those bits, so it raises nothing.
  struct Case {
    int32_t delta;
    bool raised;
    uint32_t code;
  } cases[] = {{120, true, kEventWheelForward},
               {0xFF88, true, kEventWheelBackward},  // -120 in the low 16 bits
               {0x10000, false, 0}};                 // low 16 bits 0
  for (const Case& c : cases) {
    log.clear();
    input->OnMouseWheel(400, 300, c.delta, 0);
    Deliver();
    // The pointer position is updated in every row, even when the delta raises no event. The point
    // lies over neither object, so hovering plays no part in who gets the wheel.
    EXPECT_EQ(input->State().x, 300);  // screen (400, 300) is client (300, 250)
    EXPECT_EQ(input->State().y, 250);
    if (c.raised) {
      EXPECT_EQ(Codes(listener), (CodeList{c.code})) << c.delta;
      EXPECT_EQ(Codes(focus), (CodeList{c.code})) << c.delta;
    } else {
      EXPECT_TRUE(log.empty()) << c.delta;
    }
  }
}

TEST_F(InputTest, ListenerGetsCopiesOfPointerEvents) {
  Recorder* listener = Object(800, 600, 10, 10);
  Recorder* a = Object(200, 200);
  EXPECT_EQ(input->SetListener(listener->GetId()), 0u);
  input->OnMouseMove(200, 200, 0);
  Click(200, 200);
  input->OnRButtonDown(200, 200, 0);
  input->OnRButtonUp(200, 200, 0);
  Deliver();
  // The listener gets moves, presses and releases, but not the enter or the clicks, which go to
  // the object alone.
  EXPECT_EQ(Codes(listener),
            (CodeList{kEventPointerMove, kEventFirstPress, kEventLeftDown, kEventLeftUp,
                   kEventButtonReleased, kEventRightDown, kEventRightUp,
                   kEventButtonReleased}));
  const CodeList got = Codes(a);
  // Compares just the right-button part. The list must hold at least four events for this range to
  // be valid.
  EXPECT_EQ(std::vector<uint32_t>(got.end() - 4, got.end()),
            (CodeList{kEventRightDown, kEventRightUp, kEventRightClick, kEventButtonReleased}));
  // Listener routes go through the listener object.
  Recorder* sink = Object(900, 650, 10, 10);
  // The route is stored on the listener object and turns a key press into code 80000001 for the
  // sink, which therefore never sees kEventKeyDown itself.
  input->SubscribeListener(kEventKeyDown, MakeEventRecord(sink->GetId(), 80000001));
  input->OnKeyDown('K', 1, 0);
  Deliver();
  EXPECT_EQ(Codes(sink), (CodeList{80000001}));
  input->UnsubscribeListener(kEventKeyDown);
  EXPECT_EQ(listener->FindSubscription(kEventKeyDown), nullptr);
}

TEST_F(InputTest, ObjectsChangingUnderARestingPointerGetLeaveAndEnter) {
  Recorder* a = Object(200, 200);
  input->OnMouseMove(200, 200, 0);
  Deliver();
  log.clear();
  a->Deactivate();
  a->Refresh();
  Deliver();
  // No mouse message arrives, so it is the module's own tick that notices the object has gone; the
  // next delivery brings the leave it raised.
  InputTick();
  Deliver();
  EXPECT_EQ(Codes(a), (CodeList{kEventPointerLeave}));
  EXPECT_EQ(input->State().hovered, 0u);
  Recorder* b = Object(200, 200);
  // The same check finds the new object under the resting pointer and gives it an enter and a
  // move, as if the pointer had just arrived.
  InputTick();
  Deliver();
  EXPECT_EQ(Codes(b), (CodeList{kEventPointerEnter, kEventPointerMove}));
}

TEST_F(InputTest, RestingPointerStaysQuietWhileHeldOrKeptOutByAModalObject) {
  Recorder* listener = Object(800, 600, 10, 10);
  Recorder* a = Object(200, 200);
  Recorder* b = Object(400, 200);
  input->SetListener(listener->GetId());
  input->OnMouseMove(200, 200, 0);
  input->OnRButtonDown(200, 200, 0);
  input->OnMouseMove(400, 200, 0);  // the pressed object keeps the pointer
  Deliver();
  log.clear();
  for (int i = 0; i < 5; ++i) InputTick();
  Deliver();
  // The listener receives copies of pointer moves, so an empty result shows that none of the five
  // ticks replayed the pointer.
  EXPECT_EQ(Last(listener, kEventPointerMove), nullptr);
  EXPECT_EQ(input->State().hovered, a->GetId());
  input->OnRButtonUp(400, 200, 0);
  InputTick();  // released: the tick's pointer check hands the pointer over
  EXPECT_EQ(input->State().hovered, b->GetId());

  Recorder* modal = Object(600, 500, 20, 20);
  input->SetModalObject(modal->GetId());
  input->OnMouseMove(200, 200, 0);
  // The pointer rests over an ordinary object that the modal one shuts out. The ticks below must
  // not take this lasting mismatch for a change and raise moves again and again.
  EXPECT_EQ(input->State().hovered, 0u);
  Deliver();
  log.clear();
  for (int i = 0; i < 5; ++i) InputTick();
  Deliver();
  EXPECT_EQ(Last(listener, kEventPointerMove), nullptr);
}

TEST_F(InputTest, FocusOnAHiddenObjectIsDropped) {
  Recorder* a = Object(200, 200);
  a->SetFocusable(true);
  input->SetFocusObject(a->GetId());
  a->SetVisible(false);
  // Hiding the object leaves the focus check to the module's tick; the delivery after it brings
  // the focus-lost event.
  InputTick();
  Deliver();
  EXPECT_EQ(input->State().focus, 0u);
  EXPECT_NE(Last(a, kEventFocusLost), nullptr);
}

TEST_F(InputTest, PointerEnteringAndLeavingTheWindow) {
  Recorder* listener = Object(800, 600, 10, 10);
  Recorder* a = Object(200, 200);
  input->SetListener(listener->GetId());
  input->OnMouseMove(200, 200, 0);
  // Entering and leaving are found by asking the platform on a tick, so the flag has no effect
  // until the module runs.
  platform->inside = true;
  InputTick();
  Deliver();
  EXPECT_EQ(Last(listener, kEventWindowEnter) != nullptr, true);
  EXPECT_EQ(platform->cursorsSet, (std::vector<intptr_t>{77}));
  platform->inside = false;
  InputTick();
  Deliver();
  EXPECT_NE(Last(listener, kEventWindowLeave), nullptr);
  // The leave goes to the hovered object as well as to the listener.
  EXPECT_NE(Last(a, kEventWindowLeave), nullptr);
}

TEST_F(InputTest, CursorObjectTakesTheSetCursorEvent) {
  input->OnSetCursor();
  EXPECT_EQ(platform->cursorsSet, (std::vector<intptr_t>{77}));
  Recorder* cursor = Object(10, 10, 4, 4);
  // The cursor object is found by this name. Until an object bears it, the request falls back to
  // the platform's arrow.
  cursor->SetName("object_cursor");
  log.clear();
  input->OnSetCursor();
  ASSERT_EQ(log.size(), 1u);  // handled at once, not queued
  EXPECT_EQ(log[0].code, uint32_t(kEventSetCursor));
  // Still the single arrow from before: once the cursor object handles the event, the platform is
  // not asked to set a cursor.
  EXPECT_EQ(platform->cursorsSet.size(), 1u);

  input->SetCursor(99);  // a new handle shows the cursor and sets it
  EXPECT_EQ(input->GetCursorHandle(), 99);
  input->ShowCursor(0);
  EXPECT_LT(platform->counter, 0);
  log.clear();
  input->OnSetCursor();  // hidden: nothing
  EXPECT_TRUE(log.empty());
  input->ShowCursor(1);
  EXPECT_GE(platform->counter, 0);
}

TEST_F(InputTest, EveryEventGivesItsBlocksBack) {
  Object(200, 200);
  input->OnMouseMove(200, 200, 0);
  Click(200, 200);
  // Used blocks go back to the input module as messages, so it has to run once more after the
  // delivery before the pool is empty.
  InputTick();
  EXPECT_EQ(input->GetPoolBytesInUse(), 0u);
}

TEST_F(InputTest, OverflowingRingFreesTheBlocksItDrops) {
  Recorder* a = Object(200, 200);
  // Raised without running the core, so all 1100 blocks are in use at once, more than the 1024
  // messages a ring holds.
  for (int i = 0; i < 1100; ++i) input->RaiseEvent(kEventPointerMove, a->GetId());
  EXPECT_GT(input->GetPoolBytesInUse(), 0u);
  Deliver();  // delivered; 1100 frees go into the input module's ring
  Deliver();  // more than 1024 waiting: the ring is dropped
  EXPECT_EQ(input->GetPoolBytesInUse(), 0u);
  // The dropped ring held only messages giving blocks back; the events themselves had all been
  // delivered.
  EXPECT_EQ(Codes(a).size(), 1100u);
}

TEST_F(InputTest, RaiseAnswersWhetherAnythingWasPosted) {
  Recorder* a = Object(200, 200);
  auto* bare = new Recorder(&log);
  objects->AddObject(bare, nullptr);
  EXPECT_EQ(input->RaiseEvent(kEventPointerMove, 0), 0);
  EXPECT_EQ(input->RaiseEvent(kEventPointerMove, 9999), 0);
  // An input code needs a route on the target, whereas other codes, as below, go to the object
  // directly even though it subscribed to nothing.
  EXPECT_EQ(input->RaiseEvent(kEventPointerMove, bare->GetId()), 0);  // no route
  EXPECT_EQ(input->RaiseEvent(kEventPointerMove, a->GetId()), 1);
  EXPECT_EQ(input->RaiseEvent(80000001, bare->GetId()), 1);  // not an input code: direct
  Deliver();
  EXPECT_EQ(Codes(bare), (CodeList{80000001}));
}

TEST_F(InputTest, PositionsAreRelativeToTheView) {
  // Half the 1000 x 700 view is (500, 350), so the corner becomes (600 - 500, 450 - 350) = (100,
  // 100).
  objects->SetViewCentre(600, 450);  // view left 100, top 100
  Recorder* a = Object(200, 200);
  // The stored point is the client point less the view's corner; hit tests
  // add the corner back.
  input->OnMouseMove(200, 200, 0);
  EXPECT_EQ(input->State().x, 100);
  EXPECT_EQ(input->State().hovered, a->GetId());
  // The stored point already has the corner taken off. A replay must not subtract it again, which
  // would give 0 instead of 100 and a false movement.
  input->RefreshPointer();  // replays the pointer where it is
  EXPECT_EQ(input->State().x, 100);
  EXPECT_EQ(input->State().moveX, 0);
  input->OnLButtonDown(200, 200, 0);
  input->OnLButtonUp(200, 200, 0);
  Deliver();
  EXPECT_NE(Last(a, kEventLeftClick), nullptr);
}

}  // namespace
