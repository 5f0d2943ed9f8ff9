// The card table view's selection helpers: counting the own hand by point,
// the completion of a partial selection, the reduction of a large fresh
// one, the whole-group hint, the play chosen at a time-out and the lowest
// play of a type. All searches run on the view's temporary rule engine.
#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "rules/CardModel.h"
#include "rules/PlayRecord.h"
#include "table/view/CardHandView.h"
#include "table/view/CardTableView.h"
#include "table/view/ViewSupport.h"

namespace {

// A walk through the plays above a target stops here at the latest; each
// step finds a strictly higher play, so a real walk is far shorter.
constexpr int kWalkLimit = 4096;

// Every point the first histogram holds, the second holds at least as often.
bool Covers(const int32_t* have, const int32_t* need) {
  // Index 0 is left out, so only points 1 to 15 are compared. The test is one-sided: `have` may
  // hold more than `need` asks for, and a `need` with no points passes at once.
  for (int p = 1; p < 16; ++p) {
    if (need[p] > 0 && have[p] < need[p]) return false;
  }
  return true;
}

// Every point of the play is all the hand holds of it.
bool TakesWholeGroups(const int32_t* play, const int32_t* hand) {
  // Points the play doesn't touch are ignored. With three 8s in the hand, a play of two 8s fails
  // and a play of all three passes, so a passing play never breaks up a group.
  for (int p = 0; p < 16; ++p) {
    if (play[p] > 0 && play[p] != hand[p]) return false;
  }
  return true;
}

}  // namespace

// `counters` must have room for `n` entries. A card whose point is outside 1 to n-1 is neither
// stored nor counted, so entry 0 stays 0 and the result can be smaller than the hand. A card with
// id -1 has no known point and is passed over.
int32_t CardTableView::CountOwnPoints(int32_t* counters, int32_t n) {
  std::fill(counters, counters + std::max(n, 0), 0);
  int32_t counted = 0;
  const int32_t slots = std::min(GetCardIdSpace(), kCardSlots);
  for (int32_t i = 0; i < slots; ++i) {
    const CardHandView* c = cards_[i];
    if (!IsOwnHandCard(c) || c->cardId == -1) continue;
    const int32_t point = GetCardPoint(c->cardId);
    if (point <= 0 || point >= n) continue;
    ++counters[point];
    ++counted;
  }
  return counted;
}

// Gives back cards, not groups: for a hand of points 5, 5 and 7 with `k` = 2, both 5s are written
// and the result is 2. `out` must have kPlayCards entries, because all of them are first set to
// -1, which also ends the list for a caller who ignores the count.
int32_t CardTableView::GetOwnPointGroups(int32_t* out, int32_t k) {
  int32_t points[16] = {};
  CountOwnPoints(points, 16);
  int32_t hand[kPlayCards];
  const int32_t n = GetOwnHandCards(hand);
  std::fill(out, out + kPlayCards, -1);
  int32_t found = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t point = GetCardPoint(hand[i]);
    if (point > 0 && point < 16 && points[point] == k) out[found++] = hand[i];
  }
  return found;
}

int32_t CardTableView::CountPointGroups(const int32_t* cards, int32_t n) {
  int32_t hist[16];
  PointHistogram(cards, std::clamp(n, 0, kPlayCards), hist);
  int32_t groups = 0;
  for (int p = 0; p < 16; ++p) groups += hist[p] > 0 ? 1 : 0;
  return groups;
}

// Cards whose face is unknown carry the id -1, so a search for -1 yields the first such widget
// rather than null.
CardHandView* CardTableView::FindCardWidget(int32_t cardId) {
  const int32_t slots = std::min(GetCardIdSpace(), kCardSlots);
  for (int32_t i = 0; i < slots; ++i) {
    if (cards_[i] != nullptr && cards_[i]->cardId == cardId) return cards_[i];
  }
  return nullptr;
}

