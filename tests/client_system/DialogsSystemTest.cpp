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

std::map<std::string, std::string> Hall(const SystemPeers& peers, const char* user, const char* table) {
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

// Started and seated, the window fitted and the view laid out.
HWND StartSeated(ClientRun& run, const SystemPeers& peers, const char* user, const char* table) {
  RemoveOldLogs(run);
  if (!run.StartByHall(Hall(peers, user, table))) return nullptr;
  HWND main = run.MainWindow();
  if (main == nullptr) return nullptr;
  const std::string seated = std::string("user ") + user + " seated at table " + table;
  if (!WaitUntil([&] { return peers.ServerLog().find(seated) != std::string::npos; }, 15000)) {
    return nullptr;
  }
  RECT work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  if (!WaitUntil([&] { return SameRect(WindowRect(main), work); }, 5000)) return nullptr;
  ::Sleep(800);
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
    HWND main = StartSeated(run, peers, "570", "9");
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
    ::Sleep(300);
    EXPECT_NE(Region(beforeTick, gx - 70, gy + 75), Region(CaptureClient(main), gx - 70, gy + 75))
        << "the box shows its tick";
    // Close (right - 16, top + 32).
    ClickClient(main, gx + 224, gy - 93);
    ASSERT_TRUE(Logged(run, "guide: closed")) << run.ClientLog();
    ::Sleep(300);
    EXPECT_NE(Region(open, gx, gy - 60, 40, 20), Region(CaptureClient(main), gx, gy - 60, 40, 20))
        << "the guide is gone from the centre";

    // The settings board from the title bar (240 x 220, centred).
    ClickTitleButton(main, 4);
    ASSERT_TRUE(Logged(run, "main game view: settings board shown")) << run.ClientLog();
    Point board;
    ASSERT_TRUE(LoggedPoint(run, "main game view: settings board shown", &board));
    ::Sleep(300);
    const WindowShot settings = CaptureClient(main);
    EXPECT_TRUE(SavePng(settings, Shots() + "\\boards-settings.png"));
    const int boxX = board.x - 80, musicY = board.y - 65;
    // A press on the music label's text ticks its box.
    ClickClient(main, board.x - 40, musicY);
    ::Sleep(300);
    const WindowShot ticked = CaptureClient(main);
    musicTicked = Region(ticked, boxX, musicY);
    EXPECT_NE(Region(settings, boxX, musicY), musicTicked);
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
  HWND main = StartSeated(again, peers, "571", "10");
  ASSERT_NE(main, nullptr) << again.Hall().Log() << peers.ServerLog();
  EXPECT_EQ(std::string::npos, again.ClientLog().find("guide: page 0 shown")) << "no guide";
  ClickTitleButton(main, 4);
  ASSERT_TRUE(Logged(again, "main game view: settings board shown")) << again.ClientLog();
  Point board;
  ASSERT_TRUE(LoggedPoint(again, "main game view: settings board shown", &board));
  ::Sleep(300);
  const WindowShot shown = CaptureClient(main);
  EXPECT_TRUE(SavePng(shown, Shots() + "\\boards-settings-again.png"));
  EXPECT_EQ(musicTicked, Region(shown, board.x - 80, board.y - 65)) << "the music box is ticked";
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
  HWND main = StartSeated(run, peers, "572", "11");
  ASSERT_NE(main, nullptr) << run.Hall().Log() << peers.ServerLog();
  // The server's campaign runs from today with the hall's key: day 1 open.
  ASSERT_TRUE(Logged(run, "main game view: sign-in campaign on, 0 days claimed, a day to claim"))
      << run.ClientLog();
  ViewArea area;
  ASSERT_TRUE(LoggedArea(run, &area)) << run.ClientLog();

  // The sign-in button (right - 37, top + 40) opens the board (600 x 330).
  ClickClient(main, area.Right() - 37, area.top + 40);
  ASSERT_TRUE(Logged(run, "main game view: sign-in board shown")) << run.ClientLog();
  Point board;
  ASSERT_TRUE(LoggedPoint(run, "main game view: sign-in board shown", &board));
  ::Sleep(400);
  const WindowShot before = CaptureClient(main);
  EXPECT_TRUE(SavePng(before, Shots() + "\\signin-open.png"));
  // Day 1's claim button at (left + 96, top + 229).
  const int claimX = board.x - 300 + 96, claimY = board.y - 165 + 229;
  ClickClient(main, claimX, claimY);
  ASSERT_TRUE(WaitUntil([&] {
    return peers.ServerLog().find("user 572 signed in on") != std::string::npos;
  }, 10000)) << peers.ServerLog();
  EXPECT_NE(std::string::npos, peers.ServerLog().find("(day 1): 10 points")) << peers.ServerLog();
  ASSERT_TRUE(Logged(run, "main game view: sign-in campaign on, 1 days claimed, nothing to claim"))
      << run.ClientLog();
  ::Sleep(400);
  const WindowShot after = CaptureClient(main);
  EXPECT_TRUE(SavePng(after, Shots() + "\\signin-claimed.png"));
  EXPECT_NE(Region(before, claimX, claimY, 40, 16), Region(after, claimX, claimY, 40, 16))
      << "the claimed day shows its stamp, not its button";

  // A second press there claims nothing more.
  ClickClient(main, claimX, claimY);
  ::Sleep(1000);
  EXPECT_EQ(std::string::npos, peers.ServerLog().find("sign-in claim of user 572")) << "no claim sent";
  ::PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(run.Ended(15000));
}

}  // namespace
