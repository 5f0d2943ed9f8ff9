// AES against the FIPS-197 vectors for the three key sizes on each engine
// the processor runs, the engines against each other, the cipher service's
// output-length rule and flag handling, and (natively) random data against
// OpenSSL's AES-ECB as an oracle.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "net/QefAesCore.h"
#include "net/QefCipherBuffer.h"

#if defined(QEF_OPENSSL_ORACLE)
#include <openssl/evp.h>
#endif

namespace {

// Turns each pair of hex digits into one byte, so "2b7e" gives 0x2B, 0x7E. The loop needs a full
// pair, so an odd last digit is dropped, and std::stoi throws when a pair does not start with a
// number.
std::vector<uint8_t> Hex(const std::string& text) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    out.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
  }
  return out;
}

// The engines this processor runs: the tables always.
std::vector<QefAesCore::Engine> Engines() {
  // The tables must stay first: EnginesAgree takes index 0 as its reference and skips when the
  // list holds fewer than two engines.
  std::vector<QefAesCore::Engine> engines = {QefAesCore::Engine::kTables};
  if (QefAesCore::EngineAvailable(QefAesCore::Engine::kAesNi)) {
    engines.push_back(QefAesCore::Engine::kAesNi);
  }
  return engines;
}

// Known answers in both directions: first a single block through EncryptBlock and DecryptBlock,
// then nine blocks through the ECB calls, for each engine and key size.
TEST(QefAesCore, Fips197Vectors) {
  struct Case {
    int bits;
    const char* key;
    const char* plain;
    const char* cipher;
  } cases[] = {
      {128, "2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
       "3925841d02dc09fbdc118597196a0b32"},
      {128, "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
       "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {192, "000102030405060708090a0b0c0d0e0f1011121314151617",
       "00112233445566778899aabbccddeeff", "dda97ca4864cdfe06eaf70a0ec0d7191"},
      {256, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
       "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
  };
  for (QefAesCore::Engine engine : Engines()) {
    for (const Case& c : cases) {
      QefAesCore aes;
      ASSERT_TRUE(aes.SelectEngine(engine));
      // The key bytes are a temporary that dies at the end of this statement, so the calls below
      // work only if SetKey keeps what it needs from them.
      ASSERT_TRUE(aes.SetKey(Hex(c.key).data(), c.bits));
      // 128 bits give 128 / 32 + 6 = 10 rounds, 192 give 12 and 256 give 14.
      EXPECT_EQ(aes.Rounds(), c.bits / 32 + 6);
      const int e = static_cast<int>(engine);
      uint8_t out[16];
      aes.EncryptBlock(Hex(c.plain).data(), out);
      EXPECT_EQ(std::vector<uint8_t>(out, out + 16), Hex(c.cipher)) << c.bits << " " << e;
      aes.DecryptBlock(Hex(c.cipher).data(), out);
      EXPECT_EQ(std::vector<uint8_t>(out, out + 16), Hex(c.plain)) << c.bits << " " << e;
      // Nine copies of the block in one call: a full group of blocks and
      // one more, for engines that work on several blocks at once.
      std::vector<uint8_t> nine, cipher9;
      for (int i = 0; i < 9; ++i) {
        const std::vector<uint8_t> p = Hex(c.plain), k = Hex(c.cipher);
        nine.insert(nine.end(), p.begin(), p.end());
        cipher9.insert(cipher9.end(), k.begin(), k.end());
      }
      std::vector<uint8_t> buffer(QefAesCore::EcbLength(nine.size()));
      size_t n = 0;
      ASSERT_TRUE(aes.EncryptEcb(nine.data(), nine.size(), buffer.data(), &n));
      // The nine blocks fill 9 * 16 = 144 bytes. The comparison stops there because the expected
      // text does not cover what padding adds after them.
      EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 144), cipher9)
          << c.bits << " " << e;
      // Input and output are the same buffer, so this also checks that deciphering in place does
      // not overwrite blocks it has yet to read.
      ASSERT_TRUE(aes.DecryptEcb(buffer.data(), 144, buffer.data(), &n));
      EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 144), nine)
          << c.bits << " " << e;
    }
  }
}

