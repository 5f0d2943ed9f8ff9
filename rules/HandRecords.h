// The per-hand state of the game (CardBlock) and the records of a hand that
// travel to the seats: the 568-byte hand header, the 8240-byte card block,
// the 1268-byte hand result and the 1096-byte table record. Every field is
// a little-endian 32-bit word (texts are fixed zero-terminated GBK fields).
#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/CardModel.h"
#include "rules/PlayRecord.h"

constexpr int kMaxTableSeats = 8;
constexpr int kCountingCards = 36;  // the deck's counting cards (300 points)
constexpr int kHistoryHands = 30;

// States of a card in its deal record.
enum CardState : int32_t {
  kCardUndealt = 0,
  kCardInHand = 1,
  kCardOnTrick = 2,   // thrown in the current trick
  kCardPlayed = 3,    // thrown earlier
};

struct CollectedCard {
  int32_t seat;
  CardId card;
};

// Words 0..141 of the card block; also sent alone.
struct HandHeaderRecord {
  char handId[32];             // 0..7
  int32_t handCount;           // 8: hands started at the table
  int32_t silverPerPoint;      // 9
  int32_t pointsPerResult;     // 10
  int32_t allSeatsFlag2;       // 11
  int32_t allSeatsFlag4;       // 12
  int32_t firstSeat;           // 13
  int32_t turnSeat;            // 14
  int32_t tableFlags;          // 15
  int32_t turnSeconds;         // 16
  int32_t zero17;              // 17
  int32_t const90;             // 18
  int32_t const3;              // 19
  int32_t cardsPerHand;        // 20 (41)
  CardId seatCards[kHandCards];  // 21..61
  CardId flippedCard;          // 62
  int32_t flipSeat;            // 63
  int32_t zero64;              // 64
  CollectedCard collected[kCountingCards];  // 65..136
  int32_t collectedCount;      // 137
  int32_t turnSecondsUsed;     // 138
  int32_t zero139[3];          // 139..141
};
static_assert(sizeof(HandHeaderRecord) == 568, "hand header is 568 bytes");

struct DealRecord {
  CardId card;
  int32_t point;
  int32_t suit;
  int32_t face;
  int32_t state;     // CardState
  int32_t owner;     // -1 before the deal
  int32_t position;  // deal index before the deal, 0 in a hand, index in its throw
  int32_t length;    // length of its throw (snapshot: its owner's card count)
};
static_assert(sizeof(DealRecord) == 32, "deal record is 8 words");

struct SeatRecord {
  int32_t baseTime;       // 0
  int32_t nextTurnTime;   // 1: seconds allowed for the next turn
  int32_t secondsUsed;    // 2
  int32_t cardsHeld;      // 3 (snapshot)
  int32_t autoThrows;     // 4: throws made in an automatic mode
  int32_t trickPoints;    // 5: counting points won in tricks
  int32_t zero[4];        // 6..9
};
static_assert(sizeof(SeatRecord) == 40, "seat record is 10 words");

struct CardBlock {
  HandHeaderRecord header;                       // 0..141
  int32_t tableSeat;                             // 142: -1 none, next play leads
  PlayRecord tablePlay;                          // 143..210
  int32_t dealtCount;                            // 211
  int32_t levelRank;                             // 212
  int32_t seatStateFlags[kMaxTableSeats];        // 213..220 (snapshot)
  DealRecord deal[kDeckSize];                    // 221..1532
  int32_t finished[kSeats];                      // 1533..1536
  int32_t place[kSeats];                         // 1537..1540
  int32_t resultHistory[kMaxTableSeats][kHistoryHands];  // 1541..1780 (snapshot)
  int32_t resultTotals[kMaxTableSeats];          // 1781..1788 (snapshot)
  CardId lastThrow[kSeats][kHandCards];          // 1789..1952
  int32_t passCount[kSeats];                     // 1953..1956
  int32_t newTrick;                              // 1957
  int32_t tablePoints;                           // 1958
  CardId tableCards[kCountingCards];             // 1959..1994
  int32_t tableCardCount;                        // 1995
  int32_t jokerSeat[kSeats];                     // 1996..1999 (snapshot)
  BigBombScore bigBombs;                         // 2000..2011 (snapshot)
  int32_t zero2012[4];                           // 2012..2015
  SeatRecord seats[kSeats];                      // 2016..2055
  int32_t zero2056[4];                           // 2056..2059
};
static_assert(sizeof(CardBlock) == 8240, "card block is 8240 bytes");
static_assert(offsetof(CardBlock, tableSeat) == 142 * 4, "trick area");
static_assert(offsetof(CardBlock, levelRank) == 212 * 4, "level rank");
static_assert(offsetof(CardBlock, deal) == 221 * 4, "deal records");
static_assert(offsetof(CardBlock, lastThrow) == 1789 * 4, "last throws");
static_assert(offsetof(CardBlock, seats) == 2016 * 4, "seat records");

