// ObjectModule: ids and draw order, hit testing, dirty rectangles for
// moved, hidden and destroyed objects, the paint pass, the view, event
// delivery messages and look-ups.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/scene/EngineEvent.h"
#include "tests/engine_core/SceneFixture.h"

namespace {

// Counts the events it handles in a variable of the test, which must outlive the object.
class Counter : public SceneObject {
 public:
  explicit Counter(int* handled) : handled_(handled) {}
  int32_t HandleEvent(EventRecord* e) override {
    ++*handled_;
    // The added 6 marks the answer as coming from this override: the base returns 1 for the event
    // in these tests, so a delivery answers 7.
    return SceneObject::HandleEvent(e) + 6;
  }

 private:
  int* handled_;
};

// Looks for an exact rectangle anywhere in the list, for tests where the order or other entries
// don't matter.
bool HasRect(const std::vector<EngineRect>& rects, const EngineRect& r) {
  return std::find(rects.begin(), rects.end(), r) != rects.end();
}

// The ids count up from 1, and the starting z follows them here: -10000 + 1 = -9999, then -9998,
// so a newer object lies above an older one.
TEST_F(SceneTest, IdsAndDrawOrder) {
  SceneObject* a = Shown(100, 100, 10, 10);
  SceneObject* b = Shown(100, 100, 10, 10);
  EXPECT_EQ(1u, a->GetId());
  EXPECT_EQ(-9999.0, a->GetZ());
  EXPECT_EQ(2u, b->GetId());
  EXPECT_EQ(-9998.0, b->GetZ());
  b->SetZ(a->GetZ());
  // The object takes its new place in the draw order on the Refresh after SetZ.
  b->Refresh();
  // Equal layer and z: registration order back to front, and the hit goes
  // to the one drawn on top.
  EXPECT_EQ(0, objects->GetDrawIndex(a->GetId()));
  EXPECT_EQ(1, objects->GetDrawIndex(b->GetId()));
  EXPECT_EQ(b, objects->HitTest(100, 100));
  EXPECT_EQ(1, objects->CheckDrawOrder());

  SceneObject* back = Shown(300, 300, 10, 10);
  back->SetZ(100);
  back->Refresh();
  SceneObject* front = Shown(300, 300, 10, 10);
  // The layer counts before z: this object is in front with z -5000 on layer 1, although the other
  // has z 100 on layer 0.
  front->SetLayer(1);
  front->SetZ(-5000);
  front->Refresh();
  EXPECT_LT(objects->GetDrawIndex(back->GetId()), objects->GetDrawIndex(front->GetId()));
  EXPECT_EQ(front, objects->HitTest(300, 300));
  // A hit-transparent object is skipped and the search goes on to the one behind it. Once that one
  // is not interactive either, nothing is hit.
  front->AddFlags(kSceneHitTransparent);
  EXPECT_EQ(back, objects->HitTest(300, 300));
  back->SetInteractive(false);
  EXPECT_EQ(nullptr, objects->HitTest(300, 300));
  EXPECT_EQ(-1, objects->GetDrawIndex(9999));
}

TEST_F(SceneTest, HitFloorAndTopZ) {
  SceneObject* low = Shown(50, 50, 10, 10);
  // The search for the top starts at 0, so with only negative values the answer is 0 and not
  // -9999.
  EXPECT_EQ(0.0, objects->GetTopZ(0));  // every z is negative
  objects->SetHitFloorZ(-100.0);
  EXPECT_EQ(nullptr, objects->HitTest(50, 50));  // z -9999 lies below the floor
  objects->SetHitFloorZ(kDefaultHitFloorZ);
  EXPECT_EQ(low, objects->HitTest(50, 50));
  // Takes the layer's top z plus one: 0 + 1 = 1.
  low->BringToFront();
  EXPECT_EQ(1.0, low->GetZ());
  EXPECT_EQ(1.0, objects->GetTopZ(0));
}

// With an odd size of 1001 the centre 500 gives -1 to 1000, which is 1001 wide. Moving the centre
// by 100 shifts both sides by 100 and leaves the size alone.
TEST_F(SceneTest, ViewRectangle) {
  objects->SetViewCentre(500, 350);
  objects->SetViewSize(1001, 701);
  EngineRect r;
  EXPECT_EQ(MakeRect(-1, -1, 1000, 700), *objects->GetViewRect(&r));
  objects->SetViewCentre(600, 350);
  EXPECT_EQ(MakeRect(99, -1, 1100, 700), *objects->GetViewRect(&r));
  // Hit tests take window client coordinates.
  SceneObject* o = Shown(200, 100, 10, 10);
  // The view's left is 99 and its top -1, so the client point (101, 101) is the scene point (200,
  // 100), the object's centre.
  EXPECT_EQ(o, objects->HitTest(101, 101));
}

// Shown places an object by its centre, so 10 by 10 at (100, 100) covers 95 to 105. Each step
// starts from a list emptied by a tick, so the exact contents can be compared.
TEST_F(SceneTest, DirtyRectanglesOfChanges) {
  SceneObject* o = Shown(100, 100, 10, 10);
  TickAt(50);  // paints and empties the dirty list (no paint module: frame dropped)
  ASSERT_TRUE(objects->GetDirtyRects().empty());

  o->Refresh();  // no move: only its bounds
  EXPECT_EQ(std::vector<EngineRect>{MakeRect(95, 95, 105, 105)}, objects->GetDirtyRects());
  TickAt(100);

  o->MoveTo(300, 200);
  o->Refresh();  // old and new bounds
  // Both places need painting: the old one to remove the object, the new one to show it.
  EXPECT_EQ((std::vector<EngineRect>{MakeRect(95, 95, 105, 105), MakeRect(295, 195, 305, 205)}),
            objects->GetDirtyRects());
  TickAt(150);

  o->SetVisible(false);  // refreshes: its last bounds, out of the draw list
  EXPECT_EQ(std::vector<EngineRect>{MakeRect(295, 195, 305, 205)}, objects->GetDirtyRects());
  EXPECT_EQ(-1, objects->GetDrawIndex(o->GetId()));
  EXPECT_EQ(nullptr, objects->HitTest(300, 200));
  TickAt(200);

  o->SetVisible(true);
  o->MoveTo(600, 400);  // moved without a refresh, then destroyed
  // Nobody has refreshed the object since the move, so removal itself has to add the place where
  // it was last drawn and the place where it is now.
  objects->RemoveObject(o->GetId());
  EXPECT_TRUE(HasRect(objects->GetDirtyRects(), MakeRect(295, 195, 305, 205)));
  EXPECT_TRUE(HasRect(objects->GetDirtyRects(), MakeRect(595, 395, 605, 405)));
  EXPECT_EQ(0u, objects->GetDrawListSize());
}

// In these rows two rectangles become one when the union's area is no larger than both areas
// together. Overlapping by 9 gives 11 * 11 = 121 against 200 and merges; the corner overlap gives
// 19 * 19 = 361 against 200 and stays apart.
TEST_F(SceneTest, MergeDirtyRect) {
  struct Case {
    const char* what;
    std::vector<EngineRect> in;
    std::vector<EngineRect> out;
  } cases[] = {
      {"contains an existing one", {MakeRect(10, 10, 20, 20), MakeRect(0, 0, 30, 30)}, {MakeRect(0, 0, 30, 30)}},
      {"inside an existing one", {MakeRect(0, 0, 30, 30), MakeRect(10, 10, 20, 20)}, {MakeRect(0, 0, 30, 30)}},
      {"touching edge to edge", {MakeRect(0, 0, 10, 10), MakeRect(0, 10, 10, 20)}, {MakeRect(0, 0, 10, 20)}},
      {"overlapping", {MakeRect(0, 0, 10, 10), MakeRect(1, 1, 11, 11)}, {MakeRect(0, 0, 11, 11)}},
      {"same left and right, far apart", {MakeRect(0, 0, 10, 10), MakeRect(0, 50, 10, 60)},
       {MakeRect(0, 0, 10, 10), MakeRect(0, 50, 10, 60)}},
      {"a corner overlap that would grow the union", {MakeRect(0, 0, 10, 10), MakeRect(9, 9, 19, 19)},
       {MakeRect(0, 0, 10, 10), MakeRect(9, 9, 19, 19)}},
      {"a union that takes in a third", {MakeRect(0, 0, 10, 10), MakeRect(20, 0, 30, 10), MakeRect(10, 0, 20, 10)},
       {MakeRect(0, 0, 30, 10)}},
      {"apart", {MakeRect(0, 0, 10, 10), MakeRect(40, 40, 50, 50)}, {MakeRect(0, 0, 10, 10), MakeRect(40, 40, 50, 50)}},
      {"cut by the view", {MakeRect(-50, -50, 10, 10)}, {MakeRect(0, 0, 10, 10)}},
      {"outside the view", {MakeRect(2000, 0, 2100, 10)}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The 20 added is more than the tick interval, so each row gets a tick that empties the list
    // of the row before.
    TickAt(clock->GetTime() + 20);  // empties the list
    ASSERT_TRUE(objects->GetDirtyRects().empty());
    // The order matters for the row with three: the last one joins the first to 0 to 20, and that
    // union then meets the one from 20 to 30.
    for (const EngineRect& r : c.in) objects->MergeDirtyRect(r);
    EXPECT_EQ(c.out, objects->GetDirtyRects());
  }
}

// Follows one scene through a first paint, a partial paint, an idle tick, a minimised window and a
// full repaint. The frames are cleared between the steps so that each check sees only its own.
TEST_F(SceneTest, PaintPassSendsDrawRecordsOfDirtyObjects) {
  LoadPaintModule();
  auto* a = new ImageObject(10, 10);
  auto* b = new ImageObject(10, 10);
  Shown(100, 100, 10, 10, a);
  Shown(700, 500, 10, 10, b);
  SceneObject* plain = Shown(100, 100, 50, 50);  // no image: never drawn
  (void)plain;
  TickAt(20);
  ASSERT_EQ(1u, paint->frames.size());
  EXPECT_EQ(2u, paint->frames[0].draws.size());
  paint->frames.clear();

  b->MoveBy(10, 0);
  b->Refresh();
  TickAt(40);
  ASSERT_EQ(1u, paint->frames.size());
  const FramePaintModule::Frame& f = paint->frames[0];
  ASSERT_EQ(1u, f.draws.size());  // only the object that meets a dirty rectangle
  EXPECT_EQ(710.0, f.draws[0].x);  // relative to the view's left (0)
  // The old bounds 695 to 705 and the new 705 to 715 touch along an edge and are merged into one
  // rectangle.
  EXPECT_TRUE(HasRect(f.dirty, MakeRect(695, 495, 715, 505)));
  paint->frames.clear();

  TickAt(60);  // nothing dirty: no frame
  EXPECT_TRUE(paint->frames.empty());

  objects->SetViewCentre(600, 350);  // the view moves 100 to the right
  paint->frames.clear();
  // While the window is minimised the tick sends no frame but keeps the dirty list, so the changes
  // are not lost.
  desktop.minimised = true;
  TickAt(80);
  EXPECT_TRUE(paint->frames.empty());
  EXPECT_FALSE(objects->GetDirtyRects().empty());  // kept for later
  desktop.minimised = false;
  objects->SetFullRepaint(1);
  TickAt(100);
  ASSERT_EQ(1u, paint->frames.size());
  // The full repaint is given relative to the view: it starts at 0 although the view's left is at
  // 100 in the scene.
  EXPECT_EQ(std::vector<EngineRect>{MakeRect(0, 0, 1000, 700)}, paint->frames[0].dirty);
  ASSERT_EQ(2u, paint->frames[0].draws.size());
  EXPECT_EQ(0.0, paint->frames[0].draws[0].x);
  // The object is at 710 in the scene and the view's left at 100, so it is drawn at 610; the other
  // one gives 100 - 100 = 0.
  EXPECT_EQ(610.0, paint->frames[0].draws[1].x);
}

TEST_F(SceneTest, RepaintAllPaintsAtOnce) {
  LoadPaintModule();
  Shown(100, 100, 10, 10, new ImageObject(10, 10));
  TickAt(20);
  paint->frames.clear();
  // The frame is there when OnMessage returns, with no tick in between.
  objects->OnMessage(kMsgRepaintAll, 0, 0);
  ASSERT_EQ(1u, paint->frames.size());
  EXPECT_EQ(std::vector<EngineRect>{MakeRect(0, 0, 1000, 700)}, paint->frames[0].dirty);
}

TEST_F(SceneTest, QueuedEventIsDeliveredOnALaterTick) {
  int handled = 0;
  auto* c = new Counter(&handled);
  Shown(10, 10, 4, 4, c);
  TickAt(20);
  EventRecord e = MakeEventRecord(c->GetId(), 80000002);
  // Only queues the event. The record stays in scope until the tick that delivers it.
  EXPECT_EQ(1, objects->OnMessage(kMsgQueueEvent, reinterpret_cast<MessageWord>(&e), 0));
  EXPECT_EQ(0, handled);
  TickAt(40);
  EXPECT_EQ(1, handled);
  // Delivers during the call and passes on the handler's answer, 1 from the base plus 6.
  EXPECT_EQ(7, objects->OnMessage(kMsgDeliverEvent, reinterpret_cast<MessageWord>(&e), 0));
  EXPECT_EQ(2, handled);
  EventRecord nobody = MakeEventRecord(4242, 1);
  // No object has this id, so the answer is 0 and no handler runs.
  EXPECT_EQ(0, objects->DeliverEvent(&nobody));
}

// A global because the release function is passed as a plain address in a message word and cannot
// carry any state of the test.
int g_released = 0;
// Called with the record in the middle argument and 0 on both sides; it has to free the record
// itself.
void ReleaseRecord(intptr_t a, intptr_t record, intptr_t b) {
  EXPECT_EQ(0, a);
  EXPECT_EQ(0, b);
  ++g_released;
  delete reinterpret_cast<EventRecord*>(record);
}

TEST_F(SceneTest, HeapAndInputEventMessages) {
  g_released = 0;
  int handled = 0;
  auto* c = new Counter(&handled);
  Shown(10, 10, 4, 4, c);
  auto* heap = new EventRecord(MakeEventRecord(c->GetId(), 80000003));
  objects->OnMessage(kMsgDeliverHeapEvent, reinterpret_cast<MessageWord>(heap), 0);  // freed by delete
  auto* withFn = new EventRecord(MakeEventRecord(c->GetId(), 80000003));
  // A second word other than 0 is the function that frees the record, used in place of delete. The
  // count of 1 shows that the record before did not go through it.
  objects->OnMessage(kMsgDeliverHeapEvent, reinterpret_cast<MessageWord>(withFn),
                     reinterpret_cast<MessageWord>(&ReleaseRecord));
  EXPECT_EQ(1, g_released);
  EXPECT_EQ(2, handled);
  // This record lives on the stack, so the input message must deliver it without freeing it.
  EventRecord input = MakeEventRecord(c->GetId(), kEventPointerMove);
  // Taken as a difference, because other messages may already be waiting.
  const uint32_t before = core->GetPostedCount();
  objects->OnMessage(kMsgDeliverInputEvent, reinterpret_cast<MessageWord>(&input), 0);
  EXPECT_EQ(3, handled);
  EXPECT_EQ(before + 1, core->GetPostedCount());  // 1044 waits for the input module
}

// The three get the ids 1 to 3 in this order, so id 1 below is a. With two objects of the same
// name the one registered first is found.
TEST_F(SceneTest, RemoveMessageAndLookUps) {
  SceneObject* a = Shown(10, 10, 4, 4);
  SceneObject* b = Shown(10, 10, 4, 4);
  SceneObject* c = Shown(10, 10, 4, 4);
  a->SetName("名字");
  c->SetName("名字");
  EXPECT_EQ(a, objects->FindByName("名字"));
  EXPECT_EQ(nullptr, objects->FindByName("none"));
  a->SetFocusable(true);
  // The 0 leaves out kChildDestroy, so b and c outlive a when it is removed, and the count at the
  // end is 2.
  a->AddChild(b, 0);
  b->AddChild(c, 0);
  // The search climbs from c through b to a, the first one that can take the focus. An unknown id
  // gives 0, which is no object's id.
  EXPECT_EQ(a->GetId(), objects->FindFocusable(c->GetId()));
  EXPECT_EQ(0u, objects->FindFocusable(9999));
  objects->OnMessage(kMsgRemoveObject, reinterpret_cast<MessageWord>(a), 0);
  EXPECT_EQ(nullptr, objects->FindById(1));
  EXPECT_EQ(c, objects->FindByName("名字"));
  objects->RemoveObject(4242);  // nothing
  // The pointer no longer leads to an object, so the module may only compare it as an address with
  // the registered ones and must not read through it.
  objects->OnMessage(kMsgRemoveObject, reinterpret_cast<MessageWord>(a), 0);  // gone already: nothing
  objects->OnMessage(kMsgObjectChanged, reinterpret_cast<MessageWord>(a), 0);
  EXPECT_EQ(2u, objects->GetObjectCount());
}

TEST_F(SceneTest, NameLookUpsFollowNewObjectsAndRenames) {
  // Each look-up comes after a change that a remembered answer would miss.
  EXPECT_EQ(nullptr, objects->FindByName("光标"));
  SceneObject* later = Shown(10, 10, 4, 4);
  later->SetName("光标");
  EXPECT_EQ(later, objects->FindByName("光标"));
  SceneObject* other = Shown(10, 10, 4, 4);
  EXPECT_EQ(nullptr, objects->FindByName("别的"));
  // The object was registered before the failed look-up, so here the renaming alone has to make it
  // findable.
  other->SetName("别的");
  EXPECT_EQ(other, objects->FindByName("别的"));
  later->SetName("改名");
  // The old name must stop leading to the object as soon as it has a new one.
  EXPECT_EQ(nullptr, objects->FindByName("光标"));
  EXPECT_EQ(later, objects->FindByName("改名"));
  // The first registered of two with one name, also once it was named last.
  other->SetName("改名");
  EXPECT_EQ(later, objects->FindByName("改名"));
  objects->RemoveObject(later->GetId());
  EXPECT_EQ(other, objects->FindByName("改名"));
}

TEST_F(SceneTest, ObjectDeletedDirectlyLeavesTheRegistry) {
  SceneObject* below = Shown(100, 100, 10, 10);
  SceneObject* above = Shown(100, 100, 10, 10);
  // Read now, because the object cannot be asked after the delete.
  const uint32_t id = above->GetId();
  // Empties the dirty list, so the rectangle found below can only come from the delete.
  TickAt(20);
  // The destructor has to take the object out of the registry and the draw list and mark its place
  // dirty; otherwise the module would be left with a dangling pointer.
  delete above;  // not through RemoveObject
  EXPECT_EQ(nullptr, objects->FindById(id));
  EXPECT_EQ(1u, objects->GetDrawListSize());
  EXPECT_EQ(below, objects->HitTest(100, 100));
  EXPECT_EQ(std::vector<EngineRect>{MakeRect(95, 95, 105, 105)}, objects->GetDirtyRects());
  // One more paint pass over the remaining object, which must not meet the deleted one.
  TickAt(40);
}

TEST_F(SceneTest, RegisteringTwiceIsRefused) {
  SceneObject* a = objects->CreateSceneObject(nullptr);
  // CreateSceneObject has registered the object already, so this changes neither the count nor its
  // id.
  objects->AddObject(a, nullptr);
  EXPECT_EQ(1u, objects->GetObjectCount());
  EXPECT_EQ(1u, a->GetId());
}

TEST_F(SceneTest, NoFactoryMakesNoPicturesOrCanvases) {
  EXPECT_EQ(nullptr, objects->CreatePicture(nullptr, nullptr));
  EXPECT_EQ(nullptr, objects->CreateCanvas(10, 10, 0xFF00FF, nullptr));
  // The failed calls leave nothing behind in the registry.
  EXPECT_EQ(0u, objects->GetObjectCount());
}

// The children are both registered in the module and owned by their parent. Exactly 5 deaths mean
// that each was deleted once, neither missed nor deleted twice along the two ways.
TEST_F(SceneTest, ShutdownDeletesEveryObject) {
  int deaths = 0;
  struct Mortal : SceneObject {
    explicit Mortal(int* d) : d_(d) {}
    ~Mortal() override { ++*d_; }
    int* d_;
  };
  SceneObject* root = objects->CreateSceneObject(nullptr);
  for (int i = 0; i < 5; ++i) {
    auto* m = new Mortal(&deaths);
    objects->AddObject(m, nullptr);
    root->AddChild(m, kChildDestroy);
  }
  core->UnloadModule(kObjectModuleId);
  EXPECT_EQ(5, deaths);
}

TEST(TransformReachTest, HoldsEveryRectangleTheExactTestFinds) {
  // Turned objects of many sizes and angles against small rectangles placed
  // all around them: the cheap reach never rejects what the exact test finds.
  int found = 0;
  // The angles include unturned, quarter-turned, past half a turn and negative ones, where the
  // extent of a turned rectangle is easy to get wrong.
  for (double angle : {0.0, 1.0, 17.5, 45.0, 90.0, 133.0, 200.0, -30.0}) {
    for (double w : {1.0, 7.0, 32.0, 101.0}) {
      ObjectTransform t;
      // Positions off the whole pixels bring rounding into play: the reach must round outwards or
      // it would lose rectangles at the edge.
      t.x = 500.25;
      t.y = 300.75;
      t.width = w;
      t.height = w * 0.6 + 1;
      t.angle = angle;
      // The largest object is 101 by 61.6 with a half diagonal of about 59, so 120 to each side
      // goes well past its edges at any angle.
      for (int dx = -120; dx <= 120; dx += 3) {
        for (int dy = -120; dy <= 120; dy += 3) {
          const EngineRect r = MakeRect(500 + dx, 300 + dy, 500 + dx + 2, 300 + dy + 2);
          // Only one direction is tested: the reach may be larger than the exact shape, but it may
          // not leave out anything the exact test accepts.
          if (!TransformIntersectsRect(r, t)) continue;
          ++found;
          EngineRect both;
          ASSERT_TRUE(IntersectRects(&both, r, TransformReach(t)))
              << "angle " << angle << " width " << w << " at " << dx << "," << dy;
        }
      }
    }
  }
  // Keeps the test from passing empty, should the exact test never find anything.
  EXPECT_GT(found, 1000);
}

}  // namespace
