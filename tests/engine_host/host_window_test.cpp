// The host window on real Win32 windows under the test's display: timer
// ids, module load and unload order, a module that fails to load, the view
// in step with the client size, the mouse capture and focus rules, the
// messages answered without default processing, WM_COPYDATA to the root
// scene, and the 5 ms timer driving real ticks.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object/AreaObject.h"
#include "engine/core/input/InputModule.h"
#include "engine/core/host/LumenvarWnd.h"
#include "engine/core/scene/ObjectModule.h"
#include "engine/core/paint/MemoryPaintModule.h"
#include "tests/window_support/WaitUntil.h"

namespace {

// Shared by all module classes below: Init and Shutdown append "init X" or "down X" in the order
// the host calls them. Nothing empties it automatically, so a test that compares it clears it
// first, and clears it again before closing the window to see the shutdown lines alone.
std::vector<std::string> g_journal;

// A module that records its start and end and may refuse to start.
class FakeModule : public Module {
 public:
  FakeModule(int32_t id, const char* name, bool fails = false) : id_(id), name_(name), fails_(fails) {}
  int32_t Init() override {
    // Journaled before the result is chosen, so a module that refuses to start still leaves its
    // "init" line.
    g_journal.push_back(std::string("init ") + name_);
    // 0 is the refusal and 1 the success.
    return fails_ ? 0 : 1;
  }
  int32_t Shutdown() override {
    g_journal.push_back(std::string("down ") + name_);
    return 1;
  }
  int32_t OnTick() override {
    ++ticks;
    return 1;
  }
  int32_t GetID() const override { return id_; }
  const char* GetName() const override { return name_; }
  int32_t OnMessage(uint32_t, MessageWord, MessageWord) override { return 0; }
  int ticks = 0;

 private:
  int32_t id_;
  // Only the pointer is kept, so the name must outlive the module; the callers here pass string
  // literals.
  const char* name_;
  bool fails_;
};

// An object module that journals like the fakes.
class JournalObjectModule : public ObjectModule {
 public:
  int32_t Init() override {
    // Written before the base class runs, so the line marks when the host called, whatever the
    // real start returns.
    g_journal.push_back("init ObjectModule");
    return ObjectModule::Init();
  }
  int32_t Shutdown() override {
    g_journal.push_back("down ObjectModule");
    return ObjectModule::Shutdown();
  }
};

// A paint module on the memory back end that journals like the fakes.
class JournalPaintModule : public MemoryPaintModule {
 public:
  int32_t Init() override {
    g_journal.push_back("init PaintModule");
    return MemoryPaintModule::Init();
  }
  int32_t Shutdown() override {
    g_journal.push_back("down PaintModule");
    return MemoryPaintModule::Shutdown();
  }
};

// A root scene that only records: how often it was laid out, and the bytes of the last WM_COPYDATA
// block.
class Root : public AreaObject {
 public:
  void OnLayout() override { ++layouts; }
  void OnCopyData(const void* block) override {
    const COPYDATASTRUCT* cds = static_cast<const COPYDATASTRUCT*>(block);
    // Copied by length, not up to a terminator, and into a string of its own, because the sender's
    // memory is valid only while the message is being handled.
    copied.assign(static_cast<const char*>(cds->lpData), cds->cbData);
  }
  int layouts = 0;
  std::string copied;
};

// A host whose paint, music and input modules are fakes (or real ones on
// request), counting its resizes.
class TestHost : public CLumenvarWnd {
 public:
  // The New...Module methods below read these three switches when they are called, so set them
  // before Initialize. realPaint is looked at first and wins over paintFails.
  bool realPaint = false;
  bool paintFails = false;
  bool realInput = false;
  int resizes = 0;
  void OnResize() override {
    ++resizes;
    // The count is an addition: the host's own resize work must still run, or the view and paint
    // sizes would not follow the window.
    CLumenvarWnd::OnResize();
  }
  // Returns only after the window procedure has handled the message, so a test can check the
  // effect on its next line.
  LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) { return ::SendMessageA(m_hWnd, msg, w, l); }

 protected:
  Module* NewObjectModule() override { return new JournalObjectModule(); }
  Module* NewPaintModule() override {
    if (realPaint) return CLumenvarWnd::NewPaintModule();
    // The failing fake keeps the paint module's id, so the host meets a paint module that refuses
    // to start, not a missing one.
    if (paintFails) return new FakeModule(kPaintModuleId, "PaintModule", true);
    return new JournalPaintModule();
  }
  Module* NewMusicModule() override { return new FakeModule(kMusicModuleId, "MusicModule"); }
  Module* NewInputModule() override {
    if (realInput) return CLumenvarWnd::NewInputModule();
    return new FakeModule(kInputModuleId, "InputModule");
  }
};

