// The game view's card handling against golden tables worked out by hand:
// the five sort modes alone and after two arrangings, with their badges;
// the smart selection of a pressed card; the hint cycles against a single
// three (whole groups first, the joker warning); the automatic lead; the
// 5-10-K triples; and a bomb on the table that is never taken for a run of
// pairs. The tricks are the rules' own records of the plays.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "rules/CardModel.h"
#include "table/view/CCardHand.h"
#include "table/view/GameViewRule.h"
#include "tests/table_view/ViewFixture.h"

namespace {

// A card of the face point (1 = "2", 2 = "3", ..., 13 = "A") and suit in
// pack k (0..2).
int32_t Id(int32_t point, int32_t suit, int32_t pack = 0) { return 54 * pack + 13 * suit + point - 1; }

class MainGameCardsTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    StartFourSeatTable();
  }
  void Hand(const std::vector<int32_t>& ids) { GiveOwnHand(ids); }
  // The trick: seat 3's play of these cards as the rules recognise it.
  void Trick(const std::vector<int32_t>& cards) {
    int32_t* t = view->GetTrickRecord();
    t[0] = 3;
    PlayList list = PlayList::Empty();
    std::vector<int32_t> ids(cards);
    ids.resize(41, -1);
    ASSERT_TRUE(ViewGameRule().FindPlaysByType(3, ids.data(), 41, &list, PlayRecord{}, kGamePlayMask));
    ViewGameRule().SelectStrongestPlay(&list);
    std::memcpy(t + 1, &list.records[0], sizeof(PlayRecord));
  }
  void MyTurn() {
    app->table.SetSeatOnTurn(2);
    view->BeginTurn();
  }
  // The own hand, left to right.
  std::vector<int32_t> Order() {
    std::vector<CCardHand*> own;
    for (int i = 0; i < kGameCards; ++i) {
      CCardHand* c = view->GetHandCard(i);
      if (c->kind == kWidgetHand && c->ownerSeat == 2) own.push_back(c);
    }
    std::sort(own.begin(), own.end(), [](auto* a, auto* b) { return a->index < b->index; });
    std::vector<int32_t> ids;
    for (auto* c : own) ids.push_back(c->cardId);
    return ids;
  }
  CCardHand* Own(int32_t id) {
    for (int i = 0; i < kGameCards; ++i) {
      CCardHand* c = view->GetHandCard(i);
      if (c->kind == kWidgetHand && c->ownerSeat == 2 && c->cardId == id) return c;
    }
    return nullptr;
  }
  // The raised cards' points, sorted.
  std::vector<int32_t> RaisedPoints() {
    std::vector<int32_t> points;
    for (int i = 0; i < kGameCards; ++i) {
      CCardHand* c = view->GetHandCard(i);
      if (c->kind == kWidgetHand && c->ownerSeat == 2 && c->raised) points.push_back(GetCardPoint(c->cardId));
    }
    std::sort(points.begin(), points.end());
    return points;
  }
  void Raise(std::initializer_list<int32_t> ids) {
    for (int32_t id : ids) Own(id)->raised = 1;
  }
};

// Matches {1 55} in either order: the two threes of equal key.
void ExpectOrder(const std::vector<int32_t>& want, std::vector<int32_t> got, const std::string& what) {
  ASSERT_EQ(want.size(), got.size()) << what;
  for (size_t i = 0; i + 1 < got.size(); ++i) {
    if ((got[i] == 55 && got[i + 1] == 1)) std::swap(got[i], got[i + 1]);
  }
  EXPECT_EQ(want, got) << what;
}

