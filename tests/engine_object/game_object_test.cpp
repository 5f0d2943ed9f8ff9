// The facade's services on a core with the object, resource, paint (memory
// back end) and input modules: properties with and without a core, the
// report event, the pop-up text box and its message box, the system board
// and note, the background and the soft shadow.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/scene/EngineEvent.h"
#include "engine/core/util/GameLog.h"
#include "engine/core/object/GameObject.h"
#include "engine/core/input/InputModule.h"
#include "engine/core/paint/MemoryPaintModule.h"
#include "engine/core/picture/PictureObjectFactory.h"
#include "engine/core/resource/ResourceModule.h"
#include "engine/core/resource/ResourcePackWriter.h"
#include "engine/core/util/NameKey.h"
#include "engine/widgets/MsgBox.h"
#include "engine/widgets/TextButton.h"
#include "engine/widgets/WidgetEvents.h"
#include "tests/engine_core/SceneFixture.h"

namespace {

// Notes the code and param of each event it gets, then passes the event on, so the normal handling
// of GameObject still takes place. Tests give its id as the target and read events to see what was
// delivered.
class Watcher : public GameObject {
 public:
  int32_t HandleEvent(EventRecord* e) override {
    events.push_back({e->code, e->param});
    return GameObject::HandleEvent(e);
  }
  std::vector<std::pair<uint32_t, intptr_t>> events;
};

// Adds resource, paint and input modules to the scene of SceneTest, with one Watcher through which
// the tests call the facade. Time moves just when a test calls Tick or RunFor, so fades and
// countdowns run the same on a slow machine.
class FacadeTest : public SceneTest {
 protected:
  TestFolderGuard facadeFolder_;

  void SetUp() override {
    SceneTest::SetUp();
    dir = facadeFolder_.Hold(MakeTestDir("facade"));
    // Set before StartRunLog, so that GameRun.log lands in this test's folder, where a later test
    // reads it.
    SetAppDir(dir.c_str());
    StartRunLog();
    core->SetDefaultProperties();
    ASSERT_EQ(LUMENVAR_RETURN_OK, core->LoadModule(new ResourceModule(), 1, 1));
    paint = new MemoryPaintModule();
    ASSERT_EQ(LUMENVAR_RETURN_OK, core->LoadModule(paint, 1, 1));
    // The view size behind the numbers in the tests: boxes centre on 500, 350, and the last
    // background pixel is 999 + 699 * 1000.
    paint->Resize(1000, 700);
    input = new InputModule();
    ASSERT_EQ(LUMENVAR_RETURN_OK, core->LoadModule(input, 1, 1));
    // The object module gets the address of a member, so the core has to go before the fixture's
    // members do.
    objects->SetFactory(&factory);
    watcher = new Watcher();
    objects->AddObject(watcher, nullptr);
    Tick(11);
  }
  void TearDown() override {
    // Destroys the modules, and the scene objects with them, while the factory and the folder are
    // still there. After this the bare pointers to modules and to the watcher are invalid.
    core.reset();
    SceneTest::TearDown();
  }
  // TickAt takes the absolute time, so the steps are summed up in now.
  void Tick(uint64_t ms) {
    now += ms;
    TickAt(now);
  }
  // Moves on in steps of 25 ms, so timers and fades see the times in between. A length that is no
  // multiple is rounded up: 60 would give three ticks, 75 ms.
  void RunFor(uint64_t ms) {
    for (uint64_t t = 0; t < ms; t += 25) Tick(25);
  }
  // A null ok or cancel event leaves out that button, and s is the countdown in seconds, 0 for
  // none. The cast gives null if no box was made.
  MsgBox* TextBox(const char* text, const EventRecord* ok, const EventRecord* cancel, int32_t s) {
    return dynamic_cast<MsgBox*>(watcher->ShowTextBox(text, ok, cancel, s));
  }
  // An object's position is its centre, so the click lands in its middle. The move comes first,
  // and button down and up at the same point make one press; what it sets off shows after later
  // ticks.
  void Click(const SceneObject* target) {
    const int32_t x = static_cast<int32_t>(target->GetX()), y = static_cast<int32_t>(target->GetY());
    input->OnMouseMove(x, y, 0);
    input->OnLButtonDown(x, y, 1);
    input->OnLButtonUp(x, y, 0);
  }

