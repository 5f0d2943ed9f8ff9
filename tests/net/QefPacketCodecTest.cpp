// The codec's layers: exact bytes of encoded records, the cipher layer's
// checks on received payloads, the zlib layer's stream shape and bounds.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

#include "net/QefAesCore.h"
#include "net/QefPacketCodec.h"
#include "net/QefUtilWords.h"
#include "tests/support/TestFolderGuard.h"

namespace {

// Checks a codec that wraps a record in two layers, zlib inside and cipher outside, each with its
// own 20-byte sub-header. Encoding runs zlib and then the cipher; decoding takes them off in the
// opposite order, working in place on one buffer. The tests build expected or damaged messages by
// hand from the small helpers below, run a single layer or both, and compare bytes or the success
// flag. Later tests call the zlib functions directly, with output in allocated blocks or appended
// to a buffer.
const uint8_t kKey[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                          0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};

std::vector<uint8_t> Bytes(const QefByteBuffer& b) {
  return std::vector<uint8_t>(b.Data(), b.Data() + b.Size());
}

// An assertion that fails here leaves only this helper, so the calling test goes on with whatever
// the buffer holds. An empty vector is skipped because its data pointer may be null.
void Fill(QefByteBuffer& b, const std::vector<uint8_t>& v) {
  b.Clear();
  if (!v.empty()) {
    ASSERT_EQ(b.Append(v.data(), v.size()), v.size());
  }
}

// Builds a layer sub-header of little-endian words: flags at offset 0, plain length at 4, payload
// length at 16. Bytes 8 to 15 stay zero.
std::vector<uint8_t> Header(uint32_t flags, uint32_t plain, uint32_t m) {
  std::vector<uint8_t> h(kQefLayerHeaderSize, 0);
  QefWriteLe32(h.data(), flags);
  QefWriteLe32(h.data() + 4, plain);
  QefWriteLe32(h.data() + 16, m);
  return h;
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The generator is seeded, so the same size and seed give the same bytes on each run and a failure
// can be repeated.
std::vector<uint8_t> RandomBytes(size_t n, unsigned seed) {
  std::mt19937 g(seed);
  std::vector<uint8_t> v(n);
  for (auto& x : v) x = static_cast<uint8_t>(g());
  return v;
}

// Text-like data that compresses well but not to nothing.
std::vector<uint8_t> Compressible(size_t n, unsigned seed) {
  std::mt19937 g(seed);
  std::vector<uint8_t> v(n);
  // Only six different letters occur, so a byte carries under three bits of information and
  // deflate has something to gain.
  for (auto& x : v) x = static_cast<uint8_t>('a' + g() % 6);
  return v;
}

TEST(QefPacketCodec, EmptyRecordWithBothLayersOffIs68Bytes) {
  QefPacketCodec codec(nullptr, 0, 0, 0);
  QefByteBuffer b;
  Fill(b, std::vector<uint8_t>(28, 0));
  ASSERT_TRUE(codec.Process(b, kQefEncode));
  // The zlib sub-header covers the 28 record bytes. The cipher sub-header counts that header too,
  // 28 + 20 = 48, and adds 20 more, giving 68 bytes.
  const std::vector<uint8_t> expected =
      Concat(Concat(Header(0, 48, 48), Header(0, 28, 28)),
             std::vector<uint8_t>(28, 0));
  ASSERT_EQ(expected.size(), 68u);
  EXPECT_EQ(Bytes(b), expected);
  ASSERT_TRUE(codec.Process(b, kQefDecode));
  EXPECT_EQ(Bytes(b), std::vector<uint8_t>(28, 0));
}

TEST(QefPacketCodec, EmptyRecordWithCipherOnEndsWithEncipheredZeroBlock) {
  QefPacketCodec codec(kKey, 128, kQefCipherAes, 0);
  QefByteBuffer b;
  Fill(b, std::vector<uint8_t>(28, 0));
  ASSERT_TRUE(codec.Process(b, kQefEncode));
  // The 48 plain bytes are already three whole blocks, yet a fourth of zeros is added: the padding
  // runs from 1 to 16 bytes and is never empty. The plain length word, 48, tells the decoder where
  // to cut.
  ASSERT_EQ(b.Size(), 20u + 64u);
  const std::vector<uint8_t> out = Bytes(b);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 20),
            Header(kQefCipherAes, 48, 64));

