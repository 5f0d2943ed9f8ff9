// The play actions: selection by the mouse through the input module, the
// throw button's check, the throw and pass bodies byte for byte, the turn
// start with its automatic pass, the hint walk, the clock's overtime
// messages, auto-play with its cool-down, and a looker-on who sends
// nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ImageNumber.h"
#include "rules/PlayRecord.h"
#include "tests/table_view/ViewPlayFixture.h"

TEST_F(ViewPlayTest, ClickSelectsAndAgainUnselects) {
  Hand({Card(3, 0), Card(5, 1), Card(9, 2)});
  Trick(-1, 0, {});
  MyTurn();
  ClickCard(Card(5, 1));
  EXPECT_EQ(1, Own(Card(5, 1))->raised);
  EXPECT_EQ(0, Own(Card(3, 0))->raised);
  EXPECT_TRUE(ThrowEnabled());
  ClickCard(Card(5, 1));
  EXPECT_EQ(0, Own(Card(5, 1))->raised);
  EXPECT_FALSE(ThrowEnabled());
}

// The press is at index 2, the pointer goes right to 5 and then back past the start to 0. What
// counts is the span between press and release, so 0 to 2 end up raised, and 3 to 5, crossed on
// the way out, must be let go again.
TEST_F(ViewPlayTest, DragThereAndBackMarksTheRange) {
  std::vector<int32_t> ids;
  for (int o = 2; o < 9; ++o) ids.push_back(Card(o, o % 4));
  Hand(ids);
  Trick(-1, 0, {});
  MyTurn();
  // Highest first from the left: card index 0 is the highest.
  auto at = [&](int index) {
    // The owner is not checked here; the lookup by index is unambiguous because Hand leaves the
    // other seats without cards.
    for (int i = 0; i < view->GetCardIdSpace(); ++i) {
      CardHandView* c = view->GetCard(i);
      if (c->kind == kWidgetHand && c->index == index) return c;
    }
    return static_cast<CardHandView*>(nullptr);
  };
  auto x = [&](int index) { return int32_t(at(index)->GetBody()->GetLeft()) + 5; };
  // Taken once, before the drag raises any card, so the whole gesture runs along one height.
  const int32_t y = int32_t(at(0)->GetY());
  input->OnMouseMove(x(2), y, 0);
  input->OnLButtonDown(x(2), y, 1);
  Settle();
  input->OnMouseMove(x(5), y, 1);
  Settle();
  input->OnMouseMove(x(0), y, 1);
  Settle();
  input->OnLButtonUp(x(0), y, 0);
  Settle();
  for (int i = 0; i < 7; ++i) EXPECT_EQ(i <= 2 ? 1 : 0, at(i)->raised) << i;
}

TEST_F(ViewPlayTest, ThrowOfARunSendsEightyFourBytes) {
  // Orders 7 down to 3 in mixed suits, so the play is expected as a plain run.
  const std::vector<int32_t> run = {Card(7, 0), Card(6, 1), Card(5, 2), Card(4, 3), Card(3, 0)};
  auto sent = ThrowRun(run, Card(11, 1));
  ASSERT_EQ(1u, sent.size());
  const std::vector<uint8_t>& b = sent[0]->body;
  // 16 leading words and one word for each card: 64 + 4 * 5 = 84. The play record starts at word
  // 12 with its type, has its length at word 15 and its cards from word 16.
  ASSERT_EQ(84u, b.size());
  EXPECT_EQ(500, WordOf(b, 0));
  EXPECT_EQ(7, WordOf(b, 1));
  EXPECT_EQ(12, WordOf(b, 2));
  EXPECT_EQ(2, WordOf(b, 3));
  EXPECT_EQ(0, WordOf(b, 4));
  EXPECT_EQ(1, WordOf(b, 5));
  for (int w = 6; w < 12; ++w) EXPECT_EQ(0, WordOf(b, w)) << w;
  EXPECT_EQ(kPlayRun, WordOf(b, 12));
  EXPECT_EQ(5, WordOf(b, 15));
  std::vector<int32_t> got;
  for (int i = 0; i < 5; ++i) got.push_back(WordOf(b, 16 + i));
  // Both lists are sorted because the order of the cards inside the body is not part of the check.
  std::sort(got.begin(), got.end());
  std::vector<int32_t> want = run;
  std::sort(want.begin(), want.end());
  EXPECT_EQ(want, got);
  // No card moves before the play notice.
  for (int32_t id : run) EXPECT_EQ(kWidgetHand, Own(id)->kind);
}

TEST_F(ViewPlayTest, SelectionThatDoesNotBeatTheTrickKeepsThrowDisabled) {
  Hand({Card(3, 0), Card(9, 1), Card(9, 2)});
  Trick(3, kPlaySingle, {Card(5, 0)});
  MyTurn();
  ClickCard(Card(3, 0));
  EXPECT_FALSE(ThrowEnabled());
  // A refused throw sends nothing.
  view->OnThrow();
  // OnThrow was called directly, past the disabled button, so the handler itself has to turn the
  // selection down.
  EXPECT_TRUE(Sent(221080).empty());
  // The second click takes the three back; otherwise the nine would join it, and the two cards
  // together would not answer a single.
  ClickCard(Card(3, 0));
  ClickCard(Card(9, 1));
  EXPECT_TRUE(ThrowEnabled());
}

