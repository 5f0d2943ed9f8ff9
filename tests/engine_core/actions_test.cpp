// The action executor: steps across ticks, intervals, end events, chained
// groups, inner groups, stops and misuse of the group messages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/engine_core/SceneFixture.h"
#include "tests/engine_core/StubModule.h"

namespace {

// Parameters of the test step: a name for the journal and the number of
// steps after which it answers finished.
struct StepParams {
  char name[8];
  int32_t stepsLeft;
};

std::vector<std::string> g_steps;

int32_t CountingStep(SceneObject*, void* params, GameCore*, uint32_t elapsed) {
  StepParams* p = static_cast<StepParams*>(params);
  g_steps.push_back(std::string(p->name) + "@" + std::to_string(elapsed));
  return --p->stepsLeft <= 0 ? 1 : 0;
}

// Records end events: delivered to HandleEvent and offered to OnActionEnded.
class EndWatcher : public SceneObject {
 public:
  int32_t HandleEvent(EventRecord* e) override {
    handled.push_back(e->code);
    return 1;
  }
  int32_t OnActionEnded(EventRecord* e) override {
    ended.push_back(e->code);
    return 1;
  }
  std::vector<uint32_t> handled, ended;
};

class ActionTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    g_steps.clear();
    watcher = new EndWatcher();
    objects->AddObject(watcher, nullptr);
  }
  // Posts a new action like a starter does.
  ActionRecord* Post(const char* name, int32_t steps, uint32_t interval = 0, SceneObject* target = nullptr,
                     uint32_t endCode = 0) {
    ActionRecord* a = objects->NewAction();
    EXPECT_NE(nullptr, a);
    StepParams p{};
    std::strncpy(p.name, name, sizeof p.name - 1);
    p.stepsLeft = steps;
    std::memcpy(a->params, &p, sizeof p);
    a->step = CountingStep;
    a->interval = interval;
    a->target = target;
    if (endCode) a->endEvent = MakeEventRecord(watcher->GetId(), endCode);
    core->PostMessage(kObjectModuleId, kMsgAddAction, reinterpret_cast<MessageWord>(a), 0);
    return a;
  }
  ActionGroup* Begin() {
    ActionGroup* g = objects->NewGroup();
    core->PostMessage(kObjectModuleId, kMsgBeginGroup, reinterpret_cast<MessageWord>(g), 0);
    return g;
  }
  ActionGroup* Next() {
    ActionGroup* g = objects->NewGroup();
    core->PostMessage(kObjectModuleId, kMsgNextGroup, reinterpret_cast<MessageWord>(g), 0);
    return g;
  }
  void End() { core->PostMessage(kObjectModuleId, kMsgEndGroup, 0, 0); }
  std::vector<std::string> TakeSteps() {
    std::vector<std::string> s;
    s.swap(g_steps);
    return s;
  }

  EndWatcher* watcher = nullptr;
};

TEST_F(ActionTest, RecordLayoutAndSerials) {
  ActionRecord* a = objects->NewAction();
  ActionGroup* g = objects->NewGroup();
  ActionRecord* b = objects->NewAction();
  EXPECT_EQ(1u, a->serial);
  EXPECT_EQ(2u, g->serial);  // one counter for actions and groups
  EXPECT_EQ(3u, b->serial);
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(a->params) % alignof(double));
  EXPECT_GE(sizeof(a->params), 64u);
  EXPECT_EQ(sizeof(void*), sizeof(a->target));
  EXPECT_EQ(sizeof(void*), sizeof(a->endEvent.data));
}

TEST_F(ActionTest, IntervalAndElapsed) {
  TickAt(989);  // the module itself ticks every 10 ms: next at 1000
  Post("a", 3, 30);
  TickAt(1000);  // the first tick that sees it: elapsed 0
  TickAt(1020);
  TickAt(1031);
  TickAt(1045);
  TickAt(1065);
  EXPECT_EQ((std::vector<std::string>{"a@0", "a@31", "a@65"}), TakeSteps());
  EXPECT_EQ(0u, objects->GetActionCount());
}

