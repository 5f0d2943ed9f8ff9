// The engine's message box through GameObject::ShowTextBox on a real core:
// buttons and countdown, the countdown's timing, one record however the
// box is closed, and dragging.
#include "engine/widgets/MsgBox.h"
#include "engine/widgets/TextButton.h"
#include "engine/widgets/WidgetEvents.h"
#include "tests/engine_widgets/WidgetFixture.h"

namespace {

// What the owner gets when the box closes. The buttons inside carry codes of their own,
// kEventMsgBoxOk and kEventMsgBoxCancel.
constexpr uint32_t kOk = 80000161, kCancel = 80000162;

class MsgBoxTest : public WidgetTest {
 protected:
  // Opens a box through the owner. A false flag passes a null record, which leaves that button
  // out. The records end with this call, yet their codes arrive much later, so the box has to keep
  // what it needs from them.
  MsgBox* Box(bool withOk, bool withCancel, int32_t seconds) {
    const EventRecord ok = MakeEventRecord(owner->GetId(), kOk);
    const EventRecord cancel = MakeEventRecord(owner->GetId(), kCancel);
    MsgBox* box = dynamic_cast<MsgBox*>(
        owner->ShowTextBox("message", withOk ? &ok : nullptr, withCancel ? &cancel : nullptr, seconds));
    EXPECT_NE(nullptr, box);
    return box;
  }
  // The position of an object is its centre; the fraction is cut off because the input module
  // takes whole pixels.
  static void Centre(const SceneObject* o, int32_t* x, int32_t* y) {
    *x = static_cast<int32_t>(o->GetX());
    *y = static_cast<int32_t>(o->GetY());
  }
  // Reads the position at the time of the call, so the object must still exist.
  void ClickOn(const SceneObject* o) {
    int32_t x, y;
    Centre(o, &x, &y);
    Click(x, y);
  }
};

TEST_F(MsgBoxTest, ButtonsAreTextButtonsOnTheBody) {
  MsgBox* box = Box(true, true, 0);
  TextButton* ok = box->GetOkButton();
  ASSERT_NE(nullptr, ok);
  ASSERT_NE(nullptr, box->GetCancelButton());
  EXPECT_EQ(nullptr, box->GetExtraObject());
  EXPECT_EQ("确定", ok->GetCaption());
  EXPECT_EQ("取消", box->GetCancelButton()->GetCaption());
  EXPECT_EQ(kMsgBoxButtonWidth, ok->GetCanvas()->GetPixelWidth());
  EXPECT_EQ(kMsgBoxButtonHeight, ok->GetCanvas()->GetPixelHeight());
  // The background comes from integer property 11.
  const uint32_t back = static_cast<uint32_t>(owner->GetIntProperty(11));
  EXPECT_EQ(CanvasObject::ToPixel(back, 0xFF00FF), CanvasArgb(ok->GetCanvas(), 3, 3));
  EXPECT_EQ(ok->GetParent(), box->GetCanvas());
  // A button reports to the box with the box's own code; the caller's record is what the owner
  // sees in the end.
  EXPECT_EQ(kEventMsgBoxOk, ok->GetClickRecord().code);
  EXPECT_EQ(kEventMsgBoxCancel, box->GetCancelButton()->GetClickRecord().code);
}

TEST_F(MsgBoxTest, CancelOnlyHasNoOkButtonAndTheCountdownLiesOnTheBody) {
  MsgBox* box = Box(false, true, 3);
  EXPECT_EQ(nullptr, box->GetOkButton());
  CanvasObject* countdown = box->GetCountdownCanvas();
  ASSERT_NE(nullptr, countdown);
  EXPECT_EQ(box->GetCanvas(), countdown->GetParent());
  // With OK too, the countdown is placed by the facade but still lies on
  // the body, not on the button.
  MsgBox* both = Box(true, true, 3);
  EXPECT_EQ(both->GetCanvas(), both->GetCountdownCanvas()->GetParent());
}

TEST_F(MsgBoxTest, CountdownShowsAtMostNinetyNine) {
  MsgBox* box = Box(false, true, 150);
  // 150 seconds were asked for, and the cap applies from the start, before any time has run.
  EXPECT_EQ(99, box->GetSecondsLeft());
  CanvasObject* c = box->GetCountdownCanvas();
  FontDesc font;
  EXPECT_EQ(20, c->GetFontDesc(&font)->size);
  EXPECT_EQ(0xFFFFFFu, c->GetColor());
  // "99" at (0, 0): the cell rasteriser covers each cell with its byte.
  EXPECT_EQ(uint32_t('9'), c->GetPixelAlpha(1, 1));
}

// The count reaches 1 after 5000 ms and 0 by 5900 ms, but showing 0 does not close the box: the
// cancel comes only between 5900 and 6200 ms.
TEST_F(MsgBoxTest, AFiveSecondBoxCancelsOnceAboutSixSecondsLater) {
  MsgBox* box = Box(false, true, 5);
  // Kept because the box is gone by the end; looking up the id shows that without touching a dead
  // pointer.
  const uint32_t id = box->GetId();
  RunFor(5000);
  EXPECT_EQ(1, box->GetSecondsLeft());
  RunFor(900);
  EXPECT_EQ(0, box->GetSecondsLeft());
  EXPECT_EQ(0u, owner->Count(kCancel));
  RunFor(300);
  EXPECT_EQ(1u, owner->Count(kCancel));
  // Long enough for a countdown that was still running to post a second cancel.
  RunFor(3000);
  EXPECT_EQ(1u, owner->Count(kCancel));
  EXPECT_EQ(nullptr, objects->FindById(id));
}

TEST_F(MsgBoxTest, OkWhenTheLastTickIsDuePostsOnlyOk) {
  MsgBox* box = Box(true, true, 5);
  // The count already shows 0 but the cancel, due at about 6000 ms, has not been sent. The click
  // falls in that gap, and the 3000 ms after it run well past the due time.
  RunFor(5950);
  ASSERT_EQ(0, box->GetSecondsLeft());
  ClickOn(box->GetOkButton());
  RunFor(3000);
  EXPECT_EQ(1u, owner->Count(kOk));
  EXPECT_EQ(0u, owner->Count(kCancel));
}

TEST_F(MsgBoxTest, ADoubleClickPostsOkOnce) {
  MsgBox* box = Box(true, true, 0);
  RunFor(400);
  int32_t x, y;
  // The point is read once, before the first click. That click may close the box, so the later
  // ones use the saved numbers and not the button.
  Centre(box->GetOkButton(), &x, &y);
  Click(x, y);
  Click(x, y);
  // Windows reports the second press of a double click as a message of its own, so this path is
  // tried as well as plain clicks.
  input->OnLButtonDblClk(x, y, 1);
  Click(x, y);
  RunFor(1000);
  EXPECT_EQ(1u, owner->Count(kOk));
  EXPECT_EQ(0u, owner->Count(kCancel));
}

TEST_F(MsgBoxTest, DraggingTheBackgroundMovesTheWholeBox) {
  MsgBox* box = Box(true, true, 9);
  RunFor(400);
  // Body, both buttons and countdown: each must shift by exactly the same amount, or the box would
  // come apart.
  const SceneObject* parts[] = {box->GetCanvas(), box->GetOkButton(), box->GetCancelButton(),
                                box->GetCountdownCanvas()};
  double x0[4], y0[4];
  for (int i = 0; i < 4; ++i) {
    x0[i] = parts[i]->GetX();
    y0[i] = parts[i]->GetY();
  }
  // Eight pixels in from the body's top left corner, to grab the background and not a button.
  const int32_t gx = static_cast<int32_t>(box->GetCanvas()->GetLeft()) + 8;
  const int32_t gy = static_cast<int32_t>(box->GetCanvas()->GetTop()) + 8;
  Drag(gx, gy, gx + 30, gy + 20);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(x0[i] + 30, parts[i]->GetX()) << i;
    EXPECT_EQ(y0[i] + 20, parts[i]->GetY()) << i;
  }
  // The release that ends a drag must not count as a click on OK.
  EXPECT_EQ(0u, owner->Count(kOk));
}

}  // namespace