  std::string dir;
  PictureObjectFactory factory;
  MemoryPaintModule* paint = nullptr;
  InputModule* input = nullptr;
  Watcher* watcher = nullptr;
  uint64_t now = 0;
};

TEST(FacadeWithoutCoreTest, AnswersTheValuesForAMissingCore) {
  GameObject* loose = new Watcher();
  // -2 tells that there is no core, while a core that does not have the property answers -1.
  EXPECT_EQ(-2, loose->GetIntProperty(5));
  EXPECT_EQ(nullptr, loose->GetStringProperty(22));
  EXPECT_EQ(nullptr, loose->GetObjectModule());
  EXPECT_EQ(nullptr, loose->GetPaintModule());
  EXPECT_EQ(nullptr, loose->CreateCanvas(10, 10, 0));
  EXPECT_EQ(nullptr, loose->ShowTextBox("x", nullptr, nullptr, 0));
  EXPECT_EQ(0u, loose->StartDelay(10, nullptr));
  loose->SetIntProperty(5, 1);  // nothing, no crash
  // Never added to a scene, so nothing else would delete it.
  delete loose;
}

TEST_F(FacadeTest, PropertiesAndTheReportEvent) {
  EXPECT_EQ(-1, watcher->GetIntProperty(9999));
  watcher->SetIntProperty(9999, 4);
  EXPECT_EQ(4, watcher->GetIntProperty(9999));
  // Code 0 turns the report off. With a target id and a code set, the first argument of
  // SendAppEvent arrives as the event's param, without a tick in between.
  watcher->SetIntProperty(kPropReportEventCode, 0);
  watcher->SendAppEvent(1, 0);
  EXPECT_TRUE(watcher->events.empty());
  watcher->SetIntProperty(kPropReportObjectId, static_cast<int32_t>(watcher->GetId()));
  watcher->SetIntProperty(kPropReportEventCode, 80000100);
  watcher->SendAppEvent(42, 0);
  ASSERT_EQ(1u, watcher->events.size());
  EXPECT_EQ(80000100u, watcher->events[0].first);
  EXPECT_EQ(42, watcher->events[0].second);
}

TEST_F(FacadeTest, TextBoxWidthGrowsForTallTextsUpTo500) {
  std::string tall;
  // Forty lines of two letters each: the box can grow wide just because of the height of the text,
  // not the length of a line.
  for (int i = 0; i < 40; ++i) tall += "ab\n";
  struct Case {
    std::string text;
    double width;
  } cases[] = {{"short text", 200}, {tall, 500}};
  for (const Case& c : cases) {
    MsgBox* box = TextBox(c.text.c_str(), nullptr, nullptr, 0);
    ASSERT_NE(nullptr, box);
    ASSERT_NE(nullptr, box->GetCanvas());
    EXPECT_EQ(c.width, box->GetCanvas()->GetWidth()) << c.text.size();
    EXPECT_EQ(c.width, box->GetWidth());
    EXPECT_EQ(nullptr, box->GetOkButton());
    EXPECT_EQ(nullptr, box->GetCancelButton());
    EXPECT_EQ(500.0, box->GetX());  // view centre
    EXPECT_EQ(350.0, box->GetY());
  }
  // A final line feed opens no empty last line.
  MsgBox* a = TextBox("one line", nullptr, nullptr, 0);
  MsgBox* b = TextBox("one line\n", nullptr, nullptr, 0);
  EXPECT_EQ(a->GetHeight(), b->GetHeight());
}

TEST_F(FacadeTest, TextBoxButtonsAndFadeIn) {
  const EventRecord ok = MakeEventRecord(watcher->GetId(), 80000101);
  const EventRecord cancel = MakeEventRecord(watcher->GetId(), 80000102);
  MsgBox* one = TextBox("OK only", &ok, nullptr, 0);
  ASSERT_NE(nullptr, one->GetOkButton());
  const SceneObject* back = one->GetCanvas();
  // A lone OK button sits in the middle, 20 above the lower edge. With both buttons, OK moves to
  // the left of the middle and Cancel to the right.
  EXPECT_EQ(back->GetX(), one->GetOkButton()->GetX());
  EXPECT_EQ(static_cast<int32_t>(back->GetBottom()) - 20, static_cast<int32_t>(one->GetOkButton()->GetY()));
  // No tick has run since the box was made, so the fade-in is still at its start. RunFor(600)
  // below takes box and button to full alpha together.
  EXPECT_EQ(0.0, one->GetAlpha());

  MsgBox* two = TextBox("both", &ok, &cancel, 0);
  ASSERT_NE(nullptr, two->GetCancelButton());
  EXPECT_LT(two->GetOkButton()->GetX(), two->GetCanvas()->GetX());
  EXPECT_GT(two->GetCancelButton()->GetX(), two->GetCanvas()->GetX());
  // A higher Z is nearer the front; behind the canvas the button would be covered.
  EXPECT_GT(two->GetOkButton()->GetZ(), two->GetCanvas()->GetZ());
  RunFor(600);
  EXPECT_EQ(1.0, two->GetAlpha());
  EXPECT_EQ(1.0, two->GetOkButton()->GetAlpha());
}

TEST_F(FacadeTest, PressingOkPostsItsEventAndClosesTheBox) {
  const EventRecord ok = MakeEventRecord(watcher->GetId(), 80000103);
  const EventRecord cancel = MakeEventRecord(watcher->GetId(), 80000104);
  MsgBox* box = TextBox("press", &ok, &cancel, 0);
  // The id is kept because the box is destroyed after its fade-out, and its pointer must not be
  // used then. FindById with the old id shows that it is gone.
  const uint32_t id = box->GetId();
  RunFor(400);
  Click(box->GetOkButton());
  RunFor(600);  // the fade-out, then the box is destroyed
  // OK posts its own event alone; closing the box does not post the cancel event as well.
  ASSERT_EQ(1u, watcher->events.size());
  EXPECT_EQ(80000103u, watcher->events[0].first);
  EXPECT_EQ(nullptr, objects->FindById(id));
}

TEST_F(FacadeTest, CountdownCancelsWhenItRunsOut) {
  const EventRecord cancel = MakeEventRecord(watcher->GetId(), 80000105);
  MsgBox* box = TextBox("wait", nullptr, &cancel, 2);
  ASSERT_NE(nullptr, box->GetCountdownCanvas());
  EXPECT_EQ(2, box->GetSecondsLeft());
  const uint32_t id = box->GetId();
  // The extra 100 ms puts each look safely past a change: at 1.1 s the count is 1, at 2.1 s it is
  // 0 with no event yet, and at 3.1 s the cancel event has come.
  RunFor(1100);
  EXPECT_EQ(1, box->GetSecondsLeft());
  RunFor(1000);
  EXPECT_EQ(0, box->GetSecondsLeft());
  EXPECT_TRUE(watcher->events.empty());
  // The tick that finds 0 cancels, a second after 0 was shown.
  RunFor(1000);
  ASSERT_EQ(1u, watcher->events.size());
  EXPECT_EQ(80000105u, watcher->events[0].first);
  RunFor(600);
  EXPECT_EQ(nullptr, objects->FindById(id));
  // Above 99 counts as 99.
  EXPECT_EQ(99, TextBox("long", nullptr, &cancel, 500)->GetSecondsLeft());
}

TEST_F(FacadeTest, SystemBoardIsReusedAndHidesItselfAfterItsSeconds) {
  // With 0 seconds the board stays until it is hidden, hence still active after 4 s. The second
  // call gives the same object with a new time of 3 s: active at 2.8 s, inactive at 3.2 s.
  SceneObject* board = watcher->ShowSystemBoard("系统公告", 0);
  ASSERT_NE(nullptr, board);
  EXPECT_EQ(board, watcher->GetSystemBoard());
  RunFor(4000);
  EXPECT_TRUE(board->IsActive());
  EXPECT_EQ(board, watcher->ShowSystemBoard("again", 3));
  RunFor(2800);
  EXPECT_TRUE(board->IsActive());
  RunFor(400);
  EXPECT_FALSE(board->IsActive());
  watcher->ShowSystemBoard("x", 0);
  // Hiding makes the board inactive but does not destroy it, so the pointer can still be read
  // after the tick.
  watcher->HideSystemBoard();
  Tick(25);
  EXPECT_FALSE(board->IsActive());
}

TEST_F(FacadeTest, SystemNoteRedrawsEverySecondUntilHidden) {
  watcher->ShowSystemNote(true);
  CanvasObject* note = dynamic_cast<CanvasObject*>(watcher->FindByName(kSystemNoteName));
  ASSERT_NE(nullptr, note);
  RunFor(50);
  EXPECT_TRUE(note->IsActive());
  // Counts pixels that are not fully transparent in the upper left 100 x 60. One is enough, so the
  // test does not depend on what the note says.
  uint32_t drawn = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 100; ++x) drawn += note->GetPixelAlpha(x, y) ? 1 : 0;
  }
  EXPECT_GT(drawn, 0u);
  watcher->ShowSystemNote(false);
  RunFor(50);
  EXPECT_FALSE(note->IsActive());
  // No action may be left in the scene, or the hidden note would go on being redrawn.
  EXPECT_EQ(0u, objects->GetActionCount());
}

