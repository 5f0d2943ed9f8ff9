// The side panel on the real window under Wine, started by the stand-in
// hall against the stand-in server: a line typed into the input box and
// sent with Enter comes back from the server into the chat area, a face
// picked from the face picker comes back as a face, and the splitter's
// arrow folds the panel away; the user list shows the seated players and
// a looker-on in their rows, the advert bar's web window shows the web
// stand-in's page, and the screenshot button writes a JPEG into temp\.
// Screenshots are saved as PNG in the build tree.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/QefKeySettings.h"
#include "table/dialogs/web/DomainList.h"
#include "tests/client_system/ClientRun.h"
#include "tests/client_system/SystemWindow.h"

namespace {

// The panel's column on a fitted window: 282 wide, 4 from the right and
// bottom edges; the input bar (the skin's 60 pixels) at its bottom with
// its box 10 right of and 32 below the bar's corner; the first small
// button (faces) 20 from the left, 6 below the bar's top.
struct PanelGeometry {
  int left, right, bottom, inputTop;
  int chatTop;  // what the upper bars leave (a safe lower bound)
  explicit PanelGeometry(const WindowShot& shot)
      : left(shot.width - 282 - 4), right(shot.width - 4), bottom(shot.height - 4),
        inputTop(shot.height - 4 - 60), chatTop(shot.height / 2) {}
};

// Pixels of the chat area near a colour (0xRRGGBB).
int CountNear(const WindowShot& shot, const PanelGeometry& g, uint32_t rgb, int tolerance) {
  int n = 0;
  for (int y = 30; y < g.inputTop; ++y) {
    for (int x = g.left; x < g.right; ++x) {
      const uint32_t p = shot.At(x, y);
      bool close = true;
      for (int s = 0; s < 24; s += 8) {
        const int d = int((p >> s) & 0xFF) - int((rgb >> s) & 0xFF);
        if (d < -tolerance || d > tolerance) close = false;
      }
      n += close ? 1 : 0;
    }
  }
  return n;
}

// Pixels that differ between two shots inside the chat area.
int Changed(const WindowShot& a, const WindowShot& b, const PanelGeometry& g) {
  int n = 0;
  for (int y = 30; y < g.inputTop; ++y) {
    for (int x = g.left; x < g.right; ++x) n += a.At(x, y) != b.At(x, y) ? 1 : 0;
  }
  return n;
}

void Type(HWND window, const char* text) {
  for (const char* c = text; *c != '\0'; ++c) {
    ::PostMessageA(window, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(*c)), 1);
  }
}

void PressEnter(HWND window) {
  ::PostMessageA(window, WM_KEYDOWN, VK_RETURN, 0x001C0001);
  ::PostMessageA(window, WM_KEYUP, VK_RETURN, 0xC01C0001);
}

// Dark pixels (the caret, the typed glyphs) in the input box from x0 to x1
// right of the panel's left, over the box's middle rows.
int InputInk(const WindowShot& shot, const PanelGeometry& g, int x0, int x1) {
  return CountWhere(shot, g.left + x0, g.inputTop + 34, g.left + x1, g.inputTop + 52,
                    [](uint32_t c) { return Red(c) < 90 && Green(c) < 90 && Blue(c) < 90; });
}

// The table view's background: the logo at three sevenths of the view's
// height (the view from 25 to H - 4), 300 high with the white faces of its
// four cards in its top 90 rows, and the corner ornaments (64 x 64, gold)
// in the view's corners. White pixels of the logo's card rows from x0 to
// x1; gold pixels of the 64-pixel square left of x at the view's bottom.
int LogoCardWhite(const WindowShot& shot, int x0, int x1) {
  const int centreY = 25 + 3 * (shot.height - 4 - 25) / 7;
  return CountWhere(shot, x0, centreY - 150, x1, centreY - 60,
                    [](uint32_t c) { return Red(c) > 220 && Green(c) > 220 && Blue(c) > 220; });
}
int CornerGold(const WindowShot& shot, int right) {
  return CountWhere(shot, right - 64, shot.height - 4 - 64, right, shot.height - 4,
                    [](uint32_t c) { return Red(c) > 170 && Green(c) > 120 && Blue(c) < 110; });
}

