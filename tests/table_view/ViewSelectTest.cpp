// Selection by the mouse beyond a plain click: a click on a hand that is
// one play takes the whole hand, a click completes a pair only when the
// pair is the one play its point can join, a drag over many cards is cut
// to the structured play it holds best; the whole-group hints walk before
// the others; the play made for the player when the clock runs out.
#include <gtest/gtest.h>

#include "engine/widgets/ImageNumber.h"
#include "tests/table_view/ViewPlayFixture.h"

namespace {

class ViewSelectTest : public FrameworkPlayTest {
 protected:
  // Presses on the own card at index from, drags to index to, releases.
  void Drag(int32_t from, int32_t to) {
    auto x = [&](int32_t index) {
      for (int i = 0; i < view->GetCardIdSpace(); ++i) {
        CardHandView* c = view->GetCard(i);
        if (c->kind == kWidgetHand && c->ownerSeat == 2 && c->index == index) {
          return int32_t(c->GetBody()->GetLeft()) + 5;
        }
      }
      ADD_FAILURE() << "no card at " << index;
      return 0;
    };
    const int32_t y = int32_t(Own(OwnOrder()[0])->GetY());
    input->OnMouseMove(x(from), y, 0);
    input->OnLButtonDown(x(from), y, 1);
    Settle();
    input->OnMouseMove(x(to), y, 1);
    Settle();
    input->OnLButtonUp(x(to), y, 0);
    Settle();
  }
  static std::vector<int32_t> Sorted(std::vector<int32_t> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  // The points of the selection, lowest first.
  std::vector<int32_t> SelectedPoints() {
    std::vector<int32_t> points;
    for (int32_t id : Selected()) points.push_back(GetCardPoint(id));
    std::sort(points.begin(), points.end());
    return points;
  }
};

TEST_F(ViewSelectTest, ClickOnAHandThatIsOnePlayTakesTheWholeHand) {
  struct Case {
    const char* name;
    std::vector<int32_t> hand;
  };
  const Case cases[] = {
      {"triple with a pair", {CardOf(5, 0), CardOf(5, 1), CardOf(5, 2), CardOf(9, 0), CardOf(9, 3)}},
      {"run of triples",
       {CardOf(5, 0), CardOf(5, 1), CardOf(5, 2), CardOf(6, 0), CardOf(6, 1), CardOf(6, 3)}},
      {"run of five", {CardOf(3, 0), CardOf(4, 1), CardOf(5, 2), CardOf(6, 3), CardOf(7, 0)}},
      {"run of triples with pairs",
       {CardOf(5, 0), CardOf(5, 1), CardOf(5, 2), CardOf(6, 0), CardOf(6, 1), CardOf(6, 3),
        CardOf(9, 0), CardOf(9, 1), CardOf(10, 0), CardOf(10, 2)}},
      {"four jokers", {52, 53, 106, 107}},
  };
  for (const Case& c : cases) {
    for (int32_t clicked : {c.hand.front(), c.hand.back()}) {
      Hand(c.hand);
      Trick(-1, 0, {});
      MyTurn();
      ClickCard(clicked);
      EXPECT_EQ(Sorted(c.hand), Selected()) << c.name << ", card " << clicked;
      EXPECT_TRUE(ThrowEnabled()) << c.name;
    }
  }
}

TEST_F(ViewSelectTest, ClickOnAPairCompletesItOnlyWhenNothingElseHoldsThatPoint) {
  const int32_t nine0 = CardOf(8, 0), nine1 = CardOf(8, 1), nine2 = CardOf(8, 2),
                nine3 = CardOf(8, 3);
  struct Case {
    const char* name;
    std::vector<int32_t> hand;
    size_t selected;
  };
  const Case cases[] = {
      {"one pair", {nine0, nine1, CardOf(12, 0), CardOf(2, 0)}, 2},
      // A triple cannot answer a pair: the pair is still the only play.
      {"three nines", {nine0, nine1, nine2, CardOf(12, 0)}, 2},
      // A pair and a bomb of nines both hold the card: nothing is added.
      {"a bomb too", {nine0, nine1, nine2, nine3, CardOf(12, 0)}, 1},
  };
  for (const Case& c : cases) {
    Hand(c.hand);
    Trick(3, kEngPair, {CardOf(4, 0), CardOf(4, 1)});
    MyTurn();
    ClickCard(nine0);
    // The clicked card stays; the added one is another nine.
    const std::vector<int32_t> sel = Selected();
    EXPECT_EQ(c.selected, sel.size()) << c.name;
    EXPECT_NE(sel.end(), std::find(sel.begin(), sel.end(), nine0)) << c.name;
    EXPECT_EQ(std::vector<int32_t>(c.selected, 8), SelectedPoints()) << c.name;
    EXPECT_EQ(c.selected == 2, ThrowEnabled()) << c.name;
  }
}

TEST_F(ViewSelectTest, DragOverManyCardsKeepsTheStructuredPlayWithMostPoints) {
  // Lowest first: the threes, the fours, the fives, the king.
  Hand({CardOf(12, 0), CardOf(4, 0), CardOf(4, 1), CardOf(3, 0), CardOf(3, 1), CardOf(3, 2),
        CardOf(2, 0), CardOf(2, 1), CardOf(2, 2)});
  Trick(-1, 0, {});
  MyTurn();
  // Eight cards: triples of threes and fours and a pair of fives. The run
  // of three pairs spans three points and wins over the run of triples.
  Drag(0, 7);
  EXPECT_EQ((std::vector<int32_t>{2, 2, 3, 3, 4, 4}), SelectedPoints());
  EXPECT_TRUE(ThrowEnabled());
}

TEST_F(ViewSelectTest, DragWhileFollowingARunKeepsTheRunThatBeatsIt) {
  std::vector<int32_t> hand = {CardOf(13, 0)};
  for (int32_t p = 10; p >= 5; --p) hand.push_back(CardOf(p, p % 4));
  Hand(hand);
  Trick(3, kEngRun5, {CardOf(7, 0), CardOf(6, 0), CardOf(5, 0), CardOf(4, 0), CardOf(3, 0)});
  MyTurn();
  // Six cards in a row from the lowest: the lowest run of five above the
  // trick stays.
  Drag(0, 5);
  EXPECT_EQ((std::vector<int32_t>{5, 6, 7, 8, 9}), SelectedPoints());
  EXPECT_TRUE(ThrowEnabled());
}

TEST_F(ViewSelectTest, DragOverFewCardsKeepsThemAll) {
  Hand({CardOf(12, 0), CardOf(9, 1), CardOf(7, 2), CardOf(3, 0)});
  Trick(-1, 0, {});
  MyTurn();
  // The three highest (lowest first).
  Drag(1, 3);
  EXPECT_EQ((std::vector<int32_t>{7, 9, 12}), SelectedPoints());
  EXPECT_FALSE(ThrowEnabled());
}

TEST_F(ViewSelectTest, HintShowsWholeGroupsFirstThenEveryPlay) {
  const int32_t nine = CardOf(8, 0), king = CardOf(12, 1), jack = CardOf(10, 2);
  Hand({nine, king, jack, CardOf(10, 3)});
  Trick(3, kEngSingle, {CardOf(5, 0)});
  MyTurn();
  std::vector<int32_t> shown;
  for (int i = 0; i < 6; ++i) {
    view->OnHint();
    const std::vector<int32_t> sel = Selected();
    ASSERT_EQ(1u, sel.size()) << i;
    shown.push_back(GetCardPoint(sel[0]));
  }
  // The nine and the king take their point whole; a jack splits the pair.
  const int32_t n = GetCardPoint(nine), k = GetCardPoint(king), j = GetCardPoint(jack);
  EXPECT_EQ((std::vector<int32_t>{n, k, n, j, k, n}), shown);
}

TEST_F(ViewSelectTest, HintPassesWhenNothingBeatsTheTrick) {
  Hand({CardOf(3, 0), CardOf(4, 1), CardOf(6, 2), CardOf(7, 3)});
  Trick(3, kEngSingle, {53});
  MyTurn();
  app->link.Reply(10);
  view->OnHint();
  EXPECT_EQ(1u, Sent(223000).size());
  EXPECT_TRUE(Selected().empty());
}

TEST_F(ViewSelectTest, ClockRunningOutWhileFollowingPlaysForTheSeat) {
  const int32_t jackA = CardOf(10, 0), jackB = CardOf(10, 1), king = CardOf(12, 0);
  struct Case {
    const char* name;
    int32_t trickSeat;
    std::vector<int32_t> hand;
    int32_t request;               // 221080 throw or 223000 pass
    std::vector<int32_t> thrown;
  };
  const Case cases[] = {
      // The first single that splits no pair: the king, not a jack.
      {"opponent", 3, {jackA, jackB, king, CardOf(2, 0)}, 221080, {king}},
      // Against the partner a play that is not the whole hand passes.
      {"partner", 0, {jackA, jackB, king, CardOf(2, 0)}, 223000, {}},
      // The whole hand goes out even over the partner.
      {"last card", 0, {king}, 221080, {king}},
      // Only split pairs beat: the first beating play is taken.
      {"only pairs", 3, {jackA, jackB, CardOf(2, 0), CardOf(2, 1)}, 221080, {jackA}},
      {"nothing beats", 3, {CardOf(2, 0), CardOf(3, 1)}, 223000, {}},
  };
  for (const Case& c : cases) {
    app->link.sent.clear();
    Hand(c.hand);
    Trick(c.trickSeat, kEngSingle, {CardOf(5, 0)});
    MyTurn();
    app->link.Reply(10);
    // The last second, then the clock runs out.
    view->GetClock()->SetValue(1);
    view->OnClockTick();
    view->OnClockTick();
    auto sent = Sent(c.request);
    ASSERT_EQ(1u, sent.size()) << c.name;
    EXPECT_TRUE(Sent(c.request == 221080 ? 223000 : 221080).empty()) << c.name;
    if (c.request == 221080) {
      const std::vector<uint8_t>& b = sent[0]->body;
      ASSERT_EQ(64u + 4 * c.thrown.size(), b.size()) << c.name;
      const int32_t card = WordOf(b, 16);
      if (c.thrown[0] == jackA) {
        EXPECT_TRUE(card == jackA || card == jackB) << c.name;
      } else {
        EXPECT_EQ(c.thrown[0], card) << c.name;
      }
    }
  }
}

}  // namespace
