// The event codes of the safe-box dialogs, the key pad, the quick-amount
// dialog and the drop combo. A code means something only to its target.
//
// Portable.
#pragma once

#include <cstdint>

enum SafeBoxEvent : uint32_t {
  // To "SafeBoxDlg".
  kSafeBoxTake = 80000002,     // button "划拨到游戏": open the take dialog
  kSafeBoxSave = 80000003,     // button "存入保险箱": open the save dialog
  kSafeBoxClose = 80000004,    // "关闭", the corner, a transfer's success
  kSafeBoxRefresh = 80000005,  // a transfer succeeded: query the balance
  kSafeBoxBanner = 19840330,   // left click on the banner: the pay page
  // To "SaveDepositDlg" and "TakeDepositDlg".
  kDepositDone = 80000006,     // OK of the success notice: close the safe box
  kSaveOk = 80000007,
  kSaveCancel = 80000008,
  kSaveConfirmed = 80000009,   // OK of the confirmation box
  kTakeOk = 80000010,
  kTakeCancel = 80000011,
  kTakeKeyPadDone = 80000012,  // the key pad's OK in mode 0
  // To "NumKeyPadDlg".
  kKeyPadOk = 80000015,
  kKeyPadClose = 80000016,
  kKeyPadDigit = 80000017,     // param: the key's index 0..9
  kKeyPadBackspace = 80000018,
  // To "SetDepositDlg".
  kQuickAmountsOk = 80000019,
  kQuickAmountsCancel = 80000020,
  // To "InputBar".
  kInputBarKeyPadDone = 80000021,  // the key pad's OK in mode 1
  kInputBarOpenSafeBox = 80000079,
  kInputBarOpenQuickAmounts = 80000080,
  // Within a drop combo.
  kComboToggle = 80000031,
  kComboChoose = 80000032,  // param: the item's index in the combo
};

// Depths of the table's dialogs.
constexpr double kSafeBoxZ = 89900;
constexpr double kTakeDialogZ = 89960;
constexpr double kSaveDialogZ = 89970;
constexpr double kKeyPadZ = 89980;
constexpr double kQuickAmountsZ = 89990;
constexpr double kDropListZ = 95000;
