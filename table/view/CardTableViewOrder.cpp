// The card table view's card order: numbering a seat's hand, the sort
// modes of the own hand, the card-count badge of the other seats, the
// selection of whole point groups and the lead made when the clock runs
// out; the sort and group-select buttons.
#include <algorithm>
#include <vector>

#include "client/CTableClient.h"
#include "engine/widgets/ImageButton.h"
#include "rules/CardModel.h"
#include "rules/PlayRecord.h"
#include "table/view/CardHandView.h"
#include "table/view/CardTableView.h"
#include "table/view/PlayerBoardSmall.h"

namespace {

// The key is worked out once per card before the sort, so ExchangeSort compares plain numbers and
// needs no card rules. The card pointer is borrowed from cards_ and lasts only for one sorting
// call.
struct KeyedCard {
  CardHandView* card;
  int64_t key;
};

// The hands' exchange sort: for each place from the left, every later card
// that is out of order swaps with it. Equal keys never swap, but a third
// card can carry one past another, so the order of equal keys is this
// sort's own and not a stable one.
void ExchangeSort(std::vector<KeyedCard>& cards, bool descending) {
  const size_t n = cards.size();
  // Written as i + 1 < n because n is unsigned: n - 1 would wrap to a huge value for an empty
  // hand.
  for (size_t i = 0; i + 1 < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      const bool outOfOrder =
          descending ? cards[i].key < cards[j].key : cards[i].key > cards[j].key;
      if (outOfOrder) std::swap(cards[i], cards[j]);
    }
  }
}

}  // namespace

int32_t CardTableView::LevelRank() const {
  CTableClient* app = GetApp();
  return app != nullptr ? app->GetLevelRank() : 1;
}

// Counts the hand cards the seat holds. At view position 0 the cards first get provisional indexes
// in slot order, and SortSeatCards then renumbers them; at the other positions only the count on
// each card and the badge change.
void CardTableView::LayoutSeatCards(int32_t seat) {
  std::vector<CardHandView*> hand;
  // The smaller of the two bounds keeps the loop inside both the id space and the cards_ array.
  const int32_t slots = std::min(GetCardIdSpace(), kCardSlots);
  for (int32_t i = 0; i < slots; ++i) {
    CardHandView* c = cards_[i];
    if (c != nullptr && c->kind == kWidgetHand && c->ownerSeat == seat) hand.push_back(c);
  }
  const int32_t n = static_cast<int32_t>(hand.size());
  if (SeatToViewPos(seat) == 0) {
    for (int32_t k = 0; k < n; ++k) {
      hand[k]->index = k;
      hand[k]->count = n;
      hand[k]->UpdateLook();
    }
    SortSeatCards(seat);
  } else {
    for (CardHandView* c : hand) {
      c->count = n;
      c->UpdateLook();
    }
  }
  // For the own hand this returns at once, as view position 0 has no badge to place.
  LayoutOtherSeatCards(seat, n);
}

// Renumbers the seat's hand from the lowest order up. Only index changes here; unlike SortOwnHand
// it writes no positions itself.
void CardTableView::SortSeatCards(int32_t seat) {
  std::vector<KeyedCard> hand;
  const int32_t slots = std::min(GetCardIdSpace(), kCardSlots);
  const int32_t level = LevelRank();
  for (int32_t i = 0; i < slots; ++i) {
    CardHandView* c = cards_[i];
    if (c == nullptr || c->kind != kWidgetHand || c->ownerSeat != seat) continue;
    // A card with no known id gets key 0, so no order is looked up for it.
    hand.push_back({c, c->cardId == -1 ? 0 : GetCardOrder(c->cardId, level)});
  }
  ExchangeSort(hand, false);
  for (size_t k = 0; k < hand.size(); ++k) {
    hand[k].card->index = static_cast<int32_t>(k);
    hand[k].card->UpdateLook();
  }
}

