// The list scroll bar on the real scene: thumb length and place for the
// range, presses on the track and drags of the thumb through the input
// module, what its owner is sent, and the ranges that would divide by zero.
#include <cmath>

#include "engine/core/picture/CanvasObject.h"
#include "table/frame/ListScrollBar.h"
#include "tests/table_lists/ListFixture.h"

namespace {

// A vertical bar of 14 x 200 at (600, 400), without pictures: the track
// runs from y 300 to 500.
class ListScrollBarTest : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    Start();
    owner = MakeRecorder();
    bar = new ListScrollBar();
    frame->Attach(bar);
    bar->Setup(owner->GetId(), 14, 200, kScrollVertical, 0);
    bar->SetZ(60000);
    bar->MoveTo(600, 400);
    bar->Activate();
    bar->Refresh();
    Settle();
  }
  CanvasObject* Thumb() const { return bar->GetThumb(); }
  ScrollValues Last() const { return owner->values.back(); }

  EventRecorder* owner = nullptr;
  ListScrollBar* bar = nullptr;
};

TEST_F(ListScrollBarTest, ThumbLengthAndPlaceFollowTheRange) {
  struct Case {
    double position, page, total;
    double length, top, bottom;
  };
  const Case cases[] = {
      // 200 x 200 / 1000 = 40; position 0 keeps the near end 1 pixel in.
      {0, 200, 1000, 40, 301, 341},
      {800, 200, 1000, 40, 460, 500},
      {400, 200, 1000, 40, 380, 420},
      // Never below 15 pixels.
      {0, 10, 100000, 15, 301, 316},
      // Content no larger than the view: the far end on the track's far
      // end, without dividing by total − page.
      {0, 200, 200, 200, 300, 500},
      {0, 400, 100, 800, -300, 500},
      {50, 300, 250, 240, 260, 500},
  };
  for (const Case& c : cases) {
    bar->SetScroll(c.position, c.page, c.total, -1.0);
    SCOPED_TRACE(c.total);
    EXPECT_DOUBLE_EQ(c.length, Thumb()->GetHeight());
    EXPECT_DOUBLE_EQ(c.top, Thumb()->GetTop());
    EXPECT_DOUBLE_EQ(c.bottom, Thumb()->GetBottom());
    EXPECT_EQ(c.position, bar->GetExactPosition()) << "stored unclamped";
  }
}

TEST_F(ListScrollBarTest, ATotalOfZeroIsKeptAndMovesNothing) {
  bar->SetScroll(0, 200, 1000, -1.0);
  const double top = Thumb()->GetTop();
  bar->SetScroll(30, 200, 0, -1.0);
  EXPECT_EQ(30, bar->GetPosition());
  EXPECT_DOUBLE_EQ(0, bar->GetTotal());
  EXPECT_DOUBLE_EQ(top, Thumb()->GetTop());
  // A press on a track with nothing to scroll sends nothing.
  Click(600, 480);
  EXPECT_TRUE(owner->values.empty());
}

TEST_F(ListScrollBarTest, APressJumpsToThePressedShareOfTheContent) {
  struct Case {
    int32_t y;
    double position;
  };
  // total 1000, page 200: the middle is 500; near the bottom the position
  // stops at total − page.
  const Case cases[] = {{400, 500}, {490, 800}, {360, 300}};
  for (const Case& c : cases) {
    bar->SetScroll(0, 200, 1000, -1.0);
    owner->values.clear();
    // Away from the thumb (which lies at 301..341 at position 0).
    Click(600, c.y);
    ASSERT_EQ(1u, owner->values.size()) << c.y;
    EXPECT_DOUBLE_EQ(c.position, Last().position) << c.y;
    EXPECT_DOUBLE_EQ(200, Last().page);
    EXPECT_DOUBLE_EQ(1000, Last().total);
    EXPECT_EQ(kScrollVertical, owner->data.back()) << "the orientation rides in the data word";
    EXPECT_EQ(static_cast<int32_t>(c.position), bar->GetPosition());
  }
}

TEST_F(ListScrollBarTest, ADragStopsAtEitherEndAndIgnoresThePointerOutsideTheTrack) {
  bar->SetScroll(0, 200, 1000, -1.0);
  // Thumb 301..341; a drag of 80 pixels inside the track: (301 + 80 − 300)
  // × 800 / 160 = 405.
  Press(600, 320);
  MoveTo(600, 400, 1);
  ASSERT_FALSE(owner->values.empty());
  EXPECT_DOUBLE_EQ(405, Last().position);
  // Far past the bottom end with the pointer still on the track.
  MoveTo(600, 499, 1);
  EXPECT_DOUBLE_EQ(800, Last().position);
  const size_t sent = owner->values.size();
  // The pointer below the track: nothing happens.
  MoveTo(600, 560, 1);
  EXPECT_EQ(sent, owner->values.size());
  EXPECT_EQ(800, bar->GetPosition());
  // Back up past the top.
  MoveTo(600, 300, 1);
  EXPECT_DOUBLE_EQ(0, Last().position);
  Release(600, 300);
}

TEST_F(ListScrollBarTest, AThumbAsLongAsTheTrackCannotBeDragged) {
  // total = page: the thumb fills the track, so there is no room to drag
  // in (the division by track − thumb is never made).
  bar->SetScroll(0, 500, 500, -1.0);
  EXPECT_DOUBLE_EQ(200, Thumb()->GetHeight());
  Press(600, 400);
  MoveTo(600, 450, 1);
  MoveTo(600, 350, 1);
  Release(600, 350);
  for (const ScrollValues& v : owner->values) EXPECT_DOUBLE_EQ(0, v.position);
  EXPECT_EQ(0, bar->GetPosition());
  EXPECT_TRUE(std::isfinite(bar->GetExactPosition()));
}

TEST_F(ListScrollBarTest, ArrowButtonsTellTheOwnerAndMoveNothing) {
  ImageInfo up = Image("ScrollBar_VertUpBtn"), down = Image("ScrollBar_VertDownBtn");
  ASSERT_NE(nullptr, up.record);
  bar->SetUpButtonImage(&up);
  bar->SetDownButtonImage(&down);
  bar->SetSize(14, 200);
  bar->SetScroll(300, 200, 1000, -1.0);
  Settle();
  EXPECT_EQ(200 - up.height - down.height, static_cast<int32_t>(bar->GetTrack()->GetHeight()));
  EXPECT_EQ(200, bar->GetLength()) << "the length counts the buttons";
  ImageButton* upButton = bar->GetFirstButton();
  ASSERT_NE(nullptr, upButton);
  Click(static_cast<int32_t>(upButton->GetX()), static_cast<int32_t>(upButton->GetY()));
  ImageButton* downButton = bar->GetSecondButton();
  Click(static_cast<int32_t>(downButton->GetX()), static_cast<int32_t>(downButton->GetY()));
  EXPECT_EQ((std::vector<uint32_t>{kEventScrollUp, kEventScrollDown}), owner->codes);
  EXPECT_EQ(300, bar->GetPosition());
  EXPECT_EQ(800, bar->GetMaxPosition());
  // A track shorter than the buttons keeps its size.
  bar->SetSize(14, up.height + down.height - 2);
  EXPECT_EQ(200 - up.height - down.height, static_cast<int32_t>(bar->GetTrack()->GetHeight()));
}

}  // namespace
