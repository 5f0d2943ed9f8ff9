/*
 * Keeps the state of one game table: who sits or looks on, seat and table flags, teams, turn times
 * and the steps that start and end a hand. users_ owns the people's records, while seatPlayers_
 * and lookers_ hold bare pointers into it, so both sides have to be updated together. StartGame
 * admits the players, deals and gives the turn to the starter; FinishHand settles the hand and
 * clears its state through Reset(false). Time limits are checked by subtracting unsigned
 * millisecond ticks that SetTurn, the flag setters and Reset stamp.
 */
#include "rules/CTableRuleBase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "net/QefUtil.h"
#include "rules/Settlement.h"

namespace {

const char* const kSeatLabels[kMaxTableSeats + 1] = {
    "游戏玩家【甲】", "游戏玩家【乙】", "游戏玩家【丙】", "游戏玩家【丁】",
    "游戏玩家【戊】", "游戏玩家【己】", "游戏玩家【庚】", "游戏玩家【辛】",
    "游戏玩家"};

}  // namespace

// Seats outside the range get the extra last entry, so the result can be printed without a check.
const char* GetSeatLabel(int seat) {
  return (seat >= 0 && seat < kMaxTableSeats) ? kSeatLabels[seat]
                                              : kSeatLabels[kMaxTableSeats];
}

// A flag of several bits must be wholly present in each word: 0x2 does not satisfy 0x6. No words
// at all gives true.
bool AllHaveFlag(const int32_t* words, int n, int32_t flag) {
  for (int i = 0; i < n; ++i)
    if ((words[i] & flag) != flag) return false;
  return true;
}

// One word must hold all the bits by itself; 0x2 and 0x4 in two words do not make 0x6. No words
// gives false.
bool AnyHasFlag(const int32_t* words, int n, int32_t flag) {
  for (int i = 0; i < n; ++i)
    if ((words[i] & flag) == flag) return true;
  return false;
}

// The clamp keeps seatCount_ at 1 or more, which the seat arithmetic needs for its modulo, and
// within the fixed seat arrays.
CTableRuleBase::CTableRuleBase(const TableParams& params,
                               const RuleServices& services)
    : tableId_(params.tableId),
      secondId_(params.secondId),
      unit_(params.unit),
      seatCount_(std::clamp(params.seats, 1, kMaxTableSeats)),
      ruleFlags_(params.ruleFlags),
      sixthWord_(params.sixthWord) {
  SetServices(services);
  for (int32_t& team : teams_) team = -1;
  // Services have to be set before this, because Reset reads the time.
  CTableRuleBase::Reset(true);
}

CTableRuleBase::~CTableRuleBase() = default;

namespace {

// The given service, else the table's own default (made on first use).
template <typename Service, typename Default>
Service* ServiceOrDefault(Service* given, std::unique_ptr<Service>& fallback) {
  if (given) return given;
  if (!fallback) fallback = std::make_unique<Default>();
  return fallback.get();
}

}  // namespace

// Given services stay with the caller and must live as long as the table uses them. random_ may
// remain null here, since Random() makes its default only when first asked.
void CTableRuleBase::SetServices(const RuleServices& services) {
  ini_ = ServiceOrDefault<IRuleIni, DefaultRuleIni>(services.ini, defaultIni_);
  clock_ = ServiceOrDefault<IRuleClock, SteadyRuleClock>(services.clock, defaultClock_);
  random_ = services.random;
  log_ = ServiceOrDefault<IRuleLog, StderrRuleLog>(services.log, defaultLog_);
}

IRuleRandom& CTableRuleBase::Random() {
  if (!random_)
    random_ = ServiceOrDefault<IRuleRandom, MersenneRuleRandom>(nullptr, defaultRandom_);
  return *random_;
}