// Gives each own card a key that packs the sort criteria into one number, sorts by it, then lays
// the row out again from where its leftmost card stood.
void CardTableView::SortOwnHand(int32_t mode) {
  const int32_t own = OwnSeat();
  const int32_t level = LevelRank();
  int32_t points[16] = {};
  CountOwnPoints(points, 16);
  std::vector<KeyedCard> hand;
  int32_t leftX = 10000;
  int32_t leftY = 0;
  const int32_t slots = std::min(GetCardIdSpace(), kCardSlots);
  for (int32_t i = 0; i < slots; ++i) {
    CardHandView* c = cards_[i];
    if (c == nullptr || c->kind != kWidgetHand || c->ownerSeat != own) continue;
    int64_t key = 0;
    // The listed modes need a card's id, so an unknown card keeps key 0 in them. The remaining
    // modes use only the index, which an unknown card has too.
    if (c->cardId != -1 || (mode != 1 && mode != 3 && mode != 4 && mode != 5 && mode != 6)) {
      const int64_t order = GetCardOrder(c->cardId, level);
      const int64_t suit = GetCardSuit(c->cardId);
      const int32_t point = GetCardPoint(c->cardId);
      const int64_t group = point >= 0 && point < 16 ? points[point] : 0;
      switch (mode) {
        // Order decides and suit breaks ties: order 12 with suit 3 gives 123, order 13 with suit 1
        // gives 131.
        case 1: case 4: key = suit + order * 10; break;
        // Suit decides and order ranks the cards within it: suit 2 with order 12 gives 2012.
        case 3: key = order + suit * 1000; break;
        // The number of cards of the same point decides, then order, then suit: four of a point
        // with order 12 and suit 3 give (12 + 40000) * 10 + 3 = 400123.
        case 5: case 6: key = suit + (order + group * 10000) * 10; break;
        default: key = c->index; break;
      }
    }
    hand.push_back({c, key});
    // The y comes from the same card as the smallest x, so the row stays anchored at its left end.
    if (c->posX < leftX) {
      leftX = c->posX;
      leftY = c->posY;
    }
  }
  ExchangeSort(hand, mode == 1 || mode == 3 || mode == 6);
  for (size_t k = 0; k < hand.size(); ++k) {
    CardHandView* c = hand[k].card;
    c->index = static_cast<int32_t>(k);
    // With a spacing of 20 and a left end at 100, the third card (k = 2) goes to 140.
    c->posX = static_cast<int32_t>(k) * c->GetHandSpacing() + leftX;
    c->posY = leftY;
    c->UpdateLook();
  }
}

// Updates the rest-card count on the seat's board, then puts the badge beside one end of the card
// row. The count is set before the end card is looked up, so it is right even when no card is
// found to anchor the badge.
void CardTableView::LayoutOtherSeatCards(int32_t seat, int32_t count) {
  const int32_t p = SeatToViewPos(seat);
  if (p <= 0) return;
  PlayerBoardSmall* board = GetBoard(p);
  if (board == nullptr) return;
  board->SetRestCards(count);
  const bool fourSeats = SeatCount() >= 4;
  // The badge hangs on the first card for view position 1, and for position 2 at a table of four
  // or more; otherwise it hangs on the last.
  const int32_t endIndex = p == 1 || (p == 2 && fourSeats) ? 0 : count - 1;
  const CardHandView* end = FindSeatCardAt(seat, endIndex);
  if (end == nullptr) return;
  const double s = board->GetRestCardsHeight();
  const double sw = board->GetRestCardsWidth();
  const double half = end->cardWidth * 0.5;
  if (p == 2 && fourSeats) {
    // Half the card, half the badge and a gap of 5: a card at x 200 that is 60 wide, with a badge
    // 20 wide, puts it at 200 + 30 + 10 + 5 = 245.
    board->ShowRestCardsAt(static_cast<int32_t>(end->GetX() + half + sw / 2 + 5.0),
                           static_cast<int32_t>(end->GetY()));
  } else {
    board->ShowRestCardsAt(static_cast<int32_t>(end->GetX()),
                           static_cast<int32_t>(end->GetY() + half + s / 2 + 5.0));
  }
}

// Raises each own card whose point occurs exactly count times, so three of a kind is not raised
// for count 2. It adds to what is already raised; a caller that wants a fresh selection clears
// first.
void CardTableView::SelectGroupOfCount(int32_t count) {
  int32_t points[16] = {};
  CountOwnPoints(points, 16);
  const int32_t slots = std::min(GetCardIdSpace(), kCardSlots);
  for (int32_t i = 0; i < slots; ++i) {
    CardHandView* c = cards_[i];
    if (!IsOwnHandCard(c) || c->cardId == -1) continue;
    const int32_t point = GetCardPoint(c->cardId);
    if (point < 0 || point >= 16 || points[point] != count) continue;
    c->raised = 1;
    c->UpdateLook();
  }
  CheckSelectedPlay();
}

int32_t CardTableView::SelectLowestGroup(int32_t count) {
  int32_t points[16] = {};
  CountOwnPoints(points, 16);
  const int32_t level = LevelRank();
  int32_t best = -1;
  for (int32_t p = 0; p < 16; ++p) {
    if (points[p] != count) continue;
    // Points are compared by their order at the current level, not by number. On equal order the
    // smaller point stays.
    if (best == -1 || GetPointOrder(p, level) < GetPointOrder(best, level)) best = p;
  }
  return SelectCardsOfPoint(best == -1 ? 0 : best);
}

