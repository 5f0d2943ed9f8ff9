// Roster updates from the server's records and the results of the table
// and match entry.
#include <cstring>

#include "client/CGameAppData.h"
#include "net/QefLog.h"

namespace {

// Seats are array indexes, so the functions that take a seat number from a payload test it here
// before they touch seats_ or matchSeats_.
bool ValidSeat(int32_t seat) { return seat >= 0 && seat < kClientSeats; }

// A score or silver amount before a hand plus its change, as the server's
// own 32-bit sums wrap: amounts past the range are no amounts anyone holds,
// and their sum must not be left undefined.
int32_t AmountAfter(int32_t before, int32_t change) { return int32_t(uint32_t(before) + uint32_t(change)); }

// Copies a record out of the payload with memcpy, because the bytes at that offset need not be
// aligned for T. There is no bounds check here: callers must first have passed LongEnough, and
// CountFits as well for records after the head. T has to be a plain, trivially copyable struct.
template <typename T>
T ReadRecord(const void* data, size_t at = 0) {
  T value;
  memcpy(&value, static_cast<const uint8_t*>(data) + at, sizeof value);
  return value;
}

// A list of count records of recordSize bytes after a head of headSize
// bytes: at most 8, all inside the payload.
bool CountFits(const char* what, int32_t count, size_t headSize,
               size_t recordSize, size_t length) {
  // The negative test has to come first: converted to size_t, a count of -1 would become a huge
  // number and make the size sum meaningless. The upper limit also lets callers use the count as a
  // bound for the per-seat arrays.
  if (count < 0 || count > kClientSeats ||
      headSize + size_t(count) * recordSize > length) {
    QefLogWrite("%s with %d records in %llu bytes dropped", what, count,
                (unsigned long long)length);
    return false;
  }
  return true;
}

bool LongEnough(const char* what, const void* data, size_t length,
                size_t needed) {
  // A null pointer is refused together with a short payload and shares its log line, so a logged
  // length that looks sufficient means the data was null.
  if (!data || length < needed) {
    QefLogWrite("%s of %llu bytes dropped (%llu needed)", what,
                (unsigned long long)length, (unsigned long long)needed);
    return false;
  }
  return true;
}

// The names, the purse and the level: the same fields in every form of a
// player's record.
template <typename To, typename From>
void CopyNamesAndPurse(To* to, const From& from) {
  CopyTextField(to->nickname, sizeof to->nickname, from.nickname, sizeof from.nickname);
  CopyTextField(to->secondName, sizeof to->secondName, from.secondName, sizeof from.secondName);
  to->silver = from.silver;
  to->level = from.level;
}

}  // namespace

// Inverse of PlayerFromServerUser, apart from the fields only one side has. The word numbers
// differ between the two layouts, so the pairs have to be changed in both functions together:
// word17 here is word5 there, and this side's word29 is the other's word7, not its word29.
void CGameAppData::ServerUserFromPlayer(ServerUserRecord* out,
                                        const PlayerRecord& p) {
  // Clearing first leaves no stale bytes in fields or padding that the assignments below don't
  // reach.
  memset(out, 0, sizeof *out);
  out->userId = p.userId;
  out->status = p.status;
  out->kind = p.kind;
  out->hallTable = p.hallTable;
  out->seat = p.seat;
  out->word5 = p.word17;
  out->word6 = p.word18;
  out->word7 = p.word29;
  out->word8 = p.word19;
  CopyNamesAndPurse(out, p);
  out->score = p.score;
  out->word24 = p.word28;
  out->handsWon = p.handsWon;
  out->handsLost = p.handsLost;
  out->handsDrawn = p.handsDrawn;
  out->handsPlayed = p.handsPlayed;
  out->word29 = p.word34;
}

