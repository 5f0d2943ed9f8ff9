// The two transfer dialogs of the safe box: SaveDepositDlg ("存入保险箱",
// from the game into the safe box, after a confirmation box) and
// TakeDepositDlg ("划拨到游戏", from the safe box into the game, through
// the protection-password key pad when the account has one). Both ask for
// an amount in a drop combo of recent amounts, kept in the program ini's
// DEPOSIT section ("Save", "Take").
//
// Portable.
#pragma once

#include <cstdint>
#include <string>

#include "table/dialogs/safebox/GameDialog.h"
#include "table/dialogs/safebox/RecentAmounts.h"

class CanvasObject;
class DropCombo;
class SafeBoxHost;

class DepositDlg : public GameDialog {
 public:
  DepositDlg() = default;
  ~DepositDlg() override = default;

  void SetHost(SafeBoxHost* host) { host_ = host; }
  // Name, title, frame, caption, content, texts, amount input, buttons.
  virtual void Create(const std::string& gameTitle);
  void SetGameTitle(const std::string& title) { gameTitle_ = title; }
  void FocusAmount();
  // After a successful transfer: a new amount joins the list, the combo and
  // the ini key; a known one changes nothing.
  void RememberAmount(int32_t amount);
  void LoadRecentAmounts();
  void FillRecentAmounts();

  DropCombo* GetAmountInput() const { return amountInput_; }
  const RecentAmounts& GetRecentAmounts() const { return recent_; }
  const std::string& GetGameTitle() const { return gameTitle_; }

 protected:
  virtual const char* DialogName() const = 0;
  virtual const char* DialogCaption() const = 0;
  virtual const char* RecentKey() const = 0;  // "Save" or "Take"
  virtual uint32_t OkCode() const = 0;
  virtual uint32_t CancelCode() const = 0;
  // The content canvas 15 pixels inside the client area.
  virtual void CreateContent();
  virtual void DrawTexts() = 0;
  // The amount combo with the recent amounts of the ini.
  virtual void CreateAmountInput();
  // 确定 and 取消 at 7/8 of the client height, and the corner close
  // (which cancels).
  virtual void CreateButtons();
  // The combo's centre relative to the content's top left.
  virtual void AmountInputCentre(int32_t contentWidth, double* x, double* y) const = 0;
  virtual void OnOk() = 0;

  // The input's amount, or 0 after the notice "请输入银子数额。" when it
  // is 0 or less.
  int32_t AmountOrNotice();
  void Notice(const char* text, uint32_t okCode = 0);
  // Draws a text with the dialog font (宋体 12, colour 0, spacing 0 4).
  void DrawPlain(int32_t x, int32_t y, const char* text);
  void DrawTitle(int32_t x, int32_t y);
  void DrawRule(int32_t y);

  SafeBoxHost* host_ = nullptr;
  CanvasObject* content_ = nullptr;
  DropCombo* amountInput_ = nullptr;
  std::string gameTitle_;
  RecentAmounts recent_;
};

class SaveDepositDlg : public DepositDlg {
 public:
  int32_t HandleEvent(EventRecord* record) override;
  // 200042 with the input's amount (the box was confirmed).
  virtual void DoSave();

 protected:
  const char* DialogName() const override { return "SaveDepositDlg"; }
  const char* DialogCaption() const override { return "存入保险箱"; }
  const char* RecentKey() const override { return "Save"; }
  uint32_t OkCode() const override;
  uint32_t CancelCode() const override;
  void DrawTexts() override;
  void AmountInputCentre(int32_t contentWidth, double* x, double* y) const override;
  void OnOk() override;

 private:
  int32_t amount_ = 0;  // the confirmed amount
};

class TakeDepositDlg : public DepositDlg {
 public:
  int32_t HandleEvent(EventRecord* record) override;
  // 200041 with the input's amount and the key pad's last result.
  virtual void DoTake();

 protected:
  const char* DialogName() const override { return "TakeDepositDlg"; }
  const char* DialogCaption() const override { return "划拨到游戏"; }
  const char* RecentKey() const override { return "Take"; }
  uint32_t OkCode() const override;
  uint32_t CancelCode() const override;
  void DrawTexts() override;
  void AmountInputCentre(int32_t contentWidth, double* x, double* y) const override;
  void OnOk() override;

 private:
  int32_t amount_ = 0;  // the amount of the take under way
};
