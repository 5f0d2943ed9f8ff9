// The wrapped game message of 229500 and the hand bonus record of 221170.
#include <gtest/gtest.h>

#include <cstring>

#include "client/GameNotifyRecords.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/client/FakeServerLink.h"

namespace {

// Feeds hand-built payloads to the notification readers and checks what they accept, where the
// data pointer lands and what a refusal logs. A table action has five header words, the fifth
// being the byte length of the data behind them: in 24 bytes a length of 4 fits and 5 does not.
// The hand bonus record is read back as plain words to see which ones the payload replaced.
TEST(NotifyRecordsTest, TableActionHeaderBoundsItsData) {
  struct Case {
    const char* name;
    std::vector<uint8_t> payload;
    bool ok;
    int32_t innerId, length;
    const char* logged;
  } cases[] = {
      {"seat back", Words({7, 500, 19840324, 0, 4, 3}), true, 19840324, 4, nullptr},
      {"no data", Words({7, 500, 19840329, 0, 0}), true, 19840329, 0, nullptr},
      {"header cut", Words({7, 500, 19840329, 0}), false, 0, 0,
       "Game message of 16 bytes dropped"},
      {"length past the payload", Words({7, 500, 19840337, 0, 5, 1}), false, 0, 0,
       "Game message 19840337 with length 5 in 24 bytes dropped"},
      {"negative length", Words({7, 500, 19840337, 0, -1, 1}), false, 0, 0,
       "with length -1"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    TableAction action;
    EXPECT_EQ(ReadTableAction(c.payload.data(), c.payload.size(), &action), c.ok)
        << c.name;
    if (c.ok) {
      EXPECT_EQ(action.innerId, c.innerId) << c.name;
      EXPECT_EQ(action.length, c.length) << c.name;
      // The action points into the payload just after the 20 header bytes, so the payload has to
      // outlive it.
      EXPECT_EQ(action.data, c.payload.data() + 20) << c.name;
    } else {
      EXPECT_TRUE(log.Has(c.logged)) << c.name << ": " << log.Text();
    }
  }
  TableAction action;
  EXPECT_FALSE(ReadTableAction(nullptr, 40, &action));
}

// The ids on both sides of each edge fix the ranges as 19840324 to 19840332 and 19840335 to
// 19840337, both ends included.
TEST(NotifyRecordsTest, ViewGameMessagesAreTheTwoRanges) {
  for (int32_t id : {19840324, 19840332, 19840335, 19840337})
    EXPECT_TRUE(IsViewGameMessage(id)) << id;
  for (int32_t id : {19840323, 19840333, 19840334, 19840338, 19840341})
    EXPECT_FALSE(IsViewGameMessage(id)) << id;
}

TEST(NotifyRecordsTest, HandBonusRecordStartsEmptyAndTakesThePayload) {
  const auto eight = Words({11, 22});
  ThrowMessage r = MakeHandBonusRecord(eight.data(), eight.size());
  int32_t words[80];
  memcpy(words, &r, sizeof words);
  EXPECT_EQ(words[0], 11);
  EXPECT_EQ(words[1], 22);
  // Eight payload bytes replace words 0 and 1 only; the others keep their starting values, 0 up to
  // word 15 and -1 from word 16.
  for (int i = 2; i < 16; ++i) EXPECT_EQ(words[i], 0) << i;
  for (int i = 16; i < 80; ++i) EXPECT_EQ(words[i], -1) << i;
  // 400 bytes cover all 320 that are read back, so even the last word has to come from the
  // payload.
  std::vector<uint8_t> big(400, 0x05);
  r = MakeHandBonusRecord(big.data(), big.size());
  memcpy(words, &r, sizeof words);
  EXPECT_EQ(words[79], 0x05050505);
  r = MakeHandBonusRecord(nullptr, 0);
  memcpy(words, &r, sizeof words);
  EXPECT_EQ(words[0], 0);
  EXPECT_EQ(words[16], -1);
}

}  // namespace
