#include "net/QefRandom.h"

#include <random>

bool QefSystemRandomWord(uint32_t* word) {
  if (!word) return false;
  try {
    std::random_device device;  // one per call: safe on any thread
    *word = static_cast<uint32_t>(device());
    return true;
  } catch (...) {
    // The system has no generator to give.
    return false;
  }
}

QefWordSource QefSystemWordSource() { return QefSystemRandomWord; }

bool QefUniformBelow(uint32_t bound, const QefWordSource& source, uint32_t* out) {
  if (bound == 0 || !source || !out) return false;
  // The largest multiple of bound that fits 2^32 words: 2^32 - (2^32 % bound).
  const uint32_t reject = static_cast<uint32_t>((0x100000000ull % bound));
  const uint64_t limit = 0x100000000ull - reject;
  for (int tries = 0; tries < 64; ++tries) {
    uint32_t word = 0;
    if (!source(&word)) return false;
    if (word < limit) {
      *out = word % bound;
      return true;
    }
  }
  // 64 rejections in a row happen only to a broken source.
  return false;
}
