// The sign-in campaign on loopback: the game record and the status at table
// entry, claims paid once a day and five at most for the connection's own
// account (kept across a restart), a campaign that is off or over, and the
// command line's sign-in options.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/GameProtocol.h"
#include "peers/server/AccountStore.h"
#include "peers/server/ServerConfig.h"
#include "peers/server/SignInCampaign.h"
#include "tests/server/ServerHarness.h"
#include "tests/server/TestClient.h"
#include "tests/server/TestFiles.h"

namespace {

// Runs the sign-in campaign through a real server whose date comes from the configuration. A test
// changes config_, calls Start, Enter and Claim, and calls Stop before it opens the account store
// itself. The data folder outlives each server, so Stop, a new signInToday and another Start make
// the next day. Enter takes the status that comes with table entry off the queue, which is why
// Claim can treat the next status as the answer to its claim. The option and calendar tests at the
// end need no server.
constexpr int32_t kUser = 7001;

class ServerSignInTest : public ::testing::Test {
 protected:
  // Only prepares the configuration, with today as the first campaign day. The server is not
  // started here, so that each test can still change config_.
  void SetUp() override {
    config_ = ServerHarness::FastConfig();
    config_.dataFolder = folder_.Hold(MakeOwnTempFolder("hwmb-signin"));
    config_.signInFirstDay = 20260228;
    config_.signInToday = 20260228;
    config_.signInKey = 69;
  }
  void TearDown() override { Stop(); }

  void Start() {
    server_ = std::make_unique<ServerHarness>(config_);
    ASSERT_TRUE(server_->Start());
  }
  // May be called repeatedly: tests use it between days and TearDown calls it again. The client
  // closes before its server goes, and the reset lets Start build a new one from the changed
  // config_.
  void Stop() {
    client_.Disconnect();
    if (server_) server_->Stop();
    server_.reset();
  }
  // Enters table 1 at seat `seat` and answers the status sent with it.
  SignInStatus Enter(int32_t user = kUser, int32_t seat = 0) {
    // EXPECT is used throughout, since the fatal ASSERT forms need a function that returns void.
    EXPECT_TRUE(client_.Connect(server_->Port()));
    auto login = TestClient::LoginBody(user, 1, seat);
    TestMessage reply;
    EXPECT_TRUE(client_.Request(kReqEnterTable, login.data(), login.size(), true, &reply));
    EXPECT_EQ(kResultEnterWaiting, reply.id);
    TestMessage record;
    // The record and the status are each picked out by id, so the order in which they arrive does
    // not matter. The record stays in gameRecord_ for the test to look at.
    EXPECT_TRUE(client_.WaitNotify(kMsgGameRecord, &record));
    EXPECT_EQ(sizeof(GameRecord), record.data.size());
    gameRecord_ = record.As<GameRecord>();
    TestMessage status;
    EXPECT_TRUE(client_.WaitNotify(kMsgSignInStatus, &status));
    EXPECT_EQ(sizeof(SignInStatus), status.data.size());
    return status.As<SignInStatus>();
  }
  // Sends a claim naming `seat`; answers the message id of the answer
  // (19840344 granted, 19840345 refused) and its status.
  int32_t Claim(SignInStatus* after, int32_t seat = 0) {
    struct {
      TableActionHeader header;
      int32_t seat;
    } body{};
    body.header.userId = kUser;
    body.header.messageId = kMsgSignIn;
    // Counts the bytes after the header, here the one int32 seat.
    body.header.length = 4;
    body.seat = seat;
    TestMessage reply;
    EXPECT_TRUE(client_.Request(kReqTableAction, &body, sizeof body, true, &reply));
    // The reply is the same for a granted and a refused claim; the outcome follows as a
    // notification.
    EXPECT_EQ(kResultOk, reply.id);
    // Unlike WaitNotify, this discards the other notifications it passes over, up to 50 in all.
    // The result 0 means that neither answer came.
    for (int i = 0; i < 50; ++i) {
      TestMessage m;
      if (!client_.NextNotify(&m)) break;
      if (m.id == kMsgSignIn || m.id == kMsgSignInStatus) {
        EXPECT_EQ(sizeof(SignInStatus), m.data.size());
        *after = m.As<SignInStatus>();
        return m.id;
      }
    }
    return 0;
  }
  // The account's score as the store holds it (the server stopped).
  int32_t StoredScore(int32_t user = kUser) {
    // Stops the running server first, so a test must call Start again before the next Enter.
    Stop();
    AccountStore store;
    EXPECT_TRUE(store.Open(config_.dataFolder));
    Account a;
    EXPECT_TRUE(store.Find(user, &a));
    return a.score;
  }

