// A play (type, mask of the types it may beat, value, cards), the list that
// the recognisers fill, and the per-seat big-bomb score table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/CardModel.h"

// Play types of this game (one bit each).
enum GamePlayType : int32_t {
  kPlayNone = 0,
  kPlaySingle = 1,
  kPlayPair = 2,
  kPlayTriple = 4,
  kPlayRun = 16,        // 5..12 singles of consecutive orders
  kPlayPairRun = 32,    // 2..12 consecutive pairs
  kPlayTripleRun = 64,  // 2..12 consecutive triples
  kPlayBomb = 256,      // four or more of one order, jokers as extras
};
constexpr int32_t kGamePlayMask = 0x177;  // every type of this game
constexpr int32_t kBombBeatsMask = 0x177;

// Play types of the generic climbing engine.
enum EnginePlayType : int32_t {
  kEngSingle = 0x1,
  kEngPair = 0x2,
  kEngTriple = 0x4,
  kEngTripleWithPair = 0x20,
  kEngRun5 = 0x40,
  kEngPairRun = 0x100,
  kEngTripleRun = 0x200,
  kEngTripleRunWithPairs = 0x400,
  kEngBomb = 0x1000,
  kEngSuitRun = 0x4000,
  kEngLongSet = 0x8000,
  kEngFourJokers = 0x80000,
  kEngWholeHand = 0x10000000,
};
constexpr int32_t kEngBombMask = 0x1767;
constexpr int32_t kEngAllMask = 0x81767;

struct PlayRecord {
  int32_t type;    // 0 = no play
  int32_t mask;    // the types this play may beat
  int32_t value;   // compared as unsigned
  int32_t length;  // number of cards
  CardId cards[kPlayCards];  // the cards first, -1 in the remaining slots

  // An empty record: no play, every slot -1.
  static PlayRecord Empty() {
    PlayRecord r{};
    for (CardId& c : r.cards) c = kNoCard;
    return r;
  }
};
static_assert(sizeof(PlayRecord) == 68 * 4, "PlayRecord is 68 words");

constexpr int kPlayListCapacity = 5;

struct PlayList {
  PlayRecord records[kPlayListCapacity];
  int32_t count;

  static PlayList Empty() {
    PlayList l{};
    return l;
  }
};
static_assert(sizeof(PlayList) == (5 * 68 + 1) * 4, "PlayList layout");

// One seat's big-bomb tally.
struct BigBombEntry {
  int32_t scoreChange;
  int32_t bonusUnits;
  int32_t bigNaturalBombs;
};

struct BigBombScore {
  BigBombEntry seat[kSeats];
};
static_assert(sizeof(BigBombScore) == 12 * 4, "BigBombScore is 12 words");