TEST_F(FacadeTest, DrawToBackgroundTakesTheViewSizeForNoSize) {
  std::vector<uint32_t> red(4, 0xFFFF0000u);
  ImageRecord record;
  record.frameWidth = 2;
  record.frameHeight = 2;
  record.pixels = reinterpret_cast<uint8_t*>(red.data());
  // 2 x 2 pixels of 4 bytes each. The record points into red and does not own it, so the vector
  // has to live through the draw.
  record.dataSize = 16;
  record.serial = 3;
  ImageInfo info;
  info.record = &record;
  info.serial = 3;
  info.width = 2;
  info.height = 2;
  info.tint = kImageNoTint;
  watcher->DrawToBackground(&info, 0, 0, 0, -1, 0.0);
  const uint32_t* bg = paint->GetBackground();
  ASSERT_NE(nullptr, bg);
  EXPECT_EQ(0xFF0000u, bg[0] & 0xFFFFFFu);
  // The last pixel of the 1000 x 700 view, x 999 and y 699: red here and at the first pixel means
  // that the 2 x 2 image was stretched over the view. The mask leaves out the top byte.
  EXPECT_EQ(0xFF0000u, bg[999 + 699 * 1000] & 0xFFFFFFu);
}

TEST_F(FacadeTest, ShadowIsABlurredMaskJustBehindTheObject) {
  ImageObject* pic = static_cast<ImageObject*>(Shown(100, 100, 4, 4, new ImageObject(4, 4)));
  CanvasObject* shadow = dynamic_cast<CanvasObject*>(watcher->CreateShadow(pic));
  ASSERT_NE(nullptr, shadow);
  // The 4 x 4 picture gets a margin of one cell on each side, so 6. The blur box at corner 0, 0 is
  // cut to 2 x 2 cells with one opaque, giving 255 / 4 = 63; at 1, 0 it is 3 x 2 with two opaque,
  // giving 85; at 2, 2 all nine are opaque.
  EXPECT_EQ(6, shadow->GetPixelWidth());
  EXPECT_EQ(98.0 + 2 + 2, shadow->GetX());  // left 98 + 4 / 2 + 2
  EXPECT_LT(shadow->GetZ(), pic->GetZ());
  EXPECT_TRUE(shadow->IsActive());
  EXPECT_EQ(uint32_t(kWidgetBodyFlags), pic->GetChildFlags(shadow->GetId()));
  EXPECT_EQ(255u / 4, shadow->GetPixelAlpha(0, 0));  // one opaque cell of four
  EXPECT_EQ(255u * 2 / 6, shadow->GetPixelAlpha(1, 0));
  EXPECT_EQ(255u, shadow->GetPixelAlpha(2, 2));
  EXPECT_EQ(0u, shadow->GetPixel(2, 2));  // black
  // An object without a picture has nothing to take a mask from, so there is no shadow.
  SceneObject plain;
  EXPECT_EQ(nullptr, watcher->CreateShadow(&plain));
}

