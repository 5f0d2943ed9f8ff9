// The library's whole-buffer AES service: ECB over a buffer under a key of
// 128, 192 or 256 bits, chosen by a flag word. The output of n input bytes
// is always n - n % 16 + 16 bytes (one block more than the input's whole
// blocks), and every caller sizes its output buffer by that rule.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kQefCipherBlockSize = 16;
constexpr uint32_t kQefCipherAes = 0x100;      // selects AES
constexpr uint32_t kQefCipherEncrypt = 0x1;    // direction: encipher
constexpr uint32_t kQefCipherDecrypt = 0x2;    // direction: decipher
constexpr uint32_t kQefCipherEncryptFlags = kQefCipherAes | kQefCipherEncrypt;
constexpr uint32_t kQefCipherDecryptFlags = kQefCipherAes | kQefCipherDecrypt;

// The output length for n input bytes (0 when it would not fit a size_t).
size_t QefCipherOutputLength(size_t n);

// flags must contain 0x100 and 0x1 (encipher) or 0x2 (decipher; 0x1 wins
// when both are given), else the answer is 0 and nothing is written, not
// even *outputLength.
//
// output null: a size query; *outputLength := the output length, answer 1.
// output given: *outputLength is the capacity of output on entry. The data
// is enciphered or deciphered into output, *outputLength := the output
// length, answer 1. The answer is 0 with output untouched when the capacity
// is short (then *outputLength := the length needed), when the key bits are
// not 128, 192 or 256, or the key or the input is null.
int QefCipherBuffer(const uint8_t* key, int keyBits, const uint8_t* input,
                    size_t length, uint8_t* output, size_t* outputLength,
                    uint32_t flags);

class QefAesCore;

// The same over a core that already holds the expanded key (an owner that
// enciphers many buffers under one key expands it once); the answer is 0
// when the core has no key.
int QefCipherBufferWith(const QefAesCore& aes, const uint8_t* input,
                        size_t length, uint8_t* output, size_t* outputLength,
                        uint32_t flags);

// The cipher object of the codec and of the hall-data services: it carries
// no state; its callers reach QefCipherBuffer through it.
class QefBlockCipher {
 public:
  QefBlockCipher() = default;
  virtual ~QefBlockCipher() = default;

  int QefCipherBuffer(const uint8_t* key, int keyBits, const uint8_t* input,
                      size_t length, uint8_t* output, size_t* outputLength,
                      uint32_t flags) const {
    return ::QefCipherBuffer(key, keyBits, input, length, output, outputLength,
                             flags);
  }
};
