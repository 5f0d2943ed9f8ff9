// The table's boards in the real client under Wine, started by the stand-in
// hall against the stand-in server: the guide opens at the table while its
// box is not ticked, turns its pages and is ticked and closed by real
// clicks; the settings board opens from the title bar and its OK keeps the
// music on; both values are in GAMESET after the exit, and the next start
// opens no guide and shows the music box ticked. The sign-in round trip:
// the campaign's button opens the board, the open day's claim reaches the
// server, which pays it, and the claimed day's button is gone.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/client_system/ClientRun.h"
#include "tests/client_system/SystemWindow.h"

namespace {

// The pixels of a w x h region centred on (x, y).
std::vector<uint32_t> Region(const WindowShot& shot, int x, int y, int w = 16, int h = 16) {
  std::vector<uint32_t> out;
  for (int dy = -h / 2; dy < h / 2; ++dy) {
    for (int dx = -w / 2; dx < w / 2; ++dx) out.push_back(shot.At(x + dx, y + dy));
  }
  return out;
}

struct Point {
  int x = 0, y = 0;
};

// The last "<what> at X,Y" the client logged.
bool LoggedPoint(ClientRun& run, const std::string& what, Point* p) {
  const std::string log = run.ClientLog();
  const size_t at = log.rfind(what + " at ");
  return at != std::string::npos &&
         std::sscanf(log.c_str() + at + what.size(), " at %d,%d", &p->x, &p->y) == 2;
}

// The view's area as it logs it at each layout.
struct ViewArea {
  int left = 0, top = 0, width = 0, height = 0;
  int CentreX() const { return left + width / 2; }
  int CentreY() const { return top + height / 2; }
  int Right() const { return left + width; }
};

bool LoggedArea(ClientRun& run, ViewArea* a) {
  const std::string log = run.ClientLog();
  const size_t at = log.rfind("main game view: area ");
  return at != std::string::npos &&
         std::sscanf(log.c_str() + at, "main game view: area %d,%d %dx%d", &a->left, &a->top,
                     &a->width, &a->height) == 4;
}

bool Logged(ClientRun& run, const std::string& line, DWORD ms = 10000) {
  return WaitUntil([&] { return run.ClientLog().find(line) != std::string::npos; }, ms);
}

std::map<std::string, std::string> Hall(const SystemPeers& peers, const std::string& user, const char* table) {
  return {{"Port", std::to_string(peers.ports.Port("server"))}, {"UserId", user}, {"Seat", "1"},
          {"TableId", table}, {"Field6", table}, {"Title", "设置桌"}, {"Nickname", "Setter"},
          {"RoomName", "房间"}};
}

// A folder of an earlier run can come back (its name holds a process id,
// which Wine may give again): its client logs would answer for this run.
void RemoveOldLogs(ClientRun& run) {
  WIN32_FIND_DATAA data;
  HANDLE find = ::FindFirstFileA((run.Bin() + "Game2*.log").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    ::DeleteFileA((run.Bin() + data.cFileName).c_str());
  } while (::FindNextFileA(find, &data));
  ::FindClose(find);
}

// Started and seated, the window fitted, the view laid out for the fitted
// size (its area from (4, 25) to the splitter left of the 282-wide panel)
// and the frame painted.
HWND StartSeated(ClientRun& run, const SystemPeers& peers, const std::string& user, const char* table) {
  RemoveOldLogs(run);
  if (!run.StartByHall(Hall(peers, user, table))) return nullptr;
  HWND main = run.MainWindow();
  if (main == nullptr) return nullptr;
  const std::string seated = "user " + user + " seated at table " + table;
  if (!WaitUntil([&] { return peers.ServerLog().find(seated) != std::string::npos; }, 15000)) {
    return nullptr;
  }
  RECT work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  if (!WaitUntil([&] { return SameRect(WindowRect(main), work); }, 5000)) return nullptr;
  RECT client;
  ::GetClientRect(main, &client);
  ViewArea area;
  if (!WaitUntil([&] {
        return LoggedArea(run, &area) && area.left == 4 && area.top == 25 &&
               area.width == client.right - 4 - 282 - 4 - 6 && area.height == client.bottom - 25 - 4;
      }, 10000)) {
    ADD_FAILURE() << "the view was not laid out for " << client.right << "x" << client.bottom << "\n" << run.ClientLog();
    return nullptr;
  }
  WindowShot shot;
  if (!CaptureUntil(main, &shot, [&](const WindowShot& s) { return FramePainted(s, main); })) return nullptr;
  return main;
}

std::string Shots() { return std::getenv("QEF_SCREENSHOT_DIR"); }

int IniInt(const std::string& ini, const char* key) {
  return static_cast<int>(::GetPrivateProfileIntA("GAMESET", key, -1, ini.c_str()));
}

// The title bar's buttons from the right: close, fit, minimise, help,
// settings, each 22 wide after a 4-pixel margin.
void ClickTitleButton(HWND main, int fromRight) {
  RECT client;
  ::GetClientRect(main, &client);
  ClickClient(main, client.right - 4 - 22 * fromRight - 11, 13);
}

TEST(DialogsSystemTest, GuideAndSettingsBoardsKeepTheirValuesAcrossARestart) {
  SystemPeers peers;
  ASSERT_TRUE(peers.Load());
  std::string ini;
  std::vector<uint32_t> musicTicked;
  {
    ClientRun run;
    const std::string folder = TestFolder("hwmb-sys-boards");
    ASSERT_TRUE(run.Prepare(folder, peers, {{"GAMESET|GuideRemind", "0"}, {"GAMESET|Music", "0"}}));
    ASSERT_TRUE(CopySkins(folder + "bin\\"));
    HWND main = StartSeated(run, peers, peers.User(570), "9");
    ASSERT_NE(main, nullptr) << run.Hall().Log() << peers.ServerLog();
    ViewArea area;
    ASSERT_TRUE(LoggedArea(run, &area)) << run.ClientLog();

    // The guide opened on its first page over the view's centre (480 x 250).
    ASSERT_TRUE(Logged(run, "guide: page 0 shown")) << run.ClientLog();
    const int gx = area.CentreX(), gy = area.CentreY();
    const WindowShot open = CaptureClient(main);
    EXPECT_TRUE(SavePng(open, Shots() + "\\boards-guide.png"));
    // Next four times: pages 1 to 4; the done button then stands there.
    for (int page = 1; page < 5; ++page) {
      ClickClient(main, gx + 140, gy + 75);
      ASSERT_TRUE(Logged(run, "guide: page " + std::to_string(page) + " shown")) << run.ClientLog();
    }
    // The remind box (left + 170, bottom - 50) ticked by a real click.
    const WindowShot beforeTick = CaptureClient(main);
    ClickClient(main, gx - 70, gy + 75);
    ASSERT_TRUE(Logged(run, "guide: do not open again 1")) << run.ClientLog();
    WindowShot now;
    EXPECT_TRUE(CaptureUntil(main, &now, [&](const WindowShot& s) {
      return Region(beforeTick, gx - 70, gy + 75) != Region(s, gx - 70, gy + 75);
    })) << "the box shows its tick";
    // Close (right - 16, top + 32).
    ClickClient(main, gx + 224, gy - 93);
    ASSERT_TRUE(Logged(run, "guide: closed")) << run.ClientLog();
    WindowShot closed;
    EXPECT_TRUE(CaptureUntil(main, &closed, [&](const WindowShot& s) {
      return Region(open, gx, gy - 60, 40, 20) != Region(s, gx, gy - 60, 40, 20);
    })) << "the guide is gone from the centre";

    // The settings board from the title bar (240 x 220, centred).
    ClickTitleButton(main, 4);
    ASSERT_TRUE(Logged(run, "main game view: settings board shown")) << run.ClientLog();
    Point board;
    ASSERT_TRUE(LoggedPoint(run, "main game view: settings board shown", &board));
    const int boxX = board.x - 80, musicY = board.y - 65;
    // The board on the screen: its centre and its music box no longer show
    // what stood there.
    WindowShot settings;
    EXPECT_TRUE(CaptureUntil(main, &settings, [&](const WindowShot& s) {
      return ChangedAround(closed, s, board.x, board.y, 20) > 400 && ChangedAround(closed, s, boxX, musicY, 8) > 40;
    })) << "the settings board is not on the screen";
    EXPECT_TRUE(SavePng(settings, Shots() + "\\boards-settings.png"));
    // A press on the music label's text ticks its box.
    ClickClient(main, board.x - 40, musicY);
    WindowShot ticked;
    EXPECT_TRUE(CaptureUntil(main, &ticked, [&](const WindowShot& s) {
      return Region(settings, boxX, musicY) != Region(s, boxX, musicY);
    })) << "the music box shows no tick";
    musicTicked = Region(ticked, boxX, musicY);
    ClickClient(main, board.x - 36, board.y + 77);
    ASSERT_TRUE(Logged(run, "settings board: applied music 1, sound effects 0")) << run.ClientLog();

    ::PostMessageA(main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(run.Ended(15000));
    ini = ReadFileText(run.Bin() + "hwmb.ini");
    EXPECT_EQ(1, IniInt(run.Bin() + "hwmb.ini", "Music")) << ini;
    EXPECT_EQ(1, IniInt(run.Bin() + "hwmb.ini", "GuideRemind")) << ini;
    EXPECT_EQ(0, IniInt(run.Bin() + "hwmb.ini", "SoundEffect")) << ini;
    EXPECT_EQ(1, IniInt(run.Bin() + "hwmb.ini", "FangYan")) << ini;
  }

  // The next start with the same settings file.
  ClientRun again;
  const std::string folder = TestFolder("hwmb-sys-boards2");
  ASSERT_TRUE(again.Prepare(folder, peers));
  ASSERT_TRUE(CopySkins(folder + "bin\\"));
  {
    FILE* f = std::fopen((again.Bin() + "hwmb.ini").c_str(), "wb");
    ASSERT_NE(nullptr, f);
    std::fwrite(ini.data(), 1, ini.size(), f);
    std::fclose(f);
  }
  HWND main = StartSeated(again, peers, peers.User(571), "10");
  ASSERT_NE(main, nullptr) << again.Hall().Log() << peers.ServerLog();
  EXPECT_EQ(std::string::npos, again.ClientLog().find("guide: page 0 shown")) << "no guide";
  ClickTitleButton(main, 4);
  ASSERT_TRUE(Logged(again, "main game view: settings board shown")) << again.ClientLog();
  Point board;
  ASSERT_TRUE(LoggedPoint(again, "main game view: settings board shown", &board));
  WindowShot shown;
  EXPECT_TRUE(CaptureUntil(main, &shown, [&](const WindowShot& s) {
    return musicTicked == Region(s, board.x - 80, board.y - 65);
  })) << "the music box is ticked";
  EXPECT_TRUE(SavePng(shown, Shots() + "\\boards-settings-again.png"));
  ::PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(again.Ended(15000));
}

TEST(DialogsSystemTest, TheOpenDaysClaimReachesTheServerAndItsButtonGoes) {
  SystemPeers peers;
  ASSERT_TRUE(peers.Load());
  ClientRun run;
  const std::string folder = TestFolder("hwmb-sys-signin");
  ASSERT_TRUE(run.Prepare(folder, peers));
  ASSERT_TRUE(CopySkins(folder + "bin\\"));
  const std::string user = "user " + peers.User(572);
  HWND main = StartSeated(run, peers, peers.User(572), "11");
  ASSERT_NE(main, nullptr) << run.Hall().Log() << peers.ServerLog();
  // The server's campaign runs from today with the hall's key: day 1 open.
  ASSERT_TRUE(Logged(run, "main game view: sign-in campaign on, 0 days claimed, a day to claim"))
      << run.ClientLog();
  ViewArea area;
  ASSERT_TRUE(LoggedArea(run, &area)) << run.ClientLog();

  // The sign-in button (right - 37, top + 40) opens the board (600 x 330).
  const WindowShot table = CaptureClient(main);
  ClickClient(main, area.Right() - 37, area.top + 40);
  ASSERT_TRUE(Logged(run, "main game view: sign-in board shown")) << run.ClientLog();
  Point board;
  ASSERT_TRUE(LoggedPoint(run, "main game view: sign-in board shown", &board));
  // Day 1's claim button at (left + 96, top + 229); the board and the
  // button on the screen.
  const int claimX = board.x - 300 + 96, claimY = board.y - 165 + 229;
  WindowShot before;
  EXPECT_TRUE(CaptureUntil(main, &before, [&](const WindowShot& s) {
    return ChangedAround(table, s, board.x, board.y, 20) > 400 && ChangedAround(table, s, claimX, claimY, 8) > 40;
  })) << "the sign-in board is not on the screen";
  EXPECT_TRUE(SavePng(before, Shots() + "\\signin-open.png"));
  ClickClient(main, claimX, claimY);
  ASSERT_TRUE(WaitUntil([&] {
    return peers.ServerLog().find(user + " signed in on") != std::string::npos;
  }, 10000)) << peers.ServerLog();
  EXPECT_NE(std::string::npos, peers.ServerLog().find("(day 1): 10 points")) << peers.ServerLog();
  ASSERT_TRUE(Logged(run, "main game view: sign-in campaign on, 1 days claimed, nothing to claim"))
      << run.ClientLog();
  WindowShot after;
  EXPECT_TRUE(CaptureUntil(main, &after, [&](const WindowShot& s) {
    return Region(before, claimX, claimY, 40, 16) != Region(s, claimX, claimY, 40, 16);
  })) << "the claimed day shows its stamp, not its button";
  EXPECT_TRUE(SavePng(after, Shots() + "\\signin-claimed.png"));

  // A second press there claims nothing more. The board's close button
  // (right - 53, top + 65), pressed next, is taken after it: once the board
  // has left the screen, a claim of that press would have been sent, and
  // the leave at the close comes behind it on the same link.
  ClickClient(main, claimX, claimY);
  ClickClient(main, board.x + 300 - 53, board.y - 165 + 65);
  WindowShot hidden;
  EXPECT_TRUE(CaptureUntil(main, &hidden, [&](const WindowShot& s) {
    return ChangedAround(table, s, board.x, board.y, 20) < 40;
  })) << "the board's close button did not hide it";
  ::PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(run.Ended(15000));
  EXPECT_TRUE(WaitUntil([&] {
    const std::string log = peers.ServerLog();
    return log.find("request 201125", log.find(user + " signed in on")) != std::string::npos;
  }, 10000)) << peers.ServerLog();
  const std::string server = peers.ServerLog();
  EXPECT_EQ(std::string::npos, server.find("sign-in claim of " + user)) << "no claim sent";
  EXPECT_EQ(server.find(user + " signed in on"), server.rfind(user + " signed in on")) << "one claim paid";
}

}  // namespace
