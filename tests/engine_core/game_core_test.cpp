// GameCore: loading results, tick order and intervals with a manual clock,
// guarded ticks, posted messages and core commands, the ring limit and the
// property defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/util/EngineDesktop.h"
#include "engine/core/util/GameCore.h"
#include "engine/core/util/GameLog.h"
#include "tests/engine_core/StubModule.h"
#include "tests/engine_core/SystemProbe.h"
#include "tests/engine_core/TempDir.h"

namespace {

// Records what happens to every test module, in order, across modules.
struct Journal {
  // One shared list, so the order of events between different modules can be compared.
  std::vector<std::string> events;
  void Add(const std::string& e) { events.push_back(e); }
};

// A module whose behaviour each test steers through public fields. They are read at the moment of
// the call, so a field has to be set before the call it should affect.
class TestModule : public Module {
 public:
  // Keeps both pointers as they are. The journal must outlive the module, because the destructor
  // still writes to it, and the name must stay valid too; the tests pass string literals.
  TestModule(Journal* j, int32_t id, const char* name = "TestModule") : j_(j), id_(id), name_(name) {}
  ~TestModule() override { j_->Add("delete " + std::to_string(id_)); }
  // Returns whatever initResult holds at load time, so a test that wants a failure sets it before
  // LoadModule. A result of 0 makes the load fail.
  int32_t Init() override {
    j_->Add("init " + std::to_string(id_));
    return initResult;
  }
  int32_t Shutdown() override {
    j_->Add("shutdown " + std::to_string(id_));
    return 1;
  }
  // The tick is journalled before any fault is raised, so a faulting tick still leaves its entry.
  // A throw or a faulting write leaves the method before ProcessQueue, so that tick handles no
  // queued messages.
  int32_t OnTick() override {
    j_->Add("tick " + std::to_string(id_));
    if (throwOnTick) throw std::runtime_error("fault");
    if (writeNullOnTick) {
      volatile int* volatile target = nullptr;  // volatile: the store stays in the code
      *target = 1;                              // an access violation
    }
#ifdef _WIN32
    // The system probes the address under its own handler, which keeps
    // the fault: the tick goes on.
    if (probeOnTick) probed = SystemProbeFindsUnwritableMemory();
#endif
    // With processQueue off, fetched messages stay in the module's queue and a test can count
    // them.
    if (processQueue) ProcessQueue();
    return 1;
  }
  int32_t GetID() const override { return id_; }
  const char* GetName() const override { return name_; }
  // Stores the message together with the receiving module's id, then returns the answer the test
  // chose. SendMessage turns that answer into true or false.
  int32_t OnMessage(uint32_t msg, MessageWord wparam, MessageWord lparam) override {
    received.push_back({id_, msg, wparam, lparam});
    return answer;
  }
  uint32_t GetMaxQueue() const override { return maxQueue; }

  int32_t initResult = 1;
  bool throwOnTick = false;
  bool writeNullOnTick = false;
  bool probeOnTick = false;
  bool probed = false;
  bool processQueue = true;
  int32_t answer = kMessageHandled;
  uint32_t maxQueue = kModuleDefaultMaxQueue;
  std::vector<ModuleMessageEntry> received;

 private:
  Journal* j_;
  int32_t id_;
  const char* name_;
};

// Stands in for the real desktop, so no test opens a box on screen. Only the text of a message box
// is kept; its caption and icon are dropped.
class RecordingDesktop : public EngineDesktop {
 public:
  void ShowMessageBox(const char* text, const char*, EngineBoxIcon) override { boxes.push_back(text); }
  std::string LastErrorText() override { return "the system text"; }
  bool IsMainWindowMinimised() override { return false; }
  bool GetCursorClip(EngineRect*) override { return false; }
  void SetCursorClip(const EngineRect&) override {}
  void ClientOriginOnScreen(void*, int32_t* x, int32_t* y) override { *x = *y = 0; }
  std::vector<std::string> boxes;
};

class GameCoreTest : public ::testing::Test {
 protected:
  // Declared first and so destroyed last, after the core and everything else that may still use
  // the folder.
  TestFolderGuard folder_;