// The hand count continues from word 30, so the next StartGame counts on from there. SetFlags
// replaces the whole word, and any other table flag is lost.
void CTableRuleBase::Configure(const int32_t info[kTableInfoWords]) {
  std::memcpy(tableInfo_, info, sizeof(tableInfo_));
  handCount_ = tableInfo_[30];
  TouchTick();
  SetFlags(kTableConfigured);
}

void CTableRuleBase::ClearTableInfo() {
  std::memset(tableInfo_, 0, sizeof(tableInfo_));
}

// A partial reset clears one hand and keeps people, teams, hand count and rates. Seat flags go in
// both cases, so ready marks do not carry over to the next hand. tableInfo_ survives either way
// and has its own ClearTableInfo.
void CTableRuleBase::Reset(bool full) {
  if (full) {
    // Pointers are dropped before users_ destroys the records they point to.
    for (auto& map : lookers_) map.clear();
    for (TablePlayer*& p : seatPlayers_) p = nullptr;
    users_.clear();
    std::memset(allSeatsFlags_, 0, sizeof(allSeatsFlags_));
    spareAfterFlags_ = 0;
    params_ = HandParams();
    pointsPerResult_ = silverPerPoint_ = 0;
    firstHandFlag_ = handCount_ = starter_ = 0;
    std::memset(readyTicks_, 0, sizeof(readyTicks_));
    std::memset(seatCounter_, 0, sizeof(seatCounter_));
    for (int32_t& team : teams_) team = -1;
    resetTick_ = Now();
    // These arrays may not have been allocated; the pair array has one entry for each ordered pair
    // of seats.
    if (pairRecords_)
      std::fill(pairRecords_.get(), pairRecords_.get() + seatCount_ * seatCount_,
                PairRecord{});
    if (nameTexts_) std::fill(nameTexts_.get(), nameTexts_.get() + seatCount_, NameText{});
  }
  std::memset(handId_, 0, sizeof(handId_));
  flags_ = 0;
  flagsTick_ = Now();
  turnSeat_ = -1;
  // A start tick of 0 means that no turn is running, and SetTurn then charges no time to a seat.
  lastTouchTick_ = turnStartTick_ = handStartTick_ = 0;
  turnTimeoutMs_ = 0;
  std::memset(seatTurnTimeMs_, 0, sizeof(seatTurnTimeMs_));
  std::memset(seatTurnStartTick_, 0, sizeof(seatTurnStartTick_));
  std::memset(seatFlags_, 0, sizeof(seatFlags_));
  std::memset(pairMatrix_, 0, sizeof(pairMatrix_));
  winnerRelation_ = 0;
  result_ = HandResultRecord{};
  resultValid_ = false;
  for (TablePlayer& s : seatSnapshots_) s = TablePlayer();
  snapshotsTaken_ = false;
  std::memset(randomAdjust_, 0, sizeof(randomAdjust_));
  StopCountdown();
  SetGuardedWord(0);
}

// Lets go of the pointers only. The records stay in users_ until the caller erases them.
void CTableRuleBase::ClearSeat(int seat) {
  if (!IsValidSeatIndex(seat)) return;
  seatPlayers_[seat] = nullptr;
  lookers_[seat].clear();
  seatWordA_[seat] = seatWordB_[seat] = seatWordC_[seat] = 0;
  seatFlags_[seat] = 0;
  teams_[seat] = -1;
}

// users_ holds players and lookers-on alike, so both lose their score and level; seat snapshots
// keep the old values.
void CTableRuleBase::ResetScores() {
  for (auto& entry : users_) {
    entry.second->score = 0;
    entry.second->level = 0;
  }
}

int CTableRuleBase::SeatedCount() const {
  int n = 0;
  for (int s = 0; s < seatCount_; ++s)
    if (seatPlayers_[s]) ++n;
  return n;
}

