// The table countdown, and the test players, pair records and name texts
// that a table keeps from a list message.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "rules/CTableRuleBase.h"

// A countdown that was started still reads as not running once a hand begins, because the state is
// worked out from three conditions and the stored length is left alone.
bool CTableRuleBase::CountdownRunning() const {
  return CountdownEnabled() && NoHandRunning() && countdownLength_ > 0;
}

// A start value of zero cancels and succeeds even when nothing is counting. Any other value is
// refused while a countdown runs, so repeated requests cannot push the end back. When the table
// has no countdown enabled, even a cancel answers false.
bool CTableRuleBase::StartCountdown(int start, int seconds) {
  if (!CountdownEnabled()) return false;
  if (start == 0) {
    StopCountdown();
    return true;
  }
  if (CountdownRunning() || seconds < 1) return false;
  countdownLength_ = seconds;
  countdownStartTick_ = Now();
  return true;
}

int CTableRuleBase::CountdownSecondsLeft() const {
  if (!CountdownRunning()) return 0;
  // The unsigned subtraction stays right when the tick counter wraps past its 32-bit limit between
  // start and now.
  const uint32_t elapsedMs = clock_->TickMs() - countdownStartTick_;
  // At least one second counts as elapsed, so a 30 second countdown answers 29 from the moment it
  // starts.
  const int64_t elapsed = std::max<int64_t>(elapsedMs / 1000u, 1);
  const int64_t left = countdownLength_ - elapsed;
  return left > 0 ? static_cast<int>(left) : 2;
}

void CTableRuleBase::StopCountdown() {
  countdownLength_ = 0;
  countdownStartTick_ = 0;
}

// Splits the time since the start: 125000 ms gives 2 minutes and 5 seconds. With no length stored
// the answer is 1 minute and 0 seconds. Only the length is tested, not CountdownRunning, and
// either pointer may be null.
void CTableRuleBase::CountdownElapsed(int32_t* minutes, int32_t* seconds) const {
  const uint32_t ms =
      countdownLength_ > 0 ? clock_->TickMs() - countdownStartTick_ : 60000u;
  if (minutes) *minutes = static_cast<int32_t>(ms / 60000u);
  if (seconds) *seconds = static_cast<int32_t>(ms / 1000u % 60u);
}

int CTableRuleBase::PositiveUserCount() const {
  int n = 0;
  for (const auto& entry : users_)
    if (entry.first > 0 && !entry.second->lookerOn) ++n;
  return n;
}

// Writes the positions of the usable entries to the front of indexes and answers how many there
// are; slots past that number stay unset. A count out of range rejects the whole message, while a
// bad seat drops only its own entry. Callers index per-seat arrays with the entry's seat without
// testing it again, so the seat check here must stay.
int CTableRuleBase::PresentEntries(const PlayerListMessage& message,
                                   int indexes[kListEntries]) const {
  const int32_t count = message.head[PlayerListMessage::kCount];
  if (count < 0 || count > kListEntries) {
    char line[80];
    std::snprintf(line, sizeof(line), "list message with %ld entries ignored",
                  static_cast<long>(count));
    Log().Write(line);
    return 0;
  }
  int n = 0;
  for (int i = 0; i < count; ++i) {
    if (message.head[PlayerListMessage::kPresentFrom + i] == 0) continue;
    const int32_t seat = message.entries[i].words[PlayerListEntry::kSeat];
    if (!IsValidSeatIndex(seat)) {
      char line[80];
      std::snprintf(line, sizeof(line), "list entry %d names seat %ld; skipped", i,
                    static_cast<long>(seat));
      Log().Write(line);
      continue;
    }
    indexes[n++] = i;
  }
  return n;
}

// The shuffle's generator stands in for the reseeding from the tick count
// and the player's words: every draw comes from the table's random source.
bool CTableRuleBase::MakeTestPlayer(int, PlayerListEntry& entry) {
  int32_t* w = entry.words;
  const int32_t seat = w[PlayerListEntry::kSeat];
  if (!IsValidSeatIndex(seat)) return false;
  IRuleRandom& random = Random();
  w[PlayerListEntry::kFlag] = random.Below(100) < 10 ? 1 : 0;
  w[PlayerListEntry::kKind] = random.Below(2);
  w[PlayerListEntry::kPicture] = random.Below(107);
  w[PlayerListEntry::kAge] = random.Below(91) + 10;
  // Look 1 is not allowed for kind 0, nor look 0 for kind 1; such a draw is swapped for the other
  // value. The kind therefore has to be drawn first.
  int32_t look = random.Below(187);
  if (w[PlayerListEntry::kKind] == 0 && look == 1) look = 0;
  if (w[PlayerListEntry::kKind] == 1 && look == 0) look = 1;
  w[PlayerListEntry::kLook] = look;
  w[PlayerListEntry::kScore] = 1000;
  w[PlayerListEntry::kLevel] = LevelOf(100);
  w[PlayerListEntry::kStake] = 100;
  for (int i = PlayerListEntry::kZeroFrom; i < PlayerListEntry::kZeroFrom + 6; ++i)
    w[i] = 0;
  std::memset(entry.Name(), 0, PlayerListEntry::kNameSize);
  std::snprintf(entry.Name(), PlayerListEntry::kNameSize, "%s", GetSeatLabel(seat));
  for (int i = PlayerListEntry::kCleared; i < PlayerListEntry::kCleared + 4; ++i)
    w[i] = 0;
  return true;
}

