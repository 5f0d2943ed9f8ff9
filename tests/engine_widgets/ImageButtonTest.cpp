// Image buttons driven through the real input module: frames and click
// records for pointer and key steps, the hand cursor, the caption canvas and
// checked buttons.
#include <functional>

#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/WidgetCursor.h"
#include "engine/widgets/WidgetEvents.h"
#include "tests/engine_widgets/WidgetFixture.h"

namespace {

using namespace widget_art;

// The code in every click record these tests make; owner->Count(kClickCode) picks the buttons'
// clicks out of whatever else the owner receives.
constexpr uint32_t kClickCode = 80000120;
constexpr int32_t kX = 200, kY = 200;  // the button's centre
constexpr int32_t kOutX = 400, kOutY = 400;

// kReleaseMoved: the release raises the click, then the button moves away
// before it is delivered (the widget's own hit test fails).
enum class Op { kMove, kPress, kRelease, kReleaseMoved, kKey, kDisable, kEnable };
// One input and what must hold after it and one Tick. `sent` is the running total since the case
// began, not the number this step adds: two Enter strokes in a row expect 1, then 2.
struct Step {
  Op op;
  int32_t x, y;  // pointer point, or the key for kKey
  // 0 at rest, 1 under the pointer, 2 pressed, 3 disabled.
  int32_t frame;
  size_t sent;
};
struct Case {
  const char* name;
  uint32_t flags;
  std::vector<Step> steps;
};

class ImageButtonTest : public WidgetTest {
 protected:
  // Makes a button centred at (200, 200) whose click goes to the owner with parameter 7. The
  // record and the image info are locals, so the button cannot lean on them after Create. EXPECT
  // is used because ASSERT returns nothing and will not compile in a function with a result.
  ImageButton* MakeButton(uint32_t flags) {
    ImageButton* b = Make<ImageButton>();
    const ImageInfo info = Image(kButton);
    const EventRecord click = MakeEventRecord(owner->GetId(), kClickCode, 7);
    EXPECT_NE(nullptr, b->Create(&info, &click, flags, kScenePixelHit));
    Show(b, kX, kY);
    Tick();
    return b;
  }
};

// Runs every case on a new button at the same place, and checks frame and click count after each
// step, so a failure names both the case and the step.
TEST_F(ImageButtonTest, PointerAndKeyStepsGiveFramesAndRecords) {
  const Case cases[] = {
      {"click inside",
       0,
       {{Op::kMove, kX, kY, 1, 0}, {Op::kPress, kX, kY, 2, 0}, {Op::kRelease, kX, kY, 1, 1},
        {Op::kMove, kOutX, kOutY, 0, 1}}},
      {"release outside sends nothing; the leave it brings shows frame 0",
       0,
       {{Op::kMove, kX, kY, 1, 0}, {Op::kPress, kX, kY, 2, 0}, {Op::kRelease, kOutX, kOutY, 0, 0}}},
      {"a click that misses the button sends nothing and keeps the pressed frame",
       0,
       {{Op::kMove, kX, kY, 1, 0}, {Op::kPress, kX, kY, 2, 0}, {Op::kReleaseMoved, kX, kY, 2, 0}}},
      {"fire on press",
       kButtonFireOnPress,
       {{Op::kMove, kX, kY, 1, 0}, {Op::kPress, kX, kY, 2, 1}, {Op::kRelease, kX, kY, 1, 1}}},
      {"enter clicks a focused button with flag 4",
       kButtonEnterKey,
       {{Op::kKey, 32, 0, 0, 0}, {Op::kKey, 13, 0, 1, 1}, {Op::kKey, 13, 0, 1, 2}}},
      {"disabled ignores input, re-enabled under the pointer shows frame 1",
       kButtonEnterKey,
       {{Op::kDisable, 0, 0, 3, 0}, {Op::kMove, kX, kY, 3, 0}, {Op::kPress, kX, kY, 3, 0},
        {Op::kRelease, kX, kY, 3, 0}, {Op::kKey, 13, 0, 3, 0}, {Op::kEnable, 0, 0, 1, 0}}},
      {"re-enabled away from the pointer shows frame 0",
       0,
       {{Op::kDisable, 0, 0, 3, 0}, {Op::kMove, kOutX, kOutY, 3, 0}, {Op::kEnable, 0, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageButton* b = MakeButton(c.flags);
    // Key steps carry no position; they reach the button through the focus, while pointer steps go
    // by its place on the screen.
    owner->SetFocusObject(b->GetId());
    owner->got.clear();
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      switch (s.op) {
        case Op::kMove: MoveTo(s.x, s.y); break;
        case Op::kPress: Press(s.x, s.y); break;
        case Op::kRelease: Release(s.x, s.y); break;
        case Op::kReleaseMoved:
          // Settle has to come after MoveTo. Settling first would deliver the click while the
          // button still lies under the pointer, and the expected count of 0 would fail.
          input->OnLButtonUp(s.x, s.y, 0);
          b->MoveTo(kOutX, kOutY);
          Settle();
          break;
        case Op::kKey:
          // For a key step x holds the key code: 13 is Enter, and 32 is the space bar, which must
          // not click. Down and up together make one whole stroke.
          input->OnKeyDown(static_cast<uint32_t>(s.x), 1, 0);
          input->OnKeyUp(static_cast<uint32_t>(s.x), 1, 0);
          Settle();
          break;
        case Op::kDisable: b->SetEnabled(false); break;
        case Op::kEnable: b->SetEnabled(true); break;
      }
      Tick();
      EXPECT_EQ(s.frame, b->GetFrame()) << "step " << i;
      EXPECT_EQ(s.sent, owner->Count(kClickCode)) << "step " << i;
    }
    // Goes through everything the owner received, so a stray event with another parameter fails
    // here even though Count would pass over it.
    for (const Recorder::Got& g : owner->got) EXPECT_EQ(7, g.param);
    // The next case puts its button on the same spot, so the old one has to go. The pointer is
    // then released at (500, 400), clear of both the button's place and the (400, 400) used by
    // kReleaseMoved, so that no hover or press carries over.
    owner->DestroyObject(b, false);
    MoveTo(kOutX + 100, kOutY);
    Release(kOutX + 100, kOutY);
  }
}

TEST_F(ImageButtonTest, TheClickIsSentAtOnceOnTheTickOfTheRelease) {
  MakeButton(0);
  MoveTo(kX, kY);
  Press(kX, kY);
  // Drops anything that came before the release, since the size check below counts all events and
  // not just clicks.
  owner->got.clear();
  input->OnLButtonUp(kX, kY, 0);
  // Taken before Tick advances the counter. A click delivered inside OnLButtonUp would carry the
  // old number, and one held for a later tick would leave the list empty.
  const uint64_t tick = ticks + 1;
  Tick();
  ASSERT_EQ(1u, owner->got.size());
  EXPECT_EQ(tick, owner->got[0].tick);
}

TEST_F(ImageButtonTest, CheckedButtonKeepsThePressedFrameThroughEnterAndLeave) {
  ImageButton* b = MakeButton(0);
  b->SetChecked(true);
  EXPECT_TRUE(b->IsChecked());
  MoveTo(kX, kY);
  MoveTo(kOutX, kOutY);
  // Neither the enter, which would give 1, nor the leave, which would give 0, has replaced the
  // pressed frame.
  EXPECT_EQ(2, b->GetFrame());
  MoveTo(kX, kY);
  b->SetChecked(false);  // under the pointer
  EXPECT_EQ(1, b->GetFrame());
  b->SetChecked(true);
  MoveTo(kOutX, kOutY);
  // The pointer is now at (400, 400), so unchecking falls back to frame 0 and not to the 1 seen
  // above.
  b->SetChecked(false);
  EXPECT_EQ(0, b->GetFrame());
}

TEST_F(ImageButtonTest, HandCursorGoesToTheSystemOrToTheCursorObject) {
  ImageButton* b = MakeButton(0);
  b->SetHandCursor(true);
  MoveTo(kX, kY);
  EXPECT_EQ(kSystemHandCursorId, input->GetCursorHandle());
  MoveTo(kOutX, kOutY);
  EXPECT_EQ(kSystemArrowCursorId, input->GetCursorHandle());

  Recorder* cursor = Make<Recorder>();
  cursor->tick = &ticks;
  // Once an object with this name exists, hovering sends it events and no longer sets the system
  // cursor.
  cursor->SetName("object_cursor");
  // Clears the handle left by the first half; the 0 expected at the end then proves that hovering
  // did not touch it.
  input->SetCursor(0);
  cursor->got.clear();
  MoveTo(kX, kY);
  MoveTo(kOutX, kOutY);
  EXPECT_EQ((std::vector<uint32_t>{kEventShowHandCursor, kEventShowArrowCursor}), cursor->Codes());
  EXPECT_EQ(0, input->GetCursorHandle());
}

TEST_F(ImageButtonTest, CaptionCanvasIsMadeOnceAndDrawsOverThePicture) {
  ImageButton* b = MakeButton(0);
  CanvasObject* c = b->GetCaptionCanvas();
  ASSERT_NE(nullptr, c);
  EXPECT_EQ(c, b->GetCaptionCanvas());
  EXPECT_EQ(kButtonWidth, c->GetPixelWidth());
  EXPECT_EQ(kButtonHeight, c->GetPixelHeight());
  EXPECT_GT(c->GetZ(), b->GetPicture()->GetZ());
  EXPECT_EQ(b->GetPicture()->GetX(), c->GetX());
  EXPECT_EQ(0u, CanvasArgb(c, 20, 10));
  b->SetCaption("A", 0x0000FF, 12);
  // The cell rasteriser covers the character's cell with its byte 'A'.
  bool drawn = false;
  // Searches the whole row because the test does not fix where the caption is placed across the
  // button.
  for (int32_t x = 0; x < kButtonWidth; ++x) drawn |= c->GetPixelAlpha(x, 10) == 'A';
  EXPECT_TRUE(drawn);
  Tick();
  // This point, (182, 192), lies off the caption, so the picture must show through the transparent
  // part of the canvas.
  EXPECT_EQ(kButtonFrames[0], Screen(kX - 18, kY - 8));
}

TEST_F(ImageButtonTest, HoverLightsTheButtonOnTheScreen) {
  MakeButton(0);
  Tick();
  EXPECT_EQ(kButtonFrames[0], Screen(kX, kY));
  MoveTo(kX, kY);
  Tick();
  EXPECT_EQ(kButtonFrames[1], Screen(kX, kY));
}

TEST_F(ImageButtonTest, UserDataAndFireOnPressFlagRoundTrip) {
  ImageButton* b = MakeButton(0);
  // A negative value also shows that the sign survives the round trip.
  b->SetUserData(intptr_t(-5));
  EXPECT_EQ(intptr_t(-5), b->GetUserData());
  b->SetFireOnPress();
  EXPECT_TRUE(b->GetButtonFlags() & kButtonFireOnPress);
  b->ClearFireOnPress();
  EXPECT_FALSE(b->GetButtonFlags() & kButtonFireOnPress);
  EXPECT_EQ(8, b->GetType());
  // A button without a record stays silent; FireClick sends as it is.
  ImageButton* silent = Make<ImageButton>();
  const ImageInfo info = Image(kButton);
  silent->Create(&info, nullptr, 0, 0);
  // 400 pixels to the right of the first button, so the click below cannot land on that one and
  // send its record.
  Show(silent, 600, 200);
  Tick();
  owner->got.clear();
  Click(600, 200);
  Tick();
  EXPECT_TRUE(owner->got.empty());
  // No pointer or key is involved, and the fire-on-press flag was cleared above, so the one click
  // counted comes from this call.
  b->FireClick();
  EXPECT_EQ(1u, owner->Count(kClickCode));
}

}  // namespace
