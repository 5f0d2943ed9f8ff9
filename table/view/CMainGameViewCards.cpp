// The card handling of the game's view: the five orders of the own hand
// with the arranged group at its left and the face-count badges, the
// selection by press, drag and smart completion, the bomb and 5-10-K
// group selections, and the hints, which first offer the plays that take
// whole groups of a face and strand no joker, then every play that beats
// the trick.
//
// The searches and checks work on card ids; widgets change only for the
// play that is chosen.
#include <algorithm>
#include <cstring>

#include "client/CTableClient.h"
#include "client/CTableState.h"
#include "engine/core/input/InputModule.h"
#include "engine/widgets/ImageButton.h"
#include "net/QefLog.h"
#include "rules/CardModel.h"
#include "table/view/CCardHand.h"
#include "table/view/CMainGameView.h"
#include "table/view/GameViewRule.h"

namespace {

// FindNextPlay fills this many entries of its out array with -1, and the callers here pass arrays
// of kPlayCards, so the value must not exceed kPlayCards.
constexpr int32_t kHintCapacity = kGameHandCards;
constexpr int32_t kLevelRank = 1;
// Candidates one hint walks at most (the finders always move upwards, so
// the walk ends far sooner).
constexpr int32_t kMaxCandidates = 400;

// An invalid id gives 0, which callers reject with p > 0 before they use the face as an index into
// a 16-entry table.
int32_t PointOf(int32_t id) { return IsValidCardId(id) ? GetCardPoint(id) : 0; }

}  // namespace

// ---- Hand lists ----

int32_t CMainGameView::CountOwnPoints(int32_t* hist) {
  // Ids that are not valid cards, such as the -1 of an unknown card, are squeezed out before
  // counting. hist needs 16 entries.
  int32_t ids[kPlayCards];
  const int32_t n = GetOwnHandCards(ids);
  int32_t valid[kPlayCards];
  int32_t m = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (IsValidCardId(ids[i])) valid[m++] = ids[i];
  }
  return PointHistogram(valid, m, hist);
}

// ---- Sorting ----

void CMainGameView::ApplySortMode() {
  // The cards are lowered here without a redraw, because SortOwnHand redraws the own hand anyway.
  for (int32_t i = 0; i < kGameCards; ++i) {
    if (CCardHand* c = GetHandCard(i)) c->raised = 0;
  }
  SortOwnHand(sortMode_);
  PlaySound("snd_sort", 1, nullptr);
}

// Switches between modes 1 and 4. From mode 3 it first goes back to the mode saved before it: with
// 1 saved, a press in mode 3 restores 1 and then moves on to 4. From 5 or 6 it goes to 1.
void CMainGameView::OnSortBySize() {
  lastSelectToggle_ = 0;
  if (sortMode_ == 3) sortMode_ = previousSortMode_;
  const char* image = "btn_SortBig";
  if (sortMode_ == 1) {
    sortMode_ = 4;
    image = "btn_SortSmall";
  } else {
    sortMode_ = 1;
  }
  if (ImageButton* b = sortButtons_[4]) {
    ImageInfo info;
    GetResource(&info, image, 0);
    b->SetImage(&info, true);
  }
  ApplySortMode();
}

// Switches between modes 5 and 6. Coming from another mode, it saves that mode and starts with 6,
// the larger groups first.
void CMainGameView::OnSortByCount() {
  lastSelectToggle_ = 0;
  if (sortMode_ == 5) {
    sortMode_ = 6;
  } else if (sortMode_ == 6) {
    sortMode_ = 5;
  } else {
    previousSortMode_ = sortMode_;
    sortMode_ = 6;
  }
  ApplySortMode();
}

// The first press saves the current mode and sorts by suit, the second brings the saved mode back.
void CMainGameView::OnSortToggle() {
  lastSelectToggle_ = 0;
  if (sortMode_ != 3) {
    previousSortMode_ = sortMode_;
    sortMode_ = 3;
  } else {
    sortMode_ = previousSortMode_;
  }
  ApplySortMode();
}

