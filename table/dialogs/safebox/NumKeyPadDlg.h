// The protection-password key pad ("请输入保护密码"): a masked display and
// twelve keys, the ten digit keys showing the digits in a new random order
// each time the pad is shown. OK turns the typed digits and the server's
// challenge into the key pad result (QefKeyPad's transform), which the take
// request carries instead of the password; the result goes to the take
// dialog (mode 0) or to the input bar (mode 1).
//
// The typed digits live only in the pad's buffer, which is wiped as soon as
// the result is computed, on Close and on destruction. Neither the digits,
// the challenge nor the result is ever logged, written or drawn.
//
// Portable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/QefRandom.h"
#include "table/dialogs/safebox/GameDialog.h"

class AmountInput;
class ImageButton;
class SafeBoxHost;

// Shuffles a[0..n) in place (Fisher-Yates) with uniform draws from the
// source; the previous order is the input of the next shuffle. False, with
// the array as it was left, when the source fails.
bool ShuffleDigits(int32_t* a, size_t n, const QefWordSource& source);

class NumKeyPadDlg : public GameDialog {
 public:
  static constexpr size_t kKeys = 12;
  static constexpr size_t kDigitKeys = 10;
  static constexpr size_t kBufferBytes = 20;

  NumKeyPadDlg();
  ~NumKeyPadDlg() override;

  // Where the notice of a short password goes.
  void SetHost(SafeBoxHost* host) { host_ = host; }
  // Name, challenge, frame 190 x 180, caption, display, keys.
  virtual void Create(int32_t challenge);
  int32_t HandleEvent(EventRecord* record) override;
  // New digits on the keys, then shown.
  void Activate() override;
  // Moves the pad's body to the point.
  void MoveTo(double x, double y) override;

  void OnOk();
  // Hides the pad and wipes the typed digits.
  void Close() override;
  void PressDigit(int32_t index);
  void Backspace();
  // Wipes the buffer and clears the display.
  void ClearInput();
  void Reshuffle();
  void LabelKeys(const int32_t* digits, size_t n);
  void UpdateDisplay();

  void SetChallenge(int32_t challenge) { challenge_ = challenge; }
  int32_t GetResult() const { return result_; }
  void SetMode(int32_t mode) { mode_ = mode; }
  int32_t GetMode() const { return mode_; }
  // The random source of the shuffle (tests give their own).
  void SetWordSource(QefWordSource source) { source_ = std::move(source); }

  // For tests and the real-window check: the digit key i shows, the typed
  // length, the buffer's bytes and the parts.
  int32_t KeyDigit(size_t i) const { return i < kDigitKeys ? digits_[i] : -1; }
  size_t TypedLength() const;
  const char* BufferForTest() const { return password_; }
  ImageButton* GetKey(size_t i) const { return i < kKeys ? keys_[i] : nullptr; }
  AmountInput* GetDisplay() const { return input_; }

 private:
  void CreateInput();
  void CreateKeys();
  void Wipe();

  int32_t mode_ = 0;
  int32_t challenge_ = 0;
  int32_t result_ = 0;
  int32_t digits_[kDigitKeys];
  char password_[kBufferBytes];
  ImageButton* keys_[kKeys] = {};
  AmountInput* input_ = nullptr;
  QefWordSource source_;
  SafeBoxHost* host_ = nullptr;
};
