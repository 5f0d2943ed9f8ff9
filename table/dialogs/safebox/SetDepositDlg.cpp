/*
 * Lets the user edit six amounts and writes them to the per-user settings through the host. Create
 * makes the content canvas first, because the texts and input rows are drawn on it and are skipped
 * without it. SetAmounts fills the inputs, so it has to follow Create for the amounts to show. OK
 * stores what the inputs hold and closes; Cancel and the corner button only close.
 */
#include "table/dialogs/safebox/SetDepositDlg.h"

#include <cstdio>
#include <string>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/util/GameLog.h"
#include "engine/widgets/WidgetEvents.h"
#include "table/dialogs/safebox/AmountInput.h"
#include "table/dialogs/safebox/RecentAmounts.h"
#include "table/dialogs/safebox/SafeBoxEvents.h"
#include "table/dialogs/safebox/SafeBoxHost.h"

#pragma push_macro("DrawText")
#undef DrawText

namespace {
constexpr int32_t kClientWidth = 260;
constexpr int32_t kClientHeight = 270;
constexpr uint32_t kRuleColour = 0x64A08C;
// The section the input bar reads its quick amounts from.
constexpr char kQuickAmountsSection[] = "FIXDEPOSIT";
}  // namespace

// The arrays have no initialisers in the class. The null inputs matter: SetAmounts and OnOk skip a
// row whose input was not made.
SetDepositDlg::SetDepositDlg() {
  for (int i = 0; i < kAmounts; ++i) {
    amounts_[i] = 0;
    inputs_[i] = nullptr;
  }
}

void SetDepositDlg::Create() {
  SetName("SetDepositDlg");
  BuildFrame(kClientWidth, kClientHeight, "快速设银");
  content_ = CreateInsetContent();
  DrawTexts();
  CreateInputs();
  CreateButtons();
}

void SetDepositDlg::DrawTexts() {
  if (content_ == nullptr) return;
  const int32_t W = content_->GetPixelWidth(), H = content_->GetPixelHeight();
  content_->SetFont(12, 400, kWidgetFace);
  content_->SetColor(0, 1.0);
  content_->SetSpacing(0, 4);
  content_->DrawText(0, 0, "你可以直接把游戏当前银子设置为下面六个设定值中的一个。");
  content_->SetColor(kRuleColour, 1.0);
  // Integer arithmetic: a canvas 240 high puts the rule at 200 + 5 = 205, below the last input
  // row, which starts at 165.
  const int32_t y = H * 5 / 6 + 5;
  content_->DrawLine(0, y, W, y);
  content_->Refresh();
}

void SetDepositDlg::CreateInputs() {
  if (content_ == nullptr) return;
  for (int i = 0; i < kAmounts; ++i) {
    // Rows start at 40, 65 and so on up to 165. The numbers are added to the canvas that DrawTexts
    // painted, so it must not be cleared here.
    const int32_t y = 40 + 25 * i;
    char number[8];
    std::snprintf(number, sizeof number, "%d.", i + 1);
    content_->SetFont(12, 400, kWidgetFace);
    content_->SetColor(0, 1.0);
    content_->DrawText(40, y, number);
    content_->DrawText(165, y, "两");
    auto* input = new AmountInput();
    Attach(input);
    content_->AddChild(input, kWidgetBodyFlags);
    input->SetZ(GetZ() + 0.02);
    input->SetMaxLength(8);
    input->SetWidth(90);
    // MoveTo takes the middle: 90 wide around 110, the input spans 65 to 155, between the number
    // at 40 and the unit at 165.
    input->MoveTo(content_->GetLeft() + 110, content_->GetTop() + y + 7);
    if (IsActive()) input->Activate();
    input->Refresh();
    inputs_[i] = input;
  }
  content_->Refresh();
}

void SetDepositDlg::CreateButtons() {
  const EngineRect client = ClientRectInScene();
  AddOkCancel(kQuickAmountsOk, kQuickAmountsCancel, client.top + kClientHeight * 9 / 10 + 2);
  AddCornerClose(kQuickAmountsCancel);
}

// The caller must pass six values. Each is stored even when its input is missing.
void SetDepositDlg::SetAmounts(const int32_t amounts[kAmounts]) {
  for (int i = 0; i < kAmounts; ++i) {
    amounts_[i] = amounts[i];
    if (inputs_[i] == nullptr) continue;
    inputs_[i]->Clear();
    inputs_[i]->SetText(std::to_string(amounts[i]).c_str());
  }
}

void SetDepositDlg::OnOk() {
  for (int i = 0; i < kAmounts; ++i) {
    if (inputs_[i] == nullptr) continue;
    const int32_t value = AmountFromText(inputs_[i]->GetText());
    amounts_[i] = value;
    char key[8];
    // Keys count from 0 although the rows are labelled from 1: the row "1." is saved as Fix0.
    std::snprintf(key, sizeof key, "Fix%d", i);
    if (host_ != nullptr &&
        !host_->WriteSetting(SettingsFile::kUser, kQuickAmountsSection, key, std::to_string(value))) {
      // A failed write is only logged; the remaining amounts are still written and the dialog
      // closes.
      WriteRunLog("SetDepositDlg: %s could not be written to the user's file", key);
    }
  }
  Close();
}

int32_t SetDepositDlg::HandleEvent(EventRecord* record) {
  if (record->code == kQuickAmountsOk) {
    OnOk();
  } else if (record->code == kQuickAmountsCancel) {
    Close();
  }
  return GameDialog::HandleEvent(record);
}

#pragma pop_macro("DrawText")