void CardTableView::SelectAutoLead() {
  int32_t points[16] = {};
  CountOwnPoints(points, 16);
  int32_t hand[kPlayCards];
  const int32_t n = GetOwnHandCards(hand);
  SortCardsByOrder(hand, n);
  // The hand is sorted from high to low, so the last entry that is not -1 is the lowest card.
  int32_t lowest = -1;
  for (int32_t i = 0; i < kPlayCards; ++i) {
    if (hand[i] != -1) lowest = hand[i];
  }
  if (lowest == -1) return;
  const int32_t point = GetCardPoint(lowest);
  // One to three cards of the lowest point are led together. Four or more are not taken here; the
  // loop below then looks for the lowest single, the lowest pair and so on up to groups of eight.
  if (point >= 0 && point < 16 && points[point] <= 3) {
    SelectCardsOfPoint(point);
    return;
  }
  for (int32_t c = 1; c <= 8; ++c) {
    if (SelectLowestGroup(c) > 0) return;
  }
}

void CardTableView::SortCardsByOrder(int32_t* cards, int32_t count) {
  const int32_t level = LevelRank();
  auto key = [level](int32_t id) -> int64_t {
    // Order decides and the id breaks ties: order 12 with id 7 gives 12007. An entry of -1 gets
    // key 0 and falls behind the cards with a positive key.
    return id == -1 ? 0 : 1000LL * GetCardOrder(id, level) + id;
  };
  // The clamp keeps the sort inside a buffer of kPlayCards entries whatever count is passed.
  std::stable_sort(cards, cards + std::clamp(count, 0, kPlayCards),
                   [&key](int32_t a, int32_t b) { return key(a) > key(b); });
}

// --- The group-select and sort buttons ---

void CardTableView::ToggleGroupSelection(uint32_t code, void (CardTableView::*select)()) {
  PlaySound("Snd_HitCard", 1, nullptr);
  // The old selection goes in both cases, so a second click on the same button simply leaves the
  // hand unselected.
  ClearSelection();
  if (selectMode_ != static_cast<int32_t>(code)) {
    (this->*select)();
    // Set after the selection, because CheckSelectedPlay resets selectMode_ when no card is
    // raised. A click that found no group is therefore still remembered.
    selectMode_ = static_cast<int32_t>(code);
  } else {
    CheckSelectedPlay();
    selectMode_ = 0;
  }
}

void CardTableView::OnSortSingles(uint32_t code) { ToggleGroupSelection(code, &CardTableView::SelectSingles); }
void CardTableView::OnSortPairs(uint32_t code) { ToggleGroupSelection(code, &CardTableView::SelectPairs); }
void CardTableView::OnSortTriples(uint32_t code) { ToggleGroupSelection(code, &CardTableView::SelectTriples); }
void CardTableView::OnSortBombs(uint32_t code) { ToggleGroupSelection(code, &CardTableView::SelectBombs); }

void CardTableView::SelectBombs() {
  SelectLowestPlayInHand(kEngFourJokers, 1);
  // The groups add up, so bombs of several sizes can be raised together.
  for (int32_t c = 4; c <= 8; ++c) SelectGroupOfCount(c);
}

void CardTableView::OnSortBySize() {
  selectMode_ = 0;
  // Leaving mode 3 first brings back the mode it replaced, so the flip below starts from that one:
  // with 1 stored, the new mode is 4.
  if (sortMode_ == 3) sortMode_ = previousSortMode_;
  const bool lowFirst = sortMode_ == 1;
  sortMode_ = lowFirst ? 4 : 1;
  if (ImageButton* b = sortButtons_[4]) {
    ImageInfo image;
    GetResource(&image, lowFirst ? "btn_SortSmall" : "btn_SortBig", 0);
    b->SetImage(&image, true);
  }
  SortOwnHand(sortMode_);
  PlaySound("snd_sort", 1, nullptr);
}

void CardTableView::OnSortByCount() {
  selectMode_ = 0;
  if (sortMode_ == 5) {
    sortMode_ = 6;
  } else if (sortMode_ == 6) {
    sortMode_ = 5;
  } else {
    // Stored only on entry from another mode. Flipping between 5 and 6 leaves it alone, so it
    // never holds either of them from here.
    previousSortMode_ = sortMode_;
    sortMode_ = 5;
  }
  SortOwnHand(sortMode_);
  PlaySound("snd_sort", 1, nullptr);
}

void CardTableView::OnSortToggle() {
  selectMode_ = 0;
  if (sortMode_ == 3) {
    sortMode_ = previousSortMode_;
  } else {
    previousSortMode_ = sortMode_;
    sortMode_ = 3;
  }
  SortOwnHand(sortMode_);
  PlaySound("snd_sort", 1, nullptr);
}
