// The game-independent table: seats and users, lookers-on, partnerships,
// the turn and its time accounting, the table flags, the start and end of a
// hand with its admission checks, and the settlement of points and silver.
//
// A server drives a table from outside: AddPlayer for each seat, StartGame,
// the play operations of the derived rule classes, FillHandResult for each
// seat, then FinishHand. One thread uses a table at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "rules/HandRecords.h"
#include "rules/RuleServices.h"
#include "rules/Settlement.h"
#include "rules/TableNotices.h"
#include "rules/TablePlayer.h"

// Table flags word.
enum TableFlag : int32_t {
  kTableHandRunning = 0x1,
  kTableConfigured = 0x2,
  kTableBidding = 0x10,
  kTablePlaying = 0x100,
  kTableStateBit = 0x1000,
  kTableGameStarted = 0x8000,
};

// Seat flags.
enum SeatFlag : int32_t {
  kSeatRequired = 0x1,
  kSeatReady = 0x2,
  kSeatAutoTimedOut = 0x8,
  kSeatAutoSecond = 0x10,
  kSeatAuto = 0x20,
};

// Rule flags that the table interprets.
enum RuleFlag : int32_t {
  kRuleWildJokers = 0x1,
  kRuleBidUpOnRound = 0x100000,
  kRuleBidDownwards = 0x200000,
  kRuleNoSilverStake = 0x400000,
  kRuleOwnHoldingCap = 0x4000000,
};

// Refusals of StartGame.
enum StartRefusal : int32_t {
  kStartTooLittleSilver = -10001,
  kStartSeatEmpty = -10010,
  kStartScoreTooLow = -10100,
  kStartScoreTooHigh = -10200,
  kStartTooManyInRow = -10300,
  kStartTooManyHands = -10400,
};

// The values a hand is started with (the stakes, the admission limits and
// the settlement mode and fees).
struct HandParams {
  int32_t baseScoreInput = 0;
  int32_t minSilver = 0;
  int32_t feeRate = 0;          // mode 6
  int32_t lossCap = 0;          // loss of a leaver, 0 = none
  int32_t penaltyPercent = 0;
  int32_t threshold = 0;
  int32_t settlementMode = 0;   // 0, 1, 6, 7, 8 or 9
  int32_t fixedFee = 0;         // modes 1 and 7
  int32_t levelCap = 0;         // cap of the silver stake, 0 = none
  int32_t furtherWord = 0;
  int32_t pointsPerResultInput = 0;
  int32_t minScore = INT32_MIN;
  int32_t maxScore = INT32_MAX;
  int32_t maxHandsInRow = INT32_MAX;
  int32_t maxHands = INT32_MAX;
  int32_t minReadySeats = 0;
  int32_t feePerTenThousand = 0;  // modes 8 and 9
  int32_t feeThreshold = 0;       // modes 8 and 9
};

struct TableParams {
  int32_t tableId = -1;
  int32_t secondId = -1;
  int32_t unit = 1;       // unit of the level table
  int32_t seats = 4;      // at most 8
  int32_t ruleFlags = 0;
  int32_t sixthWord = 0;
};

// An entry of the seats record.
struct SeatsRecordEntry {
  int32_t userId;
  int32_t seat;
  int32_t score;
  int32_t silver;
  int32_t level;
  char title[32];
};
static_assert(sizeof(SeatsRecordEntry) == 52, "seats record entry is 13 words");

// One seat's result of a hand, as sent to the seats (29 words).
struct SeatResultRecord {
  int32_t userId;          // 0
  int32_t word1;
  int32_t secondId;        // 2
  int32_t seat;            // 3
  int32_t word4;
  int32_t pointsPerResult; // 5
  int32_t silverPerPoint;  // 6
  int32_t scoreBefore;     // 7
  int32_t silverBefore;    // 8
  int32_t minutes;         // 9: length of the hand
  int32_t seconds;         // 10
  int32_t const1;          // 11
  int32_t zero12;          // 12
  int32_t win;             // 13: point result above 0
  int32_t loss;            // 14: below 0
  int32_t draw;            // 15: equal to 0
  int32_t pointResult;     // 16
  int32_t silverResult;    // 17
  int32_t level;           // 18
  char title[16];          // 19..22
  int32_t fee;             // 23
  int32_t spare[5];        // 24..28
};
static_assert(sizeof(SeatResultRecord) == 29 * 4, "seat result is 29 words");

