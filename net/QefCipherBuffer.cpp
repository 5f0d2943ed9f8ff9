/*
 * Puts argument checks in front of the ECB core and answers 1 or 0. Both entry points go through
 * Precheck, which settles size queries and refusals, and then Run, which picks the direction and
 * sets *outputLength only after the core succeeds. They differ in the key: one expands it into a
 * core on the stack, whose destructor wipes the round keys on return, the other borrows a core
 * already keyed.
 */
#include "net/QefCipherBuffer.h"

#include "net/QefAesCore.h"

size_t QefCipherOutputLength(size_t n) { return QefAesCore::EcbLength(n); }

namespace {

// The checks both forms make before any cipher work: -1 to go on, else the
// answer to give (a size query answers 1 here).
int Precheck(const uint8_t* input, size_t length, const uint8_t* output,
             size_t* outputLength, uint32_t flags) {
  if (!(flags & kQefCipherAes) ||
      !(flags & (kQefCipherEncrypt | kQefCipherDecrypt)) ||
      outputLength == nullptr) {
    return 0;
  }
  const size_t needed = QefCipherOutputLength(length);
  if (needed == 0) return 0;
  if (output == nullptr) {
    *outputLength = needed;
    return 1;
  }
  // 20 input bytes need 20 - 4 + 16 = 32, so a capacity of 31 is refused and 32 reported.
  if (*outputLength < needed) {
    *outputLength = needed;
    return 0;
  }
  if (input == nullptr && length != 0) return 0;
  return -1;
}

int Run(const QefAesCore& aes, const uint8_t* input, size_t length,
        uint8_t* output, size_t* outputLength, uint32_t flags) {
  size_t written = 0;
  const bool ok = (flags & kQefCipherEncrypt)
                      ? aes.EncryptEcb(input, length, output, &written)
                      : aes.DecryptEcb(input, length, output, &written);
  if (!ok) return 0;
  *outputLength = written;
  return 1;
}

}  // namespace

int QefCipherBuffer(const uint8_t* key, int keyBits, const uint8_t* input,
                    size_t length, uint8_t* output, size_t* outputLength,
                    uint32_t flags) {
  const int early = Precheck(input, length, output, outputLength, flags);
  if (early >= 0) return early;
  // The key is expanded only after the checks, so a size query needs no valid key.
  QefAesCore aes;
  if (!aes.SetKey(key, keyBits)) return 0;
  return Run(aes, input, length, output, outputLength, flags);
}

int QefCipherBufferWith(const QefAesCore& aes, const uint8_t* input,
                        size_t length, uint8_t* output, size_t* outputLength,
                        uint32_t flags) {
  const int early = Precheck(input, length, output, outputLength, flags);
  if (early >= 0) return early;
  return Run(aes, input, length, output, outputLength, flags);
}
