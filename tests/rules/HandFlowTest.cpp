// Whole hands driven through the public operations of CGameRule, as the
// game server drives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "rules/CGameRule.h"
#include "tests/rules/RulesTestUtil.h"
#include "tests/rules/SettlementCheck.h"

using namespace rulestest;

namespace {

void DesignedHands(std::vector<CardId> hands[4]);

// A table of four players on scripted services.
class GameTable {
 public:
  ScriptedRandom random;
  ManualClock clock;
  RecordingLog log;
  MapIni ini;
  std::unique_ptr<CGameRule> rule;

  explicit GameTable(bool silver = false) {
    RuleServices services;
    services.random = &random;
    services.clock = &clock;
    services.log = &log;
    services.ini = &ini;
    rule = std::make_unique<CGameRule>(CGameRule::GameTableParams(7, 0),
                                       CGameRule::GameEngineParams(), services);
    for (int s = 0; s < 4; ++s) {
      EXPECT_EQ(rule->AddPlayer(MakePlayer(100 + s, s)), s + 1);
      if (silver) rule->SetSeatKinds(s, 0x4, 0);
    }
  }

  int Start(HandParams params = HandParams()) {
    int seat = -1;
    return rule->StartGame(&seat, params);
  }

  // Deals the designed hands into `hands` (first seat 1, flip seat 0) and
  // starts the hand.
  int StartDesigned(std::vector<CardId> hands[4]) {
    DesignedHands(hands);
    RigDeal(random, hands, 1, 0);
    return Start();
  }

  std::vector<CardId> Hand(int seat) const {
    CardId cards[kHandCards];
    const int n = rule->GetSeatCards(seat, cards);
    return std::vector<CardId>(cards, cards + n);
  }

  int Throw(int seat, const std::vector<CardId>& cards, ThrowMessage* out = nullptr) {
    ThrowMessage m = MakeThrow(cards);
    const int r = rule->Throw(seat, m);
    if (out) *out = m;
    return r;
  }

