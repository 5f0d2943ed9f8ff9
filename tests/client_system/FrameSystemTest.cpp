// The table window's frame on the real window under Wine: started by the
// stand-in hall against the stand-in server, the window covers the work
// area, its fit, minimise and title-bar drag act on the real window, a
// screenshot is saved as PNG in the build tree, and the close leaves; the
// close during a hand asks the others to let the player go; a match runs
// from its sign-up board to the first hand.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/client_system/ClientRun.h"
#include "tests/client_system/SystemWindow.h"

namespace {

std::string Shots() { return std::getenv("QEF_SCREENSHOT_DIR"); }

// Saves the window as PNG once its frame is painted at its present size.
void SaveFramedShot(HWND main, const std::string& name) {
  WindowShot shot;
  EXPECT_TRUE(CaptureUntil(main, &shot, [&](const WindowShot& s) { return FramePainted(s, main); }))
      << "the frame was not painted at " << shot.width << "x" << shot.height << " for " << name;
  EXPECT_TRUE(SavePng(shot, Shots() + "\\" + name));
}

// The table view's centre: from (4, 25) to the splitter left of the panel
// (282 wide on a fitted window of 1280 or more, 250 on a restored one).
POINT ViewCentre(HWND main, int panelWidth = 282) {
  RECT client;
  ::GetClientRect(main, &client);
  const int viewRight = client.right - panelWidth - 4 - 6, viewBottom = client.bottom - 4;
  return POINT{4 + (viewRight - 4) / 2, 25 + (viewBottom - 25) / 2};
}

// White card faces in the own hand at the table view's bottom (the deal
// brings them).
int OwnHandPixels(const WindowShot& s, const POINT& centre) {
  return CountWhere(s, 4, s.height - 4 - 140, 2 * centre.x - 4, s.height - 4,
                    [](uint32_t c) { return Red(c) > 235 && Green(c) > 235 && Blue(c) > 235; });
}

// The match information box (200 x 100 at the table view's top left,
// (4, 25)) fades in by steps of 0.1. Its labels' solid pixels show their
// ink (#93C581, within the glyph blend's rounding of 2 a channel) only at
// full opacity: at 0.9 the felt showing through keeps their green more
// than 10 below it.
int MatchInfoInkPixels(const WindowShot& s) {
  return CountWhere(s, 4, 25, 4 + 200, 25 + 100, [](uint32_t c) {
    return std::abs(Red(c) - 0x93) <= 4 && std::abs(Green(c) - 0xC5) <= 4 && std::abs(Blue(c) - 0x81) <= 4;
  });
}

bool Golden(uint32_t c) { return Red(c) > 190 && Green(c) > 140 && Blue(c) < 110 && Red(c) > Green(c); }

// The match list bar at the panel's top (the panel: 282 wide, 4 from the
// right edge, from 25 down): the own rank over the players remaining in
// image digits, shown once a ranking came (yellow, from 150 to 206 right of
// the bar's left, 95 to 150 below its top), and the list below, whose first
// row is drawn on a light red band as wide as the bar.
struct MatchBarRanking {
  int digits = 0;    // yellow digit pixels
  int bandRows = 0;  // rows of the list filled by the first row's band
  int glyphs = 0;    // dark pixels (the row's rank, name and score) on them
};

MatchBarRanking ReadMatchBar(const WindowShot& s) {
  MatchBarRanking r;
  const int left = s.width - 4 - 282, top = 25;
  r.digits = CountWhere(s, left + 150, top + 95, left + 206, top + 150,
                        [](uint32_t c) { return Red(c) > 200 && Green(c) > 170 && Blue(c) < 150; });
  auto band = [](uint32_t c) { return Red(c) > 230 && Green(c) > 180 && Green(c) < 235 && Blue(c) > 150 && Blue(c) < 215; };
  for (int y = top + 130; y < top + 300; ++y) {
    if (CountWhere(s, left, y, left + 282, y + 1, band) < 200) continue;
    ++r.bandRows;
    r.glyphs += CountWhere(s, left, y, left + 282, y + 1,
                           [](uint32_t c) { return Red(c) < 110 && Green(c) < 110 && Blue(c) < 110; });
  }
  return r;
}

TEST(FrameSystemTest, WindowFitsRestoresMinimisesAndDragsByItsTitleBar) {
  SystemPeers peers;
  ASSERT_TRUE(peers.Load());
  ClientRun run;
  ASSERT_TRUE(run.Prepare(TestFolder("hwmb-sys-frame"), peers));
  ASSERT_TRUE(CopySkins(TestFolder("hwmb-sys-frame") + "bin\\"));
  ASSERT_TRUE(run.StartByHall({{"Port", std::to_string(peers.ports.Port("server"))},
                               {"UserId", peers.User(510)}, {"Seat", "1"}, {"TableId", "5"},
                               {"Field6", "5"}, {"Title", "框架桌"}, {"Nickname", "Framer"},
                               {"RoomName", "房间"}}));
  HWND main = run.MainWindow();
  ASSERT_NE(main, nullptr) << run.Hall().Log();
  ASSERT_TRUE(WaitUntil([&] {
    return peers.ServerLog().find("user " + peers.User(510) + " seated at table 5") != std::string::npos;
  }, 15000)) << peers.ServerLog();

  RECT work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int W = work.right - work.left;
  EXPECT_TRUE(WaitUntil([&] { return SameRect(WindowRect(main), work); }, 5000))
      << "the window covers the work area";
  SaveFramedShot(main, "frame-fitted.png");

  // The fit button (second from the right on the title bar's centre line)
  // restores the window to its default size at (100, 100).
  const int restoredWidth = W < 1280 ? 800 : 1050;
  ClickClient(main, W - 4 - 22 - 11, 13);
  EXPECT_TRUE(WaitUntil([&] {
    RECT r = WindowRect(main);
    return r.left == 100 && r.top == 100 && r.right - r.left == restoredWidth && r.bottom - r.top == 600;
  }, 5000)) << WindowRect(main).left << "," << WindowRect(main).top << " " << WindowRect(main).right;
  SaveFramedShot(main, "frame-restored.png");

  // Dragging the restored window by its title bar moves it by the cursor's
  // steps.
  {
    POINT start = {300, 10};
    ::ClientToScreen(main, &start);
    ::SetCursorPos(start.x, start.y);
    ::PostMessageA(main, WM_MOUSEMOVE, 0, MAKELPARAM(300, 10));
    ::PostMessageA(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 10));
    ASSERT_TRUE(WaitUntil([&] { return Captured(main); }, 5000)) << "the press did not reach the window";
    ::SetCursorPos(start.x + 40, start.y + 30);
    ::PostMessageA(main, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(340, 40));
    EXPECT_TRUE(WaitUntil([&] {
      RECT r = WindowRect(main);
      return r.left == 140 && r.top == 130;
    }, 5000)) << WindowRect(main).left << "," << WindowRect(main).top;
    ::PostMessageA(main, WM_LBUTTONUP, 0, MAKELPARAM(300, 10));
    ASSERT_TRUE(WaitUntil([&] { return !Captured(main); }, 5000)) << "the release did not reach the window";
  }