std::string Shot(const char* name) { return std::string(std::getenv("QEF_SCREENSHOT_DIR")) + "\\" + name; }

// The client started by the hall at a table of the stand-in server, once
// the server has seated the user: its main window, or null (the failure
// recorded with the hall's or the server's log).
HWND StartSeated(ClientRun& run, const SystemPeers& peers, int user, int seat, int table, const char* title,
                 const char* nickname) {
  if (!run.StartByHall({{"Port", std::to_string(peers.ports.Port("server"))},
                        {"UserId", std::to_string(user)}, {"Seat", std::to_string(seat)},
                        {"TableId", std::to_string(table)}, {"Field6", std::to_string(table)},
                        {"Title", title}, {"Nickname", nickname}, {"RoomName", "房间"}})) {
    ADD_FAILURE() << "the hall did not start";
    return nullptr;
  }
  HWND main = run.MainWindow();
  if (main == nullptr) {
    ADD_FAILURE() << "no main window; hall log:\n" << run.Hall().Log();
    return nullptr;
  }
  const std::string seated = "user " + std::to_string(user) + " seated at table " + std::to_string(table);
  if (!WaitUntil([&] { return peers.ServerLog().find(seated) != std::string::npos; }, 15000)) {
    ADD_FAILURE() << "not seated; server log:\n" << peers.ServerLog();
    return nullptr;
  }
  return main;
}