  int Pass(int seat, PassMessage* out = nullptr) {
    PassMessage m{};
    const int r = rule->Pass(seat, m);
    if (out) *out = m;
    return r;
  }
};

// The designed deal of the scripted hand (see ScriptedHand).
void DesignedHands(std::vector<CardId> hands[4]) {
  // Cards of each order are handed out copy by copy; `next[order]` walks
  // the 12 cards of a point.
  int next[14] = {};
  auto take = [&](int point, int count) {
    std::vector<CardId> out;
    for (int i = 0; i < count; ++i) {
      const int k = next[point]++;
      out.push_back(Card(point, k % 4, k / 4));
    }
    return out;
  };
  // Seat 0: a run of triples from the three to the ace, and five jokers.
  for (int p = 2; p <= 13; ++p) {
    auto t = take(p, 3);
    hands[0].insert(hands[0].end(), t.begin(), t.end());
  }
  for (CardId j : {SmallJoker(0), SmallJoker(1), SmallJoker(2), BigJoker(0), BigJoker(1)})
    hands[0].push_back(j);
  // Seat 2: a run of pairs three to ace, a run of singles three to king and
  // a bomb of six twos (three of suit 0, three of suit 1).
  for (int p = 2; p <= 13; ++p) {
    auto t = take(p, 2);
    hands[2].insert(hands[2].end(), t.begin(), t.end());
  }
  for (int p = 2; p <= 12; ++p) hands[2].push_back(take(p, 1)[0]);
  for (CardId c : {Card(1, 0, 0), Card(1, 0, 1), Card(1, 0, 2), Card(1, 1, 0),
                   Card(1, 1, 1), Card(1, 1, 2)})
    hands[2].push_back(c);
  // Seats 1 and 3 share the rest.
  for (int p = 2; p <= 12; ++p) {
    auto a = take(p, 3), b = take(p, 3);
    hands[1].insert(hands[1].end(), a.begin(), a.end());
    hands[3].insert(hands[3].end(), b.begin(), b.end());
  }
  auto aces1 = take(13, 4), aces3 = take(13, 3);
  hands[1].insert(hands[1].end(), aces1.begin(), aces1.end());
  hands[3].insert(hands[3].end(), aces3.begin(), aces3.end());
  for (CardId c : {Card(1, 2, 0), Card(1, 2, 1), Card(1, 2, 2)}) hands[1].push_back(c);
  for (CardId c : {Card(1, 3, 0), Card(1, 3, 1), Card(1, 3, 2)}) hands[3].push_back(c);
  hands[1].push_back(BigJoker(2));
  hands[3].push_back(SmallJoker(3));
  hands[3].push_back(BigJoker(3));
}

std::vector<CardId> Slice(const std::vector<CardId>& v, size_t from, size_t n) {
  return std::vector<CardId>(v.begin() + from, v.begin() + from + n);
}

TEST(HandFlow, ScriptedHandOfFourSeats) {
  GameTable t(true);
  std::vector<CardId> hands[4];
  DesignedHands(hands);
  for (const auto& h : hands) ASSERT_EQ(h.size(), 41u);
  RigDeal(t.random, hands, /*firstSeat=*/1, /*flipSeat=*/0);
  HandParams params;
  params.pointsPerResultInput = 10;
  params.baseScoreInput = 1;
  ASSERT_EQ(t.Start(params), 1);
  CGameRule& rule = *t.rule;

  // The deck is complete and every seat holds its 41 designed cards.
  EXPECT_TRUE(rule.CheckDeck());
  for (int s = 0; s < 4; ++s) {
    std::vector<CardId> got = t.Hand(s), want = hands[s];
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << "seat " << s;
    EXPECT_EQ(rule.CountSeatCards(s), 41);
  }
  // The first hand of the table starts at the flip seat.
  EXPECT_EQ(rule.FirstSeat(), 1);
  EXPECT_EQ(rule.FlipSeat(), 0);
  EXPECT_EQ(rule.GetTurnSeat(), 0);
  EXPECT_NE(rule.FlippedCard(), -1);

  // Seat 0 throws its run of triples and is left with jokers only: out first.
  ThrowMessage m{};
  EXPECT_EQ(t.Throw(0, Slice(hands[0], 0, 36), &m), kPlayContinues);
  EXPECT_EQ(m.play.type, kPlayTripleRun);
  EXPECT_EQ(m.words[ThrowMessage::kPlace], 1);
  EXPECT_EQ(m.words[ThrowMessage::kFlags] & ThrowMessage::kFlagJokersOnly, 1);
  EXPECT_EQ(m.words[ThrowMessage::kNextSeat], 3);
  EXPECT_EQ(rule.JokerCount(0), 5);
  EXPECT_FALSE(rule.IsSeatInPlay(0));
  EXPECT_EQ(rule.GetCardBlock()->tablePoints, 75);
  // Everyone passes: seat 0 wins the trick, and as it is out its partner leads.
  PassMessage p{};
  EXPECT_EQ(t.Pass(3, &p), kPlayContinues);
  EXPECT_EQ(p.words[PassMessage::kNextSeat], 2);
  EXPECT_EQ(t.Pass(2), kPlayContinues);
  EXPECT_EQ(t.Pass(1, &p), kPlayContinues);
  EXPECT_EQ(p.words[PassMessage::kTrickEnded], 1);
  EXPECT_EQ(p.words[PassMessage::kTrickWinner], 0);
  EXPECT_EQ(p.words[PassMessage::kTrickPoints], 75);
  EXPECT_EQ(p.words[PassMessage::kNextSeat], 2);
  EXPECT_EQ(rule.GetTurnSeat(), 2);

  // Seat 2 leads its run of pairs; seat 0 is skipped.
  EXPECT_EQ(t.Throw(2, Slice(hands[2], 0, 24), &m), kPlayContinues);
  EXPECT_EQ(m.play.type, kPlayPairRun);
  EXPECT_EQ(m.words[ThrowMessage::kNextSeat], 1);
  EXPECT_EQ(t.Pass(1, &p), kPlayContinues);
  EXPECT_EQ(p.words[PassMessage::kNextSeat], 3);
  EXPECT_EQ(t.Pass(3, &p), kPlayContinues);
  EXPECT_EQ(p.words[PassMessage::kTrickWinner], 2);
  EXPECT_EQ(p.words[PassMessage::kTrickPoints], 50);
  EXPECT_EQ(p.words[PassMessage::kNextSeat], 2);
  // Then its run of eleven singles.
  EXPECT_EQ(t.Throw(2, Slice(hands[2], 24, 11), &m), kPlayContinues);
  EXPECT_EQ(m.play.type, kPlayRun);
  EXPECT_EQ(m.play.length, 11);
  EXPECT_EQ(t.Pass(1), kPlayContinues);
  EXPECT_EQ(t.Pass(3, &p), kPlayContinues);
  EXPECT_EQ(p.words[PassMessage::kTrickPoints], 25);
  // Its last cards, a bomb of six twos: both partners are out, the hand ends.
  EXPECT_EQ(t.Throw(2, Slice(hands[2], 35, 6), &m), kPlayHandOver);
  EXPECT_EQ(m.play.type, kPlayBomb);
  EXPECT_EQ(m.play.value, 620);
  EXPECT_EQ(m.words[ThrowMessage::kPlace], 2);
  EXPECT_TRUE(rule.HandOver());
  EXPECT_EQ(t.Pass(1), kPlayRefused);
  EXPECT_EQ(t.Throw(1, {hands[1][0]}), kPlayRefused);

  EXPECT_EQ(rule.GetSeatRecord(0)->trickPoints, 75);
  EXPECT_EQ(rule.GetSeatRecord(2)->trickPoints, 75);
  EXPECT_EQ(rule.GetSeatRecord(1)->trickPoints, 0);
  EXPECT_EQ(rule.SeatOfPlace(1), 0);
  EXPECT_EQ(rule.SeatOfPlace(2), 2);

  // Scoring: a double finish (stake 2), the bomb's size bonus, the jokers left.
  HandResultRecord r{};
  ASSERT_TRUE(rule.FillHandResult(r, 0));
  EXPECT_EQ(r.outcomeKind, kOutcomeDoubleFinish);
  EXPECT_EQ(r.winner, 0);
  EXPECT_EQ(r.partnershipPoints[0], 300);
  EXPECT_EQ(r.partnershipPoints[1], 0);
  EXPECT_EQ(r.place[0], 1);
  EXPECT_EQ(r.place[2], 2);
  EXPECT_EQ(r.cardsLeftCount[1], 41);
  EXPECT_EQ(r.cardsLeftCount[0], 5);
  EXPECT_EQ(r.jokerCount[0], 5);
  EXPECT_EQ(r.jokerCount[1], 1);
  EXPECT_EQ(r.jokerCount[3], 2);
  const int32_t penalty[4] = {-36, 12, 24, 0};
  const int32_t change[4] = {-34, 9, 28, -3};
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(r.jokerPenalty[s], penalty[s]) << s;
    EXPECT_EQ(r.scoreChange[s], change[s]) << s;
    EXPECT_EQ(r.pointResult[s], change[s] * 10) << s;
    EXPECT_EQ(r.silverResult[s], change[s] * 8) << s;  // silver per point 8
  }
  EXPECT_EQ(r.const5, 5);
  EXPECT_EQ(rule.BigBombs().seat[2].scoreChange, 2);
  ASSERT_EQ(t.log.lines.size(), 2u);  // the two refusals after the end
  EXPECT_EQ(t.log.lines[0], "pass of seat 1 refused: no hand in play");
  // The players' records carry the results; the next hand starts at seat 0.
  EXPECT_EQ(rule.GetSeatPlayer(0)->score, 100 - 340);
  EXPECT_EQ(rule.GetSeatPlayer(2)->silver, 1000 + 28 * 8);
  EXPECT_EQ(rule.NextFirstSeat(), 0);
  HandResultRecord again{};
  rule.FillHandResult(again, 1);
  EXPECT_EQ(again.scoreChange[0], -34);  // scored once
  EXPECT_EQ(rule.GetSeatPlayer(0)->score, 100 - 340);
  TableRecord table{};
  rule.FillTableRecord(table);
  EXPECT_EQ(table.resultHistory[2][0], 28 * 8);
  EXPECT_EQ(table.resultTotals[0], -34 * 8);
  rule.FinishHand();
  EXPECT_FALSE(rule.IsHandRunning());

