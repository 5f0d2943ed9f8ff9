#include "table/dialogs/replay/ReplayFormat.h"

#include <cstring>

void CopyReplayString(char* field, int32_t n, const char* text) {
  if (n <= 0) return;
  std::memset(field, 0, static_cast<size_t>(n));
  if (!text) return;
  int32_t len = 0;
  while (text[len] && len < n - 1) {
    // A GBK lead byte takes its trail byte along, or neither goes in.
    const bool lead = static_cast<uint8_t>(text[len]) >= 0x81 && text[len + 1];
    const int32_t step = lead ? 2 : 1;
    if (len + step > n - 1) break;
    len += step;
  }
  std::memcpy(field, text, static_cast<size_t>(len));
}

int32_t ReplayStringLength(const char* field, int32_t n) {
  int32_t len = 0;
  while (len < n && field[len]) ++len;
  return len;
}

