/*
 * Implements AES for 128, 192 and 256-bit keys, with either lookup tables or the processor's AES
 * instructions doing the rounds. SetKey expands the key into enc_; the table engine also needs
 * dec_, derived from it by DeriveDecryptionKeys, while the instruction engine works from enc_ in
 * both directions. The block calls pick the engine, and RunEcb adds the argument checks and the
 * zero-filled last block. A key must be set before blocks are processed, and rounds_ == 0 marks an
 * object without one.
 */
#include "net/QefAesCore.h"

#include <cstring>

#include "net/QefAesNi.h"

namespace {

// Multiplies by 2 in the AES field. When the top bit is shifted out, the reduction folds it back
// as 0x1B: 0x80 becomes 0x1B, while 0x57 becomes 0xAE.
uint8_t XTime(uint8_t a) {
  return static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1B : 0x00));
}

// Shift-and-add multiplication with XOR as the addition: Mul(0x57, 3) is 0x57 ^ 0xAE = 0xF9.
uint8_t Mul(uint8_t a, uint8_t b) {
  uint8_t product = 0;
  while (b) {
    if (b & 1) product ^= a;
    a = XTime(a);
    b >>= 1;
  }
  return product;
}

uint8_t Rotl8(uint8_t x, int s) {
  return static_cast<uint8_t>((x << s) | (x >> (8 - s)));
}

// s must be 1 to 31; with 0 the left shift would be by 32, which is undefined. The table loop
// therefore handles k = 0 separately.
uint32_t Ror32(uint32_t x, int s) { return (x >> s) | (x << (32 - s)); }

// The standard tables, computed from the field arithmetic.
struct AesTables {
  uint8_t sbox[256];
  uint8_t inv[256];
  uint32_t te[4][256];
  uint32_t td[4][256];
  uint32_t rcon[10];

  AesTables() {
    // Walk the multiplicative group with generator 3 and its inverse; the
    // S-box is the affine map of the inverse.
    uint8_t p = 1, q = 1;
    do {
      // p is multiplied by 3 and q divided by 3, so q remains the inverse of p. The first pass
      // gives p = 0x03 and q = 0xF6, and with them sbox[3] = 0x7B.
      p = static_cast<uint8_t>(p ^ XTime(p));
      q ^= static_cast<uint8_t>(q << 1);
      q ^= static_cast<uint8_t>(q << 2);
      q ^= static_cast<uint8_t>(q << 4);
      if (q & 0x80) q ^= 0x09;
      const uint8_t x = static_cast<uint8_t>(q ^ Rotl8(q, 1) ^ Rotl8(q, 2) ^
                                             Rotl8(q, 3) ^ Rotl8(q, 4));
      sbox[p] = static_cast<uint8_t>(x ^ 0x63);
    } while (p != 1);
    // The walk covers the 255 nonzero values; zero has no inverse and gets the bare affine
    // constant.
    sbox[0] = 0x63;
    for (int i = 0; i < 256; ++i) inv[sbox[i]] = static_cast<uint8_t>(i);

    for (int i = 0; i < 256; ++i) {
      const uint8_t s = sbox[i];
      // One entry joins the S-box with a MixColumns column, the factors being 2, 1, 1, 3 from the
      // top byte down. For i = 0, s is 0x63 and the entry is 0xC66363A5.
      const uint32_t e = (uint32_t(Mul(s, 2)) << 24) | (uint32_t(s) << 16) |
                         (uint32_t(s) << 8) | uint32_t(Mul(s, 3));
      const uint8_t v = inv[i];
      // The same for decryption: inverse S-box and InvMixColumns, factors 14, 9, 13, 11.
      const uint32_t d = (uint32_t(Mul(v, 14)) << 24) |
                         (uint32_t(Mul(v, 9)) << 16) |
                         (uint32_t(Mul(v, 13)) << 8) | uint32_t(Mul(v, 11));
      for (int k = 0; k < 4; ++k) {
        // The tables for the other rows are the first one rotated by whole bytes: te[1][0] is
        // 0xA5C66363.
        te[k][i] = k ? Ror32(e, 8 * k) : e;
        td[k][i] = k ? Ror32(d, 8 * k) : d;
      }
    }
    uint8_t rc = 1;
    // Ten constants are enough: a 128-bit key uses all of them, 192 bits use 8 and 256 bits use 7.
    for (int i = 0; i < 10; ++i) {
      rcon[i] = uint32_t(rc) << 24;
      rc = XTime(rc);
    }
  }
};

// Built once before first use; the initialisation of a function-local
// static is thread-safe, so two threads never build the tables together.
const AesTables& Tables() {
  static const AesTables tables;
  return tables;
}

