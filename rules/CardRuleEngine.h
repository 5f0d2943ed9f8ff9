// The generic climbing engine: thirteen play types with optional wild
// cards, finders that search a hand for the next play of a type, the
// recognition of a selection, comparison, throw checks and bidding.
//
// The table view builds temporaries of it for single searches (216 ids,
// 4 packs, 64-card hands, 8 seats); CGameRule derives from it.
#pragma once

#include <cstdint>

#include "rules/CTableRuleBase.h"
#include "rules/CardModel.h"
#include "rules/GameMessages.h"
#include "rules/HandRecords.h"
#include "rules/PlayRecord.h"

// The engine's construction values after the table's.
struct EngineParams {
  int32_t cardIdSpace = 164;
  int32_t packs = 3;
  int32_t cardsPerHand = 41;
  int32_t kept[4] = {0, 16, 13, 0};
  const int32_t* table16 = nullptr;  // copied when not null
  int32_t turnTimeLimit = 30;
  int32_t keptB[2] = {4, 2};
  int32_t bidUpper = 400;
  int32_t bidLower = 0;
  int32_t bidDefault = 100;
  CardCallbacks callbacks = DefaultCardCallbacks();
};

constexpr int kPointHistLen = 16;
constexpr int kMaxBids = 32;

struct BidRecord {
  int32_t seat;
  int32_t pass;
  int32_t amount;
  int32_t more[4];
};

// A bid message: seat, pass flag and amount in words 3, 4 and 5.
struct BidMessage {
  int32_t words[8];
};

class CardRuleEngine : public CTableRuleBase {
 public:
  CardRuleEngine(const TableParams& table, const EngineParams& engine,
                 const RuleServices& services = RuleServices());
  // The construction with the 27 values in their order (the table's seven,
  // id space, packs, cards per hand, four kept words, the 16-word table, the
  // turn time limit, two kept words, the bid bounds and default bid, and
  // the six card functions).
  CardRuleEngine(int32_t tableId, int32_t secondId, int32_t unit, int32_t seats,
                 int32_t ruleFlags, int32_t sixthWord, int32_t seventh,
                 int32_t cardIdSpace, int32_t packs, int32_t cardsPerHand,
                 int32_t k0, int32_t k1, int32_t k2, int32_t k3,
                 const int32_t* table16, int32_t turnTimeLimit, int32_t kb0,
                 int32_t kb1, int32_t bidUpper, int32_t bidLower,
                 int32_t bidDefault, CardPointFn point, CardPointFn suit,
                 CardPointFn face, CardPointFn score,
                 CardOrderOfCardFn orderOfCard, CardOrderFn order);
  ~CardRuleEngine() override;

  void Reset(bool full) override;
  int ChooseFirstSeat() override;
  void MarkHandStarted() override;

  static bool IsEngineGameRequest(int32_t messageId);
  virtual bool IsGameRequest(int32_t messageId) const {
    return IsEngineGameRequest(messageId);
  }

  virtual void SetLevelRank(int32_t) {}
  virtual int32_t GetLevelRank() const { return 0; }
  virtual bool IsJoker(CardId) const { return false; }
  // A card is wild when it is a joker and the rule flags allow wild jokers.
  bool IsWild(CardId id) const {
    return (ruleFlags_ & kRuleWildJokers) && IsJoker(id);
  }
  virtual int CountValidCards(const CardId* cards, int n) const;
  virtual int CountSeatCards(int seat) const;
  int GetPartnerSeat(int seat) const { return GetPrevSeat(GetPrevSeat(seat)); }
  int32_t CardIdSpace() const { return cardIdSpace_; }
  int32_t TurnTimeLimit() const { return turnTimeLimit_; }
  int32_t SeatPointCount(int seat, int point) const;

