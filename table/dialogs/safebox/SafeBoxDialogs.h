// The input bar's share of the safe box: it makes the safe box, the
// quick-amount dialog and the key pad on first use, attached to the bar,
// and keeps them for the table's life. The bar ("InputBar") owns one of
// these and forwards its operations here; the key pad's KeyPadOwner calls
// come to ShowKeyPad and GetKeyPadValue.
//
// Portable.
#pragma once

#include <cstdint>

class NumKeyPadDlg;
class SafeBoxDlg;
class SafeBoxHost;
class SceneObject;
class SetDepositDlg;

class SafeBoxDialogs {
 public:
  // The bar the dialogs are attached to, and the application.
  SafeBoxDialogs(SceneObject* owner, SafeBoxHost* host) : owner_(owner), host_(host) {}

  // 200040 under the wait text; the safe box shows the balance (made on
  // the first success), centred, with the sound "snd_msg". A failure shows
  // "保险箱打开失败。".
  void OpenSafeBox();
  // The six amounts in the quick-amount dialog, centred and shown.
  void OpenQuickAmountDialog(const int32_t amounts[6]);
  // As KeyPadOwner::ShowKeyPad.
  void ShowKeyPad(int show, int32_t challenge, int mode);
  int32_t GetKeyPadValue() const;
  // After a quick set: the shown safe box asks for its balance again.
  void RefreshShownSafeBox();
  // The side panel was laid out again: each of the safe box, the
  // quick-amount dialog and the key pad that is shown is centred again,
  // then the safe box's shown transfer dialogs.
  void CenterShownDialogs();

  SafeBoxDlg* GetSafeBox() const { return safeBox_; }
  SetDepositDlg* GetQuickAmountDialog() const { return quickAmounts_; }
  NumKeyPadDlg* GetKeyPad() const { return keyPad_; }

 private:
  SceneObject* owner_;
  SafeBoxHost* host_;
  SafeBoxDlg* safeBox_ = nullptr;
  SetDepositDlg* quickAmounts_ = nullptr;
  NumKeyPadDlg* keyPad_ = nullptr;
};
