// The exit rules of a running hand on loopback: the running-game answer,
// exit requests (at most two a hand) and their answers, a free leave when
// every other seat agrees (bots after their think time), and forced exits
// with the setting on, whose penalty goes to the others.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/GameProtocol.h"
#include "tests/server/FourSeatTable.h"
#include "tests/server/ServerHarness.h"
#include "tests/server/TestClient.h"

namespace {

// The body starts as zeros and at most its size minus one bytes are copied, so a long reason is
// cut and stays terminated. The request does not wait, so its effect shows only in the
// notifications the seats receive.
void AskToLeave(TestClient& c, const char* reason) {
  ExitRequestBody body{};
  std::strncpy(body.reason, reason, sizeof body.reason - 1);
  c.Request(kReqExit, &body, sizeof body, false);
}

// The asker is named by user id, not by seat: 4003 stands for seat 2 when the table starts at
// 4001.
void Answer(TestClient& c, int32_t asker, bool yes) {
  SeatPairBody body{};
  body.a = asker;
  body.b = yes ? 1 : 0;
  c.Request(kReqAnswerExit, &body, sizeof body, false);
}

// Returns the id of the reply, which carries the result code, or -1 when the request fails, so a
// broken link shows up as a mismatch in the caller's check.
int32_t Ask(TestClient& c, int32_t id) {
  LeaveRecord leave{};
  TestMessage reply;
  if (!c.Request(id, &leave, sizeof leave, true, &reply)) return -1;
  return reply.id;
}

class ServerExitTest : public ::testing::Test {
 protected:
  // Each test of the fixture calls this first, because the forced-exit setting must be in the
  // configuration before the server is built from it. Seats 0 to 3 then hold the users 4001 to
  // 4004.
  void Start(bool forcedExit) {
    ServerConfig config = ServerHarness::FastConfig();
    config.forcedExit = forcedExit;
    server_ = std::make_unique<ServerHarness>(config);
    ASSERT_TRUE(server_->Start());
    ASSERT_TRUE(table_.Start(server_->Port(), 4001, 2));
  }
  // server_ is still null when a test ends before Start has built it.
  void TearDown() override {
    if (server_) server_->Stop();
  }
  std::unique_ptr<ServerHarness> server_;
  FourSeatTable table_;
  TestClient (&c_)[4] = table_.c;
};

TEST_F(ServerExitTest, RequestsAreRelayedTwiceAHandAndAgreementLetsTheAskerGoFree) {
  Start(false);
  EXPECT_EQ(kResultGameRunning, Ask(c_[0], kReqQueryGameRunning));
  EXPECT_EQ(kResultLeaveRefused, Ask(c_[0], kReqLeave));
  AskToLeave(c_[0], "dinner");
  AskToLeave(c_[0], "really");
  AskToLeave(c_[0], "third");  // logged and dropped
  // The other seats must read the two reasons in the order they were sent, and 300 ms of silence
  // after them shows that the third was not relayed.
  for (int s = 1; s < 4; ++s) {
    TestMessage m;
    ASSERT_TRUE(c_[s].WaitNotify(kNtfExitRequested, &m)) << s;
    ASSERT_EQ(sizeof(ExitRequestBody), m.data.size());
    EXPECT_EQ(4001, m.As<ExitRequestBody>().prefix.userId);
    EXPECT_STREQ("dinner", m.As<ExitRequestBody>().reason);
    ASSERT_TRUE(c_[s].WaitNotify(kNtfExitRequested, &m)) << s;
    EXPECT_STREQ("really", m.As<ExitRequestBody>().reason);
    EXPECT_FALSE(c_[s].WaitNotify(kNtfExitRequested, &m, 300)) << "the third request is dropped";
  }
  // One refusal holds; then every other seat agrees to the second request.
  Answer(c_[1], 4001, false);
  Answer(c_[2], 4001, true);
  Answer(c_[3], 4001, true);
  TestMessage m;
  EXPECT_FALSE(c_[0].WaitNotify(kNtfGameAbandoned, &m, 300)) << "a refusal keeps the asker seated";
  AskToLeave(c_[0], "again");  // a third request of the hand changes nothing
  // Seats 2, 3 and 1 have now all said yes, but the earlier no from seat 1 has already closed the
  // request, so a late yes cannot complete it.
  Answer(c_[1], 4001, true);
  EXPECT_FALSE(c_[0].WaitNotify(kNtfGameAbandoned, &m, 300)) << "the refused request is over";
}

TEST_F(ServerExitTest, EveryOtherSeatAgreeingEndsTheHandWithoutAResult) {
  Start(false);
  const std::vector<int64_t> before = server_->SilverOfFour(4001);
  AskToLeave(c_[2], "bye");
  // Waiting for the request before answering makes sure the server has it open when the answer
  // arrives.
  for (int s : {0, 1, 3}) {
    TestMessage m;
    ASSERT_TRUE(c_[s].WaitNotify(kNtfExitRequested, &m)) << s;
    Answer(c_[s], 4003, true);
  }
  for (int s = 0; s < 4; ++s) {
    TestMessage over;
    ASSERT_TRUE(c_[s].WaitNotify(kNtfGameAbandoned, &over)) << s;
    EXPECT_EQ(0, over.As<GameAbandonedNotice>().forced);
    EXPECT_EQ(0, over.As<GameAbandonedNotice>().scoreChange);
    EXPECT_EQ(0, over.As<GameAbandonedNotice>().silverChange);
  }
  TestMessage left;
  int seat = -1;
  // Notices about other seats may come first, so up to eight are read until seat 2 turns up; the
  // bound keeps the loop finite.
  for (int k = 0; k < 8 && seat != 2; ++k) {
    ASSERT_TRUE(c_[2].WaitNotify(kNtfPlayerLeft, &left));
    seat = left.As<PlayerLeftNotice>().seat;
  }
  EXPECT_EQ(1, left.As<PlayerLeftNotice>().agreed) << "the asker hears that the others agreed";
  // The asker is no longer at the table: nothing runs for it, leaving is
  // granted.
  EXPECT_EQ(kResultOk, Ask(c_[2], kReqQueryGameRunning));
  EXPECT_EQ(kResultOk, Ask(c_[2], kReqLeave));
  EXPECT_EQ(before, server_->SilverOfFour(4001)) << "a free leave moves no silver";
}

TEST_F(ServerExitTest, ForcedExitSettlesTheLeaverZeroSum) {
  Start(true);
  const std::vector<int64_t> before = server_->SilverOfFour(4001);
  EXPECT_EQ(kResultOk, Ask(c_[1], kReqLeave));
  // Ends up holding the notice read by seat 3, whose silver change is compared with the leaver's
  // account at the end.
  GameAbandonedNotice told{};
  for (int s = 0; s < 4; ++s) {
    TestMessage over;
    ASSERT_TRUE(c_[s].WaitNotify(kNtfGameAbandoned, &over)) << s;
    told = over.As<GameAbandonedNotice>();
    EXPECT_EQ(1, told.forced);
    EXPECT_EQ(1, told.seat);
    EXPECT_LT(told.silverChange, 0);
  }
  // A bot takes the seat.
  TestMessage seated;
  bool bot = false;
  for (int k = 0; k < 8 && !bot; ++k) {
    ASSERT_TRUE(c_[0].WaitNotify(kNtfPlayerSeated, &seated));
    bot = seated.Word(0) >= kBotUserIdBase;
  }
  EXPECT_TRUE(bot);
  const std::vector<int64_t> after = server_->SilverOfFour(4001);
  // If the leaver loses 300, the other three must gain 300 between them: the sums match while the
  // leaver's own account moves by exactly the announced change.
  int64_t sumBefore = 0, sumAfter = 0;
  for (int s = 0; s < 4; ++s) {
    sumBefore += before[s];
    sumAfter += after[s];
  }
  EXPECT_EQ(sumBefore, sumAfter);
  EXPECT_EQ(before[1] + told.silverChange, after[1]);
}

// One person readies up alone, so the three answers have to come from bots. The think time is set
// before the server is built from the configuration.
TEST(ServerExitBotsTest, BotsAgreeAfterTheirThinkTime) {
  ServerConfig config = ServerHarness::FastConfig();
  config.botThinkMs = 50;
  ServerHarness server(config);
  ASSERT_TRUE(server.Start());
  TestClient c;
  ASSERT_TRUE(c.Connect(server.Port()));
  auto login = TestClient::LoginBody(4101, 1, 0);
  TestMessage reply;
  ASSERT_TRUE(c.Request(kReqEnterTable, login.data(), login.size(), true, &reply));
  ASSERT_EQ(kResultEnterWaiting, reply.id);
  SeatBody ready{};
  c.Request(kReqReady, &ready, sizeof ready, false);
  TestMessage header;
  ASSERT_TRUE(c.WaitNotify(kNtfGameStarted, &header));
  AskToLeave(c, "bots, let me go");
  // A yes adds one and a refusal adds nothing, so the loop ends at three agreements or when three
  // seconds pass without an answer.
  int agreed = 0;
  TestMessage m;
  while (agreed < 3 && c.WaitNotify(kNtfExitAnswered, &m, 3000)) agreed += m.As<ExitAnswerNotice>().yes;
  EXPECT_EQ(3, agreed);
  TestMessage left;
  bool free = false;
  for (int k = 0; k < 8 && !free; ++k) {
    if (!c.WaitNotify(kNtfPlayerLeft, &left)) break;
    free = left.As<PlayerLeftNotice>().userId == 4101 && left.As<PlayerLeftNotice>().agreed == 1;
  }
  EXPECT_TRUE(free);
  server.Stop();
}

}  // namespace
