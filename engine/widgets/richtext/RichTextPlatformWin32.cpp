// The rich text box's window-system calls in the Windows build.
#include <windows.h>

#include <imm.h>
#include <shellapi.h>

#include <cstring>

#include "engine/widgets/richtext/RichTextPlatform.h"

namespace {

class Win32RichTextPlatform : public RichTextPlatform {
 public:
  bool SetClipboardText(void* window, const std::string& text) override {
    // The extra byte, zeroed by the allocation, is the terminator that CF_TEXT needs; the copy
    // below does not write one.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
    if (!block) return false;
    char* bytes = static_cast<char*>(GlobalLock(block));
    if (!bytes) {
      GlobalFree(block);
      return false;
    }
    std::memcpy(bytes, text.data(), text.size());
    GlobalUnlock(block);
    // The block is filled before the clipboard is opened, so a failed allocation leaves the old
    // contents in place.
    if (!OpenClipboard(static_cast<HWND>(window))) {
      GlobalFree(block);
      return false;
    }
    // Emptying also makes the window the clipboard's owner, so it has to come between opening and
    // setting the data.
    EmptyClipboard();
    const bool given = SetClipboardData(CF_TEXT, block) != nullptr;
    CloseClipboard();
    // Once given, the block belongs to the clipboard.
    if (!given) GlobalFree(block);
    return given;
  }

  bool GetClipboardText(std::string* out) override {
    // On a false return the caller's string is left as it was.
    if (!OpenClipboard(nullptr)) return false;
    bool got = false;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
      if (const char* bytes = static_cast<const char*>(GlobalLock(data))) {
        // Never read past the block, terminated or not.
        const size_t room = GlobalSize(data);
        out->assign(bytes, strnlen(bytes, room));
        // The handle still belongs to the clipboard, so it is unlocked but not freed, and it is
        // used only while the clipboard is open.
        GlobalUnlock(data);
        got = true;
      }
    }
    CloseClipboard();
    return got;
  }

  // GetKeyState answers as of the last input message this thread took, which keeps it in step with
  // the key press being handled.
  bool IsControlDown() override { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

  void SetCompositionPoint(void* window, int32_t x, int32_t y) override {
    HWND hwnd = static_cast<HWND>(window);
    if (!hwnd) return;
    // Each context obtained must be released with the same window; a window without one is left
    // alone.
    HIMC context = ImmGetContext(hwnd);
    if (!context) return;
    COMPOSITIONFORM form;
    std::memset(&form, 0, sizeof form);
    form.dwStyle = CFS_POINT;
    form.ptCurrentPos.x = x;
    form.ptCurrentPos.y = y;
    ImmSetCompositionWindow(context, &form);
    ImmReleaseContext(hwnd, context);
  }

  void OpenAddress(const std::string& address) override {
    // One quoted argument: the address was checked to hold no quote.
    const std::string argument = "\"" + address + "\"";
    ShellExecuteA(nullptr, nullptr, "iexplore", argument.c_str(), nullptr, SW_SHOWNORMAL);
  }
};

}  // namespace

RichTextPlatform& DefaultRichTextPlatform() {
  // Built on the first call and kept until exit, so the reference handed out stays valid.
  static Win32RichTextPlatform platform;
  return platform;
}