// Looks by seat and position instead of card id, so it also finds cards that are face down and
// have no known id.
CardHandView* CardTableView::FindSeatCardAt(int32_t seat, int32_t index) {
  const int32_t slots = std::min(GetCardIdSpace(), kCardSlots);
  for (int32_t i = 0; i < slots; ++i) {
    CardHandView* c = cards_[i];
    if (c != nullptr && c->kind == kWidgetHand && c->ownerSeat == seat && c->index == index) return c;
  }
  return nullptr;
}

// Only raises cards: nothing already raised is lowered, and cards that were up before are counted
// again in the result. CheckSelectedPlay is not run here.
int32_t CardTableView::SelectCardsOfPoint(int32_t point) {
  int32_t selected = 0;
  const int32_t slots = std::min(GetCardIdSpace(), kCardSlots);
  for (int32_t i = 0; i < slots; ++i) {
    CardHandView* c = cards_[i];
    if (!IsOwnHandCard(c) || c->cardId == -1 || GetCardPoint(c->cardId) != point) continue;
    c->raised = 1;
    c->UpdateLook();
    ++selected;
  }
  return selected;
}

// The old selection is dropped before the search, so it is gone even when no play is found or
// `select` is 0. With `select` 0 the call only tells whether such a play exists.
int CardTableView::SelectLowestPlay(const int32_t* cards, int32_t count, int32_t mask,
                                    int32_t select) {
  ClearSelection();
  int32_t list[kPlayCards];
  PlayRecord found = PlayRecord::Empty();
  int ok = FindBeatingPlay(cards, count, list, PlayRecord::Empty(), &found, mask, 1);
  // A failed search can leave a non-zero type in `found`. Only then is a second attempt made,
  // starting again from the empty record.
  if (!ok && found.type != 0) {
    found = PlayRecord::Empty();
    ok = FindBeatingPlay(cards, count, list, found, &found, mask, 1);
  }
  if (!ok) return 0;
  if (select) {
    // The list ends at the first -1 or when it is full. A card without a widget at the own seat is
    // skipped, and the result is still 1.
    for (int32_t i = 0; i < kPlayCards && list[i] != -1; ++i) {
      if (CardHandView* c = FindSeatCardWidget(OwnSeat(), list[i])) {
        c->raised = 1;
        c->UpdateLook();
      }
    }
    CheckSelectedPlay();
  }
  return 1;
}

// An empty hand returns before SelectLowestPlay is reached, so in that case the current selection
// is not cleared.
int CardTableView::SelectLowestPlayInHand(int32_t mask, int32_t select) {
  int32_t hand[kPlayCards];
  const int32_t n = GetOwnHandCards(hand);
  if (n == 0) return 0;
  return SelectLowestPlay(hand, n, mask, select);
}

