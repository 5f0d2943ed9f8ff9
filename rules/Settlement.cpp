/*
 * Turns raw score or silver changes into amounts that the seats can pay, and works out levels and
 * fees. The array functions work in place on parallel arrays indexed by seat. Losses are capped
 * against the gross changes, the fee functions subtract what they charge, and CheckNoSilverCreated
 * then tests that results plus fees still cancel out. Sums run in 64 bits and are narrowed when
 * stored.
 */
#include "rules/Settlement.h"

#include <algorithm>
#include <vector>

const int32_t kLevelThresholds[kLevelCount] = {
    0,    10,   30,   60,   100,   200,   400,   640,   920,   1240,
    2140, 4640, 7390, 10390, 13640, 20640, 35640, 51640, 68640, 86640};
const int32_t kLevelStakes[kLevelCount] = {
    1, 2, 3, 4, 5, 10, 12, 14, 16, 18, 50, 55, 60, 65, 70, 150, 160, 170, 180, 190};

int32_t LevelOfScore(int64_t score, int32_t unit) {
  if (score < 1) return 0;
  int32_t level = 0;
  // The scan runs to the end and keeps the last match, which is the highest level only while the
  // thresholds ascend. With unit 1, a score of 75 passes 0, 10, 30 and 60 and gives level 3.
  for (int i = 0; i < kLevelCount; ++i)
    if (static_cast<int64_t>(kLevelThresholds[i]) * unit <= score) level = i;
  return level;
}

int32_t SaturateToInt32(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

int64_t CeilDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  // Division truncates toward zero, which is already the ceiling for a negative a: -7 / 2 gives
  // -3, while 7 / 2 gives 3 and needs the extra one.
  return (a % b != 0 && a > 0) ? q + 1 : q;
}

int32_t PercentageFee(int64_t change, int32_t rate) {
  if (change <= 100) return 0;
  // Only whole hundreds are charged, and the fee is capped at 5 for each. A change of 25000 at
  // rate 2 gives 250 x 2 = 500, times ceil(1.25) = 2, so 1000, under the cap of 1250.
  const int64_t hundreds = change / 100;
  int64_t fee = static_cast<int64_t>(rate) * hundreds;
  if (change > 100000)
    fee *= 5;
  else if (change > 10000)
    fee *= CeilDiv(change * 5, 100000);  // ceil(c x 0.00005)
  return SaturateToInt32(std::min(fee, 5 * hundreds));
}

void CapLossesAt(const int32_t* holdings, int32_t* changes, int n,
                 bool ownHolding) {
  if (n <= 0) return;
  int64_t positiveTotal = 0;
  for (int i = 0; i < n; ++i)
    if (changes[i] > 0) positiveTotal += changes[i];
  const int64_t lowest = LowestPositive(holdings, n);
  int64_t shortfall = 0;
  for (int i = 0; i < n; ++i) {
    if (changes[i] >= 0) continue;
    // A seat never loses more than it holds, whichever bound applies.
    const int64_t own = std::max<int64_t>(holdings[i], 0);
    // When no seat has a positive holding, lowest is 0 and every loss shrinks to 0.
    const int64_t bound = ownHolding ? own : std::min(lowest, own);
    if (-static_cast<int64_t>(changes[i]) > bound) {
      shortfall += -static_cast<int64_t>(changes[i]) - bound;
      changes[i] = SaturateToInt32(-bound);
    }
  }
  if (shortfall == 0 || positiveTotal == 0) return;
  // The winners cannot cover more than they gained, so their gains are wiped out; this also keeps
  // each share below at most its own gain.
  if (shortfall >= positiveTotal) {
    for (int i = 0; i < n; ++i)
      if (changes[i] > 0) changes[i] = 0;
    return;
  }
  // Each winner gives back d x c / T. The whole parts are taken first; the
  // units still missing go one each, by ceiling, to the winners with the
  // largest remainders (the lower seat first on equal ones), so exactly the
  // shortfall is taken back and no winner gives more than its ceiling.
  std::vector<int64_t> take(n, 0), remainder(n, 0);
  int64_t taken = 0;
  for (int i = 0; i < n; ++i) {
    if (changes[i] <= 0) continue;
    // The product can pass 64 bits, hence the wider type. Holdings 100, 50, 80 with changes -90,
    // +60, +30 and the shared bound 50 leave a shortfall of 40: the shares are 26 (remainder 60)
    // and 13 (remainder 30), the missing unit goes to the first winner, and the changes end as
    // -50, +33, +17.
    const __int128 part = static_cast<__int128>(shortfall) * changes[i];
    take[i] = static_cast<int64_t>(part / positiveTotal);
    remainder[i] = static_cast<int64_t>(part % positiveTotal);
    taken += take[i];
  }
  for (int64_t missing = shortfall - taken; missing > 0; --missing) {
    int best = -1;
    for (int i = 0; i < n; ++i)
      if (remainder[i] > 0 && (best < 0 || remainder[i] > remainder[best])) best = i;
    if (best < 0) break;
    ++take[best];
    // A cleared remainder keeps a winner from giving a second extra unit.
    remainder[best] = 0;
  }
  for (int i = 0; i < n; ++i)
    if (changes[i] > 0)
      changes[i] = SaturateToInt32(std::max<int64_t>(changes[i] - take[i], 0));
}

