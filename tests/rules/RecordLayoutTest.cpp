// The byte offsets of the records of a hand, checked on hand-built records
// read back as 32-bit words.
#include <gtest/gtest.h>

#include <cstring>

#include "rules/CGameRule.h"
#include "rules/HandRecords.h"

namespace {

// Index n of the result is byte offset 4 x n. The pointer looks into the record itself, so the
// record has to outlive it.
template <typename T>
const int32_t* Words(const T& record) {
  return reinterpret_cast<const int32_t*>(&record);
}

// Every field set gets its own value and the rest stays zero, so a field that moved shows up as a
// wrong word. Setting the last element of an array pins its length together with the field that
// follows it.
TEST(RecordLayout, CardBlockWords) {
  CardBlock b{};
  // Four bytes take in the terminating zero of the text.
  std::memcpy(b.header.handId, "abc", 4);
  b.header.handCount = 81;
  b.header.firstSeat = 82;
  b.header.seatCards[0] = 83;
  b.header.flippedCard = 84;
  b.header.flipSeat = 85;
  b.header.collected[1].card = 86;
  b.header.collectedCount = 87;
  b.header.turnSecondsUsed = 88;
  b.tableSeat = 1;
  b.tablePlay.type = 2;
  b.tablePlay.cards[63] = 3;
  b.dealtCount = 4;
  b.levelRank = 5;
  b.seatStateFlags[7] = 6;
  b.deal[0].card = 7;
  b.deal[1].owner = 8;
  // An entry is 8 words long: the deal starts at word 221, so entry 163 starts at 221 + 8 x 163 =
  // 1525 and its last word is 1532.
  b.deal[163].length = 9;
  b.finished[3] = 10;
  b.place[2] = 11;
  b.resultHistory[1][0] = 12;
  b.resultTotals[7] = 13;
  b.lastThrow[1][0] = 14;
  b.passCount[0] = 15;
  b.newTrick = 16;
  b.tablePoints = 17;
  b.tableCards[35] = 18;
  b.tableCardCount = 19;
  b.jokerSeat[3] = 20;
  b.bigBombs.seat[3].bigNaturalBombs = 21;
  b.seats[3].trickPoints = 22;
  b.seats[0].baseTime = 23;
  const int32_t* w = Words(b);
  EXPECT_EQ(std::memcmp(&w[0], "abc", 4), 0);
  const struct {
    int word;
    int32_t value;
  } expect[] = {{8, 81},    {13, 82},   {21, 83},   {62, 84},   {63, 85},
                {68, 86},   {137, 87},  {138, 88},  {142, 1},   {143, 2},
                {210, 3},   {211, 4},   {212, 5},   {220, 6},   {221, 7},
                {234, 8},   {1532, 9},  {1536, 10}, {1539, 11}, {1571, 12},
                {1788, 13}, {1830, 14}, {1953, 15}, {1957, 16}, {1958, 17},
                {1994, 18}, {1995, 19}, {1999, 20}, {2011, 21}, {2051, 22},
                {2016, 23}};
  for (const auto& e : expect) EXPECT_EQ(w[e.word], e.value) << "word " << e.word;
}

TEST(RecordLayout, HandResultAndTableRecordWords) {
  HandResultRecord r{};
  r.teams[0] = 1;
  r.winnerTest = 2;
  r.scoreChange[0] = 3;
  r.title[0].text[0] = 'x';
  r.nextSilverPerPoint = 4;
  r.absentMask = 5;
  r.place[0] = 6;
  // Rows are 41 words long: three rows from word 153 end at 276, where cardsLeftCount begins.
  r.cardsLeft[1][0] = 7;
  r.cardsLeftCount[3] = 8;
  r.const5 = 9;
  r.nextBaseScore = 10;
  r.trickPoints[0] = 11;
  r.partnershipPoints[1] = 12;
  r.winner = 13;
  r.outcomeKind = 14;
  r.jokerCount[0] = 15;
  r.jokerPenalty[2] = 16;
  r.abandoned = 17;
  r.abandonedBombScore[0] = 18;
  r.abandonedBonusUnits[3] = 19;
  const int32_t* w = Words(r);
  const struct {
    int word;
    int32_t value;
  } expect[] = {{5, 1},    {13, 2},   {14, 3},   {104, 4},  {105, 5},
                {108, 6},  {153, 7},  {279, 8},  {280, 9},  {281, 10},
                {282, 11}, {287, 12}, {294, 13}, {295, 14}, {296, 15},
                {302, 16}, {304, 17}, {305, 18}, {312, 19}};
  for (const auto& e : expect) EXPECT_EQ(w[e.word], e.value) << "word " << e.word;
  // The text is compared as a character at byte 288, so the byte order of a word does not matter.
  EXPECT_EQ(reinterpret_cast<const char*>(w)[72 * 4], 'x');

  TableRecord t{};
  t.seatFlags[0] = 1;
  t.handCount = 2;
  t.kickTime = 3;
  // The totals start 210 words after the second history row here, as they do in the card block,
  // where 1571 + 210 = 1781.
  t.resultHistory[1][0] = 4;
  t.resultTotals[0] = 5;
  const int32_t* tw = Words(t);
  EXPECT_EQ(tw[5], 1);
  EXPECT_EQ(tw[13], 2);
  EXPECT_EQ(tw[14], 3);
  EXPECT_EQ(tw[52], 4);
  EXPECT_EQ(tw[262], 5);
}

TEST(RecordLayout, ResetCardBlockSetsTheEmptyMarks) {
  CardBlock b;
  // The fill pattern is neither 0, 1, 20 nor -1, so a checked word that the reset skips cannot
  // pass by chance.
  std::memset(&b, 0x5a, sizeof(b));
  ResetCardBlock(&b);
  // A null block is accepted and ignored.
  ResetCardBlock(nullptr);
  const int32_t* w = Words(b);
  EXPECT_EQ(w[142], -1);
  EXPECT_EQ(w[143], 0);
  EXPECT_EQ(w[212], 1);
  // These are the 41 card places of the header, up to the word before flippedCard.
  for (int i = 21; i <= 61; ++i) EXPECT_EQ(w[i], -1) << i;
  for (int i = 1959; i <= 1994; ++i) EXPECT_EQ(w[i], -1) << i;
  // These are the four rows of lastThrow, 4 x 41 = 164 words.
  for (int i = 1789; i <= 1952; ++i) EXPECT_EQ(w[i], -1) << i;
  for (int i = 1953; i <= 1956; ++i) EXPECT_EQ(w[i], 0) << i;
  EXPECT_EQ(w[1957], 1);
  for (int s = 0; s < 4; ++s) {
    // Seats are 10 words apart, so seat 3 starts at word 2046.
    EXPECT_EQ(w[2016 + 10 * s + 1], 20);
    EXPECT_EQ(w[2016 + 10 * s], 0);
  }
  EXPECT_EQ(w[2059], 0);
}

}  // namespace
