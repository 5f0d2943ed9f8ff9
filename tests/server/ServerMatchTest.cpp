// The server's match mode on loopback: sign-up and give-up with their
// counts and refusals, the match-state answers before, during and after the
// match, the start with the first ranking, two rounds at match tables with bots, the ranking after
// each hand, the tables still playing, the details of a player, and the end
// notice followed by each player's result.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "client/ClientRecords.h"
#include "client/GameProtocol.h"
#include "client/MatchList.h"
#include "client/MatchRecords.h"
#include "tests/server/ServerHarness.h"
#include "tests/server/TestClient.h"

namespace {

enum : int32_t {
  kNtfRound = 211150,
  kNtfRanking = 211170,
  kNtfFinished = 211190,
  kNtfResult = 211191,
  kNtfBegins = 211199,
  kNtfSignedUp = 211203,
  kNtfWithdrawn = 211204,
  kNtfSignUpFailed = 211205,
  kNtfTablesLeft = 211220,
  kNtfDetails = 211241,
  kNtfSignUps = 211242,
};

constexpr int kWaitMs = 20000;

class ServerMatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ServerConfig config = ServerHarness::FastConfig();
    config.matchMode = true;
    config.matchStartMs = 2000;
    config.matchRounds = 2;
    config.matchRoundGapMs = 100;
    config.matchAdvancing = 1;
    Adjust(&config);
    server_ = std::make_unique<ServerHarness>(config);
    ASSERT_TRUE(server_->Start());
  }
  virtual void Adjust(ServerConfig*) {}
  void TearDown() override { server_->Stop(); }

  // 201220 as the client sends it; answers the result code.
  static int32_t EnterMatch(TestClient& c, int32_t userId, TestMessage* reply = nullptr) {
    EnterMatchRecord enter{};
    enter.userId = userId;
    enter.roomId = 77;
    TestMessage r;
    if (!c.Request(kReqEnterMatch, &enter, sizeof enter, true, &r)) return -1;
    if (reply != nullptr) *reply = r;
    return r.id;
  }
  static void SignUp(TestClient& c, int32_t userId, bool on) {
    MatchSignUpBody body{};
    body.userId = userId;
    c.Request(on ? kReqSignUpMatch : kReqWithdrawMatch, &body, sizeof body, false);
  }
  static int32_t SignUps(TestClient& c) {
    TestMessage m;
    return c.WaitNotify(kNtfSignUps, &m) ? m.Word(2) : -1;
  }
  // 201221 as the client sends it once it has shown a hand's result.
  static void HandOver(TestClient& c, int32_t userId) {
    RoomNoticeBody body{};
    body.userId = userId;
    body.roomId = 77;
    c.Request(kReqRoomNotice, &body, sizeof body, false);
  }
  // Signs both up and waits for the match's start.
  static void StartTwo(TestClient& a, TestClient& b) {
    TestMessage m;
    EXPECT_EQ(kResultMatchNoSignUp, EnterMatch(a, 5001));
    EXPECT_EQ(kResultMatchNoSignUp, EnterMatch(b, 5002));
    SignUp(a, 5001, true);
    SignUp(b, 5002, true);
    for (TestClient* c : {&a, &b}) ASSERT_TRUE(c->WaitNotify(kNtfBegins, &m, kWaitMs));
  }
  static void TableAction(TestClient& c, int32_t message) {
    TableActionHeader h{};
    h.messageId = message;
    c.Request(kReqTableAction, &h, sizeof h, false);
  }
  // One round at the player's match table: its start data, the hand (the
  // seat played for by the server), the ranking after it, and (unless told
  // not to) the client's hand-over.
  void PlayRound(TestClient& c, int32_t userId, int round, MatchListHeader* ranking,
                 bool handOver = true) {
    TestMessage m;
    ASSERT_TRUE(c.WaitNotify(kNtfRound, &m, kWaitMs)) << userId << " round " << round;
    ASSERT_EQ(sizeof(ReplayBlock) + 4 * sizeof(MatchSeatRecord), m.data.size());
    const ReplayBlock block = m.As<ReplayBlock>();
    EXPECT_EQ(round, block.round);
    EXPECT_EQ(77, block.roomId);
    EXPECT_EQ(4, block.seatCount);
    MatchSeatRecord own;
    std::memcpy(&own, m.data.data() + sizeof block, sizeof own);
    EXPECT_EQ(userId, own.userId);
    for (int s = 1; s < 4; ++s) {
      MatchSeatRecord bot;
      std::memcpy(&bot, m.data.data() + sizeof block + s * sizeof bot, sizeof bot);
      EXPECT_GE(bot.userId, kBotUserIdBase) << "bots fill the table";
    }
    ASSERT_TRUE(c.WaitNotify(kNtfGameStarted, &m, kWaitMs)) << userId;
    TableAction(c, kMsgAutoPlayOn);
    TableAction(c, kMsgDealDone);
    ASSERT_TRUE(c.WaitNotify(kNtfHandEnded, &m, 60000)) << userId;
    ASSERT_TRUE(c.WaitNotify(kNtfRanking, &m, kWaitMs)) << userId;
    *ranking = m.As<MatchListHeader>();
    ASSERT_EQ(sizeof(MatchListHeader) + size_t(ranking->rows) * sizeof(MatchRankEntry), m.data.size());
    if (handOver) HandOver(c, userId);
  }

  // The round for a (5001) and then for b (5002).
  void PlayBoth(TestClient& a, TestClient& b, int round, bool handOver) {
    MatchListHeader ra{}, rb{};
    PlayRound(a, 5001, round, &ra, handOver);
    PlayRound(b, 5002, round, &rb, handOver);
  }

  std::unique_ptr<ServerHarness> server_;
};

