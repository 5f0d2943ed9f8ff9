/*
 * Decodes card ids arithmetically into point, suit, face and score, and ranks points for
 * comparison. Callers go through the GetCard accessors, which call whatever functions sit in one
 * process-wide set of slots; the built-in functions fill it from the start, and
 * InstallCardCallbacks can replace single slots. The slots have no lock, so installing belongs
 * before other threads ask about cards. The remaining helpers work on plain word arrays and draw
 * random numbers.
 */
#include "rules/CardModel.h"

#include <chrono>
#include <mutex>
#include <random>

namespace {

CardCallbacks g_callbacks = DefaultCardCallbacks();

int32_t Mod54(CardId id) { return id % kIdsPerBlock; }

}  // namespace

void InstallCardCallbacks(const CardCallbacks& callbacks) {
  // Every construction writes the same functions; a null slot keeps the
  // function already there so that a careless caller cannot leave a hole.
  CardCallbacks next = g_callbacks;
  if (callbacks.point) next.point = callbacks.point;
  if (callbacks.suit) next.suit = callbacks.suit;
  if (callbacks.face) next.face = callbacks.face;
  if (callbacks.score) next.score = callbacks.score;
  if (callbacks.orderOfCard) next.orderOfCard = callbacks.orderOfCard;
  if (callbacks.order) next.order = callbacks.order;
  g_callbacks = next;
}

const CardCallbacks& GetCardCallbacks() { return g_callbacks; }

// Id 60 is 6 within its block and gives point 7; ids 52 and 53 of a block are the jokers and are
// picked out before the division by 13.
int32_t CardPoint(CardId id, intptr_t) {
  const int32_t m = Mod54(id);
  if (m == 52) return kSmallJokerPoint;
  if (m == 53) return kBigJokerPoint;
  return m % 13 + 1;
}

int32_t CardSuit(CardId id, intptr_t) {
  const int32_t m = Mod54(id);
  return m >= 52 ? kJokerSuit : m / 13;
}

// Jokers get no special value here: 52 and 53 come out as faces 1 and 2, the same as the first two
// cards of a suit.
int32_t CardFace(CardId id, intptr_t) { return Mod54(id) % 13 + 1; }

// Goes through the installed point slot, so replacing that function also changes which cards
// score.
int32_t CardScore(CardId id, intptr_t context) {
  switch (GetCardPoint(id, context)) {
    case 4: return 5;
    case 9: return 10;
    case 12: return 10;
    default: return 0;
  }
}

// Level rank 5 lifts point 5 to 20, above 13 and below the jokers at 21 and 22. The jokers are
// tested first so that no level rank can lower them.
int32_t CardOrder(int32_t point, int32_t levelRank, intptr_t) {
  if (point == kSmallJokerPoint) return 21;
  if (point == kBigJokerPoint) return 22;
  if (point == levelRank) return 20;
  return point;
}

int32_t CardOrderOfCard(CardId id, int32_t levelRank, intptr_t context) {
  return GetPointOrder(GetCardPoint(id, context), levelRank, context);
}

CardCallbacks DefaultCardCallbacks() {
  return CardCallbacks{CardPoint, CardSuit, CardFace,
                       CardScore, CardOrderOfCard, CardOrder};
}

int PointHistogram(const CardId* cards, int n, int32_t hist[16]) {
  for (int p = 0; p < 16; ++p) hist[p] = 0;
  int counted = 0;
  for (int i = 0; i < n && cards[i] >= 0; ++i) {
    const int32_t point = GetCardPoint(cards[i]);
    // A replaced point function may answer outside the table; such a card is left out of the count
    // as well, so the result can be lower than the number of cards read.
    if (point < 0 || point > 15) continue;
    ++hist[point];
    ++counted;
  }
  return counted;
}

int32_t GetCardPoint(CardId id, intptr_t context) {
  return g_callbacks.point(id, context);
}
int32_t GetCardSuit(CardId id, intptr_t context) {
  return g_callbacks.suit(id, context);
}
int32_t GetCardFace(CardId id, intptr_t context) {
  return g_callbacks.face(id, context);
}
int32_t GetCardScore(CardId id, intptr_t context) {
  return g_callbacks.score(id, context);
}
int32_t GetPointOrder(int32_t point, int32_t levelRank, intptr_t context) {
  return g_callbacks.order(point, levelRank, context);
}
// Combines the point and order slots and does not call the orderOfCard slot, so replacing only
// that one has no effect here.
int32_t GetCardOrder(CardId id, int32_t levelRank, intptr_t context) {
  return g_callbacks.order(g_callbacks.point(id, context), levelRank, context);
}

bool IsValidSeat(int32_t seat) { return seat >= 0 && seat < kSeats; }

void FillMinusOne(int32_t* words, int n) {
  for (int i = 0; i < n; ++i) words[i] = -1;
}

int32_t SumWords(const int32_t* words, int n) {
  int32_t sum = 0;
  for (int i = 0; i < n; ++i) sum += words[i];
  return sum;
}

bool ArrayContains(const int32_t* words, int n, int32_t value) {
  // A negative value is never found, which keeps a search for kNoCard from matching empty slots.
  if (value < 0) return false;
  for (int i = 0; i < n; ++i)
    if (words[i] != -1 && words[i] == value) return true;
  return false;
}

// Index 0 is not compared, so a shortage there goes unnoticed; counters that matter start at 1.
bool CountsCover(const int32_t* have, const int32_t* need, int n) {
  for (int i = 1; i < n; ++i)
    if (need[i] != 0 && have[i] < need[i]) return false;
  return true;
}

int32_t RandomBelow(int32_t n) {
  if (n < 1) return 0;
  static std::mutex lock;
  static std::mt19937 generator(static_cast<uint32_t>(
      std::chrono::system_clock::now().time_since_epoch().count()));
  // The generator's state is shared by all callers, so each draw is made under the lock.
  std::lock_guard<std::mutex> hold(lock);
  return static_cast<int32_t>(generator() % static_cast<uint32_t>(n));
}
