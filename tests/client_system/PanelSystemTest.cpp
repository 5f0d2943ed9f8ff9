// The side panel on the real window under Wine, started by the stand-in
// hall against the stand-in server: a line typed into the input box and
// sent with Enter comes back from the server into the chat area, a face
// picked from the face picker comes back as a face, and the splitter's
// arrow folds the panel away. Screenshots are saved as PNG in the build
// tree.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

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

std::string Shot(const char* name) { return std::string(std::getenv("QEF_SCREENSHOT_DIR")) + "\\" + name; }

TEST(PanelSystemTest, ChatLineAndFaceComeBackAndTheSplitterFoldsThePanel) {
  SystemPeers peers;
  ASSERT_TRUE(peers.Load());
  ClientRun run;
  const std::string folder = TestFolder("hwmb-sys-panel");
  ASSERT_TRUE(run.Prepare(folder, peers));
  ASSERT_TRUE(CopySkins(folder + "bin\\"));
  ASSERT_TRUE(run.StartByHall({{"Port", std::to_string(peers.ports.Port("server"))},
                               {"UserId", "520"}, {"Seat", "2"}, {"TableId", "6"},
                               {"Field6", "6"}, {"Title", "聊天桌"}, {"Nickname", "Talker"},
                               {"RoomName", "房间"}}));
  HWND main = run.MainWindow();
  ASSERT_NE(main, nullptr) << run.Hall().Log();
  ASSERT_TRUE(WaitUntil([&] {
    return peers.ServerLog().find("user 520 seated at table 6") != std::string::npos;
  }, 15000)) << peers.ServerLog();
  ::Sleep(800);
  const WindowShot before = CaptureClient(main);
  const PanelGeometry g(before);

  // The own line's colour (the table view's 0x408000, COLORREF) is nowhere
  // in the chat yet.
  const uint32_t ownColour = 0x008040;
  const int ownBefore = CountNear(before, g, ownColour, 24);

  // Click into the input box, type, press Enter: the server's 211200 comes
  // back and the own line stands in the chat.
  ClickClient(main, g.left + 10 + 30, g.inputTop + 32 + 10);
  ::Sleep(200);
  Type(main, "hello panel");
  ::Sleep(200);
  PressEnter(main);
  WindowShot typed;
  EXPECT_TRUE(WaitUntil([&] {
    typed = CaptureClient(main);
    return CountNear(typed, g, ownColour, 24) > ownBefore + 20;
  }, 10000)) << "the own line did not come back; server log:\n" << peers.ServerLog();
  EXPECT_TRUE(SavePng(typed, Shot("panel-chat.png")));

  // The face button opens the picker above the input bar; a left press on
  // its first cell sends the face, which comes back as a picture. The
  // client and the server let one line through per two seconds.
  ::Sleep(2200);
  ClickClient(main, g.left + 20, g.inputTop + 6 + 12);
  ::Sleep(400);
  const WindowShot open = CaptureClient(main);
  EXPECT_TRUE(SavePng(open, Shot("panel-faces.png")));
  const int pickerRight = g.right - 50, pickerBottom = g.inputTop;
  ClickClient(main, pickerRight - 360 + 18, pickerBottom - 288 + 18);
  ::Sleep(300);
  WindowShot faced;
  EXPECT_TRUE(WaitUntil([&] {
    faced = CaptureClient(main);
    // The picker has gone and a face (48 x 48, animated) stands in the chat.
    return Changed(typed, faced, g) > 600 && CountNear(faced, g, ownColour, 24) > CountNear(typed, g, ownColour, 24);
  }, 10000)) << "the face did not come back";
  EXPECT_TRUE(SavePng(faced, Shot("panel-face.png")));

  // The splitter's arrow, in the middle of the strip left of the panel,
  // folds the panel: the chat is no longer on the screen.
  ClickClient(main, g.left - 6 + 3, 25 + (g.bottom - 25 + 1) / 2);
  WindowShot folded;
  EXPECT_TRUE(WaitUntil([&] {
    folded = CaptureClient(main);
    return CountNear(folded, g, ownColour, 24) <= ownBefore;
  }, 5000)) << "the panel did not fold";
  EXPECT_TRUE(SavePng(folded, Shot("panel-folded.png")));

  ::PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(run.Ended(15000));
}

}  // namespace