// Works as a toggle on the event code: a press with a new code raises jokers and groups, a
// repeated one leaves the hand lowered by ClearSelection.
void CMainGameView::OnSortBombs(uint32_t code) {
  PlaySound("Snd_HitCard", 1, nullptr);
  ClearSelection();
  if (selectMode_ != static_cast<int32_t>(code)) {
    SelectCardsOfPoint(kSmallJokerPoint);
    SelectCardsOfPoint(kBigJokerPoint);
    // SelectGroupOfCount ends in CheckSelectedPlay, so the last pass has checked the jokers and
    // all groups together. The other branch has to call the check itself.
    for (int32_t count = 4; count <= 12; ++count) SelectGroupOfCount(count);
    selectMode_ = static_cast<int32_t>(code);
  } else {
    CheckSelectedPlay();
    selectMode_ = 0;
  }
}

// Arranged cards are left out, so a face whose cards are partly arranged sorts by what remains of
// it. Invalid cards are not counted either, and counts[0] stays 0.
int32_t CMainGameView::CountUnarrangedByPoint(int32_t* counts, int32_t size) {
  std::fill(counts, counts + size, 0);
  int32_t n = 0;
  for (int32_t i = 0; i < kGameCards; ++i) {
    const CCardHand* c = GetHandCard(i);
    if (!IsOwnHand(c) || c->arrangedRank != 0) continue;
    const int32_t p = PointOf(c->cardId);
    if (p > 0 && p < size) {
      ++counts[p];
      ++n;
    }
  }
  return n;
}

// Gives each own card one integer key, sorts by it, then writes the new positions back and renews
// the badges. An arranged card takes its key from arrangedRank, so a higher rank stands further
// left in both sort directions.
void CMainGameView::SortOwnHand(int32_t mode) {
  CCardHand* hand[kGameCards];
  const int32_t n = OwnHandCards(hand);
  int32_t counts[16] = {};
  if (mode == 5 || mode == 6) CountUnarrangedByPoint(counts, 16);
  int32_t keys[kGameCards];
  for (int32_t i = 0; i < n; ++i) {
    const CCardHand* c = hand[i];
    const int32_t id = c->cardId;
    const int32_t r = c->arrangedRank;
    const int32_t order = GetCardOrder(id, kLevelRank);
    const int32_t suit = GetCardSuit(id);
    // Order decides first and suit breaks ties: order 7 with suit 2 gives 72.
    const int32_t plain = 10 * order + suit;
    const int32_t p = PointOf(id);
    // The size of the group outweighs the order: with four unarranged cards of the face, the 72
    // becomes 4072, ahead of a lone card of order 13 and suit 0 at 1130 when sorting downwards.
    const int32_t counted = 1000 * (p > 0 && p < 16 ? counts[p] : 0) + plain;
    // A mode without a case below keeps the present order, since the old index is then sorted
    // upwards.
    int32_t k = c->index;
    switch (mode) {
      case 1: k = id == -1 ? 0 : (r > 0 ? 1000 * r : plain); break;
      case 4: k = id == -1 ? 0 : (r > 0 ? -1000 * r : plain); break;
      // Suit outweighs order, and the rank term outweighs both. Order 7 of suit 2 gives 2007 at
      // rank 1 but -97993 when unarranged, so the arranged card comes first.
      case 3: k = id == -1 ? 0 : order + 1000 * suit + 100000 * (r - 1); break;
      case 6: k = r > 0 ? 10000 * r : counted; break;
      case 5: k = r > 0 ? -10000 * r : counted; break;
      default: break;
    }
    keys[i] = k;
  }
  // Modes 4 and 5 sort upwards, which is why their arranged keys are negative: the highest rank
  // becomes the smallest key and still lands at the left.
  const bool descending = mode == 1 || mode == 3 || mode == 6;
  for (int32_t i = 0; i + 1 < n; ++i) {
    for (int32_t j = i + 1; j < n; ++j) {
      const bool swap = descending ? keys[i] < keys[j] : keys[i] > keys[j];
      if (!swap) continue;
      // The key must move with its card, because keys[i] is read as the key of hand[i] in later
      // rounds.
      std::swap(keys[i], keys[j]);
      std::swap(hand[i], hand[j]);
    }
  }
  // index and count are set before UpdateLook, and the badge step below relies on the new index.
  for (int32_t i = 0; i < n; ++i) {
    hand[i]->index = i;
    hand[i]->count = n;
    hand[i]->UpdateLook();
  }
  // The badge: on the leftmost card of each face, how many the hand holds.
  int32_t perPoint[16] = {};
  CCardHand* leftmost[16] = {};
  // Old badges go first, since the card that was leftmost of its face may now stand elsewhere.
  // Cards already played are passed over.
  for (int32_t i = 0; i < kGameCards; ++i) {
    CCardHand* c = GetHandCard(i);
    if (c == nullptr || c->kind == kWidgetPlayed) continue;
    if (c->badgeCount != 0) {
      c->badgeCount = 0;
      c->UpdateLook();
    }
  }
  // Unlike the sort's counts, this one includes arranged cards, so the badge shows the full
  // holding of the face.
  for (int32_t i = 0; i < n; ++i) {
    const int32_t p = PointOf(hand[i]->cardId);
    if (p <= 0 || p >= 16) continue;
    ++perPoint[p];
    if (leftmost[p] == nullptr || hand[i]->index < leftmost[p]->index) leftmost[p] = hand[i];
  }
  for (int32_t p = 1; p < 16; ++p) {
    if (leftmost[p] == nullptr) continue;
    leftmost[p]->badgeCount = perPoint[p];
    leftmost[p]->UpdateLook();
  }
}

