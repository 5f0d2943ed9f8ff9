// The safe box at the table ("保险箱"): its balance under an advert banner
// (a click opens the pay page), a help text, and the buttons that open the
// take and save dialogs, disabled in rooms that do not allow transfers.
// The input bar makes it on the first opening and keeps it; closing only
// hides it.
//
// Portable.
#pragma once

#include <cstdint>
#include <string>

#include "table/dialogs/safebox/GameDialog.h"

class CanvasObject;
class ImageButton;
class SafeBoxHost;
class SaveDepositDlg;
class TakeDepositDlg;

class SafeBoxDlg : public GameDialog {
 public:
  SafeBoxDlg() = default;
  ~SafeBoxDlg() override = default;

  void SetHost(SafeBoxHost* host) { host_ = host; }
  // Name, balance, frame, caption, content, balance text, buttons.
  virtual void Create(int32_t balance);
  int32_t HandleEvent(EventRecord* record) override;

  // A negative balance is ignored here (RefreshBalance stores it).
  void SetBalance(int32_t balance);
  int32_t GetBalance() const { return balance_; }
  // Draws the content again: banner, lines, frame line, balance, help.
  virtual void UpdateBalanceText();
  // 200040 without a wait text; a changed balance is stored and drawn.
  virtual void RefreshBalance();
  // Centres the shown transfer dialogs on the drawing surface.
  virtual void CenterSubDialogs();
  // The content canvas over the client area (one pixel wider).
  virtual void CreateContent();
  // 划拨到游戏, 存入保险箱 and 关闭 in one row under the help text, and
  // the corner close; the transfers disabled where the room forbids them.
  virtual void CreateButtons();
  virtual void OpenSaveDialog();
  virtual void OpenTakeDialog();

  SaveDepositDlg* GetSaveDialog() const { return saveDialog_; }
  TakeDepositDlg* GetTakeDialog() const { return takeDialog_; }
  ImageButton* GetTakeButton() const { return takeButton_; }
  ImageButton* GetSaveButton() const { return saveButton_; }
  ImageButton* GetCloseButton() const { return closeButton_; }
  CanvasObject* GetBanner() const { return banner_; }

 private:
  void OpenPayPage();

  SafeBoxHost* host_ = nullptr;
  int32_t balance_ = 0;
  CanvasObject* content_ = nullptr;
  CanvasObject* banner_ = nullptr;
  CanvasObject* help_ = nullptr;
  ImageButton* takeButton_ = nullptr;
  ImageButton* saveButton_ = nullptr;
  ImageButton* closeButton_ = nullptr;
  SaveDepositDlg* saveDialog_ = nullptr;
  TakeDepositDlg* takeDialog_ = nullptr;
};
