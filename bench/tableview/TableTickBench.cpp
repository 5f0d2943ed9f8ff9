// One engine tick (10 ms) of the full card table, painted into the memory
// surface: the table window's scene at 1280 x 1024 with its game view, 164
// cards dealt to four seats (the own 41 face up), a trick of five cards
// moving to the table (started again whenever it arrives), the four boards,
// the buttons of the own turn and the clock counting. Against the same tick
// with every child of the view hidden. Counters: mean and 99th percentile of
// a tick in microseconds, "ratio", the mean over the hidden table's mean, and
// "moving_cards", the trick's cards (5 when the deal and the play worked).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchEngine.h"
#include "bench/tableview/BenchTableApp.h"
#include "app/CGameClient.h"
#include "client/CTableState.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/imaging/GlyphRendererCells.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ImageNumber.h"
#include "rules/CardModel.h"
#include "table/frame/CGameScene.h"
#include "table/view/CMainGameView.h"
#include "table/view/CardHandView.h"
#include "table/view/PlayerBoardSmall.h"
#include "tests/client/ClientTestSupport.h"

namespace {

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 1024;
constexpr int32_t kOwnSeat = kBenchOwnSeat;

class TableRig {
 public:
  explicit TableRig(bool hidden)
      : engine_(BenchEngineOptions(kWidth, kHeight, FRAME_PROGRAM_DIR)
                    .WithInput()
                    .WithRaster(GlyphRendererCells::kCoverageFromChar, false)) {
    app_ = std::make_unique<BenchClient>(platform_);
    app_->Start().userId = 500;
    app_->Start().mySeat = kOwnSeat;
    app_->Table().tableId = 12;
    app_->Table().playerCount = 4;
    for (int32_t s = 0; s < 4; ++s) {
      PlayerRecord* r = app_->SeatRecord(s);
      *r = MakePlayer(500 + (s + 2) % 4, s, "Player");
    }
    CardBlock* block = app_->table.GetCardBlock();
    for (int32_t k = 0; k < kHandCards; ++k) block->header.seatCards[k] = k;
    block->header.turnSeconds = 30;
    block->header.cardsPerHand = kHandCards;

    scene_ = new CGameScene();
    scene_->SetHost(&host_);
    scene_->SetDesktop(std::make_unique<BenchDesktop>(kWidth, kHeight));
    engine_.Objects()->AddObject(scene_, nullptr);
    scene_->SetArea(MakeRect(0, 0, kWidth, kHeight));
    app_->SetRootScene(scene_);
    Tick();
    view_ = dynamic_cast<CMainGameView*>(scene_->GetMainGame());
    if (view_ == nullptr) return;

    // The deal (the game's runs a round of cards a tick or so, to its end),
    // play begins, the own turn with its buttons and clock.
    view_->OnHandStart();
    for (int i = 0; i < 2000 && view_->IsDealing(); ++i) Tick();
    view_->OnPlayBegins();
    app_->table.SetSeatOnTurn(kOwnSeat);
    view_->MoveClockToSeat(kOwnSeat, 30);
    view_->StartClock();
    view_->BeginTurn();
    view_->ShowHandButtons(1);
    for (int i = 0; i < 20; ++i) Tick();
    PlayTrick();
    if (!hidden) return;
    HideChildren();
    // The repaint of what was hidden is not part of a tick.
    for (int i = 0; i < 20; ++i) Tick();
  }

  bool Ready() const { return view_ != nullptr; }
  size_t TrickCards() const { return trick_.size(); }

  // One engine tick; the trick starts again once it has arrived.
  void Step() {
    Tick();
    bool moving = false;
    for (CardHandView* c : trick_) moving = moving || c->moving != 0;
    if (!moving) RestartTrick();
  }

 private:
  void Tick() { engine_.Tick(); }