// ---- Selection ----

void CMainGameView::ClearSelection() {
  // Lowers the raised own cards but leaves strongMark alone. It does not call CheckSelectedPlay,
  // so callers do that once their new selection stands.
  for (int32_t i = 0; i < kGameCards; ++i) {
    CCardHand* c = GetHandCard(i);
    if (!IsOwnHand(c) || c->raised != 1) continue;
    c->moving = 0;
    c->raised = 0;
    c->UpdateLook();
  }
  selectedCount_ = 0;
  CTableState* table = Table();
  if (table != nullptr && (table->GetTableFlags() & 0x100) != 0) UpdateArrangeButtons();
}

// Adds to the selection and lowers nothing. The caller runs CheckSelectedPlay when it has finished
// raising cards.
int32_t CMainGameView::SelectCardsOfPoint(int32_t point) {
  int32_t n = 0;
  for (int32_t i = 0; i < kGameCards; ++i) {
    CCardHand* c = GetHandCard(i);
    if (!IsOwnHand(c) || PointOf(c->cardId) != point) continue;
    c->raised = 1;
    c->UpdateLook();
    ++n;
  }
  return n;
}

void CMainGameView::SelectGroupOfCount(int32_t count) {
  int32_t hist[16];
  CountOwnPoints(hist);
  for (int32_t i = 0; i < kGameCards; ++i) {
    CCardHand* c = GetHandCard(i);
    if (!IsOwnHand(c) || c->cardId == -1) continue;
    const int32_t p = PointOf(c->cardId);
    // The count must match exactly: a face held five times is skipped at count 4 and raised at
    // count 5. The p <= 0 test comes first to keep invalid cards out of the lookup.
    if (p <= 0 || hist[p] != count) continue;
    c->raised = 1;
    c->UpdateLook();
  }
  CheckSelectedPlay();
}

int32_t CMainGameView::HandleTableCommand(EventRecord* record) {
  const uint32_t code = record->code;
  if (code == kEvRightClickThrow) {
    const InputState* input = reinterpret_cast<const InputState*>(record->data);
    // Without input data the click counts as one on empty table, and the selection is dropped.
    if (input == nullptr || input->hovered == 0) {
      ClearSelection();
      CheckSelectedPlay();
    }
    // Both hint memories restart, even when the click was over something, so the next hint
    // searches from the trick again.
    hintMemory_ = PlayRecord{};
    groupMemory_ = PlayRecord{};
    return 1;
  }
  if (code != kEvCardPress && code != kEvCardRightPress) return CardTableView::HandleTableCommand(record);
  CCardHand* card = nullptr;
  for (int32_t i = 0; i < kGameCards; ++i) {
    // The parameter is only compared with the table's own cards, and is not followed as a pointer
    // unless it matches one of them.
    if (reinterpret_cast<intptr_t>(GetHandCard(i)) == record->param) card = GetHandCard(i);
  }
  if (card == nullptr) {
    QefLogWrite("main game view: card event %u without a card of the table; dropped", code);
    return 0;
  }
  // This comes before the ownership test, so a press on any card of the table ends automatic play.
  if (autoPlay_) ToggleAutoPlay();
  if (code == kEvCardRightPress) {
    OnThrow();
    return 1;
  }
  if (!IsOwnHand(card) || IsLookerOn()) return 0;
  // A press only marks the card and notes where a drag starts. Raising or lowering is left to
  // ToggleCardSelection, which works on the marked cards.
  if (card->screenPos == 0) {
    dragAnchor_ = card->index;
    card->strongMark = 1;
    card->UpdateLook();
    CTableClient* app = GetApp();
    // Completion applies to a card that is still down; pressing a raised card is meant to lower
    // it, and its neighbours should not be marked along.
    if (!card->raised && app != nullptr && app->GetCardSelectSetting() == 1) {
      SmartSelectFromCard(card->cardId, card->index);
    }
  } else {
    dragAnchor_ = -1;
  }
  return 1;
}

