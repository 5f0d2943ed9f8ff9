// Settlement settings drawn from a seeded generator, and the balance checks
// that every settled hand must pass whatever the settings: points and the
// players' silver transfers sum to zero, the house fee is what the seats
// paid, nobody is left below zero and no capped amount changes sign.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "rules/CTableRuleBase.h"
#include "tests/rules/RulesTestUtil.h"

namespace rulestest {

struct SettlementSetting {
  HandParams params;
  int32_t ruleFlags = 0;
  int32_t silver[4] = {};
};

inline int32_t DrawIn(std::mt19937& gen, int32_t low, int32_t high) {
  return std::uniform_int_distribution<int32_t>(low, high)(gen);
}

// A holding of one of five sizes: nothing, a few pieces, a little, a lot,
// nearly the 32-bit limit.
inline int32_t DrawHolding(std::mt19937& gen) {
  switch (DrawIn(gen, 0, 5)) {
    case 0: return 0;
    case 1: return DrawIn(gen, 1, 60);
    case 2: return DrawIn(gen, 61, 5000);
    case 3: return DrawIn(gen, 5001, 2000000);
    case 4: return DrawIn(gen, 2000001, 2000000000);
    default: return DrawIn(gen, 100, 100000);
  }
}

inline SettlementSetting DrawSettlementSetting(std::mt19937& gen) {
  static const int32_t kModes[] = {0, 1, 6, 7, 8, 9};
  SettlementSetting s;
  HandParams& p = s.params;
  p.settlementMode = kModes[DrawIn(gen, 0, 5)];
  p.baseScoreInput = DrawIn(gen, 1, 20);
  p.pointsPerResultInput = DrawIn(gen, 0, 3) == 0 ? 0 : DrawIn(gen, 1, 500);
  p.fixedFee = DrawIn(gen, 0, 2) == 0 ? 0 : DrawIn(gen, 1, DrawIn(gen, 0, 1) ? 300 : 100000);
  p.feeRate = DrawIn(gen, 0, 20);
  p.feePerTenThousand = DrawIn(gen, 0, 3) == 0 ? 0 : DrawIn(gen, 1, 2500);
  p.feeThreshold = DrawIn(gen, 0, 1) ? 0 : DrawIn(gen, 1, 200000);
  p.levelCap = DrawIn(gen, 0, 1) ? 0 : DrawIn(gen, 1, 5000);
  s.ruleFlags = DrawIn(gen, 0, 1) ? kRuleOwnHoldingCap : 0;
  for (int32_t& v : s.silver) v = DrawHolding(gen);
  return s;
}

inline std::string Describe(const SettlementSetting& s) {
  std::ostringstream out;
  const HandParams& p = s.params;
  out << "mode " << p.settlementMode << " base " << p.baseScoreInput << " fixed fee "
      << p.fixedFee << " fee rate " << p.feeRate << " per 10000 " << p.feePerTenThousand
      << " threshold " << p.feeThreshold << " level cap " << p.levelCap
      << (s.ruleFlags & kRuleOwnHoldingCap ? " own-holding cap" : " lowest-holding cap")
      << " silver";
  for (int32_t v : s.silver) out << ' ' << v;
  return out.str();
}

// Seats the setting's silver, its rule flags and silver play on a table of
// four players; answers the table's StartGame.
inline int StartWithSetting(CTableRuleBase& table, const SettlementSetting& s) {
  table.SetRuleFlags(s.ruleFlags);
  for (int seat = 0; seat < 4; ++seat) {
    table.GetSeatPlayer(seat)->silver = s.silver[seat];
    table.SetSeatKinds(seat, 0x4, 0);
  }
  int outSeat = -1;
  return table.StartGame(&outSeat, s.params);
}

// True when some seat's stake times its score change does not fit a
// 32-bit word; such a hand is settled without silver.
inline bool StakeOverflows(const HandResultRecord& r) {
  for (int s = 0; s < 4; ++s) {
    const int64_t v = int64_t(r.scoreChange[s]) * r.silverPerPoint;
    if (v > INT32_MAX || v < INT32_MIN) return true;
  }
  return false;
}

// The sums of one settled hand: points and the players' transfers sum to
// zero, the house fee is what the seats paid, and each seat's silver after
// it is what it held plus its result, never below zero.
inline void ExpectZeroSums(const HandResultRecord& r, const int32_t silverAfter[4]) {
  int64_t points = 0, transfers = 0, fees = 0;
  for (int s = 0; s < 4; ++s) {
    points += r.pointResult[s];
    transfers += int64_t(r.silverResult[s]) + r.fee[s];
    fees += r.fee[s];
    EXPECT_GE(r.fee[s], 0) << "seat " << s;
    // The silver result is recorded as it is: nothing is clamped away.
    EXPECT_GE(int64_t(r.silverBefore[s]) + r.silverResult[s], 0) << "seat " << s;
    EXPECT_EQ(int64_t(silverAfter[s]), int64_t(r.silverBefore[s]) + r.silverResult[s])
        << "seat " << s;
  }
  EXPECT_EQ(points, 0) << "point results";
  EXPECT_EQ(transfers, 0) << "silver moved between the players";
  EXPECT_EQ(r.PlayerTransferSum(), 0);
  EXPECT_EQ(r.HouseFee(), fees);
}

// The balance checks of one settled hand; `silverAfter` is the players'
// silver once the result is recorded, `logLines` what the table logged.
inline void ExpectBalancedSettlement(const HandResultRecord& r, const int32_t silverAfter[4],
                                     size_t logLines) {
  ExpectZeroSums(r, silverAfter);
  if (StakeOverflows(r)) {
    EXPECT_GE(logLines, 1u);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(r.silverResult[s] | r.fee[s], 0) << "seat " << s;
    return;
  }
  EXPECT_EQ(logLines, 0u) << "a hand was cleared";
  for (int s = 0; s < 4; ++s) {
    // A transfer keeps the sign of the stake and never exceeds it.
    const int64_t stake = int64_t(r.scoreChange[s]) * r.silverPerPoint;
    const int64_t transfer = int64_t(r.silverResult[s]) + r.fee[s];
    if (stake >= 0)
      EXPECT_TRUE(transfer >= 0 && transfer <= stake) << "seat " << s << ": " << transfer;
    else
      EXPECT_TRUE(transfer <= 0 && transfer >= stake) << "seat " << s << ": " << transfer;
  }
}

// The checks of a hand settled for a leaver on top of the sums: the
// leaver never wins, loses at most what it held (fees included) and, with
// a loss cap, passes on at most the cap; the others only receive.
inline void ExpectLeaverSettlement(const HandResultRecord& r, const LeaverRecord& leaver,
                                   const int32_t silverAfter[4], int32_t lossCap) {
  ExpectZeroSums(r, silverAfter);
  const int seat = leaver.seat;
  EXPECT_LE(r.pointResult[seat], 0);
  EXPECT_LE(r.silverResult[seat], 0);
  EXPECT_GE(int64_t(r.silverBefore[seat]) + r.silverResult[seat], 0);
  const int64_t passedOn = -(int64_t(r.silverResult[seat]) + r.fee[seat]);
  EXPECT_GE(passedOn, 0);
  if (lossCap > 0) {
    EXPECT_LE(passedOn, lossCap);
  }
  EXPECT_GE(r.fee[seat], leaver.penalty);
  for (int s = 0; s < 4; ++s) {
    if (s == seat) continue;
    EXPECT_GE(r.pointResult[s], 0) << "seat " << s;
    EXPECT_GE(int64_t(r.silverResult[s]) + r.fee[s], 0) << "seat " << s;
  }
  EXPECT_EQ(leaver.pointResult, r.pointResult[seat]);
  EXPECT_EQ(leaver.silverResult, r.silverResult[seat]);
  EXPECT_EQ(leaver.fee, r.fee[seat]);
  EXPECT_EQ(leaver.silverAfter, silverAfter[seat]);
}

}  // namespace rulestest