int64_t FixedFees(const int32_t* holdings, int32_t* changes, int32_t* fees,
                  const bool* present, int n, int32_t fixedFee) {
  int64_t total = 0, unpaid = 0;
  for (int i = 0; i < n; ++i) {
    fees[i] = 0;
    if (!present[i] || fixedFee <= 0) continue;
    const int64_t available =
        std::max<int64_t>(static_cast<int64_t>(holdings[i]) + changes[i], 0);
    const int64_t paid = std::min<int64_t>(fixedFee, available);
    fees[i] = SaturateToInt32(paid);
    unpaid += fixedFee - paid;
  }
  // This pass must come before the subtraction below, because room is measured on the gross
  // change. With a fee of 10, a seat with 4 in hand and no change pays 4, and a winner of 30 pays
  // 10 + 6. What the winners have no room for stays uncollected and out of the total.
  for (int i = 0; i < n && unpaid > 0; ++i) {
    const int64_t room = static_cast<int64_t>(changes[i]) - fees[i];
    if (changes[i] <= 0 || room <= 0) continue;
    const int64_t extra = std::min(room, unpaid);
    fees[i] = SaturateToInt32(fees[i] + extra);
    unpaid -= extra;
  }
  for (int i = 0; i < n; ++i) {
    changes[i] = SaturateToInt32(static_cast<int64_t>(changes[i]) - fees[i]);
    total += fees[i];
  }
  return total;
}

int64_t PercentageFees(int32_t* changes, int32_t* fees, int n, int32_t rate) {
  int64_t total = 0;
  for (int i = 0; i < n; ++i) {
    fees[i] = changes[i] > 0 ? PercentageFee(changes[i], rate) : 0;
    changes[i] -= fees[i];
    total += fees[i];
  }
  return total;
}

bool CheckNoSilverCreated(int32_t* results, int32_t* fees, int n,
                          int64_t feeTotal) {
  int64_t sum = feeTotal;
  for (int i = 0; i < n; ++i) sum += results[i];
  if (sum == 0) return true;
  // feeTotal came by value, so on failure the caller's own total keeps its amount and must be
  // dropped there.
  for (int i = 0; i < n; ++i) results[i] = fees[i] = 0;
  return false;
}

int32_t LowestPositive(const int32_t* values, int n) {
  int32_t lowest = 0;
  // 0 doubles as the mark for nothing found yet, which works because only positive values are
  // accepted.
  for (int i = 0; i < n; ++i)
    if (values[i] > 0 && (lowest == 0 || values[i] < lowest)) lowest = values[i];
  return lowest;
}

int64_t HoldingFee(int64_t holding, int32_t perTenThousand) {
  // Rounds up: 12345 at 20 per ten thousand is 24.69 and costs 25.
  return CeilDiv(holding * perTenThousand, 10000);
}