// Writes only the fields the server's record carries; everything else in the player record keeps
// its value. Callers that need a fresh record run ClearSeats first.
void CGameAppData::PlayerFromServerUser(PlayerRecord* p,
                                        const ServerUserRecord& r) {
  p->userId = r.userId;
  p->status = r.status;
  p->kind = r.kind;
  p->hallTable = r.hallTable;
  p->seat = r.seat;
  p->word17 = r.word5;
  p->word18 = r.word6;
  p->word29 = r.word7;
  p->word19 = r.word8;
  CopyNamesAndPurse(p, r);
  // This form of the record has a level but no title, so the title is looked up by level in the
  // start list.
  const std::string title = GetStartListText(r.level);
  CopyTextField(p->levelTitle, sizeof p->levelTitle, title.c_str(),
                title.size());
  p->score = r.score;
  p->word28 = r.word24;
  p->handsWon = r.handsWon;
  p->handsLost = r.handsLost;
  p->handsDrawn = r.handsDrawn;
  p->handsPlayed = r.handsPlayed;
  p->word34 = r.word29;
  // Whole minutes, rounded toward zero: a word29 of 150 gives 2.
  p->minutes = r.word29 / 60;
}

// Unlike PlayerFromServerUser, this takes the level title from the record itself instead of the
// start list, and it leaves hallTable, word29 and minutes as they were.
void CGameAppData::PlayerFromServerRecord(PlayerRecord* p,
                                          const ServerPlayerRecord& r) {
  p->userId = r.userId;
  p->status = r.status;
  p->kind = r.kind;
  p->seat = r.seat;
  p->word17 = r.word17;
  p->word18 = r.word18;
  p->word19 = r.word19;
  CopyNamesAndPurse(p, r);
  CopyTextField(p->levelTitle, sizeof p->levelTitle, r.levelTitle,
                sizeof r.levelTitle);
  p->score = r.score;
  p->word28 = r.word28;
  p->handsWon = r.hands[0];
  p->handsLost = r.hands[1];
  p->handsDrawn = r.hands[2];
  p->handsPlayed = r.hands[3];
  p->word34 = r.hands[4];
}

// Checks the whole player list and reports where the bytes after it begin. The offset is written
// only on success and may be null when the caller wants just the check. With 3 records it is the
// head's size plus three times the record size.
bool CGameAppData::TablePlayersTail(const void* data, size_t length,
                                    size_t* tailOffset) {
  if (!LongEnough("Table players", data, length, sizeof(TablePlayersHeader)))
    return false;
  const auto head = ReadRecord<TablePlayersHeader>(data);
  if (!CountFits("Table players", head.count, sizeof head,
                 sizeof(ServerUserRecord), length))
    return false;
  if (tailOffset)
    *tailOffset = sizeof head + size_t(head.count) * sizeof(ServerUserRecord);
  return true;
}

// Replaces the roster with a list in seat order. Nothing is changed until the list has passed its
// checks, so a refused payload leaves the old roster in place.
bool CGameAppData::SetRosterFromList(const void* data, size_t length) {
  size_t tail = 0;
  if (!TablePlayersTail(data, length, &tail)) return false;
  const auto head = ReadRecord<TablePlayersHeader>(data);
  // The own seat is the position of the own user id among the head's ids: found at index 2, it
  // makes mySeat 2. An id of 0 stands for nobody and must not match, and when nothing matches
  // mySeat keeps its value.
  for (int32_t i = 0; i < head.count; ++i)
    if (head.userIds[i] == start_.userId && start_.userId != 0) {
      start_.mySeat = i;
      break;
    }
  start_.hallTable = head.tableId;
  table_.tableId = head.tableId;
  table_.playerCount = head.count;
  ClearSeats();
  // Record i goes to seat i whatever its own seat field says, which agrees with the own seat found
  // by index above.
  for (int32_t i = 0; i < head.count; ++i)
    PlayerFromServerUser(&seats_[i], ReadRecord<ServerUserRecord>(
                                         data, sizeof head + i * sizeof(ServerUserRecord)));
  return true;
}

// Updates records in place. There is no ClearSeats here, so fields the server's record doesn't
// carry survive the refresh, as do the seats past the count.
bool CGameAppData::RefreshSeatedPlayers(const void* data, size_t length) {
  if (!LongEnough("Seated players", data, length, sizeof(EnterRunningHeader)))
    return false;
  const auto head = ReadRecord<EnterRunningHeader>(data);
  if (!CountFits("Seated players", head.count, sizeof head,
                 sizeof(ServerUserRecord), length))
    return false;
  for (int32_t i = 0; i < head.count; ++i) {
    const auto r = ReadRecord<ServerUserRecord>(
        data, sizeof head + i * sizeof(ServerUserRecord));
    if (r.seat == start_.mySeat) continue;
    PlayerFromServerUser(&seats_[i], r);
  }
  return true;
}

