/*
 * Turns key and character events into edits of a rich text box and hands the result to a target.
 * HandleEvent sends key presses to OnKeyDown, where OnKey has the first say and the base class
 * gets what it declines, and characters to OnChar. Typed, pasted and recalled text all pass
 * through InsertText, which holds the length limit. Submit copies the text out, adds it to the
 * history when the style asks for that, and sends it; with kRichStyleSubmitOnChange it also runs
 * after typing, deleting and pasting.
 */
#include "engine/widgets/richtext/EditBox.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/scene/EngineEvent.h"
#include "engine/core/input/InputModule.h"
#include "engine/widgets/richtext/RichTextPlatform.h"

namespace {

constexpr uint32_t kEditOwnStyle = kRichStyleEditable | kRichStyleSelectable | kRichStyleAutoScroll |
                                   kRichStyleImmediate;
constexpr const char* kObjectText = "[控件]";

// Windows virtual-key codes; a letter has the code of its ASCII capital, so V is 86.
enum Key : uint32_t {
  kKeyBack = 8,
  kKeyTab = 9,
  kKeyEnter = 13,
  kKeyEscape = 27,
  kKeyLeft = 37,
  kKeyUp = 38,
  kKeyRight = 39,
  kKeyDown = 40,
  kKeyDelete = 46,
  kKeyV = 86,
};

}  // namespace

void EditBox::Create(int32_t width, int32_t height, uint32_t style) {
  singleLine_ = (style & kRichStyleSingleLine) ? 1 : 0;
  RichTextBox::Create(width, height, style | kEditOwnStyle, 0x200);
  // The font is two less than the box height: a height of 20 gives size 18.
  SetFontSize(height - 2);
  SetFocusable(true);
  SubscribeSelf(kEventChar);
  RequestRedraw();
}

void EditBox::SetSubmitTarget(uint32_t targetId, uint32_t code, bool hide) {
  targetId_ = targetId;
  targetCode_ = code;
  hideAfterSubmit_ = hide;
}

int32_t EditBox::HandleEvent(EventRecord* e) {
  if (!e) return 1;
  const InputState* in = reinterpret_cast<const InputState*>(e->data);
  switch (e->code) {
    case kEventKeyDown:
      if (in) OnKeyDown(in);
      return 1;
    case kEventChar:
      if (in) OnChar(in);
      return 1;
    default:
      return RichTextBox::HandleEvent(e);
  }
}

void EditBox::RemoveHint() {
  if (!hintShown_) return;
  Clear();
  hintShown_ = false;
}

void EditBox::OnKeyDown(const InputState* in) {
  // The hint goes before the key acts, so the key edits an empty box and not the hint's text.
  RemoveHint();
  if (!OnKey(in->lastKeyDown, in->keyFlags)) RichTextBox::OnKeyDown(in->lastKeyDown, in->keyFlags);
}

int32_t EditBox::OnKey(uint32_t key, uint32_t) {
  const bool recall = (GetStyle() & kRichStyleSingleLine) && (GetStyle() & kRichStyleHistory) &&
                      !history_.empty();
  switch (key) {
    case kKeyBack:
      DeleteBackward();
      if (GetStyle() & kRichStyleSubmitOnChange) Submit();
      return 1;
    case kKeyTab:
      FocusNext();
      return 1;
    case kKeyEnter:
      OnEnter();
      return 1;
    case kKeyEscape:
      OnEscape();
      return 1;
    case kKeyLeft:
      CaretLeft();
      return 1;
    case kKeyRight:
      CaretRight();
      return 1;
    case kKeyUp:
    case kKeyDown:
      if (recall) {
        const uint32_t n = static_cast<uint32_t>(history_.size());
        const uint32_t i = static_cast<uint32_t>(historyIndex_);
        // The index wraps at both ends: with three entries, Up from 0 gives (0 - 1 + 3) % 3 = 2
        // and Down from 2 gives 0. Adding n before the remainder undoes the unsigned wrap of 0 -
        // 1.
        historyIndex_ = static_cast<int32_t>(key == kKeyUp ? (i - 1 + n) % n : (i + 1 + n) % n);
        Clear();
        InsertText(history_[size_t(historyIndex_)].c_str());
        SelectAll();
      } else if (key == kKeyUp) {
        CaretUp();
      } else {
        CaretDown();
      }
      return 1;
    case kKeyDelete:
      DeleteForward();
      if (GetStyle() & kRichStyleSubmitOnChange) Submit();
      return 1;
    case kKeyV:
      // Without Ctrl the key is declined here; the letter itself arrives as a character event.
      if (!GetRichTextPlatform().IsControlDown()) return 0;
      PasteText();
      return 1;
    default:
      return 0;
  }
}

void EditBox::OnChar(const InputState* in) {
  char typed[4] = {0, 0, 0, 0};
  // Three bytes are copied, so the fourth stays 0 and ends the string.
  std::memcpy(typed, in->lastChar, 3);
  InsertText(typed);
  if (GetStyle() & kRichStyleSubmitOnChange) Submit();
}