  // Fit again: the window covers the work area.
  ClickClient(main, restoredWidth - 4 - 22 - 11, 13);
  EXPECT_TRUE(WaitUntil([&] { return SameRect(WindowRect(main), work); }, 5000));

  // The minimise button (third from the right).
  ClickClient(main, W - 4 - 22 - 22 - 11, 13);
  EXPECT_TRUE(WaitUntil([&] { return ::IsIconic(main) != 0; }, 5000));
  ::ShowWindow(main, SW_RESTORE);

  // No hand runs: the close leaves through 201125 with one report.
  ::PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(run.Ended(15000));
  EXPECT_NE(peers.ServerLog().find("request 201125"), std::string::npos);
}

// The close during the hand: it asks whether the game runs, then offers
// the forced-exit box in the middle of the table view (saved as shot), whose
// OK asks the others (201212); the bots agree and the client leaves free;
// the next close ends the program with its one report.
void LeaveDuringTheHand(ClientRun& run, const SystemPeers& peers, HWND main, const std::string& user, const POINT& centre,
                        const std::string& shot) {
  const size_t logBefore = run.ClientLog().size();
  // The stand-in server's log holds the lines of the tests before.
  const size_t serverBefore = peers.ReadyServerLog().size();
  auto served = [&](const std::string& line) { return peers.ReadyServerLog().find(line, serverBefore) != std::string::npos; };
  ::PostMessageA(main, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return served("request 201130"); }, 10000)) << peers.ReadyServerLog();
  // The box stands in the middle of the table view; the box logs where its
  // OK stands from its centre (the text's height follows the fonts).
  const int cx = centre.x, cy = centre.y;
  std::string clientLog;
  size_t okAt = std::string::npos;
  ASSERT_TRUE(WaitUntil([&] {
    clientLog = run.ClientLog();
    okAt = clientLog.find("info box: OK at ", logBefore);
    return okAt != std::string::npos;
  }, 10000)) << clientLog;
  int okDx = 0, okDy = 0;
  ASSERT_EQ(2, std::sscanf(clientLog.c_str() + okAt, "info box: OK at %d,%d", &okDx, &okDy));
  // The box on the screen: its beige body around its OK.
  WindowShot boxed;
  EXPECT_TRUE(CaptureUntil(main, &boxed, [&](const WindowShot& s) {
    return CountWhere(s, cx + okDx - 60, cy + okDy - 30, cx + okDx + 60, cy + okDy + 30, [](uint32_t c) {
             return Red(c) > 225 && Green(c) > 210 && Blue(c) > 180 && Blue(c) < 215;
           }) > 1500;
  })) << "the forced-exit box is not on the screen";
  EXPECT_TRUE(SavePng(boxed, Shots() + "\\" + shot));
  EXPECT_FALSE(served("request 201125")) << "no leave while the hand runs";
  ClickClient(main, cx + okDx, cy + okDy);
  EXPECT_TRUE(WaitUntil([&] { return served("request 201212"); }, 10000)) << peers.ReadyServerLog();
  EXPECT_TRUE(WaitUntil([&] { return served("user " + user + ") leaves free"); }, 10000))
      << peers.ReadyServerLog();
  EXPECT_FALSE(run.Ended(1000)) << "the window stays until it is closed";

  ::PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(run.Ended(15000));
  // One report (kind 2, or 5 once the link was closed under a running hand).
  const std::string hall = run.Hall().Log();
  EXPECT_TRUE(hall.find("recv copydata kind=2 size=188") != std::string::npos ||
              hall.find("recv copydata kind=5 size=188") != std::string::npos)
      << hall;
}

