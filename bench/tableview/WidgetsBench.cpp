// The game's card widgets and boards in the table window's scene: one
// layout pass of a dealt table (164 cards: the own 41 face up, three
// closed hands; the four boards) after the area changed, against the same
// pass over the framework's card widgets and boards. And the chat bubble:
// a phrase with two faces against a plain phrase.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BaselineTiming.h"
#include "bench/BenchEngine.h"
#include "bench/tableview/BenchTableApp.h"
#include "table/frame/CGameScene.h"
#include "table/view/ChatTables.h"
#include "table/view/CCardHand.h"
#include "table/view/CPlayerBoard.h"
#include "table/view/CardTableView.h"

namespace {

template <class Card, class Board>
class Rig {
 public:
  // The own seat is 0, whose hand lies face up.
  Rig() : host_(0), engine_(BenchEngineOptions(1600, 1000, FRAME_PROGRAM_DIR)) {
    scene_ = new CGameScene();
    scene_->SetHost(&host_);
    scene_->SetDesktop(std::make_unique<BenchDesktop>(1600, 1000));
    engine_.Objects()->AddObject(scene_, nullptr);
    scene_->SetArea(MakeRect(0, 0, 1600, 1000));
    Tick();
    view_ = scene_->GetMainGame();
    for (int32_t i = 0; i < 164; ++i) {
      Card* c = new Card();
      view_->Attach(c);
      c->kind = kWidgetHand;
      c->ownerSeat = i / 41;
      c->screenPos = i / 41;
      c->index = i % 41;
      c->count = 41;
      c->cardId = i;
      c->faceUp = i < 41 ? 1 : 0;
      c->raised = 0;
      cards_.push_back(c);
    }
    for (int32_t p = 0; p < 4; ++p) {
      Board* b = new Board();
      view_->Attach(b);
      b->Create(p);
      boards_.push_back(b);
    }
    Tick();
  }
  // The area changes size; every card and board lays itself out again.
  void Layout() {
    big_ = !big_;
    view_->SetArea(big_ ? MakeRect(0, 0, 1600, 1000) : MakeRect(0, 0, 1200, 700));
    for (Card* c : cards_) {
      c->ChooseCardImages();
      c->UpdateLook();
    }
    for (Board* b : boards_) b->Layout();
  }
  void Tick() { engine_.Tick(); }
  Board* GetBoard(int32_t p) const { return boards_[size_t(p)]; }

 private:
  BenchHost host_;
  BenchEngine engine_;
  CGameScene* scene_ = nullptr;
  CardTableView* view_ = nullptr;
  std::vector<Card*> cards_;
  std::vector<Board*> boards_;
  bool big_ = true;
};

void BM_TableLayout(benchmark::State& state) {
  Rig<CardHandView, PlayerBoardSmall> framework;
  const double baseline = MedianNanos([&] { framework.Layout(); }, 31);
  Rig<CCardHand, CPlayerBoard> game;
  LoopClock clock;
  for (auto _ : state) game.Layout();
  const double perPass = clock.NanosPerIteration(state);
  state.counters["ratio"] = baseline > 0 ? perPass / baseline : 0;
  state.counters["framework_us"] = baseline / 1000.0;
}
BENCHMARK(BM_TableLayout)->Unit(benchmark::kMicrosecond);

void BM_BubbleWithFaces(benchmark::State& state) {
  Rig<CCardHand, CPlayerBoard> rig;
  CPlayerBoard* board = rig.GetBoard(1);
  const std::string plain = "你是生孩子啊还是坐月子啊";
  const std::string faces = std::string("你好") + kChatFaceCodes[0] + "快点" + kChatFaceCodes[74];
  const double baseline = MedianNanos([&] { board->ShowChatBubble(plain); }, 31);
  LoopClock clock;
  for (auto _ : state) {
    board->ShowChatBubble(faces);
    // The destroyed faces leave the scene.
    rig.Tick();
  }
  const double perPhrase = clock.NanosPerIteration(state);
  state.counters["ratio"] = baseline > 0 ? perPhrase / baseline : 0;
  state.counters["plain_us"] = baseline / 1000.0;
}
BENCHMARK(BM_BubbleWithFaces)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
