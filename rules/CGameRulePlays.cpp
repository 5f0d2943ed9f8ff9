// The plays of this game: recognition, search, comparison and big bombs.
#include <algorithm>
#include <cstring>
#include <optional>

#include "rules/CGameRule.h"
#include "rules/CardTaking.h"
#include "rules/HandOrderIndex.h"

namespace {

// Recognises plays by counting a selection into a histogram by card order and searching it for a
// group, a stretch of consecutive orders or a bomb. FindPlaysByType offers the selection to the
// matchers of the mask; a matcher checks the card count, has BeginGameMatch prepare the next list
// slot and calls its finder. The finder picks the order, takes the cards from a private copy of
// the hand and hands the play to CommitPlay. The slot counts as used only when the finder
// succeeds. ScoreBigBombs stands apart and settles the extra score of bombs of six or more cards.
uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }

// Both orders also lie above 20, the last one PickBombOrder looks at, so jokers can fill up a bomb
// but not be its base.
bool IsJokerOrder(int order) { return order == 21 || order == 22; }

// Every finder works on a private 41-slot copy of the hand, and takes the
// cards of its play from it through an index of the copy by order (or, in
// the scanning mode, as TakeCardsOfOrder does).
struct HandCopy {
  CardId ids[kHandCards];
  HandCopy(const CardId* cards, int n) {
    // The slots past n must hold no card, since the finders go over the full 41.
    FillMinusOne(ids, kHandCards);
    const int m = std::clamp(n, 0, kHandCards);
    for (int i = 0; i < m; ++i) ids[i] = cards[i];
  }
};

// Lives on the stack of one finder call. Taking works on the copy, so the caller's cards stay
// untouched while a run takes order after order.
class HandTaker {
 public:
  HandTaker(const CGameRule& rule, const CardId* cards, int n) : rule_(rule), hand_(cards, n) {
    // The mode is read once, so the cards of one play are all taken the same way.
    if (CurrentPlaySearchMode() == PlaySearchMode::kIndexed)
      index_.emplace(rule, hand_.ids, kHandCards);
  }
  int Take(CardId* dest, int order, int k) {
    if (index_) return index_->Take(dest, kPlayCards, hand_.ids, order, k);
    return rule_.TakeCardsOfOrder(dest, kPlayCards, hand_.ids, kHandCards, order, k);
  }

 private:
  const CGameRule& rule_;
  HandCopy hand_;
  std::optional<HandOrderIndex> index_;
};

}  // namespace

int CGameRule::CountValidCards(const CardId* cards, int n) const {
  int count = 0;
  for (int i = 0; i < n; ++i)
    if (IsValidCardId(cards[i])) ++count;
  return count;
}

// Adds to the histogram without clearing it. The answer counts each valid card, even one whose
// order falls outside the histogram.
int CGameRule::CountByOrder(const CardId* cards, int n, int32_t* hist,
                            int histLen) const {
  int valid = 0;
  const int32_t rank = GetLevelRank();
  for (int i = 0; i < n; ++i) {
    if (!IsValidCardId(cards[i])) continue;
    ++valid;
    const int order = GetCardOrder(cards[i], rank);
    if (order >= 0 && order < histLen) ++hist[order];
  }
  return valid;
}

// The first test picks the cards of the order, the second tells the jokers apart; FindBomb asks
// for more cards than the order holds when jokers make up the size.
int CGameRule::TakeCardsOfOrder(CardId* dest, int destCap, CardId* hand,
                                int handLen, int order, int k) const {
  const int32_t rank = GetLevelRank();
  return TakeMatchingCards(
      dest, destCap, hand, handLen, k,
      [&](CardId c) { return IsValidCardId(c) && GetCardOrder(c, rank) == order; },
      [&](CardId c) { return IsValidCardId(c) && IsJoker(c); });
}