constexpr int kTableInfoWords = 61;

// The chances of a random rebate: a rebate happens when a draw below 100 is
// at most chancePercent; a second draw below 100 then picks the first tier
// whose bound it is below, and the loss shrinks by that tier's percentage.
struct RebateTable {
  int32_t chancePercent;
  int32_t tierBelow[3];
  int32_t refundPercent[3];
};

class CTableRuleBase {
 public:
  explicit CTableRuleBase(const TableParams& params,
                          const RuleServices& services = RuleServices());
  virtual ~CTableRuleBase();
  CTableRuleBase(const CTableRuleBase&) = delete;
  CTableRuleBase& operator=(const CTableRuleBase&) = delete;

  // Replaces the services (null members take the defaults).
  void SetServices(const RuleServices& services);
  IRuleIni& Ini() { return *ini_; }
  IRuleClock& Clock() { return *clock_; }
  // The table's generator; the default one is seeded on first use, so that
  // a table built for a single search never touches the entropy source.
  IRuleRandom& Random();
  IRuleLog& Log() const { return *log_; }

  // Table information from the room's table record.
  virtual void Configure(const int32_t info[kTableInfoWords]);
  virtual void ClearTableInfo();
  virtual bool HasTableInfo() const { return tableInfo_[1] != 0; }

  virtual void Reset(bool full);
  virtual void ClearSeat(int seat);
  virtual void ResetScores();
  void FullReset() { Reset(true); }

  // Users. AddPlayer seats the record at its seat word: -1 when the seat is
  // not valid, taken or the table full (nothing changes); else the user count.
  virtual int AddPlayer(std::unique_ptr<TablePlayer> player);
  int AddLookerOn(std::unique_ptr<TablePlayer> looker, int seat);
  // -1 when the id is not at the table.
  virtual int RemoveUser(int32_t userId);
  virtual bool RemoveLookerOn(int32_t userId, int seat);
  // Removes the id from every seat's looker-on map and from the user map
  // (a seated player's seat is cleared first); false when it was in none.
  virtual bool RemoveIdFromSeatMaps(int32_t userId);
  bool IsSeatedPlayer(int32_t userId) const;
  bool IsLookerOn(int32_t userId) const;
  bool IsFull() const { return SeatedCount() == seatCount_; }
  bool IsEmpty() const { return users_.empty(); }
  bool IsValidSeatIndex(int seat) const { return seat >= 0 && seat < seatCount_; }
  int GetUserCount() const { return static_cast<int>(users_.size()); }
  int SeatedCount() const;
  TablePlayer* GetPlayer(int32_t userId) const;
  TablePlayer* GetLookerOnRecord(int32_t userId) const;
  TablePlayer* GetSeatPlayer(int seat) const;
  int LookerOnCount(int seat) const;

  // Per-seat player kinds (words B and C) and flags.
  void SetSeatKinds(int seat, int32_t kindB, int32_t kindC);
  bool AnySeatHasKindB(int32_t kind) const;
  bool AnySeatHasKindC(int32_t kind) const;
  int32_t GetSeatFlags(int seat) const;
  void SetSeatFlags(int seat, int32_t flags);
  void SetSeatReady(int seat);
  bool IsSeatAuto(int seat) const;
  bool IsSeatSecondAuto(int seat) const;
  bool IsSeatTimedOut(int seat) const;

  // Hand start and end.
  virtual int StartGame(int* outSeat, const HandParams& params);
  virtual void FinishHand();
  bool IsHandRunning() const { return (flags_ & kTableHandRunning) != 0; }
  bool NoHandRunning() const { return !IsHandRunning(); }
  int32_t HandCount() const { return handCount_; }
  int32_t Starter() const { return starter_; }
  const char* HandId() const { return handId_; }
  const HandParams& GetHandParams() const { return params_; }