TEST_F(FacadeTest, DetailsBoxShowsTheCounts) {
  MsgBox* box = dynamic_cast<MsgBox*>(watcher->ShowSystemDetails());
  ASSERT_NE(nullptr, box);
  CanvasObject* canvas = box->GetCanvas();
  ASSERT_NE(nullptr, canvas);
  EXPECT_EQ(300, canvas->GetPixelWidth());
  EXPECT_EQ(200, canvas->GetPixelHeight());
  EXPECT_EQ(nullptr, box->GetOkButton());
  EXPECT_EQ(nullptr, box->GetCountdownCanvas());
  // The object and event counts, the pools' bytes requested and in use.
  for (int top : {22, 42, 62, 82}) {
    uint32_t text = 0;
    for (int y = top; y < top + 16; ++y) {
      for (int x = 10; x < 100; ++x) text += canvas->GetPixel(x, y) != canvas->GetPixel(5, 190) ? 1 : 0;
    }
    EXPECT_GT(text, 0u) << top;
  }
}

TEST_F(FacadeTest, ImagesByNameSavedAsPpsAndReleased) {
  ImageInfo missing;
  // An unknown name gives back the caller's own info with a null record, not a null pointer, and
  // leaves a line in the run log.
  EXPECT_EQ(nullptr, watcher->GetResource(&missing, "nope", 0)->record);
  EXPECT_NE(std::string::npos, ReadText(dir + "GameRun.log").find("res \"nope\" does not exists!"));
  EXPECT_FALSE(watcher->SaveImageAsPps("nope", (dir + "nope.pps").c_str()));

  std::vector<uint32_t> px(6, 0xFF102030u);
  ImageRecord record;
  record.frameWidth = 3;
  record.frameHeight = 2;
  record.pixels = reinterpret_cast<uint8_t*>(px.data());
  record.dataSize = 24;
  ImageInfo info;
  info.record = &record;
  info.width = 3;
  info.height = 2;
  ASSERT_EQ(1u, paint->RegisterImageCopy(&info, "tile"));
  ImageInfo got;
  ASSERT_NE(nullptr, watcher->GetResource(&got, "tile", 0)->record);
  EXPECT_EQ(3, got.width);
  const std::string path = dir + "tile.pps";
  EXPECT_TRUE(watcher->SaveImageAsPps("tile", path.c_str()));
  EXPECT_EQ("pps", ReadText(path).substr(0, 3));
  // A path longer than the writer's buffer is refused, not cut.
  EXPECT_FALSE(watcher->SaveImageAsPps("tile", (dir + std::string(300, 'a') + ".pps").c_str()));
  // After the release the name finds nothing any more, even in an info that was filled before: the
  // record is set back to null.
  watcher->ReleaseImage("tile", false);
  EXPECT_EQ(nullptr, watcher->GetResource(&got, "tile", 0)->record);
}