// Every engine gives the bytes of the tables, for every key size, block
// count and position of a partial block, into another buffer and in place.
TEST(QefAesCore, EnginesAgree) {
  const std::vector<QefAesCore::Engine> engines = Engines();
  if (engines.size() < 2) GTEST_SKIP() << "only the tables run here";
  // The fixed seed gives the same keys and data on every run, so a failing pair of bits and length
  // can be reproduced.
  std::mt19937 g(7);
  for (int bits : {128, 192, 256}) {
    // The lengths sit on and beside block limits: 127, 128 and 129 surround eight blocks, 255 is
    // 15 blocks and 15 bytes, and 4001 is 250 blocks and one byte.
    for (size_t len : {size_t(0), size_t(5), size_t(16), size_t(127), size_t(128),
                       size_t(129), size_t(255), size_t(4001), size_t(16384)}) {
      uint8_t key[32];
      // All 32 bytes are filled whatever the key size; the 128 and 192 bit keys are the first 16
      // and 24 of them.
      for (auto& b : key) b = static_cast<uint8_t>(g());
      std::vector<uint8_t> plain(len);
      for (auto& b : plain) b = static_cast<uint8_t>(g());
      std::vector<std::vector<uint8_t>> enc, dec;
      for (QefAesCore::Engine engine : engines) {
        QefAesCore aes;
        ASSERT_TRUE(aes.SelectEngine(engine));
        ASSERT_EQ(aes.SelectedEngine(), engine);
        ASSERT_TRUE(aes.SetKey(key, bits));
        std::vector<uint8_t> c(QefAesCore::EcbLength(len)), d(c.size());
        size_t n = 0;
        ASSERT_TRUE(aes.EncryptEcb(plain.data(), len, c.data(), &n));
        ASSERT_EQ(n, c.size());
        // The input is one block shorter than d, which leaves 16 bytes of room in the output
        // beyond the input length.
        ASSERT_TRUE(aes.DecryptEcb(c.data(), c.size() - 16, d.data(), &n));
        // In place: the same bytes as into another buffer.
        std::vector<uint8_t> inPlace = plain;
        // The enciphered text is longer than the plain text, so the buffer has to grow before the
        // call. The length passed below is still len, so the added bytes are not counted as input.
        inPlace.resize(c.size());
        ASSERT_TRUE(aes.EncryptEcb(inPlace.data(), len, inPlace.data(), &n));
        EXPECT_EQ(inPlace, c) << bits << " " << len;
        enc.push_back(c);
        dec.push_back(d);
        // A key set before the object moves to the tables serves them too.
        if (aes.SelectEngine(QefAesCore::Engine::kTables)) {
          std::vector<uint8_t> t(c.size());
          ASSERT_TRUE(aes.DecryptEcb(c.data(), c.size() - 16, t.data(), &n));
          EXPECT_EQ(t, d) << bits << " " << len;
        }
      }
      // Starts at 1 because entry 0 holds the results of the tables, against which the others are
      // compared.
      for (size_t i = 1; i < engines.size(); ++i) {
        EXPECT_EQ(enc[i], enc[0]) << bits << " " << len;
        EXPECT_EQ(dec[i], dec[0]) << bits << " " << len;
      }
    }
  }
}

// Covers sizes just beside the valid ones (127, 257) as well as multiples of 32 that AES does not
// define (160, 224).
TEST(QefAesCore, OtherKeySizesAreRefused) {
  // The array holds 256 bits, so the 512 bit case has to be refused before the key is read.
  const uint8_t key[32] = {};
  QefAesCore aes;
  for (int bits : {0, 64, 96, 127, 160, 224, 257, 512}) {
    EXPECT_FALSE(aes.SetKey(key, bits)) << bits;
  }
  EXPECT_FALSE(aes.SetKey(nullptr, 128));
  uint8_t out[16];
  size_t n = 0;
  // No key was accepted above, so enciphering must fail. out has room for a single block, so the
  // refusal must come before anything longer is written.
  EXPECT_FALSE(aes.EncryptEcb(key, 16, out, &n));
}

// The length is (n / 16 + 1) * 16 in both directions: 15 gives 16, 16 gives 32 and 100 gives 112.
// A whole number of blocks therefore still grows by one.
TEST(QefCipherBuffer, OutputLengthRule) {
  const size_t table[][2] = {{0, 16},  {1, 16},  {15, 16}, {16, 32},
                             {17, 32}, {31, 32}, {32, 48}, {50, 64},
                             {100, 112}, {4096, 4112}};
  for (const auto& row : table) {
    for (uint32_t flags : {kQefCipherEncryptFlags, kQefCipherDecryptFlags}) {
      size_t n = 12345;
      // A null output asks for the length alone; it succeeds without a key or input, and the
      // starting 12345 in n must be replaced.
      EXPECT_EQ(QefCipherBuffer(nullptr, 128, nullptr, row[0], nullptr, &n, flags), 1);
      EXPECT_EQ(n, row[1]) << row[0];
      EXPECT_EQ(QefCipherOutputLength(row[0]), row[1]);
    }
  }
}

