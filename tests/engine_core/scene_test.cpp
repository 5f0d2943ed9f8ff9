// SceneObject: start state, registration, depth and layer rules, the child
// tree and its propagation flags, subscriptions, default event handling,
// hit tests and destruction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/core/scene/EngineEvent.h"
#include "tests/engine_core/SceneFixture.h"

namespace {

// Counts destructions and records the events it handles.
class Probe : public SceneObject {
 public:
  // A null counter is allowed and means that the probe only records events. The counter is
  // borrowed, so it has to outlive the probe.
  explicit Probe(int* deaths = nullptr) : deaths_(deaths) {}
  ~Probe() override {
    if (deaths_) ++*deaths_;
  }
  int32_t HandleEvent(EventRecord* e) override {
    // The code is stored before the base class acts on the event, so the list shows arrival order
    // whatever the default handling does.
    codes.push_back(e->code);
    // Adding 41 marks the result as having passed through this override. When the base returns 1,
    // the sender sees 42, while a SendEvent that reaches no handler gives 0, so the two cannot be
    // confused.
    return SceneObject::HandleEvent(e) + 41;
  }
  std::vector<uint32_t> codes;

 private:
  int* deaths_;
};

// A plain object on the stack belongs to no registry. Calls that need one must do nothing here
// rather than fail.
TEST(SceneObjectTest, StartState) {
  SceneObject o;
  EXPECT_EQ(kSceneStartPosition, o.GetX());
  EXPECT_EQ(kSceneStartPosition, o.GetY());
  EXPECT_EQ(1.0, o.GetAlpha());
  EXPECT_EQ(0u, o.IsActive());
  EXPECT_FALSE(o.IsRegistered());
  EXPECT_EQ(1, o.GetType());
  EXPECT_EQ(nullptr, o.GetName());
  // An empty name counts as no name: GetName stays null instead of returning an empty string.
  o.SetName("");
  EXPECT_EQ(nullptr, o.GetName());
  o.SetName("board");
  EXPECT_STREQ("board", o.GetName());
  EventRecord e = MakeEventRecord(1, 2);
  EXPECT_EQ(0, o.SendEvent(&e));  // not registered
  o.Refresh();                    // silent
  o.BringToFront();
  // Without registration there are no other objects to get in front of, so BringToFront leaves the
  // depth at its start value.
  EXPECT_EQ(0.0, o.GetZ());
}

// Ids count up from 1, and the depth follows from the order of registration: the seventh object
// gets 7 - 10000 = -9993. Later objects therefore start with a greater depth than earlier ones.
TEST_F(SceneTest, RegistrationGivesIdAndDepth) {
  SceneObject* last = nullptr;
  for (int i = 0; i < 7; ++i) last = objects->CreateSceneObject(nullptr);
  EXPECT_EQ(7u, last->GetId());
  EXPECT_EQ(-9993.0, last->GetZ());
  EXPECT_TRUE(last->IsRegistered());
  EXPECT_EQ(core.get(), last->GetCore());
}

TEST_F(SceneTest, DepthIsCappedAndChildrenGetTheSameDelta) {
  SceneObject* parent = objects->CreateSceneObject(nullptr);
  SceneObject* linked = objects->CreateSceneObject(nullptr);
  SceneObject* other = objects->CreateSceneObject(nullptr);
  parent->AddChild(linked, kChildMoveZ);
  parent->AddChild(other, 0);
  parent->SetZ(0.0);
  // Set after the parent's SetZ, so the child starts from a known 5 whatever that call passed on
  // to it.
  linked->SetZ(5.0);
  // The parent goes from 0 to exactly the upper limit. The linked child would reach 5 + 999989 =
  // 999994 and is held at 999989, so each object is limited on its own.
  parent->MoveZ(999989.0);
  EXPECT_EQ(999989.0, parent->GetZ());
  parent->MoveZ(100.0);
  EXPECT_EQ(999989.0, parent->GetZ());
  EXPECT_EQ(999989.0, linked->GetZ());  // 5 + 999989 capped, then +100 capped
  // Third to be registered, so it still has its start depth 3 - 10000 = -9997. A link with flags 0
  // passes no depth change on.
  EXPECT_EQ(-9997.0, other->GetZ());
  // Reaching the limit does not lock the depth; a lower value is taken as given.
  parent->SetZ(10.0);
  EXPECT_EQ(10.0, parent->GetZ());
}

TEST_F(SceneTest, LayersAndTopLayer) {
  SceneObject* a = objects->CreateSceneObject(nullptr);
  // A layer above kMaxLayer is cut down to it, not rejected.
  a->SetLayer(2000000);
  EXPECT_EQ(kMaxLayer, a->GetLayer());
  SceneObject* child = objects->CreateSceneObject(nullptr);
  SceneObject* grandchild = objects->CreateSceneObject(nullptr);
  a->AddChild(child, 0);
  child->AddChild(grandchild, 0);
  // The top layer goes down the whole tree even though both links have flags 0, so unlike movement
  // or alpha it does not depend on a child flag. Each object also gets kSceneTopLayer, not just
  // the layer number.
  a->SetTopLayer();
  for (SceneObject* o : {a, child, grandchild}) {
    EXPECT_EQ(kTopLayer, o->GetLayer());
    EXPECT_TRUE(o->GetFlags() & kSceneTopLayer);
  }
  SceneObject* late = objects->CreateSceneObject(nullptr);
  // Linking is enough to raise a newcomer: AddChild on a parent in the top layer puts the child
  // there too, without another SetTopLayer.
  a->AddChild(late, 0);
  EXPECT_EQ(kTopLayer, late->GetLayer());
}

// AddChild returns the new number of children when it makes a link, here 1 and then 2, and 0 when
// it makes none. A 0 is not always a refusal: for an existing child it means that only the flags
// were replaced.
TEST_F(SceneTest, AddChildRules) {
  SceneObject* p = objects->CreateSceneObject(nullptr);
  SceneObject* c = objects->CreateSceneObject(nullptr);
  SceneObject* d = objects->CreateSceneObject(nullptr);
  EXPECT_EQ(1, p->AddChild(c, kChildMove));
  EXPECT_EQ(0, p->AddChild(c, kChildAlpha));  // second time: flags replaced
  EXPECT_EQ(uint32_t(kChildAlpha), p->GetChildFlags(c->GetId()));
  EXPECT_EQ(0, p->AddChild(nullptr, 0));
  EXPECT_EQ(0, p->AddChild(p, 0));
  EXPECT_EQ(2, p->AddChild(d, 0));
  EXPECT_EQ(0, c->AddChild(p, 0));  // an ancestor would make a loop
  EXPECT_EQ(nullptr, p->GetParent());
  // The refused call must leave both sides untouched: p gets no parent and c stays below p.
  EXPECT_TRUE(p->HasDescendant(c->GetId()));
  // An object counts as its own descendant, so one HasDescendant check covers both adding an
  // object to itself and adding an ancestor.
  EXPECT_TRUE(p->HasDescendant(p->GetId()));
  // Moving a child to another parent unlinks it from the first.
  d->AddChild(c, 0);
  // HasChild looks at direct links only. c is now below d, which is still a child of p.
  EXPECT_FALSE(p->HasChild(c->GetId()));
  EXPECT_EQ(d, c->GetParent());
  // Unlinking does not destroy: d is still used on the next line, and its parent pointer has been
  // cleared.
  p->RemoveAllChildren();
  EXPECT_EQ(nullptr, d->GetParent());
  EXPECT_EQ(0u, p->GetChildCount());
}

// Objects that were never registered share id 0, so links have to be matched by the object itself.
// Matching by id would take the second AddChild for a repeat, and deleting b could drop the link
// of a.
TEST(SceneObjectTest, UnregisteredChildrenAreToldApart) {
  SceneObject parent;
  auto* a = new SceneObject();
  auto* b = new SceneObject();
  EXPECT_EQ(1, parent.AddChild(a, 0));
  EXPECT_EQ(2, parent.AddChild(b, 0));  // both id 0, still two links
  delete b;                            // leaves exactly its own link
  ASSERT_EQ(1u, parent.GetChildCount());
  EXPECT_EQ(&parent, a->GetParent());
  // A dying child removes itself from its parent, so the parent on the stack has no link left when
  // it is destroyed at the end of the test.
  delete a;
  EXPECT_EQ(0u, parent.GetChildCount());
}

TEST_F(SceneTest, ChildFlagPropagation) {
  // Each row pairs one link flag with the parent call that it should pass on and a predicate that
  // recognises the effect on a child. A new flag needs just one more row, as long as its predicate
  // is false for a child at (0, 0) with size 10 x 10.
  struct Case {
    const char* what;
    uint32_t flag;
    std::function<void(SceneObject*)> op;
    std::function<bool(SceneObject*)> changed;
  } cases[] = {
      {"move", kChildMove, [](SceneObject* p) { p->MoveBy(5, 7); },
       [](SceneObject* c) { return c->GetX() == 5.0 && c->GetY() == 7.0; }},
      {"alpha", kChildAlpha, [](SceneObject* p) { p->SetAlpha(0.25); },
       [](SceneObject* c) { return c->GetAlpha() == 0.25; }},
      {"interactive", kChildInteractive, [](SceneObject* p) { p->SetInteractive(true); },
       [](SceneObject* c) { return c->IsInteractive(); }},
      {"size", kChildSize, [](SceneObject* p) { p->SetSize(30, 40); },
       [](SceneObject* c) { return c->GetWidth() == 30.0 && c->GetHeight() == 40.0; }},
      {"scale", kChildScale, [](SceneObject* p) { p->ScaleBy(2, 3); },
       [](SceneObject* c) { return c->GetWidth() == 20.0 && c->GetHeight() == 30.0; }},
      {"rect", kChildRect, [](SceneObject* p) { p->SetRect(1, 2, 3, 4); },
       [](SceneObject* c) {
         EngineRect r;
         // Passing the rectangle on also has to switch clipping on in the child, so the flag is
         // checked along with the coordinates.
         return *c->GetRect(&r) == MakeRect(1, 2, 3, 4) && (c->GetFlags() & kSceneClip);
       }},
      {"activate", kChildActivate, [](SceneObject* p) { p->Activate(); },
       [](SceneObject* c) { return c->IsActive() == 1; }},
      {"rotate", kChildRotate, [](SceneObject* p) { p->RotateBy(90); },
       [](SceneObject* c) { return c->GetAngle() == 90.0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every row gets fresh objects, so the effect of one flag cannot satisfy the predicate of a
    // later row.
    SceneObject parent;
    parent.MoveTo(0, 0);
    auto* linked = new SceneObject();
    auto* plain = new SceneObject();
    for (SceneObject* o : {linked, plain}) {
      // The predicates count on these values: moving by (5, 7) from the origin gives (5, 7), and
      // scaling 10 x 10 by 2 and 3 gives 20 x 30. It is done before linking, so none of the setup
      // passes through a link.
      o->MoveTo(0, 0);
      o->SetSize(10, 10);
    }
    parent.AddChild(linked, c.flag);
    parent.AddChild(plain, 0);
    c.op(&parent);
    EXPECT_TRUE(c.changed(linked));
    // The child with flags 0 shows two things: nothing is passed on without the flag, and the
    // predicate is not already true from the setup.
    EXPECT_FALSE(c.changed(plain));
    delete linked;
    delete plain;
  }
}

// Screen y grows downwards, so a counter-clockwise quarter turn takes a point on the right of the
// centre to a place above it, with a smaller y: (10, 0) becomes (0, -10).
TEST(SceneObjectTest, RotateAroundTurnsCounterClockwise) {
  SceneObject o;
  o.MoveTo(10, 0);
  o.RotateAround(0, 0, 90);
  // The position comes from sine and cosine, which are not exact at 90 degrees, hence the
  // tolerance. The angle is only added up and can be compared exactly.
  EXPECT_NEAR(0.0, o.GetX(), 1e-4);
  EXPECT_NEAR(-10.0, o.GetY(), 1e-4);
  EXPECT_EQ(90.0, o.GetAngle());
  // A turning child follows its parent's centre; a moving child moves along.
  SceneObject parent;
  parent.MoveTo(100, 100);
  SceneObject child;
  child.MoveTo(110, 100);
  parent.AddChild(&child, kChildRotate);
  // The child is 10 to the right of its parent's centre. The quarter turn puts it 10 above, from
  // (110, 100) to (100, 90), and turns the child itself by the same angle.
  parent.SetAngle(90);
  EXPECT_NEAR(100.0, child.GetX(), 1e-4);
  EXPECT_NEAR(90.0, child.GetY(), 1e-4);
  EXPECT_EQ(90.0, child.GetAngle());
  // Both objects are on the stack. Dropping the link first means that neither destructor has to
  // deal with the other object.
  parent.RemoveAllChildren();
}

TEST(SceneObjectTest, SizeClamped) {
  SceneObject p;
  SceneObject c;
  c.SetSize(4, 6);
  p.AddChild(&c, kChildScale);
  // A negative size becomes 0. With an old width of 0 no ratio can be formed, so the child takes
  // the size itself, 0 x 20, instead of being scaled.
  p.SetSizeClamped(-5, 20);  // width 0 from the start: the child gets the same call
  EXPECT_EQ(0.0, p.GetWidth());
  EXPECT_EQ(20.0, p.GetHeight());
  EXPECT_EQ(0.0, c.GetWidth());
  EXPECT_EQ(20.0, c.GetHeight());
  p.SetSize(10, 10);
  // The child is sized again after the parent, so the ratios below apply to exactly 4 x 6.
  c.SetSize(4, 6);
  // The ratios are new size over old size, 20 / 10 and 5 / 10, so the child goes from 4 x 6 to 8 x
  // 3.
  p.SetSizeClamped(20, 5);  // ratio 2, 0.5
  EXPECT_EQ(8.0, c.GetWidth());
  EXPECT_EQ(3.0, c.GetHeight());
  p.RemoveAllChildren();
}

TEST(SceneObjectTest, ReactivationOfMarkedChildren) {
  SceneObject p;
  SceneObject wasActive, wasInactive;
  p.AddChild(&wasActive, kChildReactivate);
  p.AddChild(&wasInactive, kChildReactivate);
  // At this point no link carries the mark, so activating the parent wakes neither child.
  // kChildReactivate restores an earlier state; it does not activate by itself.
  p.Activate();
  wasActive.Activate();
  // Deactivation switches the active child off and notes that on its link with
  // kChildReactivateMark. The inactive child gets no mark, which is how the next activation tells
  // the two apart.
  p.Deactivate();
  EXPECT_EQ(0u, wasActive.IsActive());
  p.Activate();
  EXPECT_EQ(1u, wasActive.IsActive());
  EXPECT_EQ(0u, wasInactive.IsActive());
  // Id 0 is the id of an unregistered child. The mark is used up by the reactivation; if it
  // stayed, a later activation could wake a child that had been switched off on purpose.
  EXPECT_FALSE(p.GetChildFlags(0) & kChildReactivateMark);
  p.RemoveAllChildren();
}

TEST(SceneObjectTest, FocusWithin) {
  SceneObject p, c;
  p.AddChild(&c, 0);
  EXPECT_FALSE(p.HasFocusWithin());
  // Only the child holds the focus flag. The parent finds it by looking down its tree, and the
  // link needs no flag for that.
  c.AddFlags(kSceneHasFocus);
  EXPECT_TRUE(p.HasFocusWithin());
  p.RemoveAllChildren();
}

TEST_F(SceneTest, Subscriptions) {
  SceneObject* o = objects->CreateSceneObject(nullptr);
  SceneObject* child = objects->CreateSceneObject(nullptr);
  // Linked before the first subscription, so the child receives what is subscribed on the parent
  // from here on.
  o->AddChild(child, kChildSubscribe);
  o->SubscribeRoute(kEventPointerMove, 9, 80000001, 1, 111);
  // The repeat is dropped, not merged: data stays 111. Whoever wants new data for a route has to
  // unsubscribe first.
  o->SubscribeRoute(kEventPointerMove, 9, 80000001, 2, 222);  // same target and code: kept once
  ASSERT_EQ(1u, o->GetSubscriptionCount());
  EXPECT_EQ(111, o->FindSubscription(kEventPointerMove)->data);
  // Subscribing to a pointer event makes an object interactive, and the child becomes so through
  // the link. The custom code used for quiet further down has no such effect.
  EXPECT_TRUE(o->IsInteractive());
  EXPECT_TRUE(child->IsInteractive());
  EXPECT_EQ(1u, child->GetSubscriptionCount());

  SceneObject* quiet = objects->CreateSceneObject(nullptr);
  quiet->SubscribeRoute(80000001, 1, 2, 0, 0);
  EXPECT_FALSE(quiet->IsInteractive());

  o->SubscribeRoute(kEventPointerMove, 10, 80000002, 0, 0);
  // The position is a cursor owned by the caller. It starts at 0 and is left one past the match,
  // so the same call repeated visits the routes in the order they were made until it returns null.
  int32_t pos = 0;
  EXPECT_EQ(9u, o->FindNextSubscription(kEventPointerMove, &pos)->target);
  EXPECT_EQ(1, pos);
  EXPECT_EQ(10u, o->FindNextSubscription(kEventPointerMove, &pos)->target);
  EXPECT_EQ(nullptr, o->FindNextSubscription(kEventPointerMove, &pos));
  // Unsubscribing goes by event code alone, so the routes to targets 9 and 10 both disappear.
  o->Unsubscribe(kEventPointerMove);
  EXPECT_EQ(nullptr, o->FindSubscription(kEventPointerMove));

  // Dragging is itself a route: the left drag is turned into kEventMoveByDelta. Switching it off
  // removes that route but leaves the subscriptions to left down and left up in place.
  o->SetDraggable(true);
  EXPECT_EQ(uint32_t(kEventMoveByDelta), o->FindSubscription(kEventLeftDrag)->code);
  o->SetDraggable(false);
  EXPECT_EQ(nullptr, o->FindSubscription(kEventLeftDrag));
  EXPECT_NE(nullptr, o->FindSubscription(kEventLeftDown));
  EXPECT_NE(nullptr, o->FindSubscription(kEventLeftUp));
}

TEST_F(SceneTest, RaisedCodesReachEveryRouteInOrder) {
  // What the input module does when it raises a code on an object: one
  // event per route of that code, each to its own target.
  auto* source = new Probe();
  auto* button = new Probe();
  auto* view = new Probe();
  auto* inner = new Probe();
  Shown(10, 10, 4, 4, source);
  Shown(10, 10, 4, 4, button);
  Shown(10, 10, 4, 4, view);
  Shown(10, 10, 4, 4, inner);
  // The link comes before the subscriptions, so inner gets its own copy of all three routes.
  source->AddChild(inner, kChildSubscribe);
  source->SubscribeRoute(kEventLeftClick, view->GetId(), 80000100, 7, 0);
  source->SubscribeRoute(kEventLeftClick, button->GetId(), 80000101, 0, 0);
  source->SubscribeRoute(kEventRightClick, view->GetId(), 80000102, 0, 0);
  auto raise = [](SceneObject* on, uint32_t code) {
    int32_t pos = 0;
    while (const EventRecord* route = on->FindNextSubscription(code, &pos)) {
      // The route is a stored subscription and must not change, so a copy is posted. It already
      // names target and code, which is why an event posted on source arrives at view or button.
      EventRecord e = *route;
      on->PostEvent(&e);
    }
  };
  raise(source, kEventLeftClick);
  raise(inner, kEventLeftClick);  // the child took the same routes
  TickAt(20);
  // One entry comes from raising on source and one from raising on inner. 80000102 is missing
  // because the right click was never raised.
  EXPECT_EQ((std::vector<uint32_t>{80000100, 80000100}), view->codes);
  EXPECT_EQ((std::vector<uint32_t>{80000101, 80000101}), button->codes);
  // A source does not see its own raised codes unless a route names it as the target.
  EXPECT_TRUE(source->codes.empty());
  EXPECT_NE(nullptr, inner->FindSubscription(kEventRightClick));
}

TEST_F(SceneTest, DefaultEventHandling) {
  auto* p = new Probe();
  Shown(100, 100, 20, 20, p);
  // Stands in for the input state that travels with a drag, addressed by word index. The event
  // carries only its address, so the array must stay alive during the call; SendEvent handles the
  // event before it returns.
  int32_t input[13] = {0};
  input[kInputStateMoveXWord] = 4;
  input[kInputStateMoveYWord] = -3;
  EventRecord drag = MakeEventRecord(p->GetId(), kEventMoveByDelta, 0, reinterpret_cast<intptr_t>(input));
  // The base handler returns 1 for the move, and the probe adds 41.
  EXPECT_EQ(42, p->SendEvent(&drag));
  EXPECT_EQ(104.0, p->GetX());
  EXPECT_EQ(97.0, p->GetY());
  // A drag without input state has nothing to read a distance from, and the object stays where it
  // is.
  EventRecord noData = MakeEventRecord(p->GetId(), kEventLeftDrag);
  p->SendEvent(&noData);
  EXPECT_EQ(104.0, p->GetX());

  EventRecord off = MakeEventRecord(p->GetId(), kEventDeactivate);
  p->SendEvent(&off);
  EXPECT_EQ(0u, p->IsActive());
  EXPECT_EQ(-1, objects->GetDrawIndex(p->GetId()));  // refreshed out of the draw list
  EventRecord on = MakeEventRecord(p->GetId(), kEventActivate);
  p->SendEvent(&on);
  EXPECT_EQ(1u, p->IsActive());
  // Activation puts the object back into the draw list, where it is the only entry and so has
  // index 0.
  EXPECT_EQ(0, objects->GetDrawIndex(p->GetId()));

  // A heap block handed along with the event is released by the receiver
  // (LeakSanitizer would report it otherwise).
  EventRecord gift = MakeEventRecord(p->GetId(), kEventFreeParamA,
                                     reinterpret_cast<intptr_t>(std::malloc(64)));
  // From here on the block belongs to the receiver; the test keeps no pointer to it and must not
  // free it.
  p->SendEvent(&gift);
  EventRecord none = MakeEventRecord(p->GetId(), 0);
  // The result is 0 and not 41, so an event with code 0 never gets as far as HandleEvent.
  EXPECT_EQ(0, p->SendEvent(&none));
  EventRecord nobody = MakeEventRecord(9999, 5);
  // The target in the record decides who receives the event, not the object it is sent through. An
  // unknown id gives 0.
  EXPECT_EQ(0, p->SendEvent(&nobody));
}

TEST_F(SceneTest, DragConfinesTheCursorToTheClip) {
  SceneObject* o = Shown(100, 100, 20, 20);
  // The rectangle is in client coordinates, while the cursor clip is in screen coordinates. With
  // the client origin at (300, 200), left 50 becomes 350 and top 60 becomes 260.
  o->SetRect(50, 60, 150, 160);
  o->AddFlags(kSceneConfineCursor);
  // Kept for the comparison at the end: releasing the button must bring back the clip that was in
  // force before, not just lift the confinement.
  const EngineRect before = desktop.clip;
  EventRecord down = MakeEventRecord(o->GetId(), kEventLeftDown);
  o->SendEvent(&down);
  EXPECT_EQ(MakeRect(350, 260, 450, 360), desktop.clip);  // moved by the client origin
  EventRecord up = MakeEventRecord(o->GetId(), kEventLeftUp);
  o->SendEvent(&up);
  EXPECT_EQ(before, desktop.clip);
}

TEST_F(SceneTest, PostedEventArrivesOnALaterTick) {
  auto* p = new Probe();
  Shown(10, 10, 4, 4, p);
  // Gives the clock a known value, so the ticks at 105 and 111 are 5 and 11 later.
  TickAt(100);
  EventRecord e = MakeEventRecord(p->GetId(), 80000001, 5, 0);
  p->PostEvent(&e);
  e.code = 0;  // the caller's record may be reused at once
  EXPECT_TRUE(p->codes.empty());
  TickAt(105);  // interval not passed: fetched but not handled
  EXPECT_TRUE(p->codes.empty());
  TickAt(111);
  // The code is the one posted, although the caller's record was cleared meanwhile, so the queue
  // holds its own copy. It arrives exactly once.
  EXPECT_EQ(std::vector<uint32_t>{80000001}, p->codes);
}

TEST(SceneObjectHitTest, Table) {
  // Turned by 45 degrees, the corners of the square lie 5 * 1.414 = 7.07 from the centre along the
  // axes, so x = 106 is inside and x = 108 is not. The point (96, 96) is 5.66 from the centre, but
  // the turned edge is only 5 away in that direction.
  struct Case {
    const char* what;
    double angle;
    uint32_t flags;
    int32_t x, y;
    bool hit;
  } cases[] = {
      // 10 x 10 at (100, 100): bounds (95, 95, 105, 105), right and bottom exclusive.
      {"inside", 0, 0, 100, 100, true},
      {"left top corner", 0, 0, 95, 95, true},
      {"right edge column", 0, 0, 105, 100, false},
      {"bottom edge row", 0, 0, 100, 105, false},
      {"outside", 0, 0, 94, 100, false},
      // Turned 45 degrees: the corners point up, down, left and right.
      {"turned centre", 45, 0, 100, 100, true},
      {"turned corner region cut", 45, 0, 96, 96, false},
      {"turned tip right", 45, 0, 106, 100, true},
      {"turned beyond tip", 45, 0, 108, 100, false},
      // The clip rectangle (98, 98, 102, 102) comes first.
      {"clip inside", 0, kSceneClip, 99, 99, true},
      {"clip outside", 0, kSceneClip, 96, 96, false},
      // Pixel-exact test without an image never hits.
      {"pixel without image", 0, kScenePixelHit, 100, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject o;
    o.MoveTo(100, 100);
    o.SetSize(10, 10);
    o.SetAngle(c.angle);
    o.SetFlags(c.flags);
    // Only for the clip rows: SetRect also switches kSceneClip on, which would clip the other rows
    // as well.
    if (c.flags & kSceneClip) o.SetRect(98, 98, 102, 102);
    EXPECT_EQ(c.hit, o.HitTest(c.x, c.y));
  }
}

TEST(SceneObjectHitTest, TurnedEdgesFollowTheLocalRules) {
  // A 20 x 10 object turned by 90 degrees stands 10 wide and 20 high.
  SceneObject o;
  o.MoveTo(100, 100);
  o.SetSize(20, 10);
  o.SetAngle(90);
  // Turned, the object covers x 95 to 105 and y 90 to 110. This point would miss the unturned
  // object, whose top is at 95, and (107, 100) further down would hit it, so both fail if the
  // angle is ignored.
  EXPECT_TRUE(o.HitTest(100, 91));
  EXPECT_TRUE(o.HitTest(104, 100));
  EXPECT_FALSE(o.HitTest(107, 100));
  EXPECT_FALSE(o.HitTest(100, 112));
}

TEST(SceneObjectHitTest, PixelExactFollowsAlpha) {
  ImageObject o(10, 10);
  o.MoveTo(100, 100);
  o.SetSize(20, 20);  // drawn at twice the image size
  o.SetFlags(kScenePixelHit);
  // At double size this image pixel covers the screen pixels 90 and 91 in both directions. That is
  // why (90, 90) misses and (92, 90), which falls on image column 1, hits.
  o.SetPixelAlpha(0, 0, 0);  // the top-left image pixel is transparent
  EXPECT_TRUE(o.HitTest(100, 100));
  EXPECT_FALSE(o.HitTest(90, 90));
  EXPECT_TRUE(o.HitTest(92, 90));
  EXPECT_FALSE(o.HitTest(111, 100));
  // The point is turned back before the pixel is looked up: (109, 109) becomes (91, 91), which
  // lies on the transparent pixel, and (91, 91) becomes (109, 109), on the opaque pixel (9, 9).
  o.SetAngle(180);  // turned: the transparent pixel is now bottom-right
  EXPECT_TRUE(o.HitTest(91, 91));
  EXPECT_FALSE(o.HitTest(109, 109));
  // With a width of 0 there is no scale for finding an image column, so this case has to be
  // settled before the lookup.
  o.SetSize(0, 20);  // no size: no hit
  EXPECT_FALSE(o.HitTest(100, 100));
}

TEST_F(SceneTest, DestroyingAParentDestroysOwnedChildrenOnly) {
  static int deaths;  // the borrowed child outlives the test body
  // A static keeps its value when the test is repeated in the same process, so it is reset on each
  // run.
  deaths = 0;
  SceneObject* parent = objects->CreateSceneObject(nullptr);
  auto* owned = new Probe(&deaths);
  auto* borrowed = new Probe(&deaths);
  auto* grandchild = new Probe(&deaths);
  objects->AddObject(owned, nullptr);
  objects->AddObject(borrowed, nullptr);
  objects->AddObject(grandchild, nullptr);
  // kChildDestroy is what makes a link an owning one. Removal follows it from parent to owned and
  // on to grandchild, which gives two deaths; the kChildMove link to borrowed is only cut.
  parent->AddChild(owned, kChildDestroy);
  parent->AddChild(borrowed, kChildMove);
  owned->AddChild(grandchild, kChildDestroy);
  // Read before the removal, so that the lookup afterwards does not depend on borrowed still being
  // alive.
  const uint32_t borrowedId = borrowed->GetId();
  objects->RemoveObject(parent->GetId());
  EXPECT_EQ(2, deaths);
  EXPECT_EQ(borrowed, objects->FindById(borrowedId));
  EXPECT_EQ(nullptr, borrowed->GetParent());
  EXPECT_EQ(1u, objects->GetObjectCount());  // only the borrowed child is left
}

TEST_F(SceneTest, AttachPassesTheLinkedObjectOn) {
  SceneObject* root = objects->CreateSceneObject(nullptr);
  SceneObject* owner = objects->CreateSceneObject(nullptr);
  root->SetLinkedObject(owner);
  auto* made = new SceneObject();
  // Attach registers the new object and gives it the root's linked object. It receives owner, not
  // root itself.
  root->Attach(made);
  EXPECT_TRUE(made->IsRegistered());
  EXPECT_EQ(owner, made->GetLinkedObject());
}

}  // namespace
