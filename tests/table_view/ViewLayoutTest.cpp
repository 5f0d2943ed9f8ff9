// The card table view's construction and layout: every control's centre
// for three areas, the published properties, the start button and wait
// picture with and without the own figure, a pixel probe per button, and
// a layout that goes on without an image.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ImageNumber.h"
#include "tests/table_view/ViewFixture.h"

namespace {

struct Area {
  int32_t left, top, width, height;
};

class ViewLayoutTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    StartTable();
  }
  double PlateHeight() { return Image("PlayerBoardSmall").height; }
  std::vector<std::pair<const char*, ImageButton*>> Buttons() {
    return {{"throw", view->GetThrowButton()},     {"pass", view->GetPassButton()},
            {"hint", view->GetHintButton()},       {"singles", view->GetSortButton(0)},
            {"pairs", view->GetSortButton(1)},     {"triples", view->GetSortButton(2)},
            {"bombs", view->GetSortButton(3)},     {"by size", view->GetSortButton(4)},
            {"by count", view->GetSortButton(5)},  {"auto-play", view->GetAutoPlayButton()},
            {"result", view->GetResultButton()},   {"watch", view->GetWatchButton()}};
  }
};

TEST_F(ViewLayoutTest, ControlsStandAtTheirPlacesForEachArea) {
  const Area areas[] = {{0, 0, 1000, 700}, {200, 30, 1001, 640}, {0, 0, 1600, 900}};
  for (const Area& a : areas) {
    SetViewArea(a.left, a.top, a.width, a.height);
    const int32_t L = a.left, T = a.top, R = a.left + a.width, B = a.top + a.height;
    const int32_t cx = L + a.width / 2;
    const int32_t h = view->GetCard(0)->GetCardHeight();
    const double passHeight = view->GetPassButton()->GetHeight();
    const int32_t yb = static_cast<int32_t>(a.height - h + T - PlateHeight() - 30 - passHeight * 0.5);
    struct Expect {
      const char* name;
      SceneObject* object;
      double x, y;
    } expected[] = {
        {"throw", view->GetThrowButton(), double(cx), double(yb)},
        {"pass", view->GetPassButton(), cx - 80.0, double(yb)},
        {"hint", view->GetHintButton(), cx + 80.0, double(yb)},
        {"singles", view->GetSortButton(0), R - 107.0, B - 17.0},
        {"pairs", view->GetSortButton(1), R - 77.0, B - 17.0},
        {"triples", view->GetSortButton(2), R - 47.0, B - 17.0},
        {"bombs", view->GetSortButton(3), R - 17.0, B - 17.0},
        {"by size", view->GetSortButton(4), R - 167.0, B - 17.0},
        {"by count", view->GetSortButton(5), R - 137.0, B - 17.0},
        {"auto-play", view->GetAutoPlayButton(), L + 37.0, B - 18.0},
        {"result", view->GetResultButton(), L + 107.0, B - 18.0},
        {"watch", view->GetWatchButton(), L + 35.0, B - 20.0},
        {"background", view->GetBackground(), double(cx), double(T + a.height / 2)},
        {"pass hint", view->GetPassHint(), double(cx), yb + 28.0},
        {"start", view->GetStartButton(), double(cx), double(T + 3 * a.height / 4)},
    };
    for (const Expect& e : expected) {
      ASSERT_NE(e.object, nullptr) << e.name;
      EXPECT_DOUBLE_EQ(e.x, e.object->GetX()) << e.name << " in " << a.width << "x" << a.height;
      EXPECT_DOUBLE_EQ(e.y, e.object->GetY()) << e.name << " in " << a.width << "x" << a.height;
    }
    // The base card picks its size by the width alone.
    const int32_t expectHeight = a.width <= 1000 ? 96 : (a.width <= 1400 ? 110 : 132);
    EXPECT_EQ(expectHeight, h) << a.width;
    EXPECT_EQ(h, view->GetIntProperty(kPropCardHeight));
    EXPECT_EQ(Image("牌背面71x96").width, view->GetIntProperty(kPropCardWidth));
    EXPECT_EQ(Image("牌背面50x68").width, view->GetIntProperty(kPropSmallCardWidth));
    EXPECT_EQ(Image("牌背面50x68").height, view->GetIntProperty(kPropSmallCardHeight));
    EXPECT_EQ(Image("PlayerBoardSmall").height, view->GetIntProperty(kPropPlateHeight));
    EXPECT_EQ(4227072, view->GetIntProperty(kPropOwnChatColour));
    EXPECT_EQ(16150832, view->GetIntProperty(kPropBackInGameColour));
    EXPECT_EQ(4210752, view->GetIntProperty(kPropTextColour));
  }
}

TEST_F(ViewLayoutTest, OddWidthCentresByIntegerHalf) {
  SetViewArea(200, 30, 1001, 640);
  EXPECT_DOUBLE_EQ(700.0, view->GetThrowButton()->GetX());
}

