// The rich text page in a real window under Wine: a posted WM_IME_CHAR
// becomes one double-byte character, the input method's composition window
// stands at the caret, a real drag and Ctrl+C put the chat's text on the
// real clipboard, Ctrl+V pastes a text back literally, and a wheel message
// moves the painted lines. Key and pointer input that must reach the key
// state goes through xdotool on the X display (posted key messages leave
// GetKeyState unchanged); the test reads answers and shots back from the
// page.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "engine/widgets/richtext/RichSegment.h"
#include "tests/engine_richtext/RichTextPageProtocol.h"

namespace {

std::string ProgramDirectory() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir(path);
  const size_t slash = dir.find_last_of("\\/");
  return slash == std::string::npos ? std::string(".") : dir.substr(0, slash);
}

struct Shot {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  bool Load(const std::string& path) {
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
    if (!data) return false;
    rgb.assign(data, data + size_t(w) * size_t(h) * 3);
    stbi_image_free(data);
    return true;
  }
  // The bytes of the rows [top, bottom) inside the columns [left, right).
  std::vector<uint8_t> Area(int left, int top, int right, int bottom) const {
    std::vector<uint8_t> out;
    for (int y = top; y < bottom; ++y) {
      const uint8_t* row = &rgb[(size_t(y) * size_t(w) + size_t(left)) * 3];
      out.insert(out.end(), row, row + size_t(right - left) * 3);
    }
    return out;
  }
};

template <class Ok>
bool WaitUntil(Ok ok, int timeoutMs = 15000) {
  const DWORD start = GetTickCount();
  while (!ok()) {
    if (GetTickCount() - start > DWORD(timeoutMs)) return false;
    Sleep(50);
  }
  return true;
}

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

class RichTextPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ProgramDirectory();
    for (int i = 1; i <= 3; ++i) DeleteFileA((dir_ + "\\shot-" + std::to_string(i) + ".png").c_str());
    std::string cmd = "\"" + dir_ + "\\" RICH_TEXT_PAGE_EXE "\" --shots \"" + dir_ + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    ASSERT_TRUE(CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, dir_.c_str(), &si, &pi_));
    for (int i = 0; i < 400 && !window_; ++i) {
      window_ = FindWindowA(nullptr, kPageWindowTitle);
      if (!window_) Sleep(50);
    }
    ASSERT_NE(nullptr, window_) << "the page's window did not appear";
    ASSERT_TRUE(WaitUntil([&] { return Ask(kPageChatLeft) >= 0; })) << "the page did not build its scene";
    Ask(kPageForeground);
    // The X input focus to the page's window, for xdotool's keys.
    Xdo(std::string("search --name \"") + kPageWindowTitle + "\" windowfocus");
  }
  void TearDown() override {
    if (window_) PostMessageA(window_, WM_CLOSE, 0, 0);
    if (pi_.hProcess) {
      if (WaitForSingleObject(pi_.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(pi_.hProcess, 1);
      DWORD code = 1;
      GetExitCodeProcess(pi_.hProcess, &code);
      EXPECT_EQ(0u, code);
      CloseHandle(pi_.hProcess);
      CloseHandle(pi_.hThread);
    }
  }
  LRESULT Ask(UINT msg, WPARAM w = 0) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window_, msg, w, 0, SMTO_ABORTIFHUNG, 10000, &result)) return -1;
    return static_cast<LRESULT>(result);
  }
  std::string EditText() {
    const ATOM atom = static_cast<ATOM>(Ask(kPageEditText));
    if (!atom) return std::string();
    char text[256] = {};
    GlobalGetAtomNameA(atom, text, sizeof text);
    GlobalDeleteAtom(atom);
    return text;
  }
  // Runs xdotool on the X display (Wine starts Unix programs as they are)
  // and gives the events time to arrive.
  void Xdo(const std::string& args) {
    std::string cmd = "/usr/bin/xdotool " + args;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        << cmd;
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    Sleep(300);
  }
  POINT Screen(int x, int y) {
    POINT p = {x, y};
    ClientToScreen(window_, &p);
    return p;
  }
  std::string At(int x, int y) {
    const POINT p = Screen(x, y);
    return std::to_string(p.x) + " " + std::to_string(p.y);
  }
  bool TakeShot(int n, Shot* out) {
    if (Ask(kPageShot, n) != 1) return false;
    return out->Load(dir_ + "\\shot-" + std::to_string(n) + ".png");
  }

  std::string dir_;
  PROCESS_INFORMATION pi_ = {};
  HWND window_ = nullptr;
};

