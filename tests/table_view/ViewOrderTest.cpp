// Card order and group selection: the sort modes of the own hand with the
// exchange sort's own order of equal keys, the numbering of a seat's hand
// by card order (twos rank high), the card-count badges of the other
// seats, the group-select and sort buttons, and the lead the view makes
// when the clock runs out.
#include <gtest/gtest.h>

#include "engine/widgets/ImageNumber.h"
#include "tests/table_view/ViewPlayFixture.h"

namespace {

class ViewOrderTest : public FrameworkPlayTest {
 protected:
  void PressButton(ImageButton* b) {
    ASSERT_NE(nullptr, b);
    ASSERT_TRUE(b->IsActive());
    Click(int32_t(b->GetX()), int32_t(b->GetY()));
  }
};

// Five nines, two kings, two fours, a two, the big joker and a face-down
// card, in this pool order.
const std::vector<int32_t> kMixedHand = {
    CardOf(8, 0), CardOf(12, 0), CardOf(8, 1),    CardOf(3, 0),    CardOf(1, 0), CardOf(8, 2),
    53,           CardOf(12, 1), CardOf(8, 0, 1), CardOf(3, 1, 1), CardOf(8, 3, 1), -1};

TEST_F(ViewOrderTest, EverySortModeOrdersTheOwnHand) {
  const int32_t nine0 = CardOf(8, 0), nine0b = CardOf(8, 0, 1), nine1 = CardOf(8, 1),
                nine2 = CardOf(8, 2), nine3 = CardOf(8, 3, 1), king0 = CardOf(12, 0),
                king1 = CardOf(12, 1), four0 = CardOf(3, 0), four1 = CardOf(3, 1, 1),
                two = CardOf(1, 0);
  struct Case {
    int32_t mode;
    std::vector<int32_t> order;
  };
  // The two nines of spades have equal keys: the exchange sort leaves them
  // the other way round from the pool.
  const Case cases[] = {
      {1, {53, two, king1, king0, nine3, nine2, nine1, nine0b, nine0, four1, four0, -1}},
      {4, {-1, four0, four1, nine0, nine0b, nine1, nine2, nine3, king0, king1, two, 53}},
      {3, {53, nine3, nine2, king1, nine1, four1, two, king0, nine0, nine0b, four0, -1}},
      // The five nines, then the pairs, then the singles.
      {6, {nine3, nine2, nine1, nine0b, nine0, king1, king0, four1, four0, 53, two, -1}},
      {5, {-1, two, 53, four0, four1, king0, king1, nine0, nine0b, nine1, nine2, nine3}},
  };
  for (const Case& c : cases) {
    Hand(kMixedHand);
    // Start from the pool order.
    for (int i = 0; i < int(kMixedHand.size()); ++i) view->GetCard(i)->index = i;
    view->SortOwnHand(c.mode);
    EXPECT_EQ(c.order, OwnOrder()) << "mode " << c.mode;
  }
  // Any other mode keeps the order as it is.
  Hand(kMixedHand);
  const std::vector<int32_t> before = OwnOrder();
  view->SortOwnHand(0);
  EXPECT_EQ(before, OwnOrder());
}

TEST_F(ViewOrderTest, EqualKeysFollowTheExchangeSort) {
  // A lower card behind two equal ones swaps with the first of them, which
  // then stands behind the second.
  const int32_t sixA = CardOf(5, 0), sixB = CardOf(5, 0, 1), four = CardOf(3, 0),
                sixC = CardOf(5, 0, 2);
  Hand({sixA, sixB, four, sixC});
  for (int i = 0; i < 4; ++i) view->GetCard(i)->index = i;
  view->SortOwnHand(4);
  EXPECT_EQ((std::vector<int32_t>{four, sixB, sixA, sixC}), OwnOrder());
}

TEST_F(ViewOrderTest, SortedHandStandsOneSpacingApart) {
  Hand(kMixedHand);
  view->SortOwnHand(1);
  Settle();
  std::vector<CardHandView*> byIndex(kMixedHand.size());
  for (size_t i = 0; i < kMixedHand.size(); ++i) byIndex[view->GetCard(int(i))->index] = view->GetCard(int(i));
  const int32_t s = byIndex[0]->GetHandSpacing();
  for (size_t k = 1; k < byIndex.size(); ++k) {
    EXPECT_EQ(s, byIndex[k]->posX - byIndex[k - 1]->posX) << k;
    EXPECT_EQ(byIndex[0]->posY, byIndex[k]->posY) << k;
  }
}

TEST_F(ViewOrderTest, OwnHandIsNumberedLowestFirstWithTwosHigh) {
  Hand({CardOf(12, 0), CardOf(1, 0), CardOf(3, 2), 52});
  view->CardTableView::LayoutSeatCards(2);
  EXPECT_EQ((std::vector<int32_t>{CardOf(3, 2), CardOf(12, 0), CardOf(1, 0), 52}), OwnOrder());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(4, view->GetCard(i)->count);
  // The own board shows no count.
  EXPECT_FALSE(view->GetBoard(0)->GetRestCards()->IsActive());
}

TEST_F(ViewOrderTest, OtherSeatsShowTheirCountBesideTheHand) {
  // Seat 3 is on the left, 0 at the top, 1 on the right.
  Backs(3, 20, {0, 1, 2, 3, 4});
  Backs(0, 30, {0, 1, 2, 3, 4, 5});
  Backs(1, 40, {0, 1, 2});
  for (int32_t seat : {3, 0, 1}) view->CardTableView::LayoutSeatCards(seat);
  Settle();
  struct Case {
    int32_t seat;
    int32_t count;
    int32_t endSlot;
    bool beside;  // the top seat's count stands to the right of the hand
  };
  const Case cases[] = {{3, 5, 20, false}, {0, 6, 30, true}, {1, 3, 42, false}};
  for (const Case& c : cases) {
    PlayerBoardSmall* board = view->GetBoard(view->SeatToViewPos(c.seat));
    ImageNumber* number = board->GetRestCards();
    ASSERT_TRUE(number->IsActive()) << c.seat;
    EXPECT_EQ(c.count, number->GetValue()) << c.seat;
    const CardHandView* end = view->GetCard(c.endSlot);
    EXPECT_EQ(c.count, end->count);
    const double half = end->cardWidth * 0.5;
    if (c.beside) {
      EXPECT_EQ(int32_t(end->GetX() + half + board->GetRestCardsWidth() / 2.0 + 5.0), int32_t(number->GetX()));
      EXPECT_EQ(int32_t(end->GetY()), int32_t(number->GetY()));
    } else {
      EXPECT_EQ(int32_t(end->GetX()), int32_t(number->GetX())) << c.seat;
      EXPECT_EQ(int32_t(end->GetY() + half + board->GetRestCardsHeight() / 2.0 + 5.0),
                int32_t(number->GetY())) << c.seat;
    }
  }
}

TEST_F(ViewOrderTest, CountWithoutTheEndCardIsSetButNotPlaced) {
  // The left seat's hand has no card with index 0.
  Backs(3, 20, {1, 2, 3});
  view->CardTableView::LayoutSeatCards(3);
  ImageNumber* number = view->GetBoard(1)->GetRestCards();
  EXPECT_EQ(3, number->GetValue());
  EXPECT_FALSE(number->IsActive());
  // Nothing at all for the own seat.
  view->GetBoard(0)->GetRestCards()->SetValue(0);
  view->LayoutOtherSeatCards(2, 9);
  EXPECT_EQ(0, view->GetBoard(0)->GetRestCards()->GetValue());
}

TEST_F(ViewOrderTest, GroupOfACountSelectsEveryCardOfThosePoints) {
  const std::vector<int32_t> hand = {CardOf(8, 0), CardOf(8, 1), CardOf(8, 0, 2), CardOf(12, 0),
                                     CardOf(12, 3), CardOf(3, 0), CardOf(13, 1)};
  struct Case {
    int32_t count;
    std::vector<int32_t> selected;
    bool aPlay;
  };
  const Case cases[] = {
      {1, {CardOf(3, 0), CardOf(13, 1)}, false},
      {2, {CardOf(12, 0), CardOf(12, 3)}, true},
      {3, {CardOf(8, 0), CardOf(8, 1), CardOf(8, 0, 2)}, true},
      {4, {}, false},
  };
  for (const Case& c : cases) {
    Hand(hand);
    Trick(-1, 0, {});
    MyTurn();
    view->SelectGroupOfCount(c.count);
    std::vector<int32_t> want = c.selected;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(want, Selected()) << c.count;
    // The selection is checked.
    EXPECT_EQ(c.aPlay, ThrowEnabled()) << c.count;
  }
}

TEST_F(ViewOrderTest, PairsButtonTwiceLeavesNothingSelected) {
  // The view left of the side panel, so that the buttons take the clicks.
  SetViewArea(0, 0, 740, 700);
  Hand({CardOf(8, 0), CardOf(8, 1), CardOf(3, 0)});
  Trick(-1, 0, {});
  MyTurn();
  view->ShowHandButtons(1);
  Settle();
  PressButton(view->GetSortButton(1));
  EXPECT_EQ((std::vector<int32_t>{CardOf(8, 0), CardOf(8, 1)}), Selected());
  EXPECT_TRUE(ThrowEnabled());
  PressButton(view->GetSortButton(1));
  EXPECT_TRUE(Selected().empty());
  EXPECT_FALSE(ThrowEnabled());
  // Another group button after it selects its own group at the first press.
  PressButton(view->GetSortButton(0));
  EXPECT_EQ(std::vector<int32_t>{CardOf(3, 0)}, Selected());
}

TEST_F(ViewOrderTest, BombButtonTakesTheJokersAndEveryLargeGroup) {
  const std::vector<int32_t> nines = {CardOf(8, 0), CardOf(8, 1), CardOf(8, 0, 1), CardOf(8, 2, 2)};
  std::vector<int32_t> hand = {52, 53, 106, 107, CardOf(12, 0), CardOf(12, 1), CardOf(4, 0)};
  hand.insert(hand.end(), nines.begin(), nines.end());
  Hand(hand);
  Trick(-1, 0, {});
  MyTurn();
  EventRecord e = MakeEventRecord(view->GetId(), kEvSortBombs);
  view->HandleEvent(&e);
  std::vector<int32_t> want = {52, 53, 106, 107};
  want.insert(want.end(), nines.begin(), nines.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(want, Selected());
}

TEST_F(ViewOrderTest, SortButtonsStepThroughTheirModes) {
  Hand(kMixedHand);
  struct Step {
    uint32_t code;
    int32_t mode;
  };
  // By size flips 1 and 4; by count 5 and 6; by suit toggles 3 and goes
  // back to the mode before it, as by size does first.
  const Step steps[] = {{kEvSortBySize, 4}, {kEvSortBySize, 1}, {kEvSortByCount, 5},
                        {kEvSortByCount, 6}, {80000140, 3},     {80000140, 6},
                        {80000140, 3},      {kEvSortBySize, 1}, {kEvSortBySize, 4}};
  for (const Step& s : steps) {
    EventRecord e = MakeEventRecord(view->GetId(), s.code);
    view->HandleEvent(&e);
    EXPECT_EQ(s.mode, view->GetSortMode()) << s.code;
  }
  // The hand follows the last mode: lowest at the left, the face-down card
  // first.
  EXPECT_EQ(-1, OwnOrder().front());
  EXPECT_EQ(53, OwnOrder().back());
}

TEST_F(ViewOrderTest, AutoLeadTakesTheLowestCardOrTheLowestSmallGroup) {
  auto four = [](int32_t point) {
    return std::vector<int32_t>{CardOf(point, 0), CardOf(point, 1), CardOf(point, 2), CardOf(point, 3)};
  };
  auto join = [](std::vector<int32_t> a, const std::vector<int32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    const char* name;
    std::vector<int32_t> hand;
    std::vector<int32_t> lead;
  };
  const Case cases[] = {
      {"lowest is a pair", {CardOf(2, 0), CardOf(2, 1), CardOf(8, 0), CardOf(12, 0)},
       {CardOf(2, 0), CardOf(2, 1)}},
      {"lowest in four: the lowest single",
       join(four(2), {CardOf(8, 0), CardOf(12, 0), CardOf(4, 0), CardOf(4, 1)}), {CardOf(8, 0)}},
      {"no singles: the lowest pair",
       join(four(2), {CardOf(6, 0), CardOf(6, 1), CardOf(11, 0), CardOf(11, 1)}),
       {CardOf(6, 0), CardOf(6, 1)}},
      {"only large groups: the lowest of four", join(four(7), four(2)), four(2)},
      // The two ranks above the ace: the lowest card is a three in four.
      {"the two is high", join(four(2), {CardOf(1, 0), CardOf(4, 0), CardOf(4, 1)}), {CardOf(1, 0)}},
  };
  for (const Case& c : cases) {
    Hand(c.hand);
    view->SelectAutoLead();
    std::vector<int32_t> want = c.lead;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(want, Selected()) << c.name;
  }
}

TEST_F(ViewOrderTest, ClockRunningOutWhileLeadingThrowsTheAutoLead) {
  Hand({CardOf(2, 0), CardOf(2, 1), CardOf(8, 0), CardOf(12, 0)});
  Trick(-1, 0, {});
  MyTurn();
  app->link.Reply(10);
  view->GetClock()->SetValue(0);
  view->OnClockTick();
  auto sent = Sent(221080);
  ASSERT_EQ(1u, sent.size());
  ASSERT_EQ(72u, sent[0]->body.size());
  std::vector<int32_t> thrown = {WordOf(sent[0]->body, 16), WordOf(sent[0]->body, 17)};
  std::sort(thrown.begin(), thrown.end());
  EXPECT_EQ((std::vector<int32_t>{CardOf(2, 0), CardOf(2, 1)}), thrown);
  EXPECT_EQ(std::vector<int32_t>{19840329}, SentGameMessages());
}

// The game's view makes only the bomb and sort buttons, which it keeps in
// the framework's places; the group-select events still reach the hand.
class GameViewOrderTest : public ViewPlayTest {};

TEST_F(GameViewOrderTest, GameViewKeepsItsSortButtonsInTheFrameworksPlaces) {
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(nullptr, table->GetSortButton(i)) << i;
  for (int32_t i = 3; i < 6; ++i) EXPECT_NE(nullptr, table->GetSortButton(i)) << i;
  EXPECT_EQ(nullptr, table->GetSortButton(6));
  EXPECT_EQ(nullptr, table->GetSortButton(-1));
  // The view left of the side panel, so that the buttons take the clicks.
  SetViewArea(0, 0, 740, 700);
  const std::vector<int32_t> nines = {CardOf(8, 0), CardOf(8, 1), CardOf(8, 2), CardOf(8, 3)};
  Hand({nines[0], nines[1], nines[2], nines[3], CardOf(5, 0), CardOf(5, 1), CardOf(3, 0)});
  Trick(-1, 0, {});
  MyTurn();
  table->ShowHandButtons(1);
  Settle();
  // The pairs have no button here; their event still selects them.
  EventRecord pairs = MakeEventRecord(table->GetId(), kEvSortPairs);
  table->HandleEvent(&pairs);
  EXPECT_EQ((std::vector<int32_t>{CardOf(5, 0), CardOf(5, 1)}), Selected());
  // The bomb button by the framework's accessor is the game's own.
  ImageButton* bombs = table->GetSortButton(3);
  ASSERT_NE(nullptr, bombs);
  ASSERT_TRUE(bombs->IsActive());
  Click(int32_t(bombs->GetX()), int32_t(bombs->GetY()));
  EXPECT_EQ(nines, Selected());
}

}  // namespace
