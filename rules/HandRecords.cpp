/*
 * Puts a card block into its starting state and totals the silver of a hand result over its
 * settled seats.
 */
#include "rules/HandRecords.h"

#include <cstring>

void ResetCardBlock(CardBlock* block) {
  if (!block) return;
  std::memset(block, 0, sizeof(*block));
  // These values must follow the memset, which would wipe them; empty card slots need -1 because 0
  // is not kNoCard.
  block->tableSeat = -1;
  block->levelRank = 1;
  FillMinusOne(block->header.seatCards, kHandCards);
  FillMinusOne(block->tableCards, kCountingCards);
  for (SeatRecord& seat : block->seats) seat.nextTurnTime = 20;
  FillMinusOne(&block->lastThrow[0][0], kSeats * kHandCards);
  block->newTrick = 1;
}

namespace {
int SettledSeats(const HandResultRecord& r) {
  return r.seatCount < 0 ? 0 : (r.seatCount > kMaxTableSeats ? kMaxTableSeats : r.seatCount);
}
}  // namespace

int64_t HandResultRecord::PlayerTransferSum() const {
  int64_t sum = 0;
  // Widened before adding, so two large 32-bit amounts cannot overflow; a seatCount of 12 reads
  // only 8 seats.
  for (int s = 0; s < SettledSeats(*this); ++s)
    sum += static_cast<int64_t>(silverResult[s]) + fee[s];
  return sum;
}

int64_t HandResultRecord::HouseFee() const {
  int64_t sum = 0;
  for (int s = 0; s < SettledSeats(*this); ++s) sum += fee[s];
  return sum;
}
