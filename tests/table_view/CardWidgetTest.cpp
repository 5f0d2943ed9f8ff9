// The game's card widget on the real view: the size mode by the area's
// width and shape, the hand, open-hand, played, pile and shown layouts,
// the arranged gap, the badge rule, the move-end event, and the pixels of
// a face against a back.
#include <gtest/gtest.h>

#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/ImageNumber.h"
#include "table/view/CCardHand.h"
#include "tests/table_view/ViewFixture.h"

namespace {

// The tests set a card's fields by hand and then call UpdateLook, which turns them into place,
// angle and visibility. A changed field shows no effect until that call.
class CardWidgetTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    StartTable();
  }
  CCardHand* NewCard() {
    CCardHand* c = new CCardHand();
    view->Attach(c);
    return c;
  }
  // n cards of one group, every field set, images chosen, looked at.
  std::vector<CCardHand*> Group(int32_t n, int32_t kind, int32_t position, int32_t faceUp = 1) {
    std::vector<CCardHand*> cards;
    for (int32_t i = 0; i < n; ++i) {
      CCardHand* c = NewCard();
      // The images and sizes follow the view's area, so SetViewArea has to run before Group.
      c->ChooseCardImages();
      c->kind = kind;
      c->screenPos = position;
      c->ownerSeat = position;
      c->count = n;
      c->index = i;
      c->cardId = i;
      c->faceUp = faceUp;
      c->raised = 0;
      cards.push_back(c);
    }
    // A second pass, so that the whole group has its fields before the first card is placed.
    for (CCardHand* c : cards) c->UpdateLook();
    return cards;
  }
};

TEST_F(CardWidgetTest, SizeModeFollowsTheAreasWidthAndShape) {
  // Width 800 gives mode 1 at both heights, but from width 1000 on the height matters: 1000x500 is
  // mode 2 and 1000x700 is mode 3. Modes 3 and 4 share the card height 132 and differ in spacing,
  // 21 against 23.
  struct Case {
    int32_t w, h, mode, height, spacing;
  } const cases[] = {
      {800, 600, 1, 96, 13},   {800, 300, 1, 96, 13},   {1000, 700, 3, 132, 21},
      {1000, 500, 2, 110, 20}, {1600, 800, 3, 132, 21}, {1600, 900, 4, 132, 23},
      {1201, 500, 2, 110, 20}, {1201, 600, 3, 132, 21},
  };
  CCardHand* c = NewCard();
  for (const Case& k : cases) {
    SetViewArea(0, 0, k.w, k.h);
    // The same card goes through all the areas, so each call has to replace the sizes left by the
    // one before.
    c->ChooseCardImages();
    EXPECT_EQ(k.mode, c->sizeMode) << k.w << "x" << k.h;
    EXPECT_EQ(k.height, c->cardHeight) << k.w << "x" << k.h;
    EXPECT_EQ(k.height, c->handCardHeight) << k.w << "x" << k.h;
    EXPECT_EQ(k.spacing, c->GetHandSpacing()) << k.w << "x" << k.h;
    // The small size used for piles and side seats does not change with the mode.
    EXPECT_EQ(50, c->smallWidth);
    EXPECT_EQ(68, c->smallHeight);
  }
}

TEST_F(CardWidgetTest, FortyOneCardsInModeFourSpan1018PixelsCentred) {
  SetViewArea(100, 20, 1600, 900);
  auto hand = Group(41, kWidgetHand, 0);
  ASSERT_EQ(4, hand[0]->sizeMode);
  // GetX is the card's centre, so half a width is taken off here and added at the right end.
  const double left = hand.front()->GetX() - hand.front()->cardWidth / 2.0;
  const double right = hand.back()->GetX() + hand.back()->cardWidth / 2.0;
  // 40 steps of 23 pixels are 920, and one full card width of 98 makes 1018.
  EXPECT_DOUBLE_EQ(1018.0, right - left);
  EXPECT_DOUBLE_EQ(100 + 800.0, (left + right) / 2);
  // This is 810: half the card height, 66, plus 44 pixels of room between the card's lower edge
  // and the area's bottom at 920.
  EXPECT_DOUBLE_EQ(20 + 900 - 66 - 44.0, hand[0]->GetY());
  // Card 7 gets 1071; the index counts tenfold, on top of a base of 1001.
  EXPECT_DOUBLE_EQ(10.0 * 7 + 1001, hand[7]->State().z);
  // A selected card stands 10 pixels higher.
  hand[7]->Select();
  EXPECT_DOUBLE_EQ(hand[0]->GetY() - 10, hand[7]->GetY());
  hand[7]->Deselect();
  EXPECT_DOUBLE_EQ(hand[0]->GetY(), hand[7]->GetY());
}

