/*
 * Enciphers records as the hall sends them, opens them again with OpenHallPayload, and checks
 * sizes, contents and refusals. Each round trip goes from plain bytes through EncryptHallRecord to
 * wire bytes and back into a separate vector. The loaded keys are shared state: the last test
 * swaps one and loads the usual set again before its final check.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/HallCipher.h"
#include "client/HallRecords.h"
#include "net/QefCipherBuffer.h"
#include "net/QefKeySettings.h"
#include "tests/support/TestKeys.h"

namespace {

std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> v(n);
  // The values run 1, 8, 15 and wrap modulo 256, so index 73 gives 512, stored as 0.
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + 1);
  return v;
}

TEST(HallCipher, RecordRoundTripsThroughThePayloadCheck) {
  std::vector<uint8_t> record = Pattern(kHallPlayerRecordSize);
  std::vector<uint8_t> wire = EncryptHallRecord(record.data(), record.size());
  // A whole-block record gains one block under the cipher rule.
  ASSERT_EQ(wire.size(), record.size() + 16);
  std::vector<uint8_t> plain;
  ASSERT_EQ(OpenHallPayload(kHallLookerOnJoined, wire.data(), wire.size(),
                            &plain),
            HallPayloadFault::None);
  // The opened size follows from the wire size, not the record's, so the output is longer than the
  // record and its tail must be zeros.
  ASSERT_EQ(plain.size(), QefCipherOutputLength(wire.size()));
  EXPECT_EQ(0, std::memcmp(plain.data(), record.data(), record.size()));
  for (size_t i = record.size(); i < plain.size(); ++i) EXPECT_EQ(plain[i], 0);
}

TEST(HallCipher, UrlRequestIsFiveHundredFortyFourBytesOnTheWire) {
  HallUrlRequest request = {};
  request.window = 0x1234;
  std::strcpy(request.url, "http://127.0.0.1/x");
  // Only the plain part is enciphered. All 544 bytes are whole blocks and would gain another 16,
  // giving 560 on the wire.
  std::vector<uint8_t> wire = EncryptHallRecord(&request, kHallUrlPlainSize);
  ASSERT_EQ(wire.size(), sizeof(HallUrlRequest));
  std::vector<uint8_t> plain;
  ASSERT_EQ(OpenHallPayload(kHallOpenUrl, wire.data(), wire.size(), &plain),
            HallPayloadFault::None);
  HallUrlRequest back;
  std::memcpy(&back, plain.data(), sizeof(back));
  EXPECT_EQ(back.window, 0x1234u);
  EXPECT_STREQ(back.url, "http://127.0.0.1/x");
}

TEST(HallCipher, PayloadsAreRefusedByShapeBeforeDeciphering) {
  struct Case {
    uint32_t kind;
    size_t size;
    HallPayloadFault fault;
  } cases[] = {
      {kHallStartData, 0, HallPayloadFault::NotWholeBlocks},
      {kHallStartData, 15, HallPayloadFault::NotWholeBlocks},
      {kHallStartData, 1000, HallPayloadFault::NotWholeBlocks},
      {kHallStartData, kHallPayloadMax + 16, HallPayloadFault::TooLarge},
      {kHallStartData, kHallPayloadMax, HallPayloadFault::None},
      {kHallStartData, 16, HallPayloadFault::None},
      {kHallLookerOnJoined, 304, HallPayloadFault::TooShort},
      {kHallLookerOnJoined, 320, HallPayloadFault::None},
      {kHallPlayerInfo, 304, HallPayloadFault::TooShort},
      {kHallPlayerLeft, 16, HallPayloadFault::None},
      {kHallSignReply, 256, HallPayloadFault::TooShort},
      {kHallSignReply, 272, HallPayloadFault::None},
      {kHallIgnored, 16, HallPayloadFault::None},
  };
  for (const Case& c : cases) {
    // The filler is no enciphered record, yet well-shaped sizes pass: the check covers length and
    // kind, not content. For example, 1000 is 62 blocks plus 8 bytes and is refused, while 304 is
    // 19 whole blocks but too short for a joined looker.
    std::vector<uint8_t> data(c.size, 0xAB);
    std::vector<uint8_t> plain;
    EXPECT_EQ(OpenHallPayload(c.kind, data.data(), data.size(), &plain),
              c.fault)
        << "kind " << c.kind << " size " << c.size;
    EXPECT_EQ(plain.empty(), c.fault != HallPayloadFault::None);
  }
}

TEST(HallCipher, AnotherKeyDeciphersToOtherBytes) {
  std::vector<uint8_t> record = Pattern(64);
  std::vector<uint8_t> wire = EncryptHallRecord(record.data(), record.size());
  ASSERT_TRUE(LoadTestKeysWith("HallKey", "00112233445566778899aabbccddeeff"));
  std::vector<uint8_t> plain;
  // A wrong key still yields None, so only comparing the bytes reveals it.
  ASSERT_EQ(OpenHallPayload(kHallStartData, wire.data(), wire.size(), &plain),
            HallPayloadFault::None);
  EXPECT_NE(0, std::memcmp(plain.data(), record.data(), record.size()));
  // Opening the same wire bytes again shows that the key alone made the difference.
  ASSERT_TRUE(LoadTestKeys());
  ASSERT_EQ(OpenHallPayload(kHallStartData, wire.data(), wire.size(), &plain),
            HallPayloadFault::None);
  EXPECT_EQ(0, std::memcmp(plain.data(), record.data(), record.size()));
}

}  // namespace