// Makes a visible window whose client area, not its outer frame, has the given size.
// AdjustWindowRectEx grows the rectangle outwards, which makes left and top negative, and
// OffsetRect then puts the outer corner at (50, 50). With a frame of 8 pixels and 31 at the top,
// {0, 0, 400, 300} becomes {-8, -31, 408, 308} and then {50, 50, 466, 389}.
bool MakeWindow(CLumenvarWnd& w, int width = 400, int height = 300) {
  RECT r = {0, 0, width, height};
  AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
  OffsetRect(&r, 50 - r.left, 50 - r.top);
  if (!w.Create("host test", WS_OVERLAPPEDWINDOW, 0, r, nullptr)) return false;
  w.ShowWindow(SW_SHOW);
  w.UpdateWindow();
  return true;
}

// Two hosts made one after the other: their timer ids.
std::pair<UINT_PTR, UINT_PTR> TwoHostsTimerIds() {
  TestHost a, b;
  // The pair {0, 0} fails the caller's checks, since the second id must be one above the first.
  if (!MakeWindow(a) || !MakeWindow(b)) return {0, 0};
  // Both hosts are alive together, so the second takes its id while the first still holds its own.
  a.Initialize(nullptr, nullptr);
  b.Initialize(nullptr, nullptr);
  const std::pair<UINT_PTR, UINT_PTR> ids(a.GetTimerId(), b.GetTimerId());
  a.DestroyWindow();
  b.DestroyWindow();
  return ids;
}

// The process's first host takes the first id: asked of a process of its
// own, so that it holds whichever test of this one ran before.
TEST(HostWindowTest, EachHostTakesTheNextTimerId) {
  EXPECT_EXIT(
      {
        const auto ids = TwoHostsTimerIds();
        std::exit(ids.first == kFirstEngineTimerId && ids.second == kFirstEngineTimerId + 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // In this process earlier tests may have used up ids, so only the lower bound and the step of
  // one are certain.
  const auto ids = TwoHostsTimerIds();
  EXPECT_GE(ids.first, kFirstEngineTimerId);
  EXPECT_EQ(ids.first + 1, ids.second);
}

TEST(HostWindowTest, ModulesLoadAndUnloadInTheirOrder) {
  g_journal.clear();
  TestHost host;
  ASSERT_TRUE(MakeWindow(host));
  Root* root = new Root();
  host.Initialize(root, nullptr);
  // Five ids are loaded but four journal lines follow: the resource module is the host's own and
  // does not journal.
  EXPECT_EQ((std::vector<int32_t>{kResourceModuleId, kObjectModuleId, kPaintModuleId, kMusicModuleId,
                                  kInputModuleId}),
            host.GetCore()->GetLoadOrder());
  EXPECT_EQ((std::vector<std::string>{"init ObjectModule", "init PaintModule", "init MusicModule",
                                      "init InputModule"}),
            g_journal);
  EXPECT_EQ(root, host.GetRootScene());
  EXPECT_TRUE(root->IsRegistered());
  EXPECT_EQ(1, root->layouts);
  // Kept now, to try stopping the same timer once the window is gone.
  const UINT_PTR timer = host.GetTimerId();
  g_journal.clear();
  host.DestroyWindow();
  // Modules go down in the order they were loaded, not in reverse.
  EXPECT_EQ((std::vector<std::string>{"down ObjectModule", "down PaintModule", "down MusicModule",
                                      "down InputModule"}),
            g_journal);
  EXPECT_TRUE(host.GetCore()->GetLoadOrder().empty());
  EXPECT_EQ(nullptr, host.GetRootScene());
  EXPECT_FALSE(::KillTimer(host.m_hWnd, timer));  // already stopped (and the window gone)
}

TEST(HostWindowTest, AFailedPaintModuleSkipsTheViewButNotTheOthers) {
  g_journal.clear();
  TestHost host;
  host.paintFails = true;
  ASSERT_TRUE(MakeWindow(host));
  Root root;  // not taken without a paint module: it stays the caller's
  host.Initialize(&root, nullptr);
  // Only the paint id is absent: the modules after it are still loaded.
  EXPECT_EQ((std::vector<int32_t>{kResourceModuleId, kObjectModuleId, kMusicModuleId, kInputModuleId}),
            host.GetCore()->GetLoadOrder());
  EXPECT_EQ(nullptr, host.GetRootScene());
  EXPECT_FALSE(root.IsRegistered());
  // Every handler skips the missing module.
  host.Send(WM_PAINT);
  host.Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(500, 400));
  host.Send(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
  host.DestroyWindow();
}

TEST(HostWindowTest, ViewFollowsTheClientSize) {
  TestHost host;
  host.realPaint = true;
  // Odd sizes on purpose, to show how the view is rounded.
  ASSERT_TRUE(MakeWindow(host, 1001, 701));
  host.Initialize(new Root(), nullptr);
  ObjectModule* objects = dynamic_cast<ObjectModule*>(host.GetCore()->GetModule(kObjectModuleId));
  PaintModule* paint = dynamic_cast<PaintModule*>(host.GetCore()->GetModule(kPaintModuleId));
  ASSERT_NE(nullptr, objects);
  ASSERT_NE(nullptr, paint);
  EXPECT_EQ(1001, host.GetWidth());
  EXPECT_EQ(701, host.GetHeight());
  EngineRect view;
  // Half of 1001 is 500 in whole numbers, so the view runs from 500 - 501 = -1 to 1000: still 1001
  // wide, but shifted by one. An even size such as 640 by 480 below starts at 0.
  EXPECT_EQ(MakeRect(500 - 501, 350 - 351, 1000, 700), *objects->GetViewRect(&view));
  EXPECT_EQ(1001, paint->GetWidth());

  // Making the window may already have caused resizes, so the test counts from here.
  const int before = host.resizes;
  host.Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480));
  // The same size again must not count as a resize.
  host.Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480));
  EXPECT_EQ(before + 1, host.resizes);
  // Minimizing reports a height of 0; it must leave the count and the sizes as they were.
  host.Send(WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(640, 0));
  EXPECT_EQ(before + 1, host.resizes);
  EXPECT_EQ(640, paint->GetWidth());
  EXPECT_EQ(MakeRect(0, 0, 640, 480), *objects->GetViewRect(&view));
  Root* root = static_cast<Root*>(host.GetRootScene());
  // One layout from Initialize and one from the single real resize.
  EXPECT_EQ(2, root->layouts);
  host.DestroyWindow();
}

