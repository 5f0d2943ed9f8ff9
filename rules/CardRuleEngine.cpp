/*
 * Sets up the engine's state from its construction values and supplies the steps that the finders
 * share. A search turns a hand into a point histogram and a wild count, picks a point from those
 * counts, takes the cards from a scratch copy of the hand, and commits the play if the number
 * taken equals the play's length. The picking steps rank points through OrderOf, so the level rank
 * feeds into each choice. Reset returns the counts and the bidding to their start values and
 * leaves the stored first seat for the next hand.
 */
#include "rules/CardRuleEngine.h"

#include <algorithm>
#include <cstring>

#include "rules/CardTaking.h"

namespace {

TableParams MakeTableParams(int32_t tableId, int32_t secondId, int32_t unit,
                            int32_t seats, int32_t ruleFlags, int32_t sixth) {
  TableParams t;
  t.tableId = tableId;
  t.secondId = secondId;
  t.unit = unit;
  t.seats = seats;
  t.ruleFlags = ruleFlags;
  t.sixthWord = sixth;
  return t;
}

// table16 travels as a bare pointer here; the constructor that receives the result copies the
// words, so the caller's array must live until construction ends.
EngineParams MakeEngineParams(int32_t space, int32_t packs, int32_t perHand,
                              int32_t k0, int32_t k1, int32_t k2, int32_t k3,
                              const int32_t* table16, int32_t limit,
                              int32_t kb0, int32_t kb1, int32_t upper,
                              int32_t lower, int32_t fallback,
                              const CardCallbacks& callbacks) {
  EngineParams e;
  e.cardIdSpace = space;
  e.packs = packs;
  e.cardsPerHand = perHand;
  e.kept[0] = k0;
  e.kept[1] = k1;
  e.kept[2] = k2;
  e.kept[3] = k3;
  e.table16 = table16;
  e.turnTimeLimit = limit;
  e.keptB[0] = kb0;
  e.keptB[1] = kb1;
  e.bidUpper = upper;
  e.bidLower = lower;
  e.bidDefault = fallback;
  e.callbacks = callbacks;
  return e;
}

}  // namespace

// The id space is held to 0..216 and the packs to 1..16. At least one pack keeps the bomb search
// range of 4 to 4 * packs_ from being empty.
CardRuleEngine::CardRuleEngine(const TableParams& table,
                               const EngineParams& engine,
                               const RuleServices& services)
    : CTableRuleBase(table, services),
      cardIdSpace_(std::clamp(engine.cardIdSpace, 0, 216)),
      packs_(std::clamp(engine.packs, 1, 16)),
      cardsPerHand_(engine.cardsPerHand),
      turnTimeLimit_(engine.turnTimeLimit),
      bidUpper_(engine.bidUpper),
      bidLower_(engine.bidLower),
      bidDefault_(engine.bidDefault) {
  std::memcpy(kept_, engine.kept, sizeof(kept_));
  std::memcpy(keptB_, engine.keptB, sizeof(keptB_));
  // With a null pointer the table keeps the zeros of its member initialiser.
  if (engine.table16) std::memcpy(table16_, engine.table16, sizeof(table16_));
  InstallCardCallbacks(engine.callbacks);
  // The qualified name fixes the call to this class's Reset, since a derived part does not exist
  // yet. It must follow the initialisers because it reads bidDefault_.
  CardRuleEngine::Reset(true);
}

// The seventh value has no name and is dropped; the rest are packed into the two parameter
// structs, and the services take their default.
CardRuleEngine::CardRuleEngine(
    int32_t tableId, int32_t secondId, int32_t unit, int32_t seats,
    int32_t ruleFlags, int32_t sixthWord, int32_t, int32_t cardIdSpace,
    int32_t packs, int32_t cardsPerHand, int32_t k0, int32_t k1, int32_t k2,
    int32_t k3, const int32_t* table16, int32_t turnTimeLimit, int32_t kb0,
    int32_t kb1, int32_t bidUpper, int32_t bidLower, int32_t bidDefault,
    CardPointFn point, CardPointFn suit, CardPointFn face, CardPointFn score,
    CardOrderOfCardFn orderOfCard, CardOrderFn order)
    : CardRuleEngine(
          MakeTableParams(tableId, secondId, unit, seats, ruleFlags, sixthWord),
          MakeEngineParams(cardIdSpace, packs, cardsPerHand, k0, k1, k2, k3,
                           table16, turnTimeLimit, kb0, kb1, bidUpper,
                           bidLower, bidDefault,
                           CardCallbacks{point, suit, face, score, orderOfCard,
                                         order})) {}

CardRuleEngine::~CardRuleEngine() = default;

