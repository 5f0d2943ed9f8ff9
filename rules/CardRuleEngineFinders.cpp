// The engine's finders (next play of a type in a hand) and matchers (a
// selection as one play of a type).
#include <algorithm>
#include <cstring>

#include "rules/CardRuleEngine.h"

namespace {

// Keeps comparisons unsigned: a stored -1 becomes 4294967295, and no value lies above that.
uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }

}  // namespace

// Works on single cards by GetCardOrder and needs no histogram. The record's value is the minimum
// whatever its type, and a wild card competes with its own order. Among equal orders the first
// card in the hand is kept. The record can be written directly because no later step can fail.
int CardRuleEngine::FindNextSingle(const CardId* cards, int n,
                                   PlayRecord* rec) const {
  CardId hand[kPlayCards];
  const int m = CopyHand(cards, n, hand, kPlayCards);
  const uint32_t minimum = U(rec->value);
  int best = -1;
  uint32_t bestOrder = 0;
  for (int i = 0; i < m; ++i) {
    const CardId c = hand[i];
    if (c < 0 || c >= cardIdSpace_) continue;
    const uint32_t order = U(GetCardOrder(c, GetLevelRank()));
    if (order > minimum && (best < 0 || order < bestOrder)) {
      best = i;
      bestOrder = order;
    }
  }
  if (best < 0) return 0;
  StartRecord(rec, kEngSingle, kEngSingle, bestOrder, 1);
  rec->cards[0] = hand[best];
  return 1;
}

// For sizes 2 and 3 PickGroup adds nothing for size, so its value equals the plain order stored
// below. That match lets a caller pass the result back in and get the next higher group. The
// record's value is the minimum without regard to its type.
int CardRuleEngine::FindNextSameGroup(const CardId* cards, int n,
                                      const int32_t* hist, int histLen,
                                      int wild, PlayRecord* rec, int size,
                                      int32_t type) const {
  const int p = PickGroup(hist, histLen, size, wild, U(rec->value));
  if (p < 0) return 0;
  CardId hand[kPlayCards];
  CopyHand(cards, n, hand, kPlayCards);
  PlayRecord out;
  StartRecord(&out, type, type, U(OrderOf(p)), size);
  const int taken = TakeCards(out.cards, kPlayCards, hand, kPlayCards, p, size, -1);
  return CommitPlay(out, taken, rec);
}

int CardRuleEngine::FindNextPair(const CardId* cards, int n, const int32_t* hist,
                                 int histLen, int wild, PlayRecord* rec) const {
  return FindNextSameGroup(cards, n, hist, histLen, wild, rec, 2, kEngPair);
}

int CardRuleEngine::FindNextTriple(const CardId* cards, int n,
                                   const int32_t* hist, int histLen, int wild,
                                   PlayRecord* rec) const {
  return FindNextSameGroup(cards, n, hist, histLen, wild, rec, 3, kEngTriple);
}

namespace {

// Shared by the bomb and the long set: the group of one point of `size`
// cards (or of the first size in [lo, hi] that has one when size is 0).
struct GroupChoice {
  // Stays -1 when no size in the range has a group above the minimum.
  int point = -1;
  int size = 0;
};

}  // namespace

// Sizes are tried upwards and the first hit ends the search. As each card past four adds 10000, a
// smaller size gives the lower value while orders stay below 10000. With a minimum of 10009, no
// group of four passes, and a group of five needs an order above 9.
static GroupChoice ChooseSizedGroup(const CardRuleEngine& engine,
                                    const int32_t* hist, int histLen, int wild,
                                    uint32_t minimum, int size, int lo, int hi) {
  GroupChoice choice;
  const int from = size > 0 ? size : lo;
  const int to = size > 0 ? size : hi;
  for (int s = from; s <= to; ++s) {
    const int p = engine.PickGroup(hist, histLen, s, wild, minimum);
    if (p >= 0) {
      choice.point = p;
      choice.size = s;
      break;
    }
  }
  return choice;
}