TEST_F(MainGameCardsTest, SortModesAloneAndAfterTwoArrangings) {
  const std::vector<int32_t> ids = {1, 14, 55, 29, 47, 11, 25, 26, 52, 53};
  struct Case {
    int32_t mode;
    std::vector<int32_t> alone, arranged;
  } cases[] = {
      {1, {53, 52, 26, 25, 11, 47, 29, 14, 1, 55}, {11, 47, 25, 29, 53, 52, 26, 14, 1, 55}},
      {4, {1, 55, 14, 29, 47, 11, 25, 26, 52, 53}, {11, 47, 25, 29, 1, 55, 14, 26, 52, 53}},
      {3, {53, 52, 47, 26, 29, 25, 14, 11, 1, 55}, {11, 47, 25, 29, 53, 52, 26, 14, 1, 55}},
      {6, {14, 1, 55, 53, 52, 26, 25, 11, 47, 29}, {11, 47, 25, 29, 14, 1, 55, 53, 52, 26}},
      {5, {29, 47, 11, 25, 26, 52, 53, 1, 55, 14}, {11, 47, 25, 29, 26, 52, 53, 1, 55, 14}},
  };
  for (const Case& c : cases) {
    Hand(ids);
    view->SortOwnHand(c.mode);
    ExpectOrder(c.alone, Order(), "mode " + std::to_string(c.mode));
    // The badge: on the leftmost card of each face, the face's count.
    const std::vector<int32_t> order = Order();
    for (int32_t id : order) {
      const int32_t point = GetCardPoint(id);
      const auto first = std::find_if(order.begin(), order.end(), [&](int32_t o) { return GetCardPoint(o) == point; });
      const int32_t want = *first == id ? (point == 2 ? 3 : 1) : 0;
      EXPECT_EQ(want, Own(id)->badgeCount) << "mode " << c.mode << " card " << id;
    }
    // Arranging in mode 1: {25, 29}, then {11, 47}.
    Hand(ids);
    view->SortOwnHand(1);
    Raise({25, 29});
    view->ArrangeSelected();
    Raise({11, 47});
    view->ArrangeSelected();
    EXPECT_EQ(0, Own(11)->raised);
    view->SortOwnHand(c.mode);
    ExpectOrder(c.arranged, Order(), "arranged, mode " + std::to_string(c.mode));
  }
  // Nothing raised and cards arranged: "恢复" shows instead of "理牌".
  EXPECT_TRUE(view->GetRestoreButton()->IsActive());
  EXPECT_FALSE(view->GetArrangeButton()->IsActive());
  EventRecord restore = MakeEventRecord(view->GetId(), kEvRestore);
  view->SortOwnHand(1);
  view->HandleEvent(&restore);
  ExpectOrder(cases[0].alone, Order(), "restored");
  EXPECT_FALSE(view->GetRestoreButton()->IsActive());
}

TEST_F(MainGameCardsTest, SortButtonsStepThroughTheirModes) {
  Hand({1, 14, 29});
  struct Step {
    uint32_t code;
    int32_t mode, previous;
  } steps[] = {{kEvSortBySize, 4, 1},   {kEvSortBySize, 1, 1},   {kEvSortByCount, 6, 1},
               {80000140, 3, 6},        {kEvSortBySize, 1, 6},   {kEvSortByCount, 6, 1},
               {kEvSortByCount, 5, 1}};
  for (const Step& s : steps) {
    EventRecord e = MakeEventRecord(view->GetId(), s.code);
    view->HandleEvent(&e);
    EXPECT_EQ(s.mode, view->GetSortMode()) << s.code;
    EXPECT_EQ(s.previous, view->GetPreviousSortMode()) << s.code;
  }
}

