// The generic climbing engine as the table view's temporaries use it.
#include <gtest/gtest.h>

#include <algorithm>

#include "rules/CardRuleEngine.h"
#include "rules/CGameRule.h"
#include "tests/rules/RulesTestUtil.h"

using namespace rulestest;

namespace {

// Every test gets a fresh engine, so turn, bids and flags set by one test do not reach the next.
class EnginePlays : public ::testing::Test {
 protected:
  CardRuleEngine engine{-1, -1, 1, 8, 0, 0, 3, 216, 4, 64, 0, 0, 0, 0, nullptr,
                        30, 4, 2, 400, 0, 100, CardPoint, CardSuit, CardFace,
                        CardScore, CardOrderOfCard, CardOrder};

  // Runs recognition over a selection. The engine is told to read kPlayCards slots, so the copy is
  // padded with kNoCard; passing the shorter vector itself would let it read past the end. A
  // narrower mask limits the search to the named types.
  PlayList Find(const std::vector<CardId>& cards, int32_t mask = kEngAllMask) {
    PlayList list = PlayList::Empty();
    std::vector<CardId> slots(cards);
    slots.resize(kPlayCards, kNoCard);
    engine.FindPlaysByMask(0, slots.data(), kPlayCards, &list, mask);
    return list;
  }

