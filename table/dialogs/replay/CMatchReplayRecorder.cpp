/*
 * Moves a match table's start data between the application and a replay file. Recording writes one
 * table block followed by a block per seat; playback lays the file's fields over copies of the
 * application's own records and hands them back in a single buffer. Both directions use the same
 * word positions and text fields, so a change to one needs the same change in the other.
 */
#include "table/dialogs/replay/CMatchReplayRecorder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "client/CTableClient.h"
#include "client/ClientRecords.h"
#include "engine/core/util/GameLog.h"
#include "table/frame/GameFrame.h"

namespace {
// The application's match table block keeps its long string in the 84
// bytes from byte 160 to its end; the file's field has 192.
constexpr size_t kBlockLongTextOffset = 160;
constexpr size_t kBlockLongTextBytes = sizeof(ReplayBlock) - kBlockLongTextOffset;
// Stops the build if ReplayBlock changes size: 160 + 84 makes 244 bytes, and the offsets here
// depend on that.
static_assert(kBlockLongTextBytes == 84, "the long string fills the block's last 84 bytes");
constexpr size_t kBlockWords29 = 29;

// Copies a NUL-terminated text from a field of `from` bytes into a field of
// `to` bytes, cut to fit (never splitting a double-byte character) and
// zero-filled.
void CopyField(char* to, size_t toBytes, const char* from, size_t fromBytes) {
  // The length is bounded by the source field, so a field filled to its end without a NUL is still
  // read within its bytes. The string then supplies the terminator that CopyReplayString needs.
  std::string text(from, static_cast<size_t>(ReplayStringLength(from, static_cast<int32_t>(fromBytes))));
  CopyReplayString(to, static_cast<int32_t>(toBytes), text.c_str());
}
}  // namespace

ReplayIdentity CMatchReplayRecorder::Identity() {
  ReplayIdentity id;
  if (app_ == nullptr) return id;
  // The identity carries bare pointers, so the strings are kept in members that outlive this call.
  // The next call replaces them, and pointers from an earlier identity should not be kept.
  product_ = app_->GetProductName();
  matchName_ = app_->GetMatchName();
  id.productName = product_.c_str();
  id.versionMajor = app_->GetVersionMajor();
  id.versionMinor = app_->GetVersionMinor();
  id.userId = app_->GetUserId();
  id.mySeat = app_->GetMySeat();
  id.matchName = matchName_.c_str();
  id.blockWord1 = app_->GetReplayBlockWord1();
  return id;
}

void CMatchReplayRecorder::WriteTableBlock() {
  if (app_ == nullptr || !IsRecording()) return;
  const ReplayBlock& block = app_->Replay();
  // Zeroed first, so bytes that no field fills reach the file as zeros.
  MatchReplayTableBlock b{};
  b.roomId = block.roomId;
  b.blockWord1 = block.value1;
  b.tableId = block.tableId;
  // Bounds the loop below as well: a negative count writes no seats, and one above kReplayMaxSeats
  // writes only that many.
  b.playerCount = std::max(0, std::min<int32_t>(block.seatCount, kReplayMaxSeats));
  // Word 29 begins at byte 4 * 29 = 116 of the block.
  std::memcpy(b.words29to35, reinterpret_cast<const uint8_t*>(&block) + 4 * kBlockWords29, sizeof b.words29to35);
  CopyField(b.shortText, sizeof b.shortText, block.systemName, sizeof block.systemName);
  CopyField(b.longText, sizeof b.longText, reinterpret_cast<const char*>(&block) + kBlockLongTextOffset,
            kBlockLongTextBytes);
  writer_.AppendBlock(&b, sizeof b);
  for (int32_t s = 0; s < b.playerCount; ++s) WriteSeatBlock(s);
}