// The full flag matters to the base class alone; the counts and bids here are cleared either way.
// firstSeatStored_ is left as it is, which lets ChooseFirstSeat reuse it.
void CardRuleEngine::Reset(bool full) {
  CTableRuleBase::Reset(full);
  std::memset(pointCounts_, 0, sizeof(pointCounts_));
  bidCount_ = 0;
  std::memset(bids_, 0, sizeof(bids_));
  currentBid_ = bidDefault_;
}

// Draws a random seat on hand 1, or when the stored seat is not valid, as with its initial -1. On
// later hands the stored seat starts again.
int CardRuleEngine::ChooseFirstSeat() {
  if (handCount_ == 1 || !IsValidSeatIndex(firstSeatStored_))
    firstSeatStored_ = Random().Below(seatCount_);
  starter_ = firstSeatStored_;
  return starter_;
}

void CardRuleEngine::MarkHandStarted() {
  OrFlags(kTableHandRunning | kTablePlaying);
}

// Two ranges with a gap: 19840332 and 19840335 are accepted, while 19840333 and 19840334 are not.
bool CardRuleEngine::IsEngineGameRequest(int32_t id) {
  return (id >= 19840324 && id <= 19840332) || (id >= 19840335 && id <= 19840337);
}

// Skips entries outside 0..cardIdSpace_ - 1, which includes the -1 that marks an empty place.
int CardRuleEngine::CountValidCards(const CardId* cards, int n) const {
  int count = 0;
  for (int i = 0; i < n; ++i)
    if (cards[i] >= 0 && cards[i] < cardIdSpace_) ++count;
  return count;
}

int CardRuleEngine::CountSeatCards(int seat) const {
  if (!IsValidSeatIndex(seat)) return 0;
  return SumWords(pointCounts_[seat], kPointHistLen);
}

// A bad seat or point answers 0, the same as a point the seat does not hold.
int32_t CardRuleEngine::SeatPointCount(int seat, int point) const {
  if (!IsValidSeatIndex(seat) || point < 0 || point >= kPointHistLen) return 0;
  return pointCounts_[seat][point];
}

int CardRuleEngine::OrderOf(int point) const {
  return GetPointOrder(point, GetLevelRank());
}

// A wild card goes to the wild count and not to its own point, so one natural 5 and two wild cards
// give hist[5] = 1, a wild count of 2 and the answer 3. A natural card whose point lies outside
// the histogram still counts as valid.
int CardRuleEngine::CountByPoint(const CardId* cards, int n, int32_t* hist,
                                 int histLen, int32_t* wild) const {
  int32_t wildCount = 0;
  int valid = 0;
  int natural = 0;
  for (int i = 0; i < n; ++i) {
    const CardId c = cards[i];
    if (c < 0 || c >= cardIdSpace_) continue;
    ++valid;
    if (IsWild(c)) {
      ++wildCount;
      continue;
    }
    const int p = GetCardPoint(c);
    if (p >= 0 && p < histLen) ++hist[p];
    ++natural;
  }
  if (valid > 0 && natural == 0 && wildCount > 0) {
    // Only wild cards: they count as themselves.
    for (int i = 0; i < n; ++i) {
      const CardId c = cards[i];
      if (c < 0 || c >= cardIdSpace_) continue;
      const int p = GetCardPoint(c);
      if (p >= 0 && p < histLen) ++hist[p];
    }
    // The cards now stand in the histogram; leaving them in the wild count too would let each one
    // be used twice.
    wildCount = 0;
  }
  if (wild) *wild = wildCount;
  return valid;
}

// A point needs at least one counted card, so wild cards alone make no group. Equal orders keep
// the lower point.
int CardRuleEngine::FindStrongestGroup(const int32_t* hist, int histLen,
                                       int size, int wild) const {
  int best = -1, bestOrder = -1;
  for (int p = 0; p < histLen; ++p) {
    if (hist[p] <= 0 || hist[p] + wild < size) continue;
    const int order = OrderOf(p);
    if (order > bestOrder) {
      best = p;
      bestOrder = order;
    }
  }
  return best;
}

// Picks the weakest group that is strictly above minValue, which lets a caller step upwards by
// passing back the last value.
int CardRuleEngine::PickGroup(const int32_t* hist, int histLen, int size,
                              int wild, uint32_t minValue) const {
  int best = -1;
  uint32_t bestValue = 0;
  for (int p = 0; p < histLen; ++p) {
    if (hist[p] <= 0 || hist[p] + wild < size) continue;
    uint32_t value = static_cast<uint32_t>(OrderOf(p));
    // Each card past four adds 10000, so six cards of order 7 are worth 20007 and outrank five
    // cards of order 9, worth 10009.
    if (size > 4) value += 10000u * static_cast<uint32_t>(size - 4);
    if (value > minValue && (best < 0 || value < bestValue)) {
      best = p;
      bestValue = value;
    }
  }
  return best;
}

