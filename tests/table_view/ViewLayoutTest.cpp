// The game view's construction and layout: every control's centre for
// three areas, the hand-card image by the area's size, the play buttons
// leading and following, the clock off the area until the cards are out,
// the voice menu, the start button and wait picture with and without the
// own figure, a pixel probe per button, and a layout that goes on without
// an image.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ImageNumber.h"
#include "table/view/CVoiceMenu.h"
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
            {"hint", view->GetHintButton()},       {"bombs", view->GetSortButton(3)},
            {"by size", view->GetSortButton(4)},   {"by count", view->GetSortButton(5)},
            {"auto-play", view->GetAutoPlayButton()}, {"watch", view->GetWatchButton()},
            {"arrange", view->GetArrangeButton()}, {"voice", view->GetVoiceButton()}};
  }
  // The play-button row: the hand card and plate heights and 30 px above
  // the area's bottom, less half the throw button.
  int32_t ButtonRow(int32_t bottom) {
    const int32_t y = bottom - view->GetIntProperty(kPropCardHeight) - view->GetIntProperty(kPropPlateHeight) - 30;
    return static_cast<int32_t>(y - view->GetThrowButton()->GetHeight() * 0.5);
  }
};

TEST_F(ViewLayoutTest, ControlsStandAtTheirPlacesForEachArea) {
  const Area areas[] = {{0, 0, 1000, 700}, {200, 30, 1001, 640}, {0, 0, 1600, 900}};
  for (const Area& a : areas) {
    SetViewArea(a.left, a.top, a.width, a.height);
    const int32_t L = a.left, T = a.top, R = a.left + a.width, B = a.top + a.height;
    const int32_t cx = L + a.width / 2;
    const int32_t row = ButtonRow(B);
    struct Expect {
      const char* name;
      SceneObject* object;
      double x, y;
    } expected[] = {
        // The own seat leads after a reset: the throw button alone, centred.
        {"throw", view->GetThrowButton(), double(cx), double(row)},
        {"bombs", view->GetSortButton(3), R - 17.0, B - 17.0},
        {"by count", view->GetSortButton(5), R - 45.0, B - 17.0},
        {"by size", view->GetSortButton(4), R - 73.0, B - 17.0},
        {"auto-play", view->GetAutoPlayButton(), R - 101.0, B - 17.0},
        {"voice", view->GetVoiceButton(), R - 37.0, B - 75.0},
        {"arrange", view->GetArrangeButton(), R - 37.0, B - 50.0},
        {"restore", view->GetRestoreButton(), R - 37.0, B - 50.0},
        {"watch", view->GetWatchButton(), L + 43.0, B - 20.0},
        {"background", view->GetBackground(), double(cx), double(T + a.height / 2)},
        {"start", view->GetStartButton(), double(cx), double(T + 3 * a.height / 4)},
        // Cards are not out: the clock stands off the area.
        {"clock", view->GetClock(), -1000.0, -1000.0},
    };
    for (const Expect& e : expected) {
      ASSERT_NE(e.object, nullptr) << e.name;
      EXPECT_DOUBLE_EQ(e.x, e.object->GetX()) << e.name << " in " << a.width << "x" << a.height;
      EXPECT_DOUBLE_EQ(e.y, e.object->GetY()) << e.name << " in " << a.width << "x" << a.height;
    }
    EXPECT_EQ(Image("PlayerBoardSmall").height, view->GetIntProperty(kPropPlateHeight));
    EXPECT_EQ(0x408000, view->GetIntProperty(kPropOwnChatColour));
    EXPECT_EQ(0xF67130, view->GetIntProperty(kPropBackInGameColour));
    EXPECT_EQ(0x404040, view->GetIntProperty(kPropTextColour));
  }
}