TEST(HostWindowTest, MouseButtonsCaptureAndFocusAsSpecified) {
  TestHost host;
  host.realInput = true;
  ASSERT_TRUE(MakeWindow(host));
  host.Initialize(nullptr, nullptr);
  ::SetFocus(nullptr);
  host.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
  EXPECT_EQ(host.m_hWnd, ::GetCapture());
  EXPECT_EQ(host.m_hWnd, ::GetFocus());
  host.Send(WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
  EXPECT_EQ(nullptr, ::GetCapture());
  // The middle button, unlike the left and right ones, takes no capture.
  host.Send(WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(20, 20));
  EXPECT_EQ(nullptr, ::GetCapture());
  host.Send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
  EXPECT_EQ(host.m_hWnd, ::GetCapture());
  host.Send(WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
  EXPECT_EQ(nullptr, ::GetCapture());
  // 1 tells Windows that the background is already erased.
  EXPECT_EQ(1, host.Send(WM_ERASEBKGND, reinterpret_cast<WPARAM>(GetDC(host.m_hWnd))));
  EXPECT_EQ(0, host.Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(host.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
  host.DestroyWindow();
}

TEST(HostWindowTest, CopyDataReachesTheRootScene) {
  TestHost host;
  host.realPaint = true;
  ASSERT_TRUE(MakeWindow(host));
  Root* root = new Root();
  host.Initialize(root, nullptr);
  char text[] = "start data";
  // The length leaves out the terminating zero: 10 bytes for "start data".
  COPYDATASTRUCT cds = {1, sizeof text - 1, text};
  host.Send(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
  EXPECT_EQ("start data", root->copied);
  host.DestroyWindow();
}

TEST(HostWindowTest, TheTimerDrivesTheEngine) {
  TestHost host;
  ASSERT_TRUE(MakeWindow(host));
  host.Initialize(nullptr, nullptr);
  FakeModule* music = dynamic_cast<FakeModule*>(host.GetCore()->GetModule(kMusicModuleId));
  ASSERT_NE(nullptr, music);
  music->SetInterval(0);
  // WM_TIMER arrives only through the message queue, so the thread has to pump messages while it
  // waits. More than five ticks show that the timer repeats.
  EXPECT_TRUE(PumpUntil([&] { return music->ticks > 5; }, 10000)) << music->ticks << " ticks";
  host.DestroyWindow();
}

}  // namespace