TEST_F(ViewLayoutTest, StartButtonAndWaitPictureFollowTheOwnFigure) {
  SetViewArea(0, 0, 1000, 700);
  view->ShowWaitPicture();
  ASSERT_NE(nullptr, view->GetWaitPicture());
  EXPECT_DOUBLE_EQ(500.0, view->GetStartButton()->GetX());
  EXPECT_DOUBLE_EQ(525.0, view->GetStartButton()->GetY());
  EXPECT_DOUBLE_EQ(525.0, view->GetWaitPicture()->GetY());
  // The own seat with a character shows its figure.
  Seat(2, 500, "Me", 3);
  view->GetBoard(0)->SetSeat(2);
  ASSERT_EQ(1, view->IsBoardFigureShown(0));
  view->OnLayout();
  const double hb = PlateHeight();
  EXPECT_DOUBLE_EQ(625.0, view->GetStartButton()->GetX());
  EXPECT_DOUBLE_EQ(700 - hb - 135, view->GetStartButton()->GetY());
  const double hp = view->GetWaitPicture()->GetHeight();
  EXPECT_DOUBLE_EQ(std::min(350.0, 700 - hb - 270 - hp * 0.5), view->GetWaitPicture()->GetY());
  // A tall area centres the wait picture.
  SetViewArea(0, 0, 1000, 2000);
  EXPECT_DOUBLE_EQ(1000.0, view->GetWaitPicture()->GetY());
}

TEST_F(ViewLayoutTest, EachButtonIsDrawnAtItsPlace) {
  SetViewArea(0, 0, 1000, 700);
  auto buttons = Buttons();
  for (auto& b : buttons) b.second->Deactivate();
  RunFor(50);
  std::vector<uint32_t> before;
  for (auto& b : buttons) before.push_back(Screen(int32_t(b.second->GetX()), int32_t(b.second->GetY())));
  for (auto& b : buttons) {
    b.second->Activate();
    b.second->Refresh();
  }
  view->RepaintAll();
  RunFor(50);
  for (size_t i = 0; i < buttons.size(); ++i) {
    ImageButton* b = buttons[i].second;
    EXPECT_NE(before[i], Screen(int32_t(b->GetX()), int32_t(b->GetY()))) << buttons[i].first;
  }
}

TEST_F(ViewLayoutTest, BoardsAndCardsAreMadeForEverySlot) {
  EXPECT_EQ(4, view->GetBoardCount());
  for (int p = 0; p < 4; ++p) {
    ASSERT_NE(nullptr, view->GetBoard(p));
    EXPECT_EQ(p, view->GetBoard(p)->GetPosition());
  }
  for (int i = 0; i < view->GetCardIdSpace(); ++i) {
    ASSERT_NE(nullptr, view->GetCard(i)) << i;
    EXPECT_EQ(0u, view->GetCard(i)->IsActive()) << i;
  }
  EXPECT_EQ(1, view->GetSortMode());
  // Own seat 2: position 1 shows seat 3, position 3 seat 1.
  EXPECT_EQ(3, view->ViewPosToSeat(1));
  EXPECT_EQ(1, view->ViewPosToSeat(3));
  EXPECT_EQ(0, view->SeatToViewPos(2));
  EXPECT_EQ(2, view->SeatToViewPos(0));
  EXPECT_EQ(1, view->PrevSeat(2));
  EXPECT_EQ(3, view->PrevSeat(0));
}

TEST_F(ViewLayoutTest, BoardsStandAtTheEdgesAndGiveTheirClockPoints) {
  SetViewArea(0, 0, 1000, 700);
  const double ph = PlateHeight();
  const int32_t k = view->GetIntProperty(kPropCardHeight) + view->GetIntProperty(kPropPlateHeight);
  struct Case {
    int position;
    double x, y, angle;
    double clockX, clockY;  // flag 1
  } cases[] = {
      {0, 500, 700 - ph / 2, 0, 420, 700.0 - k - 48},
      {1, ph / 2 - 1, 350, 270, 180, 350},
      {2, 500, ph / 2, 0, 500, 180},
      {3, 1000 - ph / 2, 350, 90, 820, 350},
  };
  for (const Case& c : cases) {
    PlayerBoardSmall* b = view->GetBoard(c.position);
    EXPECT_DOUBLE_EQ(c.x, b->GetX()) << c.position;
    EXPECT_DOUBLE_EQ(c.y, b->GetY()) << c.position;
    EXPECT_DOUBLE_EQ(c.angle, b->GetAngle()) << c.position;
    BoardPoint p;
    b->GetClockPoint(&p, 1);
    EXPECT_DOUBLE_EQ(c.clockX, p.x) << c.position;
    EXPECT_DOUBLE_EQ(c.clockY, p.y) << c.position;
  }
  BoardPoint p;
  EXPECT_DOUBLE_EQ(340.0, view->GetBoard(0)->GetClockPoint(&p, 0)->x);
  EXPECT_DOUBLE_EQ(300.0, view->GetBoard(0)->GetClockPoint(&p, 2)->x);
  app->Start().myTable = 5;
  EXPECT_DOUBLE_EQ(500.0, view->GetBoard(0)->GetClockPoint(&p, 1)->x);
}

TEST_F(ViewLayoutTest, MissingImageIsLoggedAndTheLayoutGoesOn) {
  // The plate goes away (the engine logs the missing name): the layout
  // publishes an empty height and still places every control.
  view->ReleaseImage("PlayerBoardSmall", true);
  SetViewArea(0, 0, 1000, 700);
  EXPECT_EQ(0, view->GetIntProperty(kPropPlateHeight));
  const int32_t h = view->GetCard(0)->GetCardHeight();
  const int32_t yb = static_cast<int32_t>(700 - h - 30 - view->GetPassButton()->GetHeight() * 0.5);
  EXPECT_DOUBLE_EQ(420.0, view->GetPassButton()->GetX());
  EXPECT_DOUBLE_EQ(double(yb), view->GetPassButton()->GetY());
  EXPECT_DOUBLE_EQ(1000.0 - 107, view->GetSortButton(0)->GetX());
  EXPECT_EQ(nullptr, Image("PlayerBoardSmall").record);
}

}  // namespace
