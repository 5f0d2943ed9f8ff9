// A player's record as the table keeps it (players and lookers-on). The
// table owns the records that are added to it.
#pragma once

#include <cstdint>

struct TablePlayer {
  int32_t word0 = 0;
  int32_t userId = 0;          // 1
  int32_t flags = 0;           // 2: 0x1 eligible for the random rebate
  int32_t seat = -1;           // 3
  int32_t lookerOn = 0;        // 4: non-zero for a looker-on
  int32_t notTakingPart = 0;   // 5: non-zero when out of the current hand
  int32_t score = 0;           // 6
  int32_t silver = 0;          // 7
  int32_t level = 0;           // 8
  int32_t accumulated = 0;     // 9
  int32_t handsInRow = 0;      // 10
  int32_t word11 = 0;
  int32_t shuffleWord12 = 0;   // 12 and 13: mixed into the shuffle seed
  int32_t shuffleWord13 = 0;
  char title[32] = {};         // level title shown in the seats record
  bool active = true;          // the player reports itself active
};

constexpr int32_t kPlayerRebateEligible = 0x1;