namespace {

// The order after a play's value; a value past every order gives the end
// (nothing beats it), without leaving 32 bits.
int OrderAbove(int32_t value) { return value < kOrderHistLen ? value + 1 : kOrderHistLen; }

// The first order at or above `start` whose count fits [lo, hi].
int FirstGroupOrder(const int32_t* hist, int histLen, int start, int lo, int hi) {
  // Groups above hi are passed over, not split: for a single (1 to 3), four cards of order 5 and
  // one of order 7 give 7.
  for (int k = std::max(start, 0); k < histLen && k < kOrderHistLen; ++k)
    if (hist[k] >= lo && hist[k] <= hi) return k;
  return -1;
}

}  // namespace

// Shared body of the single, pair and triple: groups of four or more are
// never broken, and the search stops at a joker order.
#define QEF_GROUP_FINDER(TYPE, LO, HI, LEN)                                  \
  if (n < 1) return 0;                                                       \
  const int start = rec->type == (TYPE) ? OrderAbove(rec->value) : 0;        \
  const int k = FirstGroupOrder(hist, histLen, start, LO, HI);               \
  if (k < 0 || IsJokerOrder(k)) return 0;                                    \
  HandTaker hand(*this, cards, n);                                           \
  PlayRecord out;                                                            \
  StartRecord(&out, TYPE, TYPE, U(k), LEN);                                  \
  const int taken = hand.Take(out.cards, k, LEN);                            \
  return CommitPlay(out, taken, rec);

// The record is input as well as output: a single of value 7 in it starts the search at order 8,
// and a record of another type starts it at 0. One card may come out of a pair or triple.
int CGameRule::FindNextSingle(const CardId* cards, int n, const int32_t* hist,
                              int histLen, PlayRecord* rec) const {
  QEF_GROUP_FINDER(kPlaySingle, 1, 3, 1)
}

// A pair may come out of a triple, but not out of four or more.
int CGameRule::FindNextPair(const CardId* cards, int n, const int32_t* hist,
                            int histLen, PlayRecord* rec) const {
  QEF_GROUP_FINDER(kPlayPair, 2, 3, 2)
}

// Asks for exactly three of an order; four already make a bomb.
int CGameRule::FindNextTriple(const CardId* cards, int n, const int32_t* hist,
                              int histLen, PlayRecord* rec) const {
  QEF_GROUP_FINDER(kPlayTriple, 3, 3, 3)
}

#undef QEF_GROUP_FINDER

namespace {

// The first stretch of L consecutive orders (2..13) above `start` holding
// at least w cards each; its first order, or -1.
int FindStretch(const int32_t* hist, int histLen, int start, int w, int L) {
  int stretchStart = -1, stretchLen = 0;
  // Orders below 2 and above 13 never begin a stretch: a value outside them
  // starts the walk at its end.
  for (int k = std::clamp(start, 0, 13) + 1; k <= 13 && k < histLen; ++k) {
    if (k < 2 || hist[k] < w) {
      // A gap breaks the stretch, and the next order that holds enough cards begins a new one.
      stretchLen = 0;
      continue;
    }
    if (stretchLen == 0) stretchStart = k;
    if (++stretchLen >= L) return stretchStart;
  }
  return -1;
}

}  // namespace

#define QEF_RUN_FINDER(TYPE, W, L)                                           \
  if (n < 1 || (L) < 1 || (W) * (L) > kHandCards) return 0;                  \
  const bool same = rec->type == (TYPE);                                     \
  if (same && rec->length != (W) * (L)) return 0;                            \
  const int first = FindStretch(hist, histLen, same ? rec->value : 1, W, L); \
  if (first < 0) return 0;                                                   \
  HandTaker hand(*this, cards, n);                                           \
  PlayRecord out;                                                            \
  StartRecord(&out, TYPE, TYPE, U(first), (W) * (L));                        \
  int taken = 0;                                                             \
  for (int k = first; k < first + (L); ++k) taken += hand.Take(out.cards, k, W); \
  return CommitPlay(out, taken, rec);