  // The second hand: no flipped card, the first seat starts.
  ASSERT_EQ(t.Start(params), 1);
  EXPECT_EQ(rule.FirstSeat(), 0);
  EXPECT_EQ(rule.GetTurnSeat(), 0);
  EXPECT_EQ(rule.FlipSeat(), -1);
  EXPECT_TRUE(rule.CheckDeck());
}

TEST(HandFlow, ForgedThrowsAreRefused) {
  GameTable t;
  std::vector<CardId> hands[4];
  ASSERT_EQ(t.StartDesigned(hands), 1);
  CGameRule& rule = *t.rule;
  EXPECT_EQ(rule.GetFlags() & (kTableHandRunning | kTablePlaying),
            kTableHandRunning | kTablePlaying);
  ASSERT_EQ(rule.GetTurnSeat(), 0);
  const std::vector<CardId>& mine = hands[0];

  // A leading pass is refused; the seat has to play.
  EXPECT_EQ(t.Pass(0), kPlayRefused);
  const struct {
    const char* what;
    ThrowMessage message;
  } forged[] = {
      {"duplicate ids", MakeThrow({mine[0], mine[0]})},
      {"another seat's card", MakeThrow({hands[1][0]})},
      {"an invalid id", MakeThrow({300})},
      {"a hole", [&] {
         ThrowMessage m = MakeThrow({mine[0], mine[1]});
         m.play.cards[1] = kNoCard;
         m.play.cards[2] = mine[1];
         return m;
       }()},
      {"a short length", [&] {
         ThrowMessage m = MakeThrow({mine[0], mine[1]});
         m.play.length = 1;
         return m;
       }()},
      {"no cards", MakeThrow(std::vector<CardId>{})},
      {"not a play", MakeThrow({mine[0], mine[3]})},
  };
  for (const auto& f : forged) {
    ThrowMessage m = f.message;
    const size_t logged = t.log.lines.size();
    EXPECT_EQ(rule.Throw(0, m), kPlayRefused) << f.what;
    EXPECT_EQ(t.log.lines.size(), logged + 1) << f.what;
  }
  // A seat that is not on turn, whatever the message says.
  ThrowMessage wrong = MakeThrow({hands[3][0]});
  wrong.words[ThrowMessage::kSeat] = 0;
  EXPECT_EQ(rule.Throw(3, wrong), kPlayRefused);
  EXPECT_EQ(t.Pass(3), kPlayRefused);
  for (int s = 0; s < 4; ++s) EXPECT_EQ(rule.CountSeatCards(s), 41);

  // A lead of a three claimed as a big joker: the table holds a three.
  ThrowMessage claimed = MakeThrow({mine[0]}, kPlaySingle, 22);
  EXPECT_EQ(rule.Throw(0, claimed), kPlayContinues);
  EXPECT_EQ(rule.GetCardBlock()->tablePlay.value, 2);
  EXPECT_EQ(claimed.play.value, 2);
  EXPECT_EQ(rule.CountSeatCards(0), 40);

  // Seat 3 may not cover it with a three claimed high, nor throw seat 0's
  // card again; a four is accepted.
  ASSERT_EQ(rule.GetTurnSeat(), 3);
  ThrowMessage inflated = MakeThrow({hands[3][0]}, kPlaySingle, 30);
  ASSERT_EQ(GetCardPoint(hands[3][0]), 2);
  EXPECT_EQ(rule.Throw(3, inflated), kPlayRefused);
  ThrowMessage replay = MakeThrow({mine[0]}, kPlaySingle, 30);
  EXPECT_EQ(rule.Throw(3, replay), kPlayRefused);
  ThrowMessage pairOnSingle = MakeThrow({hands[3][3], hands[3][4]});
  EXPECT_EQ(rule.Throw(3, pairOnSingle), kPlayRefused);
  ThrowMessage ok = MakeThrow({hands[3][3]});
  ASSERT_EQ(GetCardPoint(hands[3][3]), 3);
  EXPECT_EQ(rule.Throw(3, ok), kPlayContinues);
  EXPECT_EQ(rule.GetCardBlock()->tableSeat, 3);
}

