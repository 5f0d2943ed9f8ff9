// The side panel's bottom bar "InputBar": the chat input box (a one-line
// edit box with history), the send button, the quick-chat button with its
// menu of ready phrases, and the row of the panel's small buttons. The bar
// sends nothing itself: its parts report their commands to the side panel
// (80000075 send, 80000076 a submitted line, 80000077 the quick-chat
// button, 80000078 a phrase). It also carries the safe-box quick set: the
// quick amounts and the move of silver that sets the game silver to one of
// them (InputBarQuickSet.cpp).
//
// Portable.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "table/dialogs/safebox/KeyPadOwner.h"
#include "table/frame/PanelBar.h"
#include "table/frame/QuickAmounts.h"

class CanvasObject;
class EditBox;
class ImageButton;
class ListMenu;
class PopupMenu;
class SafeBoxDialogs;
class SafeBoxHost;

enum InputBarEvent : uint32_t {
  kInputBarSend = 80000075,
  kInputBarSubmit = 80000076,
  kInputBarQuickChat = 80000077,
  kInputBarPhrase = 80000078,
  // 80000079 (the safe box), 80000080 (the quick-amount dialog) and
  // 80000021 (the key pad's OK) are the safe-box dialogs' codes.
  kQuickSetAmount = 80000081,
  kQuickSetTarget = 80000082,
  kQuickSetMenuFocusLost = 80010000,
};

constexpr int kInputBarItems = 20;

class InputBar : public PanelBar, public KeyPadOwner {
 public:
  // The side panel that receives the bar's commands.
  explicit InputBar(uint32_t panelId);
  ~InputBar() override;

  void OnCreate() override;
  int32_t HandleEvent(EventRecord* record) override;

  void Layout() override;
  // False (and not shown) when all 20 places are taken.
  virtual bool AddBarItem(SceneObject* item);
  // Into the edit box, which then takes the focus.
  virtual void InsertInputText(const char* text);
  virtual void ClearInput();
  // Enter in the edit box: it submits its line to the panel.
  virtual void SendTyped();
  virtual void AddPhrase(const char* text);
  virtual void ToggleQuickChatMenu();

  // --- The safe-box quick set ---
  // The quick-set menu: six amount items, "快速设银" and "保 险 箱".
  virtual void CreateQuickSetMenu(int32_t itemWidth, int32_t itemHeight);
  // Shows the quick-set menu above the input bar with the safe-box button
  // checked; a second call (button checked) hides it; false hides it.
  virtual void ShowQuickSetMenu(bool show);
  // The amount items' captions; disabled outside safe-box rooms.
  virtual void UpdateQuickAmountItems();
  // The six amounts of the per-user file (section "FIXDEPOSIT").
  virtual void LoadQuickAmounts();
  // Sets the game silver to the target: the excess is saved, a lack taken
  // out once the key pad's result arrives (or at once without a
  // protection password).
  virtual void SetSilverTo(int32_t target);
  // Takes out what the target lacks, with the key pad's result.
  virtual void TakeSilver(int32_t target, int32_t keyPadResult);
  const QuickAmounts& GetQuickAmounts() const { return amounts_; }
  // The target a shown key pad's OK will take for (a new SetSilverTo
  // replaces it); false when no take waits.
  bool PendingTake(int32_t* target) const;

  // The protection-password key pad (mode 1: its OK, 80000021, comes back
  // to the bar; mode 0 is the take dialog's). Its result is never logged.
  void ShowKeyPad(int show, int32_t challenge, int mode) override;
  int32_t GetKeyPadValue() const override;
  // The safe box, the quick-amount dialog and the key pad, made on first
  // use; null without the application's safe-box side.
  SafeBoxDialogs* Dialogs();

  // True when the edit box holds anything.
  bool HasInputContent() const;
  EditBox* GetEditBox() const { return edit_; }
  ImageButton* GetSendButton() const { return send_; }
  ImageButton* GetQuickChatButton() const { return quickChat_; }
  ListMenu* GetQuickChatMenu() const { return menu_; }
  // Null until CreateQuickSetMenu.
  PopupMenu* GetQuickSetMenu() const { return quickSetMenu_; }
  CanvasObject* GetInputBox() const { return inputBox_; }
  CanvasObject* GetBodyCanvas() const { return body_; }
  SceneObject* GetBarItem(int index) const { return items_[index]; }
  const std::list<std::string>& Phrases() const { return phrases_; }

 protected:
  virtual void OpenSafeBox();
  virtual void OpenQuickSetDialog();
  // The open dialogs are centred again on the paint surface.
  virtual void RecentreDialogs();
  // The player's game silver (word 20 of the own seat's record).
  int32_t OwnSilver() const;
  void ShowResult(const char* text);

 private:
  ImageButton* MakeButton(const char* picture, uint32_t code);
  SafeBoxHost* SafeBox() const;

  uint32_t panelId_;
  std::list<std::string> phrases_;  // the menu items point at these texts
  SceneObject* items_[kInputBarItems] = {};
  EditBox* edit_ = nullptr;
  ImageButton* quickChat_ = nullptr;
  ImageButton* send_ = nullptr;
  ListMenu* menu_ = nullptr;
  CanvasObject* body_ = nullptr;
  CanvasObject* inputBox_ = nullptr;
  QuickAmounts amounts_ = {};
  PopupMenu* quickSetMenu_ = nullptr;
  bool takePending_ = false;
  int32_t takeTarget_ = 0;
  std::unique_ptr<SafeBoxDialogs> dialogs_;
};