// The value of a run is its lowest order. A run already in the record sets the floor and the
// length: another length gives 0, and the new run must begin at a higher order.
int CGameRule::FindNextRun(const CardId* cards, int n, const int32_t* hist,
                           int histLen, PlayRecord* rec, int len) const {
  QEF_RUN_FINDER(kPlayRun, 1, len)
}

// Needs two cards of each order. Orders 2 to 13 allow twelve pairs at most, so a greater number
// finds nothing even if it passes the size test.
int CGameRule::FindNextPairRun(const CardId* cards, int n, const int32_t* hist,
                               int histLen, PlayRecord* rec, int pairs) const {
  QEF_RUN_FINDER(kPlayPairRun, 2, pairs)
}

// Works as the pair run with three cards to an order, so twelve triples take 36 of the 41 slots.
int CGameRule::FindNextTripleRun(const CardId* cards, int n, const int32_t* hist,
                                 int histLen, PlayRecord* rec,
                                 int triples) const {
  QEF_RUN_FINDER(kPlayTripleRun, 3, triples)
}

#undef QEF_RUN_FINDER

// Finds the lowest bomb of exactly this size whose value is above minValue, or -1. The order stays
// below 100, so size outweighs it: five cards of order 3 give 503 and beat four of order 14 with
// 414.
int PickBombOrder(const int32_t* hist, int histLen, int size, int jokers,
                  uint32_t minValue) {
  int best = -1;
  uint32_t bestValue = 0;
  for (int k = 0; k <= 20 && k < histLen; ++k) {
    const int h = hist[k];
    // Jokers extend a bomb only from five natural cards on: five and two jokers make a seven,
    // while four and two jokers make no six.
    const int j = h >= 5 ? jokers : 0;
    // A group larger than the size is not split, and one that the jokers cannot bring up to the
    // size is passed over.
    if (h < 4 || h > size || size > h + j) continue;
    const uint32_t value = 100u * static_cast<uint32_t>(size) + k;
    if (value > minValue && (best < 0 || value < bestValue)) {
      best = k;
      bestValue = value;
    }
  }
  return best;
}

int CGameRule::FindBomb(const CardId* cards, int n, const int32_t* hist,
                        int histLen, int jokers, PlayRecord* rec,
                        int size) const {
  if (n < 1 || histLen < 1 || size <= 0 || size > kHandCards) return 0;
  // Without a bomb to beat the floor is 0, which the smallest bomb value, 400, already clears.
  const uint32_t minValue = rec->type == kPlayBomb ? U(rec->value) : 0;
  const int k = PickBombOrder(hist, histLen, size, jokers, minValue);
  if (k < 0) return 0;
  HandTaker hand(*this, cards, n);
  int taken = 0;
  PlayRecord out;
  // A bomb carries its own mask of the types it beats, where the other finders pass their own
  // type.
  StartRecord(&out, kPlayBomb, kBombBeatsMask, 100u * U(size) + U(k), size);
  // Takes the full size under one order, jokers included.
  taken += hand.Take(out.cards, k, size);
  return CommitPlay(out, taken, rec);
}

namespace {

// Clears the record at the list's count and builds the order histogram.
PlayRecord* BeginGameMatch(const CGameRule& rule, const CardId* cards, int n,
                           PlayList* list, int32_t* hist) {
  // A full list, a missing one or an empty selection ends the match before anything is written.
  if (n < 1 || !list || list->count < 0 || list->count >= kPlayListCapacity)
    return nullptr;
  // The slot lies just past the counted records. A failed match leaves the count alone, so the
  // next matcher reuses the slot.
  PlayRecord* rec = &list->records[list->count];
  *rec = PlayRecord{};
  FillMinusOne(rec->cards, kPlayCards);
  // Needed because CountByOrder only adds to what is there.
  std::memset(hist, 0, kOrderHistLen * sizeof(int32_t));
  rule.CountByOrder(cards, n, hist, kOrderHistLen);
  return rec;
}

}  // namespace

