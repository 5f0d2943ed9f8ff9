// Scroll bars on a real core: thumb length and placement, track presses and
// thumb drags through the input module with the owner's 19840362 values,
// ranges that leave nothing to scroll, end buttons, resizing and skins.
#include <cmath>

#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ScrollBar.h"
#include "engine/widgets/WidgetEvents.h"
#include "tests/engine_widgets/WidgetFixture.h"

namespace {

using namespace widget_art;

// A vertical track of 12 x 100 centred at (500, 300): y 250 to 350.
constexpr int32_t kBarX = 500, kBarY = 300, kTrackTop = 250, kTrackBottom = 350;

class ScrollBarTest : public WidgetTest {
 protected:
  ScrollBar* MakeBar(int32_t orientation = kScrollVertical, int32_t w = 12, int32_t h = 100) {
    ScrollBar* bar = Make<ScrollBar>();
    bar->Create(owner->GetId(), w, h, orientation, 9);
    Show(bar, kBarX, kBarY);
    Tick();
    return bar;
  }
  // The last 19840362 the owner got.
  const Recorder::Got* LastChange() const {
    for (auto it = owner->got.rbegin(); it != owner->got.rend(); ++it)
      if (it->code == kEventScrollChanged) return &*it;
    return nullptr;
  }
};

TEST_F(ScrollBarTest, ThumbLengthAndPlacementFollowTheRange) {
  struct Case {
    double position, page, total;
    int32_t length;
    double top, bottom;  // NAN: not checked
  } cases[] = {
      {0, 50, 200, 25, kTrackTop + 1.0, NAN},       // position 0: one pixel below the top
      {150, 50, 200, 25, NAN, kTrackBottom},        // total - page: on the bottom
      {75, 50, 200, 25, 250 + 37.5, NAN},           // half way
      {0, 1, 1000, 15, kTrackTop + 1.0, NAN},       // the minimum length
      {40, 200, 200, 100, kTrackTop + 1.0, NAN},    // page = total: the start
      {40, 300, 200, 150, kTrackTop + 1.0, NAN},    // page above total: the start
      {-20, 50, 200, 25, kTrackTop + 1.0, NAN},     // before the start: clamped
      {500, 50, 200, 25, NAN, kTrackBottom},        // past the end: clamped
  };
  ScrollBar* bar = MakeBar();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position << " " << c.page << " " << c.total);
    bar->SetScroll(c.position, c.page, c.total, 1.0);
    EXPECT_EQ(c.length, bar->GetThumbLength());
    EXPECT_EQ(c.length, bar->GetThumb()->GetPixelHeight());
    EXPECT_EQ(kBarX, bar->GetThumb()->GetX());
    if (!std::isnan(c.top)) {
      EXPECT_DOUBLE_EQ(c.top, bar->GetThumb()->GetTop());
    }
    if (!std::isnan(c.bottom)) {
      EXPECT_DOUBLE_EQ(c.bottom, bar->GetThumb()->GetBottom());
    }
    EXPECT_TRUE(std::isfinite(bar->GetThumb()->GetY()));
  }
}

TEST_F(ScrollBarTest, TrackPressesMakeThePressedPointTheFirstVisibleUnit) {
  ScrollBar* bar = MakeBar();
  bar->SetScroll(0, 50, 200, 1);
  Click(kBarX, 300);
  ASSERT_NE(nullptr, LastChange());
  EXPECT_EQ(100.0, bar->GetPosition());
  EXPECT_EQ(100.0, LastChange()->values[0]);
  EXPECT_EQ(50.0, LastChange()->values[1]);
  EXPECT_EQ(200.0, LastChange()->values[2]);
  Click(kBarX, 345);  // would be 190: clamped to total - page
  EXPECT_EQ(150.0, bar->GetPosition());
  EXPECT_EQ(150.0, LastChange()->values[0]);
  EXPECT_DOUBLE_EQ(kTrackBottom, bar->GetThumb()->GetBottom());
}

