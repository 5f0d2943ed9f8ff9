// The card table under Wine: the client program, started by the stand-in
// hall, sits at a table of the stand-in server with three bots (the server
// makes it ready) and plays the whole hand by window messages: at each own
// turn the view logs whether the seat leads, where its buttons stand, the
// top of the hand and where each own card can be clicked; the driver leads
// the lowest card with a click and the throw button or with a right click,
// and follows with the hint button and then the throw button (the pass
// button when the hint raises nothing). At its first own turn, before
// anything covers its window, it drags over the two lowest cards and reads
// the pixels above them: raised, then down again after a second drag. A second client watches the seat: it asks to see the
// cards, the player agrees in the box in the corner of its window, and the
// watcher's table shows the seat's cards face up. Screenshots after the
// deal, in the middle of the hand, of the watcher and at the end are left as
// PNG files in the build tree (the middle one once the watcher has gone).
// Each step waits for the state it needs (a log line, a request at the
// server, pixels of the window), never for a fixed time.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/client_system/ClientRun.h"
#include "tests/client_system/SystemWindow.h"

namespace {

struct Spot {
  int id = -1;
  int x = 0;
  int y = 0;
};

// One own turn as the view logged it.
struct OwnTurn {
  bool lead = false;
  Spot throwButton, passButton, hintButton;
  int top = 0;  // of the unraised cards
  std::vector<Spot> cards;  // left to right
};

// Parses "table view: own turn lead=L throw=X,Y pass=X,Y hint=X,Y cards=N
// top=T id@X,Y ..." (the text after "own turn ").
bool ParseTurn(const std::string& line, OwnTurn* out) {
  int lead = 0, n = 0, used = 0;
  if (std::sscanf(line.c_str(), "lead=%d throw=%d,%d pass=%d,%d hint=%d,%d cards=%d top=%d%n", &lead,
                  &out->throwButton.x, &out->throwButton.y, &out->passButton.x,
                  &out->passButton.y, &out->hintButton.x, &out->hintButton.y, &n, &out->top,
                  &used) < 9) {
    return false;
  }
  out->lead = lead != 0;
  const char* p = line.c_str() + used;
  for (int i = 0; i < n; ++i) {
    Spot s;
    int more = 0;
    if (std::sscanf(p, " %d@%d,%d%n", &s.id, &s.x, &s.y, &more) < 3) return false;
    out->cards.push_back(s);
    p += more;
  }
  return true;
}

// The own turns logged so far.
std::vector<OwnTurn> Turns(const std::string& log) {
  std::vector<OwnTurn> turns;
  const std::string key = "table view: own turn ";
  for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
    const size_t end = log.find('\n', at);
    OwnTurn t;
    if (ParseTurn(log.substr(at + key.size(), end - at - key.size()), &t)) turns.push_back(t);
  }
  return turns;
}

void RightClickClient(HWND window, int x, int y) {
  const LPARAM at = MAKELPARAM(x, y);
  ::PostMessageA(window, WM_MOUSEMOVE, 0, at);
  ::PostMessageA(window, WM_RBUTTONDOWN, MK_RBUTTON, at);
  ::Sleep(150);
  ::PostMessageA(window, WM_RBUTTONUP, 0, at);
}

std::string Shot(const char* name) {
  return std::string(std::getenv("QEF_SCREENSHOT_DIR")) + "\\" + name;
}

// The last log line that starts with key, from after the key on.
std::string LastLine(const std::string& log, const std::string& key) {
  const size_t at = log.rfind(key);
  if (at == std::string::npos) return {};
  const size_t end = log.find('\n', at);
  return log.substr(at + key.size(), end == std::string::npos ? std::string::npos : end - at - key.size());
}

// How many lines of the log hold every one of the words.
int CountLines(const std::string& log, std::initializer_list<const char*> words) {
  int n = 0;
  for (size_t at = 0; at < log.size();) {
    size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    bool all = true;
    for (const char* w : words) {
      const size_t hit = log.find(w, at);
      if (hit == std::string::npos || hit >= end) {
        all = false;
        break;
      }
    }
    if (all) ++n;
    at = end + 1;
  }
  return n;
}