  // Seat 3 (the right) plays a run of five of its hand.
  void PlayTrick() {
    std::vector<uint8_t> note(64 + 4 * 5, 0);
    auto put = [&](size_t word, int32_t v) { std::memcpy(note.data() + 4 * word, &v, 4); };
    put(3, 3);
    put(5, kOwnSeat);
    put(7, 30);
    put(12, 0x40);
    put(15, 5);
    for (int32_t i = 0; i < 5; ++i) put(16 + size_t(i), 100 + i);
    view_->OnPlayNotify(note.data(), note.size());
    for (int32_t i = 0; i < view_->GetCardIdSpace(); ++i) {
      CardHandView* c = view_->GetCard(i);
      if (c != nullptr && c->kind == kWidgetPlayed) trick_.push_back(c);
    }
  }

  void RestartTrick() {
    for (CardHandView* c : trick_) {
      const CardSpot target = c->GetPlayedPosition();
      c->moving = 1;
      c->MoveTo(kWidth - 100, kHeight / 2);
      const double d = std::hypot(target.x - c->GetX(), target.y - c->GetY());
      EventRecord ended = MakeEventRecord(c->GetId(), kEvCardMoveEnded);
      view_->StartMoveTo(c, target.x, target.y, d / 13, 0, d / 13, &ended);
    }
  }

  void HideChildren() {
    std::vector<SceneObject*> parts;
    for (int32_t i = 0; i < view_->GetCardIdSpace(); ++i) parts.push_back(view_->GetCard(i));
    for (int32_t p = 0; p < view_->GetBoardCount(); ++p) parts.push_back(view_->GetBoard(p));
    for (int32_t i = 0; i < 6; ++i) parts.push_back(view_->GetSortButton(i));
    SceneObject* more[] = {view_->GetStartButton(), view_->GetThrowButton(), view_->GetPassButton(),
                           view_->GetHintButton(),  view_->GetAutoPlayButton(), view_->GetResultButton(),
                           view_->GetWatchButton(), view_->GetClock(),          view_->GetBackground(),
                           view_->GetPassHint(),    view_->GetWaitPicture()};
    parts.insert(parts.end(), std::begin(more), std::end(more));
    for (SceneObject* o : parts) {
      if (o == nullptr) continue;
      o->Deactivate();
      o->Refresh();
    }
  }

  FakePlatform platform_;
  BenchHost host_;
  BenchEngine engine_;
  std::unique_ptr<BenchClient> app_;
  CGameScene* scene_ = nullptr;
  CMainGameView* view_ = nullptr;
  std::vector<CardHandView*> trick_;
};

struct TickTimes {
  double mean = 0;
  double p99 = 0;
};

template <class F>
TickTimes Measure(F&& step, int ticks) {
  std::vector<double> times;
  times.reserve(size_t(ticks));
  for (int i = 0; i < ticks; ++i) {
    const auto start = std::chrono::steady_clock::now();
    step();
    const auto end = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  TickTimes t;
  for (double v : times) t.mean += v;
  t.mean /= double(times.size());
  std::sort(times.begin(), times.end());
  t.p99 = times[std::min(times.size() - 1, size_t(double(times.size()) * 0.99))];
  return t;
}

void BM_FullTableTick(benchmark::State& state) {
  TableRig hidden(true);
  TableRig table(false);
  if (!hidden.Ready() || !table.Ready()) {
    state.SkipWithError("the table view was not made");
    return;
  }
  const TickTimes base = Measure([&] { hidden.Step(); }, 300);
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    table.Step();
    const auto end = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  if (times.empty()) return;
  double mean = 0;
  for (double v : times) mean += v;
  mean /= double(times.size());
  std::sort(times.begin(), times.end());
  const double p99 = times[std::min(times.size() - 1, size_t(double(times.size()) * 0.99))];
  state.counters["mean_us"] = mean;
  state.counters["p99_us"] = p99;
  state.counters["hidden_mean_us"] = base.mean;
  state.counters["hidden_p99_us"] = base.p99;
  state.counters["ratio"] = base.mean > 0 ? mean / base.mean : 0;
  state.counters["moving_cards"] = double(table.TrickCards());
}
BENCHMARK(BM_FullTableTick)->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace

BENCHMARK_MAIN();