TEST(PanelSystemTest, ChatLineAndFaceComeBackAndTheSplitterFoldsThePanel) {
  SystemPeers peers;
  ASSERT_TRUE(peers.Load());
  ClientRun run;
  const std::string folder = TestFolder("hwmb-sys-panel");
  ASSERT_TRUE(run.Prepare(folder, peers));
  ASSERT_TRUE(CopySkins(folder + "bin\\"));
  HWND main = StartSeated(run, peers, 520, 2, 6, "聊天桌", "Talker");
  ASSERT_NE(main, nullptr);
  RECT work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  ASSERT_TRUE(WaitUntil([&] { return SameRect(WindowRect(main), work); }, 5000));
  WindowShot before;
  ASSERT_TRUE(CaptureUntil(main, &before, [&](const WindowShot& s) { return FramePainted(s, main); }));
  const PanelGeometry g(before);

  // The own line's colour (the table view's 0x408000, COLORREF) is nowhere
  // in the chat yet.
  const uint32_t ownColour = 0x008040;
  const int ownBefore = CountNear(before, g, ownColour, 24);

  // Click into the input box, type, press Enter: the server's 211200 comes
  // back and the own line stands in the chat.
  // The keys go where the focus is once the click is taken: the box shows
  // its caret first, then the typed glyphs.
  ClickClient(main, g.left + 10 + 30, g.inputTop + 32 + 10);
  WindowShot input;
  ASSERT_TRUE(CaptureUntil(main, &input, [&](const WindowShot& s) { return InputInk(s, g, 8, 30) > 3; }))
      << "no caret in the input box";
  Type(main, "hello panel");
  ASSERT_TRUE(CaptureUntil(main, &input, [&](const WindowShot& s) { return InputInk(s, g, 14, 200) > 40; }))
      << "the typed text is not in the box";
  PressEnter(main);
  const DWORD sentAt = ::GetTickCount();
  WindowShot typed;
  EXPECT_TRUE(WaitUntil([&] {
    typed = CaptureClient(main);
    return CountNear(typed, g, ownColour, 24) > ownBefore + 20;
  }, 10000)) << "the own line did not come back; server log:\n" << peers.ServerLog();
  EXPECT_TRUE(SavePng(typed, Shot("panel-chat.png")));

  // The face button opens the picker (360 x 288) above the input bar; a
  // left press on its first cell sends the face, which comes back as a
  // picture. The client and the server let one line through per two
  // seconds: the face goes once that time has passed since the line.
  ASSERT_TRUE(WaitUntil([&] { return ::GetTickCount() - sentAt >= 2200; }));
  ClickClient(main, g.left + 20, g.inputTop + 6 + 12);
  const int pickerRight = g.right - 50, pickerBottom = g.inputTop;
  WindowShot open;
  EXPECT_TRUE(CaptureUntil(main, &open, [&](const WindowShot& s) {
    return ChangedAround(typed, s, pickerRight - 180, pickerBottom - 144, 40) > 1000 &&
           ChangedAround(typed, s, pickerRight - 360 + 18, pickerBottom - 288 + 18, 8) > 40;
  })) << "the face picker is not on the screen";
  EXPECT_TRUE(SavePng(open, Shot("panel-faces.png")));
  ClickClient(main, pickerRight - 360 + 18, pickerBottom - 288 + 18);
  WindowShot faced;
  EXPECT_TRUE(WaitUntil([&] {
    faced = CaptureClient(main);
    // The picker has gone and a face (48 x 48, animated) stands in the chat.
    return Changed(typed, faced, g) > 600 && CountNear(faced, g, ownColour, 24) > CountNear(typed, g, ownColour, 24);
  }, 10000)) << "the face did not come back";
  EXPECT_TRUE(SavePng(faced, Shot("panel-face.png")));

  // The splitter's arrow, in the middle of the strip left of the panel,
  // folds the panel: the chat is no longer on the screen, and the table
  // laid out over the whole width stands still.
  ClickClient(main, g.left - 6 + 3, 25 + (g.bottom - 25 + 1) / 2);
  WindowShot folded;
  EXPECT_TRUE(CaptureStill(main, &folded, [&](const WindowShot& s) {
    return CountNear(s, g, ownColour, 24) <= ownBefore;
  })) << "the panel did not fold";
  // The view now reaches the splitter at the window's right edge: its
  // background is drawn again, with the logo centred in the wider view and
  // the bottom right ornament in its new corner, and neither is left where
  // the narrower view had it.
  const int oldRight = g.left - 6, newRight = folded.width - 4 - 6;
  const int oldCentre = 4 + (oldRight - 4) / 2, newCentre = 4 + (newRight - 4) / 2;
  const int logoHalf = 130;
  const int whiteBefore = LogoCardWhite(faced, oldCentre - logoHalf, oldCentre + logoHalf);
  ASSERT_GT(whiteBefore, 200) << "no logo on the table before the fold";
  ASSERT_GT(CornerGold(faced, oldRight), 50) << "no bottom right ornament before the fold";
  EXPECT_TRUE(CaptureStill(main, &folded, [&](const WindowShot& s) {
    return LogoCardWhite(s, newCentre - logoHalf, newCentre + logoHalf) >= whiteBefore * 9 / 10 &&
           LogoCardWhite(s, oldCentre - logoHalf, newCentre - logoHalf) == 0 && CornerGold(s, oldRight) == 0 &&
           CornerGold(s, newRight) > 50;
  }, 110, 5000)) << "the background was not drawn again: logo cards "
                 << LogoCardWhite(folded, newCentre - logoHalf, newCentre + logoHalf) << " of " << whiteBefore
                 << " in the middle, " << LogoCardWhite(folded, oldCentre - logoHalf, newCentre - logoHalf)
                 << " left behind; ornament " << CornerGold(folded, newRight) << " in the corner, "
                 << CornerGold(folded, oldRight) << " left behind";
  EXPECT_TRUE(SavePng(folded, Shot("panel-folded.png")));

  ::PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(run.Ended(15000));
}

// The upper half of the panel on the real window: the user list's rows at
// their places (the seated players, then a looker-on the hall announces),
// the advert bar's web window over the table showing the web stand-in's
// page from an allowed host, and the screenshot button's JPEG in temp\.
//
// Places: the panel's area starts 25 below the client's top; the advert
// bar is 28 + 4 x 26 + 22 + 14 + 1 = 169 high, centred on the whole pixel
// 25 + 84, so its top stands half a pixel above the panel's and its web
// window (1 right of the panel's left, below the 28-pixel tab strip,
// 280 x 140) 52 down; the user list below it has a 24-pixel header, then
// rows of 32.
struct UpperPanel {
  int left, listRowsTop, advertTop;
  explicit UpperPanel(const PanelGeometry& g) : left(g.left), listRowsTop(25 + 169 + 24), advertTop(52) {}
  int RowTop(int row) const { return listRowsTop + 32 * row; }
};