TEST_F(ActionTest, EndEventsOfFinishedAndStoppedActions) {
  Post("done", 1, 0, nullptr, 80000010);
  ActionRecord* stopped = Post("stop", 100, 0, nullptr, 80000011);
  const uint64_t serial = stopped->serial;
  TickAt(20);
  EXPECT_EQ(std::vector<uint32_t>{80000010}, watcher->handled);
  EXPECT_EQ(std::vector<uint32_t>{80000010}, watcher->ended);
  EXPECT_EQ(1u, objects->GetActionCount());
  core->PostMessage(kObjectModuleId, kMsgStopAction, static_cast<MessageWord>(serial), 0);
  TickAt(40);
  EXPECT_EQ(std::vector<uint32_t>{80000010}, watcher->handled);  // not delivered when stopped
  EXPECT_EQ((std::vector<uint32_t>{80000010, 80000011}), watcher->ended);
  EXPECT_EQ(0u, objects->GetActionCount());
}

TEST_F(ActionTest, ChainedGroupsRunOneAfterAnother) {
  Begin();
  Post("a1", 1);
  Post("a2", 2);
  Next();
  Post("b", 1);
  End();
  TickAt(20);
  EXPECT_EQ((std::vector<std::string>{"a1@0", "a2@0"}), TakeSteps());
  TickAt(40);  // a2 finishes; b lies later in the list and steps in the same pass
  EXPECT_EQ((std::vector<std::string>{"a2@20", "b@0"}), TakeSteps());
  EXPECT_EQ(0u, objects->GetActionCount());
  EXPECT_EQ(nullptr, objects->GetOpenGroup());
}

TEST_F(ActionTest, EmptyGroupGivesItsPlaceToTheNext) {
  Begin();
  Next();
  Post("b", 1);
  End();
  TickAt(20);
  EXPECT_EQ(std::vector<std::string>{"b@0"}, TakeSteps());
}

TEST_F(ActionTest, InnerChainCountsAsOneMember) {
  Begin();        // outer
  Post("o", 1);
  Begin();        // inner chain: i1 then i2
  Post("i1", 2);
  Next();
  Post("i2", 2);
  End();          // the inner chain
  Next();         // the group after the outer one
  Post("after", 1);
  End();
  TickAt(20);
  EXPECT_EQ((std::vector<std::string>{"o@0", "i1@0"}), TakeSteps());
  TickAt(40);  // i1 ends, i2 follows; the outer group still waits for i2
  EXPECT_EQ((std::vector<std::string>{"i1@20", "i2@0"}), TakeSteps());
  TickAt(60);
  EXPECT_EQ((std::vector<std::string>{"i2@20", "after@0"}), TakeSteps());
}

TEST_F(ActionTest, StoppingAGroupStopsInnerAndLaterGroups) {
  ActionGroup* outer = Begin();
  Post("o", 100, 0, nullptr, 80000020);
  Begin();
  Post("i", 100, 0, nullptr, 80000021);
  End();
  Next();
  Post("later", 100, 0, nullptr, 80000022);
  End();
  Post("free", 2);
  TickAt(20);
  EXPECT_EQ((std::vector<std::string>{"o@0", "i@0", "free@0"}), TakeSteps());
  core->PostMessage(kObjectModuleId, kMsgStopGroup, reinterpret_cast<MessageWord>(outer), 0);
  TickAt(40);
  EXPECT_EQ(std::vector<std::string>{"free@20"}, TakeSteps());
  EXPECT_TRUE(watcher->handled.empty());
  // The stopped action of the waiting group stays until its group starts:
  // the outer group's end activates it in the same pass (it lies later in
  // the list), and it ends unfinished too.
  EXPECT_EQ((std::vector<uint32_t>{80000020, 80000021, 80000022}), watcher->ended);
  EXPECT_EQ(0u, objects->GetActionCount());
  TickAt(80);
  // A stop for a group that has ended does nothing.
  core->PostMessage(kObjectModuleId, kMsgStopGroup, reinterpret_cast<MessageWord>(outer), 0);
  TickAt(100);
  EXPECT_TRUE(TakeSteps().empty());
}

TEST_F(ActionTest, RemovingAnObjectStopsItsActions) {
  SceneObject* target = Shown(10, 10, 4, 4);
  Post("t", 100, 0, target, 80000030);
  Post("u", 100, 0, watcher);
  TickAt(20);
  TakeSteps();
  objects->RemoveObject(target->GetId());
  EXPECT_EQ(1u, objects->GetActionCount());
  TickAt(40);
  EXPECT_EQ(std::vector<std::string>{"u@20"}, TakeSteps());
  EXPECT_EQ(std::vector<uint32_t>{80000030}, watcher->ended);
  core->PostMessage(kObjectModuleId, kMsgStopTargetActions, static_cast<MessageWord>(watcher->GetId()), 0);
  TickAt(60);
  EXPECT_TRUE(TakeSteps().empty());
  EXPECT_EQ(0u, objects->GetActionCount());
}

