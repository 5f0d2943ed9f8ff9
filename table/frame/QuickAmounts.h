// The safe-box quick set: the six quick amounts of the per-user file and the
// move of silver that sets the game silver to a target.
//
// Portable.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

constexpr int kQuickAmountCount = 6;
extern const char kQuickAmountSection[];  // "FIXDEPOSIT"
extern const int32_t kQuickAmountDefaults[kQuickAmountCount];

struct QuickAmounts {
  int32_t amount[kQuickAmountCount];
};

// Reads the keys "Fix0".."Fix5" through `read` (the value of a key of the
// section, empty when absent). Each value is read as a decimal number
// (leading blanks and a sign allowed, what follows the digits ignored, 0
// without digits, clamped to 32 bits). When the key of index 5 is empty,
// all six take the defaults 100, 200, 500, 1000, 10000, 30000, whatever the
// other keys hold.
QuickAmounts LoadQuickAmounts(
    const std::function<std::string(const char* key)>& read);

// What setting the game silver from `current` to `target` asks of the safe
// box. The difference is computed in 64 bits: both are any 32-bit numbers.
struct SilverMove {
  enum Kind { kNone, kSave, kTake, kTooLarge } kind = kNone;
  int32_t amount = 0;  // the silver saved or taken (kSave, kTake)
};
SilverMove PlanSilverMove(int32_t current, int32_t target);