  // Teams.
  int32_t GetTeam(int seat) const;
  void SetTeam(int seat, int32_t team);
  int CountTeams() const;
  int SeatsInTeam(int32_t team) const;
  int NextSeatOfTeam(int seat) const;
  int NextSeatOfOtherTeam(int seat) const;
  virtual void EachSeatOwnTeam();
  bool SameTeam(int32_t a, int32_t b) const { return a == b; }
  bool Opponents(int seatA, int seatB) const;

  // Turn and time.
  virtual int GetTurnSeat() const { return turnSeat_; }
  virtual void SetTurn(int seat, int seconds);
  void SwitchTurnSeat(int seat) { turnSeat_ = seat; }
  void TouchTick();
  virtual int GetPrevSeat(int seat) const;
  virtual int GetNextSeat(int seat) const;
  virtual void GiveTurnToStarter();
  virtual int ChooseFirstSeat();
  int RandomSeat();
  bool TurnTimedOut() const;
  bool IsTableStuck() const;
  // The table information enables the idle test and the flags have not
  // changed for 60 seconds.
  bool IsIdle() const;
  bool HandStartedWithin(int seconds) const;
  // No hand running or started yet, and the seat's ready tick is set and
  // younger than the given seconds.
  bool SeatMayClaimReady(int seat, int seconds) const;
  // The seat on turn in place of `seat` when `seat` is not on turn and the
  // last touch is older than the given seconds; else `seat`.
  int SeatOrStaleTurnSeat(int seat, int seconds) const;
  void AddSeatCounter(int seat);
  int32_t SeatCounter(int seat) const;
  // The user ids and rebates of the eligible seats that got one; answers
  // the number of entries.
  int RejoinList(int32_t userIds[8], int32_t adjustments[8]) const;
  int32_t TurnTimeoutMs() const { return turnTimeoutMs_; }
  int32_t SeatTurnTimeMs(int seat) const;

  // Flags.
  int32_t GetFlags() const { return flags_; }
  void OrFlags(int32_t bits);
  void ClearFlags(int32_t bits);
  void SetFlags(int32_t value);
  virtual void MarkHandStarted();
  uint32_t FlagsTick() const { return flagsTick_; }
  void TouchFlagsTick();

  // Records.
  virtual void FillTableRecord(TableRecord& out);
  // The seats record: false unless every seat is required and taken.
  bool FillSeatsRecord(int32_t* count, SeatsRecordEntry entries[8]) const;
  static void MakeSeatsEntry(const TablePlayer& player, int seat,
                             SeatsRecordEntry& entry);

  // Settlement (the arithmetic itself is in rules/Settlement.h).
  int32_t GetPointsPerResult(int32_t input) const;
  int32_t GetSilverPerPoint(int32_t multiplier) const;
  int32_t LevelOf(int64_t score) const;
  int32_t PointsPerResult() const { return pointsPerResult_; }
  int32_t SilverPerPoint() const { return silverPerPoint_; }
  bool PlaysForSilver() const { return (allSeatsFlags_[1] != 0); }
  // The silver result a leaving seat loses, and the penalty on it.
  int32_t EscapeLoss(int seat, int32_t points, int32_t* penalty) const;
  int32_t TeamShare(int seat, int other, int32_t amount) const;
  // Random rebates refund part of a loss from the house, outside the
  // players' transfers; RandomAdjustment tells each seat's refund.
  int32_t RandomRebate(int32_t change);
  void RandomAdjust(int32_t* silverChanges);
  int32_t RandomAdjustment(int seat) const;
  // The settlement of a hand: filled once for the hand (scoring, stakes,
  // caps, fees, recording into the players); later calls copy it with the
  // winner test of the seat. False when the record cannot be made.
  // The point results sum to zero; so do the players' silver transfers
  // (silver result + fee), the fees being the house's (HouseFee()).
  virtual bool FillHandResult(HandResultRecord& out, int seat);
  bool HandSettled() const { return resultValid_; }
  // The per-seat result records of the settled hand, packed (every seated
  // player, or only those taking part); answers the number filled.
  int FillSeatResultRecords(SeatResultRecord* out, int cap, bool takingPartOnly);
  // The title shown for a level (at most 15 bytes are kept).
  void SetLevelTitle(int level, const char* title);