// The close button during a hand at a table with bots (the server marks the
// client ready, since it does not get ready itself yet): the forced-exit
// box opens, its OK asks the others (201212), the bots agree and the
// client leaves free; the next close ends the program with its report.
TEST(FrameSystemTest, CloseDuringABotsHandAsksTheOthersAndTheNextCloseLeaves) {
  SystemPeers peers;
  ASSERT_TRUE(peers.Load());
  ClientRun run;
  ASSERT_TRUE(run.Prepare(TestFolder("hwmb-sys-exit"), peers));
  ASSERT_TRUE(CopySkins(TestFolder("hwmb-sys-exit") + "bin\\"));
  ASSERT_TRUE(run.StartByHall({{"Port", std::to_string(peers.ports.Port("readyserver"))},
                               {"UserId", peers.User(520)}, {"Seat", "1"}, {"TableId", "6"},
                               {"Field6", "6"}, {"Title", "强退桌"}, {"Nickname", "Leaver"},
                               {"RoomName", "房间"}}));
  HWND main = run.MainWindow();
  ASSERT_NE(main, nullptr) << run.Hall().Log();
  ASSERT_TRUE(WaitUntil([&] {
    return peers.ReadyServerLog().find("table 6: hand started") != std::string::npos;
  }, 30000)) << peers.ReadyServerLog();
  RECT work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  ASSERT_TRUE(WaitUntil([&] { return SameRect(WindowRect(main), work); }, 5000));
  // The hand header has reached the client's table state once the deal
  // brings cards (white faces) into the own hand at the view's bottom.
  const POINT centre = ViewCentre(main);
  WindowShot dealt;
  ASSERT_TRUE(CaptureUntil(main, &dealt, [&](const WindowShot& s) { return OwnHandPixels(s, centre) > 3000; }, 30000))
      << "no cards in the own hand";

  LeaveDuringTheHand(run, peers, main, peers.User(520), centre, "frame-forced-exit.png");
}