// Returns the new number of users, or -1. The record is passed by value, so a refused one is
// destroyed. An id already known, even as a looker-on, is refused.
int CTableRuleBase::AddPlayer(std::unique_ptr<TablePlayer> player) {
  if (!player) return -1;
  const int seat = player->seat;
  if (!IsValidSeatIndex(seat) || seatPlayers_[seat] || IsFull() ||
      users_.count(player->userId))
    return -1;
  // A ready mark left on the seat must not count for the newcomer.
  seatFlags_[seat] &= ~kSeatReady;
  player->lookerOn = 0;
  seatPlayers_[seat] = player.get();
  // std::move is only a cast here; the record leaves player when the assignment runs, so reading
  // userId for the key is still valid.
  users_[player->userId] = std::move(player);
  return GetUserCount();
}

// The seat need not be taken by a player. The bare pointer is kept because looker is empty once
// users_ owns the record.
int CTableRuleBase::AddLookerOn(std::unique_ptr<TablePlayer> looker, int seat) {
  if (!looker || !IsValidSeatIndex(seat) || users_.count(looker->userId))
    return -1;
  looker->seat = seat;
  looker->lookerOn = 1;
  TablePlayer* raw = looker.get();
  users_[looker->userId] = std::move(looker);
  lookers_[seat][raw->userId] = raw;
  return GetUserCount();
}

// Returns the number of users left, or -1 for an unknown id. A player with two lookers-on takes
// three records out; a looker-on takes only its own.
int CTableRuleBase::RemoveUser(int32_t userId) {
  auto it = users_.find(userId);
  if (it == users_.end()) return -1;
  TablePlayer* player = it->second.get();
  if (IsValidSeatIndex(player->seat)) {
    if (player->lookerOn) {
      lookers_[player->seat].erase(userId);
    } else if (seatPlayers_[player->seat] == player) {
      // The seat's lookers-on leave with its player.
      for (auto& looker : lookers_[player->seat]) users_.erase(looker.first);
      ClearSeat(player->seat);
    }
  }
  // This destroys the record, so player must not be used afterwards.
  users_.erase(userId);
  return GetUserCount();
}

// The id must look on at exactly this seat; otherwise nothing changes.
bool CTableRuleBase::RemoveLookerOn(int32_t userId, int seat) {
  if (!IsValidSeatIndex(seat) || !lookers_[seat].erase(userId)) return false;
  users_.erase(userId);
  return true;
}

bool CTableRuleBase::RemoveIdFromSeatMaps(int32_t userId) {
  bool found = false;
  // The erase stands left of the || so that it runs for every seat even after a match.
  for (auto& seatLookers : lookers_) found = seatLookers.erase(userId) > 0 || found;
  auto it = users_.find(userId);
  if (it == users_.end()) return found;
  // A seated player's seat lets go of the record before it is deleted.
  const TablePlayer* player = it->second.get();
  if (IsValidSeatIndex(player->seat) && seatPlayers_[player->seat] == player) ClearSeat(player->seat);
  users_.erase(it);
  return true;
}

bool CTableRuleBase::IsSeatedPlayer(int32_t userId) const {
  const TablePlayer* p = GetPlayer(userId);
  return p != nullptr;
}

bool CTableRuleBase::IsLookerOn(int32_t userId) const {
  return GetLookerOnRecord(userId) != nullptr;
}

// The lookerOn mark, not the seat table, tells players from lookers-on, since both share users_.
TablePlayer* CTableRuleBase::GetPlayer(int32_t userId) const {
  auto it = users_.find(userId);
  if (it == users_.end() || it->second->lookerOn) return nullptr;
  return it->second.get();
}

TablePlayer* CTableRuleBase::GetLookerOnRecord(int32_t userId) const {
  auto it = users_.find(userId);
  if (it == users_.end() || !it->second->lookerOn) return nullptr;
  return it->second.get();
}

TablePlayer* CTableRuleBase::GetSeatPlayer(int seat) const {
  return IsValidSeatIndex(seat) ? seatPlayers_[seat] : nullptr;
}

