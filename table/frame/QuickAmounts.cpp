/*
 * Holds the arithmetic of the safe-box quick set: one part turns stored texts into six amounts,
 * the other turns a current and a target silver into a move. It reads no file and sends no
 * request; the caller supplies the reader and acts on the plan.
 */
#include "table/frame/QuickAmounts.h"

#include <cctype>
#include <cstdio>

const char kQuickAmountSection[] = "FIXDEPOSIT";
const int32_t kQuickAmountDefaults[kQuickAmountCount] = {100,  200,   500,
                                                         1000, 10000, 30000};

namespace {

int32_t ReadAmount(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Held at 2147483648 after each digit, so a long row of digits cannot overflow. The cap is one
    // above INT32_MAX so that -2147483648 can still be read.
    if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(value);
}

}  // namespace

QuickAmounts LoadQuickAmounts(
    const std::function<std::string(const char* key)>& read) {
  QuickAmounts out{};
  std::string last;
  for (int i = 0; i < kQuickAmountCount; ++i) {
    char key[16];
    std::snprintf(key, sizeof(key), "Fix%d", i);
    // A null reader gives empty texts and so ends in the defaults.
    last = read ? read(key) : std::string();
    out.amount[i] = ReadAmount(last);
  }
  if (last.empty())
    for (int i = 0; i < kQuickAmountCount; ++i)
      out.amount[i] = kQuickAmountDefaults[i];
  return out;
}

SilverMove PlanSilverMove(int32_t current, int32_t target) {
  SilverMove move;
  const int64_t d = int64_t(target) - int64_t(current);
  if (d == 0) return move;
  const int64_t size = d < 0 ? -d : d;
  // From -2000000000 to 2000000000 is 4000000000, more than amount can hold; it stays 0 and only
  // the kind tells.
  if (size > INT32_MAX) {
    move.kind = SilverMove::kTooLarge;
    return move;
  }
  // From 500 to 200 is a save of 300, from 200 to 500 a take of 300.
  move.kind = d < 0 ? SilverMove::kSave : SilverMove::kTake;
  move.amount = static_cast<int32_t>(size);
  return move;
}