  // The folder and the desktop are set before the core is built, since the core already writes its
  // run log into that folder and reports faults through that desktop.
  void SetUp() override {
    dir = folder_.Hold(MakeTestDir("core"));
    SetAppDir(dir.c_str());
    SetEngineDesktop(&desktop);
    auto c = std::make_unique<ManualEngineClock>();
    // The raw pointer is taken before the move because the core owns the clock afterwards. It is
    // valid only as long as that core lives.
    clock = c.get();
    core = std::make_unique<GameCore>(std::move(c));
  }
  void TearDown() override {
    // The core goes first, while the desktop, the journal and the folder it may use during
    // unloading are still there.
    core.reset();
    SetEngineDesktop(nullptr);
  }
  // Hands a new module to the core, which deletes it on unload. The returned pointer is for
  // setting fields and reading results; a test must not delete it or use it after the module has
  // been unloaded.
  TestModule* Add(int32_t id, bool enable = true, bool guarded = false, const char* name = "TestModule") {
    auto* m = new TestModule(&journal, id, name);
    EXPECT_EQ(LUMENVAR_RETURN_OK, core->LoadModule(m, enable, guarded));
    return m;
  }
  // One engine pass at a chosen time. A module ticks only if more than its interval has passed
  // since its last tick, so the times given matter: with the default of 10, a tick at 20 allows
  // the next one at 31.
  void RunAt(uint64_t now) {
    clock->Set(now);
    core->Run();
  }
  std::string DayLog() { return ReadText(dir + GameLogFileName()); }