  // The silver of the next hand (record word 104, from the base score
  // input); the game adds its base score.
  virtual void ReadBaseScore(HandResultRecord& record);
  virtual const RebateTable& GetRebateTable() const;
  // The fee of one seat in modes 1 and 6, on its holding and its change
  // (mode 1: the fixed fee, at most holding + change; mode 6: the
  // percentage fee on a gain); 0 in the other modes.
  int32_t SeatFee(int32_t holding, int32_t change) const;
  // The fee of one seat in modes 7, 8 and 9, on its holding and the lowest
  // positive holding at the table; at most the holding; 0 in other modes.
  int32_t SeatHoldingFee(int32_t holding, int32_t lowestHolding) const;
  // A change that takes at most what is held (a holding below 0 counts 0).
  static int32_t CapAtHolding(int32_t holding, int32_t change);
  // A leaver never wins: a change above 0 becomes 0, and the fee charged on
  // that gain (when given) with it. Answers the change.
  static int32_t NoWinForLeaver(int32_t change, int32_t* fee);

  // Settles a player who leaves the running hand: the leaver loses
  // `points` results (EscapeLoss in silver), the other players taking part
  // share that loss, the fees of the settlement mode apply as in any hand,
  // and the penalty percentage of the loss goes to the house on top of it,
  // as far as the leaver holds it. The results are recorded into the
  // players and become the hand's result (FillHandResult and the seat
  // result records describe it). With noResult, nobody wins or loses. The
  // titles (kLevelCount of them) name the levels; null: the table's own.
  // False, with nothing changed, unless the seat holds a player of the
  // running hand that is not settled yet.
  bool SettleLeaver(LeaverRecord& out, int seat, int32_t points, bool noResult,
                    const LevelTitle* titles = nullptr);
  // The results a leaver loses unless the caller says otherwise.
  virtual int32_t LeaverPoints() const { return 1; }

  // Notices. Each filler answers the bytes written (0 when the buffer is
  // too small or there is nothing to tell).
  void FillNoticeHeader(NoticeHeader& out, int32_t callerWord, int entryCount,
                        int entrySize) const;
  // The header and the seat result records of the settled hand.
  size_t FillResultNotice(uint8_t* buffer, size_t size, int32_t callerWord,
                          bool takingPartOnly);
  // Applies a result notice to the players it names (score, silver, level);
  // entries whose seat or user does not match the table are skipped.
  // Answers the entries applied, -1 for a notice that is not well formed.
  int ApplyResultNotice(const uint8_t* data, size_t size);
  // The level title of each seat's player; false (nothing filled) when some
  // seat has kind 0x1 in word C.
  bool FillLevelTitles(LevelTitle out[kMaxTableSeats]) const;
  // Word 13 of a looker-on's record; 0 for an id that is no looker-on.
  int32_t LookerOnWord(int32_t userId) const;
  // The header and the user ids of a seat's lookers-on.
  size_t FillLookerOnNotice(int seat, uint8_t* buffer, size_t size,
                            int32_t callerWord) const;
  // Adds to a player's accumulated value (saturating); answers the new
  // value, or 0 when the id is not at the table.
  int32_t AddToAccumulated(int32_t userId, int32_t amount);
  // The header and a seats-record entry for each player taking part.
  size_t FillTakingPartNotice(uint8_t* buffer, size_t size,
                              int32_t callerWord) const;
  // Bit s set for each seat that is empty or whose player does not take
  // part.
  int32_t NotTakingPartMask() const;

