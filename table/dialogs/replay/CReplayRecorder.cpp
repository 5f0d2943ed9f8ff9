/*
 * Fills and reads back the normal variant's start data. When a recording begins, the application's
 * table and player state is copied into one table block followed by one block per seat, appended
 * to the shared writer. On loading, the same blocks are taken from the reader and put back into
 * the application, after which the frame's table view is reset. Seat blocks carry their seat by
 * position, so writing and restoring must keep the same order.
 */
#include "table/dialogs/replay/CReplayRecorder.h"

#include <algorithm>
#include <cstring>

#include "client/CTableClient.h"
#include "client/CTableState.h"
#include "engine/widgets/ImageButton.h"
#include "table/frame/GameFrame.h"

namespace {
// The index counts 32-bit words, so word 8 is read at byte 32 of the card block. Without a table
// the answer is 0.
int32_t CardWord(CTableState* table, int index) {
  if (table == nullptr) return 0;
  int32_t v = 0;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(table->GetCardBlock()) + 4 * index, 4);
  return v;
}
}  // namespace

ReplayIdentity CReplayRecorder::Identity() {
  ReplayIdentity id;
  if (app_ == nullptr) return id;
  product_ = app_->GetProductName();
  // Points into the member string; a local one would be gone before the writer uses the identity.
  id.productName = product_.c_str();
  id.gameId = app_->GetGameId();
  id.versionMajor = app_->GetVersionMajor();
  id.versionMinor = app_->GetVersionMinor();
  id.userId = app_->GetUserId();
  id.mySeat = app_->GetMySeat();
  return id;
}

void CReplayRecorder::WriteTableBlock() {
  // Depends on BeginRecording having run first; otherwise no block is written.
  if (app_ == nullptr || !IsRecording()) return;
  ReplayTableBlock b{};
  b.roomId = app_->GetRoomId();
  b.tableId = app_->GetTableId();
  b.seatCount = std::min<int32_t>(app_->GetSeatCount(), kReplayMaxSeats);
  b.roomOptions = app_->GetRoomOptions();
  b.hasRoomOption4 = app_->HasRoomOption4();
  CTableState* table = app_->GetTableState();
  b.cardWord8 = CardWord(table, 8);
  b.cardWord13 = CardWord(table, 13);
  b.cardWord10 = CardWord(table, 10);
  b.cardWord9 = CardWord(table, 9);
  b.roomOptionsEx = app_->GetRoomOptionsEx();
  writer_.AppendBlock(&b, sizeof b);
  // Uses the capped count stored in the block, so the number of seat blocks agrees with what the
  // table block says.
  for (int32_t s = 0; s < b.seatCount; ++s) WriteSeatBlock(s);
}

void CReplayRecorder::WriteSeatBlock(int32_t seat) {
  ReplaySeatBlock b{};
  const PlayerRecord* p = app_ != nullptr ? app_->SeatRecord(seat) : nullptr;
  if (p != nullptr) {
    b.userId = p->userId;
    b.status = p->status;
    b.kind = p->kind;
    b.seat = p->seat;
    b.word17 = p->word17;
    b.word18 = p->word18;
    b.word19 = p->word19;
    CopyReplayString(b.nickname, sizeof b.nickname, p->nickname);
    CopyReplayString(b.secondName, sizeof b.secondName, p->secondName);
    b.silver = p->silver;
    b.level = p->level;
    CopyReplayString(b.levelTitle, sizeof b.levelTitle, p->levelTitle);
    b.score = p->score;
    b.word28 = p->word28;
    b.hands[0] = p->handsWon;
    b.hands[1] = p->handsLost;
    b.hands[2] = p->handsDrawn;
    b.hands[3] = p->handsPlayed;
    b.hands[4] = p->word34;
  }
  // Appended for an empty seat as well, as zeros. Skipping it would shift every later seat down by
  // one when read back.
  writer_.AppendBlock(&b, sizeof b);
}

void CReplayRecorder::RestoreStartData() {
  const auto* table = static_cast<const ReplayTableBlock*>(GetTableBlock());
  if (app_ == nullptr || table == nullptr) return;
  ReplayTableBlock ids;
  std::memcpy(&ids, table, sizeof ids);
  // The copy's count is replaced by the reader's usable count, the same bound as the loop below,
  // so the application is not told of more seats than are restored.
  ids.seatCount = reader_.UsedSeatCount();
  app_->SetTableIds(&ids, sizeof ids);
  for (int32_t s = 0; s < reader_.UsedSeatCount(); ++s) {
    const auto* seat = static_cast<const ReplaySeatBlock*>(GetSeatBlock(s));
    PlayerRecord* p = app_->SeatRecord(s);
    // Stops at the first missing block or player record; seats after it keep what they had.
    if (seat == nullptr || p == nullptr) break;
    ReplaySeatBlock copy;
    std::memcpy(&copy, seat, sizeof copy);  // the stream need not be aligned
    app_->PlayerFromServerRecord(p, copy);
  }
}

void CReplayRecorder::SignalStart() {
  if (GameFrame* root = app_ != nullptr ? app_->GetRootScene() : nullptr) root->ResetTableView();
}

void CReplayRecorder::UpdateButtons() {
  // The base goes first, since its refresh sets the buttons and could undo the switch-off below.
  CReplayBoard::UpdateButtons();
  // The normal board keeps the previous step off while it is switched off.
  if (PreviousStepOff() && GetPreviousButton() != nullptr) GetPreviousButton()->SetEnabled(false);
}
