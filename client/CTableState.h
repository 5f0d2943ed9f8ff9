// The client's table state: its copy of what the server's rule object knows
// about the table and the hand (the table record, the card block, the hand
// result, laid out as the server sends them), the per-seat ready bits and
// the own seat's exit-request bookkeeping. Written by the table entry and
// the notification handlers, read by the table window, the view and the
// replay code. User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/HandRecords.h"

class CTableStateBase {
 public:
  virtual ~CTableStateBase() = default;

  virtual int IsHandStarted() const = 0;
  virtual int32_t GetTableWord12() const = 0;
  virtual int IsSeatReady(int seat) const = 0;
  virtual int32_t GetTableFlags() const = 0;
  virtual void SetTableFlags(int32_t value) = 0;
  virtual int32_t GetHandsStarted() const = 0;
  virtual int32_t GetBaseSilver() const = 0;
  virtual int32_t GetBaseScore() const = 0;
  virtual int32_t GetSeatOnTurn() const = 0;
  virtual int32_t GetFirstSeat() const = 0;
  virtual void ResetCardBlock() = 0;
  virtual void SetSeatOnTurn(int32_t seat) = 0;
  virtual bool SetSeatReady(const void* record, size_t length) = 0;
  // Clears the exit-request count and time. The table state's own form
  // (CTableState::ClearReadyBits) clears the ready bits instead.
  virtual void ResetExitRequest();

  // Exit requests the own user has sent at this table, and the tick count
  // of the last one (0: none pending).
  uint32_t GetExitRequestCount() const { return exitRequestCount_; }
  uint32_t GetExitRequestTime() const { return exitRequestTime_; }
  void NoteExitRequest(uint32_t tick) {
    ++exitRequestCount_;
    exitRequestTime_ = tick;
  }
  void ClearExitRequestTime() { exitRequestTime_ = 0; }

 protected:
  uint32_t exitRequestCount_ = 0;
  uint32_t exitRequestTime_ = 0;
};

// The three records, contiguous in this order.
struct TableStateRecords {
  TableRecord table;
  CardBlock cardBlock;
  HandResultRecord handResult;
};
static_assert(sizeof(TableStateRecords) == 1096 + 8240 + 1268,
              "the records are contiguous");

class CTableState : public CTableStateBase {
 public:
  // Everything zero, then the card block reset.
  CTableState();

  int IsHandStarted() const override;
  int32_t GetTableWord12() const override;
  // 1 when the seat's ready bit (0x2 of its flag word) is set; 0 for a
  // seat outside 0..7.
  int IsSeatReady(int seat) const override;
  int32_t GetTableFlags() const override;
  void SetTableFlags(int32_t value) override;
  int32_t GetHandsStarted() const override;
  int32_t GetBaseSilver() const override;
  int32_t GetBaseScore() const override;
  int32_t GetSeatOnTurn() const override;
  int32_t GetFirstSeat() const override;
  // Zeroes the card block, then ResetCardBlock of the rules on it.
  void ResetCardBlock() override;
  void SetSeatOnTurn(int32_t seat) override;
  // Sets the ready bit of the seat in word 3 of a record of at least 16
  // bytes (notification 201160). False, logged, for a shorter record or a
  // seat outside 0..7.
  bool SetSeatReady(const void* record, size_t length) override;
  // Clears the ready bit of all eight seats; the exit-request fields stay.
  void ResetExitRequest() override;
  void ClearReadyBits() { ResetExitRequest(); }

  HandResultRecord* GetHandResult() { return &records_.handResult; }
  CardBlock* GetCardBlock() { return &records_.cardBlock; }
  CardBlock* GetCardBlockB() { return &records_.cardBlock; }
  TableRecord* GetTableRecord() { return &records_.table; }
  const CardBlock& CardBlockCopy() const { return records_.cardBlock; }
  const TableRecord& TableRecordCopy() const { return records_.table; }
  const HandResultRecord& HandResultCopy() const { return records_.handResult; }
  int32_t GetHeaderWord18() const;
  int32_t GetHeaderWord19() const;
  int GetRuleFlag() const { return 1; }
  int32_t GetTurnTimeLimit() const;
  int32_t GetHeaderWord17() const;
  // Seats outside 0..7 are ignored.
  void ClearSeatReady(int seat);
  // Clears the ready bits, puts the first 568 bytes of the record (the hand
  // header) at the start of the card block and zeroes the hand result.
  // Refuses (false, logged, nothing changed) a record under 568 bytes.
  bool LoadHandHeader(const void* record, size_t length);
  // Clears the flags word (no hand running) and puts the first 1268 bytes
  // into the hand result. Refuses a record under 1268 bytes.
  bool LoadHandResult(const void* record, size_t length);
  // Copies at most the record's size of the data to the start of the table
  // record (the table entry's reply 210200) or of the card block (201140,
  // 210210, 210220); nothing for a length of 0 or less.
  void CopyTableRecord(const void* data, int64_t length);
  void CopyCardBlock(const void* data, int64_t length);
  // Replaces the whole card block with a snapshot (211160); refuses one
  // under 8240 bytes.
  bool LoadCardBlockSnapshot(const void* data, size_t length);

 private:
  int32_t* SeatFlag(int seat);
  TableStateRecords records_;
};