// The marked cards move as one: they go down only if all of them are up. With two raised and one
// lowered, all three are told to rise.
void CMainGameView::ToggleCardSelection() {
  int32_t raised = 0, lowered = 0;
  for (int32_t i = 0; i < kGameCards; ++i) {
    const CCardHand* c = GetHandCard(i);
    if (!IsOwnHand(c) || !c->strongMark) continue;
    if (c->raised) ++raised;
    else ++lowered;
  }
  const bool lower = raised > 0 && lowered == 0;
  for (int32_t i = 0; i < kGameCards; ++i) {
    CCardHand* c = GetHandCard(i);
    if (!IsOwnHand(c) || !c->strongMark) continue;
    if (lower) c->Deselect();
    else c->SelectTimed();
  }
  PlaySound("Snd_HitCard", 1, nullptr);
  CheckSelectedPlay();
  UpdateArrangeButtons();
}

// Marks further cards of the pressed card's face, as many as the trick calls for, and lowers
// raised cards of other faces. Jokers are not completed.
void CMainGameView::SmartSelectFromCard(int32_t cardId, int32_t index) {
  if (!IsValidCardId(cardId)) return;
  const int32_t point = GetCardPoint(cardId);
  if (point == kSmallJokerPoint || point == kBigJokerPoint) return;
  CCardHand* pressed = nullptr;
  CCardHand* same[kGameCards];
  int32_t n = 0;
  for (int32_t i = 0; i < kGameCards; ++i) {
    CCardHand* c = GetHandCard(i);
    if (!IsOwnHand(c) || c->screenPos != 0) continue;
    if (pressed == nullptr && c->cardId == cardId && c->index == index) {
      pressed = c;
      same[n++] = c;
      continue;
    }
    if (PointOf(c->cardId) == point) {
      same[n++] = c;
    } else if (c->raised) {
      c->raised = 0;
      c->UpdateLook();
    }
  }
  auto mark = [](CCardHand* c) {
    c->strongMark = 1;
    c->UpdateLook();
  };
  // Four or more of a face, or a free lead, take the whole face, since no trick length limits the
  // choice.
  if (n >= 4 || OwnSeatLeads()) {
    for (int32_t i = 0; i < n; ++i) mark(same[i]);
    return;
  }
  const PlayRecord* trick = TrickPlay();
  // The pressed card already supplies one: against a triple, two more are needed. Without a trick
  // the result is 0 and nothing is added.
  const int32_t need = (trick != nullptr ? trick->length : 1) - 1;
  int32_t marked = 0;
  auto pass = [&](int32_t lo, int32_t hi, bool any) {
    for (int32_t i = 0; i < n && marked < need; ++i) {
      CCardHand* c = same[i];
      if (c == pressed || c->strongMark) continue;
      if (!any && (c->index < lo || c->index > hi)) continue;
      mark(c);
      ++marked;
    }
  };
  // Near cards are preferred: with need 1 and index 5, position 4 is tried, then 6, then any card
  // of the face. marked carries over between passes, so together they add at most need cards.
  pass(index - need, index, false);
  pass(index, index + need, false);
  pass(0, 0, true);
}

