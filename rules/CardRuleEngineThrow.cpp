// The plain engine's own checks of a throw and a pass.
#include <algorithm>

#include "rules/CardRuleEngine.h"

// Checks a pass or a throw against the table state before it is accepted. ValidateThrow goes from
// turn and length to ownership, slot count and finally recognition through FindPlaysByMask.
// Ownership rests on FindDealRecord, which finds nothing here, so with it any slot other than
// kNoCard fails.
const DealRecord* CardRuleEngine::FindDealRecord(CardId) const { return nullptr; }

bool CardRuleEngine::CardsBelongToSeat(int seat, const CardId* cards,
                                       int n) const {
  for (int i = 0; i < n; ++i) {
    if (cards[i] == kNoCard) continue;
    const DealRecord* d = FindDealRecord(cards[i]);
    if (!d || d->owner != seat) return false;
  }
  return true;
}

bool CardRuleEngine::ValidatePass(int seat) const {
  return (flags_ & kTablePlaying) != 0 && IsValidSeatIndex(seat) &&
         seat == GetTurnSeat();
}

bool CardRuleEngine::ValidateThrow(int seat, const ThrowMessage& message,
                                   PlayRecord* recognised,
                                   const char** reason) const {
  const char* scratch = nullptr;
  const char*& why = reason ? *reason : scratch;
  // Each reason is set before its check, so an early return leaves the right one behind; success
  // clears it.
  why = "no hand in play";
  if (!(flags_ & kTablePlaying)) return false;
  why = "not on turn";
  if (!IsValidSeatIndex(seat) || seat != GetTurnSeat()) return false;
  const PlayRecord& play = message.play;
  why = "bad length";
  if (play.length < 1 || play.length > kPlayCards) return false;
  why = "cards not in the hand";
  if (!CardsBelongToSeat(seat, play.cards, play.length)) return false;
  why = "bad card slots";
  // Counts all slots, not just the first length, so three valid cards sent with length 2 are
  // refused.
  if (CountValidCards(play.cards, kPlayCards) != play.length) return false;
  why = "no play of the type";
  PlayList list = PlayList::Empty();
  if (!FindPlaysByMask(seat, play.cards, kPlayCards, &list, play.type))
    return false;
  if (recognised) *recognised = list.records[0];
  why = nullptr;
  return true;
}