  std::string dir;
  Journal journal;
  RecordingDesktop desktop;
  ManualEngineClock* clock = nullptr;
  std::unique_ptr<GameCore> core;
};

// The rows run against one core and build on each other: the clash in the second row exists only
// because the first row left 2001 loaded.
TEST_F(GameCoreTest, LoadResults) {
  struct Case {
    const char* what;
    int32_t id;
    int32_t initResult;
    bool skipInit;
    int32_t expected;
    bool loaded;
  } cases[] = {
      {"fresh id", 2001, 1, false, LUMENVAR_RETURN_OK, true},
      {"id clash", 2001, 1, false, LUMENVAR_RETURN_MODULE_CRASH, true},
      {"init fails", 2002, 0, false, LUMENVAR_RETURN_MODULE_INITIAL_FAILD, false},
      {"init skipped", 2003, 0, true, LUMENVAR_RETURN_OK, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each row, so the init and delete entries looked for below belong to this row's
    // module.
    journal.events.clear();
    auto* m = new TestModule(&journal, c.id, "Named");
    m->initResult = c.initResult;
    if (c.skipInit) m->SetFlags(kModuleSkipInit);
    // When the load fails the core has already deleted m, so the checks below use only the row's
    // id and the journal.
    EXPECT_EQ(c.expected, core->LoadModule(m, 1, 0));
    // For the clash this still finds a module: the one loaded by the first row, not the refused
    // one.
    EXPECT_EQ(c.loaded, core->GetModule(c.id) != nullptr);
    const bool deleted = !journal.events.empty() && journal.events.back() == "delete " + std::to_string(c.id);
    EXPECT_EQ(c.expected != LUMENVAR_RETURN_OK, deleted);
    const bool initRan = std::find(journal.events.begin(), journal.events.end(),
                                   "init " + std::to_string(c.id)) != journal.events.end();
    // A clash is refused before Init is called. A module that skips Init loads even though its
    // initResult is 0, because nobody asks for that result.
    EXPECT_EQ(!c.skipInit && c.expected != LUMENVAR_RETURN_MODULE_CRASH, initRan);
  }
  const std::string log = DayLog();
  EXPECT_NE(std::string::npos, log.find("GameCore::LoadModule---->LUMENVAR_RETURN_MODULE_CRASH\r\n"));
  const size_t failed = log.find("GameCore::LoadModule---->LUMENVAR_RETURN_MODULE_INITIAL_FAILD\r\n");
  ASSERT_NE(std::string::npos, failed);
  // The search starts at the failure line, so the module name has to come after it in the log.
  EXPECT_NE(std::string::npos, log.find("ErrorModuleNamed\r\n", failed));
  // The first module of the clashing id keeps running.
  RunAt(100);
  // Modules 2001 and 2003 are loaded, so the pass adds "tick 2001" and "tick 2003" in load order,
  // and the last entry but one is 2001's.
  EXPECT_EQ("tick 2001", journal.events[journal.events.size() - 2]);
}

// With a module loaded at the notification address, the failure goes to it as a message and the
// day log gets no line. The message has arrived when LoadModule returns; no tick is needed.
TEST_F(GameCoreTest, ReportsGoToANotificationModuleWhenOneIsLoaded) {
  TestModule* sink = Add(kNotificationAddress);
  auto* m = new TestModule(&journal, 2002);
  m->initResult = 0;
  EXPECT_EQ(LUMENVAR_RETURN_MODULE_INITIAL_FAILD, core->LoadModule(m, 1, 0));
  ASSERT_EQ(1u, sink->received.size());
  EXPECT_EQ(kMsgModuleInitFailed, sink->received[0].msg);
  EXPECT_EQ(std::string::npos, DayLog().find("INITIAL_FAILD"));
}

// Modules tick in the order they were loaded, not by id: 1005 comes before 1002. Each keeps its
// own interval.
TEST_F(GameCoreTest, TickOrderAndIntervals) {
  Add(1001);
  TestModule* input = Add(1005);
  input->SetInterval(100);
  Add(1002);
  // 11 is more than the default interval of 10 after the start at 0, but not more than 1005's 100,
  // so 1005 stays out of this pass.
  RunAt(11);
  EXPECT_EQ((std::vector<std::string>{"init 1001", "init 1005", "init 1002", "tick 1001", "tick 1002"}),
            journal.events);
  journal.events.clear();
  RunAt(21);  // exactly the interval after 11: no tick
  EXPECT_TRUE(journal.events.empty());
  RunAt(22);
  EXPECT_EQ((std::vector<std::string>{"tick 1001", "tick 1002"}), journal.events);
  journal.events.clear();
  // 101 is the first time that is more than 100 after 0, so 1005 now ticks in its place between
  // the other two.
  RunAt(101);
  EXPECT_EQ((std::vector<std::string>{"tick 1001", "tick 1005", "tick 1002"}), journal.events);
  EXPECT_EQ(101u, input->GetLastTick());
}

// Update returns 1 for an enabled module whether or not the tick was due, so the return value
// alone doesn't tell that it ticked; the journal does. From a tick at 100, 110 is too early and
// 111 is due.
TEST_F(GameCoreTest, UpdateGate) {
  TestModule* m = Add(3000);
  EXPECT_EQ(1, m->Update(100));
  journal.events.clear();
  EXPECT_EQ(1, m->Update(110));
  EXPECT_TRUE(journal.events.empty());
  EXPECT_EQ(1, m->Update(111));
  EXPECT_EQ(1u, journal.events.size());
  m->Disable();
  // Far more than the interval has passed, so the 0 comes from the module being disabled.
  EXPECT_EQ(0, m->Update(500));
}

TEST_F(GameCoreTest, DisabledModuleCollectsButDoesNotTick) {
  TestModule* m = Add(3000, false);
  // Keeps the queue count independent of ticking: even if the module did tick by mistake, the
  // message would still be there, and only the journal check would fail.
  m->processQueue = false;
  core->PostMessage(3000, 77, 1, 2);
  RunAt(50);
  EXPECT_EQ(1u, m->GetQueuedCount());
  // The message has left the core's list for the module's own queue, although the module is
  // disabled.
  EXPECT_EQ(0u, core->GetPostedCount());
  EXPECT_EQ(journal.events.end(), std::find(journal.events.begin(), journal.events.end(), "tick 3000"));
}

// Each row puts a guarded module that misbehaves in front of a plain one. The guard has to end
// only the faulty tick: the next module still ticks, the run lock is released and the faulty
// module stays loaded but disabled.
TEST_F(GameCoreTest, GuardedFaultDisablesAndReports) {
  enum Action { kThrow, kWriteNull, kProbe };
  struct Case {
    const char* what;
    Action action;
    bool faults;
  } cases[] = {
      {"exception", kThrow, true},
#ifdef _WIN32
      {"write through a null pointer", kWriteNull, true},
      {"a fault that a system routine handles itself", kProbe, false},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The old core goes before the journal is cleared, since unloading its modules writes shutdown
    // and delete entries that would otherwise leak into this row.
    core.reset();
    journal.events.clear();
    desktop.boxes.clear();
    // A new clock belongs to the new core, and time starts over: the row before ended at 60, this
    // one runs at 20 again.
    auto clk = std::make_unique<ManualEngineClock>();
    clock = clk.get();
    core = std::make_unique<GameCore>(std::move(clk));
    TestModule* bad = Add(1003, true, true, "PaintModule");
    bad->throwOnTick = c.action == kThrow;
    bad->writeNullOnTick = c.action == kWriteNull;
    bad->probeOnTick = c.action == kProbe;
    Add(1004);
    RunAt(20);
    EXPECT_EQ(!c.faults, bad->IsEnabled());
    EXPECT_NE(nullptr, core->GetModule(1003));  // stays loaded
    EXPECT_EQ("tick 1004", journal.events.back());
    // A lock left held by the broken-off tick would show here as a count above 0.
    EXPECT_EQ(0u, core->GetRunLock().HeldCount());
    if (!c.faults) {
      EXPECT_TRUE(bad->probed);
      EXPECT_TRUE(desktop.boxes.empty());
      // A fault the system routine handles itself must not count as one: the module goes on, is
      // not disabled and no box appears.
      continue;
    }
    ASSERT_EQ(1u, desktop.boxes.size());
    // The text carries the module's own name, and the same text goes to the day log.
    EXPECT_EQ("模块:<PaintModule>因故障关闭!", desktop.boxes[0]);
    EXPECT_NE(std::string::npos, DayLog().find("模块:<PaintModule>因故障关闭!\r\n"));
    RunAt(40);  // disabled: no second fault
    EXPECT_EQ(1u, desktop.boxes.size());
    bad->Enable();  // the core and the guard still work after the fault
    RunAt(60);
    EXPECT_EQ(2u, desktop.boxes.size());
  }
}

TEST_F(GameCoreTest, PostedMessagesReachTheirModuleOnItsTick) {
  TestModule* a = Add(3000);
  core->PostMessage(3000, 5, 6, 7);
  core->PostMessage(3001, 8, 0, 0);
  // The return value is the number of messages waiting, counting this one and the one for 3001,
  // which has no module yet.
  EXPECT_EQ(3u, core->PostMessage(3000, 9, 0, 0));
  RunAt(20);
  ASSERT_EQ(2u, a->received.size());
  EXPECT_EQ(5u, a->received[0].msg);
  EXPECT_EQ(6, a->received[0].wparam);
  EXPECT_EQ(7, a->received[0].lparam);
  // The message for 3001 lies between the two and is passed over without disturbing their order.
  EXPECT_EQ(9u, a->received[1].msg);
  EXPECT_EQ(1u, core->GetPostedCount());  // 3001 is not loaded: it waits
  TestModule* b = Add(3001);
  RunAt(40);
  ASSERT_EQ(1u, b->received.size());
  EXPECT_EQ(0u, core->GetPostedCount());
}

// SendMessage delivers during the call, without a Run. It is true for a nonzero answer and false
// for 0 or an address with no module; the core itself answers true here even to message 12345.
TEST_F(GameCoreTest, SendMessageAnswers) {
  TestModule* a = Add(3000);
  EXPECT_TRUE(core->SendMessage(3000, 1, 0, 0));
  a->answer = 0;
  EXPECT_FALSE(core->SendMessage(3000, 1, 0, 0));
  EXPECT_FALSE(core->SendMessage(4444, 1, 0, 0));
  EXPECT_TRUE(core->SendMessage(kCoreAddress, 12345, 0, 0));
}

TEST_F(GameCoreTest, CoreCommandsRunAtTheEndOfTheTick) {
  Add(1001);
  TestModule* music = Add(1004);
  // The command carries the address of the id, not the id, so the variable has to live until the
  // Run that handles the command.
  int32_t musicId = 1004;
  core->PostMessage(kCoreAddress, kMsgDisableModule, reinterpret_cast<MessageWord>(&musicId), 0);
  RunAt(20);
  EXPECT_EQ("tick 1004", journal.events.back());  // it still ticked in this tick
  EXPECT_FALSE(music->IsEnabled());
  core->PostMessage(kCoreAddress, kMsgEnableModule, reinterpret_cast<MessageWord>(&musicId), 0);
  RunAt(40);
  EXPECT_TRUE(music->IsEnabled());
  auto* late = new TestModule(&journal, 1005);
  // For loading, the word is the module pointer itself, and the core owns the module once it has
  // loaded it. With 0 as the second word it comes up disabled and guarded.
  core->PostMessage(kCoreAddress, kMsgLoadModule, reinterpret_cast<MessageWord>(late), 0);
  RunAt(60);
  ASSERT_EQ(late, core->GetModule(1005));
  EXPECT_FALSE(late->IsEnabled());
  EXPECT_TRUE(late->IsGuarded());
  int32_t lateId = 1005;
  core->PostMessage(kCoreAddress, kMsgUnloadModule, reinterpret_cast<MessageWord>(&lateId), 0);
  RunAt(80);
  EXPECT_EQ(nullptr, core->GetModule(1005));
  EXPECT_EQ("delete 1005", journal.events.back());
}

// A module that unloads itself while its tick runs.
class SelfUnloading : public TestModule {
 public:
  using TestModule::TestModule;
  // The local id is enough here because SendMessage handles the command before it returns; a
  // posted command would read it after this frame is gone.
  int32_t OnTick() override {
    int32_t id = GetID();
    GetCore()->SendMessage(kCoreAddress, kMsgUnloadModule, reinterpret_cast<MessageWord>(&id), 0);
    return TestModule::OnTick();  // still alive until the tick ends
  }
};

TEST_F(GameCoreTest, ModuleUnloadedDuringItsTickIsDeletedAfterTheTick) {
  auto* m = new SelfUnloading(&journal, 3000);
  ASSERT_EQ(LUMENVAR_RETURN_OK, core->LoadModule(m, 1, 0));
  Add(3001);
  RunAt(20);
  // The shutdown comes at once, inside 3000's tick, but the delete waits until 3001 has ticked as
  // well. Deleting earlier would destroy the object whose OnTick is still on the stack.
  EXPECT_EQ((std::vector<std::string>{"init 3000", "init 3001", "shutdown 3000", "tick 3000",
                                      "tick 3001", "delete 3000"}),
            journal.events);
  EXPECT_EQ(std::vector<int32_t>{3001}, core->GetLoadOrder());
}

// Ring and limit are 1024 here. At 210 the ring takes 1025 messages without a report; with the
// next message at 220 it is found over the limit, emptied and reported once, and that message is
// the only one left.
TEST_F(GameCoreTest, RingOverItsLimitIsClearedWithReport) {
  TestModule* sink = Add(kNotificationAddress);
  TestModule* input = Add(kInputModuleId);
  input->maxQueue = 1024;
  input->SetInterval(100);
  // Ticks the input module at 200, so neither 210 nor 220 is more than 100 later and nothing
  // empties the ring by handling it.
  RunAt(200);
  for (int i = 0; i < 1025; ++i) core->PostMessage(kInputModuleId, 1, i, 0);
  RunAt(210);  // fetched, interval not passed: 1025 wait in the ring
  EXPECT_EQ(1025u, input->GetQueuedCount());
  EXPECT_TRUE(sink->received.empty());
  core->PostMessage(kInputModuleId, 2, 0, 0);
  RunAt(220);
  ASSERT_EQ(1u, sink->received.size());
  EXPECT_EQ(kMsgQueueOverflow, sink->received[0].msg);
  // Here the word holds the module's id directly, unlike the core commands, which take an address.
  EXPECT_EQ(kInputModuleId, sink->received[0].wparam);
  EXPECT_EQ(1u, input->GetQueuedCount());  // only the message posted afterwards
}

// Ten posts more than the cap leave the count at the cap, so reports with no receiver cannot pile
// up without end. The log names the address once messages are dropped.
TEST_F(GameCoreTest, ReportsToNobodyAreBounded) {
  for (uint32_t i = 0; i < kMaxUnclaimedPosts + 10; ++i) {
    core->PostMessage(kNotificationAddress, kMsgModuleFault, 0, 0);
  }
  EXPECT_EQ(kMaxUnclaimedPosts, core->GetPostedCount());
  EXPECT_NE(std::string::npos, DayLog().find("nobody takes messages for 1010"));
}

TEST_F(GameCoreTest, UnloadInLoadOrder) {
  Add(1001);
  Add(1002);
  Add(1003);
  EXPECT_EQ(LUMENVAR_RETURN_MODULE_NOT_FOUND, core->UnloadModule(9999));
  journal.events.clear();
  core->UnloadAll();
  // Each module is shut down and deleted before the next one is touched.
  EXPECT_EQ((std::vector<std::string>{"shutdown 1001", "delete 1001", "shutdown 1002", "delete 1002",
                                      "shutdown 1003", "delete 1003"}),
            journal.events);
}

TEST_F(GameCoreTest, PropertiesAndWindow) {
  // Before SetWindow the properties are still unset: -1 stands for a missing number and null for a
  // missing string. The same index 5 gives 14 afterwards.
  EXPECT_EQ(-1, core->GetIntProperty(5));
  EXPECT_EQ(nullptr, core->GetStringProperty(22));
  // Only its address is used, as an opaque window handle.
  int window = 0;
  core->SetWindow(&window);
  EXPECT_EQ(&window, core->GetWindow());
  // Index 16 holds a real 0, which differs from the -1 of an unset index such as 12345.
  struct IntCase {
    int32_t index, value;
  } ints[] = {{3, 22}, {5, 14}, {8, 0xFFFFFF}, {11, 0xFF0080}, {16, 0}, {17, 19840388}, {12345, -1}};
  for (const IntCase& c : ints) EXPECT_EQ(c.value, core->GetIntProperty(c.index)) << c.index;
  EXPECT_STREQ("ScrollBar_VertBack", core->GetStringProperty(22));
  EXPECT_STREQ("ScrollBar_HorzRightBtn", core->GetStringProperty(31));
  EXPECT_EQ(nullptr, core->GetStringProperty(32));
  core->SetIntProperty(50007, 3);
  EXPECT_EQ(3, core->GetIntProperty(50007));
  core->SetStringProperty(22, "Other");
  EXPECT_STREQ("Other", core->GetStringProperty(22));
  const std::string run = ReadText(dir + kRunLogFileName);
  EXPECT_NE(std::string::npos, run.find("     GameCore Start\r\n"));
  EXPECT_NE(std::string::npos, run.find("     LumenvarVesion:1.000000\r\n"));
  EXPECT_NE(std::string::npos, run.find("     LumenvarLastBulid:<"));
}

// A module whose tick only raises a flag.
class FlagModule : public StubModule {
 public:
  FlagModule() : StubModule(3100, "FlagModule") {}
  int32_t OnTick() override {
    ticked = true;
    return 1;
  }
  // Atomic because the engine thread writes it while the test thread reads it.
  std::atomic<bool> ticked{false};
};

TEST(GameCoreLockTest, TickWaitsWhileAnotherThreadHoldsTheRunLock) {
  auto c = std::make_unique<ManualEngineClock>();
  ManualEngineClock* clock = c.get();
  GameCore core(std::move(c));
  auto* m = new FlagModule();
  ASSERT_EQ(LUMENVAR_RETURN_OK, core.LoadModule(m, 1, 0));
  // 100 is well past the default interval, so only the lock can keep the tick from happening.
  clock->Set(100);
  std::atomic<bool> locked{false}, release{false};
  std::thread holder([&] {
    core.Lock();  // what code off the engine thread does before touching the scene
    core.Lock();  // the same thread may enter again
    locked = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // One Unlock for each Lock: after the first the thread still holds the lock, and the engine
    // can go on only after the second.
    core.Unlock();
    core.Unlock();
  });
  while (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::thread engine([&] { core.Run(); });
  // Gives the engine thread time to reach the lock. If it starts late the check below still holds,
  // so a slow machine cannot make it fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(m->ticked);
  release = true;
  holder.join();
  // Once the engine thread has been joined its Run is complete, so the flag and the lock count are
  // final.
  engine.join();
  EXPECT_TRUE(m->ticked);
  EXPECT_EQ(0u, core.GetRunLock().HeldCount());
}

// A source whose counter (1000 counts a second) and tick count the test
// sets.
class ScriptedClockSource : public EngineClockSource {
 public:
  int64_t ReadCounter() override { return counter; }
  // At 1000 counts a second one count is one millisecond, so counter differences can be read as
  // times directly.
  int64_t CounterFrequency() override { return 1000; }
  uint32_t TickCount() override { return tick; }
  int64_t counter = 0;
  uint32_t tick = 0;
};

TEST(EngineClockTest, CounterReadingsWithTheTickCountAfterAResetAndWhenTheCounterRunsBack) {
  ScriptedClockSource source;
  source.counter = 5000;
  source.tick = 100000;
  // The clock takes its starting point here, counter 5000 and tick count 100000, so both have to
  // be set before.
  EngineClock clock(&source);
  struct Step {
    const char* what;
    int32_t reset;  // -1: no reset before the reading
    int64_t counter;
    uint32_t tick;
    uint64_t expected;
  } steps[] = {
      {"the first reading comes from the tick count", -1, 5003, 100007, 7},
      {"then the counter", -1, 5010, 100008, 10},
      {"the counter ran back: the tick count", -1, 5004, 100012, 12},
      {"the counter again once it is ahead", -1, 5020, 100013, 20},
      {"a reset to 5000 ms across the tick count's wrap", 5000, 6000, 210, 5010},
      {"counting on from the offset", -1, 6020, 215, 5020},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // Reset takes new starting points from the source, so they are set first. From counter 6000
    // and tick count 200 with offset 5000, the tick count 210 gives 5010, and later the counter
    // 6020 gives 5020.
    if (s.reset >= 0) {
      source.counter = s.counter;
      source.tick = 200;
      clock.Reset(uint32_t(s.reset));
    }
    source.counter = s.counter;
    source.tick = s.tick;
    EXPECT_EQ(s.expected, clock.GetTime());
  }
}

TEST(EngineClockTest, TheSystemClockCountsFromItsReset) {
  EngineClock c;
  c.Reset(5000);
  EXPECT_GE(c.GetTime(), 5000u);
  // The bounds leave a minute of slack, so a slow run does not fail the test.
  EXPECT_LT(c.GetTime(), 65000u);
  GameCore core;
  EXPECT_LT(core.GetTime(), 60000u);
}

TEST(ModuleMessageQueueTest, GrowsInOrder) {
  ModuleMessageQueue q;
  for (uint32_t i = 0; i < 40; ++i) {
    ModuleMessageEntry e;
    e.msg = i;
    q.Push(e);
    // Popping while pushing moves the front of the queue along, so it has to grow from a start
    // other than its first slot. A pop always follows a push, so it never finds the queue empty.
    if (i % 3 == 0) {
      ModuleMessageEntry out;
      ASSERT_TRUE(q.Pop(&out));
    }
  }
  // 40 pushed, and 14 popped for i = 0, 3, ... 39, leaves 26: the messages 14 to 39.
  EXPECT_EQ(26u, q.GetCount());
  uint32_t last = 0;
  ModuleMessageEntry out;
  bool first = true;
  while (q.Pop(&out)) {
    // The first message has nothing before it to be compared with; each later one must be larger
    // than the last.
    if (!first) {
      EXPECT_GT(out.msg, last);
    }
    last = out.msg;
    first = false;
  }
  EXPECT_EQ(39u, last);
  EXPECT_TRUE(q.IsEmpty());
}

}  // namespace