// A record of another type sets the minimum to 0, so the search starts from the weakest bomb. Size
// 0 tries 4 up to 4 * packs_ cards, which is 4 to 12 with three packs; another positive size is
// tried alone.
int CardRuleEngine::FindNextBomb(const CardId* cards, int n, const int32_t* hist,
                                 int histLen, int wild, PlayRecord* rec,
                                 int size) const {
  const uint32_t minimum = rec->type == kEngBomb ? U(rec->value) : 0;
  const GroupChoice g = ChooseSizedGroup(*this, hist, histLen, wild, minimum,
                                         size, 4, 4 * packs_);
  // A larger group would not fit in the record's card array.
  if (g.point < 0 || g.size > kPlayCards) return 0;
  CardId hand[kPlayCards];
  CopyHand(cards, n, hand, kPlayCards);
  int taken = 0;
  PlayRecord out;
  // This must stay the same formula as in PickGroup, or the next search would start from a wrong
  // minimum. Six cards of order 7 store 20007.
  StartRecord(&out, kEngBomb, kEngBombMask,
              U(OrderOf(g.point)) + 10000u * U(g.size - 4), g.size);
  taken += TakeCards(out.cards, kPlayCards, hand, kPlayCards, g.point, g.size, -1);
  return CommitPlay(out, taken, rec);
}

// Valued like a bomb, but size 0 tries 6 to 10 cards whatever the number of packs.
int CardRuleEngine::FindNextLongSet(const CardId* cards, int n,
                                    const int32_t* hist, int histLen, int wild,
                                    PlayRecord* rec, int size) const {
  const uint32_t minimum = rec->type == kEngLongSet ? U(rec->value) : 0;
  const GroupChoice g =
      ChooseSizedGroup(*this, hist, histLen, wild, minimum, size, 6, 10);
  if (g.point < 0 || g.size > kPlayCards) return 0;
  CardId hand[kPlayCards];
  CopyHand(cards, n, hand, kPlayCards);
  int taken = 0;
  PlayRecord out;
  // The mask of 0 names no type, so by the mask rule of ComparePlays this play beats no play
  // already on the table.
  StartRecord(&out, kEngLongSet, 0, U(OrderOf(g.point)) + 10000u * U(g.size - 4),
              g.size);
  taken += TakeCards(out.cards, kPlayCards, hand, kPlayCards, g.point, g.size, -1);
  return CommitPlay(out, taken, rec);
}

// The stored value repeats the sum used by PickTwoGroups, so a second call with the same record
// moves on to the next higher combination: a triple of order 9 with a pair of order 4 is 90004,
// and the same triple with a pair of order 5 is 90005.
int CardRuleEngine::FindNextTripleWithPair(const CardId* cards, int n,
                                           const int32_t* hist, int histLen,
                                           int wild, PlayRecord* rec) const {
  int p1 = -1, p2 = -1;
  if (!PickTwoGroups(hist, histLen, 3, 2, wild, U(rec->value), &p1, &p2))
    return 0;
  CardId hand[kPlayCards];
  CopyHand(cards, n, hand, kPlayCards);
  int taken = 0;
  PlayRecord out;
  StartRecord(&out, kEngTripleWithPair, kEngTripleWithPair,
              10000u * U(OrderOf(p1)) + U(OrderOf(p2)), 5);
  // The triple goes first, as in PickTwoGroups, which gives the pair the wild cards left over.
  // Both calls work on the same hand copy, and fewer than five cards in total make CommitPlay
  // refuse.
  taken += TakeCards(out.cards, kPlayCards, hand, kPlayCards, p1, 3, -1);
  taken += TakeCards(out.cards, kPlayCards, hand, kPlayCards, p2, 2, -1);
  return CommitPlay(out, taken, rec);
}

