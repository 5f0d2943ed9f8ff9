// The rich text page of the widget gallery in a real window under Wine: a
// posted WM_IME_CHAR becomes one double-byte character, the input method's
// composition window stands at the caret, a real drag and Ctrl+C put the
// chat's text on the real clipboard, a wheel message moves the painted
// lines, and Ctrl+V pastes a text back literally. Key and pointer input
// that must reach the key state goes through xdotool on the X display
// (posted key messages leave GetKeyState unchanged), each call waited for
// until xdotool has ended; the test then waits for what the input does.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/widgets/richtext/RichSegment.h"
#include "tests/widget_gallery/GalleryProtocol.h"
#include "tests/window_support/ProgramWindow.h"
#include "tests/window_support/ShotImage.h"
#include "tests/window_support/UnixCommand.h"

namespace {

std::string ClipboardText() {
  std::string out;
  if (!OpenClipboard(nullptr)) return out;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* bytes = static_cast<const char*>(GlobalLock(data))) {
      out.assign(bytes, strnlen(bytes, GlobalSize(data)));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return out;
}

bool SetClipboardText(const std::string& text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
  if (!block) return false;
  std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  if (!OpenClipboard(nullptr)) {
    GlobalFree(block);
    return false;
  }
  EmptyClipboard();
  const bool set = SetClipboardData(CF_TEXT, block) != nullptr;
  CloseClipboard();
  if (!set) GlobalFree(block);
  return set;
}

// The rows [top, bottom) of columns [left, right) of a shot.
std::vector<uint8_t> Area(const Shot& s, int left, int top, int right, int bottom) {
  std::vector<uint8_t> out;
  for (int y = top; y < bottom; ++y) {
    const uint8_t* row = &s.rgb[(size_t(y) * size_t(s.w) + size_t(left)) * 3];
    out.insert(out.end(), row, row + size_t(right - left) * 3);
  }
  return out;
}

class RichTextPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ProgramDirectory();
    // The gallery runs from its own folder, where its pack lies.
    ASSERT_TRUE(program_.Start(WIDGET_GALLERY_DIR, WIDGET_GALLERY_EXE,
                               "--shots \"" + dir_ + "\" --page " + std::to_string(kPageRichText),
                               kGalleryWindowTitle))
        << "the gallery's window did not appear";
    ASSERT_TRUE(ProgramWindow::WaitUntil([&] { return Query(kQueryChatLeft) >= 0; }));
    Query(kQueryForeground);
    // The X input focus to the gallery's window, for xdotool's keys; the
    // keys go nowhere until Wine has seen it.
    Xdo(std::string("search --name '") + kGalleryWindowTitle + "' windowfocus");
    ASSERT_TRUE(ProgramWindow::WaitUntil([&] { return GetForegroundWindow() == program_.Window(); }))
        << "the gallery never got the input focus";
  }
  void TearDown() override { EXPECT_EQ(0, program_.Stop()); }
  LRESULT Query(int32_t key) { return program_.Ask(kGalleryQueryMessage, static_cast<WPARAM>(key)); }
  std::string EditText() {
    const ATOM atom = static_cast<ATOM>(Query(kQueryEditText));
    if (!atom) return std::string();
    char text[256] = {};
    GlobalGetAtomNameA(atom, text, sizeof text);
    GlobalDeleteAtom(atom);
    return text;
  }
  // Runs xdotool on the X display until it has ended: its events are then
  // with the X server, in order, for Wine to deliver.
  void Xdo(const std::string& args) {
    ASSERT_TRUE(RunUnixCommand("/usr/bin/xdotool " + args)) << args;
  }
  // Control held down around a key, as a person does, until the key did
  // what it should: the engine reads the Control key's state a tick after
  // the key's message, so a chord that lets go at once (or before a busy
  // program got to the key) might be read with Control already up.
  template <class Done>
  bool Chord(const char* key, Done done) {
    Xdo("keydown ctrl");
    Xdo(std::string("key ") + key);
    const bool happened = ProgramWindow::WaitUntil(done);
    Xdo("keyup ctrl");
    return happened;
  }
  POINT Screen(int x, int y) {
    POINT p = {x, y};
    ClientToScreen(program_.Window(), &p);
    return p;
  }
  std::string At(int x, int y) {
    const POINT p = Screen(x, y);
    return std::to_string(p.x) + " " + std::to_string(p.y);
  }
  bool TakeShot(int n, Shot* out) {
    const std::string path = dir_ + "\\gallery-" + std::to_string(n) + ".png";
    DeleteFileA(path.c_str());
    return program_.Ask(kGalleryShotMessage, n) == 1 && out->Load(path);
  }

  std::string dir_;
  ProgramWindow program_;
};

