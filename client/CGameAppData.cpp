/*
 * Holds the room, table, match and roster records in fixed arrays inside the object and answers
 * lookups on them. Seat numbers are range-checked before they index an array, and FindPlayer
 * searches by user id through the seats first, then the lookers-on. A user id of 0 marks an empty
 * slot, so it never matches a player. Record pointers handed out point into the object itself, so
 * later roster changes show through them.
 */
#include "client/CGameAppData.h"

#include <cstring>

namespace {

bool ValidSeat(int seat) { return seat >= 0 && seat < kClientSeats; }

}  // namespace

// These records have no initializers in the class, so they are cleared here; the zero user ids
// make each seat and looker-on slot read as empty. Clearing by memset requires the record types to
// stay plain data, without members such as std::string.
CGameAppData::CGameAppData() {
  memset(&room_, 0, sizeof room_);
  memset(&table_, 0, sizeof table_);
  memset(seats_, 0, sizeof seats_);
  memset(lookersOn_, 0, sizeof lookersOn_);
  memset(&matchBlock_, 0, sizeof matchBlock_);
  memset(&matchInfo_, 0, sizeof matchInfo_);
  memset(matchSeats_, 0, sizeof matchSeats_);
  memset(&replayBlock_, 0, sizeof replayBlock_);
  memset(&handResult_, 0, sizeof handResult_);
}

CGameAppData::~CGameAppData() = default;

void CGameAppData::SetReplayMode(bool on) {
  // Switching replay off leaves offline mode on; it has to be cleared separately through
  // SetOfflineMode.
  replay_ = on;
  if (on) offline_ = true;
}

int CGameAppData::HasRoomOptionEx1000000() const {
  if (start_.myTable != 0 || !HasRoomOption4()) return 0;
  return Bit(room_.optionsEx, 0x1000000);
}

int32_t CGameAppData::GetReplayValue() const {
  return replay_ ? 0 : replayBlock_.replayValue;
}

PlayerRecord* CGameAppData::SeatRecord(int seat) {
  return ValidSeat(seat) ? &seats_[seat] : nullptr;
}
const PlayerRecord* CGameAppData::SeatRecord(int seat) const {
  return ValidSeat(seat) ? &seats_[seat] : nullptr;
}
PlayerRecord* CGameAppData::LookerOnRecord(int slot) {
  return slot >= 0 && slot < kClientLookersOn ? &lookersOn_[slot] : nullptr;
}
MatchSeatRecord* CGameAppData::MatchSeat(int seat) {
  return ValidSeat(seat) ? &matchSeats_[seat] : nullptr;
}

int32_t CGameAppData::GetSeatPlayer(int seat) const {
  const PlayerRecord* p = SeatRecord(seat);
  return p ? p->userId : 0;
}

std::string CGameAppData::GetSeatNickname(int seat) const {
  const PlayerRecord* p = SeatRecord(seat);
  return p && p->userId ? FieldText(p->nickname) : std::string();
}

// Accepts null, so a lookup's result can be passed in unchecked. Nickname "Ann" with second name
// "B" gives "Ann[B]".
std::string CGameAppData::DisplayName(const PlayerRecord* player) const {
  if (!player || !player->userId) return std::string();
  std::string name = FieldText(player->nickname);
  const std::string second = FieldText(player->secondName);
  if (!second.empty()) name += "[" + second + "]";
  return name;
}

std::string CGameAppData::GetSeatDisplayName(int seat) const {
  return DisplayName(SeatRecord(seat));
}

const PlayerRecord* CGameAppData::FindSeated(int32_t userId) const {
  // Without this test a search for 0 would return the first empty seat as if it were a player.
  if (userId == 0) return nullptr;
  for (const PlayerRecord& p : seats_)
    if (p.userId == userId) return &p;
  return nullptr;
}

const PlayerRecord* CGameAppData::FindLookerOn(int32_t userId) const {
  if (userId == 0) return nullptr;
  for (const PlayerRecord& p : lookersOn_)
    if (p.userId == userId) return &p;
  return nullptr;
}

const PlayerRecord* CGameAppData::FindPlayer(int32_t userId) const {
  const PlayerRecord* p = FindSeated(userId);
  return p ? p : FindLookerOn(userId);
}

PlayerRecord* CGameAppData::FindPlayer(int32_t userId) {
  // The cast to const selects the const overload, without which this function would call itself.
  // Removing const again is sound because the object is not const here.
  return const_cast<PlayerRecord*>(
      static_cast<const CGameAppData*>(this)->FindPlayer(userId));
}

int CGameAppData::IsSeatedPlayer(int32_t userId) const {
  return FindSeated(userId) ? 1 : 0;
}

// Someone recorded both in a seat and among the lookers-on counts as seated only.
int CGameAppData::IsLookerOn(int32_t userId) const {
  return !FindSeated(userId) && FindLookerOn(userId) ? 1 : 0;
}

int32_t CGameAppData::GetPlayerSeat(int32_t userId) const {
  const PlayerRecord* p = FindPlayer(userId);
  return p ? p->seat : -1;
}

std::string CGameAppData::GetPlayerNickname(int32_t userId) const {
  const PlayerRecord* p = FindPlayer(userId);
  return p ? FieldText(p->nickname) : std::string();
}

std::string CGameAppData::GetPlayerDisplayName(int32_t userId) const {
  return DisplayName(FindPlayer(userId));
}

int CGameAppData::IsPlayerFlag1(int32_t userId) const {
  const PlayerRecord* p = FindPlayer(userId);
  return p && (p->status & 0x1) ? 1 : 0;
}

int CGameAppData::IsPlayerFlag1000(int32_t userId) const {
  // Searches in the opposite order to FindPlayer: for an id found in both lists, the looker-on
  // record's status decides.
  const PlayerRecord* p = FindLookerOn(userId);
  if (!p) p = FindSeated(userId);
  return p && (p->status & 0x1000) ? 1 : 0;
}

int32_t CGameAppData::GetPlayerWord41(int32_t userId) const {
  const PlayerRecord* p = FindPlayer(userId);
  return p ? p->word41 : 0;
}

MatchSeatRecord* CGameAppData::FindSeatExtra(int32_t userId) {
  if (userId == 0) return nullptr;
  for (MatchSeatRecord& m : matchSeats_)
    if (m.userId == userId) return &m;
  return nullptr;
}

int32_t CGameAppData::GetSeatExtraValue(int seat) const {
  // The seat test must stand before the array access, as the short-circuit keeps a bad index out.
  if (!IsMatch() || !ValidSeat(seat) || matchSeats_[seat].hasExtra == 0)
    return -1;
  return matchSeats_[seat].extraValue;
}

std::string CGameAppData::GetStartListText(int index) const {
  auto it = startList_.find(index);
  return it == startList_.end() ? std::string() : it->second;
}