// Replaces the roster from records that each name their seat, so their order in the payload
// doesn't matter and gaps between seats are allowed.
bool CGameAppData::SetRosterFromSeatList(const void* data, size_t length) {
  if (!LongEnough("Seat list", data, length, sizeof(SeatListHeader)))
    return false;
  const auto head = ReadRecord<SeatListHeader>(data);
  if (!CountFits("Seat list", head.count, sizeof head,
                 sizeof(ServerUserRecord), length))
    return false;
  // A bad own seat doesn't refuse the list: mySeat keeps its former value and the records are
  // still applied.
  if (ValidSeat(head.ownSeat)) start_.mySeat = head.ownSeat;
  else QefLogWrite("Seat list: own seat %d ignored", head.ownSeat);
  start_.hallTable = head.tableId;
  table_.tableId = head.tableId;
  table_.playerCount = head.count;
  ClearSeats();
  for (int32_t i = 0; i < head.count; ++i) {
    const auto r = ReadRecord<ServerUserRecord>(
        data, sizeof head + i * sizeof(ServerUserRecord));
    // One bad seat costs only its own record. Without this test the store below would write
    // outside seats_.
    if (!ValidSeat(r.seat)) {
      QefLogWrite("Seat list: record of user %d for seat %d dropped",
                  r.userId, r.seat);
      continue;
    }
    PlayerFromServerUser(&seats_[r.seat], r);
  }
  return true;
}

// Fills a player from a match seat record, for the replay block and the match seat reply. Level,
// title, score and kind are not touched: after ClearSeats they are zero, while OnMatchSeat keeps
// whatever seat 0 already had.
void CGameAppData::SetReplayPlayer(PlayerRecord* p, const MatchSeatRecord& r,
                                   int seat, int32_t tableNumber) {
  if (!p) return;
  p->userId = r.userId;
  p->status = r.status;
  CopyTextField(p->nickname, sizeof p->nickname, r.nickname,
                sizeof r.nickname);
  CopyTextField(p->secondName, sizeof p->secondName, r.secondName,
                sizeof r.secondName);
  p->word17 = r.word2;
  p->word18 = r.word3;
  p->word19 = r.word4;
  p->silver = r.matchSilver;
  p->word28 = r.word53;
  p->handsWon = r.hands[0];
  p->handsLost = r.hands[1];
  p->handsDrawn = r.hands[2];
  p->handsPlayed = r.hands[3];
  p->word34 = r.word54;
  p->hallTable = tableNumber;
  p->seat = seat;
  p->tableNumber = 0;
  memset(p->word38, 0, sizeof p->word38);
  p->word41 = 0;
  p->word42[0] = 0;
  // Meeting the own user id also moves the own seat and table to this record. The zero test keeps
  // an empty seat from matching while no user id is set.
  if (r.userId != 0 && r.userId == start_.userId) {
    start_.mySeat = seat;
    start_.hallTable = tableNumber;
  }
}

// Loads the block and its seats into matchSeats_, then builds the roster from them. Both checks
// come before the first write, so a refused block changes nothing.
bool CGameAppData::ApplyReplayStartBlock(const void* data, size_t length) {
  if (!LongEnough("Replay block", data, length, sizeof(ReplayBlock)))
    return false;
  const auto block = ReadRecord<ReplayBlock>(data);
  if (!CountFits("Replay block", block.seatCount, sizeof block,
                 sizeof(MatchSeatRecord), length))
    return false;
  replayBlock_ = block;
  SanitizeTextField(replayBlock_.systemName);
  SanitizeTextField(replayBlock_.systemNote);
  // Seats past the block's count must not keep records of an earlier match.
  memset(matchSeats_, 0, sizeof matchSeats_);
  for (int32_t s = 0; s < block.seatCount; ++s) {
    matchSeats_[s] = ReadRecord<MatchSeatRecord>(
        data, sizeof block + s * sizeof(MatchSeatRecord));
    SanitizeTextField(matchSeats_[s].nickname);
    SanitizeTextField(matchSeats_[s].secondName);
  }
  room_.roomId = block.roomId;
  table_.tableId = block.tableId;
  table_.playerCount = block.seatCount;
  ClearSeats();
  // Runs after the loop above because it copies the names already sanitized in matchSeats_.
  for (int32_t s = 0; s < block.seatCount; ++s)
    SetReplayPlayer(&seats_[s], matchSeats_[s], s, block.tableId);
  return true;
}