TEST_F(ScrollBarTest, ThumbDragsFollowThePointerAndClamp) {
  ScrollBar* bar = MakeBar();
  bar->SetScroll(0, 50, 200, 1);  // thumb 251 .. 276
  Drag(kBarX, 263, kBarX, 293);   // 30 down: 150 x (251 + 30 - 250) / 75
  EXPECT_DOUBLE_EQ(150.0 * 31 / 75, bar->GetPosition());
  EXPECT_DOUBLE_EQ(bar->GetPosition(), LastChange()->values[0]);
  const double top = bar->GetThumb()->GetTop();
  Drag(kBarX, int32_t(top) + 5, kBarX, 349);  // far down: clamped
  EXPECT_EQ(150.0, bar->GetPosition());
  Drag(kBarX, 340, kBarX, 251);  // far up: clamped at 0
  EXPECT_EQ(0.0, bar->GetPosition());
  owner->got.clear();
  Drag(kBarX, 263, kBarX, 240);  // the pointer leaves the track: ignored
  EXPECT_EQ(0.0, bar->GetPosition());
  EXPECT_EQ(nullptr, LastChange());
}

TEST_F(ScrollBarTest, NothingToScrollGivesPositionZeroAndNeverDivides) {
  ScrollBar* bar = MakeBar();
  bar->SetScroll(30, 200, 200, 1);  // page = total: the thumb fills the track
  Drag(kBarX, 300, kBarX, 320);
  EXPECT_EQ(0.0, bar->GetPosition());
  ASSERT_NE(nullptr, LastChange());
  EXPECT_EQ(0.0, LastChange()->values[0]);

  bar->SetScroll(30, 300, 200, 1);  // page above total
  Drag(kBarX, 340, kBarX, 300);
  EXPECT_EQ(0.0, bar->GetPosition());
  // A press on the track with nothing to scroll sets 0 as well.
  bar->SetMinThumbLength(1);
  bar->SetScroll(30, 10, 10, 1);
  const EventRecord* route = bar->GetTrack()->FindSubscription(kEventLeftDown);
  ASSERT_NE(nullptr, route);
  InputState at{};
  at.x = kBarX;
  at.y = 340;
  EventRecord press = *route;
  press.data = reinterpret_cast<intptr_t>(&at);
  bar->HandleEvent(&press);
  EXPECT_EQ(0.0, bar->GetPosition());

  // A range, but a thumb as long as the track: the drag ends unchanged.
  bar->SetMinThumbLength(100);
  bar->SetScroll(30, 50, 200, 1);
  owner->got.clear();
  Drag(kBarX, 300, kBarX, 320);
  EXPECT_EQ(30.0, bar->GetPosition());
  EXPECT_EQ(nullptr, LastChange());

  // Total 0 leaves the thumb where it was; values that are not finite
  // count as 0.
  bar->SetMinThumbLength(15);
  bar->SetScroll(0, 50, 200, 1);
  const double y = bar->GetThumb()->GetY();
  bar->SetScroll(5, 10, 0, 1);
  EXPECT_EQ(y, bar->GetThumb()->GetY());
  bar->SetScroll(NAN, 50, INFINITY, 1);
  EXPECT_EQ(0.0, bar->GetPosition());
  EXPECT_EQ(0.0, bar->GetTotal());
  Click(kBarX, 300);
  EXPECT_TRUE(std::isfinite(bar->GetPosition()));
  EXPECT_EQ(0.0, bar->GetPosition());
}