// Finds the lowest run of five points above the record. Other lengths are refused, and so is a run
// record of another length. The point itself, not its order, sets the strength, so the level rank
// has no effect here.
int CardRuleEngine::FindNextRun5(const CardId* cards, int n, const int32_t* hist,
                                 int histLen, int wild, PlayRecord* rec,
                                 int length) const {
  if (length != 5) return 0;
  if (rec->type == kEngRun5 && rec->length != 5) return 0;
  const uint32_t minimum = rec->type == kEngRun5 ? U(rec->value) : 0;
  int best = -1;
  uint32_t bestValue = 0;
  // The last start, 9, covers points 9 to 13.
  for (int start = 2; start <= 9; ++start) {
    int present = 0;
    for (int p = start; p < start + 5; ++p)
      if (p < histLen && hist[p] > 0) ++present;
    // Each missing point costs one wild card: with four of the five points present, one wild card
    // is enough.
    if (present + wild < 5) continue;
    // A run starting at 4 is worth 104. FindNextSuitRun uses the same scale.
    const uint32_t value = U(start) + 100u;
    if (value > minimum && (best < 0 || value < bestValue)) {
      best = start;
      bestValue = value;
    }
  }
  if (best < 0) return 0;
  CardId hand[kPlayCards];
  CopyHand(cards, n, hand, kPlayCards);
  int taken = 0;
  PlayRecord out;
  StartRecord(&out, kEngRun5, kEngRun5, bestValue, 5);
  for (int p = best; p < best + 5; ++p)
    taken += TakeCards(out.cards, kPlayCards, hand, kPlayCards, p, 1, -1);
  return CommitPlay(out, taken, rec);
}

namespace {

// Runs of L points with w cards each: the start (2 .. 14 - L) of lowest
// value start + 1000 x L above minimum that the cards can make.
int ChooseGroupRun(const int32_t* hist, int histLen, int wild, int w, int L,
                   uint32_t minimum, uint32_t* valueOut) {
  int best = -1;
  uint32_t bestValue = 0;
  // The bound keeps the last point at 13: with L = 3 the highest start is 11, for points 11, 12
  // and 13.
  for (int start = 2; start <= 14 - L; ++start) {
    int needed = 0;
    for (int p = start; p < start + L; ++p) {
      const int have = p < histLen ? hist[p] : 0;
      // Adds up the missing cards over the whole run, since all points share one stock of wild
      // cards. Pairs with 1, 2 and 0 cards held need 1 + 0 + 2 = 3. Spare cards at one point do
      // not help another.
      needed += std::max(0, w - have);
    }
    if (needed > wild) continue;
    // Three groups starting at 5 give 3005.
    const uint32_t value = static_cast<uint32_t>(start) + 1000u * L;
    if (value > minimum && (best < 0 || value < bestValue)) {
      best = start;
      bestValue = value;
    }
  }
  *valueOut = bestValue;
  return best;
}

}  // namespace

// Serves pair runs and triple runs through width. The size check keeps the play within the
// record's card array, and L below 2 is not a run.
int CardRuleEngine::FindGroupRun(const CardId* cards, int n, const int32_t* hist,
                                 int histLen, int wild, PlayRecord* rec,
                                 int32_t type, int width, int L) const {
  if (L < 2 || width * L > kPlayCards) return 0;
  const bool same = rec->type == type;
  // A run of the same type must have the same card count, so three pairs are followed by three
  // pairs and not by four, although four would have the greater value. A record of another type
  // sets no length, and the minimum is then 0.
  if (same && rec->length != width * L) return 0;
  uint32_t value = 0;
  const int start = ChooseGroupRun(hist, histLen, wild, width, L,
                                   same ? U(rec->value) : 0, &value);
  if (start < 0) return 0;
  CardId hand[kPlayCards];
  CopyHand(cards, n, hand, kPlayCards);
  int taken = 0;
  PlayRecord out;
  StartRecord(&out, type, type, value, width * L);
  // Takes width cards at each point, so a full play has width * L cards, the length that
  // CommitPlay compares with.
  for (int p = start; p < start + L; ++p)
    taken += TakeCards(out.cards, kPlayCards, hand, kPlayCards, p, width, -1);
  return CommitPlay(out, taken, rec);
}