TEST_F(RichTextPageTest, AnImeCharacterIsOneDoubleByteSegmentAndTheCompositionWindowFollowsTheCaret) {
  ASSERT_EQ(1, Ask(kPageFocusEdit));
  // DefWindowProc turns it into two WM_CHAR, lead byte first.
  PostMessageA(window_, WM_IME_CHAR, (0xD6 << 8) | 0xD0, 1);
  ASSERT_TRUE(WaitUntil([&] { return Ask(kPageEditSegments) == 1; }));
  EXPECT_TRUE(Ask(kPageEditFirstFlags) & kRichDoubleByte);
  EXPECT_EQ("\xD6\xD0", EditText());
  const LRESULT caret = Ask(kPageCaret);
  ASSERT_NE(-1, caret);
  const LRESULT form = Ask(kPageComposition);
  ASSERT_NE(-1, form) << "no composition form of style CFS_POINT";
  EXPECT_EQ(LOWORD(caret), LOWORD(form));
  EXPECT_EQ(HIWORD(caret), HIWORD(form));
  EXPECT_GT(LOWORD(form), kPageEditX - kPageEditWidth / 2);
}

TEST_F(RichTextPageTest, DragAndCtrlCCopyTheChatToTheClipboard) {
  SetClipboardText("before");
  const int y = int(Ask(kPageLastLineY));
  const int left = int(Ask(kPageChatLeft));
  ASSERT_GT(y, 0);
  Xdo("mousemove " + At(left + 1, y) + " mousedown 1");
  Xdo("mousemove " + At(left + 100, y) + " mousemove " + At(left + 430, y) + " mouseup 1");
  EXPECT_EQ(1, Ask(kPageChatSelected)) << "the drag selected nothing";
  Xdo("key ctrl+c");
  ASSERT_TRUE(WaitUntil([&] { return ClipboardText() != "before"; }));
  const std::string copied = ClipboardText();
  EXPECT_EQ(0u, copied.find("第1000行 文字说明[图片] http://example.cn/1000")) << copied;
  // The wheel (to the focus, the chat) moves the painted lines.
  Shot before, after;
  ASSERT_TRUE(TakeShot(1, &before));
  const LRESULT scroll = Ask(kPageChatScroll);
  const POINT p = Screen(left + 20, y - 100);
  PostMessageA(window_, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(p.x, p.y));
  ASSERT_TRUE(WaitUntil([&] { return Ask(kPageChatScroll) != scroll; }));
  EXPECT_EQ(scroll - 36, Ask(kPageChatScroll));
  const int top = kPageChatY - kPageChatHeight / 2 + 4, bottom = kPageChatY + kPageChatHeight / 2 - 4;
  ASSERT_TRUE(WaitUntil([&] {
    return TakeShot(2, &after) && after.Area(left, top, left + 300, bottom) != before.Area(left, top, left + 300, bottom);
  }));
  EXPECT_EQ(kPageClientWidth, after.w);
  EXPECT_EQ(kPageClientHeight, after.h);
}

TEST_F(RichTextPageTest, CtrlVPastesTheClipboardAsPlainText) {
  ASSERT_TRUE(SetClipboardText("粘#r<c=255>x"));
  ASSERT_EQ(1, Ask(kPageFocusEdit));
  Xdo("key ctrl+v");
  ASSERT_TRUE(WaitUntil([&] { return !EditText().empty(); }));
  EXPECT_EQ("粘#r<c=255>x", EditText());
  Shot shot;
  EXPECT_TRUE(TakeShot(3, &shot));
}

}  // namespace