// Moves the raised cards into the arranged group at the left, in front of those arranged earlier.
void CMainGameView::ArrangeSelected() {
  int32_t top = 0;
  for (int32_t i = 0; i < kGameCards; ++i) {
    const CCardHand* c = GetHandCard(i);
    if (IsOwnHand(c)) top = std::max(top, c->arrangedRank);
  }
  CCardHand* hand[kGameCards];
  const int32_t n = OwnHandCards(hand);
  // The raised cards from right to left.
  std::stable_sort(hand, hand + n, [](const CCardHand* a, const CCardHand* b) { return a->index > b->index; });
  int32_t k = 0;
  for (int32_t i = 0; i < n; ++i) {
    CCardHand* c = hand[i];
    if (!c->raised) continue;
    c->raised = 0;
    // Ranks grow from right to left so that the sort keeps the cards' relative order. With top at
    // 2 and raised cards at 3, 5 and 8, index 8 gets rank 3, index 5 gets 4 and index 3 gets 5.
    c->arrangedRank = top + 1 + k++;
  }
  SortOwnHand(sortMode_);
  UpdateArrangeButtons();
}

// Clears ranks and raises first and sorts afterwards, because the sort keys depend on
// arrangedRank.
void CMainGameView::RestoreArrangement() {
  for (int32_t i = 0; i < kGameCards; ++i) {
    CCardHand* c = GetHandCard(i);
    if (c == nullptr) continue;
    if (c->arrangedRank != 0) c->arrangedRank = 0;
    if (c->raised != 0) c->raised = 0;
  }
  SortOwnHand(sortMode_);
  UpdateArrangeButtons();
}

void CMainGameView::UpdateArrangeButtons() {
  if (IsLookerOn() || (resultBox_ != nullptr && resultBox_->IsActive())) return;
  int32_t raised = 0, arranged = 0;
  for (int32_t i = 0; i < kGameCards; ++i) {
    const CCardHand* c = GetHandCard(i);
    if (!IsOwnHand(c)) continue;
    if (c->raised && IsValidCardId(c->cardId)) ++raised;
    if (c->arrangedRank != 0 && c->cardId != -1) ++arranged;
  }
  // One of the two buttons is shown at a time. A raised card brings back the arrange button even
  // if a group is already arranged.
  const bool restore = raised == 0 && arranged != 0;
  ShowButton(arrangeButton_, !restore);
  ShowButton(restoreButton_, restore);
}

void CMainGameView::ToggleFiveTenKingSelection(uint32_t code) {
  PlaySound("Snd_HitCard", 1, nullptr);
  ClearSelection();
  if (lastSelectToggle_ != code) {
    SelectFiveTenKing();
    lastSelectToggle_ = code;
  } else {
    CheckSelectedPlay();
    lastSelectToggle_ = 0;
  }
}

void CMainGameView::SelectFiveTenKing() {
  int32_t ids[kPlayCards];
  const int32_t n = GetOwnHandCards(ids);
  if (n == 0) return;
  int32_t same[kPlayCards], mixed[kPlayCards];
  FindFiveTenKingTriples(ids, n, same, mixed);
  for (const int32_t* list : {same, mixed}) {
    // The lists are filled in threes and padded with -1, so a -1 at the start of a triple ends the
    // list.
    for (int32_t i = 0; i + 2 < kPlayCards && list[i] != -1; i += 3) SelectCards(list + i, 3);
  }
  CheckSelectedPlay();
}