// Dark pixels (a name's glyphs) in the name column of a user list row.
int NamePixels(const WindowShot& shot, const UpperPanel& p, int row) {
  int n = 0;
  for (int y = p.RowTop(row) + 6; y < p.RowTop(row) + 26; ++y) {
    for (int x = p.left + 30; x < p.left + 130; ++x) {
      const uint32_t c = shot.At(x, y);
      n += ((c >> 16) & 0xFF) < 110 && ((c >> 8) & 0xFF) < 110 && (c & 0xFF) < 110 ? 1 : 0;
    }
  }
  return n;
}

// Pixels of the page's link colour (0, 0, 204) inside a rectangle.
int LinkPixels(const WindowShot& shot, const RECT& r) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      const uint32_t c = shot.At(x, y);
      n += ((c >> 16) & 0xFF) < 80 && ((c >> 8) & 0xFF) < 80 && (c & 0xFF) > 160 ? 1 : 0;
    }
  }
  return n;
}

bool WriteFileBytes(const std::string& path, const void* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

// A JPEG file of a folder: its name, empty without one.
std::string FindJpeg(const std::string& folder) {
  WIN32_FIND_DATAA found = {};
  HANDLE search = ::FindFirstFileA((folder + "*.jpg").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return std::string();
  std::string name = found.cFileName;
  ::FindClose(search);
  return name;
}

TEST(PanelSystemTest, UserListRowsAdvertPageAndScreenshot) {
  SystemPeers peers;
  ASSERT_TRUE(peers.Load());
  const std::string web = "127.0.0.1:" + std::to_string(peers.ports.Port("web"));
  // The advert page on the web stand-in, with a link the view draws in
  // its link colour.
  const std::string pageDir = peers.dir + "web\\advert\\panel\\";
  ::CreateDirectoryA((peers.dir + "web\\advert").c_str(), nullptr);
  ::CreateDirectoryA(pageDir.c_str(), nullptr);
  const std::string page =
      "<html><head><title>Weekly ranking</title></head><body><p>The week's best players</p>"
      "<p><a href=\"/advert/panel/rank.htm\">Refresh the ranking</a></p></body></html>";
  ASSERT_TRUE(WriteFileBytes(pageDir + "kj.htm", page.data(), page.size()));

  ClientRun run;
  const std::string folder = TestFolder("hwmb-sys-lists");
  ASSERT_TRUE(run.Prepare(folder, peers,
                          {{"ADVERT|WWW3", "http://" + web + "/advert/panel/kj.htm"},
                           {"GAMESET|AdvertACSencond", "1"}}));
  ASSERT_TRUE(CopySkins(folder + "bin\\"));
  // The hall's allowed-domain list holds the web stand-in's address.
  for (const char* sub : {"hall", "hall\\Share", "hall\\Share\\advert"}) {
    ::CreateDirectoryA((folder + sub).c_str(), nullptr);
  }
  std::vector<uint8_t> list;
  ASSERT_TRUE(WriteDomainList({web}, QefDomainListKey(), &list));
  ASSERT_TRUE(WriteFileBytes(folder + "hall\\Share\\advert\\domain.dat", list.data(), list.size()));
  // A folder of an earlier process with the same id may hold a shot.
  const std::string temp = folder + "bin\\temp\\";
  for (std::string old = FindJpeg(temp); !old.empty(); old = FindJpeg(temp)) {
    ASSERT_TRUE(::DeleteFileA((temp + old).c_str())) << old;
  }

  HWND main = StartSeated(run, peers, 530, 1, 8, "列表桌", "Lister");
  ASSERT_NE(main, nullptr);
  WindowShot shot = CaptureClient(main);
  const PanelGeometry g(shot);
  const UpperPanel p(g);

  // The four seats fill the first four rows; the fifth row is blank.
  EXPECT_TRUE(WaitUntil([&] {
    shot = CaptureClient(main);
    for (int row = 0; row < 4; ++row) {
      if (NamePixels(shot, p, row) < 15) return false;
    }
    return true;
  }, 15000)) << "rows 0-3: " << NamePixels(shot, p, 0) << " " << NamePixels(shot, p, 1) << " "
             << NamePixels(shot, p, 2) << " " << NamePixels(shot, p, 3);
  EXPECT_EQ(0, NamePixels(shot, p, 4)) << "no one below the seats yet";
  // A looker-on the hall announces takes the row below the seats.
  ASSERT_TRUE(run.Hall().Command("lookeron main 9530 1 Watcher"));
  EXPECT_TRUE(WaitUntil([&] {
    shot = CaptureClient(main);
    return NamePixels(shot, p, 4) >= 15;
  }, 10000)) << "the looker-on's row stayed blank: " << NamePixels(shot, p, 4) << "\n" << run.Hall().Log();
  for (int row = 0; row < 4; ++row) EXPECT_GE(NamePixels(shot, p, row), 15) << "seat row " << row;
  EXPECT_TRUE(SavePng(shot, Shot("panel-lists.png")));

  // The score tab returns to the advert after a second: the web window
  // shows the page it loaded from the allowed host, at its place.
  HWND advert = ::FindWindowExA(main, nullptr, nullptr, "AdvertBar");
  ASSERT_NE(advert, nullptr) << "no web window";
  EXPECT_TRUE(WaitUntil([&] {
    return ::IsWindowVisible(advert) && peers.WebLog().find("/advert/panel/kj.htm") != std::string::npos;
  }, 10000)) << "visible " << ::IsWindowVisible(advert) << "; web log:\n" << peers.WebLog();
  RECT placed = {};
  ::GetWindowRect(advert, &placed);
  ::MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&placed), 2);
  EXPECT_EQ(p.left + 1, placed.left);
  EXPECT_EQ(p.advertTop, placed.top);
  EXPECT_EQ(280, placed.right - placed.left);
  EXPECT_EQ(140, placed.bottom - placed.top);
  EXPECT_TRUE(WaitUntil([&] {
    shot = CaptureClient(main);
    return LinkPixels(shot, placed) > 20;
  }, 10000)) << "the page's link is not on the screen";
  EXPECT_TRUE(SavePng(shot, Shot("panel-advert.png")));

  // The screenshot button (the third panel button, 50 pixels apart from
  // the first, 20 right of the panel's left) writes a JPEG into temp\.
  ClickClient(main, g.left + 20 + 2 * 50, g.inputTop + 6 + 12);
  // The file is whole once it ends in the end-of-image marker.
  std::string jpeg, bytes;
  EXPECT_TRUE(WaitUntil([&] {
    jpeg = FindJpeg(temp);
    bytes = jpeg.empty() ? std::string() : ReadFileText(temp + jpeg);
    return bytes.size() > 1000 && bytes.compare(bytes.size() - 2, 2, "\xFF\xD9") == 0;
  }, 10000)) << "no whole JPEG in " << temp << " (" << jpeg << ", " << bytes.size() << " bytes)";
  EXPECT_EQ(0u, jpeg.find("hwmb_530_")) << jpeg;
  EXPECT_EQ("\xFF\xD8\xFF", bytes.substr(0, 3)) << "a JPEG file";

  // Folding the panel takes the web window off the table with it.
  ClickClient(main, g.left - 6 + 3, 25 + (g.bottom - 25 + 1) / 2);
  EXPECT_TRUE(WaitUntil([&] {
    RECT now = {};
    ::GetWindowRect(advert, &now);
    ::MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&now), 2);
    return now.left >= shot.width || !::IsWindowVisible(advert);
  }, 5000)) << "the web window stayed over the table";

  ::PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(run.Ended(15000));
}

}  // namespace