// Books one finished hand. A match updates only score and silver in matchSeats_; otherwise the
// seated players also get their new level, title and hand counts. The hand counts are incremented,
// so the same result applied twice counts twice.
bool CGameAppData::ApplyHandResult(const void* data, size_t length) {
  if (!LongEnough("Hand result", data, length, sizeof(HandResult)))
    return false;
  const auto result = ReadRecord<HandResult>(data);
  if (result.seatCount < 0 || result.seatCount > kClientSeats) {
    QefLogWrite("Hand result for %d seats dropped", result.seatCount);
    return false;
  }
  handResult_ = result;
  // Done on the stored copy before the loop below, which copies the titles as raw bytes.
  for (auto& title : handResult_.title) SanitizeTextField(title);
  const HandResult& r = handResult_;
  const bool bySilver = HasRoomOption4() != 0;
  if (IsMatch()) {
    for (int s = 0; s < r.seatCount; ++s) {
      matchSeats_[s].matchScore = AmountAfter(r.scoreBefore[s], r.pointResult[s]);
      matchSeats_[s].matchSilver = AmountAfter(r.scoreBefore[s], r.silverResult[s]);
    }
  } else {
    // The seat count is capped because the loop indexes arrays of kClientSeats entries.
    const int seats = GetSeatCount() < kClientSeats ? GetSeatCount()
                                                     : kClientSeats;
    for (int s = 0; s < seats; ++s) {
      PlayerRecord& p = seats_[s];
      // Bit s of the mask leaves seat s as it is: a mask of 5 skips seats 0 and 2. Empty seats are
      // skipped too.
      if (!p.userId || (r.unchangedMask & (1 << s))) continue;
      p.level = r.levelAfter[s];
      memcpy(p.levelTitle, r.title[s], sizeof p.levelTitle);
      p.score = AmountAfter(r.scoreBefore[s], r.pointResult[s]);
      p.silver = AmountAfter(r.silverBefore[s], r.silverResult[s]);
      ++p.handsPlayed;
      // The sign of one amount decides the hand. With 3 points won and 50 silver lost, the hand
      // counts as lost when the room goes by silver and as won otherwise; zero is a draw.
      const int32_t decide = bySilver ? r.silverResult[s] : r.pointResult[s];
      if (decide > 0) ++p.handsWon;
      else if (decide < 0) ++p.handsLost;
      else ++p.handsDrawn;
    }
  }
  AddHandScores(bySilver ? r.silverResult : r.pointResult);
  RefreshAdvertBar();
  RefreshUserList();
  UpdateUserList();
  RefreshPlayerDetail();
  return true;
}

// Accepts a payload shorter than the full record, as long as it holds the first 17 words.
bool CGameAppData::SetTableIds(const void* data, size_t length) {
  if (!LongEnough("Table ids", data, length, 17 * 4)) return false;
  TableIdsRecord r = {};
  // Copies whichever is smaller, payload or record. Fields a short payload doesn't reach stay zero
  // from the initializer, and extra bytes are ignored.
  memcpy(&r, data, length < sizeof r ? length : sizeof r);
  room_.roomId = r.roomId;
  table_.tableId = r.tableId;
  table_.playerCount = r.playerCount;
  room_.options = r.roomOptions;
  room_.optionsEx = r.roomOptionsEx;
  return true;
}