  // Point histogram (16 entries by point) and the wild count; the histogram
  // is added to, not cleared. Answers the number of valid entries.
  int CountByPoint(const CardId* cards, int n, int32_t* hist, int histLen,
                   int32_t* wild) const;
  int FindStrongestGroup(const int32_t* hist, int histLen, int size,
                         int wild) const;
  int PickGroup(const int32_t* hist, int histLen, int size, int wild,
                uint32_t minValue) const;
  bool PickTwoGroups(const int32_t* hist, int histLen, int size1, int size2,
                     int wild, uint32_t minValue, int* point1,
                     int* point2) const;
  int TakeStrongestGroup(int32_t* hist, int histLen, int size, int* wild) const;
  int FindLowestAbove(const int32_t* hist, int histLen, int minOrder) const;
  // Answers the number of cards taken.
  int TakeCards(CardId* dest, int destCap, CardId* hand, int handLen,
                int point, int k, int suit) const;

  // Finders: each writes the next play of its type above the record into
  // the record and answers 1; 0 and the record unchanged when none.
  int FindNextSingle(const CardId* cards, int n, PlayRecord* rec) const;
  int FindNextPair(const CardId* cards, int n, const int32_t* hist, int histLen,
                   int wild, PlayRecord* rec) const;
  int FindNextTriple(const CardId* cards, int n, const int32_t* hist,
                     int histLen, int wild, PlayRecord* rec) const;
  int FindNextBomb(const CardId* cards, int n, const int32_t* hist, int histLen,
                   int wild, PlayRecord* rec, int size) const;
  int FindNextLongSet(const CardId* cards, int n, const int32_t* hist,
                      int histLen, int wild, PlayRecord* rec, int size) const;
  int FindNextTripleWithPair(const CardId* cards, int n, const int32_t* hist,
                             int histLen, int wild, PlayRecord* rec) const;
  int FindNextRun5(const CardId* cards, int n, const int32_t* hist, int histLen,
                   int wild, PlayRecord* rec, int length) const;
  int FindNextPairRun(const CardId* cards, int n, const int32_t* hist,
                      int histLen, int wild, PlayRecord* rec, int pairs) const;
  int FindNextTripleRun(const CardId* cards, int n, const int32_t* hist,
                        int histLen, int wild, PlayRecord* rec,
                        int triples) const;
  int FindNextTripleRunWithPairs(const CardId* cards, int n,
                                 const int32_t* hist, int histLen, int wild,
                                 PlayRecord* rec, int length) const;
  int FindNextSuitRun(const CardId* cards, int n, const int32_t* hist,
                      int histLen, int ignored, PlayRecord* rec,
                      int length) const;
  int FindFourJokers(const CardId* cards, int n, const int32_t* hist,
                     int histLen, int wild, PlayRecord* rec) const;

  // Matchers: the whole selection as one play of the type, appended.
  bool MatchSingle(const CardId* cards, int n, int valid, PlayList* list) const;
  bool MatchPair(const CardId* cards, int n, int valid, PlayList* list) const;
  bool MatchTriple(const CardId* cards, int n, int valid, PlayList* list) const;
  bool MatchBomb(const CardId* cards, int n, int valid, PlayList* list) const;
  bool MatchLongSet(const CardId* cards, int n, int valid, PlayList* list) const;
  bool MatchTripleWithPair(const CardId* cards, int n, int valid,
                           PlayList* list) const;
  bool MatchRun5(const CardId* cards, int n, int valid, PlayList* list) const;
  bool MatchPairRun(const CardId* cards, int n, int valid, PlayList* list) const;
  bool MatchTripleRun(const CardId* cards, int n, int valid,
                      PlayList* list) const;
  bool MatchTripleRunWithPairs(const CardId* cards, int n, int valid,
                               PlayList* list) const;
  bool MatchSuitRun(const CardId* cards, int n, int valid, PlayList* list) const;
  bool MatchFourJokers(const CardId* cards, int n, int valid,
                       PlayList* list) const;
  bool AddWholeHand(const CardId* cards, int n, int valid, PlayList* list) const;