// The first group weighs 10000 times the second, so orders 9 and 4 give 90004. The lowest such
// value above minValue wins.
bool CardRuleEngine::PickTwoGroups(const int32_t* hist, int histLen, int size1,
                                   int size2, int wild, uint32_t minValue,
                                   int* point1, int* point2) const {
  *point1 = *point2 = -1;
  int32_t work[kPointHistLen * 2] = {};
  const int len = std::min(histLen, static_cast<int>(sizeof(work) / 4));
  std::memcpy(work, hist, len * sizeof(int32_t));
  uint32_t bestValue = 0;
  for (int p1 = 0; p1 < len; ++p1) {
    if (work[p1] <= 0 || work[p1] + wild < size1) continue;
    const int naturals = std::min<int>(work[p1], size1);
    // The first group uses up wild cards before the second is tested: with 2 naturals, size1 of 3
    // and 2 wild cards, 1 is left for the second group.
    const int wildLeft = wild - (size1 - naturals);
    for (int p2 = 0; p2 < len; ++p2) {
      if (p2 == p1 || work[p2] <= 0 || work[p2] + wildLeft < size2) continue;
      const uint32_t value =
          10000u * static_cast<uint32_t>(OrderOf(p1)) + OrderOf(p2);
      if (value > minValue && (*point1 < 0 || value < bestValue)) {
        *point1 = p1;
        *point2 = p2;
        bestValue = value;
      }
    }
  }
  return *point1 >= 0;
}

// Uses naturals before wild cards and lowers both counts in place, so repeated calls peel off one
// group after another. When it answers -1, both counts are unchanged.
int CardRuleEngine::TakeStrongestGroup(int32_t* hist, int histLen, int size,
                                       int* wild) const {
  const int p = FindStrongestGroup(hist, histLen, size, *wild);
  if (p < 0) return -1;
  const int naturals = std::min<int>(hist[p], size);
  hist[p] -= naturals;
  *wild -= size - naturals;
  return p;
}

int CardRuleEngine::FindLowestAbove(const int32_t* hist, int histLen,
                                    int minOrder) const {
  int best = -1, bestOrder = 0;
  for (int p = 0; p < histLen; ++p) {
    if (hist[p] <= 0) continue;
    const int order = OrderOf(p);
    // The test on best is needed because the starting bestOrder of 0 is a placeholder, not a real
    // order.
    if (order > minOrder && (best < 0 || order < bestOrder)) {
      best = p;
      bestOrder = order;
    }
  }
  return best;
}

// A wild card is refused as a natural one even if its point fits; it can be taken through the
// second test alone. The suit limits natural cards, with -1 for any suit, and does not limit wild
// ones.
int CardRuleEngine::TakeCards(CardId* dest, int destCap, CardId* hand,
                              int handLen, int point, int k, int suit) const {
  return TakeMatchingCards(
      dest, destCap, hand, handLen, k,
      [&](CardId c) {
        return c >= 0 && c < cardIdSpace_ && !IsWild(c) &&
               GetCardPoint(c) == point && (suit == -1 || GetCardSuit(c) == suit);
      },
      [&](CardId c) { return c >= 0 && c < cardIdSpace_ && IsWild(c); });
}

// Filling first leaves -1 after the copied cards, so finders can pass the full capacity as the
// hand length. A negative n copies nothing and a large one is cut to cap.
int CardRuleEngine::CopyHand(const CardId* cards, int n, CardId* copy, int cap) {
  FillMinusOne(copy, cap);
  const int m = std::clamp(n, 0, cap);
  for (int i = 0; i < m; ++i) copy[i] = cards[i];
  return m;
}

// The value is stored as signed; finders cast it back to unsigned before they compare.
void CardRuleEngine::StartRecord(PlayRecord* rec, int32_t type, int32_t mask,
                                 uint32_t value, int length) const {
  rec->type = type;
  rec->mask = mask;
  rec->value = static_cast<int32_t>(value);
  rec->length = length;
  FillMinusOne(rec->cards, kPlayCards);
}

// If the counts promised a triple but the hand gave two cards, 2 differs from 3 and the caller's
// record stays untouched.
int CardRuleEngine::CommitPlay(const PlayRecord& play, int taken, PlayRecord* rec) {
  if (taken != play.length) return 0;
  *rec = play;
  return 1;
}
