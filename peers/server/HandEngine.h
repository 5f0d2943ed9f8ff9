// The table's game, as the server drives it: seats, the deal, throws and
// passes checked and applied by the rule classes, the records of a hand for
// each seat, and a bot's choice of play. The one implementation runs the
// card rules (RuleHandEngine); the table talks to nothing else of them.
#pragma once

#include <cstdint>
#include <memory>

#include "client/GameProtocol.h"
#include "rules/HandRecords.h"
#include "rules/TableNotices.h"

struct HandSettings {
  int32_t pointsPerResult = 1;
  int32_t silverPerPoint = 10;
  int32_t minSilver = 0;
};

class HandEngine {
 public:
  enum class Outcome { kRefused, kPlayed, kHandOver };

  virtual ~HandEngine() = default;

  virtual void SeatPlayer(int seat, int32_t userId, int64_t silver,
                          int32_t score) = 0;
  virtual void ClearSeatPlayer(int seat) = 0;

  // Deals a new hand; false when the rules refuse to start.
  virtual bool StartHand(const HandSettings& settings) = 0;
  // Lets play begin (after the deal has been shown).
  virtual void BeginPlay() = 0;
  virtual bool HandRunning() const = 0;
  virtual int TurnSeat() const = 0;
  virtual int TurnSeconds() const = 0;
  // Seat whose play lies on the table, -1 when the next play leads.
  virtual int TrickSeat() const = 0;

  virtual void FillHeader(int seat, HandHeaderRecord* out, bool noCards) = 0;
  virtual void FillSnapshot(int seat, CardBlock* out, bool hideAll) = 0;
  virtual void FillTable(TableRecord* out) = 0;
  // The cards a seat holds (at most 41); answers the count.
  virtual int SeatCards(int seat, int32_t* cards) = 0;

  // A throw of seat: the cards and the claimed play type come from the
  // request; everything else of the notice is filled in here (the play as
  // the rules recognise it, the next seat, the place, the seconds).
  virtual Outcome Throw(int seat, const int32_t* cards, int count,
                        int32_t claimedType, ThrowMessage* notice) = 0;
  virtual Outcome Pass(int seat, PassMessage* notice) = 0;

  // A bot's move for seat: true with the cards and the type to throw, false
  // to pass.
  virtual bool ChooseMove(int seat, int32_t* cards, int* count,
                          int32_t* type) = 0;

  // Settles the seat's player, who leaves the running hand: the hand is
  // over and FillResult tells its result. False when the rules refuse.
  virtual bool SettleLeaver(int seat, LeaverRecord* out) = 0;
  // The others agreed: the seat leaves the running hand and nobody wins or
  // loses.
  virtual bool SettleFreeLeaver(int seat, LeaverRecord* out) = 0;

  // The hand result for seat (after Outcome::kHandOver or a settled
  // leaver), then the end.
  virtual void FillResult(int seat, HandResultRecord* out) = 0;
  virtual void FinishHand() = 0;
};

// The engine over the card rules, with a seeded random source; its table
// record carries the idle time given.
std::unique_ptr<HandEngine> MakeRuleHandEngine(int32_t tableId, uint32_t seed, int32_t idleKickSeconds = 120);
