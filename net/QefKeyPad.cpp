/*
 * Turns typed digits and a server challenge into one 32-bit number in two steps: the digits become
 * a piece sum, then the two parts of the challenge are added to it. The forms ending in With take
 * the constants as arguments and do the work; the others pass in the process-wide settings, read
 * afresh at every call. Outputs are written only after all checks have passed.
 */
#include "net/QefKeyPad.h"

#include "net/QefKeySettings.h"

bool QefKeyPadPieceSumWith(const char* digits, size_t length, int pieceWidth,
                           uint32_t* sum) {
  if (!digits || !sum) return false;
  if (length < kQefKeyPadMinDigits || length > kQefKeyPadMaxDigits)
    return false;
  if (pieceWidth < 4 || pieceWidth > 9) return false;
  for (size_t i = 0; i < length; ++i)
    if (digits[i] < '0' || digits[i] > '9') return false;

  const size_t width = static_cast<size_t>(pieceWidth);
  uint32_t total = 0;  // unsigned, so the wrap of the 32-bit sum is defined
  size_t pos = 0;
  for (int piece = 0; piece < 4 && pos < length; ++piece) {
    // With width 4, "1234567890" is cut into 1234, 5678 and 90, and the sum is 7002.
    const size_t n = (length - pos > width && piece < 3) ? width
                                                         : length - pos;
    // A piece has at most nine digits, and 999999999 fits in 32 bits.
    uint32_t value = 0;
    for (size_t i = 0; i < n; ++i) value = value * 10 + (digits[pos + i] - '0');
    total += value;
    pos += n;
  }
  *sum = total;
  return true;
}

bool QefKeyPadCombineWith(uint32_t pieceSum, int32_t challenge,
                          int32_t splitDivisor, int32_t* result) {
  if (!result || splitDivisor < 1) return false;
  // Challenge 123456789 with divisor 10000 gives 12345 and 6789; added to a piece sum of 7002 the
  // result is 26136. A negative challenge gives negative parts, which the casts below add modulo
  // 2^32.
  const int32_t high = challenge / splitDivisor;  // divisor >= 1: no overflow
  const int32_t low = challenge % splitDivisor;
  uint32_t sum = pieceSum;
  sum += static_cast<uint32_t>(high);
  sum += static_cast<uint32_t>(low);
  *result = static_cast<int32_t>(sum);
  return true;
}

bool QefKeyPadResultWith(const char* digits, size_t length, int32_t challenge,
                         int pieceWidth, int32_t splitDivisor,
                         int32_t* result) {
  // Tested before the digits are read; the sum stays in a local, so a failure below leaves *result
  // as it was.
  if (!result || splitDivisor < 1) return false;
  uint32_t sum = 0;
  if (!QefKeyPadPieceSumWith(digits, length, pieceWidth, &sum)) return false;
  return QefKeyPadCombineWith(sum, challenge, splitDivisor, result);
}

bool QefKeyPadResult(const char* digits, size_t length, int32_t challenge,
                     int32_t* result) {
  return QefKeyPadResultWith(digits, length, challenge, QefKeyPadPieceWidth(),
                             QefKeyPadSplitDivisor(), result);
}

bool QefKeyPadPieceSum(const char* digits, size_t length, uint32_t* sum) {
  return QefKeyPadPieceSumWith(digits, length, QefKeyPadPieceWidth(), sum);
}

bool QefKeyPadCombine(uint32_t pieceSum, int32_t challenge, int32_t* result) {
  return QefKeyPadCombineWith(pieceSum, challenge, QefKeyPadSplitDivisor(),
                              result);
}