TEST(HandFlow, SnapshotHidesOtherSeatsCards) {
  GameTable t;
  ASSERT_EQ(t.Start(), 1);
  CGameRule& rule = *t.rule;
  CardBlock snap{};
  rule.FillCardBlockSnapshot(snap, 1, false);
  int own = 0;
  for (const DealRecord& d : snap.deal) {
    ASSERT_EQ(d.state, kCardInHand);
    EXPECT_EQ(d.length, 41);
    if (d.owner == 1) {
      ++own;
      EXPECT_TRUE(IsValidCardId(d.card));
      EXPECT_EQ(d.point, GetCardPoint(d.card));
    } else {
      EXPECT_EQ(d.card, -1);
      EXPECT_EQ(d.point, -1);
      EXPECT_EQ(d.suit, -1);
      EXPECT_EQ(d.face, -1);
    }
  }
  EXPECT_EQ(own, 41);
  for (int i = 0; i < 41; ++i) EXPECT_TRUE(IsValidCardId(snap.header.seatCards[i]));
  for (int s = 0; s < 4; ++s) EXPECT_EQ(snap.seats[s].cardsHeld, 41);
  EXPECT_EQ(snap.header.const90, 90);
  EXPECT_EQ(snap.header.cardsPerHand, 41);
  EXPECT_EQ(snap.levelRank, 1);

  CardBlock hidden{};
  rule.FillCardBlockSnapshot(hidden, 1, true);
  for (const DealRecord& d : hidden.deal) EXPECT_EQ(d.card, -1);
  for (int i = 0; i < 41; ++i) EXPECT_EQ(hidden.header.seatCards[i], -1);

  HandHeaderRecord header{};
  rule.FillHeaderRecord(header, 2, false);
  EXPECT_EQ(header.handCount, 1);
  EXPECT_EQ(header.turnSeat, rule.GetTurnSeat());
  EXPECT_EQ(std::string(header.handId).size(), 30u);
  std::vector<CardId> cards(header.seatCards, header.seatCards + 41);
  EXPECT_EQ(cards, t.Hand(2));
}

