// Scoring of a hand of this game and the records that describe it.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "rules/CGameRule.h"
#include "rules/Settlement.h"

// Prepares the record that ScoreHand reads, so it has to run first: trick points, places, leftover
// cards and the fresh jokerCounts_ all come from here. In an abandoned hand the record takes
// abandonedJokers_ instead of the fresh count.
void CGameRule::FillGameResult(HandResultRecord& r) {
  CardBlock* b = GetCardBlock();
  DecideNextFirstSeat();
  for (int s = 0; s < kSeats; ++s) {
    r.place[s] = b->place[s];
    r.trickPoints[s] = b->seats[s].trickPoints;
    FillMinusOne(r.cardsLeft[s], kHandCards);
    r.cardsLeftCount[s] = GetSeatCards(s, r.cardsLeft[s]);
    jokerCounts_[s] = CountJokersInHand(s);
    r.jokerCount[s] = abandoned_ ? abandonedJokers_[s] : jokerCounts_[s];
  }
  r.const5 = 5;
  r.abandoned = abandoned_;
}

// Works in 64 bits and narrows only at the end, so large stakes saturate instead of wrapping.
// Seats of equal parity form a partnership, which is why s % 2 indexes the points. It returns 1 on
// every path, even when the changes are zeroed below.
int32_t CGameRule::ScoreHand(HandResultRecord& r, int32_t* changes) {
  int64_t delta[kSeats] = {};
  const int32_t* jokers = abandoned_ ? abandonedJokers_ : jokerCounts_;
  // Jokers left: 9 a joker from the holder, 3 to each other seat.
  for (int s = 0; s < kSeats; ++s) r.jokerPenalty[s] = 0;
  // With four seats the penalties cancel. Jokers of 2, 0, 1, 0 give -18+3 = -15, 6+3 = 9, 6-9 = -3
  // and 6+3 = 9, which add up to 0. A negative count weighs nothing.
  for (int s = 0; s < kSeats; ++s) {
    const int32_t w = std::max(jokers[s], 0);
    for (int t = 0; t < kSeats; ++t)
      r.jokerPenalty[t] += (t == s) ? -9 * w : 3 * w;
  }
  if (abandoned_) {
    ScoreAbandoned(r, changes);
  } else {
    int64_t points[2] = {};
    for (int s = 0; s < kSeats; ++s) points[s % 2] += r.trickPoints[s];
    const int first = SeatOfPlace(1);
    // The partnership of the seat in first place collects the card scores left in all hands, its
    // own included. Without a first place only trick points count.
    if (IsValidSeat(first)) {
      const int team = first % 2;
      for (int s = 0; s < kSeats; ++s)
        for (int i = 0; i < r.cardsLeftCount[s] && i < kHandCards; ++i)
          points[team] += GetCardScore(r.cardsLeft[s][i]);
      // An opponent whose place is 0 hands its trick points over: with 30 of them, the first
      // seat's side gains 30 and the other loses 30.
      for (int s = 0; s < kSeats; ++s) {
        if (r.place[s] != 0 || s % 2 == team) continue;
        points[team] += r.trickPoints[s];
        points[s % 2] -= r.trickPoints[s];
      }
    }
    // An outcome set before scoring is kept along with its winner_. Otherwise the order decides: a
    // double finish is tested before a 300, and plain points come last.
    if (outcomeKind_ == kOutcomeNone) {
      if (IsValidSeat(first) && SeatOfPlace(2) == GetPartnerSeat(first)) {
        outcomeKind_ = kOutcomeDoubleFinish;
        winner_ = first;
      } else if (points[0] == 300 || points[1] == 300) {
        outcomeKind_ = kOutcomeAll300;
        winner_ = points[0] == 300 ? 0 : 1;
      } else {
        outcomeKind_ = kOutcomePoints;
        // On equal points the first seat wins, or seat 0 if there is none. A bare 0 or 1 is enough
        // for a partnership, as the stake looks only at winner_ % 2.
        if (points[0] > points[1])
          winner_ = 0;
        else if (points[1] > points[0])
          winner_ = 1;
        else
          winner_ = IsValidSeat(first) ? first : 0;
      }
    }
    r.partnershipPoints[0] = SaturateToInt32(points[0]);
    r.partnershipPoints[1] = SaturateToInt32(points[1]);
    int64_t stake = scoreMultiplier_;
    if (outcomeKind_ == kOutcomeDoubleFinish || outcomeKind_ == kOutcomeAll300)
      stake *= 2;
    // With a multiplier of 3 and a double finish, the winning seats start from +6 and the losing
    // ones from -6. Big bombs and joker penalties are then added undoubled.
    for (int s = 0; s < kSeats; ++s) {
      delta[s] = (s % 2 == winner_ % 2) ? stake : -stake;
      delta[s] += bigBombs_.seat[s].scoreChange;
      delta[s] += r.jokerPenalty[s];
    }
    for (int s = 0; s < kSeats; ++s) changes[s] = SaturateToInt32(delta[s]);
  }
  r.winner = winner_;
  r.outcomeKind = outcomeKind_;
  int64_t sum = 0;
  for (int s = 0; s < kSeats; ++s) sum += changes[s];
  // A settlement that does not balance is dropped whole, so no seat gains points that no other
  // seat pays. The outcome, winner and penalties in r stay as they were.
  if (sum != 0) {
    Log().Write("错误的记分错误，记分总和不为0!");
    for (int s = 0; s < kSeats; ++s) changes[s] = 0;
  }
  return 1;
}

