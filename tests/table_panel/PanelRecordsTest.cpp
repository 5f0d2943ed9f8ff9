/*
 * Checks the readers that turn raw message bytes into plain structs, and the bounds-checked record
 * view with its word and text access. Each case builds a byte buffer with Payload, sometimes lays
 * a text over it with Put, then runs a reader and compares the fields. Filler bytes are 'x' rather
 * than zero, so a field read from the wrong offset or past its end shows up as a wrong value. No
 * state is shared between the tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "table/frame/PanelRecords.h"

namespace {

// A payload of exactly `size` bytes (so a read past it is a heap overflow
// under the sanitizers), words set little-endian, every other byte 'x' (no
// terminator anywhere).
std::vector<uint8_t> Payload(size_t size, std::vector<std::pair<size_t, int32_t>> words = {}) {
  std::vector<uint8_t> p(size, 'x');
  // The first of each pair is a word index, not a byte offset: {2, 8} fills bytes 8 to 11 with 08
  // 00 00 00. Nothing checks the range, so 4 * index + 4 must not exceed size.
  for (auto [i, v] : words)
    for (int b = 0; b < 4; ++b) p[4 * i + b] = uint8_t(uint32_t(v) >> (8 * b));
  return p;
}

// Copies the terminator too, so the text ends there instead of running on into the filler. The
// caller must leave strlen + 1 bytes after `at`.
void Put(std::vector<uint8_t>& p, size_t at, const char* text) {
  std::memcpy(p.data() + at, text, std::strlen(text) + 1);
}

// Every reader refuses a payload one byte short of what it reads, and reads
// a payload of exactly that length whose texts have no terminator.
TEST(PanelRecords, ShortPayloadsAreRefusedAndUnterminatedTextsStayInside) {
  // The lambdas hide the different body types behind one signature, so a single loop can test them
  // all; `need` is the smallest length accepted.
  struct Reader {
    const char* name;
    size_t need;
    std::function<bool(const void*, size_t)> read;
  } const readers[] = {
      {"201210", 48, [](const void* d, size_t n) { ChatBody b; return ReadPlayerChatBody(d, n, &b); }},
      {"211200", 36, [](const void* d, size_t n) { ChatBody b; return ReadChatRecordBody(d, n, &b); }},
      {"211900", 68, [](const void* d, size_t n) { MemberAmuletBody b; return ReadMemberAmuletBody(d, n, &b); }},
      {"214100", 40, [](const void* d, size_t n) { LotteryStateBody b; return ReadLotteryStateBody(d, n, &b); }},
      {"214101", 24, [](const void* d, size_t n) { LotteryStateBody b; return ReadLotteryProgressBody(d, n, &b); }},
      {"214102", 48, [](const void* d, size_t n) { LotteryResultBody b; return ReadLotteryResultBody(d, n, &b); }},
      {"214103", 52, [](const void* d, size_t n) { LotteryBroadcastBody b; return ReadLotteryBroadcastBody(d, n, &b); }},
      {"60031", 16, [](const void* d, size_t n) { std::string t; return ReadServerTextBody(d, n, &t); }},
      {"214110", 36, [](const void* d, size_t n) { TaskRewardBody b; return ReadTaskRewardBody(d, n, &b); }},
      {"211400", 32, [](const void* d, size_t n) { std::string t; return ReadAdvertAddressBody(d, n, &t); }},
  };
  for (const Reader& r : readers) {
    std::vector<uint8_t> shortOne = Payload(r.need - 1);
    EXPECT_FALSE(r.read(shortOne.data(), shortOne.size())) << r.name;
    EXPECT_FALSE(r.read(nullptr, r.need)) << r.name;
    // The length is a minimum, not an exact match: spare bytes, even a part of a word, must not
    // cause a refusal.
    for (size_t extra : {0, 1, 7, 300}) {
      std::vector<uint8_t> p = Payload(r.need + extra);
      EXPECT_TRUE(r.read(p.data(), p.size())) << r.name << " +" << extra;
    }
  }
}

TEST(PanelRecords, FieldsAndTextsAreReadWhereTheyLie) {
  {
    auto p = Payload(60, {{0, 42}});
    Put(p, 48, "hello");
    ChatBody b;
    ASSERT_TRUE(ReadPlayerChatBody(p.data(), p.size(), &b));
    EXPECT_EQ(42, b.sender);
    EXPECT_EQ("hello", b.text);
  }
  {
    auto p = Payload(40, {{0, 7}, {2, 8}});  // text unterminated: 4 bytes of 'x'
    ChatBody b;
    ASSERT_TRUE(ReadChatRecordBody(p.data(), p.size(), &b));
    EXPECT_EQ(7, b.sender);
    EXPECT_EQ(8, b.kind);
    EXPECT_EQ("xxxx", b.text);
  }
  {
    auto p = Payload(68, {{0, 1}, {1, 11}, {8, 18}, {9, 5}, {16, 9}});
    MemberAmuletBody b;
    ASSERT_TRUE(ReadMemberAmuletBody(p.data(), p.size(), &b));
    EXPECT_EQ(1, b.flags);
    EXPECT_EQ(11, b.user[0]);
    EXPECT_EQ(18, b.user[7]);
    EXPECT_EQ(5, b.points[0]);
    EXPECT_EQ(9, b.points[7]);
  }
  {
    // The words arrive in another order than counts keeps them: words 0, 3, 4, 2, 1, 5 become
    // counts 0 to 5, so 50 in word 1 lands in counts[4].
    auto p = Payload(30, {{0, 1}, {1, 50}, {2, 3}, {3, 10}, {4, 4}, {5, 2}});
    Put(p, 24, "abc");
    LotteryStateBody b;
    ASSERT_TRUE(ReadLotteryProgressBody(p.data(), p.size(), &b));
    const int32_t firstForm[6] = {1, 10, 4, 3, 50, 2};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(firstForm[i], b.counts[i]) << i;
    EXPECT_EQ("abc", b.text);
  }
  {
    // The prize field ends at byte 48 even without a terminator.
    auto p = Payload(52, {{1, 1}, {2, 20}, {7, 9}});
    Put(p, 48, "C1");
    LotteryResultBody b;
    ASSERT_TRUE(ReadLotteryResultBody(p.data(), p.size(), &b));
    EXPECT_EQ(1, b.result);
    EXPECT_EQ(20, b.amount);
    EXPECT_EQ(9, b.maximum);
    EXPECT_EQ(std::string(16, 'x'), b.prize);
    EXPECT_EQ("C1", b.code);
  }
  {
    // Word 4 ends at byte 20 and the message starts at 52, which leaves exactly 32 filler bytes
    // for the sender.
    auto p = Payload(60, {{4, 1}});
    Put(p, 52, "msg");
    LotteryBroadcastBody b;
    ASSERT_TRUE(ReadLotteryBroadcastBody(p.data(), p.size(), &b));
    EXPECT_EQ(1, b.kind);
    EXPECT_EQ(std::string(32, 'x'), b.sender);
    EXPECT_EQ("msg", b.message);
  }
  {
    // The result follows the text here: word 8 is bytes 32 to 35, the last of the payload.
    auto p = Payload(36, {{8, 0}});
    Put(p, 8, "failed");
    TaskRewardBody b;
    ASSERT_TRUE(ReadTaskRewardBody(p.data(), p.size(), &b));
    EXPECT_EQ(0, b.result);
    EXPECT_EQ("failed", b.text);
  }
  {
    auto p = Payload(32 + 400);  // a 400-byte address without a terminator
    std::string a;
    ASSERT_TRUE(ReadAdvertAddressBody(p.data(), p.size(), &a));
    // The text starts at byte 32 and is cut to 255 characters, though 400 are present.
    EXPECT_EQ(255u, a.size());
  }
}

TEST(PanelRecords, WordsAndTextsBeyondThePayloadAreEmpty) {
  auto p = Payload(10, {{0, -5}});
  const PanelRecord r(p.data(), p.size());
  EXPECT_EQ(-5, r.Word(0));
  // A word that lies only partly inside gives 0, not a value built from the two bytes left.
  EXPECT_EQ(0, r.Word(2));  // bytes 8..11 pass the end
  EXPECT_EQ("", r.Text(10));
  EXPECT_EQ("xx", r.Text(8, 100));
  EXPECT_EQ("x", r.Text(8, 1));
  // A null pointer counts as empty whatever length is passed with it.
  const PanelRecord none(nullptr, 100);
  EXPECT_EQ(0, none.Word(0));
  EXPECT_EQ("", none.Text(0));
}

}  // namespace