// The receiving seat's own entry keeps its data and is not counted. The pair records are stored
// last so that they hold the kind, picture and look just drawn.
int CTableRuleBase::FillTestPlayers(int seat, PlayerListMessage& message) {
  int indexes[kListEntries];
  const int n = PresentEntries(message, indexes);
  int filled = 0;
  for (int k = 0; k < n; ++k) {
    PlayerListEntry& entry = message.entries[indexes[k]];
    if (entry.words[PlayerListEntry::kSeat] == seat) continue;
    filled += MakeTestPlayer(seat, entry) ? 1 : 0;
  }
  StorePairRecords(seat, message);
  return filled;
}

int CTableRuleBase::StorePairRecords(int seat, const PlayerListMessage& message) {
  if (!IsValidSeatIndex(seat)) return 0;
  // The square array is laid out by observing seat and then other seat: with 4 seats, seat 2's
  // record of seat 3 is at 2 * 4 + 3 = 11. It is allocated once, so seatCount_ must not grow
  // afterwards.
  if (!pairRecords_)
    pairRecords_ = std::make_unique<PairRecord[]>(seatCount_ * seatCount_);
  int indexes[kListEntries];
  const int n = PresentEntries(message, indexes);
  for (int k = 0; k < n; ++k) {
    const PlayerListEntry& entry = message.entries[indexes[k]];
    PairRecord& r =
        pairRecords_[seat * seatCount_ + entry.words[PlayerListEntry::kSeat]];
    r = PairRecord{};
    r.stored = 1;
    r.kind = entry.words[PlayerListEntry::kKind];
    r.picture = entry.words[PlayerListEntry::kPicture];
    r.look = entry.words[PlayerListEntry::kLook];
  }
  return n;
}

// Draws a whole new test player, then puts back the three remembered fields. Without a record the
// drawn values stand, and fields such as the age differ from call to call either way.
bool CTableRuleBase::LookupPairRecord(int seat, PlayerListEntry& entry) {
  if (!MakeTestPlayer(seat, entry)) return false;
  const PairRecord* r = GetPairRecord(seat, entry.words[PlayerListEntry::kSeat]);
  if (r) {
    entry.words[PlayerListEntry::kKind] = r->kind;
    entry.words[PlayerListEntry::kPicture] = r->picture;
    entry.words[PlayerListEntry::kLook] = r->look;
  }
  return true;
}

// The pointer leads into the table's own array, and a later StorePairRecords for the same pair
// overwrites what it shows. A pair never stored answers null.
const PairRecord* CTableRuleBase::GetPairRecord(int seat, int other) const {
  if (!pairRecords_ || !IsValidSeatIndex(seat) || !IsValidSeatIndex(other))
    return nullptr;
  const PairRecord& r = pairRecords_[seat * seatCount_ + other];
  return r.stored ? &r : nullptr;
}

int CTableRuleBase::StoreNameTexts(const PlayerListMessage& message) {
  if (!nameTexts_) nameTexts_ = std::make_unique<NameText[]>(seatCount_);
  int indexes[kListEntries];
  const int n = PresentEntries(message, indexes);
  for (int k = 0; k < n; ++k) {
    const PlayerListEntry& entry = message.entries[indexes[k]];
    NameText& t = nameTexts_[entry.words[PlayerListEntry::kSeat]];
    std::memset(t.text, 0, sizeof(t.text));
    // The name in the message may fill its field with no terminator, so its length is bounded
    // before it is printed with that precision.
    const size_t len = strnlen(entry.Name(), PlayerListEntry::kNameSize);
    std::snprintf(t.text, sizeof(t.text), "%.*s", static_cast<int>(len), entry.Name());
  }
  return n;
}

// Answers an empty text rather than null when nothing is stored; the pointer is into storage that
// the next StoreNameTexts rewrites.
const char* CTableRuleBase::GetNameText(int seat) const {
  if (!nameTexts_ || !IsValidSeatIndex(seat)) return "";
  return nameTexts_[seat].text;
}