// Each accepted notice counts as a hand played and lost, whatever the sign of its changes. Score
// and silver are computed from the notice's own before values, so a repeated notice gives the same
// amounts but raises the hand counts again.
bool CGameAppData::ApplySeatResult(const void* data, size_t length) {
  if (!LongEnough("Seat result", data, length, sizeof(SeatResultNotice)))
    return false;
  const auto r = ReadRecord<SeatResultNotice>(data);
  if (!ValidSeat(r.seat)) {
    QefLogWrite("Seat result for seat %d dropped", r.seat);
    return false;
  }
  PlayerRecord& p = seats_[r.seat];
  if (!p.userId) return false;
  p.level = r.level;
  CopyTextField(p.levelTitle, sizeof p.levelTitle, r.levelTitle,
                sizeof r.levelTitle);
  p.score = AmountAfter(r.scoreBefore, r.scoreChange);
  p.silver = AmountAfter(r.silverBefore, r.silverChange);
  ++p.handsPlayed;
  ++p.handsLost;
  RefreshUserList();
  RefreshPlayerDetail();
  return true;
}

// Sets a seat's silver to an absolute amount. Five words are enough; later fields of the notice
// read as zero when absent.
bool CGameAppData::SetSeatSilver(const void* data, size_t length) {
  if (!LongEnough("Seat silver", data, length, 5 * 4)) return false;
  SeatSilverNotice r = {};
  memcpy(&r, data, length < sizeof r ? length : sizeof r);
  if (!ValidSeat(r.seat)) {
    QefLogWrite("Seat silver for seat %d dropped", r.seat);
    return false;
  }
  // Kind 0 and empty seats are turned down without a log line.
  if (r.kind == 0 || !seats_[r.seat].userId) return false;
  if (IsMatch()) matchSeats_[r.seat].matchSilver = r.silver;
  else seats_[r.seat].silver = r.silver;
  RefreshUserList();
  RefreshPlayerDetail();
  OnSeatSilverChanged(r);
  return true;
}

bool CGameAppData::ApplySeatValue(const void* data, size_t length) {
  if (!LongEnough("Seat value", data, length, sizeof(SeatValueNotice)))
    return false;
  const auto r = ReadRecord<SeatValueNotice>(data);
  // The seat must still hold the user the notice names, so a late notice can't change whoever sat
  // down since. User 0 is refused separately because it would match an empty seat.
  if (!ValidSeat(r.seat) || seats_[r.seat].userId != r.userId ||
      r.userId == 0) {
    QefLogWrite("Seat value of user %d for seat %d dropped", r.userId, r.seat);
    return false;
  }
  // Values are stored only for kind2 of 2 and the running game: kind 0 is silver, kind 1 is score.
  // Any other notice changes nothing here but still reaches OnSeatValueChanged and returns true.
  if (r.kind2 == 2 && r.gameId == start_.gameId) {
    if (r.kind == 0) {
      if (IsMatch()) matchSeats_[r.seat].matchSilver = r.value;
      else seats_[r.seat].silver = r.value;
    } else if (r.kind == 1) {
      if (IsMatch()) matchSeats_[r.seat].matchScore = r.value;
      else seats_[r.seat].score = r.value;
    }
    if (r.kind == 0 || r.kind == 1) RefreshUserList();
  }
  OnSeatValueChanged(r);
  return true;
}

// Replaces the nicknames of seated players from fixed-size entries, one per seat. A payload that
// ends early still returns true, with the names up to that point updated.
bool CGameAppData::SetSeatTexts(const void* data, size_t length) {
  if (!data) return false;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  const int seats = GetSeatCount() < kClientSeats ? GetSeatCount()
                                                   : kClientSeats;
  for (int s = 0; s < seats; ++s) {
    if (!seats_[s].userId) continue;
    // The place depends on the seat number, not on how many seats are taken: seat 2 starts at
    // twice the entry size even if seat 1 is empty.
    const size_t at = size_t(s) * kSeatTextEntrySize;
    if (at + kSeatTextEntrySize > length) {
      QefLogWrite("Seat texts of %llu bytes hold no entry for seat %d",
                  (unsigned long long)length,
                  s);
      // Later entries lie further on, so they can't fit either.
      break;
    }
    CopyTextField(seats_[s].nickname, sizeof seats_[s].nickname,
                  reinterpret_cast<const char*>(bytes + at),
                  sizeof seats_[s].nickname);
  }
  OnSeatNicknamesChanged(data, length);
  return true;
}