// Builds 5-10-K triples of one suit first and makes mixed ones from what is left. Both outputs
// need kPlayCards entries; the result is the number of triples in both lists.
int32_t CMainGameView::FindFiveTenKingTriples(const int32_t* ids, int32_t n, int32_t* same,
                                               int32_t* mixed) {
  std::fill(same, same + kPlayCards, -1);
  std::fill(mixed, mixed + kPlayCards, -1);
  // Faces "5", "10" and "K": lists by suit and over all suits, in scan order.
  constexpr int32_t kFaces[3] = {4, 9, 12};
  // Each fitting card is entered twice, by face and suit and by face alone, so the second stage
  // can ignore suits.
  std::vector<int32_t> bySuit[3][4];
  std::vector<int32_t> all[3];
  for (int32_t i = std::min(n, kPlayCards) - 1; i >= 0; --i) {
    const int32_t id = ids[i];
    if (id < 0 || id >= kGameCards) continue;
    const int32_t suit = GetCardSuit(id);
    if (suit < 0 || suit > 3) continue;
    for (int32_t f = 0; f < 3; ++f) {
      if (GetCardPoint(id) != kFaces[f]) continue;
      bySuit[f][suit].push_back(id);
      all[f].push_back(id);
    }
  }
  auto takeFromAll = [&](int32_t f, int32_t id) {
    all[f].erase(std::find(all[f].begin(), all[f].end(), id));
  };
  int32_t ns = 0, nm = 0;
  for (int32_t s = 0; s < 4; ++s) {
    while (!bySuit[0][s].empty() && !bySuit[1][s].empty() && !bySuit[2][s].empty() &&
           ns + 3 <= kPlayCards) {
      for (int32_t f = 0; f < 3; ++f) {
        const int32_t id = bySuit[f][s].front();
        bySuit[f][s].erase(bySuit[f][s].begin());
        // A card used in a one-suit triple must leave the common list too, or the mixed stage
        // would use it again. Two 5s, a 10 and a K of suit 0 plus a 10 and a K of suit 1 give one
        // triple of each sort.
        takeFromAll(f, id);
        same[ns++] = id;
      }
    }
  }
  while (!all[0].empty() && !all[1].empty() && !all[2].empty() && nm + 3 <= kPlayCards) {
    for (int32_t f = 0; f < 3; ++f) {
      mixed[nm++] = all[f].front();
      all[f].erase(all[f].begin());
    }
  }
  return (ns + nm) / 3;
}

int32_t CMainGameView::RaiseCardsOfOrder(int32_t order) {
  const int32_t* trick = GetTrickRecord();
  // The order of a card depends on the rank in play, read from the trick's raw record, with
  // kLevelRank standing in when there is none.
  const int32_t rank = trick != nullptr ? trick[70] : kLevelRank;
  int32_t n = 0;
  for (int32_t i = 0; i < kGameCards; ++i) {
    CCardHand* c = GetHandCard(i);
    if (!IsOwnHand(c) || !IsValidCardId(c->cardId) || GetCardOrder(c->cardId, rank) != order) continue;
    c->raised = 1;
    c->UpdateLook();
    ++n;
  }
  return n;
}

void CMainGameView::SelectAutoLead() {
  int32_t ids[kPlayCards];
  const int32_t n = GetOwnHandCards(ids);
  int32_t counts[30];
  CountCardOrders(ids, n, counts, 30);
  int32_t low = -1;
  // The lowest group of one to three cards leads, so groups of four or more are kept back as long
  // as something smaller exists.
  for (int32_t o = 2; o <= 20; ++o) {
    if (counts[o] >= 1 && counts[o] <= 3) {
      low = o;
      break;
    }
  }
  if (low != -1) {
    RaiseCardsOfOrder(low);
    // A single is not extended. With counts 2, 2, 3 from order 5, orders 5 and 6 are raised and 7
    // stops the run, because the sizes must be equal. Orders from 14 up stay out of runs.
    if (low < 14 && counts[low] >= 2) {
      // A run of pairs or triples from there.
      for (int32_t o = low + 1; o < 14 && counts[o] == counts[low]; ++o) RaiseCardsOfOrder(o);
    }
    return;
  }
  int32_t best = -1;
  for (int32_t o = 2; o <= 20; ++o) {
    // With only large groups left, the smallest goes; the strict comparison keeps the lowest order
    // among equals.
    if (counts[o] >= 4 && (best == -1 || counts[o] < counts[best])) best = o;
  }
  if (best != -1) RaiseCardsOfOrder(best);
}

// ---- Hints ----

