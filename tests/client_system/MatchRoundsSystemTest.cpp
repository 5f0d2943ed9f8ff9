// A match of two rounds in the real client under Wine against the stand-in
// server: the client signs up, plays the first round's hand (the clock's
// time-out switches auto-play on, which plays the rest), shows the hand's
// result board, plays the second round and, once the hand-over lets the
// frame's held events through, shows the match's finished board. Each
// board is saved as a PNG; the client's log and the pixels tell that it
// was shown.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/client_system/ClientRun.h"
#include "tests/client_system/SystemWindow.h"

namespace {

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The view's area as its last "main game view: area L,T WxH" line gives it.
bool ViewArea(const std::string& log, RECT* area) {
  const size_t at = log.rfind("main game view: area ");
  if (at == std::string::npos) return false;
  int l = 0, t = 0, w = 0, h = 0;
  if (std::sscanf(log.c_str() + at, "main game view: area %d,%d %dx%d", &l, &t, &w, &h) != 4) return false;
  *area = RECT{l, t, l + w, t + h};
  return w > 0 && h > 0;
}

// How many of the pixels of a w x h region at (x, y) differ between shots.
int DifferentPixels(const WindowShot& a, const WindowShot& b, int x, int y, int w, int h) {
  int n = 0;
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) n += a.At(i, j) != b.At(i, j);
  }
  return n;
}