int CTableRuleBase::LookerOnCount(int seat) const {
  return IsValidSeatIndex(seat) ? static_cast<int>(lookers_[seat].size()) : 0;
}

// StartGame derives the all-seats flags from the B words, while the C words decide whether a part
// of the seats may start.
void CTableRuleBase::SetSeatKinds(int seat, int32_t kindB, int32_t kindC) {
  if (!IsValidSeatIndex(seat)) return;
  seatWordB_[seat] = kindB;
  seatWordC_[seat] = kindC;
}

bool CTableRuleBase::AnySeatHasKindB(int32_t kind) const {
  return AnyHasFlag(seatWordB_, seatCount_, kind);
}

bool CTableRuleBase::AnySeatHasKindC(int32_t kind) const {
  return AnyHasFlag(seatWordC_, seatCount_, kind);
}

int32_t CTableRuleBase::GetSeatFlags(int seat) const {
  return IsValidSeatIndex(seat) ? seatFlags_[seat] : 0;
}

// Replaces the whole word and leaves the ready tick alone, unlike SetSeatReady.
void CTableRuleBase::SetSeatFlags(int seat, int32_t flags) {
  if (IsValidSeatIndex(seat)) seatFlags_[seat] = flags;
}

// The tick saved here is what SeatMayClaimReady measures from.
void CTableRuleBase::SetSeatReady(int seat) {
  if (!IsValidSeatIndex(seat)) return;
  seatFlags_[seat] |= kSeatReady;
  readyTicks_[seat] = Now();
}

bool CTableRuleBase::IsSeatAuto(int seat) const {
  return (GetSeatFlags(seat) & (kSeatAuto | kSeatAutoTimedOut)) != 0;
}

bool CTableRuleBase::IsSeatSecondAuto(int seat) const {
  return (GetSeatFlags(seat) & kSeatAutoSecond) != 0;
}

// The timed-out mark settles it at once. Otherwise time runs from the seat's own latest turn
// against the current turn's limit, so the result is meaningful for the seat on turn.
bool CTableRuleBase::IsSeatTimedOut(int seat) const {
  if (!IsValidSeatIndex(seat)) return false;
  if (seatFlags_[seat] & kSeatAutoTimedOut) return true;
  const uint32_t now = clock_->TickMs();
  return now - seatTurnStartTick_[seat] > static_cast<uint32_t>(turnTimeoutMs_);
}

bool CTableRuleBase::AllSeatsTaken() const { return SeatedCount() == seatCount_; }

bool CTableRuleBase::TakingPart(int seat) const {
  const TablePlayer* p = GetSeatPlayer(seat);
  return p && !p->notTakingPart;
}

// When only ready seats play, the others sit out and their counter grows: two missed hands and
// then a ready one give 1, 2, 0. Otherwise everyone seated takes part and the counters stay as
// they are.
void CTableRuleBase::MarkTakingPart() {
  const bool readyOnly = AnySeatHasKindC(0x1000) && !AnySeatHasKindC(0x2);
  for (int s = 0; s < seatCount_; ++s) {
    TablePlayer* p = seatPlayers_[s];
    if (!p) continue;
    p->notTakingPart = 0;
    if (!readyOnly) continue;
    if (seatFlags_[s] & kSeatReady) {
      seatCounter_[s] = 0;
    } else {
      p->notTakingPart = 1;
      ++seatCounter_[s];
    }
  }
}

// These are copies, so a player who leaves or changes later does not alter them. Seats left out
// get a blank record.
void CTableRuleBase::TakeSeatSnapshots(bool takingPartOnly) {
  for (int s = 0; s < seatCount_; ++s) {
    const TablePlayer* p = seatPlayers_[s];
    seatSnapshots_[s] =
        (p && (!takingPartOnly || !p->notTakingPart)) ? *p : TablePlayer();
  }
  snapshotsTaken_ = true;
}