TEST_F(MainGameCardsTest, SmartSelectionMarksTheNearestCardsOfThePressedFace) {
  app->cardSelect = 1;
  // Three sevens at indexes 4, 5 and 9 among other faces.
  const std::vector<int32_t> hand = {Id(3, 0), Id(4, 0), Id(5, 0), Id(9, 0), Id(7, 0),
                                     Id(7, 1), Id(10, 0), Id(11, 0), Id(12, 0), Id(7, 2)};
  struct Case {
    const char* name;
    std::vector<int32_t> trick;
    int32_t pressIndex;
    std::vector<int32_t> marked;  // indexes
  } cases[] = {
      {"against a triple", {Id(2, 0), Id(2, 1), Id(2, 2)}, 5, {4, 5, 9}},
      {"against a pair", {Id(2, 0), Id(2, 1)}, 5, {4, 5}},
      {"a joker marks itself", {Id(2, 0), Id(2, 1)}, -1, {}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> ids = hand;
    if (c.pressIndex < 0) ids.push_back(52);
    Hand(ids);
    Trick(c.trick);
    MyTurn();
    CCardHand* pressed = c.pressIndex < 0 ? Own(52) : view->GetHandCard(c.pressIndex);
    EventRecord press = MakeEventRecord(view->GetId(), kEvCardPress, reinterpret_cast<intptr_t>(pressed));
    view->HandleEvent(&press);
    std::vector<int32_t> marked;
    for (int i = 0; i < kGameCards; ++i) {
      CCardHand* h = view->GetHandCard(i);
      if (h->kind == kWidgetHand && h->strongMark) marked.push_back(h->index);
    }
    std::vector<int32_t> want = c.marked;
    if (c.pressIndex < 0) want = {pressed->index};
    EXPECT_EQ(want, marked) << c.name;
    // The release raises the marked cards together.
    view->ToggleCardSelection();
    EXPECT_EQ(int32_t(want.size()), int32_t(RaisedPoints().size())) << c.name;
  }
  // A face held four times or more marks all of them.
  Hand({Id(7, 0), Id(7, 1), Id(7, 2), Id(7, 3), Id(9, 0)});
  Trick({Id(2, 0)});
  MyTurn();
  EventRecord press = MakeEventRecord(view->GetId(), kEvCardPress, reinterpret_cast<intptr_t>(view->GetHandCard(1)));
  view->HandleEvent(&press);
  int32_t marks = 0;
  for (int i = 0; i < 5; ++i) marks += view->GetHandCard(i)->strongMark;
  EXPECT_EQ(4, marks);
}

TEST_F(MainGameCardsTest, HintsAgainstASingleThreeCycleWholeGroupsFirst) {
  const int32_t jokerPoint = 14;
  struct Case {
    const char* name;
    std::vector<int32_t> hand;
    std::vector<std::vector<int32_t>> hints;  // raised points, sorted
    std::vector<bool> warning;                // the joker warning shows
  } cases[] = {
      {"4 4 5 6 7 8",
       {Id(3, 0), Id(3, 1), Id(4, 0), Id(5, 0), Id(6, 0), Id(7, 0)},
       {{4}, {5}, {6}, {7}, {3}, {4}, {5}, {6}, {7}, {4}},
       {}},
      {"five 7s, a small joker and a 4",
       {Id(6, 0), Id(6, 1), Id(6, 2), Id(6, 3), Id(6, 0, 1), 52, Id(3, 0)},
       {{3}, {6, 6, 6, 6, 6, jokerPoint}, {3}, {6, 6, 6, 6, 6}, {6, 6, 6, 6, 6, jokerPoint}},
       {false, false, false, true, false}},
  };
  for (const Case& c : cases) {
    Hand(c.hand);
    Trick({Id(2, 0)});
    MyTurn();
    for (size_t i = 0; i < c.hints.size(); ++i) {
      view->GetJokerWarning()->Deactivate();
      EventRecord hint = MakeEventRecord(view->GetId(), kEvHint);
      view->HandleEvent(&hint);
      EXPECT_EQ(c.hints[i], RaisedPoints()) << c.name << ", hint " << i;
      EXPECT_TRUE(view->GetThrowButton()->IsInteractive()) << c.name << ", hint " << i;
      if (i < c.warning.size()) {
        EXPECT_EQ(c.warning[i], view->GetJokerWarning()->IsActive()) << c.name << ", hint " << i;
      }
    }
  }
}

TEST_F(MainGameCardsTest, HintDoesNothingWhileLeadingAndPassesWhenNothingBeats) {
  Hand({Id(3, 0), Id(4, 0)});
  view->GetTrickRecord()[0] = -1;
  MyTurn();
  EventRecord hint = MakeEventRecord(view->GetId(), kEvHint);
  view->HandleEvent(&hint);
  EXPECT_TRUE(RaisedPoints().empty());
  EXPECT_TRUE(app->link.sent.empty());
  Trick({Id(1, 0)});
  MyTurn();
  app->link.Reply(10);
  view->HandleEvent(&hint);
  ASSERT_EQ(1u, app->link.sent.size());
  EXPECT_EQ(223000, app->link.sent[0].id);
}

TEST_F(MainGameCardsTest, AutoLeadRaisesTheLowestRunOfPairs) {
  struct Case {
    const char* name;
    std::vector<int32_t> hand;
    std::vector<int32_t> raised;
  } cases[] = {
      {"3 3 4 4 5 5 9 J J J J",
       {Id(2, 0), Id(2, 1), Id(3, 0), Id(3, 1), Id(4, 0), Id(4, 1), Id(8, 0), Id(10, 0), Id(10, 1),
        Id(10, 2), Id(10, 3)},
       {2, 2, 3, 3, 4, 4}},
      {"a single below the pairs", {Id(5, 0), Id(6, 0), Id(6, 1)}, {5}},
      {"bombs only: the smallest", {Id(7, 0), Id(7, 1), Id(7, 2), Id(7, 3), Id(7, 0, 1), Id(9, 0),
                                    Id(9, 1), Id(9, 2), Id(9, 3)}, {9, 9, 9, 9}},
      {"jokers only", {52, 53, 52 + 54}, {}},
  };
  for (const Case& c : cases) {
    Hand(c.hand);
    view->GetTrickRecord()[0] = -1;
    view->SelectAutoLead();
    EXPECT_EQ(c.raised, RaisedPoints()) << c.name;
  }
}

TEST_F(MainGameCardsTest, FiveTenKingTriplesSameSuitFirst) {
  struct Case {
    const char* name;
    std::vector<int32_t> ids;
    std::vector<int32_t> same, mixed;
  } cases[] = {
      {"one of a suit, one mixed",
       {Id(4, 0), Id(9, 0), Id(12, 0), Id(4, 1), Id(9, 2), Id(12, 3)},
       {Id(4, 0), Id(9, 0), Id(12, 0)},
       {Id(4, 1), Id(9, 2), Id(12, 3)}},
      {"5 5 10 K of two suits and 10 K",
       {Id(4, 0), Id(4, 1), Id(9, 1), Id(12, 1), Id(9, 3), Id(12, 2)},
       {Id(4, 1), Id(9, 1), Id(12, 1)},
       {Id(4, 0), Id(9, 3), Id(12, 2)}},
      {"no K", {Id(4, 0), Id(9, 0)}, {}, {}},
  };
  for (const Case& c : cases) {
    // The hand list runs right to left: the scan goes from its end.
    std::vector<int32_t> ids(c.ids.rbegin(), c.ids.rend());
    int32_t same[64], mixed[64];
    const int32_t n = view->FindFiveTenKingTriples(ids.data(), int32_t(ids.size()), same, mixed);
    EXPECT_EQ(int32_t((c.same.size() + c.mixed.size()) / 3), n) << c.name;
    EXPECT_EQ(c.same, std::vector<int32_t>(same, same + c.same.size())) << c.name;
    EXPECT_EQ(-1, same[c.same.size()]) << c.name;
    EXPECT_EQ(c.mixed, std::vector<int32_t>(mixed, mixed + c.mixed.size())) << c.name;
  }
  // The command raises them; a second press leaves everything down.
  Hand(cases[0].ids);
  EventRecord e = MakeEventRecord(view->GetId(), kEvFiveTenKing);
  view->HandleEvent(&e);
  EXPECT_EQ(6u, RaisedPoints().size());
  view->HandleEvent(&e);
  EXPECT_TRUE(RaisedPoints().empty());
}

TEST_F(MainGameCardsTest, ABombOnTheTableIsNeverTakenForARunOfPairs) {
  // Type 256 is the game's bomb; in the generic engine's codes the same bit
  // is a run of pairs. The hand holds both.
  Hand({Id(6, 0), Id(6, 1), Id(7, 0), Id(7, 1), Id(8, 0), Id(8, 1), Id(9, 0), Id(9, 1), Id(9, 2),
        Id(9, 3)});
  Trick({Id(5, 0), Id(5, 1), Id(5, 2), Id(5, 3)});
  ASSERT_EQ(kPlayBomb, view->GetTrickRecord()[1]);
  MyTurn();
  EventRecord hint = MakeEventRecord(view->GetId(), kEvHint);
  view->HandleEvent(&hint);
  EXPECT_EQ((std::vector<int32_t>{9, 9, 9, 9}), RaisedPoints());
  view->ClearSelection();
  Raise({Id(6, 0), Id(6, 1), Id(7, 0), Id(7, 1), Id(8, 0), Id(8, 1)});
  view->CheckSelectedPlay();
  EXPECT_FALSE(view->GetThrowButton()->IsInteractive());
}

}  // namespace