// Each card still in a hand carries the count of its own holder's hand.
TEST(HandFlow, SnapshotCardsCarryTheirHoldersCount) {
  GameTable t;
  std::vector<CardId> hands[4];
  ASSERT_EQ(t.StartDesigned(hands), 1);
  CGameRule& rule = *t.rule;
  const int turn = rule.GetTurnSeat();
  ASSERT_EQ(t.Throw(turn, {hands[turn][0]}), kPlayContinues);
  CardBlock snap{};
  rule.FillCardBlockSnapshot(snap, turn, false);
  int seen = 0;
  for (const DealRecord& d : snap.deal) {
    if (d.state != kCardInHand) continue;
    ++seen;
    EXPECT_EQ(d.length, d.owner == turn ? 40 : 41) << "seat " << d.owner;
  }
  EXPECT_EQ(seen, 163);
}

// The smallest play that beats the table, else a pass; a lead plays the
// lowest single, else the smallest bomb.
bool ChoosePlay(const CGameRule& rule, const std::vector<CardId>& hand,
                const PlayRecord* onTable, PlayRecord* out) {
  const int n = static_cast<int>(hand.size());
  int32_t hist[kOrderHistLen] = {};
  rule.CountByOrder(hand.data(), n, hist, kOrderHistLen);
  int jokers = 0;
  for (CardId c : hand) jokers += rule.IsJoker(c) ? 1 : 0;
  auto bombAbove = [&](const PlayRecord& base, int fromSize) {
    for (int size = fromSize; size <= n; ++size) {
      PlayRecord r = base;
      if (rule.FindBomb(hand.data(), n, hist, kOrderHistLen, jokers, &r, size)) {
        *out = r;
        return true;
      }
    }
    return false;
  };
  if (!onTable) {
    PlayRecord r{};
    if (rule.FindNextSingle(hand.data(), n, hist, kOrderHistLen, &r)) {
      *out = r;
      return true;
    }
    return bombAbove(PlayRecord{}, 4);
  }
  PlayRecord r = *onTable;
  bool found = false;
  switch (onTable->type) {
    case kPlaySingle: found = rule.FindNextSingle(hand.data(), n, hist, kOrderHistLen, &r); break;
    case kPlayPair: found = rule.FindNextPair(hand.data(), n, hist, kOrderHistLen, &r); break;
    case kPlayTriple: found = rule.FindNextTriple(hand.data(), n, hist, kOrderHistLen, &r); break;
    case kPlayRun: found = rule.FindNextRun(hand.data(), n, hist, kOrderHistLen, &r, r.length); break;
    case kPlayPairRun: found = rule.FindNextPairRun(hand.data(), n, hist, kOrderHistLen, &r, r.length / 2); break;
    case kPlayTripleRun: found = rule.FindNextTripleRun(hand.data(), n, hist, kOrderHistLen, &r, r.length / 3); break;
    case kPlayBomb: return bombAbove(*onTable, onTable->length);
    default: break;
  }
  if (found) {
    *out = r;
    return true;
  }
  return bombAbove(PlayRecord{}, 4);
}

