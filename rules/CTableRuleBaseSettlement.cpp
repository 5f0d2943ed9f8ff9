// Settlement of a hand: stakes, loss caps, fees, rebates and the recording
// of the results into the players.
#include <algorithm>
#include <cstring>

#include "rules/CTableRuleBase.h"
#include "rules/Settlement.h"

// The sources are tried in order: the caller's value, word 31 of the table info, then the stake
// for the level of the lowest score at the table. Scores may be negative, so the any flag, not a
// zero start value, marks the first player found. An empty table uses the level of score 0.
int32_t CTableRuleBase::GetPointsPerResult(int32_t input) const {
  if (input > 0) return input;
  if (HasTableInfo() && tableInfo_[31] > 0) return tableInfo_[31];
  bool any = false;
  int32_t lowest = 0;
  for (int s = 0; s < seatCount_; ++s) {
    const TablePlayer* p = seatPlayers_[s];
    if (!p) continue;
    if (!any || p->score < lowest) lowest = p->score;
    any = true;
  }
  return kLevelStakes[LevelOf(any ? lowest : 0)];
}

int32_t CTableRuleBase::GetSilverPerPoint(int32_t multiplier) const {
  int32_t lowest = 0;
  bool any = false;
  for (int s = 0; s < seatCount_; ++s) {
    // An empty seat counts as 0 silver, which holds k at 1 until the table is full.
    const int32_t silver = seatPlayers_[s] ? seatPlayers_[s]->silver : 0;
    if (!any || silver < lowest) lowest = silver;
    any = true;
  }
  int64_t k = 1;
  // k becomes the largest power of two not above the lowest holding in hundreds: 750 silver gives
  // 7 hundreds and k = 4, while 850 gives 8 and k = 8. With secondId_ 25 and multiplier 2, the
  // first case yields 4 * (25 / 10 + 1) * 2 = 24.
  if (lowest >= 101) {
    const int64_t hundreds = lowest / 100;
    while (k * 2 <= hundreds) k *= 2;
  }
  // When all seats carry flag 0x2 the id no longer counts and its factor becomes 1.
  const int64_t x = AllHaveFlag(seatWordB_, seatCount_, 0x2) ? 0 : secondId_;
  const int64_t value = k * (x / 10 + 1) * multiplier;
  const int32_t cap = params_.levelCap;
  switch (params_.settlementMode) {
    case 0:
    case 1:
      return SaturateToInt32(cap > 0 ? std::min<int64_t>(value, cap) : value);
    // In these modes the cap is not an upper limit on the value. Once the poorest holding reaches
    // it, the cap itself is the answer, even where the computed value is smaller; below that the
    // value passes through uncapped.
    case 7:
    case 8:
    case 9: {
      int32_t holdings[kMaxTableSeats] = {};
      for (int s = 0; s < seatCount_; ++s)
        if (seatPlayers_[s]) holdings[s] = seatPlayers_[s]->silver;
      const int32_t poorest = LowestPositive(holdings, seatCount_);
      if (cap > 0 && poorest >= cap) return cap;
      return SaturateToInt32(value);
    }
    default:
      return SaturateToInt32(value);
  }
}

int32_t CTableRuleBase::LevelOf(int64_t score) const {
  return LevelOfScore(score, unit_);
}

// Prefers the silver in the seat's snapshot, so a player whose live record has changed or gone is
// still settled on the snapshot amount. The seat is not range checked; callers pass seats below
// seatCount_.
int32_t CTableRuleBase::HoldingOf(int seat) const {
  if (snapshotsTaken_ && seatSnapshots_[seat].userId != 0)
    return seatSnapshots_[seat].silver;
  return seatPlayers_[seat] ? seatPlayers_[seat]->silver : 0;
}

void CTableRuleBase::CapLosses(const int32_t* holdings, int32_t* changes) const {
  CapLossesAt(holdings, changes, seatCount_,
              (ruleFlags_ & kRuleOwnHoldingCap) != 0);
}