  TestFolderGuard folder_;  // declared first: removed after the server stops
  ServerConfig config_;
  std::unique_ptr<ServerHarness> server_;
  TestClient client_;
  GameRecord gameRecord_{};
};

TEST_F(ServerSignInTest, EntryBringsTheGameRecordAndTheCampaign) {
  config_.sharePage = "http://share.test/page";
  Start();
  const SignInStatus s = Enter();
  EXPECT_EQ(69, gameRecord_.signInKey);
  EXPECT_STREQ("http://share.test/page", gameRecord_.sharePage);
  EXPECT_STREQ("http://127.0.0.1:21680/share/table.jpg", gameRecord_.sharePicture);
  EXPECT_EQ(1, s.campaignOn);
  EXPECT_EQ(20260228, s.firstDay);
  EXPECT_EQ(20260304, s.lastDay);  // across the end of February
  EXPECT_EQ(0, s.daysClaimed);
  // dayMarkA is the day of the last claim, 0 before the first, and dayMarkB is the day open for a
  // claim. Once today is claimed both hold the same day.
  EXPECT_EQ(0, s.dayMarkA);
  EXPECT_EQ(20260228, s.dayMarkB);
  const int32_t rewards[] = {10, 20, 30, 40, 50};
  for (int i = 0; i < kSignInDays; ++i) EXPECT_EQ(rewards[i], s.reward[i]);
}

TEST_F(ServerSignInTest, AClaimPaysOnceADayAndARestartKeepsIt) {
  Start();
  Enter();
  SignInStatus after{};
  ASSERT_EQ(kMsgSignIn, Claim(&after));
  EXPECT_EQ(1, after.daysClaimed);
  EXPECT_EQ(20260228, after.dayMarkA);
  EXPECT_EQ(after.dayMarkA, after.dayMarkB);  // nothing more today
  EXPECT_EQ(10, after.headNumber);
  // The same day again: refused, nothing paid.
  ASSERT_EQ(kMsgSignInStatus, Claim(&after));
  EXPECT_EQ(1, after.daysClaimed);
  // StoredScore also stops the server, which makes the restart that the next part needs.
  EXPECT_EQ(10, StoredScore());

  // The next day, after a restart: the claim is remembered, the next paid.
  config_.signInToday = 20260301;
  Start();
  SignInStatus s = Enter();
  EXPECT_EQ(1, s.daysClaimed);
  EXPECT_EQ(20260228, s.dayMarkA);
  EXPECT_EQ(20260301, s.dayMarkB);
  ASSERT_EQ(kMsgSignIn, Claim(&after));
  EXPECT_EQ(2, after.daysClaimed);
  // The second day's 20 is added to the 10 already held, giving 30 both in the status and in the
  // store.
  EXPECT_EQ(30, after.headNumber);
  EXPECT_EQ(30, StoredScore());
}

TEST_F(ServerSignInTest, FiveDaysAtMostAndNothingOutsideTheCampaign) {
  // Differs from the default of 50, so the final sum shows that the configured reward is paid.
  config_.signInRewards[4] = 500;
  int32_t day = 20260228;
  for (int i = 0; i < kSignInDays; ++i) {
    config_.signInToday = day;
    Start();
    Enter();
    SignInStatus after{};
    ASSERT_EQ(kMsgSignIn, Claim(&after)) << day;
    EXPECT_EQ(i + 1, after.daysClaimed);
    Stop();
    // The claims fall on 28 February and 1 to 4 March, and `day` ends as 20260305, one past the
    // last day.
    day = AddCalendarDays(day, 1);
  }
  // The day after the fifth: the campaign is over.
  config_.signInToday = day;
  Start();
  SignInStatus s = Enter();
  EXPECT_EQ(0, s.campaignOn);
  EXPECT_EQ(5, s.daysClaimed);
  SignInStatus after{};
  EXPECT_EQ(kMsgSignInStatus, Claim(&after));
  // The five rewards make 600; the refused sixth claim has added nothing.
  EXPECT_EQ(10 + 20 + 30 + 40 + 500, StoredScore());
}

TEST_F(ServerSignInTest, AllFiveClaimedLeavesNoDayOpenWithinTheCampaign) {
  // Five claims on five days, then the status of the fifth day itself.
  int32_t day = 20260101;
  config_.signInFirstDay = day;
  for (int i = 0; i < kSignInDays; ++i, day = AddCalendarDays(day, 1)) {
    config_.signInToday = day;
    Start();
    Enter();
    SignInStatus after{};
    ASSERT_EQ(kMsgSignIn, Claim(&after));
    // On the fifth day the campaign is still on, unlike on the day after it. That no day is left
    // open shows only in the two equal day marks.
    if (i == kSignInDays - 1) {
      EXPECT_EQ(1, after.campaignOn);
      EXPECT_EQ(5, after.daysClaimed);
      EXPECT_EQ(after.dayMarkA, after.dayMarkB);
    }
    Stop();
  }
}

TEST_F(ServerSignInTest, TheClaimIsTheConnectionsAccountWhateverSeatTheBodyNames) {
  Start();
  Enter(kUser, 1);
  SignInStatus after{};
  // The client sits at seat 1 and names seat 3; the claim must still be booked for the account
  // that logged in.
  ASSERT_EQ(kMsgSignIn, Claim(&after, 3));
  Stop();
  AccountStore store;
  ASSERT_TRUE(store.Open(config_.dataFolder));
  Account a;
  ASSERT_TRUE(store.Find(kUser, &a));
  EXPECT_EQ(10, a.score);
  SignInClaims claims;
  // Claims are looked up by account and by the campaign's first day.
  ASSERT_TRUE(store.ReadSignIn(kUser, config_.signInFirstDay, &claims));
  EXPECT_EQ(1, claims.days);
}

TEST_F(ServerSignInTest, ACampaignSwitchedOffShowsNothingAndPaysNothing) {
  config_.signInOn = false;
  Start();
  // Table entry sends a status even with the campaign off, and Enter relies on that.
  EXPECT_EQ(0, Enter().campaignOn);
  SignInStatus after{};
  EXPECT_EQ(kMsgSignInStatus, Claim(&after));
  EXPECT_EQ(0, after.campaignOn);
  EXPECT_EQ(0, StoredScore());
}

TEST_F(ServerSignInTest, AClaimBeforeTableEntryIsDropped) {
  Start();
  ASSERT_TRUE(client_.Connect(server_->Port()));
  struct {
    TableActionHeader header;
    int32_t seat;
  } body{};
  body.header.messageId = kMsgSignIn;
  body.header.length = 4;
  TestMessage reply;
  ASSERT_TRUE(client_.Request(kReqTableAction, &body, sizeof body, true, &reply));
  TestMessage m;
  // The request itself still gets its reply, so only the missing grant shows that the claim was
  // dropped.
  EXPECT_FALSE(client_.WaitNotify(kMsgSignIn, &m, 300));
}

// The values after `ok` are compared only when the arguments are accepted. A firstDay of 0 means
// that no date was given.
struct OptionCase {
  std::vector<const char*> args;
  bool ok;
  bool on;
  int32_t firstDay;
  int32_t key;
  int32_t reward4;
};

TEST(ServerSignInOptions, ParsedOrRefused) {
  // The key may be negative, a reward may not, and there must be exactly five rewards. 20240229
  // passes because 2024 is a leap year; 2024022 has one digit too few.
  const OptionCase cases[] = {
      {{}, true, true, 0, 1, 50},
      {{"--sign-in", "off"}, true, false, 0, 1, 50},
      {{"--sign-in", "20240229"}, true, true, 20240229, 1, 50},
      {{"--sign-in", "20230229"}, false, true, 0, 1, 50},  // no such day
      {{"--sign-in", "2024022"}, false, true, 0, 1, 50},
      {{"--sign-in", "today"}, false, true, 0, 1, 50},
      {{"--sign-in-key", "-7"}, true, true, 0, -7, 50},
      {{"--sign-in-key", "1x"}, false, true, 0, 1, 50},
      {{"--sign-in-rewards", "1,2,3,4,99"}, true, true, 0, 1, 99},
      {{"--sign-in-rewards", "1,2,3,4"}, false, true, 0, 1, 50},
      {{"--sign-in-rewards", "1,2,3,4,5,6"}, false, true, 0, 1, 50},
      {{"--sign-in-rewards", "1,2,-3,4,5"}, false, true, 0, 1, 50},
  };
  for (const OptionCase& c : cases) {
    // The parser takes argv as main gets it: writable pointers, with the program name first.
    std::vector<char*> argv{const_cast<char*>("hwmb-server")};
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    ServerConfig config;
    std::string error;
    const bool ok = ParseServerArgs(int(argv.size()), argv.data(), &config, &error);
    const std::string label = c.args.empty() ? "(none)" : std::string(c.args[0]) + " " + c.args[1];
    EXPECT_EQ(c.ok, ok) << label << ": " << error;
    if (!ok) continue;
    EXPECT_EQ(c.on, config.signInOn) << label;
    EXPECT_EQ(c.firstDay, config.signInFirstDay) << label;
    EXPECT_EQ(c.key, config.signInKey) << label;
    EXPECT_EQ(c.reward4, config.signInRewards[4]) << label;
  }
  std::string longAddress(128, 'a');
  std::vector<char*> argv{const_cast<char*>("hwmb-server"), const_cast<char*>("--share-page"),
                          longAddress.data()};
  ServerConfig config;
  std::string error;
  EXPECT_FALSE(ParseServerArgs(3, argv.data(), &config, &error));  // over 127 bytes
}

TEST(ServerSignInCalendar, DaysAcrossMonthAndYearEnds) {
  // 2000 is a leap year because 400 divides it, so four days from 28 February pass the 29th and
  // end on 3 March. 2100 is not, so one day from the 28th is already 1 March.
  const struct {
    int32_t day;
    int32_t plus;
    int32_t want;
  } cases[] = {
      {20260228, 1, 20260301}, {20240228, 1, 20240229}, {20241231, 1, 20250101},
      {20000228, 4, 20000303}, {21000228, 1, 21000301}, {20260301, -1, 20260228},
  };
  for (const auto& c : cases) EXPECT_EQ(c.want, AddCalendarDays(c.day, c.plus)) << c.day;
  EXPECT_TRUE(IsCalendarDay(20240229));
  EXPECT_FALSE(IsCalendarDay(21000229));
  EXPECT_FALSE(IsCalendarDay(20261301));
  EXPECT_FALSE(IsCalendarDay(0));
}

}  // namespace