int CardRuleEngine::FindNextPairRun(const CardId* cards, int n,
                                    const int32_t* hist, int histLen, int wild,
                                    PlayRecord* rec, int pairs) const {
  return FindGroupRun(cards, n, hist, histLen, wild, rec, kEngPairRun, 2, pairs);
}

int CardRuleEngine::FindNextTripleRun(const CardId* cards, int n,
                                      const int32_t* hist, int histLen,
                                      int wild, PlayRecord* rec,
                                      int triples) const {
  return FindGroupRun(cards, n, hist, histLen, wild, rec, kEngTripleRun, 3,
                      triples);
}

// Looks for L triples and L pairs, each on consecutive points, by trying each pair of starts. The
// two runs may overlap, and both draw on one stock of wild cards.
int CardRuleEngine::FindNextTripleRunWithPairs(const CardId* cards, int n,
                                               const int32_t* hist, int histLen,
                                               int wild, PlayRecord* rec,
                                               int L) const {
  if (L < 2 || 5 * L > kPlayCards) return 0;
  const bool same = rec->type == kEngTripleRunWithPairs;
  if (same && rec->length != 5 * L) return 0;
  const uint32_t minimum = same ? U(rec->value) : 0;
  int bestT = -1, bestP = -1;
  uint32_t bestValue = 0;
  for (int t = 2; t <= 14 - L; ++t) {
    // A fresh copy for each triple start, because the triples are subtracted from it before the
    // pairs are counted.
    int32_t work[kPointHistLen] = {};
    for (int p = 0; p < kPointHistLen && p < histLen; ++p) work[p] = hist[p];
    int neededT = 0;
    for (int p = t; p < t + L; ++p) {
      // Takes at most three naturals per point and leaves the rest for the pairs: a point with
      // five cards can serve both runs, as 5 - 3 = 2.
      const int take = std::min<int>(work[p], 3);
      neededT += 3 - take;
      work[p] -= take;
    }
    if (neededT > wild) continue;
    for (int q = 2; q <= 14 - L; ++q) {
      // The pairs start from what the triples already lack, so one wild card short in each run
      // needs two in total.
      int needed = neededT;
      for (int p = q; p < q + L; ++p) needed += std::max<int>(0, 2 - work[p]);
      if (needed > wild) continue;
      // With L = 2, triples from 5 and pairs from 3 give 20503. The pair start is at most 12, so
      // it cannot outweigh the 100 of a higher triple start.
      const uint32_t value = 10000u * L + 100u * t + q;
      if (value > minimum && (bestT < 0 || value < bestValue)) {
        bestT = t;
        bestP = q;
        bestValue = value;
      }
    }
  }
  if (bestT < 0) return 0;
  CardId hand[kPlayCards];
  CopyHand(cards, n, hand, kPlayCards);
  int taken = 0;
  PlayRecord out;
  StartRecord(&out, kEngTripleRunWithPairs, kEngTripleRunWithPairs, bestValue,
              5 * L);
  // The record lists a triple, then a pair, for each step of the runs.
  for (int i = 0; i < L; ++i) {
    taken += TakeCards(out.cards, kPlayCards, hand, kPlayCards, bestT + i, 3, -1);
    taken += TakeCards(out.cards, kPlayCards, hand, kPlayCards, bestP + i, 2, -1);
  }
  return CommitPlay(out, taken, rec);
}