void EditBox::InsertText(const char* text) {
  if (maxLength_ > 0 && GetByteLength() >= maxLength_) {
    OnLengthRefused();
    return;
  }
  if (maxLength_ <= 0 || !text || !*text) {
    RichTextBox::InsertText(text);
    return;
  }
  // Only what fits goes in (the text's first characters), so a long paste
  // costs what the box can hold, not its own length.
  PrepareInsert();
  // The room is measured after PrepareInsert, on the content as that call leaves it: a maximum of
  // 10 with 7 bytes held gives a budget of 3.
  SetInsertBudget(maxLength_ - GetByteLength());
  RichTextBox::InsertText(text);
  // The budget is for this insert alone; the branch for no limit above does not set one and would
  // meet a leftover.
  SetInsertBudget(-1);
}

int32_t EditBox::InsertObjectTag(std::string) { return 0; }

void EditBox::OnEnter() {
  if ((GetStyle() & kRichStyleSingleLine) && targetId_ && targetCode_) {
    Submit();
    if (hideAfterSubmit_) {
      Deactivate();
      Refresh();
    }
    return;
  }
  InsertText("\r\n");
}

void EditBox::Submit() {
  char* text = GetPlainText();
  if (!text) return;
  if (GetStyle() & kRichStyleHistory) AddHistory(text);
  // Nobody would free the text for a target that does not exist.
  if (!targetId_ || !targetCode_ || !FindById(targetId_)) {
    std::free(text);
    return;
  }
  // Ownership of the buffer passes with the event, so text must not be touched after SendEvent.
  EventRecord e = MakeEventRecord(targetId_, targetCode_, reinterpret_cast<intptr_t>(text),
                                  reinterpret_cast<intptr_t>(this));
  SendEvent(&e);
}

void EditBox::AddHistory(const char* text) {
  if (!(GetStyle() & kRichStyleHistory) || !text) return;
  history_.emplace_back(text);
  historyIndex_ = static_cast<int32_t>(history_.size()) - 1;
}

void EditBox::PasteText() {
  std::string text;
  if (GetRichTextPlatform().GetClipboardText(&text)) InsertText(text.c_str());
  if (GetStyle() & kRichStyleSubmitOnChange) Submit();
}

void EditBox::FocusNext() {
  if (next_) next_->SetFocus();
}

void EditBox::OnEscape() { SetFocusObject(0); }

int32_t EditBox::GetByteLength() const {
  int32_t n = 0;
  for (const RichSegment* s = first_; s; s = s->next) n += s->PlainBytes();
  return n;
}

char* EditBox::GetPlainText() const {
  const size_t length = static_cast<size_t>(GetByteLength());
  // The extra zeroed byte is the terminator. The loop below checks only where a segment starts, so
  // PlainBytes must count exactly what is written for it: one double-byte character and one letter
  // make a length of 3 in a buffer of 4.
  char* out = static_cast<char*>(std::calloc(length + 1, 1));
  if (!out) return nullptr;
  size_t at = 0;
  for (const RichSegment* s = first_; s && at < length; s = s->next) {
    if (s->flags & kRichDoubleByte) {
      std::memcpy(out + at, s->Text(), 2);
      at += 2;
    } else if (s->flags & kRichSingleByte) {
      out[at++] = s->Text()[0];
    } else {
      const size_t n = std::strlen(kObjectText);
      std::memcpy(out + at, kObjectText, n);
      at += n;
    }
  }
  return out;
}

// Only the style changes: GetPlainText and Submit still give the real text.
void EditBox::SetPassword(bool on) {
  if (on) {
    style_ |= kRichStylePassword;
  } else {
    style_ &= ~kRichStylePassword;
  }
  RequestRedraw();
}

void EditBox::SetNextFocus(EditBox* next) { next_ = next; }

void EditBox::SetFocus() {
  BringToFront();
  SetFocusObject(GetId());
  PlaceCaret(GetCaretSegment());
  RemoveHint();
}

// Cuts off the user's keys and characters; InsertText still works when called directly.
void EditBox::DisableInput() {
  style_ &= ~kRichStyleSelectable;
  Unsubscribe(kEventChar);
  Unsubscribe(kEventKeyDown);
}

void EditBox::EnableInput() {
  style_ |= kRichStyleSelectable;
  // Unsubscribing first keeps a repeated call from leaving two subscriptions, which could insert
  // each character twice.
  Unsubscribe(kEventChar);
  Unsubscribe(kEventKeyDown);
  SubscribeSelf(kEventChar);
  SubscribeSelf(kEventKeyDown);
}

void EditBox::ShowHint(const char* text, uint32_t color) {
  Clear();
  const uint32_t remembered = GetFormat().color;
  SetTextColor(color);
  // The hint takes the normal insert path, so a set maximum length cuts it too.
  InsertText(text);
  hintShown_ = true;
  SetTextColor(remembered);
}

void EditBox::OnLeftDown(int32_t x, int32_t y) {
  RichTextBox::OnLeftDown(x, y);
  if (hintShown_) Clear();
}