// Reads big-endian byte by byte, so the result depends neither on the machine's byte order nor on
// the alignment of p. Store is its inverse.
uint32_t Load(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) |
         (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void Store(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

uint32_t SubWord(const AesTables& t, uint32_t w) {
  return (uint32_t(t.sbox[w >> 24]) << 24) |
         (uint32_t(t.sbox[(w >> 16) & 0xFF]) << 16) |
         (uint32_t(t.sbox[(w >> 8) & 0xFF]) << 8) | uint32_t(t.sbox[w & 0xFF]);
}

}  // namespace

void QefAesWipe(void* p, size_t n) {
  // Called through a volatile pointer, the fill cannot be proved dead and
  // dropped; it still runs at the speed of memset.
  static void* (*const volatile fill)(void*, int, size_t) = std::memset;
  if (p != nullptr && n != 0) fill(p, 0, n);
}

QefAesCore::QefAesCore() : engine_(DefaultEngine()) {
  std::memset(enc_, 0, sizeof(enc_));
  std::memset(dec_, 0, sizeof(dec_));
}

// The expanded keys give the key away, so they are overwritten before the memory is released.
QefAesCore::~QefAesCore() {
  QefAesWipe(enc_, sizeof(enc_));
  QefAesWipe(dec_, sizeof(dec_));
}

bool QefAesCore::SetKey(const uint8_t* key, int bits) {
  // Cleared before the checks, so a refused key leaves the object without a key and RunEcb then
  // answers false.
  nk_ = 0;
  rounds_ = 0;
  if (key == nullptr || (bits != 128 && bits != 192 && bits != 256)) return false;
  const AesTables& t = Tables();
  // 128 bits give 4 key words, 10 rounds and 44 schedule words; 256 bits give 8, 14 and 60.
  const int nk = (bits + 31) / 32;
  const int rounds = nk + 6;
  const int words = 4 * (rounds + 1);
  for (int i = 0; i < nk; ++i) enc_[i] = Load(key + 4 * i);
  // pos is i % nk and round i / nk - 1, kept as counters: a division per
  // word would cost more than the word itself.
  for (int i = nk, pos = 0, round = 0; i < words; ++i) {
    uint32_t temp = enc_[i - 1];
    if (pos == 0) {
      // The first word of each key-length group is rotated by one byte, substituted and mixed with
      // the next round constant.
      temp = SubWord(t, (temp << 8) | (temp >> 24)) ^ t.rcon[round++];
    } else if (nk > 6 && pos == 4) {
      temp = SubWord(t, temp);
    }
    enc_[i] = enc_[i - nk] ^ temp;
    if (++pos == nk) pos = 0;
  }
  nk_ = nk;
  // Must be set before the derivation below, which reads rounds_ to reverse the order.
  rounds_ = rounds;
  // The instructions make their inverse keys as they go.
  if (engine_ == Engine::kTables) DeriveDecryptionKeys();
  return true;
}

void QefAesCore::DeriveDecryptionKeys() {
  // The equivalent inverse cipher: round keys in reverse order, the inner
  // ones passed through InvMixColumns.
  const AesTables& t = Tables();
  for (int r = 0; r <= rounds_; ++r) {
    for (int c = 0; c < 4; ++c) {
      uint32_t w = enc_[4 * (rounds_ - r) + c];
      if (r != 0 && r != rounds_) {
        // The td tables include the inverse S-box, so passing each byte through sbox first cancels
        // it and leaves InvMixColumns alone. With 10 rounds, r = 1 transforms enc_[36] to
        // enc_[39].
        w = t.td[0][t.sbox[w >> 24]] ^ t.td[1][t.sbox[(w >> 16) & 0xFF]] ^
            t.td[2][t.sbox[(w >> 8) & 0xFF]] ^ t.td[3][t.sbox[w & 0xFF]];
      }
      dec_[4 * r + c] = w;
    }
  }
}

namespace {

// One block on the round tables: rk holds 4 * (rounds + 1) words.
inline void TableEncrypt(const AesTables& t, const uint32_t* rk, int rounds,
                         const uint8_t* in, uint8_t* out) {
  // Each state word is one column. The whole block is loaded before anything is stored, so in and
  // out may be the same block.
  uint32_t s0 = Load(in) ^ rk[0], s1 = Load(in + 4) ^ rk[1];
  uint32_t s2 = Load(in + 8) ^ rk[2], s3 = Load(in + 12) ^ rk[3];
  for (int r = 1; r < rounds; ++r) {
    rk += 4;
    // Taking each byte from a different column performs ShiftRows. The results go to t0 to t3
    // first because all four still need the old columns.
    const uint32_t t0 = t.te[0][s0 >> 24] ^ t.te[1][(s1 >> 16) & 0xFF] ^
                        t.te[2][(s2 >> 8) & 0xFF] ^ t.te[3][s3 & 0xFF] ^ rk[0];
    const uint32_t t1 = t.te[0][s1 >> 24] ^ t.te[1][(s2 >> 16) & 0xFF] ^
                        t.te[2][(s3 >> 8) & 0xFF] ^ t.te[3][s0 & 0xFF] ^ rk[1];
    const uint32_t t2 = t.te[0][s2 >> 24] ^ t.te[1][(s3 >> 16) & 0xFF] ^
                        t.te[2][(s0 >> 8) & 0xFF] ^ t.te[3][s1 & 0xFF] ^ rk[2];
    const uint32_t t3 = t.te[0][s3 >> 24] ^ t.te[1][(s0 >> 16) & 0xFF] ^
                        t.te[2][(s1 >> 8) & 0xFF] ^ t.te[3][s2 & 0xFF] ^ rk[3];
    s0 = t0;
    s1 = t1;
    s2 = t2;
    s3 = t3;
  }
  rk += 4;
  const uint8_t* S = t.sbox;
  // The last round has no MixColumns, so it uses the plain S-box instead of the round tables.
  auto last = [S](uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t k) {
    return ((uint32_t(S[a >> 24]) << 24) | (uint32_t(S[(b >> 16) & 0xFF]) << 16) |
            (uint32_t(S[(c >> 8) & 0xFF]) << 8) | uint32_t(S[d & 0xFF])) ^ k;
  };
  const uint32_t o0 = last(s0, s1, s2, s3, rk[0]);
  const uint32_t o1 = last(s1, s2, s3, s0, rk[1]);
  const uint32_t o2 = last(s2, s3, s0, s1, rk[2]);
  const uint32_t o3 = last(s3, s0, s1, s2, rk[3]);
  Store(out, o0);
  Store(out + 4, o1);
  Store(out + 8, o2);
  Store(out + 12, o3);
}

// The equivalent inverse cipher on the round tables.
inline void TableDecrypt(const AesTables& t, const uint32_t* rk, int rounds,
                         const uint8_t* in, uint8_t* out) {
  // Expects the keys from dec_, already reversed, so rk runs forward here as in encryption.
  uint32_t s0 = Load(in) ^ rk[0], s1 = Load(in + 4) ^ rk[1];
  uint32_t s2 = Load(in + 8) ^ rk[2], s3 = Load(in + 12) ^ rk[3];
  for (int r = 1; r < rounds; ++r) {
    rk += 4;
    // The columns are taken in the opposite order, s0, s3, s2, s1, which undoes ShiftRows.
    const uint32_t t0 = t.td[0][s0 >> 24] ^ t.td[1][(s3 >> 16) & 0xFF] ^
                        t.td[2][(s2 >> 8) & 0xFF] ^ t.td[3][s1 & 0xFF] ^ rk[0];
    const uint32_t t1 = t.td[0][s1 >> 24] ^ t.td[1][(s0 >> 16) & 0xFF] ^
                        t.td[2][(s3 >> 8) & 0xFF] ^ t.td[3][s2 & 0xFF] ^ rk[1];
    const uint32_t t2 = t.td[0][s2 >> 24] ^ t.td[1][(s1 >> 16) & 0xFF] ^
                        t.td[2][(s0 >> 8) & 0xFF] ^ t.td[3][s3 & 0xFF] ^ rk[2];
    const uint32_t t3 = t.td[0][s3 >> 24] ^ t.td[1][(s2 >> 16) & 0xFF] ^
                        t.td[2][(s1 >> 8) & 0xFF] ^ t.td[3][s0 & 0xFF] ^ rk[3];
    s0 = t0;
    s1 = t1;
    s2 = t2;
    s3 = t3;
  }
  rk += 4;
  const uint8_t* S = t.inv;
  auto last = [S](uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t k) {
    return ((uint32_t(S[a >> 24]) << 24) | (uint32_t(S[(b >> 16) & 0xFF]) << 16) |
            (uint32_t(S[(c >> 8) & 0xFF]) << 8) | uint32_t(S[d & 0xFF])) ^ k;
  };
  const uint32_t o0 = last(s0, s3, s2, s1, rk[0]);
  const uint32_t o1 = last(s1, s0, s3, s2, rk[1]);
  const uint32_t o2 = last(s2, s1, s0, s3, rk[2]);
  const uint32_t o3 = last(s3, s2, s1, s0, rk[3]);
  Store(out, o0);
  Store(out + 4, o1);
  Store(out + 8, o2);
  Store(out + 12, o3);
}

}  // namespace

bool QefAesCore::EngineAvailable(Engine engine) {
  return engine == Engine::kTables ||
         (engine == Engine::kAesNi && QefAesNiAvailable());
}

QefAesCore::Engine QefAesCore::DefaultEngine() {
  return QefAesNiAvailable() ? Engine::kAesNi : Engine::kTables;
}

bool QefAesCore::SelectEngine(Engine engine) {
  if (!EngineAvailable(engine)) return false;
  // A key set under the instruction engine has no dec_ yet, so it is derived when switching to the
  // tables. The other direction needs nothing, because SetKey fills enc_ for both engines.
  const bool derive = engine == Engine::kTables && engine_ != engine && rounds_ != 0;
  engine_ = engine;
  if (derive) DeriveDecryptionKeys();
  return true;
}

// Checks neither key nor pointers; RunEcb does so before it calls. The table path goes forward
// block by block, so out may equal in but must not start partway into it.
void QefAesCore::EncryptBlocks(const uint8_t* in, uint8_t* out,
                               size_t blocks) const {
  if (engine_ == Engine::kAesNi) {
    QefAesNiEncryptBlocks(enc_, rounds_, in, out, blocks);
    return;
  }
  const AesTables& t = Tables();
  for (size_t i = 0; i < blocks; ++i) {
    TableEncrypt(t, enc_, rounds_, in + 16 * i, out + 16 * i);
  }
}

void QefAesCore::DecryptBlocks(const uint8_t* in, uint8_t* out,
                               size_t blocks) const {
  if (engine_ == Engine::kAesNi) {
    // This engine is given the encryption keys, whereas the tables below read dec_.
    QefAesNiDecryptBlocks(enc_, rounds_, in, out, blocks);
    return;
  }
  const AesTables& t = Tables();
  for (size_t i = 0; i < blocks; ++i) {
    TableDecrypt(t, dec_, rounds_, in + 16 * i, out + 16 * i);
  }
}

void QefAesCore::EncryptBlock(const uint8_t in[16], uint8_t out[16]) const {
  EncryptBlocks(in, out, 1);
}

void QefAesCore::DecryptBlock(const uint8_t in[16], uint8_t out[16]) const {
  DecryptBlocks(in, out, 1);
}

// Adds a block even when n is already a multiple of 16: 0 and 15 give 16, 16 and 20 give 32. A
// result of 0 means the sum would overflow, and RunEcb refuses it.
size_t QefAesCore::EcbLength(size_t n) {
  const size_t whole = n - n % kBlockSize;
  if (whole > SIZE_MAX - kBlockSize) return 0;
  return whole + kBlockSize;
}

// Handles whole blocks first, then one block of the remaining bytes filled up with zeros; 20 bytes
// become 16 plus 4 with 12 zeros. output must hold EcbLength(length) bytes. The true length is not
// stored in the result, so the caller has to keep it.
bool QefAesCore::RunEcb(bool encrypt, const uint8_t* input, size_t length,
                        uint8_t* output, size_t* outputLength) const {
  const size_t total = EcbLength(length);
  if (rounds_ == 0 || total == 0 || output == nullptr ||
      (input == nullptr && length != 0)) {
    return false;
  }
  const size_t whole = length - length % kBlockSize;
  // The tail is taken before the whole blocks are written, so that output
  // may be the input itself.
  uint8_t tail[kBlockSize] = {};
  if (length > whole) std::memcpy(tail, input + whole, length - whole);
  if (whole) {
    if (encrypt) {
      EncryptBlocks(input, output, whole / kBlockSize);
    } else {
      DecryptBlocks(input, output, whole / kBlockSize);
    }
  }
  // Runs for an empty tail too, in both directions: 32 bytes given to decryption yield 48, the
  // last 16 coming from a block of zeros.
  if (encrypt) {
    EncryptBlocks(tail, output + whole, 1);
  } else {
    DecryptBlocks(tail, output + whole, 1);
  }
  // The tail may hold plaintext, so it is cleared from the stack.
  QefAesWipe(tail, sizeof(tail));
  if (outputLength) *outputLength = total;
  return true;
}

bool QefAesCore::EncryptEcb(const uint8_t* input, size_t length,
                            uint8_t* output, size_t* outputLength) const {
  return RunEcb(true, input, length, output, outputLength);
}

bool QefAesCore::DecryptEcb(const uint8_t* input, size_t length,
                            uint8_t* output, size_t* outputLength) const {
  return RunEcb(false, input, length, output, outputLength);
}