// The window once the given points of it have settled: three reads in a
// row alike, 150 ms apart (what slides or is drawn anew changes between
// them; the rest of the table may animate meanwhile).
bool WaitSettled(HWND window, const std::vector<POINT>& points, WindowShot* out, DWORD ms = 30000) {
  auto read = [&](const WindowShot& shot) {
    std::vector<uint32_t> v;
    for (const POINT& p : points) v.push_back(shot.At(p.x, p.y));
    return v;
  };
  WindowShot shot = CaptureClient(window);
  std::vector<uint32_t> last = read(shot);
  int alike = 0;
  return WaitUntil([&] {
    shot = CaptureClient(window);
    const std::vector<uint32_t> now = read(shot);
    alike = shot.width > 0 && now == last ? alike + 1 : 0;
    last = now;
    if (alike >= 2 && out != nullptr) *out = shot;
    return alike >= 2;
  }, ms, 150);
}

// The points of the own cards and, just above the hand's top, where only
// a raised card reaches.
std::vector<POINT> HandPoints(const OwnTurn& t, const std::vector<Spot>& cards) {
  std::vector<POINT> points;
  for (const Spot& c : cards) {
    points.push_back({c.x, c.y});
    points.push_back({c.x, t.top - 4});
  }
  return points;
}

// A press on one card, a move to another with the button down, a release;
// the cursor follows, as the engine reads it.
void DragClient(HWND window, const Spot& from, const Spot& to) {
  auto at = [&](int x, int y) {
    POINT screen = {x, y};
    ::ClientToScreen(window, &screen);
    ::SetCursorPos(screen.x, screen.y);
    return MAKELPARAM(x, y);
  };
  ::PostMessageA(window, WM_MOUSEMOVE, 0, at(from.x, from.y));
  ::PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at(from.x, from.y));
  ::Sleep(150);
  ::PostMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, at((from.x + to.x) / 2, to.y));
  ::Sleep(100);
  ::PostMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, at(to.x, to.y));
  ::Sleep(150);
  ::PostMessageA(window, WM_LBUTTONUP, 0, at(to.x, to.y));
}

// How many of the cards show a card's pixels just above the hand's top,
// where only a raised card reaches, against the pixels there before.
int RaisedOf(HWND window, const OwnTurn& t, const std::vector<Spot>& cards, const WindowShot& before) {
  const WindowShot now = CaptureClient(window);
  int raised = 0;
  for (const Spot& c : cards) {
    if (now.At(c.x, t.top - 4) != before.At(c.x, t.top - 4)) ++raised;
  }
  return raised;
}

// The watcher: a second client looking on at the seat, which asks to see
// its cards.
struct Watcher {
  ClientRun run;
  HWND main = nullptr;
  int step = 0;  // 0 not started, 1 started, 2 asking, 3 answered, 4 shown
  int asks = 0;    // the asks that reached the server
  int agrees = 0;  // presses on the seat's agree button
  DWORD clickedAt = 0;
};

// The drags over the two lowest cards at the right end, at an own turn:
// the first raises both, the second puts them down again. Each result is
// waited for in the pixels just above the hand's top.
void CheckDrags(HWND main, const OwnTurn& t, int* raisedByDrag, int* raisedAfterSecondDrag) {
  const std::vector<Spot> two(t.cards.end() - 2, t.cards.end());
  WindowShot before;
  ASSERT_TRUE(WaitSettled(main, HandPoints(t, two), &before)) << "the hand did not settle";
  DragClient(main, two[1], two[0]);
  WaitUntil([&] { return (*raisedByDrag = RaisedOf(main, t, two, before)) == 2; }, 20000, 100);
  // A press where the last one was, within the double-click time of the
  // engine's clock, would be a double click: a few pixels aside on the
  // same card.
  Spot from = two[1], to = two[0];
  from.x += 3;
  to.x += 3;
  DragClient(main, from, to);
  WaitUntil([&] { return (*raisedAfterSecondDrag = RaisedOf(main, t, two, before)) == 0; }, 20000, 100);
}

