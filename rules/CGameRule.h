// The rules of this game: its seven play types, their recognition, search
// and comparison, big-bomb scoring, the per-hand CardBlock, the shuffle and
// deal, the handling of throws and passes, the scoring of a hand and the
// records of a hand for the seats.
//
// A server runs a hand through the public operations alone:
//   CGameRule rule(table, CGameRule::GameEngineParams(), services);
//   rule.AddPlayer(...) for each seat; rule.StartGame(&seat, params);
//   while (...) rule.Throw(seat, msg) or rule.Pass(seat, msg)
//     (kPlayHandOver ends the hand);
//   rule.FillHandResult(result, seat) for each seat; rule.FinishHand().
#pragma once

#include <cstdint>
#include <memory>

#include "rules/CardRuleEngine.h"
#include "rules/GameMessages.h"
#include "rules/HandRecords.h"

constexpr int kOrderHistLen = 30;

class CGameRule : public CardRuleEngine {
 public:
  CGameRule(const TableParams& table, const EngineParams& engine,
            const RuleServices& services = RuleServices());
  CGameRule(int32_t tableId, int32_t secondId, int32_t unit, int32_t seats,
            int32_t ruleFlags, int32_t sixthWord, int32_t seventh,
            int32_t cardIdSpace, int32_t packs, int32_t cardsPerHand,
            int32_t k0, int32_t k1, int32_t k2, int32_t k3,
            const int32_t* table16, int32_t turnTimeLimit, int32_t kb0,
            int32_t kb1, int32_t bidUpper, int32_t bidLower, int32_t bidDefault,
            CardPointFn point, CardPointFn suit, CardPointFn face,
            CardPointFn score, CardOrderOfCardFn orderOfCard, CardOrderFn order);
  ~CGameRule() override;

  // The program's values: a 4-seat table and 164 ids, 3 packs, 41 cards.
  static TableParams GameTableParams(int32_t tableId = -1, int32_t secondId = -1);
  static EngineParams GameEngineParams();

  void Reset(bool full) override;
  void ResetScores() override;
  bool IsGameRequest(int32_t messageId) const override;

  // ---- Card model under this game.
  void SetLevelRank(int32_t rank) override;
  int32_t GetLevelRank() const override;
  bool IsJoker(CardId id) const override { return GetCardSuit(id) == kJokerSuit; }
  // The number of the first n entries that pass IsValidCardId.
  int CountValidCards(const CardId* cards, int n) const override;

  // ---- Plays (hands hold at most 41 entries; more are not read).
  int CountByOrder(const CardId* cards, int n, int32_t* hist, int histLen) const;
  // Answers the number of cards taken.
  int TakeCardsOfOrder(CardId* dest, int destCap, CardId* hand, int handLen,
                       int order, int k) const;
  int FindNextSingle(const CardId* cards, int n, const int32_t* hist,
                     int histLen, PlayRecord* rec) const;
  int FindNextPair(const CardId* cards, int n, const int32_t* hist, int histLen,
                   PlayRecord* rec) const;
  int FindNextTriple(const CardId* cards, int n, const int32_t* hist,
                     int histLen, PlayRecord* rec) const;
  int FindNextRun(const CardId* cards, int n, const int32_t* hist, int histLen,
                  PlayRecord* rec, int len) const;
  int FindNextPairRun(const CardId* cards, int n, const int32_t* hist,
                      int histLen, PlayRecord* rec, int pairs) const;
  int FindNextTripleRun(const CardId* cards, int n, const int32_t* hist,
                        int histLen, PlayRecord* rec, int triples) const;
  int FindBomb(const CardId* cards, int n, const int32_t* hist, int histLen,
               int jokers, PlayRecord* rec, int size) const;

  bool MatchSingle(const CardId* cards, int n, int valid, PlayList* list) const;
  bool MatchPair(const CardId* cards, int n, int valid, PlayList* list) const;
  bool MatchTriple(const CardId* cards, int n, int valid, PlayList* list) const;
  bool MatchRun(const CardId* cards, int n, int valid, PlayList* list, int len) const;
  bool MatchPairRun(const CardId* cards, int n, int valid, PlayList* list,
                    int pairs) const;
  bool MatchTripleRun(const CardId* cards, int n, int valid, PlayList* list,
                      int triples) const;
  bool MatchBomb(const CardId* cards, int n, int valid, PlayList* list) const;
  // Recognises the selection as plays of the mask's types; true when the
  // list holds a record afterwards. The seat and play to beat are not used.
  virtual bool FindPlaysByType(int seat, const CardId* cards, int n,
                               PlayList* list, PlayRecord playToBeat,
                               int32_t mask) const;
  // Updates the big-bomb table for a bomb of n cards thrown by the seat.
  void ScoreBigBombs(int seat, int n, const CardId* cards,
                     BigBombScore* scores) const;

  // ---- The card block and the deal.
  CardBlock* GetCardBlock();
  int32_t* GetTrickArea();
  SeatRecord* GetSeatRecord(int seat);
  bool CheckDeck() const;
  void StartHand();
  CardId DealCard(int seat);
  bool MoveCard(int fromSeat, int toSeat, CardId card);
  DealRecord* FindDealRecord(CardId card);
  const DealRecord* FindDealRecord(CardId card) const override;
  bool SetCardState(CardId card, int owner, int32_t state);
  int GetSeatCards(int seat, CardId out[kHandCards]) const;
  bool CardsBelongToSeat(int seat, const CardId* cards, int n) const override;
  int SeatOfPlace(int place) const;
  bool IsSeatInPlay(int seat) const;
  bool IsAllJokerHand(int seat, int* count) const;
  int CountJokersInHand(int seat) const;