// Clears the fees of all seats up to kMaxTableSeats, then charges for modes 1 and 6 only. Modes 7,
// 8 and 9 go through TakeHoldingFees instead, because their fees depend on holdings and not on the
// hand's changes.
int64_t CTableRuleBase::TakeFees(const int32_t* holdings, int32_t* changes,
                                 int32_t* fees) const {
  for (int s = 0; s < kMaxTableSeats; ++s) fees[s] = 0;
  if (params_.settlementMode == 1) {
    bool present[kMaxTableSeats] = {};
    for (int s = 0; s < seatCount_; ++s) present[s] = seatPlayers_[s] != nullptr;
    return FixedFees(holdings, changes, fees, present, seatCount_,
                     params_.fixedFee);
  }
  if (params_.settlementMode == 6)
    return PercentageFees(changes, fees, seatCount_, params_.feeRate);
  return 0;
}

// Fills in the fees without touching the changes; SettleSilver subtracts them itself after capping
// the losses.
int64_t CTableRuleBase::TakeHoldingFees(const int32_t* holdings,
                                        int32_t* fees) const {
  int64_t total = 0;
  const int32_t lowest = LowestPositive(holdings, seatCount_);
  for (int s = 0; s < seatCount_; ++s) {
    fees[s] = seatPlayers_[s] ? SeatHoldingFee(holdings[s], lowest) : 0;
    total += fees[s];
  }
  return total;
}

// Mode 7 charges a fixed fee, mode 8 charges each seat by the lowest holding, and mode 9 charges
// each by its own.
int32_t CTableRuleBase::SeatHoldingFee(int32_t holding, int32_t lowest) const {
  int64_t fee = 0;
  switch (params_.settlementMode) {
    case 7:
      fee = params_.fixedFee;
      break;
    case 8:
      if (lowest >= params_.feeThreshold && lowest > 0)
        fee = HoldingFee(lowest, params_.feePerTenThousand);
      break;
    case 9:
      if (holding >= params_.feeThreshold)
        fee = HoldingFee(holding, params_.feePerTenThousand);
      break;
    default:
      break;
  }
  // A fee cannot exceed the holding: a fixed fee of 50 against 30 silver becomes 30. Raising a
  // negative holding to 0 also keeps the upper bound from falling below the lower one, which
  // std::clamp requires.
  return SaturateToInt32(std::clamp<int64_t>(fee, 0, std::max<int32_t>(holding, 0)));
}

int32_t CTableRuleBase::SeatFee(int32_t holding, int32_t change) const {
  switch (params_.settlementMode) {
    case 1: {
      // The fee comes out of what is left after the change: holding 50, change -30 and fee 40
      // leave 20 to take. The sum is made in 64 bits so that it cannot overflow.
      const int64_t available =
          std::max<int64_t>(static_cast<int64_t>(holding) + change, 0);
      return SaturateToInt32(
          std::min<int64_t>(std::max(params_.fixedFee, 0), available));
    }
    case 6:
      return change > 0 ? PercentageFee(change, params_.feeRate) : 0;
    default:
      return 0;
  }
}

// Limits a loss to what the seat holds: -500 against 300 becomes -300, and a holding of zero or
// less allows no loss. Wins pass unchanged.
int32_t CTableRuleBase::CapAtHolding(int32_t holding, int32_t change) {
  return std::max<int32_t>(change, -std::max<int32_t>(holding, 0));
}

// A win is cancelled together with its fee, since a fee on a cancelled win would take silver for
// nothing. A loss keeps both its amount and its fee.
int32_t CTableRuleBase::NoWinForLeaver(int32_t change, int32_t* fee) {
  if (change <= 0) return change;
  if (fee) *fee = 0;
  return 0;
}

// The stake is cut to the player's silver, then to lossCap when one is set, and the penalty is a
// percentage of the result. With 50 silver per point, 30 points, 1200 held, a cap of 1000 and 20
// percent, the loss runs 1500, 1200, 1000 and the penalty is 200.
int32_t CTableRuleBase::EscapeLoss(int seat, int32_t points,
                                   int32_t* penalty) const {
  int64_t loss = static_cast<int64_t>(silverPerPoint_) * points;
  if (IsValidSeatIndex(seat) && seatPlayers_[seat])
    loss = std::min<int64_t>(loss, std::max(seatPlayers_[seat]->silver, 0));
  if (params_.lossCap > 0) loss = std::min<int64_t>(loss, params_.lossCap);
  loss = std::max<int64_t>(loss, 0);
  if (penalty) *penalty = SaturateToInt32(params_.penaltyPercent * loss / 100);
  return SaturateToInt32(loss);
}

