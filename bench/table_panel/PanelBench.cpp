// The side panel's chat and tick.
//
// Chat: 1000 player lines through SubSystem::ShowPlayerChat (the body read,
// the name and text escaped, the line formatted and inserted into the chat
// view, the view's 1000-line limit reached after the first round) against
// the same texts inserted as plain text into a base RichTextBox of the same
// size. The "ratio" counter is panel / plain.
//
// Tick: one 10 ms engine tick of the whole table scene with the side panel,
// idle and with one chat line per tick, against a tick of a scene with
// nothing in it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/BaselineTiming.h"
#include "bench/BenchEngine.h"
#include "bench/tableview/BenchTableApp.h"
#include "client/PlayerRecord.h"
#include "engine/core/object/AreaObject.h"
#include "engine/widgets/richtext/RichTextBox.h"
#include "table/frame/CGameScene.h"
#include "table/frame/ChatBox.h"
#include "table/frame/ChatRichView.h"
#include "table/frame/PanelHost.h"
#include "table/frame/SubSystem.h"

namespace {

constexpr int kLines = 1000;

class ChatHost : public GameFrameHost, public PanelHost {
 public:
  ChatHost() {
    std::memset(&sender, 0, sizeof(sender));
    sender.userId = 42;
    sender.status = 0x1;
    std::strcpy(sender.nickname, "Player<42>");
  }
  void EnterGame() override {}
  const PlayerRecord* FindPlayerRecord(int32_t userId) const override {
    return userId == sender.userId ? &sender : nullptr;
  }
  PlayerRecord sender;
};

class EmptyRoot : public AreaObject {};

// A chat body of 201210: the sender at word 0, the text from byte 48.
std::vector<uint8_t> ChatBody(int i) {
  std::vector<uint8_t> body(48 + 64, 0);
  const int32_t sender = 42;
  std::memcpy(body.data(), &sender, 4);
  const std::string text = "line " + std::to_string(i) + " <b>#微笑 done";
  std::memcpy(body.data() + 48, text.c_str(), text.size());
  return body;
}

class Rig {
 public:
  enum Kind { kScene, kEmpty };
  explicit Rig(Kind kind) : engine_(BenchEngineOptions(1280, 1024, FRAME_PROGRAM_DIR)) {
    if (kind == kScene) {
      auto* scene = new CGameScene();
      scene->SetHost(static_cast<GameFrameHost*>(&host_));
      scene->SetDesktop(std::make_unique<BenchDesktop>(1280, 1024));
      scene_ = scene;
      root_ = scene;
    } else {
      root_ = new EmptyRoot();
    }
    engine_.Objects()->AddObject(root_, nullptr);
    root_->SetArea(MakeRect(0, 0, 1280, 1024));
    Tick();
    for (int i = 0; i < kLines; ++i) bodies_.push_back(ChatBody(i));
  }
  void Tick() { engine_.Tick(); }
  SubSystem* Panel() const { return scene_ != nullptr ? scene_->GetSubSystem() : nullptr; }
  void ChatLine(int i) {
    const std::vector<uint8_t>& b = bodies_[size_t(i % kLines)];
    Panel()->ShowPlayerChat(b.data(), b.size());
  }
  // A base rich text box of the chat view's size and style.
  RichTextBox* PlainBox() {
    if (plain_ == nullptr) {
      ChatRichView* view = Panel()->FindChatBox()->GetView();
      plain_ = new RichTextBox();
      root_->Attach(plain_);
      plain_->Create(static_cast<int32_t>(view->GetTextViewWidth()), static_cast<int32_t>(view->GetTextViewHeight()),
                     0x40F, 0x200);
      plain_->Relayout(static_cast<int32_t>(view->GetTextViewWidth()), static_cast<int32_t>(view->GetTextViewHeight()));
      for (int i = 0; i < kLines; ++i) texts_.push_back("Player42说: line " + std::to_string(i) + " b face done\n");
    }
    return plain_;
  }
  const std::string& PlainText(int i) const { return texts_[size_t(i % kLines)]; }

 private:
  ChatHost host_;
  BenchEngine engine_;
  AreaObject* root_ = nullptr;
  GameFrame* scene_ = nullptr;
  RichTextBox* plain_ = nullptr;
  std::vector<std::vector<uint8_t>> bodies_;
  std::vector<std::string> texts_;
};

void BM_ChatLines(benchmark::State& state) {
  Rig rig(Rig::kScene);
  RichTextBox* plain = rig.PlainBox();
  const double baseline = MedianNanos(
      [&] {
        for (int i = 0; i < kLines; ++i) plain->InsertText(rig.PlainText(i).c_str());
      },
      7);
  LoopClock clock;
  for (auto _ : state) {
    for (int i = 0; i < kLines; ++i) rig.ChatLine(i);
  }
  const double perRound = clock.NanosPerIteration(state);
  state.counters["ratio"] = baseline > 0 ? perRound / baseline : 0;
  state.counters["plain_us"] = baseline / 1000.0;
}
BENCHMARK(BM_ChatLines)->Unit(benchmark::kMillisecond);

void TickBench(benchmark::State& state, bool chat) {
  Rig empty(Rig::kEmpty);
  const double baseline = MedianNanos([&] { empty.Tick(); }, 201);
  Rig scene(Rig::kScene);
  int line = 0;
  LoopClock clock;
  for (auto _ : state) {
    if (chat) scene.ChatLine(line++);
    scene.Tick();
  }
  const double perTick = clock.NanosPerIteration(state);
  state.counters["ratio"] = baseline > 0 ? perTick / baseline : 0;
  state.counters["empty_us"] = baseline / 1000.0;
}

void BM_PanelTickIdle(benchmark::State& state) { TickBench(state, false); }
BENCHMARK(BM_PanelTickIdle)->Unit(benchmark::kMicrosecond);

void BM_PanelTickWithChat(benchmark::State& state) { TickBench(state, true); }
BENCHMARK(BM_PanelTickWithChat)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
