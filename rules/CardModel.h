// Card ids, the program-wide card functions and small word-array helpers.
//
// Every part of the program that handles cards names them by a CardId and
// asks the functions below what a card is; nothing decodes an id itself.
#pragma once

#include <cstdint>

using CardId = int32_t;

// An empty slot in every card array (hands, plays, tricks, deal records).
constexpr CardId kNoCard = -1;

constexpr int kIdsPerBlock = 54;         // 52 suited cards and two jokers
constexpr int kDeckSize = 164;           // three whole blocks plus two jokers
constexpr int kPacks = 3;
constexpr int kSeats = 4;
constexpr int kHandCards = 41;           // cards dealt to each seat
constexpr int kPlayCards = 64;           // card slots of a play
constexpr int kJokerSuit = 5;
constexpr int kSmallJokerPoint = 14;
constexpr int kBigJokerPoint = 15;

using CardPointFn = int32_t (*)(CardId id, intptr_t context);
using CardOrderOfCardFn = int32_t (*)(CardId id, int32_t levelRank,
                                      intptr_t context);
using CardOrderFn = int32_t (*)(int32_t point, int32_t levelRank,
                                intptr_t context);

// The six program-wide card function slots, written by every rule engine
// construction with the same functions.
struct CardCallbacks {
  CardPointFn point;
  CardPointFn suit;
  CardPointFn face;
  CardPointFn score;
  CardOrderOfCardFn orderOfCard;
  CardOrderFn order;
};

void InstallCardCallbacks(const CardCallbacks& callbacks);
const CardCallbacks& GetCardCallbacks();

// The functions every caller installs.
int32_t CardPoint(CardId id, intptr_t context);
int32_t CardSuit(CardId id, intptr_t context);
int32_t CardFace(CardId id, intptr_t context);
int32_t CardScore(CardId id, intptr_t context);
int32_t CardOrderOfCard(CardId id, int32_t levelRank, intptr_t context);
int32_t CardOrder(int32_t point, int32_t levelRank, intptr_t context);
CardCallbacks DefaultCardCallbacks();

// Accessors through the installed slots.
int32_t GetCardPoint(CardId id, intptr_t context = 0);
int32_t GetCardSuit(CardId id, intptr_t context = 0);
int32_t GetCardFace(CardId id, intptr_t context = 0);
int32_t GetCardScore(CardId id, intptr_t context = 0);
int32_t GetPointOrder(int32_t point, int32_t levelRank, intptr_t context = 0);
int32_t GetCardOrder(CardId id, int32_t levelRank, intptr_t context = 0);

// 0 <= id < 164, or one of the fourth block's jokers (214, 215).
// Inline: the play checks call it for every slot of every candidate.
inline bool IsValidCardId(CardId id) {
  return (id >= 0 && id < kDeckSize) || id == 214 || id == 215;
}
bool IsValidSeat(int32_t seat);

// Clears the 16 counters and counts the cards of the list by point (1 to
// 15) up to its first negative entry or n; answers the number counted.
int PointHistogram(const CardId* cards, int n, int32_t hist[16]);

void FillMinusOne(int32_t* words, int n);
int32_t SumWords(const int32_t* words, int n);
bool ArrayContains(const int32_t* words, int n, int32_t value);
bool CountsCover(const int32_t* have, const int32_t* need, int n);

// A value in 0..n-1 from a generator seeded once per process (n < 1: 0).
int32_t RandomBelow(int32_t n);