int32_t CTableRuleBase::TeamShare(int seat, int other, int32_t amount) const {
  if (seat == other || !IsValidSeatIndex(other) || !IsValidSeatIndex(seat)) return 0;
  // Integer division drops a remainder: 100 among 3 members is 33 each with 1 over, so the chosen
  // seat gets 34. A negative amount works the same way, as -34, -33 and -33.
  const int members = std::max(SeatsInTeam(teams_[other]), 1);
  int32_t share = amount / members;
  // The remainder goes to the team's first seat walking on from `seat`, the
  // same seat for every member, so that the members' shares add up to the
  // amount.
  int first = other;
  for (int s = GetNextSeat(seat), i = 0; i < seatCount_; ++i, s = GetNextSeat(s))
    if (teams_[s] == teams_[other]) {
      first = s;
      break;
    }
  if (first == other) share += amount % members;
  return share;
}

const RebateTable& CTableRuleBase::GetRebateTable() const {
  static const RebateTable kTable = {55, {84, 96, 100}, {10, 50, 100}};
  return kTable;
}

int32_t CTableRuleBase::RandomRebate(int32_t change) {
  if (change >= 0) return change;
  const RebateTable& table = GetRebateTable();
  if (Random().Below(100) > table.chancePercent) return change;
  const int tier = Random().Below(100);
  int64_t percent = 0;
  // The bounds are cumulative, so the first one above the draw decides: 90 is not below 84 but is
  // below 96, which refunds 50 percent and turns -300 into -150.
  for (int i = 0; i < 3; ++i)
    if (tier < table.tierBelow[i]) {
      percent = table.refundPercent[i];
      break;
    }
  if (percent <= 0) return change;
  // Small losses would round to no refund, so at least 1 is returned: -5 at 10 percent becomes -4.
  // As the change is -1 or lower here, the refund cannot turn a loss into a win.
  const int64_t refund =
      std::max<int64_t>(-static_cast<int64_t>(change) * percent / 100, 1);
  return SaturateToInt32(change + refund);
}

// Changes the losses of eligible seats in place and keeps each difference for RandomAdjustment.
// The array is cleared first so that seats skipped now do not show an adjustment from an earlier
// call.
void CTableRuleBase::RandomAdjust(int32_t* silverChanges) {
  std::memset(randomAdjust_, 0, sizeof(randomAdjust_));
  for (int s = 0; s < seatCount_; ++s) {
    const TablePlayer* p = seatPlayers_[s];
    if (!p || p->notTakingPart || !(p->flags & kPlayerRebateEligible) ||
        silverChanges[s] >= 0)
      continue;
    const int32_t before = silverChanges[s];
    silverChanges[s] = RandomRebate(before);
    randomAdjust_[s] = silverChanges[s] - before;
  }
}

int32_t CTableRuleBase::RandomAdjustment(int seat) const {
  return IsValidSeatIndex(seat) ? randomAdjust_[seat] : 0;
}

// Writes no score changes, so those already in the record are what SettleScoreChanges works on.
int32_t CTableRuleBase::ScoreHand(HandResultRecord&, int32_t*) { return 0; }

void CTableRuleBase::FillGameResult(HandResultRecord&) {}

void CTableRuleBase::RecordHandResult(HandResultRecord& result) {
  RecordResults(result);
}

// Adds the results to the live players, so running it twice for one hand would pay twice. It
// copies levelAfter, which FinishResult has to fill in beforehand. Silver is floored at 0 and
// changes only at tables that play for silver.
void CTableRuleBase::RecordResults(const HandResultRecord& record) {
  for (int s = 0; s < seatCount_; ++s) {
    TablePlayer* p = seatPlayers_[s];
    if (!p || p->notTakingPart) continue;
    p->score = SaturateToInt32(static_cast<int64_t>(p->score) +
                               record.pointResult[s]);
    p->level = record.levelAfter[s];
    if (PlaysForSilver())
      p->silver = SaturateToInt32(std::max<int64_t>(
          0, static_cast<int64_t>(p->silver) + record.silverResult[s]));
  }
}

