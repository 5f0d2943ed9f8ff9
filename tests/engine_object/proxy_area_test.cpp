// ProxyObject's answers from and redirections to its body, a body that goes
// first, shutdown in either registration order, and AreaObject's layout
// hook and run lock.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/object/AreaObject.h"
#include "engine/core/scene/EngineEvent.h"
#include "engine/core/object/ProxyObject.h"
#include "tests/engine_core/SceneFixture.h"

namespace {

// Pins down how a ProxyObject stands in for another scene object, its body, and how AreaObject
// runs its layout hook and lends out the core's run lock. The proxy tests register a Widget and a
// body with the object module, link them with SetBody, then act on one and read the other. State()
// shows an object's own record, while getters such as GetX may answer from the body, so comparing
// the two tells where a value came from. Later tests break the link by replacement, removal,
// reparenting and shutdown.
constexpr uint32_t kWidgetFlags = 0x1BC0EB;

class Widget : public ProxyObject {
 public:
  // Records the code before the base class acts on the event, and returns the base's result, so
  // recording leaves the handling unchanged.
  int32_t HandleEvent(EventRecord* e) override {
    codes.push_back(e->code);
    return ProxyObject::HandleEvent(e);
  }
  std::vector<uint32_t> codes;
};

class Panel : public AreaObject {
 public:
  void OnLayout() override { ++layouts; }
  int layouts = 0;
};

class ProxyTest : public SceneTest {
 protected:
  // The object module takes over the raw pointer, so tests don't delete it.
  Widget* NewWidget() {
    Widget* w = new Widget();
    objects->AddObject(w, nullptr);
    return w;
  }
  // x and y are the centre: a body at x 300 with width 60 has its left edge at 270.
  SceneObject* NewBody(double x, double y, double w, double h) { return Shown(x, y, w, h); }
};

TEST_F(ProxyTest, GettersFollowTheBodyFlags) {
  Widget* proxy = NewWidget();
  proxy->MoveTo(10, 10);
  proxy->SetSize(2, 2);
  SceneObject* body = NewBody(300, 200, 60, 40);
  body->SetAlpha(0.5);

  // The proxy keeps its own place and size throughout, so each wrong source shows. Its left edge
  // is 10 - 2 / 2 = 9, the body's 300 - 60 / 2 = 270. With kChildAlpha alone, alpha is 0.5 from
  // the body while x stays 10.
  struct Case {
    uint32_t flags;
    bool geometry;  // x, y, width and the edges answer from the body
    bool alpha;
  } cases[] = {{kWidgetFlags, true, true}, {0, false, false}, {kChildAlpha, false, true}};
  for (const Case& c : cases) {
    // Setting the same body again puts the new flags in force; no detaching is needed between
    // cases.
    proxy->SetBody(body, c.flags);
    EXPECT_EQ(c.geometry ? 300.0 : 10.0, proxy->GetX()) << c.flags;
    EXPECT_EQ(c.geometry ? 60.0 : 2.0, proxy->GetWidth()) << c.flags;
    EXPECT_EQ(c.geometry ? 270.0 : 9.0, proxy->GetLeft()) << c.flags;
    EXPECT_EQ(c.alpha ? 0.5 : proxy->State().alpha, proxy->GetAlpha()) << c.flags;
    // The point is the body's centre and lies far outside the proxy's own 2 x 2 square, so a hit
    // can come only through the body.
    EXPECT_EQ(c.geometry, proxy->HitTest(300, 200)) << c.flags;
    // Flags, interactivity and layer answer from any body.
    EXPECT_EQ(body->GetFlags(), proxy->GetFlags());
  }
}

TEST_F(ProxyTest, RedirectedOperationsReachTheBodyWhateverItsFlags) {
  Widget* proxy = NewWidget();
  SceneObject* body = NewBody(300, 200, 60, 40);
  proxy->SetBody(body, 0);
  // SetBody marks the proxy's own record even with flags 0, which makes the module's hit test pass
  // over it.
  EXPECT_TRUE(proxy->State().flags & kSceneHitTransparent);
  proxy->AddFlags(kSceneHidden);
  EXPECT_TRUE(body->State().flags & kSceneHidden);
  EXPECT_FALSE(proxy->State().flags & kSceneHidden);
  SceneObject* child = NewBody(0, 0, 1, 1);
  // The child lands in the body's list, and the proxy looks up that child's flags there.
  proxy->AddChild(child, kChildMove);
  EXPECT_TRUE(body->HasChild(child->GetId()));
  EXPECT_EQ(uint32_t(kChildMove), proxy->GetChildFlags(child->GetId()));
  // The body's own link is still read from the proxy's list.
  EXPECT_EQ(uint32_t(kChildSubscribe), proxy->GetChildFlags(body->GetId()));
  proxy->SetLayer(7);
  EXPECT_EQ(7u, body->GetLayer());
  EXPECT_EQ(7u, proxy->GetLayer());
}

TEST_F(ProxyTest, SecondBodyReplacesTheFirstWhichStaysRegistered) {
  Widget* proxy = NewWidget();
  // Without a body, GetBody returns the proxy itself, not null.
  EXPECT_EQ(proxy, proxy->GetBody());
  SceneObject* first = NewBody(1, 1, 1, 1);
  SceneObject* second = NewBody(2, 2, 1, 1);
  proxy->SetBody(first, kWidgetFlags);
  proxy->SetBody(second, kWidgetFlags);
  EXPECT_EQ(second, proxy->GetBody());
  // The count comes from the proxy's own list: the second body has no children, so the 1 is the
  // body's link.
  EXPECT_EQ(1u, proxy->GetChildCount());
  EXPECT_EQ(nullptr, first->GetParent());
  EXPECT_EQ(first, objects->FindById(first->GetId()));
  proxy->SetBody(nullptr, kWidgetFlags);
  EXPECT_EQ(proxy, proxy->GetBody());
  EXPECT_TRUE(proxy->State().flags & kSceneHitTransparent);  // for good
}

// With every id 0, a match by id would take the first body for the second; the link has to be told
// by pointer.
TEST_F(ProxyTest, UnregisteredBodiesAreToldApartWhenReplaced) {
  ProxyObject proxy;  // nothing registered: every id is 0
  SceneObject first, second;
  proxy.SetBody(&first, kWidgetFlags);
  proxy.SetBody(&second, kWidgetFlags);
  EXPECT_EQ(&second, proxy.GetBody());
  EXPECT_EQ(&proxy, second.GetParent());
  EXPECT_EQ(nullptr, first.GetParent());
  EXPECT_EQ(1u, proxy.GetChildCount());
  // Locals die in reverse order, the bodies before the proxy, so the link is dropped while both
  // ends still exist.
  proxy.SetBody(nullptr, 0);
}

TEST_F(ProxyTest, SetEnabledReachesTheBodyAndTellsTheProxyAtOnce) {
  Widget* proxy = NewWidget();
  SceneObject* body = NewBody(300, 200, 60, 40);
  proxy->SetBody(body, kWidgetFlags);
  proxy->SetEnabled(false);
  EXPECT_FALSE(body->IsInteractive());
  // No tick runs in between, so the event arrives inside SetEnabled. Comparing the whole vector
  // also shows that SetBody sent the proxy none.
  EXPECT_EQ(std::vector<uint32_t>{kEventObjectDisabled}, proxy->codes);
  proxy->SetEnabled(true);
  EXPECT_TRUE(body->IsInteractive());
  EXPECT_EQ(kEventObjectEnabled, proxy->codes.back());
}

TEST_F(ProxyTest, RoutesSubscribedOnTheProxyAreRepeatedOnTheBody) {
  Widget* proxy = NewWidget();
  SceneObject* body = NewBody(300, 200, 60, 40);
  proxy->SetBody(body, kWidgetFlags);
  proxy->SubscribeSelf(kEventLeftClick);
  const EventRecord* route = body->FindSubscription(kEventLeftClick);
  ASSERT_NE(nullptr, route);
  // The body's route names the proxy as target, so a click that hits the body is delivered to the
  // proxy.
  EXPECT_EQ(proxy->GetId(), route->target);
  // The object module's hit test passes the proxy over and finds the body.
  EXPECT_EQ(body, objects->HitTest(300, 200));
}

TEST_F(ProxyTest, ABodyRemovedFirstLeavesNoDanglingLink) {
  Widget* proxy = NewWidget();
  proxy->MoveTo(5, 6);
  SceneObject* body = NewBody(300, 200, 60, 40);
  proxy->SetBody(body, kWidgetFlags);
  objects->RemoveObject(body->GetId());
  EXPECT_EQ(proxy, proxy->GetBody());
  // The 5 was stored before SetBody and survived the link untouched.
  EXPECT_EQ(5.0, proxy->GetX());  // its own again, no read of the dead body
  proxy->AddFlags(kSceneHidden);
  EXPECT_TRUE(proxy->State().flags & kSceneHidden);
  EXPECT_EQ(0u, proxy->GetChildCount());
}

TEST_F(ProxyTest, BodyTakenByAnotherParentIsForgotten) {
  Widget* proxy = NewWidget();
  SceneObject* body = NewBody(300, 200, 60, 40);
  SceneObject* other = NewBody(0, 0, 1, 1);
  proxy->SetBody(body, kWidgetFlags);
  // Taking the body as a child elsewhere must also clear the proxy's link, or GetBody would still
  // return an object it no longer holds.
  other->AddChild(body, 0);
  EXPECT_EQ(proxy, proxy->GetBody());
}

// Shutdown of the object module in either registration order (the body
// before the proxy, or after it) leaves nothing behind (checked by ASan).
TEST(ProxyShutdownTest, EitherRegistrationOrder) {
  for (bool bodyFirst : {true, false}) {
    GameCore core(std::make_unique<ManualEngineClock>());
    ObjectModule* objects = new ObjectModule();
    ASSERT_EQ(LUMENVAR_RETURN_OK, core.LoadModule(objects, 1, 0));
    SceneObject* body = nullptr;
    if (bodyFirst) {
      body = new SceneObject();
      objects->AddObject(body, nullptr);
    }
    ProxyObject* proxy = new ProxyObject();
    objects->AddObject(proxy, nullptr);
    if (!bodyFirst) {
      body = new SceneObject();
      objects->AddObject(body, nullptr);
    }
    // The flags change with the order: 0 when the body came first, kWidgetFlags when the proxy
    // did.
    proxy->SetBody(body, bodyFirst ? 0 : kWidgetFlags);
    // A second pair, registered proxy first in both passes, is linked with kChildMove alone.
    ProxyObject* withoutDestroyFlag = new ProxyObject();
    objects->AddObject(withoutDestroyFlag, nullptr);
    SceneObject* body2 = new SceneObject();
    objects->AddObject(body2, nullptr);
    withoutDestroyFlag->SetBody(body2, kChildMove);
    core.UnloadAll();
    EXPECT_EQ(nullptr, core.GetModule(kObjectModuleId));
  }
}

TEST_F(ProxyTest, AreaLayoutRunsOnEverySetArea) {
  Panel* panel = new Panel();
  objects->AddObject(panel, nullptr);
  const EngineRect r = MakeRect(0, 0, 800, 600);
  panel->SetArea(r);
  // The same rectangle again still runs OnLayout, so the area isn't compared with the old one
  // first.
  panel->SetArea(r);
  EXPECT_EQ(2, panel->layouts);
  EngineRect out;
  EXPECT_EQ(r, *panel->GetArea(&out));
  EXPECT_EQ(1, panel->GetType());
  EXPECT_EQ(4, Widget().GetType());
}

TEST_F(ProxyTest, LockCoreHoldsOffATickOnAnotherThread) {
  Panel* panel = new Panel();
  objects->AddObject(panel, nullptr);
  panel->LockCore();
  panel->LockCore();  // the holder may enter again
  EXPECT_EQ(2u, core->GetRunLock().HeldCount());
  std::atomic<bool> ran{false};
  std::thread tick([&] {
    core->Run();
    ran = true;
  });
  // Gives the other thread time to reach the lock. A slow start can't fail the test, since ran
  // stays false for as long as the lock is held.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(ran);
  panel->UnlockCore();
  // The lock counts entries, so two LockCore calls need two unlocks; with one left out, join would
  // wait forever.
  panel->UnlockCore();
  // Joining before the check ensures that Run has returned and ran is set.
  tick.join();
  EXPECT_TRUE(ran);
  Panel unregistered;
  unregistered.LockCore();  // no core: nothing
  unregistered.UnlockCore();
}

}  // namespace
