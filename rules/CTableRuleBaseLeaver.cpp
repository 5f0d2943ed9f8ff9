// The settlement of a player who leaves a running hand, and the notices a
// table fills about its seats, lookers-on and results.
#include <algorithm>
#include <cstring>
#include <vector>

#include "rules/CTableRuleBase.h"
#include "rules/Settlement.h"

namespace {

// `amount` split into n parts that differ by at most one unit, the larger
// parts first, so that they add up to the amount exactly.
int64_t EvenPart(int64_t amount, int n, int index) {
  // Splitting 10 into 3 gives 4, 3, 3: the quotient is 3, and the remainder 1 goes to index 0. The
  // amount must not be negative, or the remainder would be dropped, and n must be above 0.
  return amount / n + (index < amount % n ? 1 : 0);
}

}  // namespace

int CTableRuleBase::ShareAmongOthers(int seat, int64_t amount,
                                     int64_t shares[kMaxTableSeats]) const {
  for (int s = 0; s < kMaxTableSeats; ++s) shares[s] = 0;
  // The receivers in walking order from the seat: the other players taking
  // part, of other teams than the seat's when there are any.
  int order[kMaxTableSeats];
  int n = 0;
  // The second pass runs only when the first found nobody, that is when the other players taking
  // part are all in the leaver's own team; then the teammates become the receivers.
  for (int pass = 0; pass < 2 && n == 0; ++pass)
    for (int i = 1, s = GetNextSeat(seat); i < seatCount_; ++i, s = GetNextSeat(s))
      if (TakingPart(s) && (pass == 1 || teams_[s] != teams_[seat])) order[n++] = s;
  // The receivers are counted even when there is nothing to split, and the shares stay at zero.
  if (n == 0 || amount <= 0) return n;
  // Teams in the order their first receiver comes.
  int32_t teamOf[kMaxTableSeats];
  int teams = 0;
  for (int i = 0; i < n; ++i) {
    const int32_t t = teams_[order[i]];
    bool seen = false;
    for (int k = 0; k < teams; ++k) seen = seen || teamOf[k] == t;
    if (!seen) teamOf[teams++] = t;
  }
  // Example: amount 7, and the walk meets two seats of one team, then one seat of another. The
  // teams get 4 and 3, so the seats get 2, 2 and 3.
  for (int k = 0; k < teams; ++k) {
    const int64_t teamAmount = EvenPart(amount, teams, k);
    int members = 0;
    // The team was listed from a receiver, so members is at least 1 and the division below is
    // defined.
    for (int i = 0; i < n; ++i) members += teams_[order[i]] == teamOf[k] ? 1 : 0;
    for (int i = 0, m = 0; i < n; ++i)
      if (teams_[order[i]] == teamOf[k]) shares[order[i]] = EvenPart(teamAmount, members, m++);
  }
  return n;
}