TEST_F(CardWidgetTest, ArrangedCardsStandOneSpacingLeftOfTheRest) {
  SetViewArea(0, 0, 1600, 900);
  auto plain = Group(10, kWidgetHand, 0);
  const int32_t s = plain[0]->GetHandSpacing();
  for (int32_t i = 1; i < 10; ++i) EXPECT_DOUBLE_EQ(s, plain[i]->GetX() - plain[i - 1]->GetX());
  for (int32_t i = 0; i < 3; ++i) {
    plain[i]->arrangedRank = i + 1;
    // Just these three cards are placed again. They move one spacing left while the other seven
    // stay where they were.
    plain[i]->UpdateLook();
  }
  EXPECT_DOUBLE_EQ(s, plain[1]->GetX() - plain[0]->GetX());
  // With the spacing of 23 in this mode, the gap between the arranged part and the rest is 46.
  EXPECT_DOUBLE_EQ(2.0 * s, plain[3]->GetX() - plain[2]->GetX());
  EXPECT_DOUBLE_EQ(s, plain[4]->GetX() - plain[3]->GetX());
}

TEST_F(CardWidgetTest, OpenHandsOfTheSideSeats) {
  SetViewArea(0, 0, 1600, 900);
  // Left seat, 25 cards face up: 21 in the first column, 4 further out.
  auto left = Group(25, kWidgetHand, 1);
  for (CCardHand* c : left) {
    // Group has already placed the cards as a closed hand, so the open flag needs another
    // UpdateLook.
    c->openHand = 1;
    c->UpdateLook();
  }
  const int32_t t = left[0]->GetOpenSpacing();
  ASSERT_EQ(20, t);
  int32_t first = 0, second = 0;
  for (CCardHand* c : left) {
    // The columns stand at x = 78 and x = 103, so the second lies 25 pixels nearer the table's
    // middle.
    if (c->GetX() == 34 + 44) ++first;
    if (c->GetX() == 34 + 69) ++second;
  }
  EXPECT_EQ(21, first);
  EXPECT_EQ(4, second);
  // The first card is the lowest: 450 + 210 = 660, and the next one stands at 640.
  EXPECT_DOUBLE_EQ(450 + (21 * t) / 2, left[0]->GetY());
  EXPECT_DOUBLE_EQ(left[0]->GetY() - t, left[1]->GetY());
  // The second column is centred by its own 4 cards, not by 21, so it starts at 450 + 40 = 490.
  EXPECT_DOUBLE_EQ(450 + (4 * t) / 2, left[21]->GetY());
  EXPECT_DOUBLE_EQ(270.0, left[0]->GetPicture()->GetAngle());
  // A short left hand sits 4 pixels lower and runs upward.
  auto shortLeft = Group(5, kWidgetHand, 1);
  for (CCardHand* c : shortLeft) {
    c->openHand = 1;
    c->UpdateLook();
  }
  // Five cards give 450 + 50 + 4 = 504.
  EXPECT_DOUBLE_EQ(450 + (5 * t) / 2 + 4, shortLeft[0]->GetY());
  // The right seat mirrors it: downward, the second column further left;
  // face down the closed spacing.
  auto right = Group(25, kWidgetHand, 3, 0);
  for (CCardHand* c : right) {
    c->openHand = 1;
    c->UpdateLook();
  }
  EXPECT_DOUBLE_EQ(1600 - 78.0, right[0]->GetX());
  EXPECT_DOUBLE_EQ(1600 - 103.0, right[21]->GetX());
  // The closed spacing is 5. The halving is in whole numbers, 105 / 2 = 52, so card 1 stands at
  // 450 - 52 + 5 = 403.
  EXPECT_DOUBLE_EQ(450 - (21 * 5) / 2 + 5, right[1]->GetY());
  EXPECT_DOUBLE_EQ(90.0, right[0]->GetPicture()->GetAngle());
  // The top seat runs right to left, 10 lower when raised.
  auto top = Group(6, kWidgetHand, 2);
  for (CCardHand* c : top) {
    c->openHand = 1;
    c->UpdateLook();
  }
  // The row starts at 800 + 60 and card 2 is two steps of 20 further left, at 820.
  EXPECT_DOUBLE_EQ(800 + (t * 6) / 2 - t * 2, top[2]->GetX());
  top[2]->raised = 1;
  top[2]->UpdateLook();
  EXPECT_DOUBLE_EQ(78 + 10.0, top[2]->GetY());
}

