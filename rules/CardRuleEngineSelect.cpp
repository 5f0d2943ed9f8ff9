// Recognition of a selection, comparison and selection of plays, bidding.
#include <algorithm>

#include "rules/CardRuleEngine.h"

// Recognises the plays a set of cards forms, picks among them, and runs the bidding before play.
// FindPlaysByMask hands one PlayList to each matcher whose bit is set, and the two select methods
// can then narrow such a list to record 0. They share a rule with ComparePlays: the challenger's
// mask must contain the other play's type bits, and value decides only between equal types.
// PlaceBid reports when the bidding is done and keeps the winning seat in firstSeatStored_, from
// which EndBidding opens the play.
bool CardRuleEngine::FindPlaysByMask(int, const CardId* cards, int n,
                                     PlayList* list, int32_t mask) const {
  if (!list) return false;
  n = std::clamp(n, 0, kPlayCards);
  const int valid = CountValidCards(cards, n);
  if (mask & kEngSingle) MatchSingle(cards, n, valid, list);
  if (mask & kEngPair) MatchPair(cards, n, valid, list);
  if (mask & kEngTriple) MatchTriple(cards, n, valid, list);
  if (mask & kEngTripleWithPair) MatchTripleWithPair(cards, n, valid, list);
  if (mask & kEngRun5) MatchRun5(cards, n, valid, list);
  if (mask & kEngPairRun) MatchPairRun(cards, n, valid, list);
  if (mask & kEngTripleRun) MatchTripleRun(cards, n, valid, list);
  if (mask & kEngTripleRunWithPairs) MatchTripleRunWithPairs(cards, n, valid, list);
  if (mask & kEngBomb) MatchBomb(cards, n, valid, list);
  if (mask & kEngSuitRun) MatchSuitRun(cards, n, valid, list);
  if (mask & kEngLongSet) MatchLongSet(cards, n, valid, list);
  if (mask & kEngFourJokers) MatchFourJokers(cards, n, valid, list);
  if (mask & kEngWholeHand) AddWholeHand(cards, n, valid, list);
  return list->count > 0;
}

bool CardRuleEngine::ComparePlays(const PlayRecord& oldPlay,
                                  const PlayRecord& newPlay) const {
  // A different type that passes this test wins whatever its value or length. If the old type is
  // 0x2, a new play with mask 0xA passes (0xA & 0x2 is 0x2), while mask 0x8 gives 0 and loses.
  if ((newPlay.mask & oldPlay.type) != oldPlay.type) return false;
  if (newPlay.type != oldPlay.type) return true;
  if (LengthMustMatch(newPlay.type) && newPlay.length != oldPlay.length)
    return false;
  // Compared unsigned, so a negative value ranks above any non-negative one; an equal value does
  // not beat.
  return static_cast<uint32_t>(newPlay.value) >
         static_cast<uint32_t>(oldPlay.value);
}

bool CardRuleEngine::SelectBeatingPlay(const PlayRecord& toBeat,
                                       PlayList* list) const {
  if (!list) return false;
  const int count = std::clamp(list->count, 0, kPlayListCapacity);
  int32_t curType = toBeat.type;
  uint32_t curValue = static_cast<uint32_t>(toBeat.value);
  int32_t curLength = toBeat.length;
  int chosen = -1;
  for (int i = 0; i < count; ++i) {
    const PlayRecord& r = list->records[i];
    // The bar rises with each accepted record. Against value 5, records of the same type and
    // length valued 9, 7 and 12 take 9, skip 7 and end on 12.
    if ((r.mask & curType) != curType) continue;
    if (r.type == curType) {
      if (static_cast<uint32_t>(r.value) <= curValue) continue;
      if (LengthMustMatch(r.type) && r.length != curLength) continue;
    }
    chosen = i;
    curType = r.type;
    curValue = static_cast<uint32_t>(r.value);
    curLength = r.length;
  }
  if (chosen < 0) return false;
  list->records[0] = list->records[chosen];
  list->count = 1;
  return true;
}

bool CardRuleEngine::SelectStrongestPlay(PlayList* list) const {
  if (!list || list->count < 2) return true;
  const int count = std::min(list->count, kPlayListCapacity);
  int chosen = -1;
  const PlayRecord* cur = &list->records[0];
  for (int i = 1; i < count; ++i) {
    const PlayRecord& r = list->records[i];
    // Lengths are not compared here, and an equal value does not displace the current choice, so
    // the earlier record wins a tie.
    if ((r.mask & cur->type) != cur->type) continue;
    if (r.type != cur->type ||
        static_cast<uint32_t>(r.value) > static_cast<uint32_t>(cur->value)) {
      cur = &r;
      chosen = i;
    }
  }
  if (chosen > 0) {
    list->records[0] = list->records[chosen];
    list->count = 1;
  }
  return true;
}

bool CardRuleEngine::PlaceBid(int seat, const BidMessage& message, int* done) {
  int scratch = 0;
  int& finished = done ? *done : scratch;
  finished = 0;
  if (!IsValidSeatIndex(seat) || seat != GetTurnSeat() || bidCount_ >= kMaxBids)
    return false;
  const int32_t pass = message.words[4];
  const int32_t amount = message.words[5];
  BidRecord& bid = bids_[bidCount_++];
  bid = BidRecord{};
  bid.seat = seat;
  bid.pass = pass;
  bid.amount = amount;
  const bool down = (ruleFlags_ & kRuleBidDownwards) != 0;
  // Reaching the limit ends the bidding at once: downwards with bidLower_ at 10, a bid of 10 or 8
  // does.
  if (!pass && (down ? amount <= bidLower_ : amount >= bidUpper_)) {
    currentBid_ = amount;
    firstSeatStored_ = seat;
    finished = 1;
    return true;
  }
  // Waiting for seatCount_ bids also ensures that the loop below reads only filled entries.
  if ((ruleFlags_ & kRuleBidUpOnRound) && bidCount_ >= seatCount_) {
    finished = 1;
    int best = -1;
    for (int i = 0; i < seatCount_; ++i) {
      if (bids_[i].pass) continue;
      // Equality lets the later of two equal bids win: upward bids of 3, 5, 5 choose the third.
      if (best < 0 || (down ? bids_[i].amount <= bids_[best].amount
                            : bids_[i].amount >= bids_[best].amount))
        best = i;
    }
    if (best >= 0) {
      currentBid_ = bids_[best].amount;
      firstSeatStored_ = bids_[best].seat;
    } else {
      // All passed, so firstSeatStored_ keeps its earlier value; EndBidding falls back to seat 0
      // if that is no valid seat.
      currentBid_ = bidDefault_;
    }
    return true;
  }
  SetTurn(GetPrevSeat(GetTurnSeat()), turnTimeLimit_);
  return true;
}

int CardRuleEngine::EndBidding() {
  ClearFlags(kTableBidding);
  OrFlags(kTablePlaying);
  SetTurn(IsValidSeatIndex(firstSeatStored_) ? firstSeatStored_ : 0,
          turnTimeLimit_);
  return 1;
}