TEST_F(FacadeTest, PackInMemoryLoadsWithinItsSizeAndMayBeFreedAfter) {
  ResourcePackWriter writer;
  // The entry has two bytes and no zero of its own, yet the last check reads it as a C string, so
  // a zero has to follow the loaded data.
  writer.Add("memo.text", NameHash(".txt"), {'h', 'i'});
  std::vector<uint8_t> image = writer.Build();
  ASSERT_FALSE(image.empty());
  // A size one byte short of the image is refused as a damaged pack.
  watcher->LoadResourcePackImage(image.data(), uint32_t(image.size() - 1));
  EXPECT_EQ(nullptr, watcher->GetResourceData("memo.text"));
  watcher->LoadResourcePackImage(image.data(), uint32_t(image.size()));
  image.assign(image.size(), 0);  // the entries were copied out
  const uint8_t* data = watcher->GetResourceData("memo.text");
  ASSERT_NE(nullptr, data);
  EXPECT_EQ("hi", std::string(reinterpret_cast<const char*>(data)));
}

TEST_F(FacadeTest, InputServicesReachTheInputModule) {
  Watcher* listener = new Watcher();
  objects->AddObject(listener, nullptr);
  // Returns the listener that was set before, 0 for none; ReplaceInputListener below gives back
  // this listener's id in the same way.
  EXPECT_EQ(0u, watcher->SetInputListener(listener->GetId()));
  // The subscription is stored on the current listener, not on the watcher that asks for it; the
  // watcher is just the target of the event. So the listener has to be set first.
  watcher->SubscribeInput(kEventKeyDown, MakeEventRecord(watcher->GetId(), 80000110));
  const EventRecord* route = listener->FindSubscription(kEventKeyDown);
  ASSERT_NE(nullptr, route);
  EXPECT_EQ(80000110u, route->code);
  watcher->UnsubscribeInput(kEventKeyDown);
  EXPECT_EQ(nullptr, listener->FindSubscription(kEventKeyDown));
  EXPECT_EQ(listener->GetId(), watcher->ReplaceInputListener(0));
  watcher->SetModalObject(watcher->GetId());
  EXPECT_EQ(watcher->GetId(), input->GetModalObject());
  input->OnMouseMove(12, 34, 0);
  InputState snapshot;
  watcher->GetInputState(&snapshot);
  EXPECT_EQ(12, snapshot.x);  // the view starts at the client origin
  EXPECT_EQ(34, snapshot.y);
}

// Each byte is averaged by itself, rounding down, over the cells of a 3 x 3 box that lie inside
// the grid. For the top byte 0x90 = 144, the centre gives 144 / 9 = 16 = 0x10 and a corner 144 / 4
// = 36 = 0x24. The centre comes out right just when the means use the values from before the blur,
// since neighbours already blurred would raise its sum.
TEST(ShadowBlurTest, MeansOverClippedBoxesPerByte) {
  std::vector<uint32_t> grid(9, 0);
  grid[4] = 0x90A0B0C0u;
  BlurShadowMask(grid.data(), 3, 3);
  EXPECT_EQ(0x10111315u, grid[4]);  // each byte / 9
  EXPECT_EQ(0x24282C30u, grid[0]);  // each byte / 4
}

}  // namespace