TEST_F(ServerMatchTest, OneMatchFromSignUpToTheResult) {
  TestClient a, b, late;
  ASSERT_TRUE(a.Connect(server_->Port()));
  ASSERT_TRUE(b.Connect(server_->Port()));
  ASSERT_TRUE(late.Connect(server_->Port()));

  EXPECT_EQ(kResultMatchNoSignUp, EnterMatch(a, 5001));
  EXPECT_EQ(kResultMatchNoSignUp, EnterMatch(b, 5002));
  SignUp(a, 5001, true);
  TestMessage m;
  EXPECT_TRUE(a.WaitNotify(kNtfSignedUp, &m));
  EXPECT_EQ(1, SignUps(a));
  EXPECT_EQ(1, SignUps(b));
  SignUp(b, 5002, true);
  EXPECT_TRUE(b.WaitNotify(kNtfSignedUp, &m));
  EXPECT_EQ(2, SignUps(a));
  EXPECT_EQ(2, SignUps(b));

  // Twice is refused with a text; a sign-up for another user is dropped.
  SignUp(b, 5002, true);
  ASSERT_TRUE(b.WaitNotify(kNtfSignUpFailed, &m));
  EXPECT_STREQ("您已经报名了", reinterpret_cast<const char*>(m.data.data() + 16));
  SignUp(b, 5009, true);

  // Give up and sign up again.
  SignUp(b, 5002, false);
  EXPECT_TRUE(b.WaitNotify(kNtfWithdrawn, &m));
  EXPECT_EQ(1, SignUps(a));
  SignUp(b, 5002, true);
  EXPECT_TRUE(b.WaitNotify(kNtfSignedUp, &m));
  EXPECT_EQ(2, SignUps(a));

  // Signed up: the own record, the countdown and the sign-up count.
  ASSERT_EQ(kResultMatchSeat, EnterMatch(a, 5001, &m));
  ASSERT_EQ(82u * 4, m.data.size());
  EXPECT_EQ(5001, m.Word(0));
  MatchInfo info;
  std::memcpy(&info, m.data.data() + 65 * 4, sizeof info);
  EXPECT_EQ(0, info.stage);
  EXPECT_GE(info.countdown, 1);
  EXPECT_LE(info.countdown, 2);
  EXPECT_EQ(2, info.signUps);

  // The start, with the ranking before any hand: both on 0 points, in the
  // order they signed up.
  for (TestClient* c : {&a, &b}) {
    ASSERT_TRUE(c->WaitNotify(kNtfBegins, &m, kWaitMs));
    ASSERT_TRUE(c->WaitNotify(kNtfRanking, &m, kWaitMs));
    ASSERT_EQ(sizeof(MatchListHeader) + 2 * sizeof(MatchRankEntry), m.data.size());
    MatchRankEntry first;
    std::memcpy(&first, m.data.data() + sizeof(MatchListHeader), sizeof first);
    EXPECT_EQ(5001, first.userId);
    EXPECT_EQ(0, first.score);
    EXPECT_EQ(1, first.rank);
  }
  // Too late: the state says so and a sign-up is refused.
  EXPECT_EQ(210540, EnterMatch(late, 5003));
  SignUp(late, 5003, true);
  ASSERT_TRUE(late.WaitNotify(kNtfSignUpFailed, &m));
  EXPECT_STREQ("比赛已经开始", reinterpret_cast<const char*>(m.data.data() + 16));
  // A player who comes back while it runs sees it running.
  ASSERT_EQ(kResultMatchSeat, EnterMatch(b, 5002, &m));
  std::memcpy(&info, m.data.data() + 65 * 4, sizeof info);
  EXPECT_EQ(500, info.stage);
  EXPECT_LE(info.countdown, 0);

  for (int round = 1; round <= 2; ++round) {
    MatchListHeader ra{}, rb{};
    PlayRound(a, 5001, round, &ra);
    PlayRound(b, 5002, round, &rb);
    for (const MatchListHeader* r : {&ra, &rb}) {
      EXPECT_EQ(1, r->rankedFirst);
      EXPECT_EQ(1, r->rankFlag);
      EXPECT_EQ(2, r->rows);
      EXPECT_EQ(2, r->remaining);
    }
    if (round == 1) {
      // Both tables are done: the round's end comes as a chat line.
      ASSERT_TRUE(a.WaitNotify(kNtfTablesLeft, &m, kWaitMs));
      EXPECT_EQ(1, m.Word(6));
    }
  }

  // Details of the other player.
  RoomValueBody ask{};
  ask.value = 5002;
  a.Request(kReqRoomValue, &ask, sizeof ask, false);
  ASSERT_TRUE(a.WaitNotify(kNtfDetails, &m, kWaitMs));
  ASSERT_EQ(sizeof(MatchPlayerDetail), m.data.size());
  EXPECT_EQ(5002, m.As<MatchPlayerDetail>().userId);
  EXPECT_EQ(100, m.As<MatchPlayerDetail>().nextLevelPoints);

  // The end: first the notice, then the result, each player a rank.
  std::set<int32_t> ranks;
  for (TestClient* c : {&a, &b}) {
    std::vector<int32_t> order;
    MatchResultRecord result{};
    for (;;) {
      ASSERT_TRUE(c->NextNotify(&m, kWaitMs));
      if (m.id == kNtfFinished || m.id == kNtfResult) order.push_back(m.id);
      if (m.id == kNtfResult) {
        ASSERT_EQ(sizeof(MatchResultRecord), m.data.size());
        result = m.As<MatchResultRecord>();
        break;
      }
    }
    EXPECT_EQ((std::vector<int32_t>{kNtfFinished, kNtfResult}), order);
    ranks.insert(result.rank);
    EXPECT_EQ(result.rank == 1 ? 0 : -2, result.state) << "one place advances";
    EXPECT_EQ(std::string("第") + std::to_string(result.rank) + "名", result.awardText);
  }
  EXPECT_EQ((std::set<int32_t>{1, 2}), ranks);
  EXPECT_EQ(210534, EnterMatch(a, 5001));
}