// The histogram has no suits, so it is ignored and the cards are counted again here by suit,
// together with the wild cards. Runs of different suits with the same start have the same value.
int CardRuleEngine::FindNextSuitRun(const CardId* cards, int n, const int32_t*,
                                    int, int, PlayRecord* rec,
                                    int length) const {
  if (length < 1 || length > 13) return 0;
  CardId hand[kPlayCards];
  const int m = CopyHand(cards, n, hand, kPlayCards);
  // Natural cards by suit and point, and the wild cards.
  int32_t bySuit[4][kPointHistLen] = {};
  int wild = 0;
  for (int i = 0; i < m; ++i) {
    const CardId c = hand[i];
    if (c < 0 || c >= cardIdSpace_) continue;
    if (IsWild(c)) {
      ++wild;
      continue;
    }
    const int suit = GetCardSuit(c), point = GetCardPoint(c);
    // The bounds keep both indexes inside the table and leave out points that cannot be part of a
    // run.
    if (suit >= 0 && suit < 4 && point >= 1 && point <= 13) ++bySuit[suit][point];
  }
  const uint32_t minimum = rec->type == kEngSuitRun ? U(rec->value) : 0;
  int bestSuit = -1, bestStart = -1;
  uint32_t bestValue = 0;
  // Keeps the lowest value above the minimum that the suit's cards and the wild cards can fill.
  // Because a later equal value does not replace it, the lower suit number wins a tie.
  auto consider = [&](int suit, int start, uint32_t value, int present) {
    if (present + wild < length) return;
    if (value > minimum && (bestSuit < 0 || value < bestValue)) {
      bestSuit = suit;
      bestStart = start;
      bestValue = value;
    }
  };
  for (int suit = 0; suit < 4; ++suit) {
    // For five cards the starts are 1 to 9, with values 101 to 109.
    for (int start = 1; start <= 14 - length; ++start) {
      int present = 0;
      for (int p = start; p < start + length; ++p)
        if (bySuit[suit][p] > 0) ++present;
      consider(suit, start, U(start) + 100u, present);
    }
    // This run is worth 100, below each of the others, so it could not beat an earlier suit run
    // and is tried when there is no minimum.
    if (minimum == 0 && length == 5) {
      // The run ace, 2, 3, 4, 5 (points 13, 1, 2, 3, 4), the weakest.
      int present = bySuit[suit][13] > 0 ? 1 : 0;
      for (int p = 1; p <= 4; ++p)
        if (bySuit[suit][p] > 0) ++present;
      // Start 0 is a marker for the ace-low run, since ordinary starts begin at 1.
      consider(suit, 0, 100u, present);
    }
  }
  if (bestSuit < 0) return 0;
  int taken = 0;
  PlayRecord out;
  StartRecord(&out, kEngSuitRun, 0, bestValue, length);
  // The ace-low points are not consecutive numbers, so point 13 is taken on its own and comes
  // before 1 to 4 in the record.
  if (bestStart == 0) {
    taken += TakeCards(out.cards, kPlayCards, hand, kPlayCards, 13, 1, bestSuit);
    for (int p = 1; p <= 4; ++p)
      taken += TakeCards(out.cards, kPlayCards, hand, kPlayCards, p, 1, bestSuit);
  } else {
    // A gap in the suit is filled by a wild card, because the suit limits natural cards and not
    // wild ones.
    for (int p = bestStart; p < bestStart + length; ++p)
      taken += TakeCards(out.cards, kPlayCards, hand, kPlayCards, p, 1, bestSuit);
  }
  return CommitPlay(out, taken, rec);
}

// Needs exactly two of each joker; three of one kind fail. When jokers are wild, CountByPoint
// enters them in the histogram if the valid cards are all wild, so a mixed hand counted that way
// finds nothing here.
int CardRuleEngine::FindFourJokers(const CardId* cards, int n,
                                   const int32_t* hist, int histLen, int,
                                   PlayRecord* rec) const {
  if (histLen <= kBigJokerPoint || hist[kSmallJokerPoint] != 2 ||
      hist[kBigJokerPoint] != 2)
    return 0;
  // The play has the single value 1, so there is no next one once a record holds it.
  if (rec->type == kEngFourJokers && rec->value != 0) return 0;
  CardId hand[kPlayCards];
  CopyHand(cards, n, hand, kPlayCards);
  int taken = 0;
  PlayRecord out;
  StartRecord(&out, kEngFourJokers, kEngAllMask, 1, 4);
  taken += TakeCards(out.cards, kPlayCards, hand, kPlayCards, kSmallJokerPoint, 2, -1);
  taken += TakeCards(out.cards, kPlayCards, hand, kPlayCards, kBigJokerPoint, 2, -1);
  return CommitPlay(out, taken, rec);
}