  // The two results of CountByPoint that the finders take as input: cards per point, and the
  // number of wild jokers, which are kept out of the slots.
  struct Hist {
    int32_t h[kPointHistLen] = {};
    int32_t wild = 0;
  };
  Hist Count(const std::vector<CardId>& cards) {
    Hist out;
    engine.CountByPoint(cards.data(), static_cast<int>(cards.size()), out.h,
                        kPointHistLen, &out.wild);
    return out;
  }
};

TEST_F(EnginePlays, RecognitionOfEachType) {
  // Values put the stronger criterion in the higher digits. A triple with a pair is triple x 10000
  // + pair, so nines with twos of points 9 and 2 give 90002. Runs of five are 100 + start. Pair
  // and triple runs are groups x 1000 + start: three pairs from 3 give 3003. Triple runs with
  // pairs are triples x 10000 + triple start x 100 + pair start: 20308. A bomb adds 10000 for each
  // card beyond four, so five of point 5 give 10005.
  const struct {
    const char* what;
    std::vector<CardId> cards;
    int32_t type;
    uint32_t value;
  } cases[] = {
      {"lone joker is a single", {BigJoker()}, kEngSingle, 22},
      {"pair", Same(6, 2), kEngPair, 6},
      {"triple", Same(9, 3), kEngTriple, 9},
      {"triple with a pair", Join({Same(9, 3), Same(2, 2)}), kEngTripleWithPair, 90002},
      {"run of five", {Card(3), Card(4), Card(5), Card(6), Card(7, 1)}, kEngRun5, 103},
      {"run of three pairs", Join({Same(3, 2), Same(4, 2), Same(5, 2)}), kEngPairRun, 3003},
      {"run of two triples", Join({Same(3, 3), Same(4, 3)}), kEngTripleRun, 2003},
      {"two triples with two pairs",
       Join({Same(3, 3), Same(4, 3), Same(8, 2), Same(9, 2)}), kEngTripleRunWithPairs,
       20308},
      {"bomb of five", Same(5, 5), kEngBomb, 10005},
      {"four jokers", {SmallJoker(), SmallJoker(1), BigJoker(), BigJoker(2)},
       kEngFourJokers, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayList list = Find(c.cards);
    ASSERT_GT(list.count, 0);
    // One selection may be recognised as several types, so records of other types are skipped, and
    // the flag makes sure that the expected type turned up at all.
    bool found = false;
    for (int i = 0; i < list.count; ++i) {
      const PlayRecord& r = list.records[i];
      if (r.type != c.type) continue;
      found = true;
      EXPECT_EQ(static_cast<uint32_t>(r.value), c.value);
      EXPECT_EQ(r.length, static_cast<int32_t>(c.cards.size()));
      // Cards are compared sorted, because a record may hold them in another order than the
      // selection.
      std::vector<CardId> got(r.cards, r.cards + r.length), want(c.cards);
      std::sort(got.begin(), got.end());
      std::sort(want.begin(), want.end());
      EXPECT_EQ(got, want);
    }
    EXPECT_TRUE(found);
  }
}

// The same lone joker goes through both rule sets: the game finds no play in it, while the plain
// engine makes it a single of value 21, the small joker's order.
TEST_F(EnginePlays, JokerIsNoSingleUnderTheGame) {
  CGameRule game(CGameRule::GameTableParams(), CGameRule::GameEngineParams());
  const CardId joker[1] = {SmallJoker()};
  PlayList list = PlayList::Empty();
  EXPECT_FALSE(game.FindPlaysByType(0, joker, 1, &list, PlayRecord{}, kGamePlayMask));
  PlayList plain = PlayList::Empty();
  EXPECT_TRUE(engine.FindPlaysByMask(0, joker, 1, &plain, kEngSingle));
  EXPECT_EQ(plain.records[0].value, 21);
}

TEST_F(EnginePlays, BombFinderGrowsBySize) {
  const std::vector<CardId> hand = Same(5, 5);
  Hist h = Count(hand);
  // The record is both input and output: it holds the play to beat on entry and the play found on
  // return. Zeroed, it asks for the weakest bomb, and each further call continues from the last
  // find.
  PlayRecord rec{};
  ASSERT_TRUE(engine.FindNextBomb(hand.data(), 5, h.h, kPointHistLen, h.wild, &rec, 0));
  EXPECT_EQ(rec.value, 5);
  EXPECT_EQ(rec.length, 4);
  // The same five cards now have to give a larger bomb: four of point 5 have value 5, five have
  // 10000 + 5.
  ASSERT_TRUE(engine.FindNextBomb(hand.data(), 5, h.h, kPointHistLen, h.wild, &rec, 0));
  EXPECT_EQ(rec.value, 10005);
  EXPECT_EQ(rec.length, 5);
  EXPECT_FALSE(engine.FindNextBomb(hand.data(), 5, h.h, kPointHistLen, h.wild, &rec, 0));
}

TEST_F(EnginePlays, LongerPairRunBeatsShorter) {
  // By the value scheme two pairs from 9 are 2009 and three pairs from 2 are 3002, so the length
  // outweighs the higher start.
  PlayList two = Find(Join({Same(9, 2), Same(10, 2)}), kEngPairRun);
  PlayList three = Find(Join({Same(2, 2), Same(3, 2), Same(4, 2)}), kEngPairRun);
  ASSERT_EQ(two.count, 1);
  ASSERT_EQ(three.count, 1);
  // The first argument is the play on the table, the second the one that tries to beat it.
  EXPECT_TRUE(engine.ComparePlays(two.records[0], three.records[0]));
  EXPECT_FALSE(engine.ComparePlays(three.records[0], two.records[0]));
  // A bomb beats the run; the run never beats the bomb.
  PlayList bomb = Find(Same(2, 4), kEngBomb);
  EXPECT_TRUE(engine.ComparePlays(three.records[0], bomb.records[0]));
  EXPECT_FALSE(engine.ComparePlays(bomb.records[0], three.records[0]));
  // Nothing beats a suited run, and an empty play is beaten by any play.
  PlayRecord suited{};
  suited.type = kEngSuitRun;
  EXPECT_FALSE(engine.ComparePlays(suited, bomb.records[0]));
  EXPECT_TRUE(engine.ComparePlays(PlayRecord{}, suited));
}

TEST_F(EnginePlays, SuitedRunAceToFiveOnlyWhenLeading) {
  // Ace, two, three, four, five of suit 2.
  const std::vector<CardId> hand = {Card(13, 2), Card(1, 2), Card(2, 2), Card(3, 2),
                                    Card(4, 2)};
  Hist h = Count(hand);
  PlayRecord rec{};
  // The ace stands below the two here, as position 0, so the run has value 100 + 0. Its own point
  // 13 would leave a gap after point 4.
  ASSERT_TRUE(engine.FindNextSuitRun(hand.data(), 5, h.h, kPointHistLen, 0, &rec, 5));
  EXPECT_EQ(rec.value, 100);
  EXPECT_EQ(rec.type, kEngSuitRun);
  PlayRecord toBeat{};
  toBeat.type = kEngSuitRun;
  // 100 would be above 99, yet nothing is found: the run with the low ace is offered only when
  // there is no play to beat. The hand holds no other run of five.
  toBeat.value = 99;
  EXPECT_FALSE(engine.FindNextSuitRun(hand.data(), 5, h.h, kPointHistLen, 0, &toBeat, 5));
  // Two through six of one suit is the run from point 1.
  const std::vector<CardId> low = {Card(1, 1), Card(2, 1), Card(3, 1), Card(4, 1),
                                   Card(5, 1)};
  Hist hl = Count(low);
  PlayRecord r2{};
  ASSERT_TRUE(engine.FindNextSuitRun(low.data(), 5, hl.h, kPointHistLen, 0, &r2, 5));
  EXPECT_EQ(r2.value, 101);
}

TEST_F(EnginePlays, WholeHandAndFullLists) {
  PlayList list = PlayList::Empty();
  // Only the count is raised, since a full list must be refused before a record is written. A
  // write at index kPlayListCapacity would land beyond the list.
  list.count = kPlayListCapacity;
  const std::vector<CardId> cards = {Card(3), Card(9)};
  EXPECT_FALSE(engine.AddWholeHand(cards.data(), 2, 2, &list));
  EXPECT_EQ(list.count, kPlayListCapacity);
  PlayList empty = PlayList::Empty();
  EXPECT_TRUE(engine.AddWholeHand(cards.data(), 2, 2, &empty));
  EXPECT_EQ(empty.records[0].type, kEngWholeHand);
  EXPECT_EQ(empty.records[0].length, 2);
  // The matchers for single types have to respect the capacity too, not just AddWholeHand.
  EXPECT_FALSE(engine.MatchSingle(cards.data(), 1, 1, &list));
}

TEST_F(EnginePlays, SelectionAndBidding) {
  PlayList list = Find(Join({Same(9, 3), Same(2, 2)}));
  ASSERT_GE(list.count, 1);
  // The chosen play is moved to the front, which is where callers read it.
  EXPECT_TRUE(engine.SelectStrongestPlay(&list));
  EXPECT_EQ(list.records[0].type, kEngTripleWithPair);
  PlayRecord pair{};
  // A play to beat made by hand needs its mask as well as its type; for a plain pair both are the
  // same.
  pair.type = pair.mask = kEngPair;
  pair.value = 3;
  PlayList pairs = Find(Same(7, 2));
  EXPECT_TRUE(engine.SelectBeatingPlay(pair, &pairs));
  EXPECT_EQ(pairs.records[0].value, 7);

  // Upwards bidding: reaching the upper bound ends it at once.
  engine.SetTurn(2, 10);
  BidMessage bid{};
  // Word 5 of the message carries the amount of the bid.
  bid.words[5] = 150;
  // Neither 0 nor 1, so that the checks below show that PlaceBid wrote the flag.
  int done = -1;
  EXPECT_FALSE(engine.PlaceBid(1, bid, &done));  // not on turn
  EXPECT_TRUE(engine.PlaceBid(2, bid, &done));
  EXPECT_EQ(done, 0);
  // An accepted bid that does not end the bidding passes the turn on, here from seat 2 to seat 1.
  EXPECT_EQ(engine.GetTurnSeat(), 1);
  // 400 is the upper bound given to the fixture's engine, so this bid closes the bidding although
  // other seats have not spoken.
  bid.words[5] = 400;
  EXPECT_TRUE(engine.PlaceBid(1, bid, &done));
  EXPECT_EQ(done, 1);
  EXPECT_EQ(engine.CurrentBid(), 400);
  // EndBidding returns the seat of the highest bid, gives it the turn and sets kTablePlaying, so
  // the hand can start.
  EXPECT_EQ(engine.EndBidding(), 1);
  EXPECT_EQ(engine.GetTurnSeat(), 1);
  EXPECT_TRUE(engine.GetFlags() & kTablePlaying);
}

}  // namespace

namespace {

TEST_F(EnginePlays, TwoGroupFinderChain) {
  // Triples of fives and nines, pairs of threes: 5-5-5 with 3-3 first, then
  // 5-5-5 with 9-9, then 9-9-9 with 3-3, then 9-9-9 with 5-5.
  const std::vector<CardId> hand = Join({Same(5, 3), Same(9, 3), Same(3, 2)});
  Hist h = Count(hand);
  PlayRecord rec{};
  std::vector<uint32_t> values;
  // Each find becomes the play to beat of the next call, so the loop ends only because values rise
  // strictly. The pair moves first, then the triple; three cards of a point can also lend a pair,
  // which gives 50009 and 90005.
  while (engine.FindNextTripleWithPair(hand.data(), static_cast<int>(hand.size()), h.h,
                                       kPointHistLen, h.wild, &rec))
    values.push_back(static_cast<uint32_t>(rec.value));
  EXPECT_EQ(values, (std::vector<uint32_t>{50003, 50009, 90003, 90005}));
  // Point 3 itself does not count: the next occupied point above it is 5.
  EXPECT_EQ(engine.FindLowestAbove(h.h, kPointHistLen, 3), 5);
  EXPECT_EQ(engine.FindStrongestGroup(h.h, kPointHistLen, 3, 0), 9);
  int wild = 0;
  // Unlike FindStrongestGroup, this call also removes the group from the histogram, so it has to
  // come after the checks that need the full counts.
  EXPECT_EQ(engine.TakeStrongestGroup(h.h, kPointHistLen, 3, &wild), 9);
  EXPECT_EQ(h.h[9], 0);
}

TEST_F(EnginePlays, TripleRunsWithPairsFromLowest) {
  const std::vector<CardId> hand =
      Join({Same(3, 3), Same(4, 3), Same(5, 3), Same(10, 2), Same(11, 2), Same(12, 2)});
  Hist h = Count(hand);
  // Triples 3-4 or 4-5 (value 100 x start), pairs 10-J or J-Q.
  PlayRecord rec{};
  std::vector<uint32_t> values;
  // The last argument is the number of triples, matched by as many pairs: 2 x 3 + 2 x 2 = 10
  // cards. The pair run advances before the triple run, as in 20310, 20311, 20410.
  while (engine.FindNextTripleRunWithPairs(hand.data(), static_cast<int>(hand.size()),
                                           h.h, kPointHistLen, 0, &rec, 2)) {
    EXPECT_EQ(rec.length, 10);
    values.push_back(static_cast<uint32_t>(rec.value));
  }
  EXPECT_EQ(values, (std::vector<uint32_t>{20310, 20311, 20410, 20411}));
  PlayRecord three{}, four{};
  ASSERT_TRUE(engine.FindNextTripleRunWithPairs(
      hand.data(), static_cast<int>(hand.size()), h.h, kPointHistLen, 0, &three, 3));
  // Triples 3-4-5 with pairs 10-11-12 use up the whole hand: 3 x 10000 + 3 x 100 + 10.
  EXPECT_EQ(three.value, 30310);
  EXPECT_FALSE(engine.FindNextTripleRunWithPairs(
      hand.data(), static_cast<int>(hand.size()), h.h, kPointHistLen, 0, &four, 4));
}

TEST_F(EnginePlays, JokersAreWildOnlyWithTheRuleFlag) {
  CGameRule game(CGameRule::GameTableParams(), CGameRule::GameEngineParams());
  const std::vector<CardId> hand = {Card(7), SmallJoker()};
  int32_t hist[kPointHistLen] = {};
  int32_t wild = 0;
  game.CountByPoint(hand.data(), 2, hist, kPointHistLen, &wild);
  EXPECT_EQ(wild, 0);
  PlayRecord rec{};
  // The base class is named because CGameRule has a FindNextPair of its own, without the wild
  // count, which hides this one.
  EXPECT_FALSE(game.CardRuleEngine::FindNextPair(hand.data(), 2, hist, kPointHistLen,
                                                 wild, &rec));
  // The flag changes how cards are counted, so the histogram has to be built again; the earlier
  // one still has the joker in its own slot.
  game.SetRuleFlags(kRuleWildJokers);
  int32_t wildHist[kPointHistLen] = {};
  game.CountByPoint(hand.data(), 2, wildHist, kPointHistLen, &wild);
  EXPECT_EQ(wild, 1);
  EXPECT_EQ(wildHist[kSmallJokerPoint], 0);
  // One natural card and one wild joker make the two cards. The natural card is placed first and
  // the joker fills up.
  ASSERT_TRUE(game.CardRuleEngine::FindNextPair(hand.data(), 2, wildHist, kPointHistLen,
                                                wild, &rec));
  EXPECT_EQ(rec.length, 2);
  EXPECT_EQ(rec.cards[0], Card(7));
  EXPECT_EQ(rec.cards[1], SmallJoker());
  // Jokers alone count as themselves.
  const std::vector<CardId> jokers = {SmallJoker(), SmallJoker(1)};
  int32_t jh[kPointHistLen] = {};
  // wild still holds 1 from the count before, so the 0 below shows that CountByPoint sets it anew.
  game.CountByPoint(jokers.data(), 2, jh, kPointHistLen, &wild);
  EXPECT_EQ(wild, 0);
  EXPECT_EQ(jh[kSmallJokerPoint], 2);
}

}  // namespace

namespace {

// A plain engine that deals: its own deal records answer whose a card is.
class DealingEngine : public CardRuleEngine {
 public:
  DealingEngine() : CardRuleEngine(TableParams(), EngineParams()) {}
  // FindDealRecord hands out pointers into this vector, and a later Give may move its elements, so
  // deal all cards before keeping such a pointer.
  std::vector<DealRecord> deal;
  void Give(int seat, const std::vector<CardId>& cards) {
    for (CardId c : cards) {
      DealRecord d{};
      d.card = c;
      d.owner = seat;
      d.state = kCardInHand;
      deal.push_back(d);
    }
  }
  // Null means that the card was dealt to nobody, which makes ValidateThrow refuse it.
  const DealRecord* FindDealRecord(CardId card) const override {
    for (const DealRecord& d : deal)
      if (d.card == card) return &d;
    return nullptr;
  }
};

// The plain engine's own checks: the seat on turn of a hand in play, the
// seat's own cards, a length that counts them, and a play of the claimed
// type; the play on the table is not consulted.
TEST(EngineThrows, RefusedAndAccepted) {
  // Point 4 shows face 5 and point 6 face 7, hence the names. A pair or a bomb of four has just
  // its point as value: 4 and 6.
  const std::vector<CardId> fives = {Card(4, 0), Card(4, 1)};
  const std::vector<CardId> sevens = Same(6, 4);
  const struct {
    const char* what;
    bool playing;
    int seat;
    std::vector<CardId> cards;
    int32_t type;
    // Since 0 keeps the length that MakeThrow sets, a length of 0 in the message is written as -1
    // in the table.
    int length;  // 0: the number of cards
    bool accepted;
    int32_t value;
  } cases[] = {
      {"a pair of the seat on turn", true, 1, fives, kEngPair, 0, true, 4},
      {"a bomb of four", true, 1, sevens, kEngBomb, 0, true, 6},
      {"a joker is a single of the plain engine", true, 1, {BigJoker()}, kEngSingle, 0,
       true, 22},
      {"the pair claimed as a single", true, 1, fives, kEngSingle, 0, false, 0},
      {"the pair claimed as a triple", true, 1, fives, kEngTriple, 0, false, 0},
      {"not on turn", true, 2, {Card(9, 2)}, kEngSingle, 0, false, 0},
      {"a card of another seat", true, 1, {Card(4, 0), Card(4, 2)}, kEngPair, 0, false, 0},
      {"a card nobody was dealt", true, 1, {Card(11, 3)}, kEngSingle, 0, false, 0},
      {"a length beyond its cards", true, 1, fives, kEngPair, 3, false, 0},
      {"a length of 0", true, 1, fives, kEngPair, -1, false, 0},
      {"no hand in play", false, 1, fives, kEngPair, 0, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new engine for each case keeps the turn and flags of one case out of the next; the flags
    // are only ever added here.
    DealingEngine engine;
    engine.Give(1, Join({fives, sevens, {BigJoker()}}));
    engine.Give(2, {Card(4, 2), Card(9, 2)});
    engine.SetTurn(1, 30);
    if (c.playing) engine.OrFlags(kTableHandRunning | kTablePlaying);
    ThrowMessage m = MakeThrow(c.cards, c.type);
    if (c.length > 0) m.play.length = c.length;
    if (c.length < 0) m.play.length = 0;
    PlayRecord recognised = PlayRecord::Empty();
    const char* why = nullptr;
    // The reason stays null on success and is set on every refusal, so a caller can report it.
    EXPECT_EQ(engine.ValidateThrow(c.seat, m, &recognised, &why), c.accepted) << why;
    if (c.accepted) {
      EXPECT_EQ(recognised.type, c.type);
      EXPECT_EQ(uint32_t(recognised.value), uint32_t(c.value));
      EXPECT_EQ(why, nullptr);
    } else {
      EXPECT_NE(why, nullptr);
    }
  }
}

TEST(EngineThrows, PassesAndTheEngineWithoutADeal) {
  DealingEngine engine;
  // No flag is set yet, so this is refused whatever seat is on turn.
  EXPECT_FALSE(engine.ValidatePass(0)) << "no hand in play";
  engine.OrFlags(kTablePlaying);
  engine.SetTurn(3, 30);
  EXPECT_TRUE(engine.ValidatePass(3));
  EXPECT_FALSE(engine.ValidatePass(2));
  EXPECT_FALSE(engine.ValidatePass(-1));
  // The plain engine keeps no deal records: no card belongs to a seat.
  CardRuleEngine plain{TableParams{}, EngineParams{}};
  plain.OrFlags(kTablePlaying);
  plain.SetTurn(0, 30);
  const CardId none[3] = {kNoCard, kNoCard, kNoCard};
  // Empty slots need no owner, so a list of nothing but kNoCard belongs to any seat.
  EXPECT_TRUE(plain.CardsBelongToSeat(0, none, 3));
  ThrowMessage m = MakeThrow({Card(5, 0)}, kEngSingle);
  // The seat is on turn and the hand is in play; the throw fails because no deal record names the
  // card's owner.
  EXPECT_FALSE(plain.ValidateThrow(0, m));
  // Through the engine's interface, the game's rule class checks as itself.
  CGameRule game(CGameRule::GameTableParams(), CGameRule::GameEngineParams());
  // The calls go through a base reference, so they reach the game's checks only as virtual
  // functions.
  const CardRuleEngine& asEngine = game;
  EXPECT_FALSE(asEngine.ValidatePass(0));
  EXPECT_EQ(asEngine.FindDealRecord(0), nullptr);
}

}  // namespace