bool CTableRuleBase::SettleLeaver(LeaverRecord& out, int seat, int32_t points,
                                  bool noResult, const LevelTitle* titles) {
  // The record is reset before the checks, so a refused call hands back a blank record with only
  // the seat set.
  out = LeaverRecord{};
  out.seat = seat;
  if (!IsValidSeatIndex(seat) || !seatPlayers_[seat] || !IsHandRunning() ||
      resultValid_)
    return false;
  HandResultRecord& r = result_;
  BeginResult(r);
  FillGameResult(r);
  int32_t penalty = 0;
  if (!noResult && TakingPart(seat)) {
    // The leaver's stake in results and in silver, never a gain.
    const int32_t lost = -NoWinForLeaver(-std::max<int32_t>(points, 0), nullptr);
    int64_t shares[kMaxTableSeats];
    // A loss needs somebody to receive it. With no receivers the changes are skipped, which keeps
    // the point results summing to zero.
    if (lost > 0 && ShareAmongOthers(seat, lost, shares) > 0) {
      for (int s = 0; s < seatCount_; ++s)
        r.scoreChange[s] = s == seat ? -lost : SaturateToInt32(shares[s]);
      SettleScoreChanges(r);
      if (PlaysForSilver() && silverPerPoint_ != 0) {
        const int32_t loss = EscapeLoss(seat, lost, &penalty);
        // shares is reused for silver; the point shares are already copied into r.scoreChange.
        ShareAmongOthers(seat, loss, shares);
        for (int s = 0; s < seatCount_; ++s)
          r.silverResult[s] = s == seat ? NoWinForLeaver(-loss, nullptr)
                                        : SaturateToInt32(shares[s]);
        SettleSilver(r);
        // The penalty goes to the house on top of the loss, as far as the
        // leaver still holds silver.
        const int32_t holding = HoldingOf(seat);
        // This has to follow SettleSilver, because the room is measured on the settled silver
        // result. With a holding of 100 and a result of -80 the room is 20, so a penalty of 30
        // becomes 20 and the result -100.
        const int32_t room = std::max<int32_t>(holding + r.silverResult[seat], 0);
        penalty = std::clamp<int32_t>(penalty, 0, room);
        r.silverResult[seat] = CapAtHolding(holding, r.silverResult[seat] - penalty);
        // Booking the penalty as a fee keeps silver result plus fee unchanged for the seat (-80 +
        // 0 before, -100 + 20 after), so the transfers between players still sum to zero.
        r.fee[seat] += penalty;
        int64_t feeTotal = 0;
        for (int s = 0; s < seatCount_; ++s) feeTotal += r.fee[s];
        if (!CheckNoSilverCreated(r.silverResult, r.fee, seatCount_, feeTotal)) {
          Log().Write("leaver settlement would create or destroy silver; cleared");
          // The leaver record must not report a penalty for a settlement that was rejected.
          penalty = 0;
        }
      } else {
        for (int s = 0; s < seatCount_; ++s) r.silverResult[s] = 0;
      }
    }
  }
  // Reached with noResult and for a seat not taking part as well, so the hand is recorded on those
  // paths too. It must come before the player's score and silver are read below as the values
  // after the hand.
  FinishResult(r, titles);
  ClearFlags(kTablePlaying);
  const TablePlayer& p = *seatPlayers_[seat];
  out.userId = p.userId;
  out.handCount = handCount_;
  out.pointsPerResult = r.pointsPerResult;
  out.silverPerPoint = r.silverPerPoint;
  out.scoreBefore = r.scoreBefore[seat];
  out.silverBefore = r.silverBefore[seat];
  out.pointResult = r.pointResult[seat];
  out.silverResult = r.silverResult[seat];
  out.fee = r.fee[seat];
  // The penalty is already contained in out.fee; adding the two would count it twice.
  out.penalty = penalty;
  out.level = r.levelAfter[seat];
  out.title = r.title[seat];
  out.noResult = noResult ? 1 : 0;
  out.tableId = tableId_;
  out.secondId = secondId_;
  out.scoreAfter = p.score;
  out.silverAfter = p.silver;
  return true;
}

void CTableRuleBase::FillNoticeHeader(NoticeHeader& out, int32_t callerWord,
                                      int entryCount, int entrySize) const {
  out = NoticeHeader{};
  out.seatCount = seatCount_;
  out.tableId = tableId_;
  out.callerWord = callerWord;
  out.resetTick = resetTick_;
  int32_t bits = 0;
  if (allSeatsFlags_[0]) bits |= kNoticeAllKind2;
  if (allSeatsFlags_[1]) bits |= kNoticeSilverTable;
  if (allSeatsFlags_[2]) bits |= kNoticeAllKind4000;
  if (IsHandRunning()) bits |= kNoticeHandRunning;
  out.flagBits = bits;
  out.handCount = handCount_;
  out.entryCount = entryCount;
  out.entrySize = entrySize;
}

namespace {

// A header and its entries into a buffer; 0 when it does not fit.
template <typename Entry>
size_t WriteNotice(uint8_t* buffer, size_t size, const NoticeHeader& header,
                   const Entry* entries, int count) {
  // Size is checked before the first write, so a short buffer is left untouched. With no entries
  // the notice is still a bare header, not 0 bytes.
  const size_t need = sizeof(NoticeHeader) + sizeof(Entry) * count;
  if (!buffer || size < need) return 0;
  std::memcpy(buffer, &header, sizeof(header));
  // An empty vector may hand over a null pointer, which memcpy does not allow even for zero bytes.
  if (count > 0)
    std::memcpy(buffer + sizeof(header), entries, sizeof(Entry) * count);
  return need;
}

}  // namespace

size_t CTableRuleBase::FillResultNotice(uint8_t* buffer, size_t size,
                                        int32_t callerWord, bool takingPartOnly) {
  if (!resultValid_) return 0;
  SeatResultRecord entries[kMaxTableSeats];
  const int n = FillSeatResultRecords(entries, kMaxTableSeats, takingPartOnly);
  NoticeHeader header;
  FillNoticeHeader(header, callerWord, n, sizeof(SeatResultRecord));
  return WriteNotice(buffer, size, header, entries, n);
}

