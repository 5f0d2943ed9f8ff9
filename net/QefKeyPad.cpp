#include "net/QefKeyPad.h"

#include "net/QefKeySettings.h"

bool QefKeyPadResultWith(const char* digits, size_t length, int32_t challenge,
                         int pieceWidth, int32_t splitDivisor,
                         int32_t* result) {
  if (!digits || !result) return false;
  if (length < kQefKeyPadMinDigits || length > kQefKeyPadMaxDigits)
    return false;
  if (pieceWidth < 4 || pieceWidth > 9 || splitDivisor < 1) return false;
  for (size_t i = 0; i < length; ++i)
    if (digits[i] < '0' || digits[i] > '9') return false;

  const size_t width = static_cast<size_t>(pieceWidth);
  uint32_t sum = 0;  // unsigned, so the wrap of the 32-bit sum is defined
  size_t pos = 0;
  for (int piece = 0; piece < 4 && pos < length; ++piece) {
    const size_t n = (length - pos > width && piece < 3) ? width
                                                         : length - pos;
    uint32_t value = 0;
    for (size_t i = 0; i < n; ++i) value = value * 10 + (digits[pos + i] - '0');
    sum += value;
    pos += n;
  }
  const int32_t high = challenge / splitDivisor;
  const int32_t low = challenge % splitDivisor;
  sum += static_cast<uint32_t>(high);
  sum += static_cast<uint32_t>(low);
  *result = static_cast<int32_t>(sum);
  return true;
}

bool QefKeyPadResult(const char* digits, size_t length, int32_t challenge,
                     int32_t* result) {
  return QefKeyPadResultWith(digits, length, challenge, QefKeyPadPieceWidth(),
                             QefKeyPadSplitDivisor(), result);
}