// Returns 1 or a kStart code. outSeat may be null; it receives the seat that caused a refusal, or
// -1 when no single seat did. The checks run in a fixed order, so the first failing one decides
// the code.
int CTableRuleBase::StartGame(int* outSeat, const HandParams& params) {
  int scratch = -1;
  int& seatOut = outSeat ? *outSeat : scratch;
  seatOut = -1;
  // 1. Enough seats: the ready ones when the table admits a part of them,
  // else every seat.
  if (AnySeatHasKindC(0x1000) && !AnySeatHasKindC(0x2)) {
    int ready = 0;
    for (int s = 0; s < seatCount_; ++s)
      if (seatPlayers_[s] && (seatFlags_[s] & kSeatReady)) ++ready;
    if (ready < params.minReadySeats) return kStartSeatEmpty;
  } else {
    for (int s = 0; s < seatCount_; ++s)
      if (!seatPlayers_[s]) {
        seatOut = s;
        return kStartSeatEmpty;
      }
  }
  // 2. and 3. A start that is refused below does not count as a hand.
  struct CountGuard {
    // Refers to handCount_ itself, so the destructor takes the hand back on any early return: 4
    // becomes 5 and, if refused, 4 again.
    int32_t& count;
    bool keep = false;
    ~CountGuard() {
      if (!keep) --count;
    }
  } counted{++handCount_};
  handStartTick_ = Now();
  pointsPerResult_ = GetPointsPerResult(params.pointsPerResultInput);
  int32_t words[kMaxTableSeats];
  int n = 0;
  // Only taken seats add their word, packed to the front, so an empty chair cannot make an
  // all-seats flag fail.
  for (int s = 0; s < seatCount_; ++s)
    if (seatPlayers_[s] || AllSeatsTaken()) words[n++] = seatWordB_[s];
  allSeatsFlags_[0] = AllHaveFlag(words, n, 0x2) ? 1 : 0;
  allSeatsFlags_[1] = AllHaveFlag(words, n, 0x4) ? 1 : 0;
  allSeatsFlags_[2] = AllHaveFlag(words, n, 0x4000) ? 1 : 0;
  // 4.
  params_ = params;
  StopCountdown();
  // Must precede the admission checks, which use TakingPart to skip those sitting out.
  MarkTakingPart();
  // 5. to 8. Admission of each player taking part.
  if (PlaysForSilver() && !(ruleFlags_ & kRuleNoSilverStake)) {
    silverPerPoint_ = GetSilverPerPoint(params.baseScoreInput);
    for (int s = 0; s < seatCount_; ++s)
      if (TakingPart(s) && seatPlayers_[s]->silver < params.minSilver) {
        seatOut = s;
        return kStartTooLittleSilver;
      }
  }
  // Both limits are inclusive: a score equal to minScore or maxScore is admitted.
  for (int s = 0; s < seatCount_; ++s) {
    if (!TakingPart(s)) continue;
    if (seatPlayers_[s]->score < params.minScore) {
      seatOut = s;
      return kStartScoreTooLow;
    }
    if (seatPlayers_[s]->score > params.maxScore) {
      seatOut = s;
      return kStartScoreTooHigh;
    }
  }
  // The count rises for those sitting out too, but only players taking part are held to the limit.
  // With a limit of 3, a player reaching 4 is refused.
  for (int s = 0; s < seatCount_; ++s) {
    if (!seatPlayers_[s]) continue;
    ++seatPlayers_[s]->handsInRow;
    if (TakingPart(s) && seatPlayers_[s]->handsInRow > params.maxHandsInRow) {
      seatOut = s;
      return kStartTooManyInRow;
    }
  }
  // handCount_ already includes this hand, so a limit of 10 admits the tenth and refuses the
  // eleventh.
  if (handCount_ > params.maxHands) return kStartTooManyHands;
  // 9.
  counted.keep = true;
  TakeSeatSnapshots(true);
  result_ = HandResultRecord{};
  resultValid_ = false;
  AllocCardBlock();
  DealHand();
  MarkHandStarted();
  GiveTurnToStarter();
  // Runs after the deal, so teams assigned while dealing would be overwritten here.
  EachSeatOwnTeam();
  if (handCount_ == 1) firstHandFlag_ = 1;
  MakeHandId();
  return 1;
}