TEST_F(CardWidgetTest, PlayedGroupsLeaveTheirGapByCountAndScreen) {
  SetViewArea(0, 0, 1600, 900);
  // The ninth card brings the smaller gap: 70 drops to 40 on a normal screen and 40 to 20 on a
  // small one.
  struct Case {
    int32_t n;
    bool small;
    int32_t gap;
  } const cases[] = {{8, false, 70}, {9, false, 40}, {8, true, 40}, {9, true, 20}};
  for (const Case& k : cases) {
    // Has to be set before Group, which already places the cards.
    app->SetSmallScreen(k.small);
    auto played = Group(k.n, kWidgetPlayed, 1);
    const CCardHand* c = played[0];
    const int32_t s = c->GetHandSpacing();
    EXPECT_DOUBLE_EQ(s + c->cardWidth / 2 + c->smallHeight + k.gap, c->GetX())
        << k.n << (k.small ? " small" : "");
    // This comes to 4916, well above the 1071 of card 7 in an own hand.
    EXPECT_DOUBLE_EQ(5240.0 + 0 - 324.0, c->State().z);
    for (CCardHand* p : played) p->Deactivate();
  }
  app->SetSmallScreen(false);
}

TEST_F(CardWidgetTest, BadgeShowsByKindAndCount) {
  SetViewArea(0, 0, 1600, 900);
  // A played group shows its badge from 4 cards up, a hand card from 1, and at 21 both hide it. A
  // pile card or an unknown card (cardId -1) shows none, whatever its count.
  struct Case {
    int32_t kind, cardId, count;
    bool shown;
  } const cases[] = {
      {kWidgetPlayed, 5, 3, false}, {kWidgetPlayed, 5, 4, true},  {kWidgetPlayed, 5, 21, false},
      {kWidgetHand, 5, 1, true},    {kWidgetHand, 5, 0, false},   {kWidgetShown, 5, 20, true},
      {kWidgetHand, -1, 5, false},  {kWidgetPile, 5, 5, false},   {kWidgetHand, 5, 21, false},
  };
  CCardHand* c = NewCard();
  c->ChooseCardImages();
  // One card serves all the cases, so a hidden case that follows a shown one also proves that the
  // old badge is taken away.
  for (const Case& k : cases) {
    c->kind = k.kind;
    c->cardId = k.cardId;
    c->badgeCount = k.count;
    c->screenPos = 0;
    c->count = 1;
    c->index = 0;
    c->faceUp = 1;
    c->UpdateLook();
    ImageNumber* badge = c->GetBadge();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(k.shown, badge->IsActive() != 0) << k.kind << "/" << k.count;
    // A hidden badge is set back to 0 and does not keep its last number.
    EXPECT_EQ(k.shown ? k.count : 0, badge->GetValue()) << k.kind << "/" << k.count;
    if (k.shown) {
      // 3 pixels inside the lower left corner of the card.
      EXPECT_DOUBLE_EQ(c->GetPicture()->GetLeft() + badge->GetWidth() / 2 + 3, badge->GetX());
      EXPECT_DOUBLE_EQ(c->GetPicture()->GetBottom() - badge->GetHeight() / 2 - 3, badge->GetY());
      EXPECT_DOUBLE_EQ(10000.0, badge->State().z);
    }
  }
}

TEST_F(CardWidgetTest, BadgeKeepsTheSizeOfItsDigitsWhenTheCardChangesSize) {
  // The card's picture passes its size to its children; the badge on it
  // must stay as large as its digits, not take the card's size.
  SetViewArea(0, 0, 1600, 900);
  CCardHand* c = Group(1, kWidgetHand, 0)[0];
  c->badgeCount = 3;
  c->UpdateLook();
  ImageNumber* badge = c->GetBadge();
  ASSERT_TRUE(badge->IsActive());
  const double w = badge->GetWidth(), h = badge->GetHeight();
  // Makes the later checks mean something: a badge that took over the card's width would be more
  // than twice as wide as w.
  ASSERT_LT(w, c->GetPicture()->GetWidth() / 2);
  for (const auto& area : {std::make_pair(800, 600), std::make_pair(1100, 700), std::make_pair(1600, 900)}) {
    SetViewArea(0, 0, area.first, area.second);
    c->ChooseCardImages();
    c->UpdateLook();
    EXPECT_DOUBLE_EQ(w, badge->GetWidth()) << area.first;
    EXPECT_DOUBLE_EQ(h, badge->GetHeight()) << area.first;
    // The badge moves with the card's left edge, although its own width stays w.
    EXPECT_DOUBLE_EQ(c->GetPicture()->GetLeft() + w / 2 + 3, badge->GetX()) << area.first;
  }
}