#define QEF_GAME_MATCH(COND, CALL)                                   \
  if (!(COND)) return false;                                         \
  n = std::min(n, kHandCards);                                       \
  int32_t hist[kOrderHistLen];                                       \
  PlayRecord* rec = BeginGameMatch(*this, cards, n, list, hist);     \
  if (!rec || !(CALL)) return false;                                 \
  ++list->count;                                                     \
  return true;

// The one valid card must stand in slot 0; one further along does not match.
bool CGameRule::MatchSingle(const CardId* cards, int n, int valid,
                            PlayList* list) const {
  QEF_GAME_MATCH(valid == 1 && n >= 1 && IsValidCardId(cards[0]),
                 FindNextSingle(cards, n, hist, kOrderHistLen, rec))
}

// Two valid cards of different orders count 1 and 1, so no group of two is found.
bool CGameRule::MatchPair(const CardId* cards, int n, int valid,
                          PlayList* list) const {
  QEF_GAME_MATCH(valid == 2, FindNextPair(cards, n, hist, kOrderHistLen, rec))
}

bool CGameRule::MatchTriple(const CardId* cards, int n, int valid,
                            PlayList* list) const {
  QEF_GAME_MATCH(valid == 3, FindNextTriple(cards, n, hist, kOrderHistLen, rec))
}

// As the valid cards equal the length, a duplicate order leaves too few different orders and the
// run is not found.
bool CGameRule::MatchRun(const CardId* cards, int n, int valid, PlayList* list,
                         int len) const {
  QEF_GAME_MATCH(len >= 5 && len <= 12 && valid == len,
                 FindNextRun(cards, n, hist, kOrderHistLen, rec, len))
}

bool CGameRule::MatchPairRun(const CardId* cards, int n, int valid,
                             PlayList* list, int pairs) const {
  QEF_GAME_MATCH(pairs >= 2 && pairs <= 12 && valid == 2 * pairs,
                 FindNextPairRun(cards, n, hist, kOrderHistLen, rec, pairs))
}

bool CGameRule::MatchTripleRun(const CardId* cards, int n, int valid,
                               PlayList* list, int triples) const {
  QEF_GAME_MATCH(triples >= 2 && triples <= 12 && valid == 3 * triples,
                 FindNextTripleRun(cards, n, hist, kOrderHistLen, rec, triples))
}

// The size is the number of valid cards, so a card of another order spoils the bomb: five of one
// order and one odd card ask for size 6 with just 5 to fill it.
bool CGameRule::MatchBomb(const CardId* cards, int n, int valid,
                          PlayList* list) const {
  if (valid < 4) return false;
  const int m = std::min(n, kHandCards);
  int jokers = 0;
  for (int i = 0; i < m; ++i)
    if (IsValidCardId(cards[i]) && IsJoker(cards[i])) ++jokers;
  // Four natural cards are the least. Five of order 8 with two jokers give size 7 and value 708.
  QEF_GAME_MATCH(valid - jokers >= 4,
                 FindBomb(cards, n, hist, kOrderHistLen, jokers, rec, valid))
}

#undef QEF_GAME_MATCH

bool CGameRule::FindPlaysByType(int, const CardId* cards, int n, PlayList* list,
                                PlayRecord, int32_t mask) const {
  if (!list || !cards) return false;
  // The finders see at most 41 entries; the count is taken over the same.
  n = std::clamp(n, 0, kHandCards);
  const int v = CountValidCards(cards, n);
  if (mask & kPlaySingle) MatchSingle(cards, n, v, list);
  if (mask & kPlayPair) MatchPair(cards, n, v, list);
  if (mask & kPlayTriple) MatchTriple(cards, n, v, list);
  // A run, pair run or triple run matches only at the length that uses
  // every valid card: the finders of the other lengths are not asked.
  if ((mask & kPlayRun) && v >= 5 && v <= 12) MatchRun(cards, n, v, list, v);
  // Two to twelve pairs, hence 4 to 24 cards. Six cards are offered here as three pairs, and also
  // to the matchers of runs, triple runs and bombs.
  if ((mask & kPlayPairRun) && v % 2 == 0 && v >= 4 && v <= 24)
    MatchPairRun(cards, n, v, list, v / 2);
  if ((mask & kPlayTripleRun) && v % 3 == 0 && v >= 6 && v <= 36)
    MatchTripleRun(cards, n, v, list, v / 3);
  if (mask & kPlayBomb) MatchBomb(cards, n, v, list);
  return list->count > 0;
}

