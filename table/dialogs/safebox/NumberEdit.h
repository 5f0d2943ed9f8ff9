// The digits-only edit box of the amount inputs and the key pad's display:
// the keyboard types only digit keys (and edits at all only with flag
// kNumberEditKeys), inserted text can be bold, and a maximum length cuts
// what goes beyond it before the caret.
//
// Portable.
#pragma once

#include <cstdint>

#include "engine/widgets/richtext/EditBox.h"

enum NumberEditFlag : uint32_t {
  kNumberEditKeys = 0x1,  // the keyboard may type and edit
  kNumberEditBold = 0x2,  // inserted text is wrapped in "<e=b>...<>"
  kNumberEditSpare = 0x4, // kept with the others, read by nobody
  kNumberEditDefault = 0x7,
};

class NumberEdit : public EditBox {
 public:
  NumberEdit() = default;
  ~NumberEdit() override = default;

  // Refused at the maximum length; else inserted at the caret, and while
  // the text is longer than the maximum the character before the caret
  // goes (whole double-byte characters), until nothing before it is left.
  void InsertText(const char* text) override;
  // Only with kNumberEditKeys, only a digit key (0x30-0x39 or the numeric
  // keypad's 0x60-0x69) typing a digit.
  void OnChar(const InputState* snapshot) override;
  void OnKeyDown(const InputState* snapshot) override;
  // Takes the focus and shows the caret where it is, without raising the
  // box; a shown hint goes (the box is cleared for typing).
  void SetFocus() override;

  void SetEditFlags(uint32_t flags) { editFlags_ = flags; }
  uint32_t GetEditFlags() const { return editFlags_; }
  // Bytes of plain text at most; 0 or less: no limit.
  void SetMaxLength(int32_t n) { maxLength_ = n; }
  int32_t GetMaxLength() const { return maxLength_; }
  // The plain text as a string.
  std::string Text() const;

 private:
  uint32_t editFlags_ = kNumberEditDefault;
  int32_t maxLength_ = 0;
};
