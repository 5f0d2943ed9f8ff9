/*
 * Creates the safe box, quick-amount and key pad dialogs on first use and reuses them afterwards.
 * Each is given its host and attached to the owner before Create, then gets its depth once. Every
 * opening refreshes the data that may have changed, centres the dialog and activates it. Closing
 * merely hides a dialog, so its pointer stays valid for the next opening.
 */
#include "table/dialogs/safebox/SafeBoxDialogs.h"

#include <string>

#include "engine/core/object/GameObject.h"
#include "table/dialogs/safebox/NumKeyPadDlg.h"
#include "table/dialogs/safebox/SafeBoxDlg.h"
#include "table/dialogs/safebox/SafeBoxEvents.h"
#include "table/dialogs/safebox/SafeBoxHost.h"
#include "table/dialogs/safebox/SetDepositDlg.h"

void SafeBoxDialogs::OpenSafeBox() {
  if (owner_ == nullptr || host_ == nullptr) return;
  std::string text;
  int32_t balance = 0;
  host_->ShowWaitText("正在打开保险箱，请稍等......", true);
  const bool ok = host_->QuerySafeBox(&text, &balance);
  // The wait text is taken down before the result is looked at, so it also goes when the query
  // fails.
  host_->ShowWaitText("正在打开保险箱，请稍等......", false);
  if (!ok) {
    host_->ShowNotice("保险箱打开失败。", nullptr, kSafeBoxNoticeSeconds, kNoticeOk, kSafeBoxNoticePicture);
    return;
  }
  if (safeBox_ == nullptr) {
    safeBox_ = new SafeBoxDlg();
    safeBox_->SetHost(host_);
    owner_->Attach(safeBox_);
    safeBox_->Create(balance);
    safeBox_->SetDraggable(true);
    safeBox_->SetZ(kSafeBoxZ);
  }
  // Needed for a reused dialog, whose balance dates from an earlier opening; a new one was created
  // with the current balance.
  if (safeBox_->GetBalance() != balance) {
    safeBox_->SetBalance(balance);
    safeBox_->UpdateBalanceText();
  }
  safeBox_->CenterOnSurface();
  safeBox_->Activate();
  safeBox_->Refresh();
  safeBox_->PlaySound("snd_msg", 1, nullptr);
}

void SafeBoxDialogs::OpenQuickAmountDialog(const int32_t amounts[6]) {
  if (owner_ == nullptr) return;
  if (quickAmounts_ == nullptr) {
    quickAmounts_ = new SetDepositDlg();
    quickAmounts_->SetHost(host_);
    owner_->Attach(quickAmounts_);
    quickAmounts_->Create();
    quickAmounts_->SetZ(kQuickAmountsZ);
    quickAmounts_->SetDraggable(true);
  }
  // Set on every opening, not just at creation, so a reused dialog shows the caller's present
  // amounts.
  quickAmounts_->SetAmounts(amounts);
  quickAmounts_->CenterOnSurface();
  quickAmounts_->Activate();
  quickAmounts_->Refresh();
}

void SafeBoxDialogs::ShowKeyPad(int show, int32_t challenge, int mode) {
  if (show == 0) {
    if (keyPad_ != nullptr) keyPad_->Close();
    return;
  }
  if (owner_ == nullptr) return;
  if (keyPad_ == nullptr) {
    keyPad_ = new NumKeyPadDlg();
    keyPad_->SetHost(host_);
    owner_->Attach(keyPad_);
    keyPad_->Create(challenge);
    keyPad_->SetDraggable(true);
    keyPad_->SetZ(kKeyPadZ);
  }
  // A pad already on screen keeps its challenge, mode, typed digits and key order; a second
  // request just redraws it. Otherwise a repeated call would discard a half-typed password.
  if (!keyPad_->IsActive()) {
    keyPad_->SetChallenge(challenge);
    keyPad_->ClearInput();
    keyPad_->SetMode(mode);
    keyPad_->CenterOnSurface();
    // Comes last because it shuffles the keys and shows the pad, which by then has its new
    // challenge and mode and an empty display.
    keyPad_->Activate();
  }
  keyPad_->Refresh();
}

// The result outlives the pad's closing and stays until another is computed, so it can still be
// read when the pad is hidden.
int32_t SafeBoxDialogs::GetKeyPadValue() const { return keyPad_ != nullptr ? keyPad_->GetResult() : 0; }

void SafeBoxDialogs::RefreshShownSafeBox() {
  if (safeBox_ != nullptr && safeBox_->IsActive()) safeBox_->RefreshBalance();
}

void SafeBoxDialogs::CenterShownDialogs() {
  GameDialog* const dialogs[] = {safeBox_, quickAmounts_, keyPad_};
  for (GameDialog* d : dialogs) {
    // Dialogs not yet created or hidden are passed over; the opening methods centre them when they
    // are next shown.
    if (d == nullptr || !d->IsActive()) continue;
    d->CenterOnSurface();
    d->Refresh();
  }
  // The safe box's sub-dialogs are not in the array above, so the safe box centres them itself.
  if (safeBox_ != nullptr && safeBox_->IsActive()) safeBox_->CenterSubDialogs();
}
