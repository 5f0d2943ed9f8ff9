// The game view's work per click on a 41-card hand, on the real engine core
// with the memory paint module and the generated skin: a press and release
// on a card with the smart selection and the check of the raised cards,
// and a hint click on hands that make the hint walk many candidates. Each
// is timed against the raw walk of the same plays with the rule object
// alone (FindNextPlay's finders over the same ids); the ratio and the
// microseconds per click are printed as counters.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "rules/CardModel.h"
#include "table/view/CCardHand.h"
#include "table/view/GameViewRule.h"
#include "tests/table_view/ViewFixture.h"

namespace {

int32_t Id(int32_t point, int32_t suit, int32_t pack) { return 54 * pack + 13 * suit + point - 1; }

// The view's scene, set up as the view tests set it up.
class BenchTable : public ViewTest {
 public:
  void TestBody() override {}
  void Open() {
    SetUp();
    StartFourSeatTable();
    app->cardSelect = 1;
  }
  void Close() { TearDown(); }
  CMainGameView* View() { return view; }
  void Own(const std::vector<int32_t>& ids) { GiveOwnHand(ids); }
  void Follow(const std::vector<int32_t>& cards) {
    int32_t* t = view->GetTrickRecord();
    t[0] = 3;
    std::vector<int32_t> ids(cards);
    ids.resize(41, -1);
    PlayList list = PlayList::Empty();
    ViewGameRule().FindPlaysByType(3, ids.data(), 41, &list, PlayRecord{}, kGamePlayMask);
    ViewGameRule().SelectStrongestPlay(&list);
    std::memcpy(t + 1, &list.records[0], sizeof(PlayRecord));
    app->table.SetSeatOnTurn(2);
    view->BeginTurn();
  }
};

// A worst case for the hint: every face of the hand comes in pairs and
// triples, so each single the finders offer splits a group and is passed
// over, and the bombs come last.
std::vector<int32_t> GroupedHand() {
  std::vector<int32_t> ids;
  for (int32_t point = 2; ids.size() < 41; point = point % 13 + 1) {
    const int32_t copies = point % 2 == 0 ? 2 : 3;
    for (int32_t k = 0; k < copies && ids.size() < 41; ++k) ids.push_back(Id(point, k % 4, k / 4));
  }
  return ids;
}

// The raw walk: the finders of one hint's candidates, on the rule alone.
int32_t RawWalk(const std::vector<int32_t>& hand, const PlayRecord& trick) {
  const CGameRule& rule = ViewGameRule();
  int32_t hist[kOrderHistLen] = {};
  rule.CountByOrder(hand.data(), int32_t(hand.size()), hist, kOrderHistLen);
  PlayRecord record = trick;
  int32_t found = 0;
  while (rule.FindNextSingle(hand.data(), int32_t(hand.size()), hist, kOrderHistLen, &record)) ++found;
  for (int32_t size = 4; size <= 20; ++size) {
    while (rule.FindBomb(hand.data(), int32_t(hand.size()), hist, kOrderHistLen, 0, &record, size)) ++found;
  }
  return found;
}

PlayRecord SingleThree() {
  std::vector<int32_t> ids = {Id(2, 0, 0)};
  ids.resize(41, -1);
  PlayList list = PlayList::Empty();
  ViewGameRule().FindPlaysByType(3, ids.data(), 41, &list, PlayRecord{}, kGamePlayMask);
  ViewGameRule().SelectStrongestPlay(&list);
  return list.records[0];
}

double RawSeconds(const std::vector<int32_t>& hand, const PlayRecord& trick) {
  const auto start = std::chrono::steady_clock::now();
  int32_t n = 0;
  constexpr int kRounds = 2000;
  for (int i = 0; i < kRounds; ++i) n += RawWalk(hand, trick);
  benchmark::DoNotOptimize(n);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

// The click's and the raw walk's microseconds and their ratio.
void Report(benchmark::State& state, double clickSeconds, double raw) {
  const double click = state.iterations() > 0 ? clickSeconds / double(state.iterations()) : 0;
  state.counters["us_per_click"] = click * 1e6;
  state.counters["raw_walk_us"] = raw * 1e6;
  state.counters["ratio"] = raw > 0 ? click / raw : 0;
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PressAndReleaseWithSmartSelection(benchmark::State& state) {
  BenchTable table;
  table.Open();
  const std::vector<int32_t> hand = GroupedHand();
  table.Own(hand);
  table.Follow({Id(2, 0, 0), Id(2, 1, 0), Id(2, 2, 0)});
  CMainGameView* view = table.View();
  CCardHand* card = view->GetHandCard(20);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    EventRecord press = MakeEventRecord(view->GetId(), kEvCardPress, reinterpret_cast<intptr_t>(card));
    view->HandleEvent(&press);
    view->ToggleCardSelection();
    if (card->raised) view->ClearSelection();
  }
  Report(state, Since(start), RawSeconds(hand, SingleThree()));
  table.Close();
}
BENCHMARK(BM_PressAndReleaseWithSmartSelection)->Unit(benchmark::kMicrosecond);

void BM_HintClickOnAGroupedHand(benchmark::State& state) {
  BenchTable table;
  table.Open();
  const std::vector<int32_t> hand = GroupedHand();
  table.Own(hand);
  table.Follow({Id(2, 0, 0)});
  CMainGameView* view = table.View();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) view->OnHint();
  Report(state, Since(start), RawSeconds(hand, SingleThree()));
  table.Close();
}
BENCHMARK(BM_HintClickOnAGroupedHand)->Unit(benchmark::kMicrosecond);

void BM_RawWalk(benchmark::State& state) {
  const std::vector<int32_t> hand = GroupedHand();
  const PlayRecord trick = SingleThree();
  for (auto _ : state) benchmark::DoNotOptimize(RawWalk(hand, trick));
}
BENCHMARK(BM_RawWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