TEST_F(ViewLayoutTest, HandCardImageFollowsTheAreasWidthAndRatio) {
  struct Case {
    int32_t w, h;
    const char* image;
  } cases[] = {{800, 600, "牌背面71x96"},   {801, 500, "牌背面98x132"}, {1100, 600, "牌背面82x110"},
               {1201, 500, "牌背面82x110"}, {1201, 600, "牌背面98x132"}};
  for (const Case& c : cases) {
    SetViewArea(0, 0, c.w, c.h);
    EXPECT_EQ(Image(c.image).height, view->GetIntProperty(kPropCardHeight)) << c.w << "x" << c.h;
    EXPECT_EQ(Image(c.image).width, view->GetIntProperty(kPropCardWidth)) << c.w << "x" << c.h;
    EXPECT_EQ(Image("牌背面50x68").width, view->GetIntProperty(kPropSmallCardWidth));
    EXPECT_EQ(Image("牌背面50x68").height, view->GetIntProperty(kPropSmallCardHeight));
  }
}

TEST_F(ViewLayoutTest, FollowingPutsPassHintAndThrowEightyApart) {
  SetViewArea(0, 0, 1000, 700);
  int32_t* trick = view->GetTrickRecord();
  trick[0] = 3;
  view->OnLayout();
  const int32_t row = ButtonRow(700);
  EXPECT_DOUBLE_EQ(420.0, view->GetPassButton()->GetX());
  EXPECT_DOUBLE_EQ(500.0, view->GetHintButton()->GetX());
  EXPECT_DOUBLE_EQ(580.0, view->GetThrowButton()->GetX());
  EXPECT_DOUBLE_EQ(double(row), view->GetHintButton()->GetY());
  // With the cards out the clock stands at the turn seat's point.
  app->table.SetTableFlags(0x101);
  app->table.SetSeatOnTurn(3);
  view->OnLayout();
  BoardPoint p;
  view->GetBoard(view->SeatToViewPos(3))->GetClockPoint(&p, 0);
  EXPECT_DOUBLE_EQ(p.x, view->GetClock()->GetX());
  EXPECT_DOUBLE_EQ(p.y, view->GetClock()->GetY());
}

TEST_F(ViewLayoutTest, VoiceMenuOpensAboveItsButtonAndCloses) {
  SetViewArea(0, 0, 1000, 700);
  EventRecord click = MakeEventRecord(view->GetId(), kEvVoiceButton);
  view->HandleEvent(&click);
  ASSERT_NE(nullptr, view->GetVoiceBox());
  ImageButton* voice = view->GetVoiceButton();
  SceneObject* box = view->GetVoiceBox();
  EXPECT_TRUE(box->IsActive());
  EXPECT_DOUBLE_EQ(voice->GetRight(), box->GetRight());
  EXPECT_DOUBLE_EQ(voice->GetTop() - 8, box->GetBottom());
  view->HandleEvent(&click);
  EXPECT_FALSE(box->IsActive());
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
  // The layout keeps the start button's row; ShowStartButton lifts it over
  // the figure until the next layout.
  EXPECT_DOUBLE_EQ(627.0, view->GetStartButton()->GetX());
  EXPECT_DOUBLE_EQ(525.0, view->GetStartButton()->GetY());
  EXPECT_DOUBLE_EQ(525.0, view->GetWaitPicture()->GetY());
  view->ShowStartButton();
  EXPECT_DOUBLE_EQ(627.0, view->GetStartButton()->GetX());
  EXPECT_DOUBLE_EQ(700 - hb - 135, view->GetStartButton()->GetY());
}

TEST_F(ViewLayoutTest, EachButtonIsDrawnAtItsPlace) {
  SetViewArea(0, 0, 1000, 700);
  // Following a play: the pass and hint buttons have their places too.
  view->GetTrickRecord()[0] = 3;
  view->OnLayout();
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

TEST_F(ViewLayoutTest, MissingImageIsLoggedAndTheLayoutGoesOn) {
  // The plate goes away (the engine logs the missing name): the layout
  // publishes an empty height and still places every control.
  view->ReleaseImage("PlayerBoardSmall", true);
  SetViewArea(0, 0, 1000, 700);
  EXPECT_EQ(0, view->GetIntProperty(kPropPlateHeight));
  EXPECT_DOUBLE_EQ(double(ButtonRow(700)), view->GetThrowButton()->GetY());
  EXPECT_DOUBLE_EQ(1000.0 - 17, view->GetSortButton(3)->GetX());
  EXPECT_EQ(nullptr, Image("PlayerBoardSmall").record);
}

}  // namespace
