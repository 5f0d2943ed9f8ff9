/*
 * Narrows an edit box to digits from the keyboard and to a maximum length. The two rules are
 * separate: the key handlers filter what is typed, while InsertText applies the limit to text from
 * any caller and does not check for digits.
 */
#include "table/dialogs/safebox/NumberEdit.h"

#include <cstdlib>
#include <string>

#include "engine/core/input/InputModule.h"

namespace {
bool IsDigitKey(uint32_t key) { return (key >= 0x30 && key <= 0x39) || (key >= 0x60 && key <= 0x69); }
}  // namespace

void NumberEdit::InsertText(const char* text) {
  if (text == nullptr || *text == '\0') return;
  // Full means refused outright; below the limit the text goes in whole and is then trimmed. With
  // a maximum of 4, "123" and "45" inserted at the end make "12345", and the 5 before the caret
  // goes.
  if (maxLength_ > 0 && GetByteLength() >= maxLength_) {
    OnLengthRefused();
    return;
  }
  if (editFlags_ & kNumberEditBold) {
    RichTextBox::InsertText(("<e=b>" + std::string(text) + "<>").c_str());
  } else {
    RichTextBox::InsertText(text);
  }
  if (maxLength_ <= 0) return;
  bool cut = false;
  while (GetByteLength() > maxLength_) {
    // The caret sits after the inserted text; what lies before it is the
    // overflow. A caret at the very start leaves nothing to remove.
    RichSegment* caret = GetCaretSegment();
    RichSegment* before = caret != nullptr ? SegmentBefore(caret) : GetLastSegment();
    if (before == nullptr) break;
    DeleteRange(before, before->next);
    cut = true;
  }
  if (cut) {
    Recount();
    RequestRedraw();
  }
}

void NumberEdit::OnChar(const InputState* in) {
  if (!(editFlags_ & kNumberEditKeys) || in == nullptr) return;
  if (!IsDigitKey(in->lastKeyDown)) return;
  // The key code alone is not enough: with Shift held, a digit key can produce a character such as
  // '%'.
  if (in->lastChar[0] < '0' || in->lastChar[0] > '9') return;
  EditBox::OnChar(in);
}

void NumberEdit::OnKeyDown(const InputState* in) {
  if (!(editFlags_ & kNumberEditKeys) || in == nullptr) return;
  EditBox::OnKeyDown(in);
}

void NumberEdit::SetFocus() {
  SetFocusObject(GetId());
  PlaceCaret(GetCaretSegment());
  RemoveHint();
}

std::string NumberEdit::Text() const {
  char* plain = GetPlainText();
  std::string text = plain != nullptr ? plain : "";
  // The plain text is a buffer this method must free, so it is copied into the string first.
  // Freeing null does nothing.
  std::free(plain);
  return text;
}