// Needs r.jokerPenalty already worked out. Bombs still in hand are scored into a local
// BigBombScore, so bigBombs_ has no part in these changes, and neither has the stake.
void CGameRule::ScoreAbandoned(HandResultRecord& r, int32_t* changes) {
  outcomeKind_ = kOutcomeAbandoned;
  BigBombScore fresh{};
  for (int s = 0; s < kSeats; ++s) {
    // Only a count of exactly zero lets a seat score its bombs; a negative count passes it over as
    // well.
    if (abandonedJokers_[s] != 0) continue;
    CardId cards[kHandCards];
    const int n = GetSeatCards(s, cards);
    int32_t hist[kOrderHistLen] = {};
    CountByOrder(cards, n, hist, kOrderHistLen);
    int most = -1;
    // The >= lets the higher order win a tie: with six cards each of orders 5 and 9, most becomes
    // 9.
    for (int k = 2; k <= 20; ++k)
      if (most < 0 || hist[k] >= hist[most]) most = k;
    if (most < 0 || hist[most] < 5) continue;
    const int32_t rank = GetLevelRank();
    // Each order with five or more cards is scored as a bomb of its own, and only the longest one
    // takes in jokers. Five of order 4 and six of order 9 make two calls, order 4 first.
    for (int k = 2; k <= 20; ++k) {
      if (hist[k] < 5) continue;
      CardId bomb[kPlayCards];
      int m = 0;
      for (int i = 0; i < n; ++i) {
        const bool ofOrder = !IsJoker(cards[i]) && GetCardOrder(cards[i], rank) == k;
        const bool joker = k == most && IsJoker(cards[i]);
        if ((ofOrder || joker) && m < kPlayCards) bomb[m++] = cards[i];
      }
      ScoreBigBombs(s, m, bomb, &fresh);
    }
  }
  for (int s = 0; s < kSeats; ++s) {
    r.abandonedBombScore[s] = fresh.seat[s].scoreChange;
    r.abandonedBonusUnits[s] = fresh.seat[s].bonusUnits;
    changes[s] = SaturateToInt32(static_cast<int64_t>(r.jokerPenalty[s]) +
                                 fresh.seat[s].scoreChange);
  }
}

// A silver rate of 0 leaves silver untouched, so the caller has to set that array beforehand.
void CGameRule::ScaleScores(const int32_t* changes, int32_t* points,
                            int32_t* silver) const {
  for (int s = 0; s < kSeats; ++s) {
    points[s] = SaturateToInt32(static_cast<int64_t>(changes[s]) * pointsPerResult_);
    if (silverPerPoint_ != 0)
      silver[s] = SaturateToInt32(static_cast<int64_t>(changes[s]) * silverPerPoint_);
  }
}

void CGameRule::RecordHandResult(HandResultRecord& r) {
  CardRuleEngine::RecordHandResult(r);
  if (handCount_ >= 1) {
    // History is a ring: hand 1 goes to slot 0, and hand kHistoryHands + 1 overwrites it. totals_
    // still keeps what the overwritten hands added.
    const int slot = (handCount_ - 1) % kHistoryHands;
    for (int s = 0; s < kSeats; ++s) {
      const int32_t value = PlaysForSilver() ? r.silverResult[s] : r.pointResult[s];
      history_[s][slot] = value;
      totals_[s] = SaturateToInt32(static_cast<int64_t>(totals_[s]) + value);
    }
  }
  // Decided again because the fallback rests on winner_, which ScoreHand may have set after
  // FillGameResult made its choice.
  DecideNextFirstSeat();
}

