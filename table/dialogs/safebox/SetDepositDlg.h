// The quick-amount dialog ("快速设银"): six amount inputs for the six
// amounts the input bar's quick set offers, saved as Fix0..Fix5 of the
// per-user file's FIXDEPOSIT section. It does not call the input bar back:
// the bar reads the file again when its menu opens.
//
// Portable.
#pragma once

#include <cstdint>

#include "table/dialogs/safebox/GameDialog.h"

class AmountInput;
class CanvasObject;
class SafeBoxHost;

class SetDepositDlg : public GameDialog {
 public:
  static constexpr int kAmounts = 6;

  SetDepositDlg();
  ~SetDepositDlg() override = default;

  void SetHost(SafeBoxHost* host) { host_ = host; }
  virtual void Create();
  int32_t HandleEvent(EventRecord* record) override;
  // Stores the amounts and shows each in its input (cleared first).
  void SetAmounts(const int32_t amounts[kAmounts]);
  // Reads the six inputs (empty: 0), writes them and closes.
  virtual void OnOk();

  const int32_t* GetAmounts() const { return amounts_; }
  AmountInput* GetInput(int i) const { return i >= 0 && i < kAmounts ? inputs_[i] : nullptr; }

 private:
  void DrawTexts();
  void CreateInputs();
  void CreateButtons();

  SafeBoxHost* host_ = nullptr;
  CanvasObject* content_ = nullptr;
  int32_t amounts_[kAmounts];
  AmountInput* inputs_[kAmounts];
};
