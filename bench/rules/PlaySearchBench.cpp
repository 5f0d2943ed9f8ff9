// The play search over full 41-card hands: every candidate play of each
// type by the finders, and the reduction to the play that beats a typical
// play on the table. Time per hand is the time per iteration.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BaselineTiming.h"
#include "rules/CGameRule.h"
#include "rules/HandOrderIndex.h"

namespace {

struct Hands {
  std::vector<std::vector<CardId>> hands;
  Hands() {
    RuleServices services;
    MersenneRuleRandom random(2024);
    services.random = &random;
    CGameRule rule(CGameRule::GameTableParams(), CGameRule::GameEngineParams(),
                   services);
    for (int s = 0; s < 4; ++s) {
      auto p = std::make_unique<TablePlayer>();
      p->userId = 1 + s;
      p->seat = s;
      rule.AddPlayer(std::move(p));
    }
    for (int h = 0; h < 16; ++h) {
      int seat = -1;
      rule.StartGame(&seat, HandParams());
      for (int s = 0; s < 4; ++s) {
        CardId cards[kHandCards];
        const int n = rule.GetSeatCards(s, cards);
        hands.emplace_back(cards, cards + n);
      }
      rule.FinishHand();
    }
  }
};

const Hands& TestHands() {
  static const Hands hands;
  return hands;
}

const CGameRule& Rule() {
  static const CGameRule rule(CGameRule::GameTableParams(),
                              CGameRule::GameEngineParams());
  return rule;
}

// Every play of every type that the finders yield, chained from the weakest.
int AllCandidates(const CGameRule& rule, const std::vector<CardId>& hand) {
  const int n = static_cast<int>(hand.size());
  const CardId* cards = hand.data();
  int32_t hist[kOrderHistLen] = {};
  rule.CountByOrder(cards, n, hist, kOrderHistLen);
  int jokers = 0;
  for (CardId c : hand) jokers += rule.IsJoker(c) ? 1 : 0;
  int found = 0;
  PlayRecord r{};
  for (r = PlayRecord{}; rule.FindNextSingle(cards, n, hist, kOrderHistLen, &r);) ++found;
  for (r = PlayRecord{}; rule.FindNextPair(cards, n, hist, kOrderHistLen, &r);) ++found;
  for (r = PlayRecord{}; rule.FindNextTriple(cards, n, hist, kOrderHistLen, &r);) ++found;
  for (int len = 5; len <= 12; ++len)
    for (r = PlayRecord{}; rule.FindNextRun(cards, n, hist, kOrderHistLen, &r, len);) ++found;
  for (int L = 2; L <= 12; ++L)
    for (r = PlayRecord{}; rule.FindNextPairRun(cards, n, hist, kOrderHistLen, &r, L);) ++found;
  for (int L = 2; L <= 12; ++L)
    for (r = PlayRecord{}; rule.FindNextTripleRun(cards, n, hist, kOrderHistLen, &r, L);) ++found;
  for (int size = 4; size <= 20; ++size)
    for (r = PlayRecord{};
         rule.FindBomb(cards, n, hist, kOrderHistLen, jokers, &r, size);)
      ++found;
  return found;
}

// Printed beside: the time per hand of the same search with the finders
// scanning the hand for each order (the search before the hand index) over
// this one's.
void BM_AllCandidatePlaysPerHand(benchmark::State& state) {
  const auto& hands = TestHands().hands;
  const CGameRule& rule = Rule();
  double scanning;
  {
    ScopedPlaySearchMode mode(PlaySearchMode::kScanning);
    scanning = MedianNanos([&] {
      for (const auto& hand : hands) benchmark::DoNotOptimize(AllCandidates(rule, hand));
    }) / double(hands.size());
  }
  size_t i = 0;
  int64_t plays = 0;
  const LoopClock clock;
  for (auto _ : state) {
    plays += AllCandidates(rule, hands[i++ % hands.size()]);
    benchmark::ClobberMemory();
  }
  state.counters["x_scanning"] = scanning / clock.NanosPerIteration(state);
  state.SetItemsProcessed(state.iterations());
  state.counters["plays_per_hand"] =
      static_cast<double>(plays) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AllCandidatePlaysPerHand);

// A pair of sevens lies on the table: gather the beating pairs and bombs of
// the hand into a list and reduce it to the play to throw.
void BM_SelectBeatingPlayPerHand(benchmark::State& state) {
  const auto& hands = TestHands().hands;
  const CGameRule& rule = Rule();
  PlayRecord onTable = PlayRecord::Empty();
  onTable.type = onTable.mask = kPlayPair;
  onTable.value = 6;
  onTable.length = 2;
  size_t i = 0;
  int64_t beaten = 0;
  for (auto _ : state) {
    const auto& hand = hands[i++ % hands.size()];
    const int n = static_cast<int>(hand.size());
    int32_t hist[kOrderHistLen] = {};
    rule.CountByOrder(hand.data(), n, hist, kOrderHistLen);
    int jokers = 0;
    for (CardId c : hand) jokers += rule.IsJoker(c) ? 1 : 0;
    PlayList list = PlayList::Empty();
    PlayRecord r = onTable;
    while (list.count < kPlayListCapacity &&
           rule.FindNextPair(hand.data(), n, hist, kOrderHistLen, &r))
      list.records[list.count++] = r;
    for (int size = 4; size <= 20 && list.count < kPlayListCapacity; ++size) {
      PlayRecord b{};
      if (rule.FindBomb(hand.data(), n, hist, kOrderHistLen, jokers, &b, size))
        list.records[list.count++] = b;
    }
    beaten += rule.SelectBeatingPlay(onTable, &list) ? 1 : 0;
    benchmark::DoNotOptimize(list);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["beaten_share"] =
      static_cast<double>(beaten) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SelectBeatingPlayPerHand);

// The throw button's check: the whole hand as one selection recognised by
// every type and reduced against the play on the table.
void BM_RecogniseSelection(benchmark::State& state) {
  const auto& hands = TestHands().hands;
  const CGameRule& rule = Rule();
  PlayRecord onTable = PlayRecord::Empty();
  size_t i = 0;
  for (auto _ : state) {
    const auto& hand = hands[i++ % hands.size()];
    PlayList list = PlayList::Empty();
    if (rule.FindPlaysByType(0, hand.data(), static_cast<int>(hand.size()), &list,
                             onTable, kGamePlayMask))
      rule.SelectBeatingPlay(onTable, &list);
    benchmark::DoNotOptimize(list);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecogniseSelection);

// The table view's throw check: a temporary engine built for the call, the
// selection (a pair taken from the hand) recognised by every engine type and
// reduced against a pair on the table.
void BM_TemporaryEngineSelectionCheck(benchmark::State& state) {
  const auto& hands = TestHands().hands;
  PlayRecord onTable = PlayRecord::Empty();
  onTable.type = onTable.mask = kEngPair;
  onTable.value = 3;
  onTable.length = 2;
  size_t i = 0;
  for (auto _ : state) {
    const auto& hand = hands[i++ % hands.size()];
    CardRuleEngine engine(-1, -1, 1, 8, 0, 0, 3, 216, 4, 64, 0, 0, 0, 0, nullptr,
                          30, 4, 2, 400, 0, 100, CardPoint, CardSuit, CardFace,
                          CardScore, CardOrderOfCard, CardOrder);
    CardId selection[kPlayCards];
    FillMinusOne(selection, kPlayCards);
    // The first two cards of one point in the hand.
    for (size_t a = 0; a < hand.size() && selection[1] == kNoCard; ++a)
      for (size_t b = a + 1; b < hand.size(); ++b)
        if (GetCardPoint(hand[a]) == GetCardPoint(hand[b])) {
          selection[0] = hand[a];
          selection[1] = hand[b];
          break;
        }
    PlayList list = PlayList::Empty();
    if (engine.FindPlaysByMask(0, selection, kPlayCards, &list, kEngAllMask))
      engine.SelectBeatingPlay(onTable, &list);
    benchmark::DoNotOptimize(list);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TemporaryEngineSelectionCheck);

}  // namespace

BENCHMARK_MAIN();
