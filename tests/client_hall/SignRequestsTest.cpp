#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "client/SignRequests.h"

namespace {

SignReply Reply(uint32_t token, int32_t user, const char* sign) {
  SignReply reply = {};
  reply.token = token;
  reply.userId = user;
  std::strncpy(reply.sign, sign, sizeof(reply.sign) - 1);
  return reply;
}

TEST(SignRequests, ReplyFromAnotherThreadEndsTheWaitWithTheSign) {
  SignRequestTable table;
  uint32_t token = table.Open(500);
  std::thread hall([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(table.Apply(Reply(token, 500, "abc123")), SignApplied::Stored);
  });
  // The reply ends the wait: it comes back long before its minute is out
  // (a busy machine may delay the other thread by seconds, not by half a
  // minute).
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(table.Wait(token, 60000), "abc123");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  hall.join();
}

TEST(SignRequests, RepliesThatMustNotCountAreTold) {
  SignRequestTable table;
  uint32_t token = table.Open(500);
  // A token nobody issued.
  EXPECT_EQ(table.Apply(Reply(token + 100, 500, "forged")),
            SignApplied::Unknown);
  // Another user: the wait ends at once, with no sign.
  EXPECT_EQ(table.Apply(Reply(token, 501, "other")), SignApplied::OtherUser);
  EXPECT_EQ(table.Wait(token, 6000), "");
  // After the wait, later replies change nothing.
  EXPECT_EQ(table.Apply(Reply(token, 500, "late")), SignApplied::Late);
  EXPECT_EQ(table.Wait(token, 10), "");
}

TEST(SignRequests, TimedOutRequestStaysAndIgnoresItsLateReply) {
  SignRequestTable table;
  uint32_t token = table.Open(7);
  EXPECT_EQ(table.Wait(token, 20), "");
  EXPECT_EQ(table.Apply(Reply(token, 7, "late")), SignApplied::Late);
  EXPECT_EQ(table.Count(), 1u);
}

TEST(SignRequests, SignIsCutAtTwoHundredFiftyFiveBytesAndTokensDiffer) {
  SignRequestTable table;
  uint32_t first = table.Open(1);
  uint32_t second = table.Open(1);
  EXPECT_NE(first, 0u);
  EXPECT_NE(first, second);
  SignReply reply = Reply(second, 1, "");
  std::memset(reply.sign, 'x', sizeof(reply.sign));  // no terminator
  EXPECT_EQ(table.Apply(reply), SignApplied::Stored);
  EXPECT_EQ(table.Wait(second, 10).size(), 255u);
}

}  // namespace