TEST(QefCipherBuffer, FlagsAndCapacity) {
  const uint8_t key[16] = {1};
  const std::vector<uint8_t> input(100, 0xAB);
  // The 0xEE fill makes any byte written by a refused call visible in the comparisons below.
  std::vector<uint8_t> out(112, 0xEE);
  struct Case {
    uint32_t flags;
    // A call passes when 0x100 comes together with 0x1 or 0x2. Either part alone fails, and so
    // does 0x401, which lacks 0x100.
    int answer;
  } cases[] = {{0x1, 0}, {0x2, 0}, {0x100, 0}, {0x0, 0}, {0x401, 0},
               {0x101, 1}, {0x102, 1}, {0x103, 1}};
  for (const Case& c : cases) {
    size_t n = 7;
    EXPECT_EQ(QefCipherBuffer(key, 128, input.data(), 100, nullptr, &n, c.flags),
              c.answer)
        << std::hex << c.flags;
    // A refused flag value leaves n at 7, while an accepted one stores (100 / 16 + 1) * 16 = 112.
    EXPECT_EQ(n, c.answer ? 112u : 7u) << std::hex << c.flags;
  }
  // 0x1 wins when both directions are asked for.
  std::vector<uint8_t> both(112), enc(112);
  size_t n = 112;
  // n carries the capacity in and the length out, so it is set again before each call that writes
  // output.
  ASSERT_EQ(QefCipherBuffer(key, 128, input.data(), 100, both.data(), &n, 0x103), 1);
  n = 112;
  ASSERT_EQ(QefCipherBuffer(key, 128, input.data(), 100, enc.data(), &n, 0x101), 1);
  EXPECT_EQ(both, enc);
  // A short output is refused and left alone; the length needed is told.
  n = 100;
  EXPECT_EQ(QefCipherBuffer(key, 128, input.data(), 100, out.data(), &n, 0x101), 0);
  EXPECT_EQ(n, 112u);
  EXPECT_EQ(out, std::vector<uint8_t>(112, 0xEE));
  // Bad key sizes are refused.
  n = 112;
  // The capacity of 112 is enough here, so the key size of 100 bits is the one reason left to
  // refuse.
  EXPECT_EQ(QefCipherBuffer(key, 100, input.data(), 100, out.data(), &n, 0x101), 0);
  EXPECT_EQ(out, std::vector<uint8_t>(112, 0xEE));
  // A multiple of 16 gets one extra block: 16 zero bytes enciphered.
  std::vector<uint8_t> sixteen(32);
  n = 32;
  ASSERT_EQ(QefCipherBuffer(key, 128, input.data(), 16, sixteen.data(), &n, 0x101), 1);
  QefAesCore aes;
  ASSERT_TRUE(aes.SetKey(key, 128));
  uint8_t zeros[16] = {}, block[16];
  aes.EncryptBlock(zeros, block);
  // ECB enciphers each block on its own, so the second block of the output can be compared with a
  // zero block enciphered separately.
  EXPECT_EQ(0, std::memcmp(sixteen.data() + 16, block, 16));
}

TEST(QefCipherBuffer, RoundTripsAndDecipherZeroFillsAPartialBlock) {
  const uint8_t key[32] = {5, 4, 3, 2, 1};
  std::mt19937 g(1);
  for (int bits : {128, 192, 256}) {
    for (size_t len : {size_t(0), size_t(1), size_t(16), size_t(33), size_t(1000)}) {
      std::vector<uint8_t> plain(len);
      for (auto& b : plain) b = static_cast<uint8_t>(g());
      size_t c = QefCipherOutputLength(len);
      // c is already a multiple of 16, so deciphering needs one block more: a length of 33 gives c
      // = 48 and a back buffer of 64 bytes.
      std::vector<uint8_t> cipher(c), back(QefCipherOutputLength(c));
      ASSERT_EQ(QefCipherBuffer(key, bits, plain.data(), len, cipher.data(), &c,
                                kQefCipherEncryptFlags), 1);
      size_t p = back.size();
      ASSERT_EQ(QefCipherBuffer(key, bits, cipher.data(), c, back.data(), &p,
                                kQefCipherDecryptFlags), 1);
      EXPECT_EQ(p, c + 16);
      EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.begin() + len), plain);
      // Bytes len to c - 1 are the zero padding added when enciphering, such as bytes 33 to 47 for
      // a length of 33. The extra block after c is not compared.
      for (size_t i = len; i < c; ++i) EXPECT_EQ(back[i], 0) << i;
    }
  }
  // A trailing partial block is zero-filled and deciphered.
  std::vector<uint8_t> partial(20, 0x11), out(32);
  size_t n = 32;
  ASSERT_EQ(QefCipherBuffer(key, 128, partial.data(), 20, out.data(), &n,
                            kQefCipherDecryptFlags), 1);
  QefAesCore aes;
  ASSERT_TRUE(aes.SetKey(key, 128));
  // The 20 input bytes leave 4 after the first block; the initialiser sets those 4 and zeroes the
  // other 12, which is the block the service should have deciphered.
  uint8_t tail[16] = {0x11, 0x11, 0x11, 0x11}, expect[16];
  aes.DecryptBlock(tail, expect);
  EXPECT_EQ(0, std::memcmp(out.data() + 16, expect, 16));
}

