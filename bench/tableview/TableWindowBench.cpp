// The frame tick of the table window under Wine: the client's real scene
// (the frame, the side panel and the game view with its 164 card widgets,
// spares, boards, score area and result boxes) over the generated skin in
// a host window, with a hand in play rebuilt from a snapshot of the card
// block (the own 41 cards face up, the other hands closed, a pair on the
// table, the clock running). Three modes:
//   pick   the own cards are raised and lowered one after another every
//          100 ms, as a player picking cards does (1200 x 900);
//   deal   the animated deal of the 164 cards, started again as soon as
//          it ends (1280 x 1024);
//   throw  the right seat throws five cards to the table, and the throw's
//          flight starts again whenever the cards have landed (1280 x 1024).
// Prints the time per engine tick, the frames painted and the time of the
// ticks that painted one in the form of the engine demonstration's
// benchmark mode, so the two compare.
//
//   table-window-bench.exe [--seconds n] [--mode pick|deal|throw]
//   (10 seconds and pick by default)
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/tableview/BenchTableApp.h"
#include "app/CGameClient.h"
#include "client/CTableState.h"
#include "client/ClientPlatformWin32.h"
#include "engine/core/util/AppDir.h"
#include "table/frame/CGameScene.h"
#include "table/view/CCardHand.h"
#include "table/view/CMainGameView.h"
#include "table/view/CardHandView.h"
#include "tests/window_support/TickTimingWindow.h"
#include "tests/window_support/WindowProgram.h"

namespace {

enum class Mode { kPick, kDeal, kThrow };
constexpr int32_t kOwnSeat = kBenchOwnSeat;
constexpr int32_t kTableFlagsPlaying = 0x101;
constexpr UINT_PTR kEndTimer = 1;
constexpr UINT_PTR kPickTimer = 2;
constexpr UINT kPickMs = 100;
// The thrower of the throw mode (the right seat) and its cards.
constexpr int32_t kThrowSeat = 3;
constexpr int32_t kThrowCards = 5;
constexpr int32_t kRunType = 0x40;

// The window's own place and size and the system's tick count; the scene
// asks nothing else of it.
class WindowDesktop : public BenchDesktop {
 public:
  WindowDesktop(int width, int height) : BenchDesktop(width, height) {}
  uint32_t GetTickCount() const override { return ::GetTickCount(); }
};

class BenchWindow : public TickTimingWindow {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_DESTROY) {
      LRESULT r = TickTimingWindow::WindowProc(message, wParam, lParam);
      PostQuitMessage(0);
      return r;
    }
    return TickTimingWindow::WindowProc(message, wParam, lParam);
  }
};

// Four seated players; the own seat is 2.
void SeatPlayers(BenchClient& app) {
  app.Start().userId = 502;
  app.Start().mySeat = kOwnSeat;
  app.Table().tableId = 3;
  app.Table().playerCount = 4;
  for (int32_t s = 0; s < 4; ++s) {
    PlayerRecord* p = app.SeatRecord(s);
    *p = PlayerRecord{};
    p->userId = 500 + s;
    p->seat = s;
    std::snprintf(p->nickname, sizeof(p->nickname), "玩家%d", s + 1);
  }
}