TEST_F(ScrollBarTest, EndButtonsSitOutsideTheTrackAndSendTheirCodes) {
  ScrollBar* bar = MakeBar();
  const ImageInfo arrow = Image(kArrow);
  bar->CreateLeftButton(&arrow);  // not on a vertical bar
  EXPECT_EQ(nullptr, bar->GetFirstButton());
  bar->CreateUpButton(&arrow);
  bar->CreateDownButton(&arrow);
  ASSERT_NE(nullptr, bar->GetFirstButton());
  ASSERT_NE(nullptr, bar->GetSecondButton());
  EXPECT_EQ(kTrackTop - kArrowSize / 2, bar->GetFirstButton()->GetY());
  EXPECT_EQ(kTrackBottom + kArrowSize / 2, bar->GetSecondButton()->GetY());
  EXPECT_EQ(100 + 2 * kArrowSize, bar->GetTotalLength());
  Tick();
  Click(kBarX, kTrackTop - 6);
  Click(kBarX, kTrackBottom + 6);
  EXPECT_EQ(1u, owner->Count(kEventScrollUp));
  EXPECT_EQ(1u, owner->Count(kEventScrollDown));

  // The size given includes the buttons; one not above them is refused.
  bar->SetSizeClamped(12, 2 * kArrowSize);
  EXPECT_EQ(100, bar->GetTrack()->GetPixelHeight());
  bar->SetSizeClamped(12.9, 160.7);
  EXPECT_EQ(160 - 2 * kArrowSize, bar->GetTrack()->GetPixelHeight());
  EXPECT_EQ(12, bar->GetTrack()->GetPixelWidth());
  EXPECT_EQ(bar->GetTrack()->GetTop() - kArrowSize / 2, bar->GetFirstButton()->GetY());

  ScrollBar* across = MakeBar(kScrollHorizontal, 100, 12);
  across->CreateUpButton(&arrow);
  EXPECT_EQ(nullptr, across->GetFirstButton());
  across->CreateRightButton(&arrow);
  ASSERT_NE(nullptr, across->GetSecondButton());
  EXPECT_EQ(across->GetTrack()->GetRight() + kArrowSize / 2, across->GetSecondButton()->GetX());
}

TEST_F(ScrollBarTest, HorizontalBarWorksAlongX) {
  ScrollBar* bar = MakeBar(kScrollHorizontal, 100, 12);  // x 450 .. 550
  bar->SetScroll(0, 50, 200, 1);
  EXPECT_EQ(25, bar->GetThumbLength());
  EXPECT_EQ(12, bar->GetThumb()->GetPixelHeight());
  EXPECT_DOUBLE_EQ(451.0, bar->GetThumb()->GetLeft());
  Click(500, kBarY);
  EXPECT_EQ(100.0, bar->GetPosition());
}

TEST_F(ScrollBarTest, SkinsStretchAlongTheBarAndTheThumbShowsItsState) {
  ScrollBar* bar = MakeBar();
  const ImageInfo track = Image(kTrack), thumb = Image(kThumb), grip = Image(kGrip);
  bar->SetTrackImage(&track);
  bar->SetThumbImage(&thumb);
  bar->SetGripImage(&grip);
  bar->SetScroll(0, 100, 200, 1);  // a thumb of 50
  CanvasObject* t = bar->GetThumb();
  ASSERT_EQ(50, t->GetPixelHeight());
  EXPECT_EQ(kThumbCapColor, CanvasArgb(t, 6, 2));
  EXPECT_EQ(kThumbCapColor, CanvasArgb(t, 6, 47));
  EXPECT_EQ(kThumbFrames[0], CanvasArgb(t, 6, 25));
  CanvasObject* k = bar->GetTrack();
  EXPECT_EQ(kTrackCapColor, CanvasArgb(k, 6, 1));
  EXPECT_EQ(kTrackColor, CanvasArgb(k, 6, 50));
  EXPECT_EQ(kTrackCapColor, CanvasArgb(k, 6, 98));
  ASSERT_NE(nullptr, bar->GetGrip());
  EXPECT_EQ(t->GetY(), bar->GetGrip()->GetY());

  const int32_t y = static_cast<int32_t>(t->GetY()) + 10;  // off the grip
  MoveTo(kBarX, y);
  EXPECT_EQ(kThumbFrames[1], CanvasArgb(t, 6, 25));
  Press(kBarX, y);
  EXPECT_EQ(kThumbFrames[2], CanvasArgb(t, 6, 25));
  Release(kBarX, y);
  EXPECT_EQ(kThumbFrames[1], CanvasArgb(t, 6, 25));
  MoveTo(kBarX + 100, y);
  EXPECT_EQ(kThumbFrames[0], CanvasArgb(t, 6, 25));
  // The grip moves with the thumb.
  bar->SetScroll(100, 100, 200, 1);
  EXPECT_EQ(t->GetY(), bar->GetGrip()->GetY());
}

}  // namespace
