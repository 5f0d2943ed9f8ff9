/*
 * Runs the two dialogs that move silver between the game and the safe box. Create builds the
 * frame, texts, amount combo and buttons; the host must be set before it, or no recent amounts are
 * loaded. After that HandleEvent drives the work: OK stores the input in amount_, and the transfer
 * follows after the confirmation box (save) or after the password query and, if needed, the key
 * pad (take). A successful transfer refreshes the SafeBoxDlg, remembers the amount and shows a
 * notice whose OK returns as kDepositDone, which closes the SafeBoxDlg.
 */
#include "table/dialogs/safebox/DepositDlg.h"

#include <cstdio>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/util/GameLog.h"
#include "engine/widgets/WidgetEvents.h"
#include "table/dialogs/safebox/DropCombo.h"
#include "table/dialogs/safebox/KeyPadOwner.h"
#include "table/dialogs/safebox/SafeBoxEvents.h"
#include "table/dialogs/safebox/SafeBoxHost.h"

#pragma push_macro("DrawText")
#undef DrawText

namespace {
constexpr int32_t kClientWidth = 260;
constexpr int32_t kClientHeight = 190;
constexpr uint32_t kRuleColour = 0x64A08C;
constexpr char kDepositSection[] = "DEPOSIT";
constexpr int32_t kAmountDigits = 8;
// The most the server may name as allowed after a refused save: what an
// input of eight digits can hold.
constexpr int64_t kMostAllowed = 99999999;
}  // namespace

const char kInputBarName[] = "InputBar";

// ----- Shared -----

void DepositDlg::Create(const std::string& gameTitle) {
  SetName(DialogName());
  SetGameTitle(gameTitle);
  BuildFrame(kClientWidth, kClientHeight, DialogCaption());
  // The content canvas has to exist before the texts and the combo, since both steps return at
  // once without it.
  CreateContent();
  DrawTexts();
  CreateAmountInput();
  CreateButtons();
}

void DepositDlg::CreateContent() { content_ = CreateInsetContent(); }

void DepositDlg::CreateButtons() {
  const EngineRect client = ClientRectInScene();
  // The buttons are placed in scene coordinates, hence the client top; with a client height of 190
  // they sit about 164 below it.
  AddOkCancel(OkCode(), CancelCode(), client.top + ClientHeight() * 7 / 8 - 2);
  AddCornerClose(CancelCode());
}

void DepositDlg::DrawPlain(int32_t x, int32_t y, const char* text) {
  if (content_ == nullptr) return;
  content_->SetFont(12, 400, kWidgetFace);
  content_->SetColor(0, 1.0);
  content_->SetSpacing(0, 4);
  // This is the canvas method; the Windows macro of the same name is undefined above and restored
  // at the end.
  content_->DrawText(x, y, text);
}

void DepositDlg::DrawTitle(int32_t x, int32_t y) {
  if (content_ == nullptr) return;
  content_->SetFont(20, 800, kWidgetFace);
  content_->SetColor(0, 1.0);
  content_->SetSpacing(1, 4);
  content_->DrawText(x, y, gameTitle_.c_str());
}

void DepositDlg::DrawRule(int32_t y) {
  if (content_ == nullptr) return;
  content_->SetColor(kRuleColour, 1.0);
  content_->DrawLine(0, y, content_->GetPixelWidth(), y);
  content_->Refresh();
}

void DepositDlg::CreateAmountInput() {
  if (content_ == nullptr) return;
  amountInput_ = new DropCombo();
  // Attaching runs OnCreate, which builds the edit; before that SetMaxLength would have no edit to
  // reach.
  Attach(amountInput_);
  content_->AddChild(amountInput_, kWidgetBodyFlags);
  // The width comes before the recent amounts because the first AddItem makes the drop list from
  // the combo's width at that moment: 98 for 100.
  amountInput_->SetWidth(100);
  amountInput_->SetZ(GetZ() + 0.02);
  amountInput_->SetMaxLength(kAmountDigits);
  double x = 0, y = 0;
  AmountInputCentre(content_->GetPixelWidth(), &x, &y);
  // AmountInputCentre counts from the content's top left, so the content's scene position is
  // added.
  amountInput_->MoveTo(content_->GetLeft() + x, content_->GetTop() + y);
  LoadRecentAmounts();
  FillRecentAmounts();
}

void DepositDlg::FocusAmount() {
  if (amountInput_ != nullptr) amountInput_->SetFocus();
}

void DepositDlg::LoadRecentAmounts() {
  if (host_ != nullptr) recent_.Load(host_->ReadSetting(SettingsFile::kProgram, kDepositSection, RecentKey()));
}