int32_t CMainGameView::FindNextPlay(const int32_t* hand, int32_t n, int32_t* out,
                                    int32_t capacity, PlayRecord previous, PlayRecord* record,
                                    int32_t mask) {
  // Finds the next play after previous, trying the kinds in a fixed order. previous is a copy, so
  // a caller may pass the same object as record, as OnHint does with hintMemory_. out is written
  // only on success.
  const CGameRule& rule = ViewGameRule();
  n = std::min(std::max(n, 0), kPlayCards);
  int32_t jokers = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (IsValidCardId(hand[i]) && rule.IsJoker(hand[i])) ++jokers;
  }
  int32_t hist[kOrderHistLen] = {};
  rule.CountByOrder(hand, n, hist, kOrderHistLen);
  *record = previous;
  const int32_t t = previous.type;
  // A kind is tried if the mask allows it and it matches the previous play; type 0 means there is
  // none, which opens all kinds in the mask.
  auto kind = [&](int32_t bit) { return (mask & bit) != 0 && (t == 0 || t == bit); };
  bool found = false;
  if (kind(kPlaySingle)) found = rule.FindNextSingle(hand, n, hist, kOrderHistLen, record) != 0;
  if (!found && kind(kPlayPair)) found = rule.FindNextPair(hand, n, hist, kOrderHistLen, record) != 0;
  if (!found && kind(kPlayTriple)) found = rule.FindNextTriple(hand, n, hist, kOrderHistLen, record) != 0;
  for (int32_t len = 5; !found && kind(kPlayRun) && len <= 12; ++len) {
    found = rule.FindNextRun(hand, n, hist, kOrderHistLen, record, len) != 0;
  }
  for (int32_t k = 2; !found && kind(kPlayPairRun) && k <= 12; ++k) {
    found = rule.FindNextPairRun(hand, n, hist, kOrderHistLen, record, k) != 0;
  }
  for (int32_t k = 2; !found && kind(kPlayTripleRun) && k <= 12; ++k) {
    found = rule.FindNextTripleRun(hand, n, hist, kOrderHistLen, record, k) != 0;
  }
  // Bombs may follow any kind of play in kGamePlayMask, so they do not use kind(). They come last
  // and by rising size, so ordinary plays are offered before them.
  const bool bombs = (mask & kPlayBomb) != 0 && (t == 0 || (t & kGamePlayMask) != 0);
  for (int32_t size = 4; !found && bombs && size <= 20; ++size) {
    found = rule.FindBomb(hand, n, hist, kOrderHistLen, jokers, record, size) != 0;
  }
  if (!found) return 0;
  if (out != nullptr) {
    std::fill(out, out + capacity, -1);
    for (int32_t i = 0; i < record->length && i < capacity && i < kPlayCards; ++i) out[i] = record->cards[i];
  }
  return 1;
}

namespace {

// The raised ids would use up the hand's last natural group of five or
// more while a joker stays: jokers join only such groups.
bool StrandsJokers(const int32_t* handHist, const int32_t* raised, int32_t n) {
  // Works on a copy of the histogram, from which the raised cards are taken. With five 7s as the
  // only big group and one joker, raising the 7s alone gives true; raising the joker as well gives
  // false.
  int32_t h[16];
  std::copy(handHist, handHist + 16, h);
  auto bigGroup = [&h] {
    for (int32_t p = 1; p <= 13; ++p) {
      if (h[p] >= 5) return true;
    }
    return false;
  };
  if (!bigGroup() || h[kSmallJokerPoint] + h[kBigJokerPoint] == 0) return false;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t p = PointOf(raised[i]);
    if (p > 0 && p < 16 && h[p] > 0) --h[p];
  }
  return !bigGroup() && h[kSmallJokerPoint] + h[kBigJokerPoint] > 0;
}

}  // namespace

// Applies the same test to the cards now raised by the player, where the hint searches apply it to
// a candidate.
int32_t CMainGameView::WouldStrandJokers() {
  int32_t hist[16];
  CountOwnPoints(hist);
  int32_t raised[kPlayCards];
  int32_t n = 0;
  for (int32_t i = 0; i < kGameCards && n < kPlayCards; ++i) {
    const CCardHand* c = GetHandCard(i);
    if (IsOwnHand(c) && c->raised && IsValidCardId(c->cardId)) raised[n++] = c->cardId;
  }
  return StrandsJokers(hist, raised, n) ? 1 : 0;
}

bool CMainGameView::TakesWholeGroups(const int32_t* ids, int32_t n, const int32_t* handHist) {
  int32_t valid[kPlayCards];
  int32_t m = 0;
  for (int32_t i = 0; i < n && m < kPlayCards; ++i) {
    if (IsValidCardId(ids[i])) valid[m++] = ids[i];
  }
  int32_t hist[16];
  PointHistogram(valid, m, hist);
  for (int32_t p = 1; p < 16; ++p) {
    // A face is either untouched or taken completely: a pair out of three 8s fails, all three
    // pass. Jokers are held to this as well, since their faces are also below 16.
    if (hist[p] != 0 && hist[p] != handHist[p]) return false;
  }
  return true;
}