// Many threads make their first cipher call at once; each must see the
// same, complete tables.
TEST(QefCipherBuffer, ConcurrentCallsAgree) {
  const uint8_t key[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                           0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};
  const std::vector<uint8_t> plain = Hex("3243f6a8885a308d313198a2e0370734");
  // Each result has 32 bytes because 16 bytes of input produce two blocks. The vectors exist
  // before the threads start and are not resized, so the references stay valid.
  std::vector<std::vector<uint8_t>> results(8, std::vector<uint8_t>(32));
  std::vector<std::thread> threads;
  for (auto& r : results) {
    threads.emplace_back([&] {
      size_t n = r.size();
      // The return value is not looked at here; a failed call shows up below as a result that
      // lacks the expected bytes.
      QefCipherBuffer(key, 128, plain.data(), 16, r.data(), &n, 0x101);
    });
  }
  for (auto& t : threads) t.join();
  for (const auto& r : results) {
    EXPECT_EQ(std::vector<uint8_t>(r.begin(), r.begin() + 16),
              Hex("3925841d02dc09fbdc118597196a0b32"));
  }
}

#if defined(QEF_OPENSSL_ORACLE)
// Runs the same key and data through OpenSSL in either direction. The input must be whole blocks,
// since padding is switched off.
std::vector<uint8_t> OpenSslEcb(const uint8_t* key, int bits,
                                const std::vector<uint8_t>& in, bool encrypt) {
  const EVP_CIPHER* cipher = bits == 128   ? EVP_aes_128_ecb()
                             : bits == 192 ? EVP_aes_192_ecb()
                                           : EVP_aes_256_ecb();
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_CipherInit_ex(ctx, cipher, nullptr, key, nullptr, encrypt ? 1 : 0);
  // With its default padding OpenSSL would append a block of its own when enciphering, and would
  // check and strip padding when deciphering.
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  std::vector<uint8_t> out(in.size() + 16);
  int n = 0, tail = 0;
  EVP_CipherUpdate(ctx, out.data(), &n, in.data(), static_cast<int>(in.size()));
  EVP_CipherFinal_ex(ctx, out.data() + n, &tail);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(static_cast<size_t>(n + tail));
  return out;
}

TEST(QefCipherBuffer, AgreesWithOpenSsl) {
  std::mt19937 g(42);
  for (int bits : {128, 192, 256}) {
    for (int round = 0; round < 50; ++round) {
      uint8_t key[32];
      for (auto& b : key) b = static_cast<uint8_t>(g());
      // Lengths run from 0 to 1999, so empty input, partial blocks and whole blocks can all occur.
      const size_t len = g() % 2000;
      std::vector<uint8_t> plain(len);
      for (auto& b : plain) b = static_cast<uint8_t>(g());
      // Our padding rule, applied before the oracle sees the data.
      std::vector<uint8_t> padded = plain;
      padded.resize(QefCipherOutputLength(len), 0);
      size_t c = padded.size();
      std::vector<uint8_t> ours(c);
      ASSERT_EQ(QefCipherBuffer(key, bits, plain.data(), len, ours.data(), &c,
                                kQefCipherEncryptFlags), 1);
      EXPECT_EQ(ours, OpenSslEcb(key, bits, padded, true)) << bits << " " << len;
      size_t p = c + 16;
      std::vector<uint8_t> back(p);
      ASSERT_EQ(QefCipherBuffer(key, bits, ours.data(), c, back.data(), &p,
                                kQefCipherDecryptFlags), 1);
      // Deciphering c bytes returns c + 16, while the oracle is given exactly c, so the extra
      // block is cut off before comparing.
      back.resize(c);
      EXPECT_EQ(back, OpenSslEcb(key, bits, ours, false)) << bits << " " << len;
    }
  }
}
#endif

}  // namespace