void CMatchReplayRecorder::WriteSeatBlock(int32_t seat) {
  // A seat without a record is still written, as zeros, so the blocks after it keep their seat
  // positions.
  MatchReplaySeatBlock b{};
  const MatchSeatRecord* r = app_ != nullptr ? app_->MatchSeat(seat) : nullptr;
  if (r != nullptr) {
    // The unnamed fields are reached by word index, so a change to MatchSeatRecord's layout
    // changes what is stored here.
    const auto* words = reinterpret_cast<const int32_t*>(r);
    std::memcpy(b.words0to4, words, sizeof b.words0to4);
    CopyField(b.name, sizeof b.name, r->nickname, sizeof r->nickname);
    CopyField(b.secondName, sizeof b.secondName, r->secondName, sizeof r->secondName);
    b.word24 = words[24];
    b.word25 = words[25];
    b.word66 = words[66];
    std::memcpy(b.words46to53, words + 46, sizeof b.words46to53);
  }
  writer_.AppendBlock(&b, sizeof b);
}

void CMatchReplayRecorder::RestoreStartData() {
  const auto* t = static_cast<const MatchReplayTableBlock*>(GetTableBlock());
  if (app_ == nullptr || t == nullptr) return;
  // The application's block and seat records take the file's fields; the
  // rest of them stays. ApplyReplayStartBlock then sets the ids and fills
  // each seat's player record from its match record.
  const int32_t count = reader_.UsedSeatCount();
  // One contiguous buffer: the block first, then the seat records in order. With three seats the
  // last record starts at sizeof(ReplayBlock) + 2 * sizeof(MatchSeatRecord).
  std::vector<uint8_t> start(sizeof(ReplayBlock) + size_t(count) * sizeof(MatchSeatRecord));
  // Starts from a copy of the application's block, so fields the file does not carry keep their
  // present values.
  ReplayBlock block = app_->Replay();
  block.roomId = t->roomId;
  block.value1 = t->blockWord1;
  block.tableId = t->tableId;
  // The count comes from the reader, not from the table block's playerCount, and it is the same
  // number that sized the buffer.
  block.seatCount = count;
  std::memcpy(reinterpret_cast<uint8_t*>(&block) + 4 * kBlockWords29, t->words29to35, sizeof t->words29to35);
  CopyField(block.systemName, sizeof block.systemName, t->shortText, sizeof t->shortText);
  CopyField(reinterpret_cast<char*>(&block) + kBlockLongTextOffset, kBlockLongTextBytes, t->longText,
            sizeof t->longText);
  std::memcpy(start.data(), &block, sizeof block);
  for (int32_t s = 0; s < count; ++s) {
    MatchSeatRecord r{};
    // The application's record is the base; a seat without one starts from zeros.
    if (const MatchSeatRecord* own = app_->MatchSeat(s)) r = *own;
    const void* seatBlock = GetSeatBlock(s);
    if (seatBlock == nullptr) {
      WriteRunLog("match replay: seat block %d missing; the seat keeps its record", s);
      std::memcpy(start.data() + sizeof block + size_t(s) * sizeof r, &r, sizeof r);
      continue;
    }
    MatchReplaySeatBlock b;
    // Copied into a local block, so the file's bytes need no particular alignment.
    std::memcpy(&b, seatBlock, sizeof b);
    auto* words = reinterpret_cast<int32_t*>(&r);
    std::memcpy(words, b.words0to4, sizeof b.words0to4);
    CopyField(r.nickname, sizeof r.nickname, b.name, sizeof b.name);
    CopyField(r.secondName, sizeof r.secondName, b.secondName, sizeof b.secondName);
    words[24] = b.word24;
    words[25] = b.word25;
    words[66] = b.word66;
    std::memcpy(words + 46, b.words46to53, sizeof b.words46to53);
    std::memcpy(start.data() + sizeof block + size_t(s) * sizeof r, &r, sizeof r);
  }
  // Handed over only when all seats are filled in, so the application gets the start data in one
  // call.
  app_->ApplyReplayStartBlock(start.data(), start.size());
}

// Does nothing without an application or a root scene.
void CMatchReplayRecorder::SignalStart() {
  if (GameFrame* root = app_ != nullptr ? app_->GetRootScene() : nullptr) root->ShowRoundNotice();
}