// The smallest window the frame makes on this work area (restored: 1050 x
// 600, the panel 250 wide) during a bots' hand: the dealt hand with the
// panel open, then folded by the splitter's arrow and opened again, and the
// forced-exit box over the hand; each saved as PNG (with its review).
TEST(FrameSystemTest, TheRestoredWindowShowsTheHandThePanelFoldedAndABox) {
  SystemPeers peers;
  ASSERT_TRUE(peers.Load());
  ClientRun run;
  ASSERT_TRUE(run.Prepare(TestFolder("hwmb-sys-small"), peers));
  ASSERT_TRUE(CopySkins(TestFolder("hwmb-sys-small") + "bin\\"));
  ASSERT_TRUE(run.StartByHall({{"Port", std::to_string(peers.ports.Port("readyserver"))},
                               {"UserId", peers.User(540)}, {"Seat", "1"}, {"TableId", "9"},
                               {"Field6", "9"}, {"Title", "小窗桌"}, {"Nickname", "Smaller"},
                               {"RoomName", "房间"}}));
  HWND main = run.MainWindow();
  ASSERT_NE(main, nullptr) << run.Hall().Log();
  RECT work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int W = work.right - work.left;
  ASSERT_TRUE(WaitUntil([&] { return SameRect(WindowRect(main), work); }, 5000));
  const int restoredWidth = W < 1280 ? 800 : 1050;
  ClickClient(main, W - 4 - 22 - 11, 13);
  ASSERT_TRUE(WaitUntil([&] {
    RECT r = WindowRect(main);
    return r.right - r.left == restoredWidth && r.bottom - r.top == 600;
  }, 5000)) << "the window was not restored";
  ASSERT_TRUE(WaitUntil([&] {
    return peers.ReadyServerLog().find("table 9: hand started") != std::string::npos;
  }, 30000)) << peers.ReadyServerLog();
  // Below 1280 the restore folds the panel: the view then reaches the
  // splitter at the right edge.
  const bool panelOpen = restoredWidth > 800;
  const POINT centre = ViewCentre(main, panelOpen ? 250 : 0);
  WindowShot dealt;
  ASSERT_TRUE(CaptureStill(main, &dealt, [&](const WindowShot& s) {
    return s.width == restoredWidth && OwnHandPixels(s, centre) > 2000;
  }, 110, 30000)) << "no cards in the own hand";
  EXPECT_TRUE(SavePng(dealt, Shots() + "\\small-hand.png"));

  // The splitter's arrow (the strip right of the view, its middle) folds
  // the panel, and again opens it (the bots play on meanwhile: the screen
  // does not stand still).
  const int viewBottom = dealt.height - 4;
  auto pressArrow = [&](int viewRight) { ClickClient(main, viewRight + 3, 25 + (viewBottom - 25 + 1) / 2); };
  // The right end of the panel's chat area: light where the panel stands;
  // without it the right seat's dark board stands there, beside the wider
  // hand.
  auto panelShown = [&](const WindowShot& s) {
    return CountWhere(s, restoredWidth - 50, dealt.height - 200, restoredWidth - 20, dealt.height - 70,
                      [](uint32_t c) { return Red(c) > 200 && Green(c) > 200 && Blue(c) > 190; }) > 1500;
  };
  const int openRight = restoredWidth - 250 - 4 - 6, foldedRight = restoredWidth - 4 - 6;
  pressArrow(panelOpen ? openRight : foldedRight);
  WindowShot other;
  ASSERT_TRUE(CaptureUntil(main, &other, [&](const WindowShot& s) { return panelShown(s) != panelOpen; }))
      << "the arrow did not fold or open the panel";
  EXPECT_TRUE(SavePng(other, Shots() + (panelOpen ? "\\small-hand-folded.png" : "\\small-hand-panel.png")));
  pressArrow(panelOpen ? foldedRight : openRight);
  WindowShot back;
  ASSERT_TRUE(CaptureUntil(main, &back, [&](const WindowShot& s) { return panelShown(s) == panelOpen; }))
      << "the arrow did not bring the panel back";

  LeaveDuringTheHand(run, peers, main, peers.User(540), centre, "small-forced-exit.png");
}

