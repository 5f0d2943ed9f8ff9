#include "rules/HandRecords.h"

#include <cstring>

void ResetCardBlock(CardBlock* block) {
  if (!block) return;
  std::memset(block, 0, sizeof(*block));
  block->tableSeat = -1;
  block->levelRank = 1;
  FillMinusOne(block->header.seatCards, kHandCards);
  FillMinusOne(block->tableCards, kCountingCards);
  for (SeatRecord& seat : block->seats) seat.nextTurnTime = 20;
  FillMinusOne(&block->lastThrow[0][0], kSeats * kHandCards);
  block->newTrick = 1;
}