TEST_F(ServerMatchTest, ShortAndForeignRequestsAreDropped) {
  TestClient a;
  ASSERT_TRUE(a.Connect(server_->Port()));
  ASSERT_EQ(kResultMatchNoSignUp, EnterMatch(a, 5001));
  // A short sign-up body, a 201220 with no user, details of nobody.
  uint8_t shortBody[8] = {};
  a.Request(kReqSignUpMatch, shortBody, sizeof shortBody, false);
  EnterMatchRecord nobody{};
  TestMessage m;
  ASSERT_TRUE(a.Request(kReqEnterMatch, &nobody, sizeof nobody, true, &m));
  EXPECT_EQ(kResultAuthFailed, m.id);
  RoomValueBody ask{};
  ask.value = 4242;
  a.Request(kReqRoomValue, &ask, sizeof ask, false);
  EXPECT_FALSE(a.WaitNotify(kNtfSignedUp, &m, 300));
  EXPECT_FALSE(a.WaitNotify(kNtfDetails, &m, 100));
  EXPECT_EQ(kResultMatchNoSignUp, EnterMatch(a, 5001)) << "still not signed up";
}


// The next round waits for every player's hand-over: a client shows the
// hand's result for the seconds it names before it reports, and a round
// begun before that would start a hand under a client still holding the
// last one (its match stalled).
TEST_F(ServerMatchTest, TheNextRoundWaitsForEveryHandOver) {
  TestClient a, b;
  ASSERT_TRUE(a.Connect(server_->Port()));
  ASSERT_TRUE(b.Connect(server_->Port()));
  StartTwo(a, b);
  PlayBoth(a, b, 1, false);
  // a has reported, b not yet: the round gap (100 ms) passes many times
  // over and no round begins.
  HandOver(a, 5001);
  TestMessage m;
  EXPECT_FALSE(a.WaitNotify(kNtfRound, &m, 2000)) << "round 2 began before b's hand-over";
  HandOver(b, 5002);
  PlayBoth(a, b, 2, true);
}

class ServerMatchSilentClientTest : public ServerMatchTest {
 protected:
  void Adjust(ServerConfig* config) override { config->matchHandOverMs = 300; }
};

// A client that never reports holds the match only for the hand-over
// limit.
TEST_F(ServerMatchSilentClientTest, ASilentClientDelaysTheRoundOnlySoLong) {
  TestClient a, b;
  ASSERT_TRUE(a.Connect(server_->Port()));
  ASSERT_TRUE(b.Connect(server_->Port()));
  StartTwo(a, b);
  PlayBoth(a, b, 1, false);
  PlayBoth(a, b, 2, false);
}

}  // namespace
