// The owner of the table's one protection-password key pad, the side
// panel's "InputBar": the take dialog finds it by name and asks it to show
// the key pad and for the key pad's last result.
//
// Portable.
#pragma once

#include <cstdint>

class KeyPadOwner {
 public:
  virtual ~KeyPadOwner() = default;
  // show 0 hides a key pad that exists. Otherwise the key pad is made on
  // first use and, unless it is shown already, takes the challenge and the
  // mode (0: the result goes to "TakeDepositDlg", 1: to "InputBar"), is
  // cleared, centred and shown with new digits on its keys.
  virtual void ShowKeyPad(int show, int32_t challenge, int mode) = 0;
  // The key pad's last result; 0 without a key pad.
  virtual int32_t GetKeyPadValue() const = 0;
};

extern const char kInputBarName[];  // "InputBar"
