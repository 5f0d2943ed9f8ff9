// The play fixture: a table of four at (0, 0, 1000, 700), the own seat 2
// holding cards face up, a trick record written by hand, and the requests
// the view sent over the scripted link; on the game's view or on the
// framework's own.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/widgets/ImageButton.h"
#include "rules/PlayRecord.h"
#include "tests/table_view/ViewFixture.h"

// A card of the first pack by its order with twos lowest (its point for
// every card but the jokers) and its suit.
inline int32_t Card(int32_t order, int32_t suit) {
  for (int32_t id = 0; id < 54; ++id) {
    if (GetCardOrder(id, 0) == order && GetCardSuit(id) == suit) return id;
  }
  return -1;
}

// A card by point (1 the "2" .. 13 the ace), suit and pack (0 to 2).
inline int32_t CardOf(int32_t point, int32_t suit, int32_t pack = 0) {
  return pack * 54 + suit * 13 + point - 1;
}

class ViewPlayTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    StartFourSeatTable();
  }
  // The own seat (2) holds these cards, face up; the other seats nothing.
  void Hand(const std::vector<int32_t>& ids) {
    GiveOwnHand(ids);
    Settle();
  }
  // The seat's cards, face down, in the slots from firstSlot on, with the
  // indices given.
  void Backs(int32_t seat, int32_t firstSlot, const std::vector<int32_t>& indices) {
    for (size_t k = 0; k < indices.size(); ++k) {
      CardHandView* c = table->GetCard(firstSlot + int32_t(k));
      c->kind = kWidgetHand;
      c->ownerSeat = seat;
      c->screenPos = table->SeatToViewPos(seat);
      c->cardId = -1;
      c->faceUp = 0;
      c->index = indices[k];
    }
  }
  // The own hand cards by index, left to right.
  std::vector<int32_t> OwnOrder() {
    std::vector<CardHandView*> hand;
    for (int i = 0; i < table->GetCardIdSpace(); ++i) {
      CardHandView* c = table->GetCard(i);
      if (c->kind == kWidgetHand && c->ownerSeat == 2) hand.push_back(c);
    }
    std::sort(hand.begin(), hand.end(),
              [](const CardHandView* a, const CardHandView* b) { return a->index < b->index; });
    std::vector<int32_t> ids;
    for (const CardHandView* c : hand) ids.push_back(c->cardId);
    return ids;
  }
  std::vector<int32_t> Selected() {
    int32_t sel[64];
    const int32_t n = table->GetSelectedCards(sel);
    std::vector<int32_t> ids(sel, sel + n);
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  // The trick: empty (-1) or the play of a seat.
  void Trick(int32_t seat, int32_t type, std::vector<int32_t> cards) {
    int32_t* t = table->GetTrickRecord();
    t[0] = seat;
    PlayRecord play = PlayRecord::Empty();
    play.type = type;
    play.mask = type;
    play.value = cards.empty() ? 0 : GetCardOrder(cards[0], 0);
    play.length = int32_t(cards.size());
    for (size_t i = 0; i < cards.size(); ++i) play.cards[i] = cards[i];
    std::memcpy(t + 1, &play, sizeof(play));
  }
  void MyTurn() {
    app->table.SetSeatOnTurn(2);
    table->BeginTurn();
    Settle();
  }
  CardHandView* Own(int32_t id) {
    for (int i = 0; i < table->GetCardIdSpace(); ++i) {
      CardHandView* c = table->GetCard(i);
      if (c->kind == kWidgetHand && c->ownerSeat == 2 && c->cardId == id) return c;
    }
    return nullptr;
  }
  // A click in the visible strip of a hand card.
  void ClickCard(int32_t id) {
    CardHandView* c = Own(id);
    ASSERT_NE(nullptr, c);
    Click(int32_t(c->GetBody()->GetLeft()) + 5, int32_t(c->GetY()));
  }
  std::vector<const SentRequest*> Sent(int32_t id) {
    std::vector<const SentRequest*> out;
    for (const SentRequest& s : app->link.sent) if (s.id == id) out.push_back(&s);
    return out;
  }
  static int32_t WordOf(const std::vector<uint8_t>& b, size_t i) {
    int32_t v = 0;
    std::memcpy(&v, b.data() + 4 * i, 4);
    return v;
  }
  // The own hand holds the run and one more card; the own seat leads,
  // clicks the run's cards and throws them. The throw requests sent.
  std::vector<const SentRequest*> ThrowRun(const std::vector<int32_t>& run, int32_t other) {
    std::vector<int32_t> hand = run;
    hand.push_back(other);
    Hand(hand);
    Trick(-1, 0, {});
    MyTurn();
    for (int32_t id : run) ClickCard(id);
    EXPECT_TRUE(ThrowEnabled());
    app->link.Reply(10);
    EventRecord e = MakeEventRecord(table->GetId(), kEvThrow);
    table->HandleEvent(&e);
    return Sent(221080);
  }
  bool ThrowEnabled() { return table->GetThrowButton()->IsActive() && table->GetThrowButton()->IsInteractive(); }
};

// The same table with the framework's own view: the operations as the
// framework builds them, which a game view may replace.
class FrameworkPlayTest : public ViewPlayTest {
 protected:
  void SetUp() override {
    makeView = [] { return new CardTableView(); };
    ViewPlayTest::SetUp();
    view = table;
  }
  // The framework's view; the game view's pointer of the base fixture
  // stays null here.
  CardTableView* view = nullptr;
};
