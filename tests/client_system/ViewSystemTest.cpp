// The card table under Wine: the client program, started by the stand-in
// hall, sits at a table of the stand-in server with three bots (the server
// makes it ready) and plays the whole hand by window messages: at each own
// turn the view logs whether the seat leads, where its buttons stand and
// where each own card can be clicked; the driver leads the lowest card with
// a click and the throw button or with a right click, and follows with the
// hint button and then the throw button (the hint passes when nothing
// beats). Screenshots after the deal, in the middle of the hand and at its
// end are left as PNG files in the build tree.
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
  std::vector<Spot> cards;  // left to right
};

// Parses "table view: own turn lead=L throw=X,Y pass=X,Y hint=X,Y cards=N
// id@X,Y ..." (the text after "own turn ").
bool ParseTurn(const std::string& line, OwnTurn* out) {
  int lead = 0, n = 0, used = 0;
  if (std::sscanf(line.c_str(), "lead=%d throw=%d,%d pass=%d,%d hint=%d,%d cards=%d%n", &lead,
                  &out->throwButton.x, &out->throwButton.y, &out->passButton.x,
                  &out->passButton.y, &out->hintButton.x, &out->hintButton.y, &n, &used) < 8) {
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
  bool midShot = false;
  const bool over = WaitUntil([&] {
    if (peers.ReadyServerLog().find("table 7: hand over") != std::string::npos) return true;
    const std::vector<OwnTurn> turns = Turns(run.ClientLog());
    if (turns.size() <= handled) return false;
    const OwnTurn t = turns.back();
    handled = turns.size();
    ::Sleep(200);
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
    if (!midShot && handled >= 6) {
      ::Sleep(400);
      midShot = SavePng(main, Shot("view-mid.png"));
    }
    return false;
  }, 420000);
  ASSERT_TRUE(over) << "the hand did not end; own turns " << handled;
  ::Sleep(1500);
  EXPECT_TRUE(SavePng(main, Shot("view-end.png")));
  EXPECT_GT(leads + follows, 0);
  EXPECT_TRUE(midShot || handled < 6);
  // The seat's throws and passes reached the server from the window.
  const std::string server = peers.ReadyServerLog();
  EXPECT_NE(server.find("request 221080"), std::string::npos);

  // The server deals the next hand soon: the run ends the program.
  run.Kill();
}

}  // namespace
