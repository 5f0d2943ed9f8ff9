/*
 * Holds the client's copy of the table record, the card block and the hand result in one
 * contiguous block and answers questions about the table straight from it. Ready bits live in the
 * table record's seat flags and the hand's state in the card block's header, so each can be
 * replaced without the other. LoadHandHeader opens a hand by dropping the ready bits and the old
 * result; LoadHandResult ends it by zeroing the flags word. The Load methods refuse short input
 * before changing anything, while the Copy methods accept a partial block.
 */
#include "client/CTableState.h"

#include <cstring>

#include "net/QefLog.h"

namespace {

constexpr int32_t kReadyBit = 0x2;
constexpr int32_t kHandStartedBit = 0x1;

// Keeps a seat number taken from a record from indexing outside seatFlags: -1 and 8 are both
// turned away.
bool ValidSeat(int seat) { return seat >= 0 && seat < kMaxTableSeats; }

}  // namespace

void CTableStateBase::ResetExitRequest() {
  exitRequestCount_ = 0;
  exitRequestTime_ = 0;
}

CTableState::CTableState() {
  // The zeroing must come first: the records have no initialisers, and the rules' reset touches
  // the card block alone.
  memset(&records_, 0, sizeof records_);
  ::ResetCardBlock(&records_.cardBlock);
}

int CTableState::IsHandStarted() const {
  return (records_.cardBlock.header.tableFlags & kHandStartedBit) ? 1 : 0;
}
int32_t CTableState::GetTableWord12() const {
  return records_.cardBlock.header.allSeatsFlag4;
}
int CTableState::IsSeatReady(int seat) const {
  if (!ValidSeat(seat)) return 0;
  return (records_.table.seatFlags[seat] & kReadyBit) ? 1 : 0;
}
int32_t CTableState::GetTableFlags() const {
  return records_.cardBlock.header.tableFlags;
}
void CTableState::SetTableFlags(int32_t value) {
  records_.cardBlock.header.tableFlags = value;
}
int32_t CTableState::GetHandsStarted() const {
  return records_.cardBlock.header.handCount;
}
int32_t CTableState::GetBaseSilver() const {
  return records_.cardBlock.header.silverPerPoint;
}
int32_t CTableState::GetBaseScore() const {
  return records_.cardBlock.header.pointsPerResult;
}
int32_t CTableState::GetSeatOnTurn() const {
  return records_.cardBlock.header.turnSeat;
}
int32_t CTableState::GetFirstSeat() const {
  return records_.cardBlock.header.firstSeat;
}
void CTableState::ResetCardBlock() {
  memset(&records_.cardBlock, 0, sizeof records_.cardBlock);
  ::ResetCardBlock(&records_.cardBlock);
}
void CTableState::SetSeatOnTurn(int32_t seat) {
  records_.cardBlock.header.turnSeat = seat;
}

int32_t* CTableState::SeatFlag(int seat) {
  return ValidSeat(seat) ? &records_.table.seatFlags[seat] : nullptr;
}

bool CTableState::SetSeatReady(const void* record, size_t length) {
  if (!record || length < 16) {
    QefLogWrite("TableState: ready record of %llu bytes dropped (16 needed)",
                (unsigned long long)length);
    return false;
  }
  int32_t seat;
  // Word 3 starts at byte 12, so 16 bytes just cover it; memcpy reads it whatever the record's
  // alignment. A 5 there sets 0x2 in seatFlags[5]; an 8 gets null from SeatFlag and the record is
  // dropped.
  memcpy(&seat, static_cast<const uint8_t*>(record) + 12, sizeof seat);
  int32_t* flag = SeatFlag(seat);
  if (!flag) {
    QefLogWrite("TableState: ready record for seat %d dropped", seat);
    return false;
  }
  *flag |= kReadyBit;
  return true;
}

void CTableState::ResetExitRequest() {
  // Other bits of the word survive: 0x7 becomes 0x5.
  for (int32_t& flag : records_.table.seatFlags) flag &= ~kReadyBit;
}

int32_t CTableState::GetHeaderWord18() const {
  return records_.cardBlock.header.const90;
}
int32_t CTableState::GetHeaderWord19() const {
  return records_.cardBlock.header.const3;
}
int32_t CTableState::GetTurnTimeLimit() const {
  return records_.cardBlock.header.turnSeconds;
}
int32_t CTableState::GetHeaderWord17() const {
  return records_.cardBlock.header.zero17;
}

void CTableState::ClearSeatReady(int seat) {
  if (int32_t* flag = SeatFlag(seat)) *flag &= ~kReadyBit;
}

bool CTableState::LoadHandHeader(const void* record, size_t length) {
  if (!record || length < sizeof(HandHeaderRecord)) {
    QefLogWrite("TableState: hand header of %llu bytes dropped (%llu needed)",
                (unsigned long long)length,
                (unsigned long long)sizeof(HandHeaderRecord));
    return false;
  }
  ClearReadyBits();
  // The flags word arrives with the header, so the record decides what IsHandStarted answers next.
  // The card block beyond the header keeps its content.
  memcpy(&records_.cardBlock.header, record, sizeof(HandHeaderRecord));
  memset(&records_.handResult, 0, sizeof records_.handResult);
  return true;
}

bool CTableState::LoadHandResult(const void* record, size_t length) {
  if (!record || length < sizeof(HandResultRecord)) {
    QefLogWrite("TableState: hand result of %llu bytes dropped (%llu needed)",
                (unsigned long long)length,
                (unsigned long long)sizeof(HandResultRecord));
    return false;
  }
  // The whole word goes, not just the started bit. This waits until the size check has passed, so
  // a refused result leaves the hand running.
  records_.cardBlock.header.tableFlags = 0;
  memcpy(&records_.handResult, record, sizeof(HandResultRecord));
  return true;
}

void CTableState::CopyTableRecord(const void* data, int64_t length) {
  // The length is signed: a negative one must leave here, since the cast to size_t would turn it
  // into a huge count.
  if (!data || length <= 0) return;
  // A short block replaces only the front: 100 bytes leave the other 996 as they were, and 2000
  // are cut to 1096.
  const size_t n = length < int64_t(sizeof(TableRecord)) ? size_t(length)
                                                         : sizeof(TableRecord);
  memcpy(&records_.table, data, n);
}

void CTableState::CopyCardBlock(const void* data, int64_t length) {
  if (!data || length <= 0) return;
  const size_t n = length < int64_t(sizeof(CardBlock)) ? size_t(length)
                                                       : sizeof(CardBlock);
  memcpy(&records_.cardBlock, data, n);
}

bool CTableState::LoadCardBlockSnapshot(const void* data, size_t length) {
  if (!data || length < sizeof(CardBlock)) {
    QefLogWrite("TableState: card block snapshot of %llu bytes dropped "
                "(%llu needed)", (unsigned long long)length,
                (unsigned long long)sizeof(CardBlock));
    return false;
  }
  // Needing the full size, unlike CopyCardBlock, rules out a mix of old and new content.
  memcpy(&records_.cardBlock, data, sizeof(CardBlock));
  return true;
}