void CheckCards(const CGameRule& rule, CGameRule& mutableRule) {
  std::multiset<CardId> seen;
  int held[4] = {};
  for (const DealRecord& d : mutableRule.GetCardBlock()->deal) {
    seen.insert(d.card);
    ASSERT_NE(d.state, kCardUndealt);
    if (d.state == kCardInHand) ++held[d.owner];
  }
  ASSERT_TRUE(rule.CheckDeck());
  for (int s = 0; s < 4; ++s) ASSERT_EQ(held[s], rule.CountSeatCards(s)) << s;
}

// Plays up to `maxSteps` throws and passes of a started hand with
// ChoosePlay for every seat; `over` tells whether the hand ended.
void PlaySteps(GameTable& t, int maxSteps, bool* over) {
  CGameRule& rule = *t.rule;
  int outcome = kPlayContinues;
  int steps = 0;
  *over = false;
  while (outcome != kPlayHandOver && steps < maxSteps) {
    ++steps;
    const int seat = rule.GetTurnSeat();
    ASSERT_TRUE(rule.IsSeatInPlay(seat));
    const CardBlock& b = *rule.GetCardBlock();
    const PlayRecord* onTable = b.tableSeat == -1 ? nullptr : &b.tablePlay;
    PlayRecord play{};
    if (ChoosePlay(rule, t.Hand(seat), onTable, &play)) {
      ThrowMessage m = MakeThrowOf(play);
      outcome = rule.Throw(seat, m);
      ASSERT_NE(outcome, kPlayRefused) << "type " << play.type;
      EXPECT_EQ(m.play.type, play.type);
      EXPECT_EQ(m.play.value, play.value);
    } else {
      ASSERT_NE(onTable, nullptr) << "a leader without a play";
      PassMessage m{};
      outcome = rule.Pass(seat, m);
      ASSERT_NE(outcome, kPlayRefused);
    }
    t.clock.now += 1500;
  }
  *over = outcome == kPlayHandOver;
}

// Plays a started hand to its end.
void PlayHandToTheEnd(GameTable& t) {
  bool over = false;
  PlaySteps(t, 2000, &over);
  ASSERT_TRUE(over) << "the hand does not end";
}

TEST(HandFlow, RandomHandsAlwaysEndAndKeepTheSums) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    GameTable t;
    t.random.counter = seed * 7919u;
    CGameRule& rule = *t.rule;
    for (int hand = 0; hand < 3; ++hand) {
      ASSERT_EQ(t.Start(), 1);
      CheckCards(rule, rule);
      PlayHandToTheEnd(t);
      ASSERT_FALSE(HasFatalFailure());
      CheckCards(rule, rule);
      // Counting points: won in tricks plus left in hands make 300.
      int points = rule.GetCardBlock()->tablePoints;
      for (int s = 0; s < 4; ++s) {
        points += rule.GetSeatRecord(s)->trickPoints;
        for (CardId c : t.Hand(s)) points += GetCardScore(c);
      }
      EXPECT_EQ(points, 300);
      // Both partners of one partnership are out.
      const CardBlock& b = *rule.GetCardBlock();
      EXPECT_TRUE((b.finished[0] && b.finished[2]) || (b.finished[1] && b.finished[3]));
      HandResultRecord r{};
      ASSERT_TRUE(rule.FillHandResult(r, 0));
      int sum = 0, pointSum = 0;
      for (int s = 0; s < 4; ++s) {
        sum += r.scoreChange[s];
        pointSum += r.pointResult[s];
      }
      EXPECT_EQ(sum, 0);
      EXPECT_EQ(pointSum, 0);
      EXPECT_TRUE(t.log.lines.empty());
      EXPECT_EQ(rule.SeatOfPlace(1), rule.NextFirstSeat());
      rule.FinishHand();
    }
  }
}

