// The replay's open-file dialog as a real common dialog under Wine: it
// opens in the replays folder with the replay filter (only .zqrep files
// listed), a name typed into its name box and OK give the file's full path,
// and Cancel or closing it give nothing. A second thread of the test finds
// the dialog among the process's windows and works its controls.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "table/dialogs/replay/ReplayPlatformWin32.h"
#include "tests/support/TestFolderGuard.h"
#include "tests/window_support/WaitUntil.h"

namespace {

void WriteFile(const std::string& path, const char* text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, f) << path;
  std::fputs(text, f);
  std::fclose(f);
}

// The visible dialog-class window of this process, or null.
HWND FindOwnDialog() {
  struct Search {
    DWORD pid;
    HWND found;
  } s = {::GetCurrentProcessId(), nullptr};
  ::EnumWindows(
      [](HWND hwnd, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(hwnd, &owner);
        char cls[32] = {};
        ::GetClassNameA(hwnd, cls, sizeof cls);
        if (owner == s->pid && ::IsWindowVisible(hwnd) && std::string(cls) == "#32770") {
          s->found = hwnd;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// The first descendant of the class, or null.
HWND FindChild(HWND parent, const char* wanted) {
  struct Search {
    const char* wanted;
    HWND found;
  } s = {wanted, nullptr};
  ::EnumChildWindows(
      parent,
      [](HWND hwnd, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        char cls[64] = {};
        ::GetClassNameA(hwnd, cls, sizeof cls);
        if (std::string(cls) == s->wanted) {
          s->found = hwnd;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// The dialog's file name box: the edit of the Explorer-style dialog (or
// the one inside its name combo).
HWND NameBox(HWND dialog) {
  if (HWND edit = ::GetDlgItem(dialog, edt1)) return edit;
  if (HWND combo = ::GetDlgItem(dialog, cmb13)) return FindChild(combo, "Edit");
  return nullptr;
}

// What the second thread saw of the dialog before it answered.
struct Seen {
  std::string title;
  std::string filter;
  int listed = -1;
  bool found = false;
};

// Runs ChooseReplayFile on this thread while `answer` works the dialog
// from another one.
bool Choose(const std::string& folder, std::string* path, Seen* seen,
            const std::function<void(HWND)>& answer) {
  std::atomic<bool> finished{false};
  std::thread helper([&] {
    HWND dialog = nullptr;
    if (!WaitUntil([&] { return finished || (dialog = FindOwnDialog()) != nullptr; }, 20000) || dialog == nullptr) return;
    seen->found = true;
    // The folder's list fills after the dialog shows.
    HWND list = nullptr;
    WaitUntil([&] {
      list = FindChild(dialog, WC_LISTVIEWA);
      return list != nullptr && ::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) > 0;
    }, 5000);
    if (list != nullptr) seen->listed = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    char text[256] = {};
    ::GetWindowTextA(dialog, text, sizeof text);
    seen->title = text;
    if (HWND types = ::GetDlgItem(dialog, cmb1)) {
      ::GetWindowTextA(types, text, sizeof text);
      seen->filter = text;
    }
    answer(dialog);
  });
  ReplayPlatformWin32 platform("");
  const bool chosen = platform.ChooseReplayFile(folder, path);
  finished = true;
  helper.join();
  return chosen;
}

class OpenDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = folder_.Hold(MakeOwnTempFolder("hwmb-replay-open")) + "\\";
    WriteFile(folder + "hand.zqrep", "ZqRep");
    WriteFile(folder + "notes.txt", "not a replay");
  }
  TestFolderGuard folder_;
  std::string folder;  // ends in the separator
};

TEST_F(OpenDialogTest, ANameTypedInTheReplaysFolderGivesItsFullPath) {
  std::string path;
  Seen seen;
  const bool chosen = Choose(folder, &path, &seen, [](HWND dialog) {
    HWND name = NameBox(dialog);
    if (name == nullptr) return;
    // Typed as a user would: characters into the name box, then OK.
    ::SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    for (const char* c = "hand.zqrep"; *c != '\0'; ++c) ::SendMessageA(name, WM_CHAR, static_cast<unsigned char>(*c), 1);
    ::PostMessageA(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
  });
  ASSERT_TRUE(seen.found) << "no dialog appeared";
  EXPECT_TRUE(chosen);
  // The name alone resolves in the folder the dialog opened in.
  EXPECT_EQ(0, _stricmp((folder + "hand.zqrep").c_str(), path.c_str())) << path;
  // Only the replay is listed: the filter hides the text file.
  EXPECT_EQ(1, seen.listed);
  EXPECT_NE(std::string::npos, seen.filter.find("*.zqrep")) << seen.filter;
}

TEST_F(OpenDialogTest, CancelAndCloseChooseNothing) {
  const struct {
    const char* name;
    std::function<void(HWND)> answer;
  } cases[] = {
      {"cancel button", [](HWND d) { ::PostMessageA(::GetDlgItem(d, IDCANCEL), BM_CLICK, 0, 0); }},
      {"window closed", [](HWND d) { ::PostMessageA(d, WM_CLOSE, 0, 0); }},
  };
  for (const auto& c : cases) {
    std::string path = "unchanged";
    Seen seen;
    const bool chosen = Choose(folder, &path, &seen, c.answer);
    ASSERT_TRUE(seen.found) << c.name;
    EXPECT_FALSE(chosen) << c.name;
    EXPECT_EQ("unchanged", path) << c.name;
  }
}

}  // namespace