  bool FindPlaysByMask(int seat, const CardId* cards, int n, PlayList* list,
                       int32_t mask) const;
  // True when newPlay beats oldPlay: oldPlay's type is among the bits of
  // newPlay's mask (an empty oldPlay is beaten by any play), then another
  // type wins, and the same type wins by a greater value (unsigned).
  bool ComparePlays(const PlayRecord& oldPlay, const PlayRecord& newPlay) const;
  // Reduces the list to its strongest record that beats toBeat (the first
  // record then holds it and the count is 1); false when none beats.
  bool SelectBeatingPlay(const PlayRecord& toBeat, PlayList* list) const;
  // Reduces the list to its strongest record; always true.
  bool SelectStrongestPlay(PlayList* list) const;

  // Throw and pass checks of the plain engine (the game's rule class
  // replaces them). The seat is the caller's, never a word of the message.
  // The deal record of a card: the plain engine keeps none (null); a rule
  // class that deals replaces it.
  virtual const DealRecord* FindDealRecord(CardId card) const;
  // Every entry that is not -1 has a deal record owned by the seat.
  virtual bool CardsBelongToSeat(int seat, const CardId* cards, int n) const;
  // The hand is being played and the seat is on turn.
  virtual bool ValidatePass(int seat) const;
  // The hand is being played, the seat is on turn, the cards are the seat's,
  // the message's length counts its valid cards, and the cards form at
  // least one play of the message's type (the play on the table is not
  // consulted). The first play found goes to `recognised`.
  virtual bool ValidateThrow(int seat, const ThrowMessage& message,
                             PlayRecord* recognised = nullptr,
                             const char** reason = nullptr) const;

  // Bidding. The bid is the given seat's (it must be on turn); the message
  // carries the pass flag and the amount in words 4 and 5.
  bool PlaceBid(int seat, const BidMessage& message, int* done);
  int EndBidding();
  int32_t CurrentBid() const { return currentBid_; }
  int BidCount() const { return bidCount_; }

 protected:
  // Copy of a hand for the finders (at most 64 entries, the rest -1).
  static int CopyHand(const CardId* cards, int n, CardId* copy, int cap);
  void StartRecord(PlayRecord* rec, int32_t type, int32_t mask, uint32_t value,
                   int length) const;
  // A finder's result goes to the record only when all its cards were
  // taken from the hand (a histogram that does not match the cards finds
  // no play); answers 1 when it did.
  static int CommitPlay(const PlayRecord& play, int taken, PlayRecord* rec);
  // The pair and triple finders: the next group of `size` equal points above
  // the record, as a play of `type`.
  int FindNextSameGroup(const CardId* cards, int n, const int32_t* hist,
                        int histLen, int wild, PlayRecord* rec, int size,
                        int32_t type) const;
  bool PrepareMatch(const CardId* cards, int n, PlayList* list, int32_t* hist,
                    int32_t* wild, PlayRecord** rec) const;
  int OrderOf(int point) const;
  // Runs of L points with `width` cards of each (pairs, triples).
  int FindGroupRun(const CardId* cards, int n, const int32_t* hist, int histLen,
                   int wild, PlayRecord* rec, int32_t type, int width,
                   int L) const;
  // True for the types whose plays only beat plays of equal length.
  virtual bool LengthMustMatch(int32_t) const { return false; }

  int32_t cardIdSpace_;
  int32_t packs_;
  int32_t cardsPerHand_;
  int32_t kept_[4];
  int32_t table16_[16] = {};
  int32_t turnTimeLimit_;
  int32_t keptB_[2];
  int32_t bidUpper_, bidLower_, bidDefault_;
  int32_t bidCount_ = 0;
  BidRecord bids_[kMaxBids] = {};
  int32_t currentBid_ = 0;
  int32_t firstSeatStored_ = -1;
  int32_t pointCounts_[kMaxTableSeats][kPointHistLen] = {};
};
