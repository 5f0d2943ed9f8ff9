// The rich text page: a host window with a chat-like box (1000 lines, each
// with a picture and a link) and an edit box, using the real clipboard and
// the host window's input method context.
//
//   rich-text-page.exe [--shots dir]
//
// The private messages of RichTextPageProtocol.h answer what a test asks.
#include <windows.h>

#include <imm.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/core/host/LumenvarWnd.h"
#include "engine/core/object/AreaObject.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/core/resource/ResourceModule.h"
#include "engine/core/util/NameKey.h"
#include "engine/widgets/richtext/EditBox.h"
#include "tests/engine_richtext/RichTextPageProtocol.h"
#include "tests/engine_richtext/RichTextRig.h"

namespace {

class PageScene : public AreaObject {
 public:
  void OnLayout() override {
    // A further layout call must not build a second pair of boxes and insert the lines again.
    if (built_) return;
    built_ = true;
    // The picture is registered before the chat's lines, whose <z=pic> tags name it.
    if (ResourceModule* resources = GetResourceModule()) {
      const std::string bmp = MakeRichTestBmp(10, 10);
      uint8_t* data = new uint8_t[bmp.size()];
      std::memcpy(data, bmp.data(), bmp.size());
      NameKey key;
      resources->AddMemory(&key, "pic.bmp", data, uint32_t(bmp.size()));
    }
    FillBackground(0x303030);
    chat = new RichTextBox();
    Attach(chat);
    // MoveTo sets the centre: 260 with a width of 460 spans x 30 to 490, which leaves the edit
    // box's 500 to 780 free.
    chat->MoveTo(kPageChatX, kPageChatY);
    chat->Create(kPageChatWidth, kPageChatHeight, 0x607, 0);
    chat->SetFontSize(12);
    chat->SetTextColor(0);
    chat->SetFace("宋体");
    chat->Activate();
    chat->Refresh();
    for (int i = 1; i <= kPageChatLines; ++i) {
      char line[160];
      // The longest line, number 1000, has 63 bytes when a Chinese character takes two, so it fits
      // in 160. The <> ends the colour before the rest of the line.
      std::snprintf(line, sizeof line, "第%d行 <c=255>文字<>说明<z=pic> <url=http://example.cn/%d>\n", i, i);
      chat->InsertText(line);
    }
    chat->ScrollToEnd();
    edit = new EditBox();
    Attach(edit);
    edit->MoveTo(kPageEditX, kPageEditY);
    edit->Create(kPageEditWidth, kPageEditHeight, 0x2000);
    edit->SetTextColor(0x202020);
    edit->Activate();
    edit->Refresh();
  }
  // Both stay null until the first layout; PageWindow checks for that before it answers.
  RichTextBox* chat = nullptr;
  EditBox* edit = nullptr;

 private:
  bool built_ = false;
};

class PageWindow : public CLumenvarWnd {
 public:
  std::string shotDir = ".";
  // Set by main after the window exists, so messages that arrive earlier find it null.
  PageScene* scene = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Relies on the PageMessage values being contiguous, from 0x8001 to 0x800C. A message added
    // after kPageChatSelected needs this upper bound moved.
    if (message >= kPageShot && message <= kPageChatSelected) return Answer(message, wParam);
    if (message == WM_DESTROY) {
      // The base class handles the destruction first; the quit message then ends the loop in main.
      const LRESULT r = CLumenvarWnd::WindowProc(message, wParam, lParam);
      PostQuitMessage(0);
      return r;
    }
    return CLumenvarWnd::WindowProc(message, wParam, lParam);
  }