TEST_F(ViewPlayTest, PassSendsTheFiftySixByteBody) {
  Hand({Card(3, 0), Card(9, 1), Card(10, 2), Card(11, 3)});
  Trick(3, kPlaySingle, {Card(5, 0)});
  MyTurn();
  // The reply must be scripted before the event, because the request goes out inside HandleEvent;
  // the test reads it right afterwards without settling.
  app->link.Reply(10);
  EventRecord e = MakeEventRecord(view->GetId(), kEvPass);
  view->HandleEvent(&e);
  auto sent = Sent(223000);
  ASSERT_EQ(1u, sent.size());
  const std::vector<uint8_t>& b = sent[0]->body;
  ASSERT_EQ(56u, b.size());
  // The own seat 2 stands at word 2 and the 12 at word 3, the reverse of the throw body, so the
  // two layouts cannot share one check.
  const int32_t expect[14] = {500, 7, 2, 12, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int w = 0; w < 14; ++w) EXPECT_EQ(expect[w], WordOf(b, w)) << w;
  EXPECT_FALSE(view->GetPassButton()->IsActive());
}

TEST_F(ViewPlayTest, HandThatCannotBeatShowsThePassHintAndWaits) {
  Hand({Card(3, 0), Card(4, 1)});
  Trick(3, kPlayTriple, {Card(5, 0), Card(5, 1), Card(5, 2)});
  MyTurn();
  EXPECT_TRUE(view->GetPassHint()->IsActive());
  // Time passes with the hint showing, to prove that no pass goes out by itself in these 1500 ms.
  RunFor(1500);
  EXPECT_TRUE(Sent(223000).empty());
}

TEST_F(ViewPlayTest, HintWalksThePlaysThatBeatTheTrick) {
  Hand({Card(3, 0), Card(7, 1), Card(9, 2), Card(12, 3)});
  Trick(3, kPlaySingle, {Card(5, 0)});
  MyTurn();
  std::vector<int32_t> shown;
  // Three cards beat the five (7, 9 and 12), so the fourth call shows the walk starting over at
  // the seven. A selection of exactly one card also proves that a new hint replaces the last one.
  for (int i = 0; i < 4; ++i) {
    view->OnHint();
    int32_t sel[64];
    ASSERT_EQ(1, view->GetSelectedCards(sel)) << i;
    shown.push_back(sel[0]);
  }
  EXPECT_EQ((std::vector<int32_t>{Card(7, 1), Card(9, 2), Card(12, 3), Card(7, 1)}), shown);
}

TEST_F(ViewPlayTest, OvertimeMessagesAtThreeThirteenTwentyThree) {
  Hand({Card(3, 0), Card(9, 1)});
  Trick(0, kPlaySingle, {Card(12, 0)});
  app->table.SetSeatOnTurn(1);
  view->GetClock()->SetValue(0);
  view->GetClock()->Activate();
  // The ticks are called by hand, one for a second, so no real time is needed. The check below
  // covers the number and id of the messages, not the tick at which they went out.
  for (int second = 1; second <= 24; ++second) view->OnClockTick();
  EXPECT_EQ((std::vector<int32_t>{19840327, 19840327, 19840327}), SentGameMessages());
}

TEST_F(ViewPlayTest, LookerOnSendsNothing) {
  app->Start().myTable = 3;
  Hand({Card(3, 0), Card(9, 1)});
  Trick(3, kPlaySingle, {Card(5, 0)});
  MyTurn();
  view->GetClock()->SetValue(0);
  // As many ticks as bring three overtime messages in the test above; here they must bring none.
  for (int second = 0; second < 24; ++second) view->OnClockTick();
  view->OnThrow();
  view->OnPass();
  view->ToggleAutoPlay();
  // The whole list of requests is checked rather than one id, so a stray request of another kind
  // fails the test too.
  EXPECT_TRUE(app->link.sent.empty());
  EXPECT_FALSE(view->GetThrowButton()->IsActive());
}

TEST_F(ViewPlayTest, AutoPlayIsTheClientsOwnAndTellsTheServerNothing) {
  // No turn is begun, so switching auto-play on has no play to make and the flag can be checked
  // alone.
  Hand({Card(3, 0)});
  view->ToggleAutoPlay();
  EXPECT_EQ(1, view->GetAutoPlay());
  EXPECT_TRUE(SentGameMessages().empty());
  view->ToggleAutoPlay();
  EXPECT_EQ(0, view->GetAutoPlay());
  // Another seat's switch marks only its board.
  view->OnAutoPlayOn(0);
  // Seat 0 is not the own seat 2, so the notice must leave the own flag as the second toggle set
  // it.
  EXPECT_EQ(0, view->GetAutoPlay());
  EXPECT_TRUE(SentGameMessages().empty());
}
