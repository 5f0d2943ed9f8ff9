// The card table under Wine: the client program, started by the stand-in
// hall, sits at a table of the stand-in server with three bots (the server
// makes it ready) and plays the whole hand by window messages: at each own
// turn the view logs whether the seat leads, where its buttons stand, the
// top of the hand and where each own card can be clicked; the driver leads
// the lowest card with a click and the throw button or with a right click,
// and follows with the hint button and then the throw button (the hint
// passes when nothing beats). At its first lead it drags over the two
// lowest cards and reads the pixels above them: raised, then down again
// after a second drag. A second client watches the seat: it asks to see the
// cards, the player agrees in the box in the corner of its window, and the
// watcher's table shows the seat's cards face up. Screenshots after the
// deal, in the middle of the hand, of the watcher and at the end are left as
// PNG files in the build tree (the middle one once the watcher has gone).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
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
  int clicks = 0;
  DWORD askedAt = 0;
};

TEST(ViewSystemTest, TheSeatPlaysAWholeHandAgainstThreeBots) {
  SystemPeers peers;
  ASSERT_TRUE(peers.Load());
  ClientRun run;
  const std::string folder = TestFolder("hwmb-sys-view");
  ASSERT_TRUE(run.Prepare(folder, peers));
  ASSERT_TRUE(CopySkins(folder + "bin\\"));
  ASSERT_TRUE(run.StartByHall({{"Port", std::to_string(peers.ports.Port("readyserver"))},
                               {"UserId", "530"}, {"Seat", "2"}, {"TableId", "7"},
                               {"Field6", "7"}, {"Title", "牌桌"}, {"Nickname", "Player"},
                               {"RoomName", "房间"}}));
  HWND main = run.MainWindow();
  ASSERT_NE(main, nullptr) << run.Hall().Log();
  ASSERT_TRUE(WaitUntil([&] {
    return peers.ReadyServerLog().find("table 7: hand started") != std::string::npos;
  }, 30000)) << peers.ReadyServerLog();
  ::Sleep(2000);
  EXPECT_TRUE(SavePng(main, Shot("view-deal.png")));

  size_t handled = 0;
  int leads = 0, follows = 0;
  bool midShot = false, dragged = false;
  int raisedByDrag = -1, raisedAfterSecondDrag = -1;
  Watcher watcher;
  // The watcher's steps, between the seat's turns.
  auto watch = [&] {
    switch (watcher.step) {
      case 0: {
        const std::string wfolder = TestFolder("hwmb-sys-view-watch");
        if (!watcher.run.Prepare(wfolder, peers) || !CopySkins(wfolder + "bin\\") ||
            !watcher.run.StartByHall({{"Port", std::to_string(peers.ports.Port("readyserver"))},
                                      {"UserId", "531"}, {"Seat", "2"}, {"TableId", "7"},
                                      {"Field6", "7"}, {"MyTable", "7"}, {"Title", "牌桌"},
                                      {"Nickname", "Watcher"}, {"RoomName", "房间"}})) {
          ADD_FAILURE() << "the watcher did not start";
          watcher.step = 5;
          return;
        }
        // The player's hall announces the looker-on, as a hall does.
        EXPECT_TRUE(run.Hall().Command("lookeron main 531 2 Watcher"));
        watcher.step = 1;
        return;
      }
      case 1: {
        if (watcher.main == nullptr) watcher.main = watcher.run.MainWindow(100);
        if (watcher.main == nullptr) return;
        // The ask button once the watched hand is on the table.
        if (watcher.run.ClientLog().find("table view: area") == std::string::npos) return;
        // The watched table arrives after the window; the ask button shows
        // with it.
        ::Sleep(3000);
        watcher.step = 2;
        return;
      }
      case 2: {
        const std::string ask = LastLine(run.ClientLog(), "table view: watch request of user 531, ");
        if (ask.empty()) {
          // The ask button pauses 15 s after each ask: asked again after
          // it, three times at most.
          const DWORD now = ::GetTickCount();
          if (watcher.clicks > 0 && now - watcher.askedAt < 16000) return;
          if (watcher.clicks == 3) {
            ADD_FAILURE() << "the seat was never asked";
            watcher.step = 5;
            return;
          }
          int x = -1, y = -1, w = 0, h = 0, l = 0, top = 0;
          const std::string area = LastLine(watcher.run.ClientLog(), "table view: area ");
          if (std::sscanf(area.c_str(), "%d,%d %dx%d ask=%d,%d", &l, &top, &w, &h, &x, &y) == 6 && x >= 0) {
            ClickClient(watcher.main, x, y);
          }
          watcher.askedAt = now;
          ++watcher.clicks;
          return;
        }
        int w = 0, h = 0, dx = 0, dy = 0;
        if (std::sscanf(ask.c_str(), "box %dx%d, agree at %d,%d", &w, &h, &dx, &dy) < 4) return;
        // The box slides into the lower right corner, 4 pixels from it.
        ::Sleep(1500);
        RECT client;
        ::GetClientRect(main, &client);
        ClickClient(main, client.right - w / 2 - 4 + dx, client.bottom - h / 2 - 4 + dy);
        watcher.step = 3;
        return;
      }
      case 3: {
        const std::string shown = LastLine(watcher.run.ClientLog(), "table view: seat 2 shows ");
        int n = 0;
        if (shown.empty() || std::sscanf(shown.c_str(), "%d", &n) < 1) return;
        EXPECT_GT(n, 0) << shown;
        ::Sleep(800);
        EXPECT_TRUE(SavePng(watcher.main, Shot("view-watch.png")));
        watcher.run.Kill();
        watcher.run.Hall().Stop();
        watcher.step = 4;
        // The seat's window, no longer covered, in the middle of the hand.
        ::Sleep(800);
        midShot = SavePng(main, Shot("view-mid.png"));
        return;
      }
      default:
        return;
    }
  };
  const bool over = WaitUntil([&] {
    if (peers.ReadyServerLog().find("table 7: hand over") != std::string::npos) return true;
    // The watcher comes after the drag (its window covers the seat's).
    if (dragged || handled >= 4) watch();
    const std::vector<OwnTurn> turns = Turns(run.ClientLog());
    if (turns.size() <= handled) return false;
    const OwnTurn t = turns.back();
    handled = turns.size();
    ::Sleep(200);
    if (t.lead && !dragged && t.cards.size() >= 3) {
      // The two lowest cards stand at the right end: a drag over them
      // raises both, a second one puts them down.
      dragged = true;
      const std::vector<Spot> two(t.cards.end() - 2, t.cards.end());
      const WindowShot before = CaptureClient(main);
      DragClient(main, two[1], two[0]);
      ::Sleep(800);
      raisedByDrag = RaisedOf(main, t, two, before);
      // A press where the last one was, within the double-click time of
      // the engine's clock, would be a double click: a few pixels aside
      // on the same card.
      Spot from = two[1], to = two[0];
      from.x += 3;
      to.x += 3;
      DragClient(main, from, to);
      ::Sleep(800);
      raisedAfterSecondDrag = RaisedOf(main, t, two, before);
    }
    if (t.lead && !t.cards.empty()) {
      // The lowest card stands at the right end.
      const Spot low = t.cards.back();
      ClickClient(main, low.x, low.y);
      ::Sleep(300);
      if (leads % 2 == 0) {
        ClickClient(main, t.throwButton.x, t.throwButton.y);
      } else {
        RightClickClient(main, low.x, low.y);
      }
      ++leads;
    } else if (!t.lead) {
      ClickClient(main, t.hintButton.x, t.hintButton.y);
      ::Sleep(300);
      ClickClient(main, t.throwButton.x, t.throwButton.y);
      ++follows;
    }
    return false;
  }, 420000);
  ASSERT_TRUE(over) << "the hand did not end; own turns " << handled;
  ::Sleep(1500);
  EXPECT_TRUE(SavePng(main, Shot("view-end.png")));
  EXPECT_GT(leads + follows, 0);
  EXPECT_TRUE(midShot);
  if (dragged) {
    EXPECT_EQ(2, raisedByDrag);
    EXPECT_EQ(0, raisedAfterSecondDrag);
  }
  EXPECT_EQ(4, watcher.step) << "the watcher did not see the cards";
  // The seat's throws and passes reached the server from the window.
  const std::string server = peers.ReadyServerLog();
  EXPECT_NE(server.find("request 221080"), std::string::npos);

  // The server deals the next hand soon: the run ends the program.
  run.Kill();
}

}  // namespace