  // The plain layer input: the zlib sub-header around the 28 zero bytes.
  const std::vector<uint8_t> plain =
      Concat(Header(0, 28, 28), std::vector<uint8_t>(28, 0));
  QefAesCore aes;
  ASSERT_TRUE(aes.SetKey(kKey, 128));
  // Each block is compared with a separate encryption of its own 16 bytes, so no block depends on
  // the one before it. The fourth input stays all zero, being the padding block.
  for (size_t block = 0; block < 4; ++block) {
    uint8_t in[16] = {};
    if (block < 3) std::memcpy(in, plain.data() + 16 * block, 16);
    uint8_t expect[16];
    aes.EncryptBlock(in, expect);
    EXPECT_EQ(0, std::memcmp(out.data() + 20 + 16 * block, expect, 16))
        << "block " << block;
  }
  ASSERT_TRUE(codec.Process(b, kQefDecode));
  EXPECT_EQ(Bytes(b), std::vector<uint8_t>(28, 0));
}

TEST(QefPacketCodec, FiftyByteLayerInputGivesFourBlocks) {
  QefPacketCodec codec(kKey, 128, kQefCipherAes, 0);
  QefByteBuffer b;
  const std::vector<uint8_t> input = RandomBytes(50, 1);
  Fill(b, input);
  ASSERT_TRUE(codec.CipherLayer(b, kQefEncode));
  // 50 bytes fill three blocks and 2 bytes of a fourth, so the payload is 64 bytes behind the
  // 20-byte sub-header.
  ASSERT_EQ(b.Size(), 20u + 64u);
  EXPECT_EQ(QefReadLe32(b.At(16)), 64u);
  // The last block holds the last 2 input bytes and 14 zero bytes.
  QefAesCore aes;
  ASSERT_TRUE(aes.SetKey(kKey, 128));
  uint8_t last[16];
  aes.DecryptBlock(b.At(20 + 48), last);
  EXPECT_EQ(last[0], input[48]);
  EXPECT_EQ(last[1], input[49]);
  for (int i = 2; i < 16; ++i) EXPECT_EQ(last[i], 0) << i;
  ASSERT_TRUE(codec.CipherLayer(b, kQefDecode));
  EXPECT_EQ(Bytes(b), input);
}

TEST(QefPacketCodec, RoundTripsWithEverySetting) {
  const uint8_t key256[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                              17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
  struct Case {
    int bits;
    uint32_t cipher;
    uint32_t zlib;
  } cases[] = {{0, 0, 0},           {128, kQefCipherAes, 0},
               {0, 0, kQefZlib},    {128, kQefCipherAes, kQefZlib},
               {192, kQefCipherAes, kQefZlib}, {256, kQefCipherAes, kQefZlib}};
  // The 0-bit rows leave the cipher off, so no key is needed. The other rows pass the same 32
  // bytes and let the bit count say how long the key is.
  for (const Case& c : cases) {
    // 15 and 16 lie on either side of a whole cipher block, 0 checks an empty record, and 70000
    // needs more than one 64 KiB span.
    for (size_t n : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(4000),
                     size_t(70000)}) {
      QefPacketCodec codec(key256, c.bits, c.cipher, c.zlib);
      QefByteBuffer b;
      const std::vector<uint8_t> input = Compressible(n, unsigned(n));
      Fill(b, input);
      ASSERT_TRUE(codec.Process(b, kQefEncode)) << c.bits << " " << n;
      ASSERT_TRUE(codec.Process(b, kQefDecode)) << c.bits << " " << n;
      EXPECT_EQ(Bytes(b), input) << c.bits << " " << n;
    }
  }
}