// Played hands settled for silver under drawn settings (every settlement
// mode, both loss caps, fees, stake caps, holdings from nothing to near the
// 32-bit limit), several hands a table: every hand's points and player
// transfers sum to zero, and the table's silver only ever leaves as fees.
TEST(HandFlow, PlayedHandsSettleToZeroUnderEverySetting) {
  std::mt19937 gen(7919);
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    GameTable t(true);
    t.random.counter = seed * 104729u;
    CGameRule& rule = *t.rule;
    SettlementSetting setting = DrawSettlementSetting(gen);
    for (int hand = 0; hand < 3; ++hand) {
      SCOPED_TRACE(Describe(setting) + " seed " + std::to_string(seed) + " hand " +
                   std::to_string(hand));
      int64_t before = 0;
      for (int32_t v : setting.silver) before += v;
      ASSERT_EQ(StartWithSetting(rule, setting), 1);
      PlayHandToTheEnd(t);
      ASSERT_FALSE(HasFatalFailure());
      HandResultRecord r{};
      ASSERT_TRUE(rule.FillHandResult(r, 0));
      int32_t after[4];
      int64_t total = 0;
      for (int s = 0; s < 4; ++s) total += after[s] = rule.GetSeatPlayer(s)->silver;
      ExpectBalancedSettlement(r, after, t.log.lines.size());
      EXPECT_EQ(total + r.HouseFee(), before);
      if (HasFailure()) return;
      rule.FinishHand();
      // The next hand starts from the silver the players now hold, under
      // fresh settings.
      const SettlementSetting next = DrawSettlementSetting(gen);
      std::copy(after, after + 4, setting.silver);
      setting.params = next.params;
      setting.ruleFlags = next.ruleFlags;
    }
  }
}

// Hands left by a drawn seat after a drawn number of plays, under drawn
// settings with loss caps and penalties: the leaver's settlement keeps the
// sums, and the table's silver only ever leaves as fees.
TEST(HandFlow, HandsLeftMidwaySettleToZero) {
  std::mt19937 gen(1618);
  int settled = 0;
  for (uint32_t seed = 1; seed <= 80; ++seed) {
    GameTable t(true);
    t.random.counter = seed * 7727u;
    CGameRule& rule = *t.rule;
    SettlementSetting setting = DrawSettlementSetting(gen);
    setting.params.lossCap = DrawIn(gen, 0, 2) == 0 ? DrawIn(gen, 1, 3000) : 0;
    setting.params.penaltyPercent = DrawIn(gen, 0, 1) ? DrawIn(gen, 0, 100) : 0;
    const int steps = DrawIn(gen, 0, 120);
    const int leaver = DrawIn(gen, 0, 3);
    SCOPED_TRACE(Describe(setting) + " seed " + std::to_string(seed) + " steps " +
                 std::to_string(steps) + " leaver " + std::to_string(leaver));
    int64_t before = 0;
    for (int32_t v : setting.silver) before += v;
    ASSERT_EQ(StartWithSetting(rule, setting), 1);
    bool over = false;
    PlaySteps(t, steps, &over);
    ASSERT_FALSE(HasFatalFailure());
    if (over) continue;
    LeaverRecord record{};
    ASSERT_TRUE(rule.SettleLeaver(record, leaver, rule.LeaverPoints(), false));
    HandResultRecord r{};
    ASSERT_TRUE(rule.FillHandResult(r, leaver));
    int32_t after[4];
    int64_t total = 0;
    for (int s = 0; s < 4; ++s) total += after[s] = rule.GetSeatPlayer(s)->silver;
    ExpectLeaverSettlement(r, record, after, setting.params.lossCap);
    EXPECT_EQ(total + r.HouseFee(), before);
    EXPECT_EQ(r.pointResult[leaver], -2 * r.pointsPerResult);
    if (HasFailure()) return;
    ++settled;
    rule.FinishHand();
    ASSERT_EQ(t.Start(), 1) << "the table plays on";
  }
  EXPECT_GT(settled, 40);
}

}  // namespace

