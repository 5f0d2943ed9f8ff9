// The exact bytes of the send path (record, zlib layer, cipher layer,
// parts, frames, CRC) for every codec setting, held against digests taken
// from a known good build, and the same streams read back through the
// receiver and the record decoder. A change in speed work that alters a
// single byte on the wire fails here.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "net/QefCipherBuffer.h"
#include "net/QefMessageFrames.h"
#include "net/QefReceiver.h"
#include "net/QefRecord.h"
#include "net/QefZlibCoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

const uint8_t kKey[32] = {0x60, 0x3d, 0xeb, 0x10, 0x15, 0xca, 0x71, 0xbe,
                          0x2b, 0x73, 0xae, 0xf0, 0x85, 0x7d, 0x77, 0x81,
                          0x1f, 0x35, 0x2c, 0x07, 0x3b, 0x61, 0x08, 0xd7,
                          0x2d, 0x98, 0x10, 0xa3, 0x09, 0x14, 0xdf, 0xf4};

// Sizes around the block, part and zlib step boundaries.
const size_t kSizes[] = {0,    1,    15,   16,    17,    100,   3999,
                         4000, 4001, 8000, 20000, 40000, 70000};

// Half random, half text-like, so the zlib layer has work both ways.
Bytes Data(size_t n, unsigned seed) {
  std::mt19937 g(seed);
  Bytes v(n);
  for (size_t i = 0; i < n; ++i) {
    v[i] = (i / 512) % 2 ? uint8_t(g()) : uint8_t('a' + g() % 7);
  }
  return v;
}

uint64_t Fnv1a(const Bytes& b) {
  uint64_t h = 14695981039346656037ull;
  for (uint8_t x : b) {
    h ^= x;
    h *= 1099511628211ull;
  }
  return h;
}

// Decodes every message a receiver hands on.
class Collector : public QefReceiverHandler {
 public:
  explicit Collector(const QefCodecSettings& codec, uint32_t limit)
      : codec_(codec), limit_(limit) {}
  void OnMessage(const uint8_t* parts, size_t size) override {
    QefRecordHead* head = nullptr;
    QefRecordBody* body = nullptr;
    if (!QefDecodeRecord(parts, size, &head, &body, codec_.key, codec_.keyBits,
                         codec_.cipherFlags, codec_.zlibFlags, limit_)) {
      ++failures;
      return;
    }
    words.push_back(body->words[1]);
    data.emplace_back(body->data, body->data + body->length);
    QefFreeRecord(head, body);
  }
  bool OnReply(const uint8_t*, size_t) override { return false; }
  void OnFault(QefFrameFault, bool, const QefPacketHeader*) override {
    ++failures;
  }
  std::vector<uint32_t> words;
  std::vector<Bytes> data;
  int failures = 0;

 private:
  QefCodecSettings codec_;
  uint32_t limit_;
};

TEST(MessageBytes, WireBytesOfEverySettingAreUnchanged) {
  struct Case {
    int keyBits;  // 0: cipher off
    bool zlib;
    uint32_t limit;
    uint64_t digest;
    size_t length;
  } cases[] = {
      {0, false, 4000, 0x638eef18e9bfcd5cull, 154033},
      {128, false, 4000, 0xcbb33ff4852affd4ull, 154204},
      {192, false, 4000, 0xd41dbfc0e8921822ull, 154204},
      {256, false, 4000, 0xf3afcaab0e6c7390ull, 154204},
      {0, true, 4000, 0xc5b66f37e330f2d4ull, 120386},
      {128, true, 4000, 0x07472bd007931ddbull, 120496},
      {192, true, 1000, 0x76bf65b8ca5bdc6cull, 125956},
      {256, true, 4000, 0x126902352fbdb689ull, 120496},
  };
  for (const Case& c : cases) {
    QefCodecSettings codec;
    codec.key = kKey;
    codec.keyBits = c.keyBits ? c.keyBits : 128;
    codec.cipherFlags = c.keyBits ? kQefCipherAes : 0;
    codec.zlibFlags = c.zlib ? kQefZlib : 0;
    QefFrameBuilder builder;
    Bytes wire;
    unsigned seed = 1;
    for (size_t n : kSizes) {
      Bytes data = Data(n, seed++);
      QefRecordBody body;
      body.words[1] = 1000 + uint32_t(n);
      body.words[5] = 0xA5A5A5A5u;
      body.length = int32_t(n);
      body.data = data.data();
      ASSERT_TRUE(QefAppendMessageFrames(builder, kQefPacketMessage,
                                         builder.NextMessageSerial(), n % 2,
                                         n % 3 != 0, body, codec, c.limit,
                                         &wire));
    }
    EXPECT_EQ(wire.size(), c.length) << c.keyBits << " " << c.zlib;
    EXPECT_EQ(Fnv1a(wire), c.digest) << c.keyBits << " " << c.zlib;

    // Read back in reads of an odd size, as a socket might hand them over.
    Collector collector(codec, c.limit);
    QefReceiver rx(collector, c.limit);
    for (size_t pos = 0; pos < wire.size(); pos += 1531) {
      const size_t k = wire.size() - pos < 1531 ? wire.size() - pos : 1531;
      ASSERT_TRUE(rx.Feed(wire.data() + pos, k));
    }
    EXPECT_EQ(collector.failures, 0);
    ASSERT_EQ(collector.data.size(), sizeof(kSizes) / sizeof(kSizes[0]));
    seed = 1;
    for (size_t i = 0; i < collector.data.size(); ++i) {
      EXPECT_EQ(collector.words[i], 1000 + uint32_t(kSizes[i]));
      EXPECT_EQ(collector.data[i], Data(kSizes[i], seed++)) << kSizes[i];
    }
    EXPECT_EQ(rx.Buffered(), 0u);
  }
}

}  // namespace