TEST(ViewSystemTest, TheSeatPlaysAWholeHandAgainstThreeBots) {
  SystemPeers peers;
  ASSERT_TRUE(peers.Load());
  // The seat's player and the looker-on, and how the server's log names them.
  const std::string player = peers.User(530), looker = peers.User(531);
  const std::string playerWord = "user " + player, lookerWord = "user " + looker;
  ClientRun run;
  const std::string folder = TestFolder("hwmb-sys-view");
  ASSERT_TRUE(run.Prepare(folder, peers));
  ASSERT_TRUE(CopySkins(folder + "bin\\"));
  ASSERT_TRUE(run.StartByHall({{"Port", std::to_string(peers.ports.Port("readyserver"))},
                               {"UserId", player}, {"Seat", "2"}, {"TableId", "7"},
                               {"Field6", "7"}, {"Title", "牌桌"}, {"Nickname", "Player"},
                               {"RoomName", "房间"}}));
  HWND main = run.MainWindow();
  ASSERT_NE(main, nullptr) << run.Hall().Log();
  ASSERT_TRUE(WaitUntil([&] {
    return peers.ReadyServerLog().find("table 7: hand started") != std::string::npos;
  }, 30000)) << peers.ReadyServerLog();
  // The seat's deal is over when it says so to the server.
  ASSERT_TRUE(WaitUntil([&] {
    return CountLines(peers.ReadyServerLog(), {"request 229510", playerWord.c_str()}) > 0;
  }, 60000)) << peers.ReadyServerLog();
  EXPECT_TRUE(SavePng(main, Shot("view-deal.png")));

  size_t handled = 0;
  int leads = 0, follows = 0;
  bool midShot = false, dragged = false;
  int raisedByDrag = -1, raisedAfterSecondDrag = -1;
  Watcher watcher;
  OwnTurn lastTurn;
  auto throws = [&] { return CountLines(peers.ReadyServerLog(), {"request 221080", playerWord.c_str()}); };
  auto passes = [&] { return CountLines(peers.ReadyServerLog(), {"request 223000", playerWord.c_str()}); };
  // The watcher's steps, between the seat's turns.
  auto watch = [&] {
    switch (watcher.step) {
      case 0: {
        const std::string wfolder = TestFolder("hwmb-sys-view-watch");
        if (!watcher.run.Prepare(wfolder, peers) || !CopySkins(wfolder + "bin\\") ||
            !watcher.run.StartByHall({{"Port", std::to_string(peers.ports.Port("readyserver"))},
                                      {"UserId", looker}, {"Seat", "2"}, {"TableId", "7"},
                                      {"Field6", "7"}, {"MyTable", "7"}, {"Title", "牌桌"},
                                      {"Nickname", "Watcher"}, {"RoomName", "房间"}})) {
          ADD_FAILURE() << "the watcher did not start";
          watcher.step = 5;
          return;
        }
        // The player's hall announces the looker-on, as a hall does.
        EXPECT_TRUE(run.Hall().Command("lookeron main " + looker + " 2 Watcher"));
        watcher.step = 1;
        return;
      }
      case 1: {
        if (watcher.main == nullptr) watcher.main = watcher.run.MainWindow(100);
        if (watcher.main == nullptr) return;
        // The ask button has its place once the view is laid out.
        if (watcher.run.ClientLog().find("table view: area") == std::string::npos) return;
        watcher.step = 2;
        return;
      }
      case 2: {
        const std::string ask = LastLine(run.ClientLog(), "table view: watch request of " + lookerWord + ", ");
        if (ask.empty()) {
          // The ask button asks once the watched hand is on the table (a
          // press before that does nothing), then pauses 15 s: it is
          // pressed again while no ask has reached the server, and
          // after an ask that never reached the seat, at most three
          // asks in all.
          const int asks = CountLines(peers.ReadyServerLog(), {"request 229550", lookerWord.c_str()});
          const DWORD now = ::GetTickCount();
          if (asks > watcher.asks) {
            watcher.asks = asks;
            watcher.clickedAt = now;
          }
          if (watcher.asks == 3 && now - watcher.clickedAt > 60000) {
            ADD_FAILURE() << "the seat was never asked";
            watcher.step = 5;
            return;
          }
          const DWORD pause = watcher.asks > 0 ? 16000 : 500;
          if (watcher.clickedAt != 0 && now - watcher.clickedAt < pause) return;
          if (watcher.asks == 3) return;
          int x = -1, y = -1, w = 0, h = 0, l = 0, top = 0;
          const std::string area = LastLine(watcher.run.ClientLog(), "table view: area ");
          if (std::sscanf(area.c_str(), "%d,%d %dx%d ask=%d,%d", &l, &top, &w, &h, &x, &y) == 6 && x >= 0) {
            ClickClient(watcher.main, x, y);
          }
          watcher.clickedAt = now;
          return;
        }
        int w = 0, h = 0, dx = 0, dy = 0;
        if (std::sscanf(ask.c_str(), "box %dx%d, agree at %d,%d", &w, &h, &dx, &dy) < 4) return;
        // The box slides into the lower right corner, 4 pixels from it:
        // pressed once it stands there.
        RECT client;
        ::GetClientRect(main, &client);
        const int cx = client.right - w / 2 - 4, cy = client.bottom - h / 2 - 4;
        if (!WaitSettled(main, {{cx, cy}, {cx + dx, cy + dy}, {cx - w / 2 + 2, cy - h / 2 + 2}}, nullptr)) return;
        ClickClient(main, cx + dx, cy + dy);
        watcher.clickedAt = ::GetTickCount();
        ++watcher.agrees;
        watcher.step = 3;
        return;
      }
      case 3: {
        const std::string shown = LastLine(watcher.run.ClientLog(), "table view: seat 2 shows ");
        int n = 0;
        if (shown.empty() || std::sscanf(shown.c_str(), "%d", &n) < 1) {
          // A press while the box still moved missed it: pressed again
          // where it stands, at most three times.
          if (::GetTickCount() - watcher.clickedAt < 10000) return;
          if (watcher.agrees == 3 || LastLine(run.ClientLog(), "table view: watch request of " + lookerWord + ", ").empty()) {
            ADD_FAILURE() << "the watcher was not shown the cards";
            watcher.step = 5;
            return;
          }
          watcher.step = 2;
          return;
        }
        EXPECT_GT(n, 0) << shown;
        EXPECT_TRUE(SavePng(watcher.main, Shot("view-watch.png")));
        watcher.run.Kill();
        watcher.run.Hall().Stop();
        watcher.step = 4;
        // The seat's window, no longer covered, in the middle of the hand.
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(watcher.main); }, 30000));
        WindowShot mid;
        midShot = WaitSettled(main, HandPoints(lastTurn, lastTurn.cards), &mid) && SavePng(mid, Shot("view-mid.png"));
        return;
      }
      default:
        return;
    }
  };
  // Presses the throw (or the card again for a right click) until the
  // throw reaches the server: a press while the engine has not yet taken
  // the card's selection finds the button without a play to throw.
  auto throwUntilSent = [&](const std::function<void()>& press, int before) {
    for (int i = 0; i < 3; ++i) {
      press();
      if (WaitUntil([&] { return throws() > before; }, 5000)) return;
    }
  };
  const bool over = WaitUntil([&] {
    if (peers.ReadyServerLog().find("table 7: hand over") != std::string::npos) return true;
    // The watcher comes after the drag (its window covers the seat's).
    if (dragged) watch();
    const std::vector<OwnTurn> turns = Turns(run.ClientLog());
    if (turns.size() <= handled) return false;
    const OwnTurn t = turns.back();
    lastTurn = t;
    handled = turns.size();
    if (!dragged && t.cards.size() >= 3) {
      dragged = true;
      CheckDrags(main, t, &raisedByDrag, &raisedAfterSecondDrag);
    }
    const int thrown = throws(), passed = passes();
    if (t.lead && !t.cards.empty()) {
      // The lowest card stands at the right end.
      const Spot low = t.cards.back();
      ClickClient(main, low.x, low.y);
      if (leads % 2 == 0) {
        throwUntilSent([&] { ClickClient(main, t.throwButton.x, t.throwButton.y); }, thrown);
      } else {
        throwUntilSent([&] { RightClickClient(main, low.x, low.y); }, thrown);
      }
      ++leads;
    } else if (!t.lead) {
      // The hint raises a play that beats, or nothing: then the seat
      // passes.
      ClickClient(main, t.hintButton.x, t.hintButton.y);
      bool sent = false;
      for (int i = 0; i < 3 && !sent; ++i) {
        ClickClient(main, t.throwButton.x, t.throwButton.y);
        sent = WaitUntil([&] { return throws() > thrown || passes() > passed; }, 3000);
      }
      if (!sent) ClickClient(main, t.passButton.x, t.passButton.y);
      ++follows;
    }
    return false;
  }, 420000);
  ASSERT_TRUE(over) << "the hand did not end; own turns " << handled;
  // The hand's result box, once it has dropped into place (it starts to
  // drop when the line is written) and stands still.
  EXPECT_TRUE(WaitUntil([&] { return run.ClientLog().find("score area: box dropped to") != std::string::npos; },
                        60000)) << run.ClientLog();
  WindowShot ended;
  EXPECT_TRUE(CaptureStill(main, &ended, [](const WindowShot&) { return true; }));
  EXPECT_TRUE(SavePng(ended, Shot("view-end.png")));
  EXPECT_GT(leads + follows, 0);
  EXPECT_TRUE(midShot);
  ASSERT_TRUE(dragged) << "no own turn with three cards";
  EXPECT_EQ(2, raisedByDrag);
  EXPECT_EQ(0, raisedAfterSecondDrag);
  EXPECT_EQ(4, watcher.step) << "the watcher did not see the cards";
  // The seat's throws and passes reached the server from the window.
  EXPECT_GT(throws(), 0) << peers.ReadyServerLog();

  // The server deals the next hand soon: the run ends the program.
  run.Kill();
}

}  // namespace