// A hand in play: every seat holds 41 cards, seat 1 has just played a
// pair of its own, seat 0 is to play.
void FillSnapshot(CTableState& table) {
  CardBlock* block = table.GetCardBlock();
  HandHeaderRecord& h = block->header;
  h.cardsPerHand = kGameHandCards;
  h.handCount = 2;
  h.firstSeat = 0;
  h.turnSeat = 0;
  h.flipSeat = -1;
  h.turnSeconds = 600;
  h.turnSecondsUsed = 0;
  h.collectedCount = 0;
  block->tableCardCount = 0;
  for (int32_t& c : block->tableCards) c = -1;
  const int32_t pair[2] = {1 * kGameHandCards + 0, 1 * kGameHandCards + 1};
  for (int32_t n = 0; n < kGameCards; ++n) {
    DealRecord& d = block->deal[n];
    const int32_t seat = n / kGameHandCards;
    d.owner = seat;
    d.card = seat == kOwnSeat ? n : -1;
    d.position = 0;
    d.state = kWidgetHand;
    d.length = seat == 1 ? kGameHandCards - 2 : kGameHandCards;
    if (n == pair[0] || n == pair[1]) {
      d.card = n;
      d.state = kWidgetPlayed;
      d.position = n - pair[0];
      d.length = 2;
    }
  }
  block->tableSeat = 1;
  block->tablePlay = PlayRecord::Empty();
  block->tablePlay.type = 2;
  block->tablePlay.length = 2;
  block->tablePlay.cards[0] = pair[0];
  block->tablePlay.cards[1] = pair[1];
  block->levelRank = 1;
  for (int32_t k = 0; k < kGameHandCards; ++k) h.seatCards[k] = kOwnSeat * kGameHandCards + k;
  for (SeatRecord& r : block->seats) r.cardsHeld = kGameHandCards;
  block->seats[1].cardsHeld = kGameHandCards - 2;
  table.SetSeatOnTurn(0);
  table.SetTableFlags(kTableFlagsPlaying);
}

// Raises or lowers the next own card in hand.
void PickNextCard(CMainGameView* view, int32_t& next) {
  for (int32_t tries = 0; tries < kGameCards; ++tries) {
    CCardHand* c = view->GetHandCard(next);
    next = (next + 1) % kGameCards;
    if (c == nullptr || c->kind != kWidgetHand || c->ownerSeat != kOwnSeat) continue;
    c->raised = c->raised ? 0 : 1;
    c->UpdateLook();
    return;
  }
}

// The right seat, on turn, throws a run of five of its closed hand as the
// server's play notice tells it (the own seat is next); answers the cards
// now on the table.
std::vector<CardHandView*> ThrowRun(CTableState& table, CMainGameView* view) {
  table.SetSeatOnTurn(kThrowSeat);
  std::vector<uint8_t> note(64 + 4 * kThrowCards, 0);
  auto put = [&](size_t word, int32_t v) { std::memcpy(note.data() + 4 * word, &v, 4); };
  put(3, kThrowSeat);
  put(5, kOwnSeat);
  put(7, 30);
  put(12, kRunType);
  put(15, kThrowCards);
  for (int32_t i = 0; i < kThrowCards; ++i) put(16 + size_t(i), kThrowSeat * kGameHandCards + i);
  view->OnPlayNotify(note.data(), note.size());
  std::vector<CardHandView*> thrown;
  for (int32_t i = 0; i < kGameCards; ++i) {
    CardHandView* c = view->GetHandCard(i);
    if (c != nullptr && c->kind == kWidgetPlayed && c->ownerSeat == kThrowSeat) thrown.push_back(c);
  }
  return thrown;
}

// The throw's flight, from the thrower's side of the table to the cards'
// places on it, one card a step after the other at the pace the card
// table gives a throw.
void ThrowAgain(CMainGameView* view, const std::vector<CardHandView*>& thrown, int width, int height) {
  const uint32_t step = view->MinActionSteps();
  const double steps = double(130 / step);
  for (size_t i = 0; i < thrown.size(); ++i) {
    CardHandView* c = thrown[i];
    const CardSpot target = c->GetPlayedPosition();
    c->moving = 1;
    c->MoveTo(width - 100, height / 2);
    const double d = std::hypot(target.x - c->GetX(), target.y - c->GetY());
    EventRecord ended = MakeEventRecord(c->GetId(), kEvCardMoveEnded);
    view->BeginGroup();
    view->StartDelay(step * static_cast<uint32_t>(i), nullptr);
    view->NextGroup();
    view->StartMoveTo(c, target.x, target.y, d / steps, 0, d / steps, &ended);
    view->EndGroup();
  }
}