// The relation bits are read by side: 0x1 answers for the starter's team, 0x4 or 0x8 for the other
// seats. A relation of 4 thus gives 0 to the starter's team and 1 to the rest.
int32_t CTableRuleBase::WinnerTest(int seat) const {
  if (!IsValidSeatIndex(seat)) return 0;
  const bool starterTeam = teams_[seat] == GetTeam(starter_);
  if (starterTeam) return (winnerRelation_ & 0x1) ? 1 : 0;
  return (winnerRelation_ & (0x4 | 0x8)) ? 1 : 0;
}

// Points and silver stakes of the score changes. Changes that do not sum to
// zero settle nothing; a stake too large for a 32-bit word would be cut off
// at the limit and break the sum, so such points are not settled either
// (silver cut off that way is cleared by CheckNoSilverCreated).
void CTableRuleBase::SettleScoreChanges(HandResultRecord& r) {
  int64_t changeSum = 0;
  for (int s = 0; s < seatCount_; ++s) changeSum += r.scoreChange[s];
  if (changeSum != 0) {
    Log().Write("score changes do not sum to zero; hand settled without stakes");
    for (int s = 0; s < seatCount_; ++s) r.scoreChange[s] = 0;
  }
  int64_t pointSum = 0;
  for (int s = 0; s < seatCount_; ++s) {
    // With changes 3, -1, -1, -1 at 1000000000 points each, the first product is cut to
    // 2147483647. The sum is then -852516353 instead of 0, and the test below clears the points.
    r.pointResult[s] =
        SaturateToInt32(static_cast<int64_t>(r.scoreChange[s]) * pointsPerResult_);
    pointSum += r.pointResult[s];
    if (silverPerPoint_ != 0)
      r.silverResult[s] =
          SaturateToInt32(static_cast<int64_t>(r.scoreChange[s]) * silverPerPoint_);
  }
  if (pointSum != 0) {
    Log().Write("points per result too large for the score changes; points cleared");
    for (int s = 0; s < seatCount_; ++s) r.pointResult[s] = 0;
  }
}

// Resets the record, so it has to run before any other step writes to it. The before values are
// taken here, ahead of RecordResults changing the players.
void CTableRuleBase::BeginResult(HandResultRecord& r) {
  r = HandResultRecord{};
  r.winnerRelation = winnerRelation_;
  r.flags = flags_;
  r.seatCount = seatCount_;
  r.handCount = handCount_;
  r.starter = starter_;
  for (int s = 0; s < kMaxTableSeats; ++s) r.teams[s] = teams_[s];
  r.pointsPerResult = pointsPerResult_;
  r.silverPerPoint = silverPerPoint_;
  for (int s = 0; s < seatCount_; ++s) {
    const TablePlayer* p = seatPlayers_[s];
    r.scoreBefore[s] = p ? p->score : 0;
    r.silverBefore[s] = HoldingOf(s);
  }
}

// The silver results hold the stakes; caps and fees of the settlement mode
// turn them into what each seat gains or loses.
void CTableRuleBase::SettleSilver(HandResultRecord& r) {
  int32_t holdings[kMaxTableSeats] = {};
  for (int s = 0; s < seatCount_; ++s) holdings[s] = HoldingOf(s);
  int64_t feeTotal = 0;
  const int mode = params_.settlementMode;
  if (mode == 7 || mode == 8 || mode == 9) {
    feeTotal = TakeHoldingFees(holdings, r.fee);
    int32_t afterFee[kMaxTableSeats] = {};
    // Fees are set aside before the losses are capped. With 1000 held and a fee of 50 the caps
    // work on 950; capping against the full 1000 would let loss and fee together exceed the
    // holding.
    for (int s = 0; s < seatCount_; ++s) afterFee[s] = holdings[s] - r.fee[s];
    CapLosses(afterFee, r.silverResult);
    for (int s = 0; s < seatCount_; ++s)
      r.silverResult[s] =
          SaturateToInt32(static_cast<int64_t>(r.silverResult[s]) - r.fee[s]);
  } else {
    CapLosses(holdings, r.silverResult);
    feeTotal = TakeFees(holdings, r.silverResult, r.fee);
  }
  // The check sees the changes after caps and fees along with the fee total, so a new fee mode
  // must add what it charges to both r.fee and feeTotal.
  if (!CheckNoSilverCreated(r.silverResult, r.fee, seatCount_, feeTotal))
    Log().Write("settlement would create or destroy silver; results cleared");
}