TEST_F(CardWidgetTest, PilesShownCardsAndIdleKinds) {
  SetViewArea(0, 0, 1000, 700);
  CCardHand* c = NewCard();
  c->ChooseCardImages();
  c->Reset();
  EXPECT_EQ(kWidgetPile, c->kind);
  // The area's centre is (500, 350) and a small card measures 50 x 68. The first pile is therefore
  // centred at (471, 316) and the second, which card 82 opens, at (529, 316), with 8 pixels
  // between them. Within a pile later cards sit lower, by 2 pixels at card 7 and 40 at card 81.
  struct Pile {
    int32_t index;
    int32_t x, y;
  } const piles[] = {{0, 500 - 25 - 4, 350 - 34}, {7, 500 - 25 - 4, 350 - 34 + 2},
                     {81, 500 - 25 - 4, 350 - 34 + 40}, {82, 500 + 25 + 4, 350 - 34}};
  for (const Pile& p : piles) {
    c->index = p.index;
    c->UpdateLook();
    EXPECT_EQ(p.x, c->posX) << p.index;
    EXPECT_EQ(p.y, c->posY) << p.index;
    // The z falls as the index grows, so card 0 has the highest z of the piles.
    EXPECT_DOUBLE_EQ(-p.index, c->State().z);
    EXPECT_TRUE(c->IsActive());
  }
  // A shown card of the top seat, odd group: no half step.
  c->kind = kWidgetShown;
  c->cardId = 17;
  c->screenPos = 2;
  c->count = 5;
  c->index = 4;
  c->UpdateLook();
  // In a group of 5, card 2 stands in the middle, and card 4 is two steps of 16 to the right, at
  // 532.
  EXPECT_EQ(500 + 16 * (4 - 2), c->posX);
  EXPECT_EQ(c->cardHeight / 2 + 132, c->posY);
  EXPECT_TRUE(c->IsActive());
  c->cardId = -1;
  c->UpdateLook();
  EXPECT_FALSE(c->IsActive());
  for (int32_t kind : {kWidgetIdle, kWidgetSecondPool, kWidgetIdle7}) {
    // The card is made visible as a hand card first, so the inactive state seen below comes from
    // the new kind and not from the round before.
    c->kind = kWidgetHand;
    c->cardId = 3;
    c->UpdateLook();
    ASSERT_TRUE(c->IsActive());
    c->kind = kind;
    c->UpdateLook();
    EXPECT_FALSE(c->IsActive()) << kind;
  }
}

TEST_F(CardWidgetTest, MoveEndUpdatesTheLookOfAnyCard) {
  SetViewArea(0, 0, 1600, 900);
  auto played = Group(3, kWidgetPlayed, 2);
  CCardHand* c = played[1];
  // Carried: the place is stored, not applied.
  c->moving = 1;
  c->MoveTo(5, 5);
  c->UpdateLook();
  // The new target is in posX, but while moving is set the picture stays where MoveTo put it.
  EXPECT_DOUBLE_EQ(5.0, c->GetX());
  EventRecord ended = MakeEventRecord(c->GetId(), kEvCardMoveEnded);
  // The event clears moving and then applies the stored place, so a carried card ends exactly at
  // its target.
  EXPECT_EQ(1, c->HandleEvent(&ended));
  EXPECT_EQ(0, c->moving);
  EXPECT_DOUBLE_EQ(c->posX, c->GetX());
  // Not moving: the event still applies the look.
  c->MoveTo(7, 7);
  EXPECT_EQ(1, c->HandleEvent(&ended));
  EXPECT_DOUBLE_EQ(c->posX, c->GetX());
}

TEST_F(CardWidgetTest, FaceAndBackPaintDifferentPixels) {
  SetViewArea(0, 0, 1600, 900);
  auto hand = Group(1, kWidgetHand, 0);
  CCardHand* c = hand[0];
  c->cardId = 52;  // the small joker's frame
  c->UpdateLook();
  view->RepaintAll();
  // The repaint needs time to reach the screen before a pixel is read; the later readings wait in
  // the same way.
  RunFor(50);
  const int32_t x = static_cast<int32_t>(c->GetX()), y = static_cast<int32_t>(c->GetY());
  const uint32_t face = Screen(x, y - 20);
  c->faceUp = 0;
  c->UpdateLook();
  view->RepaintAll();
  RunFor(50);
  const uint32_t back = Screen(x, y - 20);
  EXPECT_NE(face, back);
  // An idle card is hidden, so the same point must now show what lies under the card.
  c->kind = kWidgetIdle;
  c->UpdateLook();
  view->RepaintAll();
  RunFor(50);
  EXPECT_NE(back, Screen(x, y - 20));
}

}  // namespace