void CTableRuleBase::FinishHand() {
  // Must come before Reset, which wipes the result, the snapshots and the hand id.
  EndOfHand();
  Reset(false);
}

void CTableRuleBase::MakeHandId() {
  static_assert(sizeof(handId_) >= kQefUniqueIdSize, "the hand id holds a unique id");
  // Clearing first leaves zeros in any bytes beyond the unique id.
  std::memset(handId_, 0, sizeof(handId_));
  QefMakeUniqueId(handId_);
}

int32_t CTableRuleBase::GetTeam(int seat) const {
  return IsValidSeatIndex(seat) ? teams_[seat] : -1;
}

void CTableRuleBase::SetTeam(int seat, int32_t team) {
  if (IsValidSeatIndex(seat)) teams_[seat] = team;
}

// A team is counted at its first seat, and a negative number means no team: 0, 1, 0, -1 gives 2.
int CTableRuleBase::CountTeams() const {
  int count = 0;
  for (int s = 0; s < seatCount_; ++s) {
    if (teams_[s] < 0) continue;
    bool seen = false;
    for (int t = 0; t < s; ++t) seen = seen || teams_[t] == teams_[s];
    if (!seen) ++count;
  }
  return count;
}

int CTableRuleBase::SeatsInTeam(int32_t team) const {
  int count = 0;
  for (int s = 0; s < seatCount_; ++s)
    if (teams_[s] == team) ++count;
  return count;
}

// Walks downwards through GetPrevSeat. With teams 0, 1, 0, 1 and seat 2, it tries seat 1 and
// returns seat 0. Seats without a team match each other, and -1 means no match.
int CTableRuleBase::NextSeatOfTeam(int seat) const {
  if (!IsValidSeatIndex(seat)) return -1;
  for (int s = GetPrevSeat(seat), i = 1; i < seatCount_; ++i, s = GetPrevSeat(s))
    if (teams_[s] == teams_[seat]) return s;
  return -1;
}

// The same downward walk: with teams 0, 1, 0, 1, seat 2 gives seat 1. If all share one team the
// result is -1.
int CTableRuleBase::NextSeatOfOtherTeam(int seat) const {
  if (!IsValidSeatIndex(seat)) return -1;
  for (int s = GetPrevSeat(seat), i = 1; i < seatCount_; ++i, s = GetPrevSeat(s))
    if (teams_[s] != teams_[seat]) return s;
  return -1;
}

void CTableRuleBase::EachSeatOwnTeam() {
  for (int s = 0; s < seatCount_; ++s) teams_[s] = s;
}

// An invalid seat counts as having no team, so two invalid seats are not opponents.
bool CTableRuleBase::Opponents(int seatA, int seatB) const {
  return GetTeam(seatA) != GetTeam(seatB);
}

void CTableRuleBase::SetTurn(int seat, int seconds) {
  const uint32_t now = Now();
  // The outgoing seat is charged before turnSeat_ changes; afterwards the time would go to the
  // wrong seat.
  if (IsValidSeatIndex(turnSeat_) && turnStartTick_ != 0)
    seatTurnTimeMs_[turnSeat_] += static_cast<int32_t>(now - turnStartTick_);
  turnSeat_ = seat;
  lastTouchTick_ = turnStartTick_ = now;
  if (IsValidSeatIndex(seat)) seatTurnStartTick_[seat] = now;
  // One second is added to the limit, so 20 becomes 21000 ms and 0 becomes 1000 ms. The 64-bit
  // product keeps a huge limit from wrapping.
  turnTimeoutMs_ = SaturateToInt32((static_cast<int64_t>(seconds) + 1) * 1000);
}