TEST_F(ActionTest, ActionForATargetRemovedWhileQueuedNeverSteps) {
  SceneObject* target = Shown(10, 10, 4, 4);
  TickAt(20);
  Post("gone", 3, 0, target, 80000050);  // waits in the queue as message 1023
  objects->RemoveObject(target->GetId());
  TickAt(40);
  TickAt(60);
  EXPECT_TRUE(TakeSteps().empty());
  EXPECT_EQ(0u, objects->GetActionCount());
  EXPECT_TRUE(watcher->handled.empty());
}

class Sink : public StubModule {
 public:
  Sink() : StubModule(kNotificationAddress, "Sink") {}
  int32_t OnMessage(uint32_t msg, MessageWord wparam, MessageWord) override {
    if (msg == kMsgModuleFault && wparam) texts.push_back(reinterpret_cast<const char*>(wparam));
    return kMessageHandled;
  }
  std::vector<std::string> texts;
};

TEST_F(ActionTest, GroupMessagesWithoutBeginAreReported) {
  auto* sink = new Sink();
  ASSERT_EQ(LUMENVAR_RETURN_OK, core->LoadModule(sink, 1, 0));
  End();
  Next();
  TickAt(20);
  TickAt(40);
  EXPECT_EQ((std::vector<std::string>{"can't EndGroup without BeginGroup!",
                                      "can't NextGroup without BeginGroup!"}),
            sink->texts);
  EXPECT_EQ(nullptr, objects->GetOpenGroup());
}

TEST_F(ActionTest, AGroupTakesItsPlaceOnlyOnce) {
  ActionGroup* g = Begin();
  core->PostMessage(kObjectModuleId, kMsgBeginGroup, reinterpret_cast<MessageWord>(g), 0);  // again
  core->PostMessage(kObjectModuleId, kMsgNextGroup, reinterpret_cast<MessageWord>(g), 0);   // and as its own successor
  int foreign = 0;
  core->PostMessage(kObjectModuleId, kMsgBeginGroup, reinterpret_cast<MessageWord>(&foreign), 0);
  Post("a", 1);
  End();
  TickAt(20);
  EXPECT_EQ(std::vector<std::string>{"a@0"}, TakeSteps());
  EXPECT_EQ(nullptr, objects->GetOpenGroup());
  EXPECT_EQ(0, foreign);
}

TEST_F(ActionTest, GroupFinishingWhileOpenStaysUsable) {
  // Built across ticks: the group's only action ends before the group is
  // closed, then more is added to it and a following group is chained.
  ActionGroup* g = Begin();
  Post("a", 1);
  TickAt(20);
  EXPECT_EQ(std::vector<std::string>{"a@0"}, TakeSteps());
  EXPECT_EQ(g, objects->GetOpenGroup());
  ActionGroup* filler = objects->NewGroup();  // takes a pool block if g had been freed
  Post("b", 2);
  TickAt(40);
  EXPECT_EQ(std::vector<std::string>{"b@0"}, TakeSteps());  // the group is active: runs at once
  Next();
  Post("c", 1);
  End();
  TickAt(60);
  EXPECT_EQ((std::vector<std::string>{"b@20", "c@0"}), TakeSteps());
  EXPECT_EQ(nullptr, objects->GetOpenGroup());
  core->PostMessage(kObjectModuleId, kMsgBeginGroup, reinterpret_cast<MessageWord>(filler), 0);
  End();
  TickAt(80);
  EXPECT_EQ(0u, objects->GetActionCount());
}

TEST_F(ActionTest, ChainAcrossTicksWaitsForThePredecessor) {
  Begin();
  Post("a", 2);
  Next();
  TickAt(20);  // a steps once; the open second group has no member yet
  EXPECT_EQ(std::vector<std::string>{"a@0"}, TakeSteps());
  TickAt(40);  // a ends: the open second group becomes the head of the chain
  EXPECT_EQ(std::vector<std::string>{"a@20"}, TakeSteps());
  Post("b", 1);  // added after its predecessor ended: runs without waiting
  End();
  TickAt(60);
  EXPECT_EQ(std::vector<std::string>{"b@0"}, TakeSteps());
}

TEST_F(ActionTest, ShutdownDropsActionsWithoutEndingThem) {
  Post("x", 100, 0, nullptr, 80000040);
  Begin();
  Post("y", 100);
  TickAt(20);
  TakeSteps();
  core->UnloadModule(kObjectModuleId);  // the watcher goes with the module
  EXPECT_TRUE(g_steps.empty());
}

}  // namespace