// The level title of a seat (16 bytes of text).
struct LevelTitle {
  char text[16];
};

// Words 0..107 (the table's part) and 108..316 (the game's part).
//
// Silver of a settled hand: silverResult is each seat's change net of its
// fee; fee is what the seat paid to the house (the table fee of the
// settlement mode). The players' transfers, silverResult + fee, sum to zero
// over the seats; the house fee is the sum of the fees, so the silver
// results sum to minus the house fee. The point results sum to zero.
struct HandResultRecord {
  int32_t winnerRelation;                  // 0
  int32_t flags;                           // 1
  int32_t seatCount;                       // 2
  int32_t handCount;                       // 3
  int32_t starter;                         // 4
  int32_t teams[kMaxTableSeats];           // 5..12
  int32_t winnerTest;                      // 13: for the seat it is made for
  int32_t scoreChange[kMaxTableSeats];     // 14..21
  int32_t pointsPerResult;                 // 22
  int32_t silverPerPoint;                  // 23
  int32_t scoreBefore[kMaxTableSeats];     // 24..31
  int32_t silverBefore[kMaxTableSeats];    // 32..39
  int32_t pointResult[kMaxTableSeats];     // 40..47
  int32_t silverResult[kMaxTableSeats];    // 48..55
  int32_t fee[kMaxTableSeats];             // 56..63
  int32_t levelAfter[kMaxTableSeats];      // 64..71
  LevelTitle title[kMaxTableSeats];        // 72..103
  int32_t nextSilverPerPoint;              // 104
  int32_t absentMask;                      // 105: seats empty or not taking part
  int32_t spare106[2];                     // 106..107
  int32_t place[kSeats];                   // 108..111
  CardId cardsLeft[kSeats][kHandCards];    // 112..275
  int32_t cardsLeftCount[kSeats];          // 276..279
  int32_t const5;                          // 280
  int32_t nextBaseScore;                   // 281
  int32_t trickPoints[kSeats];             // 282..285
  int32_t partnershipPoints[2];            // 286..287: seats 0+2, seats 1+3
  int32_t spare288[6];                     // 288..293
  int32_t winner;                          // 294
  int32_t outcomeKind;                     // 295
  int32_t jokerCount[kSeats];              // 296..299
  int32_t jokerPenalty[kSeats];            // 300..303
  int32_t abandoned;                       // 304
  int32_t abandonedBombScore[kSeats];      // 305..308
  int32_t abandonedBonusUnits[kSeats];     // 309..312
  int32_t spare313[4];                     // 313..316

  // The sum over the seats of silverResult + fee: 0 for a settled hand.
  int64_t PlayerTransferSum() const;
  // The silver the seats paid to the house (the sum of the fees).
  int64_t HouseFee() const;
};
static_assert(sizeof(HandResultRecord) == 1268, "hand result is 1268 bytes");
static_assert(offsetof(HandResultRecord, place) == 108 * 4, "game part");
static_assert(offsetof(HandResultRecord, winner) == 294 * 4, "winner word");

struct TableRecord {
  int32_t tableId;                         // 0
  int32_t secondId;                        // 1
  int32_t seatCount;                       // 2
  int32_t pointsPerResult;                 // 3
  int32_t silverPerPoint;                  // 4
  int32_t seatFlags[kMaxTableSeats];       // 5..12
  int32_t handCount;                       // 13
  int32_t kickTime;                        // 14
  int32_t spare15[7];                      // 15..21
  int32_t resultHistory[kMaxTableSeats][kHistoryHands];  // 22..261
  int32_t resultTotals[kMaxTableSeats];    // 262..269
  int32_t spare270[4];                     // 270..273
};
static_assert(sizeof(TableRecord) == 1096, "table record is 1096 bytes");
static_assert(offsetof(TableRecord, resultHistory) == 22 * 4, "history");

// Outcome kinds of a scored hand.
enum OutcomeKind : int32_t {
  kOutcomeNone = -1,
  kOutcomePoints = 1,
  kOutcomeDoubleFinish = 2,
  kOutcomeAll300 = 3,
  kOutcomeAbandoned = 4,
};

// Zero the block, then: no play on the table, level rank 1, empty card
// slots, each seat's next-turn allowance 20 s, a new trick. Null: nothing.
void ResetCardBlock(CardBlock* block);