// The order matters: levels are worked out before recording, which copies them into the players,
// and the next stake is read after recording, so that it follows the silver as it now stands. A
// null titles pointer selects the table's own titles.
void CTableRuleBase::FinishResult(HandResultRecord& r, const LevelTitle* titles) {
  if (!titles) titles = levelTitles_;
  for (int s = 0; s < seatCount_; ++s) {
    r.levelAfter[s] =
        LevelOf(static_cast<int64_t>(r.scoreBefore[s]) + r.pointResult[s]);
    if (!AnySeatHasKindC(0x1)) r.title[s] = titles[r.levelAfter[s]];
  }
  r.absentMask = NotTakingPartMask();
  RecordHandResult(r);
  ReadBaseScore(r);
  resultValid_ = true;
  settledTick_ = Now();
}

void CTableRuleBase::ReadBaseScore(HandResultRecord& r) {
  r.nextSilverPerPoint = GetSilverPerPoint(params_.baseScoreInput);
}

// Sets bit s for seat s: seats 1 and 3 out of play give 2 + 8 = 10.
int32_t CTableRuleBase::NotTakingPartMask() const {
  int32_t mask = 0;
  for (int s = 0; s < seatCount_; ++s)
    if (!TakingPart(s)) mask |= 1 << s;
  return mask;
}

// The first call settles the hand and records it into the players; later calls only copy the kept
// result. The resultValid_ guard is what stops a hand from being paid once for each seat that
// asks.
bool CTableRuleBase::FillHandResult(HandResultRecord& out, int seat) {
  if (!resultValid_) {
    HandResultRecord& r = result_;
    BeginResult(r);
    FillGameResult(r);
    ScoreHand(r, r.scoreChange);
    SettleScoreChanges(r);
    if (PlaysForSilver() && silverPerPoint_ != 0) SettleSilver(r);
    FinishResult(r, nullptr);
  }
  out = result_;
  // Written to the caller's copy only, because the answer depends on the asking seat while result_
  // is shared.
  out.winnerTest = WinnerTest(seat);
  return true;
}

// Answers 0 until FillHandResult has settled the hand. Records are packed without gaps, so the
// position in out is not the seat; e.seat carries that. Filling stops at cap.
int CTableRuleBase::FillSeatResultRecords(SeatResultRecord* out, int cap,
                                          bool takingPartOnly) {
  if (!resultValid_ || !out) return 0;
  const HandResultRecord& r = result_;
  // Measured to the settling tick and not to now, so later calls report the same time: 754321 ms
  // is 12 minutes and 34 seconds.
  const uint32_t playedMs = settledTick_ - handStartTick_;
  int n = 0;
  for (int s = 0; s < seatCount_ && n < cap; ++s) {
    const TablePlayer* p = seatPlayers_[s];
    if (!p || (takingPartOnly && p->notTakingPart)) continue;
    SeatResultRecord& e = out[n++];
    e = SeatResultRecord{};
    e.userId = p->userId;
    e.secondId = secondId_;
    e.seat = s;
    e.pointsPerResult = r.pointsPerResult;
    e.silverPerPoint = r.silverPerPoint;
    e.scoreBefore = r.scoreBefore[s];
    e.silverBefore = r.silverBefore[s];
    e.minutes = static_cast<int32_t>(playedMs / 60000u);
    e.seconds = static_cast<int32_t>(playedMs / 1000u % 60u);
    e.const1 = 1;
    e.win = r.pointResult[s] > 0;
    e.loss = r.pointResult[s] < 0;
    e.draw = r.pointResult[s] == 0;
    e.pointResult = r.pointResult[s];
    e.silverResult = r.silverResult[s];
    e.level = r.levelAfter[s];
    std::memcpy(e.title, r.title[s].text, sizeof(e.title));
    e.fee = r.fee[s];
  }
  return n;
}

void CTableRuleBase::SetLevelTitle(int level, const char* title) {
  if (level < 0 || level >= kLevelCount || !title) return;
  LevelTitle& t = levelTitles_[level];
  // strncpy adds no terminator to a title that fills the space it is given, so the cleared last
  // byte is what ends a title that was cut short.
  std::memset(t.text, 0, sizeof(t.text));
  std::strncpy(t.text, title, sizeof(t.text) - 1);
}