TEST(QefPacketCodec, UnknownDirectionFails) {
  QefPacketCodec codec(nullptr, 0, 0, 0);
  QefByteBuffer b;
  Fill(b, std::vector<uint8_t>(28, 0));
  for (int direction : {0, 3, -1}) {
    EXPECT_FALSE(codec.Process(b, direction));
    EXPECT_FALSE(codec.ZlibLayer(b, direction));
    EXPECT_FALSE(codec.CipherLayer(b, direction));
  }
  // A refused direction must leave the buffer as it was: still 28 bytes after nine calls.
  EXPECT_EQ(b.Size(), 28u);
}

TEST(QefPacketCodec, ReceivedCipherLayerIsChecked) {
  QefPacketCodec codec(kKey, 128, kQefCipherAes, 0);
  QefByteBuffer good;
  Fill(good, RandomBytes(40, 2));
  ASSERT_TRUE(codec.CipherLayer(good, kQefEncode));
  const std::vector<uint8_t> sent = Bytes(good);  // plain 40, c 48
  ASSERT_EQ(sent.size(), 20u + 48u);

  // Each row breaks one rule for received bytes, against a good message of plain length 40 and 48
  // cipher bytes. For example, a payload length of 64 with 48 bytes present must fail, as must a
  // plain length of 49, which 48 deciphered bytes can't supply. With 47 the length word does match
  // the bytes present, so only the whole-block rule can refuse it.
  struct Case {
    const char* what;
    uint32_t flags, plain, m;
    size_t keep;  // payload bytes present
  } cases[] = {
      {"payload length above the bytes present", kQefCipherAes, 40, 64, 48},
      {"payload length below the bytes present", kQefCipherAes, 40, 32, 48},
      {"plain length above the ciphertext", kQefCipherAes, 49, 48, 48},
      {"ciphertext not whole blocks", kQefCipherAes, 40, 47, 47},
      {"flags without AES", 0x200, 40, 48, 48},
      {"no sub-header", kQefCipherAes, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> msg = Header(c.flags, c.plain, c.m);
    msg.insert(msg.end(), sent.begin() + 20, sent.begin() + 20 + c.keep);
    // Twelve bytes are fewer than the 20 of a sub-header, so the decoder has to check the size
    // before it reads the words.
    if (c.keep == 0 && c.m == 0) msg.resize(12);
    QefByteBuffer b;
    Fill(b, msg);
    EXPECT_FALSE(codec.CipherLayer(b, kQefDecode)) << c.what;
  }
}

TEST(QefPacketCodec, LayerFlagsZeroPassUnchangedOnCipherConnection) {
  QefPacketCodec codec(kKey, 128, kQefCipherAes, kQefZlib);
  const std::vector<uint8_t> record = RandomBytes(33, 3);
  QefByteBuffer b;
  // The inner header describes 33 record bytes and the outer one 33 + 20 = 53. Zero flags mean the
  // layer did nothing, so the decoder only strips the headers, although this codec has both layers
  // switched on.
  Fill(b, Concat(Header(0, 53, 53), Concat(Header(0, 33, 33), record)));
  ASSERT_TRUE(codec.Process(b, kQefDecode));
  EXPECT_EQ(Bytes(b), record);
}

TEST(QefPacketCodec, WrongKeyDoesNotRecoverThePlainText) {
  QefPacketCodec sender(kKey, 128, kQefCipherAes, 0);
  uint8_t other[16] = {};
  QefPacketCodec receiver(other, 128, kQefCipherAes, 0);
  const std::vector<uint8_t> input = RandomBytes(64, 4);
  QefByteBuffer b;
  Fill(b, input);
  ASSERT_TRUE(sender.CipherLayer(b, kQefEncode));
  // Decoding succeeds because the flags and lengths are in order; the layer has no check on the
  // content. A wrong key shows in the bytes, not in the result.
  ASSERT_TRUE(receiver.CipherLayer(b, kQefDecode));
  EXPECT_NE(Bytes(b), input);
}

TEST(QefPacketCodec, UnsupportedKeyBitsFailTheCipherLayer) {
  // AES takes 128, 192 or 256 bits. The list holds the neighbours of 128 as well as 0, which is
  // accepted only while the cipher is off.
  for (int bits : {0, 64, 127, 129, 512}) {
    QefPacketCodec codec(kKey, bits, kQefCipherAes, 0);
    QefByteBuffer b;
    Fill(b, RandomBytes(20, 5));
    EXPECT_FALSE(codec.CipherLayer(b, kQefEncode)) << bits;
  }
}

TEST(QefPacketCodec, CipherFileRoundTrips) {
  namespace fs = std::filesystem;
  const TestFolderGuard folder(MakeOwnTempFolder("qef-cipher-file"));
  const fs::path dir = folder.path();
  const std::string plain = (dir / "plain.bin").string();
  const std::string sealed = (dir / "sealed.bin").string();
  const std::string back = (dir / "back.bin").string();
  const std::vector<uint8_t> input = RandomBytes(10000, 10);
  {
    std::ofstream out(plain, std::ios::binary);
    out.write(reinterpret_cast<const char*>(input.data()), input.size());
  }
  QefPacketCodec codec(kKey, 128, kQefCipherAes, 0);
  ASSERT_TRUE(codec.CipherFile(plain.c_str(), sealed.c_str(), 4096, kQefEncode));
  // Three layers of 4096, 4096 and 1808 plain bytes.
  EXPECT_EQ(fs::file_size(sealed), 3 * 20u + 4112u + 4112u + 1808u + 16u - 1808u % 16u);
  ASSERT_TRUE(codec.CipherFile(sealed.c_str(), back.c_str(), 4096, kQefDecode));
  std::ifstream in(back, std::ios::binary);
  const std::vector<uint8_t> result((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
  EXPECT_EQ(result, input);
  // A cut file does not decipher; a missing one neither.
  fs::resize_file(sealed, fs::file_size(sealed) - 5);
  // The cut removes 5 bytes from the last chunk, so its payload length no longer matches what can
  // be read.
  EXPECT_FALSE(codec.CipherFile(sealed.c_str(), back.c_str(), 4096, kQefDecode));
  EXPECT_FALSE(codec.CipherFile((dir / "none").string().c_str(), back.c_str(),
                                4096, kQefEncode));
  // A chunk size of zero could never advance through the file and is refused.
  EXPECT_FALSE(codec.CipherFile(plain.c_str(), back.c_str(), 0, kQefEncode));
}

// zlib layer.

TEST(QefZlibLayer, PayloadIsSyncFlushedWithoutTrailer) {
  QefPacketCodec codec(nullptr, 0, 0, kQefZlib);
  const std::vector<uint8_t> input = Compressible(10000, 6);
  QefByteBuffer b;
  Fill(b, input);
  ASSERT_TRUE(codec.ZlibLayer(b, kQefEncode));
  const std::vector<uint8_t> out = Bytes(b);
  // The sum is the least a payload can hold beyond its sub-header: 2 bytes of zlib header and 4 of
  // flush marker.
  ASSERT_GT(out.size(), 20u + 6u);
  EXPECT_EQ(QefReadLe32(out.data()), kQefZlib);
  EXPECT_EQ(QefReadLe32(out.data() + 4), 10000u);
  EXPECT_EQ(QefReadLe32(out.data() + 8), 0u);
  EXPECT_EQ(QefReadLe32(out.data() + 12), 0u);
  const uint32_t m = QefReadLe32(out.data() + 16);
  ASSERT_EQ(m, out.size() - 20);
  const uint8_t* z = out.data() + 20;
  // A zlib header at the default level, and the empty stored block of a
  // sync flush at the end.
  EXPECT_EQ(z[0], 0x78);
  EXPECT_EQ(z[1], 0x9C);
  const uint8_t marker[4] = {0x00, 0x00, 0xFF, 0xFF};
  EXPECT_EQ(0, std::memcmp(z + m - 4, marker, 4));
  // The stream is not finished: inflating all of it never reaches its end.
  z_stream s{};
  ASSERT_EQ(inflateInit(&s), Z_OK);
  // There is twice the room the data needs, so a lack of output space can't be the reason why
  // inflate fails to reach the end.
  std::vector<uint8_t> plain(20000);
  s.next_in = const_cast<uint8_t*>(z);
  s.avail_in = m;
  s.next_out = plain.data();
  s.avail_out = static_cast<uInt>(plain.size());
  const int result = inflate(&s, Z_FINISH);
  EXPECT_NE(result, Z_STREAM_END);
  // All 10000 bytes come out although the end is missing, since a sync flush pushes out everything
  // compressed so far.
  EXPECT_EQ(s.total_out, 10000u);
  inflateEnd(&s);
  EXPECT_EQ(std::vector<uint8_t>(plain.begin(), plain.begin() + 10000), input);
}

TEST(QefZlibLayer, RoundTripsAcrossChunkBoundaries) {
  QefPacketCodec codec(nullptr, 0, 0, kQefZlib);
  // The sizes sit just below, on and just above 4096, 32768 and 65536, where a loop working in
  // blocks could lose or repeat a byte.
  for (size_t n : {size_t(4095), size_t(4096), size_t(4097), size_t(32767),
                   size_t(32768), size_t(32769), size_t(65536), size_t(65537),
                   size_t(100000)}) {
    for (int kind = 0; kind < 3; ++kind) {
      std::vector<uint8_t> input =
          kind == 0 ? Compressible(n, unsigned(n))
                    : kind == 1 ? RandomBytes(n, unsigned(n))
                                : std::vector<uint8_t>(n, 0);
      QefByteBuffer b;
      Fill(b, input);
      ASSERT_TRUE(codec.ZlibLayer(b, kQefEncode));
      // Random bytes don't shrink, yet the layer still marks them as zlib; there is no fallback to
      // a plain payload.
      EXPECT_EQ(QefReadLe32(b.At(0)), kQefZlib) << n << " kind " << kind;
      ASSERT_TRUE(codec.ZlibLayer(b, kQefDecode)) << n << " kind " << kind;
      EXPECT_EQ(Bytes(b), input) << n << " kind " << kind;
    }
  }
}

// A finished stream (final block and trailer) from a conforming peer.
TEST(QefZlibLayer, FinishedStreamKeepsItsLastOutput) {
  for (size_t n : {size_t(10), size_t(5000), size_t(40000), size_t(300000)}) {
    const std::vector<uint8_t> input = Compressible(n, 7);
    uLongf zn = compressBound(static_cast<uLong>(n));
    std::vector<uint8_t> z(zn);
    // compress() writes a complete stream with its final block and checksum. It takes the room
    // available in zn and puts the actual length there, hence the resize.
    ASSERT_EQ(compress(z.data(), &zn, input.data(), static_cast<uLong>(n)), Z_OK);
    z.resize(zn);
    QefByteBuffer b;
    Fill(b, Concat(Header(kQefZlib, uint32_t(n), uint32_t(zn)), z));
    // This codec has zlib switched off. Decoding follows the flags in the received header, so the
    // stream is inflated anyway.
    QefPacketCodec codec(nullptr, 0, 0, 0);
    ASSERT_TRUE(codec.ZlibLayer(b, kQefDecode)) << n;
    EXPECT_EQ(Bytes(b), input) << n;
  }
}

// Returns the compressed bytes as a vector. The block comes from malloc and belongs to the caller,
// so it is freed once copied. EXPECT is used because ASSERT can't be used in a function that
// returns a value.
std::vector<uint8_t> Deflated(const std::vector<uint8_t>& input) {
  uint8_t* out = nullptr;
  size_t m = 0;
  EXPECT_TRUE(QefCompressBuffer(input.data(), input.size(), &out, &m));
  std::vector<uint8_t> z(out, out + m);
  std::free(out);
  return z;
}

TEST(QefZlibLayer, OutputIsBoundedByTheDeclaredPlainLength) {
  const std::vector<uint8_t> input(100000, 'x');
  const std::vector<uint8_t> z = Deflated(input);
  QefPacketCodec codec(nullptr, 0, 0, 0);
  // The stream always inflates to 100000 bytes. A declared 99999 is one short and fails. The last
  // two rows would leave ample room, but they exceed 1 MiB, 1048576 bytes, and are refused for
  // that alone.
  struct Case {
    uint32_t plain;
    bool ok;
  } cases[] = {{100000, true}, {99999, false}, {10, false},
               {(1u << 20) + 1, false}, {0xFFFFFFFFu, false}};
  for (const Case& c : cases) {
    QefByteBuffer b;
    Fill(b, Concat(Header(kQefZlib, c.plain, uint32_t(z.size())), z));
    EXPECT_EQ(codec.ZlibLayer(b, kQefDecode), c.ok) << c.plain;
  }
  // A bomb beyond 1 MiB fails even when it declares its true size.
  const std::vector<uint8_t> big((1u << 20) + 16, 0);
  const std::vector<uint8_t> bz = Deflated(big);
  QefByteBuffer b;
  Fill(b, Concat(Header(kQefZlib, uint32_t(big.size()), uint32_t(bz.size())), bz));
  EXPECT_FALSE(codec.ZlibLayer(b, kQefDecode));
}

TEST(QefZlibLayer, BadPayloadsFail) {
  const std::vector<uint8_t> input = Compressible(5000, 8);
  std::vector<uint8_t> z = Deflated(input);
  QefPacketCodec codec(nullptr, 0, 0, 0);
  {
    QefByteBuffer b;  // payload length word differs from the bytes present
    // The word claims one byte more than the buffer holds.
    Fill(b, Concat(Header(kQefZlib, 5000, uint32_t(z.size() + 1)), z));
    EXPECT_FALSE(codec.ZlibLayer(b, kQefDecode));
  }
  {
    QefByteBuffer b;  // flags without zlib
    Fill(b, Concat(Header(0x800, 5000, uint32_t(z.size())), z));
    EXPECT_FALSE(codec.ZlibLayer(b, kQefDecode));
  }
  {
    std::vector<uint8_t> bad = z;  // a damaged stream
    // Starting at 2 spares the zlib header, so the failure has to come from the compressed data.
    for (size_t i = 2; i < bad.size(); i += 7) bad[i] ^= 0x5A;
    QefByteBuffer b;
    Fill(b, Concat(Header(kQefZlib, 5000, uint32_t(bad.size())), bad));
    EXPECT_FALSE(codec.ZlibLayer(b, kQefDecode));
  }
  {
    QefByteBuffer b;  // not a zlib stream at all
    Fill(b, Concat(Header(kQefZlib, 5000, 8), std::vector<uint8_t>(8, 0xFF)));
    EXPECT_FALSE(codec.ZlibLayer(b, kQefDecode));
  }
}

TEST(QefZlibCoder, FlagsSelectTheDirection) {
  const std::vector<uint8_t> input = Compressible(1000, 9);
  QefZlibCoder coder;
  uint8_t* out = nullptr;
  size_t m = 0;
  // A direction without the zlib flag does nothing, and so does the zlib flag without a direction.
  // Both return 0.
  EXPECT_EQ(coder.Process(input.data(), input.size(), &out, &m, kQefZlibCompress), 0);
  EXPECT_EQ(coder.Process(input.data(), input.size(), &out, &m, kQefZlib), 0);
  ASSERT_EQ(coder.Process(input.data(), input.size(), &out, &m,
                          kQefZlib | kQefZlibCompress | kQefZlibDecompress),
            1);  // compress wins
  uint8_t* back = nullptr;
  size_t n = 0;
  ASSERT_EQ(coder.Process(out, m, &back, &n, kQefZlib | kQefZlibDecompress), 1);
  EXPECT_EQ(std::vector<uint8_t>(back, back + n), input);
  std::free(out);
  std::free(back);
  // Nothing in, nothing out: a failure.
  EXPECT_FALSE(QefCompressBuffer(nullptr, 0, &out, &m));
  EXPECT_EQ(out, nullptr);
}

// Output appended to a buffer lands behind what it held, the same bytes as
// the block forms give; a failing run leaves the buffer as it was.
TEST(QefZlibCoder, AppendedOutputFollowsTheBufferAndFailureLeavesIt) {
  // Three bytes that are already in the buffer. They must survive both success and failure.
  const std::vector<uint8_t> lead = {9, 8, 7};
  QefZlibCoder coder;
  for (size_t n : {size_t(1), size_t(4096), size_t(32769), size_t(300000)}) {
    const std::vector<uint8_t> input = Compressible(n, 11);
    uint8_t* block = nullptr;
    size_t m = 0;
    ASSERT_TRUE(QefCompressBuffer(input.data(), n, &block, &m));
    const std::vector<uint8_t> stream(block, block + m);
    std::free(block);

    QefByteBuffer z;
    Fill(z, lead);
    ASSERT_EQ(coder.ProcessAppend(input.data(), n, &z, kQefZlib | kQefZlibCompress), 1);
    EXPECT_EQ(Bytes(z), Concat(lead, stream)) << n;

    QefByteBuffer plain;
    Fill(plain, lead);
    // The last argument caps the output. Exactly n is enough, while n - 1 below must fail.
    ASSERT_EQ(coder.ProcessAppend(stream.data(), m, &plain,
                                  kQefZlib | kQefZlibDecompress, n),
              1);
    EXPECT_EQ(Bytes(plain), Concat(lead, input)) << n;
    // One byte short of the output: refused, the buffer untouched.
    Fill(plain, lead);
    EXPECT_EQ(coder.ProcessAppend(stream.data(), m, &plain,
                                  kQefZlib | kQefZlibDecompress, n - 1),
              0);
    // By the time the limit is hit some output may have been produced, so a failing run has to
    // take back whatever it appended.
    EXPECT_EQ(Bytes(plain), lead) << n;
  }
  QefByteBuffer b;
  Fill(b, lead);
  const std::vector<uint8_t> junk(100, 0xFF);
  EXPECT_EQ(coder.ProcessAppend(junk.data(), junk.size(), &b,
                                kQefZlib | kQefZlibDecompress),
            0);
  EXPECT_EQ(Bytes(b), lead);
}

// A compression's bytes depend on its own input only: not on what was
// compressed before it, nor on compressions running at the same time on
// other threads.
TEST(QefZlibCoder, CompressionDoesNotDependOnEarlierOrConcurrentOnes) {
  const std::vector<std::vector<uint8_t>> inputs = {
      Compressible(50, 1),
      RandomBytes(5000, 2),
      Compressible(70000, 3),  // past one input step
      std::vector<uint8_t>(40000, 0),
  };
  // Returns the stream for one input from a fresh buffer, so any difference between two calls can
  // come only from state kept inside the compressor.
  auto compress = [](const std::vector<uint8_t>& input) {
    QefByteBuffer out;
    EXPECT_TRUE(QefCompressAppend(input.data(), input.size(), &out));
    return Bytes(out);
  };
  std::vector<std::vector<uint8_t>> first;
  // These streams are the reference for the reversed run and for the threads below.
  for (const auto& input : inputs) first.push_back(compress(input));
  // In another order, so that each follows another input than before.
  for (size_t k = inputs.size(); k-- > 0;) {
    EXPECT_EQ(compress(inputs[k]), first[k]) << "input " << k;
  }
  for (size_t k = 0; k < inputs.size(); ++k) {
    QefByteBuffer plain;
    ASSERT_TRUE(QefDecompressAppend(first[k].data(), first[k].size(), &plain, inputs[k].size()));
    EXPECT_EQ(Bytes(plain), inputs[k]) << "input " << k;
  }

  // Each thread writes only its own element, so no lock is needed, and the totals are read only
  // after the joins. Counting keeps test assertions out of the threads.
  std::vector<int> mismatches(inputs.size(), 0);
  std::vector<std::thread> threads;
  for (size_t k = 0; k < inputs.size(); ++k) {
    // k is captured by value because the loop variable changes while the threads run.
    threads.emplace_back([&, k] {
      for (int round = 0; round < 200; ++round) {
        QefByteBuffer out;
        if (!QefCompressAppend(inputs[k].data(), inputs[k].size(), &out) ||
            Bytes(out) != first[k])
          ++mismatches[k];
      }
    });
  }
  for (auto& t : threads) t.join();
  for (size_t k = 0; k < inputs.size(); ++k) EXPECT_EQ(mismatches[k], 0) << "input " << k;
}

}  // namespace