int CTableRuleBase::ApplyResultNotice(const uint8_t* data, size_t size) {
  NoticeHeader header{};
  if (data && size >= sizeof(header)) std::memcpy(&header, data, sizeof(header));
  // The order matters: the entry count is bounded before it enters the size product, where a
  // negative value would convert to a huge unsigned one.
  if (!data || size < sizeof(header) ||
      header.entrySize != static_cast<int32_t>(sizeof(SeatResultRecord)) ||
      header.entryCount < 0 || header.entryCount > kMaxTableSeats ||
      size < sizeof(header) + sizeof(SeatResultRecord) * header.entryCount) {
    Log().Write("result notice not well formed; ignored");
    return -1;
  }
  int applied = 0;
  for (int i = 0; i < header.entryCount; ++i) {
    SeatResultRecord e;
    // Copied out rather than cast, as the bytes may not be aligned for the record.
    std::memcpy(&e, data + sizeof(header) + sizeof(e) * i, sizeof(e));
    TablePlayer* p = GetSeatPlayer(e.seat);
    if (!p || p->userId != e.userId) continue;
    // Built from the score before the hand, not from the player's current score, so applying the
    // same notice twice does not count the result twice.
    p->score = SaturateToInt32(static_cast<int64_t>(e.scoreBefore) + e.pointResult);
    // Silver stops at 0: 50 before and a result of -80 leaves 0.
    p->silver = SaturateToInt32(
        std::max<int64_t>(0, static_cast<int64_t>(e.silverBefore) + e.silverResult));
    p->level = std::clamp<int32_t>(e.level, 0, kLevelCount - 1);
    ++applied;
  }
  return applied;
}

bool CTableRuleBase::FillLevelTitles(LevelTitle out[kMaxTableSeats]) const {
  if (AnySeatHasKindC(0x1)) return false;
  // Runs over the whole array, so entries past the table's seat count are blanked too.
  for (int s = 0; s < kMaxTableSeats; ++s) {
    out[s] = LevelTitle{};
    const TablePlayer* p = s < seatCount_ ? seatPlayers_[s] : nullptr;
    if (p) out[s] = levelTitles_[std::clamp<int32_t>(p->level, 0, kLevelCount - 1)];
  }
  return true;
}

int32_t CTableRuleBase::LookerOnWord(int32_t userId) const {
  const TablePlayer* p = GetLookerOnRecord(userId);
  return p ? p->shuffleWord13 : 0;
}

size_t CTableRuleBase::FillLookerOnNotice(int seat, uint8_t* buffer, size_t size,
                                          int32_t callerWord) const {
  if (!IsValidSeatIndex(seat)) return 0;
  std::vector<int32_t> ids;
  for (const auto& entry : lookers_[seat]) ids.push_back(entry.first);
  // The map has no defined order; sorting makes the notice the same for the same set of
  // lookers-on.
  std::sort(ids.begin(), ids.end());
  NoticeHeader header;
  FillNoticeHeader(header, callerWord, static_cast<int>(ids.size()), sizeof(int32_t));
  return WriteNotice(buffer, size, header, ids.data(), static_cast<int>(ids.size()));
}

int32_t CTableRuleBase::AddToAccumulated(int32_t userId, int32_t amount) {
  auto it = users_.find(userId);
  if (it == users_.end()) return 0;
  TablePlayer& p = *it->second;
  // Added in 64 bits, since a 32-bit sum could overflow before it is limited.
  p.accumulated = SaturateToInt32(static_cast<int64_t>(p.accumulated) + amount);
  return p.accumulated;
}

size_t CTableRuleBase::FillTakingPartNotice(uint8_t* buffer, size_t size,
                                            int32_t callerWord) const {
  SeatsRecordEntry entries[kMaxTableSeats];
  int n = 0;
  for (int s = 0; s < seatCount_; ++s) {
    // TakingPart has to be false for an empty seat, because the player is dereferenced next.
    // Skipped seats leave no gap: entries are packed, so an index is not a seat number.
    if (!TakingPart(s)) continue;
    MakeSeatsEntry(*seatPlayers_[s], s, entries[n++]);
  }
  NoticeHeader header;
  FillNoticeHeader(header, callerWord, n, sizeof(SeatsRecordEntry));
  return WriteNotice(buffer, size, header, entries, n);
}