// Prepares the slot after the last play without raising the count. The matcher raises it on
// success, so after a failure the slot is free for the next matcher to overwrite. A full list or
// an empty selection is refused before anything is written.
bool CardRuleEngine::PrepareMatch(const CardId* cards, int n, PlayList* list,
                                  int32_t* hist, int32_t* wild,
                                  PlayRecord** rec) const {
  if (n < 1 || !list || list->count < 0 || list->count >= kPlayListCapacity)
    return false;
  *rec = &list->records[list->count];
  **rec = PlayRecord{};
  FillMinusOne((*rec)->cards, kPlayCards);
  // CountByPoint adds to the histogram, and the matchers pass an uninitialised array, so it must
  // be cleared first.
  std::memset(hist, 0, kPointHistLen * sizeof(int32_t));
  // Uses the same limit as the finders' hand copy, so the counts and the cards cover the same
  // entries.
  CountByPoint(cards, std::min(n, kPlayCards), hist, kPointHistLen, wild);
  return true;
}

namespace {

// Calls `find` with its own result until it fails; true when it found one.
template <typename Find>
bool Strongest(PlayRecord* rec, Find find) {
  // Each find must raise the value or fail, which ends the loop. Points 5, 6, 7 and 8 with one
  // wild card first give the run from 4 (104), then the run from 5 (105), and then nothing, so 105
  // stays.
  if (!find(rec)) return false;
  // The search goes on in a copy, so rec holds the last play found.
  PlayRecord next = *rec;
  while (find(&next)) *rec = next;
  return true;
}

}  // namespace

// The one valid card must be the first entry; a selection with an empty place before it is
// refused. This extra test is why the shared macro is not used.
bool CardRuleEngine::MatchSingle(const CardId* cards, int n, int valid,
                                 PlayList* list) const {
  int32_t hist[kPointHistLen];
  int32_t wild = 0;
  PlayRecord* rec = nullptr;
  if (valid != 1 || !PrepareMatch(cards, n, list, hist, &wild, &rec)) return false;
  if (cards[0] < 0 || cards[0] >= cardIdSpace_) return false;
  if (!FindNextSingle(cards, n, rec)) return false;
  ++list->count;
  return true;
}

// The condition is tested before PrepareMatch, so a wrong card count leaves the list untouched.
// The call argument relies on the local names hist, wild and rec declared here, and the count
// rises after a play is found.
#define QEF_MATCH_BODY(cond, call)                                      \
  int32_t hist[kPointHistLen];                                          \
  int32_t wild = 0;                                                     \
  PlayRecord* rec = nullptr;                                            \
  if (!(cond) || !PrepareMatch(cards, n, list, hist, &wild, &rec))      \
    return false;                                                       \
  if (!(call)) return false;                                            \
  ++list->count;                                                        \
  return true;

// Two cards of different points fail, as each point has one card and no wild card to complete it.
bool CardRuleEngine::MatchPair(const CardId* cards, int n, int valid,
                               PlayList* list) const {
  QEF_MATCH_BODY(valid == 2, Strongest(rec, [&](PlayRecord* r) {
                   return FindNextPair(cards, n, hist, kPointHistLen, wild, r);
                 }))
}

// One search is enough: the size equals the number of cards, so the point must hold all the
// natural ones, and at most one point can.
bool CardRuleEngine::MatchTriple(const CardId* cards, int n, int valid,
                                 PlayList* list) const {
  QEF_MATCH_BODY(valid == 3,
                 FindNextTriple(cards, n, hist, kPointHistLen, wild, rec))
}

// Passing valid as the size makes the bomb use the whole selection; size 0 would let the finder
// stop at a smaller one.
bool CardRuleEngine::MatchBomb(const CardId* cards, int n, int valid,
                               PlayList* list) const {
  QEF_MATCH_BODY(valid >= 4,
                 FindNextBomb(cards, n, hist, kPointHistLen, wild, rec, valid))
}