// Bombs are left out because a longer bomb may beat a shorter one.
bool CGameRule::LengthMustMatch(int32_t type) const {
  return type == kPlayRun || type == kPlayPairRun || type == kPlayTripleRun;
}

// Six, seven and eight cards give 2, 4 and 6; nine gives 10, ten 14 and twenty 54; other sizes
// give 0. The results are even, so ScoreBigBombs can halve them without loss.
int BigBombSizeBonus(int n) {
  if (n >= 6 && n <= 8) return 2 * n - 10;
  if (n >= 9 && n <= 20) return 4 * n - 26;
  return 0;
}

// Six separate conditions add one unit each. Nine natural cards, six of them in suits 0 and 2,
// give 2 units; eight jokers, four of each kind, give 3.
int BigBombBonusUnits(const CardId* cards, int n) {
  int suits02 = 0, suits13 = 0, naturals = 0, jokers = 0, big = 0, small = 0;
  for (int i = 0; i < std::clamp(n, 0, kPlayCards); ++i) {
    if (!IsValidCardId(cards[i])) continue;
    const int suit = GetCardSuit(cards[i]);
    if (suit == kJokerSuit) {
      ++jokers;
      const int point = GetCardPoint(cards[i]);
      if (point == kBigJokerPoint) ++big;
      if (point == kSmallJokerPoint) ++small;
    } else {
      ++naturals;
      if (suit == 0 || suit == 2) ++suits02;
      if (suit == 1 || suit == 3) ++suits13;
    }
  }
  return (suits02 >= 6) + (suits13 >= 6) + (naturals >= 9) + (jokers >= 6) +
         (big >= 4) + (small >= 4);
}

// Adds to running totals, so the count of natural bombs goes on from throw to throw. Both kinds of
// bonus keep the sum of the four seats at zero.
void CGameRule::ScoreBigBombs(int seat, int n, const CardId* cards,
                              BigBombScore* scores) const {
  if (n < 6 || !scores || !cards || !IsValidSeat(seat)) return;
  const int next = GetNextSeat(seat), prev = GetPrevSeat(seat),
            partner = GetPartnerSeat(seat);
  if (!IsValidSeat(next) || !IsValidSeat(prev) || !IsValidSeat(partner)) return;
  BigBombEntry* s = scores->seat;
  const int m = std::min(n, kPlayCards);
  int jokers = 0;
  for (int i = 0; i < m; ++i)
    if (IsValidCardId(cards[i]) && IsJoker(cards[i])) ++jokers;
  // The other three seats pay 6 a unit, the partner among them, which makes up the 18.
  auto award = [&](int units) {
    s[seat].bonusUnits += units;
    s[seat].scoreChange += 18 * units;
    s[next].scoreChange -= 6 * units;
    s[prev].scoreChange -= 6 * units;
    s[partner].scoreChange -= 6 * units;
  };
  if (n - jokers >= 6) {
    ++s[seat].bigNaturalBombs;
    // Pays one unit at the third, sixth, ninth such bomb of the seat.
    if (s[seat].bigNaturalBombs % 3 == 0) award(1);
  }
  award(BigBombBonusUnits(cards, m));
  const int b = BigBombSizeBonus(n);
  // Just the two opponents pay this part. Nine natural cards with 2 units bring 36 + 10 = 46; the
  // opponents lose 12 + 5 = 17 each and the partner 12.
  s[seat].scoreChange += b;
  s[next].scoreChange -= b / 2;
  s[prev].scoreChange -= b / 2;
}