void DepositDlg::FillRecentAmounts() {
  if (amountInput_ == nullptr) return;
  // AddItem does not look for duplicates, so a second call would list the same amounts again.
  for (int32_t amount : recent_.Items()) amountInput_->AddItem(std::to_string(amount).c_str());
}

void DepositDlg::RememberAmount(int32_t amount) {
  if (!recent_.Remember(amount)) return;
  if (amountInput_ != nullptr) amountInput_->AddItem(std::to_string(amount).c_str());
  // The key is rewritten from the whole list. A failed write is only logged: the transfer is
  // already done and the amount stays in the combo.
  if (host_ != nullptr &&
      !host_->WriteSetting(SettingsFile::kProgram, kDepositSection, RecentKey(), recent_.Format())) {
    WriteRunLog("%s: the recent amounts could not be written to the program ini", DialogName());
  }
}

void DepositDlg::Notice(const char* text, uint32_t okCode) {
  if (host_ == nullptr) return;
  EventRecord ok = MakeEventRecord(GetId(), okCode);
  // With okCode 0 no event goes along, so the OK of the box sends nothing back to this dialog.
  host_->ShowNotice(text, okCode != 0 ? &ok : nullptr, kSafeBoxNoticeSeconds, kNoticeOk,
                    kSafeBoxNoticePicture);
}

int32_t DepositDlg::AmountOrNotice() {
  // A missing combo counts as 0 and ends in the same notice as an empty amount.
  const int32_t amount = amountInput_ != nullptr ? AmountFromText(amountInput_->GetText()) : 0;
  if (amount > 0) return amount;
  Notice("请输入银子数额。");
  return 0;
}

// ----- Save -----

uint32_t SaveDepositDlg::OkCode() const { return kSaveOk; }
uint32_t SaveDepositDlg::CancelCode() const { return kSaveCancel; }

void SaveDepositDlg::DrawTexts() {
  if (content_ == nullptr) return;
  const double H = content_->GetPixelHeight();
  DrawPlain(0, static_cast<int32_t>(H / 7), "从");
  DrawPlain(0, static_cast<int32_t>(H * 0.4 + 5), "划出");
  DrawPlain(135, static_cast<int32_t>(H * 0.4 + 5), "两存入保险箱");
  DrawTitle(25, static_cast<int32_t>(H / 7 - 6));
  DrawRule(static_cast<int32_t>(H * 2 / 3 + 15));
}

// Placed to fit the drawn line: 100 wide and centred on 80, the combo covers 30 to 130, just
// before the text at 135. For a content width of 230 the y is 230 / 3 - 3 = 73.
void SaveDepositDlg::AmountInputCentre(int32_t contentWidth, double* x, double* y) const {
  *x = 80;
  *y = contentWidth / 3 - 3;
}

void SaveDepositDlg::OnOk() {
  const int32_t amount = AmountOrNotice();
  if (amount <= 0 || host_ == nullptr) return;
  // Kept in the member because the answer to the box arrives later, as a separate kSaveConfirmed
  // event.
  amount_ = amount;
  char text[512];
  std::snprintf(text, sizeof text, "确定要从【%s】划出【%d两】银子到保险箱?", gameTitle_.c_str(),
                static_cast<int>(amount));
  EventRecord ok = MakeEventRecord(GetId(), kSaveConfirmed);
  host_->ShowNotice(text, &ok, kSafeBoxNoticeSeconds, kNoticeOkCancel, kSafeBoxNoticePicture);
  Close();
}

void SaveDepositDlg::DoSave() {
  if (host_ == nullptr || amount_ <= 0) return;
  // The host gets a copy because it may overwrite it with the allowed amount; amount_ keeps what
  // the user confirmed and is the one remembered on success.
  int32_t amount = amount_;
  int32_t code = 0;
  std::string text;
  host_->ShowWaitText("正在存银子，请您稍候......", true);
  const bool ok = host_->SaveToSafeBox(&text, &amount, &code);
  host_->ShowWaitText("正在存银子，请您稍候......", false);
  if (ok) {
    // The safe box is refreshed right away, but closes only when the user has acknowledged the
    // notice below.
    Deliver("SafeBoxDlg", kSafeBoxRefresh);
    RememberAmount(amount_);
    Notice("银子已经存入保险箱！", kDepositDone);
    return;
  }
  Notice(text.c_str());
  // An allowed amount of 0 is offered too; 100000000 has nine digits, one more than the input
  // takes, and is only logged.
  if (code == 60092 && amountInput_ != nullptr) {
    // The connection has put what the server allows into the amount; an
    // answer outside what the input can hold is not offered.
    if (amount >= 0 && int64_t(amount) <= kMostAllowed) {
      // SetText inserts at the caret, so the refused digits have to go first or the two numbers
      // would run together.
      amountInput_->Clear();
      amountInput_->SetText(std::to_string(amount).c_str());
    } else {
      WriteRunLog("SaveDepositDlg: the allowed amount of 60092 is out of range; not offered");
    }
  }
}