TEST(MatchRoundsSystemTest, ResultBoardAfterTheFirstHandAndTheFinishedBoardAtTheEnd) {
  SystemPeers peers;
  ASSERT_TRUE(peers.Load());
  auto serverLog = [&] { return peers.Log("matchroundsserver"); };
  ClientRun run;
  const std::string folder = TestFolder("hwmb-sys-matchrounds");
  ASSERT_TRUE(run.Prepare(folder, peers, {{"Test|IsMatch", "1"}}));
  ASSERT_TRUE(CopySkins(folder + "bin\\"));
  ASSERT_TRUE(run.StartByHall({{"Port", std::to_string(peers.ports.Port("matchroundsserver"))},
                               {"UserId", peers.User(540)}, {"Seat", "0"}, {"TableId", "8"},
                               {"Field6", "8"}, {"Title", "比赛桌"}, {"Nickname", "Rounds"},
                               {"RoomName", "比赛房"}, {"MatchName", "两轮赛"},
                               {"MatchFeeKind", "2"}, {"MatchFee", "500"}}));
  HWND main = run.MainWindow();
  ASSERT_NE(main, nullptr) << run.Hall().Log();
  const std::string shots = std::getenv("QEF_SCREENSHOT_DIR");
  ASSERT_TRUE(WaitUntil([&] { return serverLog().find("request 201220") != std::string::npos; }, 15000))
      << serverLog();
  RECT work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  ASSERT_TRUE(WaitUntil([&] { return SameRect(WindowRect(main), work); }, 5000));

  // The sign-up button under the sign-up board in the middle of the view.
  RECT client;
  ::GetClientRect(main, &client);
  const int viewRight = client.right - 282 - 4 - 6, viewBottom = client.bottom - 4;
  const int cx = 4 + (viewRight - 4) / 2, cy = 25 + (viewBottom - 25) / 2;
  ASSERT_TRUE(WaitUntil([&] {
    ClickClient(main, cx, cy + 32 + 36);
    return WaitUntil([&] { return serverLog().find("user " + peers.User(540) + " signs up for the match") != std::string::npos; },
                     3000);
  }, 30000)) << serverLog();

  // Round one: the hand, then the hand's result board.
  ASSERT_TRUE(WaitUntil([&] { return Count(serverLog(), "hand started") >= 1; }, 60000)) << serverLog();
  ASSERT_TRUE(WaitUntil([&] { return Count(run.ClientLog(), "score area: box dropped to") >= 1; }, 400000))
      << serverLog();
  RECT area = {};
  ASSERT_TRUE(ViewArea(run.ClientLog(), &area)) << run.ClientLog();
  int boxX = 0, boxY = 0;
  {
    const std::string log = run.ClientLog();
    const size_t at = log.rfind("score area: box dropped to ");
    ASSERT_EQ(2, std::sscanf(log.c_str() + at, "score area: box dropped to %d,%d", &boxX, &boxY));
  }
  // The board has landed: its place stays the same from one look to the
  // next (the hand-over, 5 s after the result, clears it again).
  ASSERT_TRUE(WaitUntil([&] {
    const WindowShot a = CaptureClient(main);
    ::Sleep(200);
    const WindowShot b = CaptureClient(main);
    return DifferentPixels(a, b, boxX - 150, boxY - 60, 300, 120) == 0;
  }, 4000));
  EXPECT_TRUE(SavePng(main, shots + "\\match-round-result.png"));
  // The hand-over of the round lets the queue go on and asks for the next
  // round's table.
  ASSERT_TRUE(WaitUntil([&] { return Count(run.ClientLog(), "match hand over") >= 1; }, 60000))
      << run.ClientLog();
  // The server's next round (its gap is shorter than the hand-over) waits
  // for the client's report of it.
  ASSERT_TRUE(WaitUntil([&] { return serverLog().find("match: round 2 of 2") != std::string::npos; }, 60000))
      << serverLog();
  {
    const std::string log = serverLog();
    const size_t handedOver = log.find("match: user " + peers.User(540) + " handed over after round 1");
    ASSERT_NE(std::string::npos, handedOver) << log;
    EXPECT_LT(handedOver, log.find("match: round 2 of 2")) << log;
  }

  // Round two, then the end of the match while the hand's result holds
  // the frame's queue.
  ASSERT_TRUE(WaitUntil([&] { return Count(serverLog(), "hand started") >= 2; }, 60000)) << serverLog();
  ASSERT_TRUE(WaitUntil([&] { return serverLog().find("match: user " + peers.User(540) + " ends at rank") != std::string::npos; },
                        400000))
      << serverLog();
  ASSERT_TRUE(WaitUntil([&] { return Count(run.ClientLog(), "score area: box dropped to") >= 2; }, 30000));
  // The end of the match waits in the frame's queue until the hand-over.
  const int bx = (area.left + area.right) / 2, by = area.top + 3 * (area.bottom - area.top) / 5;
  ASSERT_EQ(std::string::npos, run.ClientLog().find("match board: finished")) << "shown before the hand-over";
  const WindowShot held = CaptureClient(main);
  ASSERT_TRUE(WaitUntil([&] { return Count(run.ClientLog(), "match hand over") >= 2; }, 60000))
      << run.ClientLog();
  EXPECT_NE(std::string::npos, run.ClientLog().find("match hand over; the frame's queue delivers 2 held events"))
      << run.ClientLog();
  // The finished picture, then the result board with the rank over the
  // table's centre.
  ASSERT_TRUE(WaitUntil([&] { return run.ClientLog().find("match board: finished") != std::string::npos; },
                        15000))
      << run.ClientLog();
  ASSERT_TRUE(WaitUntil([&] { return run.ClientLog().find("match board: result, rank") != std::string::npos; },
                        15000))
      << run.ClientLog();
  ASSERT_TRUE(WaitUntil([&] {
    return DifferentPixels(held, CaptureClient(main), bx - 100, by - 60, 200, 120) > 2000;
  }, 15000));
  // The board's text is drawn a moment after the board: with rank points
  // gained (the server's log tells), the shot waits for their line (cyan);
  // in any case for the screen to stand still.
  int rank = 0, points = 0;
  {
    const std::string log = serverLog();
    const size_t at = log.find("match: user 540 ends at rank");
    ASSERT_EQ(2, std::sscanf(log.c_str() + at, "match: user 540 ends at rank %d with %d points", &rank, &points));
  }
  WindowShot finished;
  ASSERT_TRUE(CaptureStill(main, &finished, [&](const WindowShot& s) {
    return points <= 0 || CountWhere(s, bx - 140, by - 110, bx + 140, by + 110, [](uint32_t c) {
                            return Red(c) < 90 && Green(c) > 190 && Blue(c) > 190;
                          }) > 20;
  })) << "rank " << rank << ", " << points << " points";
  EXPECT_TRUE(SavePng(finished, shots + "\\match-finished.png"));
  EXPECT_EQ(::IsWindow(main), TRUE) << "the client runs on";
}

}  // namespace