// Accepts 6 to 8 cards, and the exact size replaces the finder's own scan from 6 to 10.
bool CardRuleEngine::MatchLongSet(const CardId* cards, int n, int valid,
                                  PlayList* list) const {
  QEF_MATCH_BODY(valid >= 6 && valid <= 8,
                 FindNextLongSet(cards, n, hist, kPointHistLen, wild, rec, valid))
}

// A wild card can leave a choice: two cards each of orders 9 and 4 with one wild card give 40009
// first and then 90004, and the stronger stays.
bool CardRuleEngine::MatchTripleWithPair(const CardId* cards, int n, int valid,
                                         PlayList* list) const {
  QEF_MATCH_BODY(valid == 5, Strongest(rec, [&](PlayRecord* r) {
                   return FindNextTripleWithPair(cards, n, hist, kPointHistLen,
                                                 wild, r);
                 }))
}

bool CardRuleEngine::MatchRun5(const CardId* cards, int n, int valid,
                               PlayList* list) const {
  QEF_MATCH_BODY(valid == 5, Strongest(rec, [&](PlayRecord* r) {
                   return FindNextRun5(cards, n, hist, kPointHistLen, wild, r, 5);
                 }))
}

// Half the card count is the number of pairs: six cards ask for three, and the run must then use
// all six.
bool CardRuleEngine::MatchPairRun(const CardId* cards, int n, int valid,
                                  PlayList* list) const {
  QEF_MATCH_BODY(valid >= 4 && valid % 2 == 0,
                 FindNextPairRun(cards, n, hist, kPointHistLen, wild, rec,
                                 valid / 2))
}

bool CardRuleEngine::MatchTripleRun(const CardId* cards, int n, int valid,
                                    PlayList* list) const {
  QEF_MATCH_BODY(valid >= 6 && valid % 3 == 0,
                 FindNextTripleRun(cards, n, hist, kPointHistLen, wild, rec,
                                   valid / 3))
}

// Each step takes five cards, so ten cards mean two triples and two pairs.
bool CardRuleEngine::MatchTripleRunWithPairs(const CardId* cards, int n,
                                             int valid, PlayList* list) const {
  QEF_MATCH_BODY(valid >= 10 && valid % 5 == 0,
                 FindNextTripleRunWithPairs(cards, n, hist, kPointHistLen, wild,
                                            rec, valid / 5))
}

// Points 1 to 4 of one suit with a wild card first make the ace-low run (100), then the run from 1
// (101), which is kept.
bool CardRuleEngine::MatchSuitRun(const CardId* cards, int n, int valid,
                                  PlayList* list) const {
  QEF_MATCH_BODY(valid == 5, Strongest(rec, [&](PlayRecord* r) {
                   return FindNextSuitRun(cards, n, hist, kPointHistLen, wild, r,
                                          5);
                 }))
}

// Four valid cards and exactly two of each joker leave no room for another card.
bool CardRuleEngine::MatchFourJokers(const CardId* cards, int n, int valid,
                                     PlayList* list) const {
  QEF_MATCH_BODY(valid == 4,
                 FindFourJokers(cards, n, hist, kPointHistLen, wild, rec))
}

#undef QEF_MATCH_BODY

// Adds the cards as one play without testing their shape. No histogram is needed, so it checks the
// list itself instead of calling PrepareMatch. The length comes from valid, which must be the
// number of valid cards for it to agree with the cards copied.
bool CardRuleEngine::AddWholeHand(const CardId* cards, int n, int valid,
                                  PlayList* list) const {
  if (!list || list->count < 0 || list->count >= kPlayListCapacity) return false;
  PlayRecord* rec = &list->records[list->count];
  StartRecord(rec, kEngWholeHand, kEngAllMask, 1, std::min(valid, kPlayCards));
  int k = 0;
  for (int i = 0; i < n && k < kPlayCards && k < valid; ++i)
    if (cards[i] >= 0 && cards[i] < cardIdSpace_) rec->cards[k++] = cards[i];
  ++list->count;
  return true;
}
