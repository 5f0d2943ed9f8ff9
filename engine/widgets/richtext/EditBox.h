// The engine's text input: a rich text box made editable and selectable
// that takes typed characters, handles the editing and caret keys, keeps an
// input history, limits the length in bytes, shows a hint until the user
// acts and reports each finished text to a target object.
//
// Everything the player puts in is read as markup, with object tags
// declined: a typed character goes in as it is (each keystroke is its own
// insert, so a typed "<" or "#" is one character), while a pasted text or a
// recalled history entry may carry format tags and colour codes ("#r"
// followed by text colours it). Texts from the network never come in here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/widgets/richtext/RichTextBox.h"

struct InputState;

class EditBox : public RichTextBox {
 public:
  EditBox() = default;
  ~EditBox() override = default;

  // Own virtual operations, in slot order.
  virtual void Create(int32_t width, int32_t height, uint32_t style);
  // The submit event goes to {target, code, the plain text (a heap copy the
  // receiver frees), this box}; with hide, the box hides after a submit.
  virtual void SetSubmitTarget(uint32_t targetId, uint32_t code, bool hide);
  virtual int32_t OnKey(uint32_t key, uint32_t keyData);
  virtual void OnEnter();
  virtual void Submit();
  virtual void AddHistory(const char* text);
  virtual void OnChar(const InputState* snapshot);
  virtual void OnKeyDown(const InputState* snapshot);
  virtual void PasteText();
  virtual void FocusNext();
  virtual void OnEscape();
  virtual void OnLengthRefused() {}
  // A new zero-terminated buffer (std::malloc) owned by the caller: each
  // double-byte character its 2 bytes, each single-byte character its byte,
  // each object "[控件]".
  virtual char* GetPlainText() const;
  virtual int32_t GetByteLength() const;
  virtual void SetPassword(bool on);
  virtual void SetNextFocus(EditBox* next);
  virtual void SetFocus();
  virtual void DisableInput();
  virtual void EnableInput();
  virtual void ShowHint(const char* text, uint32_t color);

  // Replaced operations.
  int32_t HandleEvent(EventRecord* record) override;
  int32_t InsertObjectTag(std::string tag) override;
  void InsertText(const char* text) override;
  void OnLeftDown(int32_t x, int32_t y) override;
  using RichTextBox::Create;
  using RichTextBox::OnKeyDown;

  // Maximum length in bytes of the plain text; -1 or 0: no limit.
  void SetMaxLength(int32_t n) { maxLength_ = n; }
  bool IsHintShown() const { return hintShown_; }
  const std::vector<std::string>& GetHistory() const { return history_; }
  int32_t GetHistoryIndex() const { return historyIndex_; }

 protected:
  // Removes a shown hint (the box is cleared).
  void RemoveHint();

 private:

  bool hintShown_ = false;
  bool hideAfterSubmit_ = false;
  EditBox* next_ = nullptr;
  int32_t singleLine_ = 0;
  uint32_t targetId_ = 0;
  uint32_t targetCode_ = 0;
  std::vector<std::string> history_;
  int32_t historyIndex_ = 0;
  int32_t maxLength_ = -1;
};