void CTableRuleBase::TouchTick() { lastTouchTick_ = Now(); }

int CTableRuleBase::GetPrevSeat(int seat) const {
  // Adding seatCount_ before the last modulo keeps the result from going negative: with four
  // seats, seat 0 gives 3.
  return ((seat % seatCount_) + seatCount_ - 1) % seatCount_;
}

int CTableRuleBase::GetNextSeat(int seat) const {
  // With four seats, 3 wraps to 0, and a seat of -1 also gives 0.
  return ((seat % seatCount_) + seatCount_ + 1) % seatCount_;
}

void CTableRuleBase::GiveTurnToStarter() { SetTurn(starter_, 0); }

// Remembers its choice for GiveTurnToStarter, whereas RandomSeat draws without changing the
// starter.
int CTableRuleBase::ChooseFirstSeat() {
  starter_ = Random().Below(seatCount_);
  return starter_;
}

int CTableRuleBase::RandomSeat() { return Random().Below(seatCount_); }

bool CTableRuleBase::TurnTimedOut() const {
  // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFF00 to 0x100 is 512 ms.
  return clock_->TickMs() - turnStartTick_ > static_cast<uint32_t>(turnTimeoutMs_);
}

// A running hand is measured from its start, not from the current turn: a timeout of 21000 ms
// allows 52000 ms. Between hands, two minutes without a flag change are enough.
bool CTableRuleBase::IsTableStuck() const {
  const uint32_t now = clock_->TickMs();
  if (IsHandRunning())
    return now - handStartTick_ >
           2u * static_cast<uint32_t>(turnTimeoutMs_) + 10000u;
  return now - flagsTick_ > 120000u;
}

bool CTableRuleBase::IsIdle() const {
  return tableInfo_[34] != 0 && clock_->TickMs() - flagsTick_ > 60000u;
}

// Negative seconds count as 0, which makes the answer false.
bool CTableRuleBase::HandStartedWithin(int seconds) const {
  return IsHandRunning() &&
         clock_->TickMs() - handStartTick_ <
             static_cast<uint32_t>(std::max(seconds, 0)) * 1000u;
}

// Applies only before the table's first hand, and a tick of 0 means the seat never became ready.
bool CTableRuleBase::SeatMayClaimReady(int seat, int seconds) const {
  if (!IsValidSeatIndex(seat) || IsHandRunning() || handCount_ != 0 ||
      spareAfterFlags_ == 0 || readyTicks_[seat] == 0)
    return false;
  return clock_->TickMs() - readyTicks_[seat] <
         static_cast<uint32_t>(std::max(seconds, 0)) * 1000u;
}

// The asked seat is kept unless the turn belongs to another seat and nothing has touched the table
// for longer than the given seconds.
int CTableRuleBase::SeatOrStaleTurnSeat(int seat, int seconds) const {
  if (seat != turnSeat_ &&
      clock_->TickMs() - lastTouchTick_ >
          static_cast<uint32_t>(std::max(seconds, 0)) * 1000u)
    return turnSeat_;
  return seat;
}

void CTableRuleBase::AddSeatCounter(int seat) {
  if (IsValidSeatIndex(seat)) ++seatCounter_[seat];
}

int32_t CTableRuleBase::SeatCounter(int seat) const {
  return IsValidSeatIndex(seat) ? seatCounter_[seat] : 0;
}

// Entries are packed without gaps, so only the returned number of them is written; the rest of
// both arrays is left as it was.
int CTableRuleBase::RejoinList(int32_t userIds[8], int32_t adjustments[8]) const {
  int n = 0;
  for (int s = 0; s < seatCount_; ++s) {
    const TablePlayer* p = seatPlayers_[s];
    if (!p || !(p->flags & kPlayerRebateEligible) || randomAdjust_[s] <= 0) continue;
    userIds[n] = p->userId;
    adjustments[n] = randomAdjust_[s];
    ++n;
  }
  return n;
}

