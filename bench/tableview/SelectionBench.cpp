// The table view's check of a selection against the trick: the view builds
// a temporary rule engine for every search; the raw form runs the same
// recognition and comparison on one engine built once. Reported: the
// temporary engine's own cost and both checks of a pair, leading and
// following, in a 41-card hand.
#include <benchmark/benchmark.h>

#include "rules/CardRuleEngine.h"
#include "rules/PlayRecord.h"
#include "table/view/ViewRuleEngine.h"

namespace {

// A 41-card hand: the first 41 ids of the deck; the selection is a pair
// (two cards of one point, one pack apart).
struct Hand {
  CardId cards[64];
  CardId pair[2];
  PlayRecord trick;
  Hand() {
    for (int i = 0; i < 64; ++i) cards[i] = i < 41 ? i : -1;
    pair[0] = 5;
    pair[1] = 5 + 54;
    trick = PlayRecord::Empty();
    trick.type = kEngPair;
    trick.mask = kEngPair;
    trick.value = 1;
    trick.length = 2;
    trick.cards[0] = 0;
    trick.cards[1] = 54;
  }
};

bool Check(const CardRuleEngine& engine, const Hand& h, bool leading) {
  PlayList list = PlayList::Empty();
  if (!engine.FindPlaysByMask(2, h.pair, 2, &list, kEngAllMask) || list.count <= 0) return false;
  if (leading) return engine.SelectStrongestPlay(&list);
  return engine.SelectBeatingPlay(h.trick, &list);
}

void BM_TemporaryEngine(benchmark::State& state) {
  for (auto _ : state) {
    ViewRuleEngine engine;
    benchmark::DoNotOptimize(&engine);
  }
}
BENCHMARK(BM_TemporaryEngine);

void BM_CheckWithTemporaryEngine(benchmark::State& state) {
  const Hand h;
  const bool leading = state.range(0) != 0;
  if (!Check(ViewRuleEngine(), h, leading)) state.SkipWithError("the pair does not pass the check");
  for (auto _ : state) {
    ViewRuleEngine engine;
    benchmark::DoNotOptimize(Check(engine, h, leading));
  }
  state.SetLabel(leading ? "leading" : "following a pair");
}
BENCHMARK(BM_CheckWithTemporaryEngine)->Arg(1)->Arg(0);

void BM_CheckOnOneEngine(benchmark::State& state) {
  const Hand h;
  const bool leading = state.range(0) != 0;
  ViewRuleEngine engine;
  for (auto _ : state) benchmark::DoNotOptimize(Check(engine, h, leading));
  state.SetLabel(leading ? "leading" : "following a pair");
}
BENCHMARK(BM_CheckOnOneEngine)->Arg(1)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