void CMainGameView::OfferPlay(const int32_t* ids, int32_t n, bool sound) {
  SelectCards(ids, n);
  CheckSelectedPlay();
  if (sound) PlaySound("Snd_HitCard", 1, nullptr);
}

// Offers the next play that passes both filters, and returns 0 when none is left or there is no
// trick. The walk resumes at groupMemory_, which must therefore belong to the present trick.
int32_t CMainGameView::SelectSuggestedCards() {
  const PlayRecord* trick = TrickPlay();
  if (trick == nullptr) return 0;
  int32_t hand[kPlayCards];
  const int32_t n = GetOwnHandCards(hand);
  int32_t handHist[16];
  CountOwnPoints(handHist);
  PlayRecord from = groupMemory_.type != 0 ? groupMemory_ : *trick;
  int32_t ids[kPlayCards];
  for (int32_t step = 0; step < kMaxCandidates; ++step) {
    PlayRecord found;
    if (!FindNextPlay(hand, n, ids, kHintCapacity, from, &found, kGamePlayMask)) return 0;
    if (TakesWholeGroups(ids, found.length, handHist) && !StrandsJokers(handHist, ids, found.length)) {
      groupMemory_ = found;
      OfferPlay(ids, found.length, true);
      return 1;
    }
    // A rejected candidate becomes the new starting point, so the search moves past it instead of
    // finding it again.
    from = found;
  }
  return 0;
}

// Repeated presses walk through the whole-group plays first, then through all plays by way of
// hintMemory_, and then start over.
void CMainGameView::OnHint() {
  if (autoPlay_) ToggleAutoPlay();
  if (OwnSeatLeads()) return;
  ClearSelection();
  if (SelectSuggestedCards()) {
    UpdateArrangeButtons();
    return;
  }
  int32_t hand[kPlayCards];
  const int32_t n = GetOwnHandCards(hand);
  int32_t ids[kPlayCards];
  if (hintMemory_.type != 0) {
    if (FindNextPlay(hand, n, ids, kHintCapacity, hintMemory_, &hintMemory_, kGamePlayMask)) {
      OfferPlay(ids, hintMemory_.length, true);
      return;
    }
    // All plays have been shown. Clearing groupMemory_ restarts the first stage, and hintMemory_
    // is cleared if that finds something, so the second stage later begins at the trick too.
    groupMemory_ = PlayRecord{};
    if (SelectSuggestedCards()) {
      hintMemory_ = PlayRecord{};
      UpdateArrangeButtons();
      return;
    }
  }
  // Reached on the first step of the second stage, or on a restart when no whole-group play
  // exists. If even this search from the trick fails, nothing beats it and the turn is passed.
  if (FindNextPlay(hand, n, ids, kHintCapacity, *TrickPlay(), &hintMemory_, kGamePlayMask)) {
    OfferPlay(ids, hintMemory_.length, true);
  } else {
    OnPass();
  }
}

// Makes a silent first choice with the same filters as the hint, but starts at the trick
// regardless of groupMemory_ and does not pass.
void CMainGameView::SelectDefaultPlay() {
  if (OwnSeatLeads()) return;
  ClearSelection();
  const PlayRecord trick = *TrickPlay();
  int32_t hand[kPlayCards];
  const int32_t n = GetOwnHandCards(hand);
  int32_t handHist[16];
  CountOwnPoints(handHist);
  int32_t ids[kPlayCards];
  PlayRecord from = trick;
  for (int32_t step = 0; step < kMaxCandidates; ++step) {
    PlayRecord found;
    if (!FindNextPlay(hand, n, ids, kHintCapacity, from, &found, kGamePlayMask)) break;
    if (TakesWholeGroups(ids, found.length, handHist) && !StrandsJokers(handHist, ids, found.length)) {
      // The choice is remembered as the last hint, so OnHint's second stage goes on after it.
      hintMemory_ = found;
      OfferPlay(ids, found.length, false);
      return;
    }
    from = found;
  }
  // No candidate passed the filters, so the first play that beats the trick is taken, even if it
  // splits a group. If there is none, the hand stays unselected.
  if (FindNextPlay(hand, n, ids, kHintCapacity, trick, &hintMemory_, kGamePlayMask)) {
    OfferPlay(ids, hintMemory_.length, false);
  }
}