TEST_F(RichTextPageTest, AnImeCharacterIsOneDoubleByteSegmentAndTheCompositionWindowFollowsTheCaret) {
  ASSERT_EQ(1, Query(kQueryFocusEdit));
  // DefWindowProc turns it into two WM_CHAR, lead byte first.
  PostMessageA(program_.Window(), WM_IME_CHAR, (0xD6 << 8) | 0xD0, 1);
  ASSERT_TRUE(ProgramWindow::WaitUntil([&] { return Query(kQueryEditSegments) == 1; }));
  EXPECT_TRUE(Query(kQueryEditFirstFlags) & kRichDoubleByte);
  EXPECT_EQ("\xD6\xD0", EditText());
  const LRESULT caret = Query(kQueryCaret);
  ASSERT_NE(-1, caret);
  const LRESULT form = Query(kQueryComposition);
  ASSERT_NE(-1, form) << "no composition form of style CFS_POINT";
  EXPECT_EQ(LOWORD(caret), LOWORD(form));
  EXPECT_EQ(HIWORD(caret), HIWORD(form));
  EXPECT_GT(LOWORD(form), kRichEditX - kRichEditWidth / 2);
}

TEST_F(RichTextPageTest, DragAndCtrlCCopyTheChatAndTheWheelMovesItsLines) {
  ASSERT_TRUE(SetClipboardText("before"));
  const int y = int(Query(kQueryLastLineY));
  const int left = int(Query(kQueryChatLeft));
  ASSERT_GT(y, 0);
  Xdo("mousemove " + At(left + 1, y) + " mousedown 1");
  Xdo("mousemove " + At(left + 100, y) + " mousemove " + At(left + 430, y) + " mouseup 1");
  EXPECT_TRUE(ProgramWindow::WaitUntil([&] { return Query(kQueryChatSelected) == 1; })) << "the drag selected nothing";
  ASSERT_TRUE(Chord("c", [&] { return ClipboardText() != "before"; }));
  const std::string copied = ClipboardText();
  EXPECT_EQ(0u, copied.find("第1000行 文字说明[图片] http://example.cn/1000")) << copied;
  // The wheel goes to the focus, the chat: one step up is three lines.
  Shot before, after;
  ASSERT_TRUE(TakeShot(1, &before));
  const LRESULT scroll = Query(kQueryChatScroll);
  const POINT p = Screen(left + 20, y - 100);
  PostMessageA(program_.Window(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(p.x, p.y));
  ASSERT_TRUE(ProgramWindow::WaitUntil([&] { return Query(kQueryChatScroll) != scroll; }));
  EXPECT_EQ(scroll - 36, Query(kQueryChatScroll));
  const int top = kRichChatY - kRichChatHeight / 2 + 4, bottom = kRichChatY + kRichChatHeight / 2 - 4;
  EXPECT_TRUE(ProgramWindow::WaitUntil([&] {
    return TakeShot(2, &after) && Area(after, left, top, left + 300, bottom) != Area(before, left, top, left + 300, bottom);
  }));
  EXPECT_EQ(kGalleryClientWidth, after.w);
  EXPECT_EQ(kGalleryClientHeight, after.h);
}

TEST_F(RichTextPageTest, CtrlVPastesTheClipboardAsMarkup) {
  ASSERT_TRUE(SetClipboardText("粘#r<c=255>x"));
  ASSERT_EQ(1, Query(kQueryFocusEdit));
  // A real click gives the window the keyboard focus and the edit box the
  // engine's.
  Xdo("mousemove " + At(kRichEditX, kRichEditY) + " click 1");
  ASSERT_TRUE(Chord("v", [&] { return !EditText().empty(); }));
  EXPECT_EQ("粘x", EditText());  // the colour codes apply
  Shot shot;
  EXPECT_TRUE(TakeShot(3, &shot));
}

}  // namespace