bool InFlight(const std::vector<CardHandView*>& thrown) {
  for (const CardHandView* c : thrown) {
    if (c->moving != 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 10;
  Mode mode = Mode::kPick;
  const char* modeName = "pick";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--seconds")) {
      seconds = std::max(1, std::atoi(argv[i + 1]));
    } else if (!std::strcmp(argv[i], "--mode")) {
      modeName = argv[i + 1];
      if (!std::strcmp(modeName, "deal")) {
        mode = Mode::kDeal;
      } else if (!std::strcmp(modeName, "throw")) {
        mode = Mode::kThrow;
      } else if (std::strcmp(modeName, "pick") != 0) {
        std::fprintf(stderr, "table-window-bench: no mode %s (pick, deal or throw)\n", modeName);
        return 2;
      }
    }
  }
  const int kClientWidth = mode == Mode::kPick ? 1200 : 1280;
  const int kClientHeight = mode == Mode::kPick ? 900 : 1024;
  ClientPlatformWin32 platform;
  BenchClient app(platform);
  app.SetProgramDir(QueryProgramDirectory());
  SeatPlayers(app);
  BenchWindow window;
  if (!OpenProgramWindow(window, "table-window-bench", "table window bench", kClientWidth, kClientHeight)) {
    return 1;
  }
  BenchHost host;
  auto* scene = new CGameScene();
  scene->SetHost(&host);
  scene->SetDesktop(std::make_unique<WindowDesktop>(kClientWidth, kClientHeight));
  window.Initialize(scene, nullptr);
  if (window.GetRootScene() != scene) {
    std::fprintf(stderr, "table-window-bench: the engine did not take the scene\n");
    return 1;
  }
  app.SetRootScene(scene);
  auto* view = dynamic_cast<CMainGameView*>(scene->GetMainGame());
  if (view == nullptr) {
    std::fprintf(stderr, "table-window-bench: the scene has no game view\n");
    return 1;
  }
  FillSnapshot(app.table);
  view->RefreshSeatControls();
  scene->OnLayout();
  int32_t shown = 0;
  for (int32_t i = 0; i < kGameCards; ++i) {
    const CCardHand* c = view->GetHandCard(i);
    if (c != nullptr && c->IsActive()) ++shown;
  }
  std::printf("table-window-bench: %d of %d cards shown, view area %dx%d\n", shown, kGameCards,
              static_cast<int>(scene->GetMainGameRect().right - scene->GetMainGameRect().left),
              static_cast<int>(scene->GetMainGameRect().bottom - scene->GetMainGameRect().top));
  std::vector<CardHandView*> thrown;
  if (mode == Mode::kThrow) {
    thrown = ThrowRun(app.table, view);
    std::printf("table-window-bench: %zu cards thrown\n", thrown.size());
    ThrowAgain(view, thrown, kClientWidth, kClientHeight);
  }
  int32_t deals = 0;
  if (mode == Mode::kDeal) {
    view->OnHandStart();
    ++deals;
  }
  window.StartTiming();
  ::SetTimer(window.m_hWnd, kEndTimer, static_cast<UINT>(seconds) * 1000u, nullptr);
  if (mode == Mode::kPick) ::SetTimer(window.m_hWnd, kPickTimer, kPickMs, nullptr);
  int32_t next = 0;
  int32_t throws = static_cast<int32_t>(!thrown.empty());
  bool ending = false;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (!ending && mode == Mode::kDeal && !view->IsDealing()) {
      view->OnHandStart();
      ++deals;
    }
    if (!ending && mode == Mode::kThrow && !thrown.empty() && !InFlight(thrown)) {
      ThrowAgain(view, thrown, kClientWidth, kClientHeight);
      ++throws;
    }
    if (msg.message == WM_TIMER && msg.hwnd == window.m_hWnd && msg.wParam == kPickTimer) {
      PickNextCard(view, next);
      continue;
    }
    if (msg.message == WM_TIMER && msg.hwnd == window.m_hWnd && msg.wParam == kEndTimer) {
      ending = true;
      ::KillTimer(window.m_hWnd, kPickTimer);
      std::printf("table-window-bench: mode %s at %dx%d", modeName, kClientWidth, kClientHeight);
      if (mode == Mode::kDeal) std::printf(", %d deals begun", deals);
      if (mode == Mode::kThrow) std::printf(", %d throws begun", throws);
      std::printf("\n");
      window.PrintReport("table-window");
      app.SetRootScene(nullptr);
      window.DestroyWindow();
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
