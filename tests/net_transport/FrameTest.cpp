// Frames as the sender builds them: greeting, part cutting, serials, CRC.
#include <gtest/gtest.h>

#include <cstring>

#include "net/QefCrc32.h"
#include "net/QefFrame.h"
#include "tests/net_transport/WireTestUtil.h"

using namespace wiretest;

namespace {

// Copies each frame the sink gets into an array of its own; returning true lets the builder go on.
// The 1 after the serial is the reply-wanted word of the header, and 4000 is the part limit.
std::vector<Bytes> CollectFrames(QefFrameBuilder& b, const Bytes& packed,
                                 uint32_t type, int32_t serial, bool crc) {
  std::vector<Bytes> frames;
  EXPECT_TRUE(b.BuildFrames(packed.data(), packed.size(), type, serial, 1, crc,
                            4000, [&](const uint8_t* f, size_t n) {
                              frames.emplace_back(f, f + n);
                              return true;
                            }));
  return frames;
}

TEST(FrameTest, GameGreetingIsTwentyFiveBytes) {
  Bytes g;
  QefAppendGreeting(reinterpret_cast<const uint8_t*>(kQefGameGreeting),
                    kQefGameGreetingLength, g);
  ASSERT_EQ(25u, g.size());
  // The length word does not count itself: 25 - 4 = 21, which is 20 characters and the closing
  // zero.
  EXPECT_EQ(21u, QefReadLe32(g.data()));
  EXPECT_EQ(0, std::memcmp(g.data() + 4, "Dpmfz! Ywgr Lkhkwqa.", 20));
  EXPECT_EQ(0, g[24]);
}

TEST(FrameTest, PartLimitDecidesThePackets) {
  struct Case {
    size_t size;
    std::vector<uint32_t> parts;
  };
  const Case cases[] = {{1, {1}}, {4000, {4000}}, {4001, {4000, 1}},
                        {8001, {4000, 4000, 1}}};
  for (const Case& c : cases) {
    QefFrameBuilder b;
    const auto frames =
        CollectFrames(b, Pack(Pattern(c.size), 4000), kQefPacketMessage, 1, true);
    ASSERT_EQ(c.parts.size(), frames.size()) << c.size;
    for (size_t i = 0; i < frames.size(); ++i) {
      const Bytes& f = frames[i];
      // A frame is a length word, a header of 52 bytes, a part length at offset 56 and then the
      // part. The first word counts all that follows it, so a part of 1 byte gives 1 + 56 = 57 in
      // a frame of 61 bytes.
      const QefPacketHeader h = QefPacketHeader::Load(f.data() + 4);
      EXPECT_EQ(c.parts[i] + 56, QefReadLe32(f.data()));
      EXPECT_EQ(c.parts[i], QefReadLe32(f.data() + 56));
      EXPECT_EQ(f.size(), c.parts[i] + 60u);
      EXPECT_EQ(i + 1, h.partNumber);
      EXPECT_EQ(i + 1 == frames.size() ? 1u : 0u, h.lastPart);
      // The packet serial equals the part number only because each case has a fresh builder;
      // packet serials otherwise run on from message to message.
      EXPECT_EQ(i + 1, h.packetSerial);
      EXPECT_EQ(1u, h.messageSerial);
      EXPECT_EQ(1u, h.replyWanted);
      EXPECT_EQ(1u, h.type);
    }
  }
}

TEST(FrameTest, SerialsContinueAcrossMessagesAndRestartAfterReset) {
  QefFrameBuilder b;
  EXPECT_EQ(1, b.NextMessageSerial());
  // 4001 bytes take two packets, with serials 1 and 2, so the single packet of the second message
  // must carry 3.
  auto first = CollectFrames(b, Pack(Pattern(4001), 4000), 1, 1, false);
  EXPECT_EQ(2, b.NextMessageSerial());
  auto second = CollectFrames(b, Pack(Pattern(3), 4000), 1, 2, false);
  ASSERT_EQ(1u, second.size());
  EXPECT_EQ(3u, QefPacketHeader::Load(second[0].data() + 4).packetSerial);
  b.Reset();
  EXPECT_EQ(1, b.NextMessageSerial());
  EXPECT_EQ(1, b.NextPacketSerial());
}

TEST(FrameTest, CrcCoversTheWholeFrameWithWordsTwoAndThreeZero) {
  QefFrameBuilder b;
  auto frames = CollectFrames(b, Pack(Pattern(100), 4000), 2, 9, true);
  Bytes f = frames[0];
  // The header starts at offset 4, so its words two and three lie at offsets 12 and 16. The first
  // says that a CRC is present, the second holds it. It must be read here, before both words are
  // cleared to repeat the calculation over the whole frame, length word included.
  const uint32_t sent = QefReadLe32(f.data() + 16);
  EXPECT_EQ(1u, QefReadLe32(f.data() + 12));
  std::memset(f.data() + 12, 0, 8);
  EXPECT_EQ(sent, QefCrc32Table().Compute(f.data(), f.size()));

  auto plain = CollectFrames(b, Pack(Pattern(100), 4000), 2, 9, false);
  EXPECT_EQ(0u, QefReadLe32(plain[0].data() + 12));
  EXPECT_EQ(0u, QefReadLe32(plain[0].data() + 16));
}

TEST(FrameTest, MalformedPackedPartsSendNothing) {
  // Packed parts each stand behind a 4-byte length, low byte first. The second entry claims 5
  // bytes but has 2.
  const Bytes bad[] = {
      {},                                    // nothing
      {5, 0, 0, 0, 1, 2},                    // runs past the end
      {0, 0, 0, 0, 9},                       // empty part
      Pack(Pattern(4001), 4001),             // above the limit
  };
  for (const Bytes& packed : bad) {
    QefFrameBuilder b;
    int sent = 0;
    EXPECT_FALSE(b.BuildFrames(packed.data(), packed.size(), 1, 1, 0, true,
                               4000, [&](const uint8_t*, size_t) {
                                 ++sent;
                                 return true;
                               }));
    EXPECT_EQ(0, sent);
    // Gathered into one array: nothing is appended, no serial is taken.
    Bytes out = {7, 7};
    EXPECT_FALSE(b.AppendFrames(packed.data(), packed.size(), 1, 1, 0, true,
                                4000, &out));
    EXPECT_EQ(Bytes({7, 7}), out);
    EXPECT_EQ(1, b.NextPacketSerial());
  }
}

// Frames gathered into one array are the bytes the sink sees, one after
// the other, behind what the array held.
TEST(FrameTest, AppendedFramesAreTheSinksFrames) {
  // The sizes give one short part, one full part and three parts (4000, 4000, 1000).
  for (size_t n : {size_t(1), size_t(4000), size_t(9000)}) {
    for (bool crc : {false, true}) {
      const Bytes packed = Pack(Pattern(n, 3), 4000);
      // Two builders are needed so that both runs start from the same packet serial; a single one
      // would number on, and the bytes would differ.
      QefFrameBuilder a, b;
      Bytes joined = {1, 2, 3};
      for (const Bytes& f : CollectFrames(a, packed, 2, 5, crc)) {
        joined.insert(joined.end(), f.begin(), f.end());
      }
      Bytes out = {1, 2, 3};
      // The 1 after the serial must match the value CollectFrames passes, since it ends up in the
      // header.
      EXPECT_TRUE(b.AppendFrames(packed.data(), packed.size(), 2, 5, 1, crc,
                                 4000, &out));
      EXPECT_EQ(joined, out) << n << " " << crc;
    }
  }
}

TEST(FrameTest, SinkFailureStopsTheMessage) {
  QefFrameBuilder b;
  const Bytes packed = Pack(Pattern(9000), 4000);
  int sent = 0;
  // 9000 bytes make three parts. The sink accepts the first (1 < 2) and refuses the second (2 <
  // 2), so the third must not be offered.
  EXPECT_FALSE(b.BuildFrames(packed.data(), packed.size(), 1, 1, 0, true, 4000,
                             [&](const uint8_t*, size_t) { return ++sent < 2; }));
  EXPECT_EQ(2, sent);
}

}  // namespace
