#include "net/QefAesNi.h"

#if (defined(__x86_64__) || defined(__i386__)) && \
    (defined(__GNUC__) || defined(__clang__))
#define QEF_AES_NI 1
#include <cpuid.h>
#include <immintrin.h>
#endif

#if defined(QEF_AES_NI)

#define QEF_AES_TARGET __attribute__((target("aes,ssse3")))

namespace {

// Blocks handed to the unit together: the instructions have a latency of
// several cycles but start one per cycle, so eight independent blocks keep
// the unit busy.
constexpr size_t kGroup = 8;

bool Detect() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  return (c & bit_AES) && (c & bit_SSSE3);
}

// The round keys in byte order: each big-endian word is byte-reversed
// into its lane.
QEF_AES_TARGET void LoadKeys(const uint32_t* words, int rounds, __m128i* keys) {
  const __m128i swap =
      _mm_set_epi8(12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3);
  for (int r = 0; r <= rounds; ++r) {
    keys[r] = _mm_shuffle_epi8(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 4 * r)), swap);
  }
}

// The round keys leave no copy on the stack.
QEF_AES_TARGET void WipeKeys(__m128i* keys, int rounds) {
  volatile __m128i* v = keys;
  for (int r = 0; r <= rounds; ++r) v[r] = _mm_setzero_si128();
}

template <bool Encrypt>
QEF_AES_TARGET inline __m128i Round(__m128i x, __m128i key) {
  return Encrypt ? _mm_aesenc_si128(x, key) : _mm_aesdec_si128(x, key);
}

template <bool Encrypt>
QEF_AES_TARGET inline __m128i LastRound(__m128i x, __m128i key) {
  return Encrypt ? _mm_aesenclast_si128(x, key) : _mm_aesdeclast_si128(x, key);
}

// In-line with the states in registers: eight named variables, since an
// array of them is kept in memory.
template <int Rounds, bool Encrypt>
QEF_AES_TARGET void RunBlocks(const __m128i* k, const uint8_t* in, uint8_t* out,
                              size_t blocks) {
  size_t i = 0;
  for (; i + kGroup <= blocks; i += kGroup) {
    const __m128i* src = reinterpret_cast<const __m128i*>(in + 16 * i);
    __m128i* dst = reinterpret_cast<__m128i*>(out + 16 * i);
    __m128i x0 = _mm_xor_si128(_mm_loadu_si128(src + 0), k[0]);
    __m128i x1 = _mm_xor_si128(_mm_loadu_si128(src + 1), k[0]);
    __m128i x2 = _mm_xor_si128(_mm_loadu_si128(src + 2), k[0]);
    __m128i x3 = _mm_xor_si128(_mm_loadu_si128(src + 3), k[0]);
    __m128i x4 = _mm_xor_si128(_mm_loadu_si128(src + 4), k[0]);
    __m128i x5 = _mm_xor_si128(_mm_loadu_si128(src + 5), k[0]);
    __m128i x6 = _mm_xor_si128(_mm_loadu_si128(src + 6), k[0]);
    __m128i x7 = _mm_xor_si128(_mm_loadu_si128(src + 7), k[0]);
    for (int r = 1; r < Rounds; ++r) {
      const __m128i key = k[r];
      x0 = Round<Encrypt>(x0, key);
      x1 = Round<Encrypt>(x1, key);
      x2 = Round<Encrypt>(x2, key);
      x3 = Round<Encrypt>(x3, key);
      x4 = Round<Encrypt>(x4, key);
      x5 = Round<Encrypt>(x5, key);
      x6 = Round<Encrypt>(x6, key);
      x7 = Round<Encrypt>(x7, key);
    }
    const __m128i last = k[Rounds];
    _mm_storeu_si128(dst + 0, LastRound<Encrypt>(x0, last));
    _mm_storeu_si128(dst + 1, LastRound<Encrypt>(x1, last));
    _mm_storeu_si128(dst + 2, LastRound<Encrypt>(x2, last));
    _mm_storeu_si128(dst + 3, LastRound<Encrypt>(x3, last));
    _mm_storeu_si128(dst + 4, LastRound<Encrypt>(x4, last));
    _mm_storeu_si128(dst + 5, LastRound<Encrypt>(x5, last));
    _mm_storeu_si128(dst + 6, LastRound<Encrypt>(x6, last));
    _mm_storeu_si128(dst + 7, LastRound<Encrypt>(x7, last));
  }
  for (; i < blocks; ++i) {
    __m128i x = _mm_xor_si128(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * i)), k[0]);
    for (int r = 1; r < Rounds; ++r) x = Round<Encrypt>(x, k[r]);
    x = LastRound<Encrypt>(x, k[Rounds]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * i), x);
  }
}

// The keys of the equivalent inverse cipher: the round keys in reverse
// order, the inner ones through InvMixColumns.
QEF_AES_TARGET void InvertKeys(__m128i* keys, int rounds) {
  for (int i = 0, j = rounds; i < j; ++i, --j) {
    const __m128i k = keys[i];
    keys[i] = keys[j];
    keys[j] = k;
  }
  for (int r = 1; r < rounds; ++r) keys[r] = _mm_aesimc_si128(keys[r]);
}

template <bool Encrypt>
QEF_AES_TARGET void Run(const uint32_t* roundKeys, int rounds,
                        const uint8_t* in, uint8_t* out, size_t blocks) {
  __m128i keys[15];
  LoadKeys(roundKeys, rounds, keys);
  if (!Encrypt) InvertKeys(keys, rounds);
  switch (rounds) {
    case 10: RunBlocks<10, Encrypt>(keys, in, out, blocks); break;
    case 12: RunBlocks<12, Encrypt>(keys, in, out, blocks); break;
    case 14: RunBlocks<14, Encrypt>(keys, in, out, blocks); break;
    default: break;
  }
  WipeKeys(keys, rounds);
}

}  // namespace

bool QefAesNiAvailable() {
  // Asked once; the initialisation of a function-local static is
  // thread-safe.
  static const bool available = Detect();
  return available;
}

void QefAesNiEncryptBlocks(const uint32_t* roundKeys, int rounds,
                           const uint8_t* in, uint8_t* out, size_t blocks) {
  Run<true>(roundKeys, rounds, in, out, blocks);
}

void QefAesNiDecryptBlocks(const uint32_t* roundKeys, int rounds,
                           const uint8_t* in, uint8_t* out, size_t blocks) {
  Run<false>(roundKeys, rounds, in, out, blocks);
}

#else  // no AES instructions on this target

bool QefAesNiAvailable() { return false; }

void QefAesNiEncryptBlocks(const uint32_t*, int, const uint8_t*, uint8_t*,
                           size_t) {}

void QefAesNiDecryptBlocks(const uint32_t*, int, const uint8_t*, uint8_t*,
                           size_t) {}

#endif
