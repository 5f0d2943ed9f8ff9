// The user list with 1000 rows on the table window's real scene.
//
// Rows: the block's rows cleared, 1000 rows added and RedrawRows, per row,
// against one fill of a row's area on the block's canvas. The "ratio"
// counter is per-row time / fill.
//
// Scroll: one step of UserListBar::OnScroll (which only moves the block
// under its clip rectangle) against a rebuild of the rows
// (UserListBar::RebuildRows). The "ratio" counter is scroll / rebuild:
// scrolling redraws nothing, so it stays far below 1.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/BaselineTiming.h"
#include "bench/BenchEngine.h"
#include "bench/tableview/BenchTableApp.h"
#include "client/PlayerRecord.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/widgets/ScrollBar.h"
#include "table/frame/CGameScene.h"
#include "table/frame/SubSystem.h"
#include "table/frame/UserListBar.h"
#include "table/frame/UserListBlock.h"

namespace {

constexpr int kRows = 1000;

// Four seats and every looker-on slot taken.
class SeatedHost : public GameFrameHost {
 public:
  SeatedHost() {
    std::memset(people, 0, sizeof(people));
    for (int i = 0; i < 68; ++i) {
      PlayerRecord& p = people[i];
      p.userId = 1000 + i;
      std::strcpy(p.nickname, "玩家名字");
      std::strcpy(p.levelTitle, "高手");
      p.silver = 123456;
      p.score = 789;
      p.seat = i % 4;
      p.tableNumber = i < 4 ? 0 : 1;
    }
  }
  void EnterGame() override {}
  const PlayerRecord* SeatedPlayer(int32_t seat) const override {
    return seat >= 0 && seat < 4 ? &people[seat] : nullptr;
  }
  const PlayerRecord* LookerOnAt(int32_t slot) const override {
    return slot >= 0 && slot < 64 ? &people[4 + slot] : nullptr;
  }
  PlayerRecord people[68];
};

class Rig {
 public:
  Rig() : engine_(BenchEngineOptions(1280, 1024, FRAME_PROGRAM_DIR)) {
    scene_ = new CGameScene();
    scene_->SetHost(&host_);
    scene_->SetDesktop(std::make_unique<BenchDesktop>(1280, 1024));
    engine_.Objects()->AddObject(scene_, nullptr);
    scene_->SetArea(MakeRect(0, 0, 1280, 1024));
    Tick();
    bar_ = new UserListBar();
    scene_->GetSubSystem()->Attach(bar_);
    bar_->AddColumn(0, 138, "用户名");
    bar_->AddColumn(1, 60, "积分");
    bar_->AddColumn(3, 80, "级别");
    bar_->AddColumn(2, 60, "银子");
    bar_->AddColumn(5, 80, "旁观对象");
    bar_->Build();
    bar_->SetSize(280, 262);
    bar_->MoveTo(1130, 300);
    bar_->Layout();
    Tick();
    block_ = bar_->GetBlock();
    std::memset(&row_, 0, sizeof(row_));
    row_.record = host_.people[5];
  }
  // 1000 rows added and drawn.
  void FillRows() {
    block_->ClearRows();
    for (int i = 0; i < kRows; ++i) {
      row_.style = i % 2 + 1;
      block_->AddRow(row_);
    }
    block_->Resize(static_cast<int32_t>(block_->GetWidth()), block_->RowHeight() * kRows);
    block_->RedrawRows();
  }
  // One fill of a row's area.
  void FillOneRow() {
    CanvasObject* c = block_->GetCanvas();
    c->ClearRect(0, 0, static_cast<int32_t>(c->GetWidth()), block_->RowHeight());
  }
  void ScrollStep() {
    step_ = (step_ + 1) % 64;
    const ScrollValues v{double(step_), 224.0, 68.0 * 32.0};
    bar_->OnScroll(&v, 1);
  }
  void Rebuild() { bar_->RebuildRows(); }
  void Tick() { engine_.Tick(); }

 private:
  SeatedHost host_;
  BenchEngine engine_;
  CGameScene* scene_ = nullptr;
  UserListBar* bar_ = nullptr;
  UserListBlock* block_ = nullptr;
  UserListRow row_;
  int step_ = 0;
};

void BM_UserListRows(benchmark::State& state) {
  Rig rig;
  rig.FillRows();
  const double fill = MedianNanos([&] { rig.FillOneRow(); }, 101);
  LoopClock clock;
  for (auto _ : state) rig.FillRows();
  const double perRow = clock.NanosPerIteration(state) / kRows;
  state.counters["ratio"] = fill > 0 ? perRow / fill : 0;
  state.counters["row_fill_ns"] = fill;
}
BENCHMARK(BM_UserListRows)->Unit(benchmark::kMillisecond);

void BM_UserListScroll(benchmark::State& state) {
  Rig rig;
  const double rebuild = MedianNanos([&] { rig.Rebuild(); }, 31);
  LoopClock clock;
  for (auto _ : state) rig.ScrollStep();
  const double perStep = clock.NanosPerIteration(state);
  state.counters["ratio"] = rebuild > 0 ? perStep / rebuild : 0;
  state.counters["rebuild_us"] = rebuild / 1000.0;
}
BENCHMARK(BM_UserListScroll)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