// Returns 1 only after it has changed the selection. Each path that returns 0 leaves the raised
// cards as they were, so the user's partial choice is kept.
int CardTableView::CompleteSelection() {
  int32_t hand[kPlayCards], selected[kPlayCards], list[kPlayCards];
  const int32_t n = GetOwnHandCards(hand);
  const int32_t s = GetSelectedCards(selected);
  if (s == 0) return 0;
  int32_t handPoints[16], selectedPoints[16], playPoints[16];
  PointHistogram(hand, n, handPoints);
  PointHistogram(selected, s, selectedPoints);
  const int32_t* trick = GetTrickRecord();
  if (TrickIsEmpty(trick)) {
    // A hand that is one play is selected whole by a click on any card.
    static constexpr int32_t kWholeHandTypes[] = {kEngTripleWithPair, kEngTripleRun, kEngRun5,
                                                  kEngTripleRunWithPairs, kEngFourJokers};
    for (int32_t type : kWholeHandTypes) {
      PlayRecord found = PlayRecord::Empty();
      if (!FindBeatingPlayAlt(hand, n, list, PlayRecord::Empty(), &found, type, 0)) continue;
      PointHistogram(list, found.length, playPoints);
      // The play must use up the hand. For 7 7 7 9 9, a play of all five cards covers the
      // histogram. With an extra 4 in the hand, the play holds no 4, the test fails and the next
      // type is tried.
      if (!Covers(playPoints, handPoints)) continue;
      SelectCards(hand, n);
      CheckSelectedPlay();
      return 1;
    }
    return 0;
  }
  // Following: the selection completes only when exactly one beating play
  // of the completion types holds all of its points.
  static constexpr int32_t kFollowTypes[] = {kEngSingle, kEngPairRun, kEngBomb, kEngPair,
                                             kEngTripleWithPair, kEngTripleRun, kEngTriple,
                                             kEngRun5, kEngTripleRunWithPairs, kEngFourJokers};
  int32_t matches = 0;
  PlayRecord kept = PlayRecord::Empty();
  for (int32_t type : kFollowTypes) {
    PlayRecord cursor = *TrickPlayOf(trick);
    for (int step = 0; step < kWalkLimit; ++step) {
      // The search reads its start and writes its result through `cursor`, so the start is copied
      // first. Each found play then becomes the one to beat in the next step.
      const PlayRecord from = cursor;
      if (!FindBeatingPlay(hand, n, list, from, &cursor, type, 0)) break;
      PointHistogram(list, cursor.length, playPoints);
      // With 8 8 selected, a beating play containing two or more 8s counts as a match and a pair
      // of 9s does not. If both 8 8 and a longer play with two 8s beat the trick, there are two
      // matches and nothing is completed.
      if (Covers(playPoints, selectedPoints)) {
        ++matches;
        kept = cursor;
      }
    }
  }
  // `kept` holds the last match found, which is the right one only because it is used when there
  // was exactly one.
  if (matches != 1) return 0;
  // The play's cards, with the cards already selected standing in for
  // cards of their point, so the selection only grows.
  const std::unordered_set<int32_t> chosen(selected, selected + s);
  const int32_t length = std::min(kept.length, kPlayCards);
  std::unordered_set<int32_t> inPlay(kept.cards, kept.cards + length);
  for (int32_t i = 0; i < s; ++i) {
    if (inPlay.count(selected[i]) != 0) continue;
    const int32_t point = GetCardPoint(selected[i]);
    for (int32_t k = 0; k < length; ++k) {
      // Cards the user has already chosen must not be swapped out. As the play holds at least as
      // many cards of the point as are selected, an unchosen one is left for each selected card
      // that is not yet in the play.
      if (GetCardPoint(kept.cards[k]) != point || chosen.count(kept.cards[k]) != 0) continue;
      // `inPlay` has to change together with `kept.cards`, or later selected cards would be
      // checked against a play that no longer exists.
      inPlay.erase(kept.cards[k]);
      kept.cards[k] = selected[i];
      inPlay.insert(selected[i]);
      break;
    }
  }
  SelectCards(kept.cards, length);
  CheckSelectedPlay();
  return 1;
}

// Searches only among the selected cards, never the whole hand, so it can drop cards but not add
// new ones. When no play is found, the selection stays as it is.
void CardTableView::ReduceSelection() {
  int32_t selected[kPlayCards], list[kPlayCards];
  const int32_t n = GetSelectedCards(selected);
  const int32_t* trick = GetTrickRecord();
  if (TrickIsEmpty(trick)) {
    // The structured play that spans most points, then most cards.
    static constexpr int32_t kOrder[] = {kEngTripleRunWithPairs, kEngTripleWithPair,
                                         kEngTripleRun, kEngPairRun, kEngRun5};
    PlayRecord best = PlayRecord::Empty();
    int32_t bestScore = -1;
    for (int32_t type : kOrder) {
      PlayRecord found = PlayRecord::Empty();
      if (!FindBeatingPlayAlt(selected, n, list, PlayRecord::Empty(), &found, type, 0)) continue;
      // The factor 1000 makes the number of points decide first and the length only break ties.
      // Five different points in five cards score 5005, while a triple with a pair scores 2005.
      const int32_t score = 1000 * CountPointGroups(list, found.length) + found.length;
      // On an equal score the earlier type in `kOrder` wins, so the order of that table matters.
      if (score > bestScore) {
        bestScore = score;
        best = found;
      }
    }
    if (bestScore < 0) return;
    ClearSelection();
    SelectCards(best.cards, best.length);
    return;
  }
  const PlayRecord& toBeat = *TrickPlayOf(trick);
  // Against a play of fewer than four cards, the selection is left alone.
  if (toBeat.length < 4) return;
  PlayRecord found = PlayRecord::Empty();
  if (!FindBeatingPlay(selected, n, list, toBeat, &found, toBeat.type, 0)) return;
  ClearSelection();
  SelectCards(list, found.length);
}