  // The table countdown. CountdownEnabled answers false here, which
  // disables it; a table class enables it by replacing the answer.
  virtual bool CountdownEnabled() const { return false; }
  // Enabled, no hand running and a length above 0.
  bool CountdownRunning() const;
  // start 0 stops it. Refused unless enabled, while one runs, or for
  // seconds below 1; else it runs for the seconds from now.
  bool StartCountdown(int start, int seconds);
  int32_t CountdownLength() const { return countdownLength_; }
  // The length minus the whole seconds elapsed (at least 1 counted); 2 when
  // nothing is left; 0 unless running.
  int CountdownSecondsLeft() const;
  void StopCountdown();
  // Minutes and seconds since the countdown started (60 s when none runs).
  void CountdownElapsed(int32_t* minutes, int32_t* seconds) const;
  // Players (not lookers-on) with a positive user id.
  int PositiveUserCount() const;

  // Test players of a list message. MakeTestPlayer fills the entry for the
  // seat named in its word 4 (the seat argument is not consulted) from the
  // table's random source; false for an entry whose seat is not the
  // table's.
  bool MakeTestPlayer(int seat, PlayerListEntry& entry);
  // Fills the entry of every present seat other than `seat`, then keeps the
  // pair records; answers the entries filled.
  int FillTestPlayers(int seat, PlayerListMessage& message);
  // Fills the entry as a test player, then restores the words kept for
  // (seat, entry's seat); false when the entry's seat is not the table's.
  bool LookupPairRecord(int seat, PlayerListEntry& entry);
  // Keeps words 5, 6 and 8 of each present entry for (seat, entry's seat);
  // answers the records kept.
  int StorePairRecords(int seat, const PlayerListMessage& message);
  // Keeps the name text of each present entry for its seat; answers the
  // texts kept.
  int StoreNameTexts(const PlayerListMessage& message);
  // Null when not kept (or the seats are not the table's).
  const PairRecord* GetPairRecord(int seat, int other) const;
  // Empty when not kept.
  const char* GetNameText(int seat) const;

  // Guarded word and activity queries (under the second lock).
  int32_t GuardedWord() const;
  void SetGuardedWord(int32_t value);
  int ActivePlayerCount() const;
  // The seat's player takes part and reports itself active.
  bool IsSeatActive(int seat) const;

  int32_t TableId() const { return tableId_; }
  int32_t SecondId() const { return secondId_; }
  int32_t SeatCount() const { return seatCount_; }
  int32_t RuleFlags() const { return ruleFlags_; }
  void SetRuleFlags(int32_t flags) { ruleFlags_ = flags; }
  int32_t GetServerIniKickTime() { return ini_->GetInt("RadoVurad", "KickTime", 120); }

 protected:
  // Hooks of the hand flow for the rule classes.
  virtual void AllocCardBlock() {}
  virtual void DealHand() { ChooseFirstSeat(); }
  virtual int32_t ScoreHand(HandResultRecord& result, int32_t* scoreChanges);
  virtual void FillGameResult(HandResultRecord& result);
  virtual void RecordHandResult(HandResultRecord& result);
  virtual void EndOfHand() {}
  virtual int32_t WinnerTest(int seat) const;

  void TakeSeatSnapshots(bool takingPartOnly);
  void MarkTakingPart();
  bool AllSeatsTaken() const;
  bool TakingPart(int seat) const;
  int32_t HoldingOf(int seat) const;
  void SettleScoreChanges(HandResultRecord& result);
  // The parts of a settlement: the table's words and the players' scores
  // and silver before it; the silver stakes through caps and fees; then
  // levels, titles, recording and the next hand's base.
  void BeginResult(HandResultRecord& result);
  void SettleSilver(HandResultRecord& result);
  void FinishResult(HandResultRecord& result, const LevelTitle* titles);
  // Splits the amount over the other players taking part: evenly over their
  // teams, then over each team's seats, the units left over one each to the
  // first receivers walking on from the seat. Answers the receivers.
  int ShareAmongOthers(int seat, int64_t amount, int64_t shares[kMaxTableSeats]) const;
  // The indexes of the list message's present entries whose seat is the
  // table's (the count, the flags and each seat word checked before they
  // index anything); answers how many.
  int PresentEntries(const PlayerListMessage& message,
                     int indexes[kListEntries]) const;
  void CapLosses(const int32_t* holdings, int32_t* changes) const;
  int64_t TakeFees(const int32_t* holdings, int32_t* changes, int32_t* fees) const;
  int64_t TakeHoldingFees(const int32_t* holdings, int32_t* fees) const;
  void RecordResults(const HandResultRecord& record);
  void MakeHandId();
  uint32_t Now() { return clock_->TickMs(); }