namespace {

TEST(HandScoring, OutcomeTable) {
  const struct {
    const char* what;
    int32_t place[4];
    int32_t trick[4];
    int32_t kind, winner, team0, team1;
    int32_t change0, change1;
  } cases[] = {
      {"all 300 points without a double finish", {1, 2, 0, 0}, {200, 0, 100, 0},
       kOutcomeAll300, 0, 300, 0, 2, -2},
      {"double finish", {0, 1, 0, 2}, {0, 50, 0, 20}, kOutcomeDoubleFinish, 1, 0, 70, -2, 2},
      {"points, losers not out give up theirs", {1, 0, 0, 2}, {50, 100, 0, 60},
       kOutcomePoints, 0, 150, 60, 1, -1},
      {"equal points: the first finisher's side", {2, 1, 0, 0}, {0, 0, 0, 0},
       kOutcomePoints, 1, 0, 0, -1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CGameRule rule(CGameRule::GameTableParams(), CGameRule::GameEngineParams());
    HandResultRecord r{};
    for (int s = 0; s < 4; ++s) {
      rule.GetCardBlock()->place[s] = c.place[s];
      r.place[s] = c.place[s];
      r.trickPoints[s] = c.trick[s];
    }
    int32_t changes[4] = {};
    EXPECT_EQ(rule.ScoreHand(r, changes), 1);
    EXPECT_EQ(r.outcomeKind, c.kind);
    EXPECT_EQ(r.winner, c.winner);
    EXPECT_EQ(r.partnershipPoints[0], c.team0);
    EXPECT_EQ(r.partnershipPoints[1], c.team1);
    EXPECT_EQ(changes[0], c.change0);
    EXPECT_EQ(changes[2], c.change0);
    EXPECT_EQ(changes[1], c.change1);
    EXPECT_EQ(changes[3], c.change1);
  }
}

TEST(HandScoring, AbandonedHandScoresBombsLeftInHand) {
  GameTable t;
  std::vector<CardId> hands[4];
  ASSERT_EQ(t.StartDesigned(hands), 1);
  const int32_t jokers[4] = {5, 0, 0, 0};  // seat 0 is not scored for bombs
  t.rule->SetAbandoned(1, jokers);
  HandResultRecord r{};
  ASSERT_TRUE(t.rule->FillHandResult(r, 0));
  EXPECT_EQ(r.outcomeKind, kOutcomeAbandoned);
  EXPECT_EQ(r.abandoned, 1);
  EXPECT_EQ(r.jokerCount[0], 5);
  // Seat 2 holds six twos: a bomb of six (2 to it, 1 from each opponent);
  // seat 0's five jokers cost it 45, 15 to each other seat.
  EXPECT_EQ(r.abandonedBombScore[2], 2);
  EXPECT_EQ(r.abandonedBombScore[1], -1);
  EXPECT_EQ(r.abandonedBombScore[3], -1);
  const int32_t expect[4] = {-45, 14, 17, 14};
  for (int s = 0; s < 4; ++s) EXPECT_EQ(r.scoreChange[s], expect[s]) << s;
  EXPECT_TRUE(t.log.lines.empty());
}

}  // namespace

namespace {

TEST(HandFlow, ServerIniSetsTurnTimeAndStake) {
  const struct {
    int32_t firstThrow, mult;
    int32_t wantTime, wantMult;
  } cases[] = {{25, 3, 25, 3}, {0, -2, 20, 1}, {2147483647, 0, 20, 0}};
  for (const auto& c : cases) {
    GameTable t;
    t.ini.entries = {{"throwwait", "firstthrowtime", c.firstThrow},
                     {"ScoreMult", "MultNum", c.mult}};
    ASSERT_EQ(t.Start(), 1);
    EXPECT_EQ(t.rule->FirstThrowTime(), c.wantTime);
    EXPECT_EQ(t.rule->TurnTimeLimit(), c.wantTime);
    EXPECT_EQ(t.rule->ScoreMultiplier(), c.wantMult);
    EXPECT_EQ(t.rule->TurnTimeoutMs(), (c.wantTime + 5 + 1) * 1000);
    EXPECT_EQ(t.rule->GetSeatRecord(2)->nextTurnTime, c.wantTime);
  }
}

}  // namespace

namespace {

// Each table draws from its own generator: equal seeds deal equal hands,
// and one table's draws do not move another's. The hand ids stay unique
// all the same: they come from the unique-id source, not the deal's.
TEST(HandFlow, EachTableHasItsOwnRandomSource) {
  GameTable a, b, c;
  a.random.counter = b.random.counter = 99;
  c.random.counter = 100;
  ASSERT_EQ(a.Start(), 1);
  for (int i = 0; i < 1000; ++i) c.random.Next();
  ASSERT_EQ(c.Start(), 1);
  ASSERT_EQ(b.Start(), 1);
  for (int s = 0; s < 4; ++s) EXPECT_EQ(a.Hand(s), b.Hand(s)) << s;
  EXPECT_NE(a.Hand(0), c.Hand(0));
  EXPECT_STRNE(a.rule->HandId(), b.rule->HandId());
  EXPECT_EQ(std::string(a.rule->HandId()).find_first_not_of("0123456789abcdef"), std::string::npos);
}

}  // namespace
