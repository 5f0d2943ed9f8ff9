// The client's table state.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/CTableState.h"
#include "tests/client/ClientTestSupport.h"

namespace {

// Checks how the table state takes in raw records: the load calls refuse short ones, the copy
// calls take what is given up to the record's size, and seats outside 0 to 7 are ignored. Each
// test starts with a fresh state, feeds it bytes made from the record structs or a plain fill, and
// reads them back through the getters. Ready bits live in the seat flag words; they are set by
// ready records and cleared by seat, through the base's reset or by loading a hand header.
std::vector<uint8_t> SeatReadyRecord(int32_t seat) {
  SeatBody b = {};
  b.prefix.seat = seat;
  return BytesOf(b);
}

TEST(TableStateTest, StartsEmptyWithAResetCardBlock) {
  CTableState t;
  EXPECT_EQ(t.GetSeatOnTurn(), 0);
  EXPECT_EQ(t.GetFirstSeat(), 0);
  for (int s = 0; s < 8; ++s) EXPECT_EQ(t.IsSeatReady(s), 0);
  // A reset block is not all zero: the level rank starts at 1 and the table seat at -1.
  EXPECT_EQ(t.GetCardBlock()->levelRank, 1);
  EXPECT_EQ(t.GetCardBlock()->tableSeat, -1);
  EXPECT_EQ(t.GetRuleFlag(), 1);
  EXPECT_EQ(t.GetExitRequestCount(), 0u);
  // Both getters must return the same address, so a change made through one shows in the other.
  EXPECT_EQ(t.GetCardBlock(), t.GetCardBlockB());
}

TEST(TableStateTest, ReadyBitsBySeatIgnoringSeatsOutsideTheTable) {
  CTableState t;
  LogCapture log;
  for (int32_t seat : {0, 3, 7}) {
    const auto r = SeatReadyRecord(seat);
    EXPECT_TRUE(t.SetSeatReady(r.data(), r.size()));
  }
  // The nearest values on both sides of 0 to 7 and one far away must be refused before they serve
  // as an index.
  for (int32_t seat : {-1, 8, 1 << 30}) {
    const auto r = SeatReadyRecord(seat);
    EXPECT_FALSE(t.SetSeatReady(r.data(), r.size()));
  }
  EXPECT_TRUE(log.Has("ready record for seat 8 dropped"));
  const auto shortRecord = SeatReadyRecord(1);
  // The vector holds a whole record; only the stated size makes it short. Seat 1 must stay not
  // ready, as checked below.
  EXPECT_FALSE(t.SetSeatReady(shortRecord.data(), 15));
  EXPECT_TRUE(log.Has("ready record of 15 bytes"));
  EXPECT_EQ(t.IsSeatReady(0) + t.IsSeatReady(3) + t.IsSeatReady(7), 3);
  EXPECT_EQ(t.IsSeatReady(1), 0);
  EXPECT_EQ(t.IsSeatReady(-1), 0);
  EXPECT_EQ(t.IsSeatReady(8), 0);
  // Other bits of the flag words stay.
  t.GetTableRecord()->seatFlags[3] |= 0x10;
  // The flag word now holds the ready bit and 0x10. A clear that set the whole word to 0 would
  // fail the last check.
  t.ClearSeatReady(3);
  t.ClearSeatReady(-5);
  EXPECT_EQ(t.IsSeatReady(3), 0);
  EXPECT_EQ(t.GetTableRecord()->seatFlags[3], 0x10);
}

TEST(TableStateTest, ClearReadyBitsKeepsTheExitRequest) {
  CTableState t;
  t.NoteExitRequest(4242);
  const auto r = SeatReadyRecord(2);
  t.SetSeatReady(r.data(), r.size());
  CTableStateBase& base = t;
  // Despite the name, the exit request noted above must survive this call with its count and time.
  base.ResetExitRequest();  // the table state's slot clears ready bits
  EXPECT_EQ(t.IsSeatReady(2), 0);
  EXPECT_EQ(t.GetExitRequestCount(), 1u);
  EXPECT_EQ(t.GetExitRequestTime(), 4242u);
}

TEST(TableStateTest, HandHeaderAndResultLoads) {
  CTableState t;
  LogCapture log;
  // The ready seats and the seat count are set first to show that loading a header clears both.
  for (int s : {1, 6}) {
    const auto r = SeatReadyRecord(s);
    t.SetSeatReady(r.data(), r.size());
  }
  t.GetHandResult()->seatCount = 4;
  HandHeaderRecord header = {};
  header.handCount = 5;
  header.silverPerPoint = 9;
  header.pointsPerResult = 10;
  header.allSeatsFlag4 = 12;
  header.firstSeat = 2;
  header.turnSeat = 3;
  header.tableFlags = 0x101;
  header.turnSeconds = 30;
  header.zero17 = 17;
  header.const90 = 90;
  header.const3 = 3;
  std::vector<uint8_t> bytes = BytesOf(header);
  bytes.resize(600, 0xAB);  // more than the header: only 568 bytes count
  // The table seat lies outside the header, so loading one must leave it as it was.
  const int32_t tableSeatBefore = t.GetCardBlock()->tableSeat;
  ASSERT_TRUE(t.LoadHandHeader(bytes.data(), bytes.size()));
  EXPECT_EQ(t.IsSeatReady(1) + t.IsSeatReady(6), 0);
  EXPECT_EQ(t.GetHandResult()->seatCount, 0);
  EXPECT_EQ(t.GetCardBlock()->tableSeat, tableSeatBefore);
  EXPECT_EQ(t.GetHandsStarted(), 5);
  EXPECT_EQ(t.GetBaseSilver(), 9);
  EXPECT_EQ(t.GetBaseScore(), 10);
  EXPECT_EQ(t.GetTableWord12(), 12);
  EXPECT_EQ(t.GetFirstSeat(), 2);
  EXPECT_EQ(t.GetSeatOnTurn(), 3);
  EXPECT_EQ(t.IsHandStarted(), 1);
  EXPECT_EQ(t.GetTurnTimeLimit(), 30);
  EXPECT_EQ(t.GetHeaderWord17(), 17);
  EXPECT_EQ(t.GetHeaderWord18(), 90);
  EXPECT_EQ(t.GetHeaderWord19(), 3);

  HandResultRecord result = {};
  result.seatCount = 4;
  result.winner = 77;
  ASSERT_TRUE(t.LoadHandResult(&result, sizeof result));
  // Loading the result ends the hand: the table flags fall from 0x101 to 0, while the first seat
  // taken from the header stays.
  EXPECT_EQ(t.IsHandStarted(), 0);
  EXPECT_EQ(t.GetTableFlags(), 0);
  EXPECT_EQ(t.GetFirstSeat(), 2);
  EXPECT_EQ(t.GetHandResult()->winner, 77);

  // Short records are refused and change nothing.
  const CTableState before = t;
  EXPECT_FALSE(t.LoadHandHeader(bytes.data(), 567));
  EXPECT_FALSE(t.LoadHandResult(&result, 1267));
  // The same 600 bytes were enough for a header but are too few for a whole card block.
  EXPECT_FALSE(t.LoadCardBlockSnapshot(bytes.data(), bytes.size()));
  // Comparing the whole block would show even a partial write by a refused load.
  EXPECT_EQ(memcmp(&before.CardBlockCopy(), &t.CardBlockCopy(), sizeof(CardBlock)), 0);
  EXPECT_EQ(t.GetHandResult()->winner, 77);
  EXPECT_TRUE(log.Has("hand header of 567 bytes dropped (568 needed)"));
  EXPECT_TRUE(log.Has("hand result of 1267 bytes dropped (1268 needed)"));
  EXPECT_TRUE(log.Has("card block snapshot of 600 bytes dropped"));
}

TEST(TableStateTest, CopiesAreBoundedByTheRecords) {
  CTableState t;
  std::vector<uint8_t> big(20000, 0x11);
  t.CopyTableRecord(big.data(), int64_t(big.size()));
  EXPECT_EQ(t.GetTableRecord()->spare270[3], 0x11111111);
  t.CopyCardBlock(big.data(), int64_t(big.size()));
  EXPECT_EQ(t.GetCardBlock()->zero2056[3], 0x11111111);
  // The hand result behind them is untouched.
  EXPECT_EQ(t.GetHandResult()->seatCount, 0);
  std::vector<uint8_t> few(8, 0x22);
  t.CopyCardBlock(few.data(), 8);
  EXPECT_EQ(t.GetCardBlock()->header.handId[7], 0x22);
  // A short copy replaces just its own bytes: 0 to 7 become 0x22 and byte 8 keeps 0x11 from the
  // copy before.
  EXPECT_EQ(t.GetCardBlock()->header.handId[8], 0x11);
  // The size is signed, so -4 must not turn into a huge unsigned length.
  t.CopyCardBlock(few.data(), -4);
  t.CopyCardBlock(nullptr, 100);
  t.ResetCardBlock();
  EXPECT_EQ(t.GetCardBlock()->levelRank, 1);
  EXPECT_EQ(t.GetCardBlock()->header.handCount, 0);
}

}  // namespace