 private:
  LRESULT Answer(UINT message, WPARAM wParam) {
    // -1 tells the asker that the page is not built yet, so it can ask again.
    if (!scene || !scene->chat || !scene->edit) return -1;
    RichTextBox* chat = scene->chat;
    EditBox* edit = scene->edit;
    switch (message) {
      case kPageShot:
        return WriteShot(static_cast<int>(wParam)) ? 1 : 0;
      case kPageFocusEdit:
        edit->Clear();
        edit->SetFocus();
        return 1;
      case kPageEditText: {
        // The text is a heap copy that the caller frees. The atom made from it carries at most 255
        // bytes, and 0 stands for no text.
        char* text = edit->GetPlainText();
        const ATOM atom = text && *text ? GlobalAddAtomA(text) : 0;
        std::free(text);
        return atom;
      }
      case kPageEditSegments:
        return edit->GetSegmentCount();
      case kPageEditFirstFlags:
        return edit->GetFirstSegment() ? LRESULT(edit->GetFirstSegment()->flags) : -1;
      case kPageComposition: {
        HIMC context = ImmGetContext(m_hWnd);
        if (!context) return -1;
        COMPOSITIONFORM form;
        std::memset(&form, 0, sizeof form);
        const BOOL got = ImmGetCompositionWindow(context, &form);
        // Released before the result is judged, so both returns below leave no context held.
        ImmReleaseContext(m_hWnd, context);
        // The point in the form has a meaning for this test only in the CFS_POINT style.
        if (!got || form.dwStyle != CFS_POINT) return -1;
        return MAKELONG(form.ptCurrentPos.x, form.ptCurrentPos.y);
      }
      case kPageCaret: {
        CanvasObject* caret = edit->GetCaretCanvas();
        if (!caret) return -1;
        // Packed like the composition point, low word x and high word y, so the two answers can be
        // compared directly.
        return MAKELONG(int32_t(caret->GetLeft()), int32_t(caret->GetTop()));
      }
      case kPageChatScroll:
        return chat->GetScrollY();
      case kPageLastLineY: {
        RichSegment* last = chat->GetLastSegment();
        if (!last) return -1;
        // The last line break's line: the last text line.
        return LRESULT(int32_t(chat->GetTextCanvas()->GetTop()) + last->lineTop - chat->GetScrollY() + 6);
      }
      case kPageChatLeft:
        return LRESULT(int32_t(chat->GetTextCanvas()->GetLeft()));
      case kPageChatSelected:
        return chat->GetSelectionStart() ? 1 : 0;
      case kPageForeground:
        return SetForegroundWindow(m_hWnd) ? 1 : 0;
      default:
        return -1;
    }
  }
  // The client area through the window's device context into a 32-bit DIB,
  // written as a PNG.
  bool WriteShot(int n) {
    const int w = GetWidth(), h = GetHeight();
    if (w <= 0 || h <= 0) return false;
    HDC windowDc = ::GetDC(m_hWnd);
    HDC memoryDc = ::CreateCompatibleDC(windowDc);
    BITMAPINFO bi;
    std::memset(&bi, 0, sizeof bi);
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // A negative height makes the bitmap top-down, the row order in which the PNG writer reads its
    // pixels.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(windowDc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (dib && bits) {
      // The old bitmap is kept to be selected back, since a bitmap must not be deleted while a
      // device context holds it.
      HGDIOBJ old = ::SelectObject(memoryDc, dib);
      ::BitBlt(memoryDc, 0, 0, w, h, windowDc, 0, 0, SRCCOPY);
      const uint8_t* p = static_cast<const uint8_t*>(bits);
      std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
      for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
        // The DIB stores blue, green, red and an unused byte, so the first and third swap places.
        // Alpha is set to 255 because that fourth byte holds no usable opacity.
        rgba[i * 4 + 0] = p[i * 4 + 2];
        rgba[i * 4 + 1] = p[i * 4 + 1];
        rgba[i * 4 + 2] = p[i * 4 + 0];
        rgba[i * 4 + 3] = 255;
      }
      const std::string path = shotDir + "\\shot-" + std::to_string(n) + ".png";
      ok = stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4) != 0;
      ::SelectObject(memoryDc, old);
    }
    if (dib) ::DeleteObject(dib);
    ::DeleteDC(memoryDc);
    ::ReleaseDC(m_hWnd, windowDc);
    return ok;
  }
};

}  // namespace

int main(int argc, char** argv) {
  PageWindow window;
  // Options come in pairs; the bound i + 1 < argc keeps a last option without a value from reading
  // past the end.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--shots")) window.shotDir = argv[i + 1];
  }
  RECT r = {0, 0, kPageClientWidth, kPageClientHeight};
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  // Grows the rectangle by caption and borders so that the client area stays 800 x 600. That makes
  // left and top negative, and the offset then puts the outer corner at (40, 40).
  AdjustWindowRectEx(&r, style, FALSE, 0);
  OffsetRect(&r, 40 - r.left, 40 - r.top);
  if (!window.Create(kPageWindowTitle, style, 0, r, nullptr)) {
    std::fprintf(stderr, "rich-text-page: the window could not be made\n");
    return 1;
  }
  window.ShowWindow(SW_SHOW);
  window.UpdateWindow();
  // Stored in the window before Initialize, so messages can be answered as soon as the layout has
  // made both boxes.
  window.scene = new PageScene();
  window.Initialize(window.scene, nullptr);
  MSG msg;
  // GetMessageA gives 0 for the quit message and -1 for an error; both end the loop.
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