// A match against the match server: the sign-up board's button signs up,
// the waiting board follows with the match list bar's count, and at the
// start the frame asks for the tables and the first round's hand begins,
// the bar showing the first ranking; each stage saved as PNG.
TEST(FrameSystemTest, MatchSignUpWaitingAndStartUnderTheMatchListBar) {
  SystemPeers peers;
  ASSERT_TRUE(peers.Load());
  ClientRun run;
  ASSERT_TRUE(run.Prepare(TestFolder("hwmb-sys-matchframe"), peers, {{"Test|IsMatch", "1"}}));
  ASSERT_TRUE(CopySkins(TestFolder("hwmb-sys-matchframe") + "bin\\"));
  ASSERT_TRUE(run.StartByHall({{"Port", std::to_string(peers.ports.Port("matchserver"))},
                               {"UserId", peers.User(530)}, {"Seat", "0"}, {"TableId", "7"},
                               {"Field6", "7"}, {"Title", "比赛桌"}, {"Nickname", "Matcher"},
                               {"RoomName", "比赛房"}, {"MatchName", "冠军赛"},
                               {"MatchFeeKind", "2"}, {"MatchFee", "500"}}));
  HWND main = run.MainWindow();
  ASSERT_NE(main, nullptr) << run.Hall().Log();
  const std::string shots = Shots();
  ASSERT_TRUE(WaitUntil([&] {
    return peers.MatchServerLog().find("request 201220") != std::string::npos;
  }, 15000)) << peers.MatchServerLog();
  RECT work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  ASSERT_TRUE(WaitUntil([&] { return SameRect(WindowRect(main), work); }, 5000));

  // The sign-up button (gold) stands under the sign-up board (260 x 64) in
  // the middle of the table view.
  const POINT centre = ViewCentre(main);
  const int cx = centre.x, cy = centre.y;
  auto buttonPixels = [&](const WindowShot& s) { return CountWhere(s, cx - 30, cy + 60, cx + 30, cy + 76, Golden); };
  WindowShot signUp;
  EXPECT_TRUE(CaptureUntil(main, &signUp, [&](const WindowShot& s) { return buttonPixels(s) > 300; }))
      << "no sign-up button: " << buttonPixels(signUp) << " gold pixels";
  EXPECT_TRUE(SavePng(signUp, shots + "\\match-signup.png"));
  const MatchBarRanking before = ReadMatchBar(signUp);
  EXPECT_EQ(0, before.digits) << "no rank before the match";
  EXPECT_EQ(0, before.bandRows) << "no ranking before the match";
  ClickClient(main, cx, cy + 32 + 36);
  EXPECT_TRUE(WaitUntil([&] {
    return peers.MatchServerLog().find("user " + peers.User(530) + " signs up for the match") != std::string::npos;
  }, 10000)) << peers.MatchServerLog();
  // Signed up, the client asks again and waits with the countdown.
  EXPECT_TRUE(WaitUntil([&] {
    return peers.MatchServerLog().find("user " + peers.User(530) + " waits for the match") != std::string::npos;
  }, 10000)) << peers.MatchServerLog();
  // The waiting board has taken the sign-up board's place.
  WindowShot waiting;
  EXPECT_TRUE(CaptureUntil(main, &waiting, [&](const WindowShot& s) { return buttonPixels(s) < 30; }))
      << "the sign-up button stayed: " << buttonPixels(waiting) << " gold pixels";
  EXPECT_TRUE(SavePng(waiting, shots + "\\match-waiting.png"));

  EXPECT_TRUE(WaitUntil([&] {
    return peers.MatchServerLog().find("match: begins with 1 players") != std::string::npos;
  }, 40000)) << peers.MatchServerLog();
  // The begin sequence ends in the request for the tables.
  EXPECT_TRUE(WaitUntil([&] {
    return peers.MatchServerLog().find("request 201221") != std::string::npos;
  }, 15000)) << peers.MatchServerLog();
  EXPECT_TRUE(WaitUntil([&] {
    return peers.MatchServerLog().find("hand started") != std::string::npos;
  }, 15000)) << peers.MatchServerLog();
  // The hand's cards come into the own hand, the bar shows the first
  // ranking (one player): the digits and one row, its band with the row's
  // rank, name and score on it; and the match information box has faded
  // in whole.
  WindowShot running;
  MatchBarRanking ranking;
  int hand = 0, infoInk = 0;
  EXPECT_TRUE(CaptureUntil(main, &running, [&](const WindowShot& s) {
    ranking = ReadMatchBar(s);
    hand = OwnHandPixels(s, centre);
    infoInk = MatchInfoInkPixels(s);
    return hand > 3000 && ranking.digits > 15 && ranking.bandRows >= 12 && ranking.glyphs > 30 && infoInk >= 20;
  }, 20000)) << hand << " card pixels in the own hand; the bar's ranking: " << ranking.digits << " digit pixels, "
             << ranking.bandRows << " band rows with " << ranking.glyphs << " glyph pixels; " << infoInk
             << " pixels of the match information box in its labels' ink";
  EXPECT_LT(ranking.bandRows, 40) << "one row, not more";
  EXPECT_TRUE(SavePng(running, shots + "\\match-running.png"));
  EXPECT_EQ(::IsWindow(main), TRUE) << "the client runs on";
}

}  // namespace