// Repeated calls step upwards: each one goes on from the play stored in `groupHintCursor_`, and
// type 0 there means the walk starts at the trick. When no further play exists it returns 0
// without moving the cursor.
int CardTableView::SelectSuggestedCards() {
  const int32_t* trick = GetTrickRecord();
  if (TrickIsEmpty(trick)) return 0;
  int32_t hand[kPlayCards], list[kPlayCards];
  const int32_t n = GetOwnHandCards(hand);
  int32_t handPoints[16], playPoints[16];
  PointHistogram(hand, n, handPoints);
  PlayRecord* groupCursor = reinterpret_cast<PlayRecord*>(groupHintCursor_);
  PlayRecord cursor = groupCursor->type != 0 ? *groupCursor : *TrickPlayOf(trick);
  for (int step = 0; step < kWalkLimit; ++step) {
    const PlayRecord from = cursor;
    if (!FindBeatingPlay(hand, n, list, from, &cursor, kEngAllMask, 1)) return 0;
    PointHistogram(list, cursor.length, playPoints);
    // A play that would split a group is passed over, but `cursor` has already moved on to it, so
    // the walk goes on from there.
    if (!TakesWholeGroups(playPoints, handPoints)) continue;
    *groupCursor = cursor;
    SelectCards(list, cursor.length);
    CheckSelectedPlay();
    PlaySound("Snd_HitCard", 1, nullptr);
    return 1;
  }
  return 0;
}

// Works in two stages: first the lowest beating play that leaves no group split, then, if there is
// none, the first beating play of any kind. With no trick to beat it returns before touching the
// selection.
void CardTableView::SelectDefaultPlay() {
  const int32_t* trick = GetTrickRecord();
  if (TrickIsEmpty(trick)) return;
  ClearSelection();
  int32_t hand[kPlayCards], list[kPlayCards];
  const int32_t n = GetOwnHandCards(hand);
  int32_t handPoints[16], playPoints[16];
  PointHistogram(hand, n, handPoints);
  // Each search starts from the same record whichever flag finds the play.
  auto search = [&](const PlayRecord& from, PlayRecord* found) {
    *found = from;
    // Flag 0 is tried first and flag 1 only when it finds nothing. The result is reset before each
    // try so that leftovers of a failed one can't affect the next.
    if (FindBeatingPlay(hand, n, list, from, found, kEngAllMask, 0)) return true;
    *found = from;
    return FindBeatingPlay(hand, n, list, from, found, kEngAllMask, 1) != 0;
  };
  PlayRecord cursor = *TrickPlayOf(trick);
  for (int step = 0; step < kWalkLimit; ++step) {
    const PlayRecord from = cursor;
    if (!search(from, &cursor)) break;
    PointHistogram(list, cursor.length, playPoints);
    if (TakesWholeGroups(playPoints, handPoints)) {
      SelectCards(list, cursor.length);
      CheckSelectedPlay();
      return;
    }
  }
  PlayRecord* hint = reinterpret_cast<PlayRecord*>(hintCursor_);
  // This search starts again from the trick, since the walk above has moved past the lower plays.
  // The result goes straight into `hintCursor_`, so the stored hint position changes here, but not
  // when a whole-group play was chosen.
  if (search(*TrickPlayOf(trick), hint)) SelectCards(list, hint->length);
  CheckSelectedPlay();
}