  // ---- The play of a hand. The seat is the caller's.
  bool ValidatePass(int seat) const override;
  // True when the seat may throw the message's cards; the play that the
  // cards form goes to `recognised`.
  bool ValidateThrow(int seat, const ThrowMessage& message,
                     PlayRecord* recognised = nullptr,
                     const char** reason = nullptr) const override;
  // Places a validated play of the seat on the table.
  void ApplyThrow(int seat, const PlayRecord& play);
  // 1 when the hand is over, else 0 (answers in the message words).
  int AfterThrow(int seat, ThrowMessage& message);
  int AfterPass(int seat, PassMessage& message);
  // Validate, apply and follow up in one step; the message's play becomes
  // the recognised play. kPlayRefused changes nothing and logs the reason.
  int Throw(int seat, ThrowMessage& message);
  // Throw without the check, for a play that ValidateThrow has just
  // accepted for the seat, as `recognised`, with nothing changed since.
  int ThrowValidated(int seat, ThrowMessage& message,
                     const PlayRecord& recognised);
  int Pass(int seat, PassMessage& message);
  bool HandOver() const { return handOver_; }

  void NoteCountingCard(CardId card);
  int32_t CollectTrickPoints(int seat);
  void CollectThrownCards(int seat);
  void EndTrick();
  void ChargeTurnTime(int seat);

  // ---- Scoring and records.
  int32_t ScoreHand(HandResultRecord& result, int32_t* scoreChanges) override;
  void ScaleScores(const int32_t* scoreChanges, int32_t* points,
                   int32_t* silver) const;
  void DecideNextFirstSeat();
  void MarkHandStarted() override;
  void FillHeaderRecord(HandHeaderRecord& out, int seat, bool noCards);
  void FillCardBlockSnapshot(CardBlock& out, int seat, bool hideAll);
  void FillTableRecord(TableRecord& out) override;

  int32_t FirstSeat() const { return firstSeat_; }
  int32_t FlipSeat() const { return flipSeat_; }
  CardId FlippedCard() const { return flippedCard_; }
  int32_t NextFirstSeat() const { return nextFirstSeat_; }
  int32_t Winner() const { return winner_; }
  int32_t Outcome() const { return outcomeKind_; }
  int32_t JokerCount(int seat) const;
  const BigBombScore& BigBombs() const { return bigBombs_; }
  int32_t ScoreMultiplier() const { return scoreMultiplier_; }
  int32_t FirstThrowTime() const { return firstThrowTime_; }
  int32_t ResultHistory(int seat, int slot) const;
  int32_t ResultTotal(int seat) const;
  void SetAbandoned(int32_t flag, const int32_t jokerCounts[kSeats]);

 protected:
  void AllocCardBlock() override;
  void DealHand() override { StartHand(); }
  void GiveTurnToStarter() override {}
  void FillGameResult(HandResultRecord& result) override;
  void RecordHandResult(HandResultRecord& result) override;
 public:
  // Word 104 as the table fills it, then word 281: the points per result of
  // the next hand, or the server ini's `basescore` value of the table id
  // when that is above 0.
  void ReadBaseScore(HandResultRecord& result) override;
  // A leaver loses the stake of a doubled hand.
  int32_t LeaverPoints() const override { return 2 * scoreMultiplier_; }
 protected:
  void EndOfHand() override { DecideNextFirstSeat(); }
  bool LengthMustMatch(int32_t type) const override;

 private:
  int ChooseFirstSeatOfHand();
  void ScoreAbandoned(HandResultRecord& r, int32_t* changes);
  const char* FlowRefusal(int seat) const;
  // The deal index of every card as last seen, so that a card is found
  // without a walk over the deal; each use checks the record still holds
  // the card, and a miss walks the deal once and notes it again.
  void NoteDealSlots() const;
  int GameSeat(int seat) const { return IsValidSeat(seat) && seat < seatCount_ ? seat : -1; }

  std::unique_ptr<CardBlock> block_;
  int32_t spareWord_ = 0;
  int32_t firstThrowTime_ = 20;
  int32_t history_[kMaxTableSeats][kHistoryHands] = {};
  int32_t totals_[kMaxTableSeats] = {};
  int32_t firstSeat_ = -1;
  int32_t flipSeat_ = -1;
  CardId flippedCard_ = -1;
  int32_t nextFirstSeat_ = -1;
  int32_t outcomeKind_ = -1;
  int32_t winner_ = -1;
  CollectedCard collected_[kCountingCards];
  int32_t collectedCount_ = 0;
  int32_t abandoned_ = 0;
  int32_t abandonedJokers_[kSeats] = {};
  int32_t jokerCounts_[kSeats] = {};
  BigBombScore bigBombs_{};
  int32_t scoreMultiplier_ = 1;
  bool handOver_ = false;
  mutable uint8_t dealSlot_[216] = {};
};

int PickBombOrder(const int32_t* hist, int histLen, int size, int jokers,
                  uint32_t minValue);
int BigBombSizeBonus(int n);
int BigBombBonusUnits(const CardId* cards, int n);
