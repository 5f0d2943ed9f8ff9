// The arithmetic of the settlement of points and silver, on plain arrays so
// that it can be checked without a table. Amounts are computed in 64-bit
// integers and stored back as 32-bit words (saturated).
#pragma once

#include <cstdint>

constexpr int kLevelCount = 20;

// Level thresholds (times the table's unit) and the stake of each level.
extern const int32_t kLevelThresholds[kLevelCount];
extern const int32_t kLevelStakes[kLevelCount];

// 0 below 1; otherwise the highest level whose threshold x unit <= score.
int32_t LevelOfScore(int64_t score, int32_t unit);

int32_t SaturateToInt32(int64_t value);

// ceil(a / b) for b > 0 (a may be negative).
int64_t CeilDiv(int64_t a, int64_t b);

// Mode 6: the fee on a positive change c at the fee rate r.
int32_t PercentageFee(int64_t change, int32_t rate);

// Caps each loss: with own-holding capping every seat loses at most what it
// holds; otherwise at most the lowest positive holding among the seats (and
// never more than its own holding). The shortfall d is taken back from the
// winners in proportion to their gains c (T their total): each gives
// floor(d x c / T), and the units still missing go one each to the winners
// with the largest remainders (lower seat first), i.e. those winners give
// ceil(d x c / T). Exactly d is taken back, so changes that summed to zero
// still do; no winner goes below 0.
void CapLossesAt(const int32_t* holdings, int32_t* changes, int n,
                 bool ownHolding);

// Mode 1: each seat in `present` pays `fixedFee` out of holding + change (at
// most that sum); what a seat cannot pay is taken from the winners in seat
// order. The fees are subtracted from the changes; answers the total.
int64_t FixedFees(const int32_t* holdings, int32_t* changes, int32_t* fees,
                  const bool* present, int n, int32_t fixedFee);

// Mode 6: each positive change pays PercentageFee; fees subtracted.
int64_t PercentageFees(int32_t* changes, int32_t* fees, int n, int32_t rate);

// The results plus the fees (what the seats paid to the house) must sum to
// zero: a hand neither creates nor destroys silver. Otherwise every result
// and fee becomes 0 and the answer is false.
bool CheckNoSilverCreated(int32_t* results, int32_t* fees, int n,
                          int64_t feeTotal);

// The lowest positive value among n words; 0 when none.
int32_t LowestPositive(const int32_t* values, int n);

// ceil(perTenThousand x holding / 10000).
int64_t HoldingFee(int64_t holding, int32_t perTenThousand);