  int32_t tableId_;
  int32_t tableInfo_[kTableInfoWords] = {};
  int32_t secondId_;
  int32_t unit_;
  int32_t seatCount_;
  int32_t ruleFlags_;
  int32_t sixthWord_;

  std::unordered_map<int32_t, std::unique_ptr<TablePlayer>> users_;
  std::unordered_map<int32_t, TablePlayer*> lookers_[kMaxTableSeats];
  TablePlayer* seatPlayers_[kMaxTableSeats] = {};
  int32_t seatWordA_[kMaxTableSeats] = {};
  int32_t seatWordB_[kMaxTableSeats] = {};
  int32_t seatWordC_[kMaxTableSeats] = {};
  int32_t allSeatsFlags_[3] = {};
  int32_t spareAfterFlags_ = 0;
  HandParams params_;
  int32_t randomAdjust_[kMaxTableSeats] = {};
  int32_t firstHandFlag_ = 0;
  int32_t handCount_ = 0;
  int32_t starter_ = 0;
  int32_t teams_[kMaxTableSeats];
  uint32_t readyTicks_[kMaxTableSeats] = {};
  char handId_[32] = {};
  int32_t flags_ = 0;
  uint32_t flagsTick_ = 0;
  int32_t turnSeat_ = -1;
  uint32_t lastTouchTick_ = 0;
  uint32_t turnStartTick_ = 0;
  uint32_t handStartTick_ = 0;
  int32_t seatTurnTimeMs_[kMaxTableSeats] = {};
  uint32_t seatTurnStartTick_[kMaxTableSeats] = {};
  int32_t seatCounter_[kMaxTableSeats] = {};
  int32_t seatFlags_[kMaxTableSeats] = {};
  int32_t pairMatrix_[kMaxTableSeats][kMaxTableSeats] = {};
  int32_t pointsPerResult_ = 0;
  int32_t silverPerPoint_ = 0;
  int32_t winnerRelation_ = 0;
  int32_t turnTimeoutMs_ = 0;
  uint32_t resetTick_ = 0;
  TablePlayer seatSnapshots_[kMaxTableSeats];
  bool snapshotsTaken_ = false;
  HandResultRecord result_{};
  bool resultValid_ = false;
  uint32_t settledTick_ = 0;
  LevelTitle levelTitles_[kLevelCount] = {};
  uint32_t countdownStartTick_ = 0;
  int32_t countdownLength_ = 0;
  std::unique_ptr<PairRecord[]> pairRecords_;  // seats x seats, on first use
  std::unique_ptr<NameText[]> nameTexts_;      // seats, on first use

  mutable std::mutex guardLock_;
  int32_t guardedWord_ = 0;

 private:
  std::unique_ptr<IRuleIni> defaultIni_;
  std::unique_ptr<IRuleClock> defaultClock_;
  std::unique_ptr<IRuleRandom> defaultRandom_;
  std::unique_ptr<IRuleLog> defaultLog_;
  IRuleIni* ini_ = nullptr;
  IRuleClock* clock_ = nullptr;
  IRuleRandom* random_ = nullptr;
  IRuleLog* log_ = nullptr;
};

// "游戏玩家" followed by the seat's name for seats 0..7; the bare title
// for any other value.
const char* GetSeatLabel(int seat);

bool AllHaveFlag(const int32_t* words, int n, int32_t flag);
bool AnyHasFlag(const int32_t* words, int n, int32_t flag);
