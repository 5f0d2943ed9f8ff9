// Progress bars and sliders, and the event queue, on a real core:
// animation steps and tickets, the fill's pixels, drags and presses through
// the input module, a fill without width, and the queue's one-at-a-time
// delivery and its copies.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/EventQueue.h"
#include "engine/widgets/ProgressBar.h"
#include "engine/widgets/WidgetEvents.h"
#include "tests/engine_widgets/WidgetFixture.h"

namespace {

using namespace widget_art;

// The bar at (400, 300): fill x 350 .. 450.
constexpr int32_t kBarX = 400, kBarY = 300, kFillLeft = 350;

class ProgressBarTest : public WidgetTest {
 protected:
  ProgressBar* Bar(double value = 0.0, bool thumb = false) {
    ProgressBar* bar = Make<ProgressBar>();
    bar->Create(Image(kProgressBack), Image(kProgressFill), value);
    if (thumb) bar->SetThumb(Image(kProgressThumb), owner->GetId());
    Show(bar, kBarX, kBarY);
    Tick();
    return bar;
  }
  // The width of the shown fill in row 6 of the fill canvas.
  static int32_t FillShown(const ProgressBar* bar) {
    const CanvasObject* c = bar->GetFillCanvas();
    int32_t n = 0;
    for (int32_t x = 0; x < c->GetPixelWidth(); ++x) n += CanvasArgb(c, x, 6) == kProgressFillColor;
    return n;
  }
};

TEST_F(ProgressBarTest, ValueRevealsTheFillFromTheLeft) {
  ProgressBar* bar = Bar(0.25);
  EXPECT_EQ(25, FillShown(bar));
  EXPECT_EQ(kProgressFillColor, CanvasArgb(bar->GetFillCanvas(), 24, 6));
  EXPECT_EQ(0u, CanvasArgb(bar->GetFillCanvas(), 25, 6) >> 24);
  struct Case {
    double set, value;
    int32_t shown;
  } cases[] = {{1.7, 1.0, 100}, {-0.3, 0.0, 0}, {0.5, 0.5, 50}, {NAN, 0.0, 0}};
  for (const Case& c : cases) {
    bar->SetValue(c.set);
    EXPECT_EQ(c.value, bar->GetValue()) << c.set;
    EXPECT_EQ(c.shown, FillShown(bar)) << c.set;
  }
}

TEST_F(ProgressBarTest, AnimationEndsOnItsFifthStepAndASecondMakesTheFirstInert) {
  ProgressBar* bar = Bar();
  const EventRecord first = MakeEventRecord(owner->GetId(), 80000181);
  bar->AnimateTo(0.5, 0.1, 50, &first);
  std::vector<double> steps;
  for (int i = 0; i < 200 && owner->Count(80000181) == 0; ++i) {
    const double before = bar->GetValue();
    Tick(5);
    if (bar->GetValue() != before) steps.push_back(bar->GetValue());
  }
  ASSERT_EQ(5u, steps.size());
  EXPECT_NEAR(0.1, steps[0], 1e-9);
  EXPECT_EQ(0.5, steps[4]);
  EXPECT_EQ(1u, owner->Count(80000181));

  const EventRecord second = MakeEventRecord(owner->GetId(), 80000182);
  const EventRecord third = MakeEventRecord(owner->GetId(), 80000183);
  bar->AnimateTo(1.0, 0.1, 50, &second);
  RunFor(120, 5);  // two steps of the first
  const double halfWay = bar->GetValue();
  EXPECT_GT(halfWay, 0.5);
  bar->AnimateTo(0.0, -0.2, 50, &third);
  RunFor(1000, 5);
  EXPECT_EQ(0.0, bar->GetValue());
  EXPECT_EQ(0u, owner->Count(80000182));
  EXPECT_EQ(1u, owner->Count(80000183));

  // SetValue clears the record: the animation ends silently.
  bar->AnimateTo(1.0, 0.5, 50, &second);
  bar->SetValue(0.2);
  RunFor(500, 5);
  EXPECT_EQ(0u, owner->Count(80000182));
}

TEST_F(ProgressBarTest, SliderDragSendsPositionsAndTheReleaseTheValue) {
  ProgressBar* bar = Bar(0.2, true);
  bar->SetThumbDraggable(true);
  Tick();
  PictureObject* thumb = bar->GetThumb();
  ASSERT_NE(nullptr, thumb);
  EXPECT_EQ(double(kFillLeft + 20), thumb->GetX());
  const int32_t tx = static_cast<int32_t>(thumb->GetX()), ty = static_cast<int32_t>(thumb->GetY());
  Press(tx, ty);
  input->OnMouseMove(tx + 30, ty, 1);
  Settle();
  EXPECT_TRUE(bar->IsDragging());
  ASSERT_EQ(1u, owner->Count(kEventScrollChanged));
  EXPECT_EQ(50.0, owner->got.back().values[0]);
  EXPECT_EQ(0.0, owner->got.back().values[1]);
  EXPECT_EQ(100.0, owner->got.back().values[2]);
  EXPECT_DOUBLE_EQ(0.5, bar->GetValue());
  bar->SetValue(0.9);  // ignored while dragging
  EXPECT_DOUBLE_EQ(0.5, bar->GetValue());
  input->OnMouseMove(tx + 500, ty, 1);  // clamped at the fill's right edge
  Settle();
  EXPECT_DOUBLE_EQ(1.0, bar->GetValue());
  // A release away from the thumb ends the drag and sends the value.
  Release(tx + 500, ty);
  EXPECT_FALSE(bar->IsDragging());
  ASSERT_EQ(1u, owner->Count(kEventSliderValue));
  EXPECT_DOUBLE_EQ(1.0, owner->got.back().values[0]);
  bar->SetValue(0.1);
  EXPECT_DOUBLE_EQ(0.1, bar->GetValue());
  // A press on the bar sets the value at the pointer.
  Click(kFillLeft + 75, kBarY);
  ASSERT_GE(owner->Count(kEventSliderValue), 1u);
  EXPECT_DOUBLE_EQ(0.75, owner->got.back().values[0]);
  EXPECT_DOUBLE_EQ(0.75, bar->GetValue());
}

TEST_F(ProgressBarTest, ReleasingTheThumbSendsItsValue) {
  ProgressBar* bar = Bar(0.5, true);
  bar->SetThumbDraggable(true);
  Tick();
  const int32_t tx = static_cast<int32_t>(bar->GetThumb()->GetX());
  Press(tx, kBarY);
  input->OnMouseMove(tx - 10, kBarY, 1);
  Settle();
  input->OnLButtonUp(tx - 10, kBarY, 0);
  Settle();
  ASSERT_EQ(1u, owner->Count(kEventSliderValue));
  EXPECT_DOUBLE_EQ(0.4, owner->got.back().values[0]);
  // Not draggable: presses change nothing, and the scene's drag of the
  // whole bar does not make the thumb a slider again.
  bar->SetThumbDraggable(false);
  static_cast<SceneObject*>(bar)->SetDraggable(true);
  owner->got.clear();
  Click(kFillLeft + 90, kBarY);
  EXPECT_DOUBLE_EQ(0.4, bar->GetValue());
  EXPECT_TRUE(owner->got.empty());
  EXPECT_EQ(nullptr, bar->GetThumb()->FindSubscription(kEventLeftDrag));
}

TEST_F(ProgressBarTest, AFillWithoutWidthLeavesTheValueAlone) {
  ProgressBar* bar = Make<ProgressBar>();
  bar->Create(Image(kProgressBack), Image("no such fill"), 0.3);
  bar->SetThumb(Image(kProgressThumb), owner->GetId());
  bar->SetThumbDraggable(true);
  Show(bar, kBarX, kBarY);
  Tick();
  Click(kBarX + 20, kBarY);
  Drag(kBarX, kBarY, kBarX + 40, kBarY);
  EXPECT_DOUBLE_EQ(0.3, bar->GetValue());
  EXPECT_EQ(0u, owner->Count(kEventScrollChanged));
  // The thumb's release still reports the value, unchanged.
  for (const Recorder::Got& g : owner->got) EXPECT_DOUBLE_EQ(0.3, g.values[0]);
}

TEST_F(ProgressBarTest, TextIsCentredInTheFillsSize) {
  ProgressBar* bar = Bar(0.5);
  bar->SetText("50%", 0x0000FF, 0);
  CanvasObject* text = bar->GetTextCanvas();
  ASSERT_NE(nullptr, text);
  EXPECT_EQ(text, bar->GetTextCanvas());
  EXPECT_EQ(kProgressFillWidth, text->GetPixelWidth());
  FontDesc font;
  // Property 5 capped at two thirds of the height.
  EXPECT_EQ(std::min(owner->GetIntProperty(5), 2 * kProgressFillHeight / 3), text->GetFontDesc(&font)->size);
  bar->SetText("x", 0, 10);
  EXPECT_EQ(std::min(owner->GetIntProperty(5), 8), text->GetFontDesc(&font)->size);
}

TEST_F(ProgressBarTest, ThumbAnimatesWhileShownAndStopsWhenHidden) {
  ProgressBar* bar = Bar(0.5, true);
  PictureObject* thumb = bar->GetThumb();
  std::vector<int32_t> frames;
  for (int i = 0; i < 40; ++i) {
    Tick();
    frames.push_back(thumb->GetFrame());
  }
  // Both frames show in turn (100 ms each).
  EXPECT_NE(std::find(frames.begin(), frames.end(), 0), frames.end());
  EXPECT_NE(std::find(frames.begin(), frames.end(), 1), frames.end());
  bar->Deactivate();
  Tick();
  const int32_t frame = thumb->GetFrame();
  RunFor(500);
  EXPECT_EQ(frame, thumb->GetFrame());
}

class EventQueueTest : public WidgetTest {};

TEST_F(EventQueueTest, PostsTheFirstAtOnceAndEachOtherOnADone) {
  EventQueue* q = Make<EventQueue>();
  const int32_t a = 11, b = 22, c = 33;
  EXPECT_EQ(1, q->Post(owner->GetId(), 80000191, &a, sizeof a));
  EXPECT_EQ(1, q->Post(owner->GetId(), 80000192, &b, sizeof b));
  EXPECT_EQ(1, q->Post(owner->GetId(), 80000193, &c, sizeof c));
  EXPECT_EQ(2u, q->GetQueuedCount());
  Settle();
  ASSERT_EQ((std::vector<uint32_t>{80000191}), owner->Codes());
  EXPECT_EQ(1, q->Done());
  Settle();
  EXPECT_EQ(1, q->Done());
  Settle();
  EXPECT_EQ(0, q->Done());
  EXPECT_EQ(0, q->IsBusy());
  Settle();
  ASSERT_EQ((std::vector<uint32_t>{80000191, 80000192, 80000193}), owner->Codes());
  const int32_t sent[] = {a, b, c};
  for (size_t i = 0; i < 3; ++i) {
    const Recorder::Got& g = owner->got[i];
    EXPECT_EQ(intptr_t(sizeof(int32_t)), g.data);
    ASSERT_NE(0, g.param);
    EXPECT_EQ(sent[i], *reinterpret_cast<const int32_t*>(g.param));
    EXPECT_NE(reinterpret_cast<intptr_t>(&sent[i]), g.param);  // a copy
    std::free(reinterpret_cast<void*>(g.param));                // the receiver's to free
  }
  // SetBusy holds the next post although nothing is out.
  q->SetBusy();
  q->Post(owner->GetId(), 80000194, nullptr, 0);
  Settle();
  EXPECT_EQ(0u, owner->Count(80000194));
  q->Done();
  Settle();
  EXPECT_EQ(1u, owner->Count(80000194));
}

TEST_F(EventQueueTest, RecordsWithoutTargetOrCodeAreDroppedWhenSentAndCopiesNeverLeak) {
  EventQueue* q = Make<EventQueue>();
  const char data[64] = "payload";
  // The queue takes every record and answers its busy flag; one that
  // cannot be posted is dropped with its copy when its turn comes.
  EXPECT_EQ(1, q->Post(0, 80000195, data, sizeof data));
  EXPECT_EQ(1, q->Post(owner->GetId(), 0, data, sizeof data));
  EXPECT_EQ(1u, q->GetQueuedCount());
  EXPECT_EQ(1, q->Done());
  EXPECT_EQ(0, q->Done());
  EXPECT_EQ(0, q->IsBusy());
  EXPECT_NE(std::string::npos, ReadText(dir + "GameRun.log").find("EventQueue"));
  q->Post(owner->GetId(), 80000196, data, sizeof data);
  q->Post(owner->GetId(), 80000197, data, sizeof data);
  q->Post(owner->GetId(), 80000198, data, sizeof data);
  Settle();
  ASSERT_EQ(1u, owner->got.size());
  EXPECT_EQ(0, std::strcmp("payload", reinterpret_cast<const char*>(owner->got[0].param)));
  std::free(reinterpret_cast<void*>(owner->got[0].param));
  // The two copies still queued go with the queue (LeakSanitizer checks).
  owner->DestroyObject(q, false);
  Settle();
  EXPECT_EQ(1u, owner->got.size());
}

}  // namespace