// Returns 1 only when the player is seated and the detail view was redrawn. A 0 can therefore also
// mean that the value was stored for someone who isn't seated.
int CGameAppData::SetPlayerWord19(const void* data, size_t length) {
  if (!LongEnough("Player word 19", data, length, sizeof(SeatWordNotice)))
    return 0;
  const auto r = ReadRecord<SeatWordNotice>(data);
  if (!ValidSeat(r.seat) || r.value < 0) return 0;
  PlayerRecord* p = FindPlayer(r.userId);
  if (!p || p->seat != r.seat || p->word19 == r.value) return 0;
  // With this room option and myTable at 0, changes for anyone but the own user are ignored.
  if (HasRoomOptionEx8() && start_.myTable == 0 && r.userId != start_.userId)
    return 0;
  p->word19 = r.value;
  RefreshUserList();
  if (IsSeatedPlayer(r.userId)) {
    RefreshPlayerDetail();
    return 1;
  }
  return 0;
}

// Sets or clears bit 0 of the status and leaves the other bits alone: 6 becomes 7 with a non-zero
// value, and 7 becomes 6 with zero. Returns 1 only on a real change and redraws nothing itself.
int CGameAppData::SetPlayerReadyBit(const void* data, size_t length) {
  if (!LongEnough("Player ready bit", data, length, sizeof(SeatWordNotice)))
    return 0;
  const auto r = ReadRecord<SeatWordNotice>(data);
  if (!ValidSeat(r.seat)) return 0;
  PlayerRecord* p = FindPlayer(r.userId);
  if (!p || p->seat != r.seat) return 0;
  const int32_t before = p->status;
  if (r.value) p->status |= 0x1;
  else p->status &= ~0x1;
  return p->status != before ? 1 : 0;
}

// Replaces only -1, the unset seat. The table and match entry handlers call this first, so the
// code after it doesn't meet -1 as a seat.
void CGameAppData::FixOwnSeat() {
  if (start_.mySeat == -1) start_.mySeat = 0;
}

void CGameAppData::OnEnterTableWaiting(const void* data, size_t length) {
  FixOwnSeat();
  FrameEnterTableWaiting(data, length);
}

void CGameAppData::OnEnterTableRunning(const void* data, size_t length) {
  FixOwnSeat();
  // Set before the frame's handler runs, so that the handler already finds the game running.
  SetGameRunning();
  FrameEnterTableRunning(data, length);
}

void CGameAppData::OnEnterTableResumed(const void* data, size_t length) {
  FixOwnSeat();
  SetGameRunning();
  FrameEnterTableResumed(data, length);
}

// Takes the reply as 82 words, 328 bytes: words 0 to 64 fill the seat record, and matchInfo_ is
// read from word 65 on. A short reply is dropped, though the own seat has been fixed by then.
void CGameAppData::OnMatchSeat(const void* data, size_t length) {
  FixOwnSeat();
  constexpr size_t kReplyWords = 82;
  if (!LongEnough("Match seat reply", data, length, kReplyWords * 4)) return;
  int32_t words[kReplyWords];
  memcpy(words, data, sizeof words);
  MatchSeatRecord& m = matchSeats_[0];
  memcpy(&m, words, 65 * 4);
  SanitizeTextField(m.nickname);
  SanitizeTextField(m.secondName);
  // Only 17 words remain from here, so matchInfo_ must not grow past 68 bytes.
  memcpy(&matchInfo_, words + 65, sizeof matchInfo_);
  // Word 74 lies beyond the 65 words copied into the seat record, so it is set separately.
  m.entryValue = words[74];
  // The match keeps its single player in seat 0. The names were sanitized above because this call
  // copies them into the roster.
  SetReplayPlayer(&seats_[0], m, 0, start_.hallTable);
  FrameMatchSeat();
}