void CGameRule::ReadBaseScore(HandResultRecord& r) {
  CardRuleEngine::ReadBaseScore(r);
  r.nextBaseScore = GetPointsPerResult(0);
  char key[16];
  std::snprintf(key, sizeof(key), "%ld", static_cast<long>(tableId_));
  // A positive ini value under the table's id replaces the computed score; zero, a negative or a
  // missing entry keeps it.
  const int32_t configured = Ini().GetInt("basescore", key, 0);
  if (configured > 0) r.nextBaseScore = configured;
}

// Without a first place, the partner leads only with strictly more trick points than winner_: 55
// against 40 picks the partner, 40 against 40 the winner. With no valid winner or no block, the
// earlier choice stands.
void CGameRule::DecideNextFirstSeat() {
  const int first = SeatOfPlace(1);
  if (IsValidSeat(first)) {
    nextFirstSeat_ = first;
    return;
  }
  if (!IsValidSeat(winner_) || !block_) return;
  const int partner = GetPartnerSeat(winner_);
  nextFirstSeat_ = block_->seats[partner].trickPoints >
                           block_->seats[winner_].trickPoints
                       ? partner
                       : winner_;
}

void CGameRule::FillHeaderRecord(HandHeaderRecord& out, int seat, bool noCards) {
  out = HandHeaderRecord{};
  std::memcpy(out.handId, handId_, sizeof(out.handId));
  out.handCount = handCount_;
  out.silverPerPoint = silverPerPoint_;
  out.pointsPerResult = pointsPerResult_;
  out.allSeatsFlag2 = allSeatsFlags_[0];
  out.allSeatsFlag4 = allSeatsFlags_[1];
  out.firstSeat = firstSeat_;
  out.turnSeat = turnSeat_;
  out.tableFlags = flags_;
  out.turnSeconds = turnTimeLimit_;
  out.const90 = 90;
  out.const3 = 3;
  out.cardsPerHand = kHandCards;
  FillMinusOne(out.seatCards, kHandCards);
  // With noCards or an invalid seat, the filler from the line above is all the receiver gets.
  if (!noCards && IsValidSeat(seat)) GetSeatCards(seat, out.seatCards);
  out.flippedCard = flippedCard_;
  out.flipSeat = flipSeat_;
  for (int i = 0; i < kCountingCards; ++i) out.collected[i] = collected_[i];
  out.collectedCount = collectedCount_;
}

// Copies the whole block first and then hides what this seat may not see, so a new field that
// holds cards needs its own masking here.
void CGameRule::FillCardBlockSnapshot(CardBlock& out, int seat, bool hideAll) {
  const CardBlock& b = *GetCardBlock();
  out = b;
  FillHeaderRecord(out.header, seat, hideAll);
  out.header.turnSeconds = firstThrowTime_;
  if (IsValidSeat(turnSeat_) && turnStartTick_ != 0) {
    // Whole seconds, held between 0 and five below the limit: with a limit of 30, 28 seconds used
    // are shown as 25. A limit under 5 gives 0.
    const int32_t used = static_cast<int32_t>((Now() - turnStartTick_) / 1000u);
    out.header.turnSecondsUsed =
        std::max(0, std::min(used, firstThrowTime_ - 5));
  }
  // Each card in a hand carries its holder's count: counted once a seat.
  int held[kSeats];
  for (int s = 0; s < kSeats; ++s) out.seats[s].cardsHeld = held[s] = CountSeatCards(s);
  for (DealRecord& d : out.deal) {
    // Cards that have left the hands stay visible to all. A hidden card loses its identity but
    // keeps its owner and length, so hand sizes remain known.
    if (d.state != kCardInHand) continue;
    if (hideAll || d.owner != seat) {
      d.card = kNoCard;
      d.point = d.suit = d.face = -1;
    }
    d.length = IsValidSeat(d.owner) ? held[d.owner] : 0;
  }
  for (int s = 0; s < kMaxTableSeats; ++s) out.seatStateFlags[s] = seatFlags_[s];
  std::memcpy(out.resultHistory, history_, sizeof(history_));
  std::memcpy(out.resultTotals, totals_, sizeof(totals_));
  out.bigBombs = bigBombs_;
  for (int s = 0; s < kSeats; ++s) out.jokerSeat[s] = jokerCounts_[s] != 0 ? 1 : 0;
}

void CGameRule::FillTableRecord(TableRecord& out) {
  // The base call must come first, as it resets the whole record and would wipe the history and
  // totals.
  CardRuleEngine::FillTableRecord(out);
  std::memcpy(out.resultHistory, history_, sizeof(history_));
  std::memcpy(out.resultTotals, totals_, sizeof(totals_));
}
