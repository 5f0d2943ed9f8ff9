#include "net/QefCipherBuffer.h"

#include "net/QefAesCore.h"

size_t QefCipherOutputLength(size_t n) { return QefAesCore::EcbLength(n); }

int QefCipherBuffer(const uint8_t* key, int keyBits, const uint8_t* input,
                    size_t length, uint8_t* output, size_t* outputLength,
                    uint32_t flags) {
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
  if (*outputLength < needed) {
    *outputLength = needed;
    return 0;
  }
  if (input == nullptr && length != 0) return 0;
  QefAesCore aes;
  if (!aes.SetKey(key, keyBits)) return 0;
  size_t written = 0;
  const bool ok = (flags & kQefCipherEncrypt)
                      ? aes.EncryptEcb(input, length, output, &written)
                      : aes.DecryptEcb(input, length, output, &written);
  if (!ok) return 0;
  *outputLength = written;
  return 1;
}