int32_t CTableRuleBase::SeatTurnTimeMs(int seat) const {
  return IsValidSeatIndex(seat) ? seatTurnTimeMs_[seat] : 0;
}

void CTableRuleBase::OrFlags(int32_t bits) {
  flags_ |= bits;
  // A running hand ends the configured state, so the two bits do not stay set together after this
  // call.
  if (bits & kTableHandRunning) flags_ &= ~kTableConfigured;
  TouchFlagsTick();
}

void CTableRuleBase::ClearFlags(int32_t bits) {
  flags_ &= ~bits;
  TouchFlagsTick();
}

void CTableRuleBase::SetFlags(int32_t value) {
  flags_ = value;
  TouchFlagsTick();
}

void CTableRuleBase::MarkHandStarted() { OrFlags(kTableHandRunning); }

// Restarts the waiting time that IsIdle and, between hands, IsTableStuck measure.
void CTableRuleBase::TouchFlagsTick() { flagsTick_ = Now(); }

void CTableRuleBase::FillTableRecord(TableRecord& out) {
  // Clears the whole record, so an override has to call this before adding its own fields.
  out = TableRecord{};
  out.tableId = tableId_;
  out.secondId = secondId_;
  out.seatCount = seatCount_;
  out.pointsPerResult = pointsPerResult_;
  out.silverPerPoint = silverPerPoint_;
  for (int s = 0; s < seatCount_; ++s) out.seatFlags[s] = seatFlags_[s];
  out.handCount = handCount_;
  out.kickTime = GetServerIniKickTime();
}

bool CTableRuleBase::FillSeatsRecord(int32_t* count,
                                     SeatsRecordEntry entries[8]) const {
  // All seats are checked before anything is written, so a false result leaves count and entries
  // untouched.
  for (int s = 0; s < seatCount_; ++s)
    if (!(seatFlags_[s] & kSeatRequired) || !seatPlayers_[s]) return false;
  *count = seatCount_;
  for (int s = 0; s < seatCount_; ++s) MakeSeatsEntry(*seatPlayers_[s], s, entries[s]);
  return true;
}

void CTableRuleBase::MakeSeatsEntry(const TablePlayer& p, int seat,
                                    SeatsRecordEntry& e) {
  e = SeatsRecordEntry{};
  e.userId = p.userId;
  e.seat = seat;
  e.score = p.score;
  e.silver = p.silver;
  e.level = p.level;
  // One byte less is copied, so the zero from the reset above ends the title even if the source
  // fills its array.
  std::memcpy(e.title, p.title, sizeof(e.title) - 1);
}

int32_t CTableRuleBase::GuardedWord() const {
  std::lock_guard<std::mutex> hold(guardLock_);
  return guardedWord_;
}

void CTableRuleBase::SetGuardedWord(int32_t value) {
  std::lock_guard<std::mutex> hold(guardLock_);
  guardedWord_ = value;
}

// guardLock_ is a plain mutex, so nothing called while it is held may lock it again, GuardedWord
// included.
bool CTableRuleBase::IsSeatActive(int seat) const {
  std::lock_guard<std::mutex> hold(guardLock_);
  return TakingPart(seat) && seatPlayers_[seat]->active;
}

// Repeats the test of IsSeatActive instead of calling it, as that would lock guardLock_ a second
// time on the same thread.
int CTableRuleBase::ActivePlayerCount() const {
  std::lock_guard<std::mutex> hold(guardLock_);
  int n = 0;
  for (int s = 0; s < seatCount_; ++s)
    if (TakingPart(s) && seatPlayers_[s]->active) ++n;
  return n;
}
