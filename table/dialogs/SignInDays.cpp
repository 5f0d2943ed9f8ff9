/*
 * Turns a server status into day states and display text. A payload is checked and copied first,
 * and the copy then feeds the two calculations, which keep no state.
 */
#include "table/dialogs/SignInDays.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "net/QefLog.h"

SignInDayStates ComputeSignInDayStates(const SignInStatus& status, bool keyMatches) {
  SignInDayStates states{};
  // Keeps the index below inside the array: 7 counts as 5, -1 as 0. With 2 claimed and a day open
  // the states become 2, 2, 1, 0, 0.
  const int32_t claimed = std::clamp(status.daysClaimed, 0, kSignInDays);
  for (int32_t i = 0; i < kSignInDays; ++i) {
    states[static_cast<size_t>(i)] = i < claimed ? kSignInDayClaimed : kSignInDayOpen;
  }
  if (keyMatches && status.dayMarkA != status.dayMarkB) {
    // All five claimed and still a day open: the last cell stands for it.
    const int32_t today = std::min(claimed, kSignInDays - 1);
    states[static_cast<size_t>(today)] = kSignInDayClaimable;
  }
  return states;
}

std::string SignInPeriodText(int32_t firstDay, int32_t lastDay) {
  char text[96];
  // 20240305 splits into 2024, 3 and 5, without leading zeros.
  std::snprintf(text, sizeof(text), "%d年%d月%d日—%d年%d月%d日", firstDay / 10000,
                firstDay / 100 % 100, firstDay % 100, lastDay / 10000, lastDay / 100 % 100,
                lastDay % 100);
  return text;
}

bool ReadSignInStatus(int32_t messageId, const void* data, size_t length, SignInStatus* out) {
  // A longer payload is accepted and its extra bytes ignored.
  if (data == nullptr || length < sizeof(SignInStatus)) {
    QefLogWrite("sign-in: %d of %lu bytes (52 needed); dropped", static_cast<int>(messageId),
                static_cast<unsigned long>(data == nullptr ? 0 : length));
    return false;
  }
  std::memcpy(out, data, sizeof(SignInStatus));
  return true;
}