int32_t SaveDepositDlg::HandleEvent(EventRecord* record) {
  switch (record->code) {
    case kDepositDone:
      Deliver("SafeBoxDlg", kSafeBoxClose);
      break;
    case kSaveOk:
      OnOk();
      break;
    case kSaveCancel:
      Close();
      break;
    case kSaveConfirmed:
      DoSave();
      break;
    default:
      break;
  }
  // Handled codes go on to the base class as well, as do the unknown ones.
  return GameDialog::HandleEvent(record);
}

// ----- Take -----

uint32_t TakeDepositDlg::OkCode() const { return kTakeOk; }
uint32_t TakeDepositDlg::CancelCode() const { return kTakeCancel; }

void TakeDepositDlg::DrawTexts() {
  if (content_ == nullptr) return;
  const double W = content_->GetPixelWidth();
  const double H = content_->GetPixelHeight();
  DrawPlain(0, static_cast<int32_t>(H / 7), "从保险箱中取出");
  DrawPlain(static_cast<int32_t>(W - 26), static_cast<int32_t>(H / 7), "两");
  DrawPlain(0, static_cast<int32_t>(H * 0.4 + 5), "到");
  DrawTitle(30, static_cast<int32_t>(H * 0.4 - 1));
  DrawRule(static_cast<int32_t>(H * 2 / 3 + 15));
}

// Centred on 145, the combo covers 95 to 195; for a content width of 230 that ends before the unit
// drawn at 204, and the y is 230 / 7 - 5 = 27.
void TakeDepositDlg::AmountInputCentre(int32_t contentWidth, double* x, double* y) const {
  *x = 145;
  *y = contentWidth / 7 - 5;
}

// Asks for the protection password state first, which decides the way on: success opens the key
// pad and leaves the take to kTakeKeyPadDone, code 60000 takes at once without it, and any other
// failure shows the host's text and leaves the dialog open.
void TakeDepositDlg::OnOk() {
  const int32_t amount = AmountOrNotice();
  if (amount <= 0 || host_ == nullptr) return;
  amount_ = amount;
  std::string text;
  int32_t challenge = 0;
  int32_t code = 0;
  host_->ShowWaitText("正在查询保护密码，请稍等......", true);
  const bool ok = host_->QueryProtectPassword(&text, &challenge, &code);
  host_->ShowWaitText("正在查询保护密码，请稍等......", false);
  if (ok) {
    // The bar is found by its object name and used only through the KeyPadOwner interface; DoTake
    // looks it up again in the same way to read the result.
    if (auto* owner = dynamic_cast<KeyPadOwner*>(FindByName(kInputBarName))) {
      owner->ShowKeyPad(1, challenge, 0);
    } else {
      WriteRunLog("TakeDepositDlg: no input bar to show the key pad");
    }
    Close();
    return;
  }
  if (code == 60000) {
    DoTake();
    Close();
    return;
  }
  Notice(text.c_str());
}

void TakeDepositDlg::DoTake() {
  if (host_ == nullptr || amount_ <= 0) return;
  const auto* owner = dynamic_cast<const KeyPadOwner*>(FindByName(kInputBarName));
  // Without an input bar the request goes out with a key pad value of 0.
  const int32_t keyPadValue = owner != nullptr ? owner->GetKeyPadValue() : 0;
  std::string text;
  host_->ShowWaitText("正在取银子，请您稍等......", true);
  const bool ok = host_->TakeFromSafeBox(&text, amount_, keyPadValue);
  host_->ShowWaitText("正在取银子，请您稍等......", false);
  if (ok) {
    RememberAmount(amount_);
    char done[512];
    std::snprintf(done, sizeof done, "银子已经成功划入 %s", gameTitle_.c_str());
    Deliver("SafeBoxDlg", kSafeBoxRefresh);
    Notice(done, kDepositDone);
    return;
  }
  Notice(text.c_str());
}

int32_t TakeDepositDlg::HandleEvent(EventRecord* record) {
  switch (record->code) {
    case kDepositDone:
      Deliver("SafeBoxDlg", kSafeBoxClose);
      break;
    case kTakeOk:
      OnOk();
      break;
    case kTakeCancel:
      Close();
      break;
    case kTakeKeyPadDone:
      // amount_ still holds what OnOk stored before the key pad was shown; if it is 0, DoTake
      // returns without asking the host.
      DoTake();
      break;
    default:
      break;
  }
  return GameDialog::HandleEvent(record);
}

#pragma pop_macro("DrawText")
