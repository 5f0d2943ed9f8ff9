// Rich text page: a chat-like box of 1000 lines, each with a picture and a
// link, and a single-line edit box, on the real clipboard and the host
// window's input method context. The page answers the edit box's plain
// text (as a global atom), its segments, the composition form and the
// caret, and where the chat's lines stand.
#include <windows.h>

#include <imm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/object/AreaObject.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/core/util/GameCore.h"
#include "engine/widgets/richtext/EditBox.h"
#include "tests/engine_widgets/WidgetArt.h"
#include "tests/widget_gallery/GalleryPage.h"
#include "tests/widget_gallery/GalleryProtocol.h"

namespace {

class RichTextPage : public GalleryPage {
 public:
  void Build(AreaObject* scene) override {
    scene_ = scene;
    chat_ = new RichTextBox();
    scene->Attach(chat_);
    chat_->MoveTo(kRichChatX, kRichChatY);
    chat_->Create(kRichChatWidth, kRichChatHeight, 0x607, 0);
    chat_->SetFontSize(12);
    chat_->SetTextColor(0);
    chat_->SetFace("宋体");
    for (int i = 1; i <= kRichChatLines; ++i) {
      char line[200];
      // snprintf cuts a line at 199 bytes plus the terminator, so a longer picture name cannot
      // overrun the buffer. The line's number goes into both its text and its link.
      std::snprintf(line, sizeof line, "第%d行 <c=255>文字<>说明<z=%s> <url=http://example.cn/%d>\n", i,
                    widget_art::kGrip, i);
      chat_->InsertText(line);
    }
    // Scrolled after the last insertion, so that the chat opens at its newest lines.
    chat_->ScrollToEnd();
    Keep(chat_);
    edit_ = new EditBox();
    scene->Attach(edit_);
    edit_->MoveTo(kRichEditX, kRichEditY);
    edit_->Create(kRichEditWidth, kRichEditHeight, 0x2000);
    edit_->SetTextColor(0x202020);
    Keep(edit_);
  }
  void Show() override {
    // The base class activates and refreshes both boxes before they are drawn.
    GalleryPage::Show();
    chat_->Draw(false);
    edit_->Draw(false);
  }
  int32_t Query(int32_t key) override {
    // Stays null when the scene has no core; the composition query then answers -1 and the
    // foreground query 0.
    HWND window = static_cast<HWND>(scene_->GetCore() ? scene_->GetCore()->GetWindow() : nullptr);
    switch (key) {
      case kQueryFocusEdit:
        edit_->Clear();
        edit_->SetFocus();
        return 1;
      case kQueryEditText: {
        char* text = edit_->GetPlainText();
        // The atom table keeps its own copy of the text, so the buffer can be freed right after. A
        // null or empty text answers 0, and so does one over 255 bytes, which GlobalAddAtomA
        // refuses. The atom outlives this call until the asker deletes it.
        const ATOM atom = text && *text ? GlobalAddAtomA(text) : 0;
        std::free(text);
        return atom;
      }
      case kQueryEditSegments:
        return edit_->GetSegmentCount();
      case kQueryEditFirstFlags:
        return edit_->GetFirstSegment() ? static_cast<int32_t>(edit_->GetFirstSegment()->flags) : -1;
      case kQueryComposition: {
        HIMC context = window ? ImmGetContext(window) : nullptr;
        if (!context) return -1;
        COMPOSITIONFORM form;
        std::memset(&form, 0, sizeof form);
        const BOOL got = ImmGetCompositionWindow(context, &form);
        // Released before the result is looked at, so that both the failing and the successful
        // return have given the context back.
        ImmReleaseContext(window, context);
        // ptCurrentPos is taken as an answer only for the point style; under another style the
        // page answers -1.
        if (!got || form.dwStyle != CFS_POINT) return -1;
        // Two 16-bit halves carry the point, x in the low one: x 510 and y 80 give 80 * 65536 +
        // 510 = 5243390.
        return MAKELONG(form.ptCurrentPos.x, form.ptCurrentPos.y);
      }
      case kQueryCaret: {
        CanvasObject* caret = edit_->GetCaretCanvas();
        if (!caret) return -1;
        return MAKELONG(static_cast<int32_t>(caret->GetLeft()), static_cast<int32_t>(caret->GetTop()));
      }
      case kQueryChatScroll:
        return chat_->GetScrollY();
      case kQueryLastLineY: {
        RichSegment* last = chat_->GetLastSegment();
        if (!last) return -1;
        // Turns the line's top within the scrolled text into a window position, then goes 6 pixels
        // down into the line. With the canvas top at 50, lineTop 19980 and scroll 19500, the
        // answer is 50 + 19980 - 19500 + 6 = 536.
        return static_cast<int32_t>(chat_->GetTextCanvas()->GetTop()) + last->lineTop - chat_->GetScrollY() + 6;
      }
      case kQueryChatLeft:
        return static_cast<int32_t>(chat_->GetTextCanvas()->GetLeft());
      case kQueryForeground:
        // Windows may refuse the foreground to a process, in which case this answers 0.
        return window && SetForegroundWindow(window) ? 1 : 0;
      case kQueryChatSelected:
        return chat_->GetSelectionStart() ? 1 : 0;
      default:
        return -1;
    }
  }

 private:
  AreaObject* scene_ = nullptr;
  RichTextBox* chat_ = nullptr;
  EditBox* edit_ = nullptr;
};

const GalleryPageRegistration kRegistration(kPageRichText, [] { return std::unique_ptr<GalleryPage>(new RichTextPage()); });

}  // namespace
