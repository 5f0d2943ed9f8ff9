// The frame tick of the table window under Wine: the client's real scene
// (the frame, the side panel and the game view with its 164 card widgets,
// spares, boards, score area and result boxes) over the generated skin in
// a host window, with a hand in play rebuilt from a snapshot of the card
// block (the own 41 cards face up, the other hands closed, a pair on the
// table, the clock running). While it runs, the own cards are raised and
// lowered one after another every 100 ms, as a player picking cards does.
// Prints the time per engine tick and the frames painted in the form of
// the engine demonstration's benchmark mode, so the two compare.
//
//   table-window-bench.exe [--seconds n]   (10 by default)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "bench/tableview/BenchTableApp.h"
#include "client/CGameClient.h"
#include "client/CTableState.h"
#include "client/ClientPlatformWin32.h"
#include "engine/core/util/AppDir.h"
#include "table/frame/CGameScene.h"
#include "table/view/CCardHand.h"
#include "table/view/CMainGameView.h"
#include "tests/window_support/TickTimingWindow.h"
#include "tests/window_support/WindowProgram.h"

namespace {

constexpr int kClientWidth = 1200;
constexpr int kClientHeight = 900;
constexpr int32_t kOwnSeat = kBenchOwnSeat;
constexpr int32_t kTableFlagsPlaying = 0x101;
constexpr UINT_PTR kEndTimer = 1;
constexpr UINT_PTR kPickTimer = 2;
constexpr UINT kPickMs = 100;

// The window's own place and size and the system's tick count; the scene
// asks nothing else of it.
class WindowDesktop : public BenchDesktop {
 public:
  WindowDesktop() : BenchDesktop(kClientWidth, kClientHeight) {}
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

}  // namespace

int main(int argc, char** argv) {
  int seconds = 10;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--seconds")) seconds = std::max(1, std::atoi(argv[i + 1]));
  }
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
  scene->SetDesktop(std::make_unique<WindowDesktop>());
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
  window.StartTiming();
  ::SetTimer(window.m_hWnd, kEndTimer, static_cast<UINT>(seconds) * 1000u, nullptr);
  ::SetTimer(window.m_hWnd, kPickTimer, kPickMs, nullptr);
  int32_t next = 0;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.hwnd == window.m_hWnd && msg.wParam == kPickTimer) {
      PickNextCard(view, next);
      continue;
    }
    if (msg.message == WM_TIMER && msg.hwnd == window.m_hWnd && msg.wParam == kEndTimer) {
      ::KillTimer(window.m_hWnd, kPickTimer);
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
