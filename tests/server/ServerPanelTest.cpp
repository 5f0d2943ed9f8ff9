// What the stand-in server tells the side panel: a seated player's silver
// changes reach the table as 211600 with the kind of change (taken out,
// saved, relief, reward), and with --advert the entry is followed by the
// advert address (211400); the two options' checks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>

#include "client/GameProtocol.h"
#include "peers/server/ServerConfig.h"
#include "tests/server/ServerFixture.h"
#include "tests/server/ServerHarness.h"
#include "tests/server/TestClient.h"

namespace {

// Unlike a fixture that starts the server in SetUp, this one leaves StartServer to each test,
// which can therefore fill config_ first.
class ServerPanelTest : public ServerFixture {
 protected:
  ServerPanelTest() : ServerFixture("hwmb-server-panel") {}
  // Enters the table in that seat (nobody gets ready, so no hand runs).
  void Enter(TestClient& c, int32_t user, int32_t seat) {
    ASSERT_TRUE(c.Connect(server_->Port()));
    auto login = TestClient::LoginBody(user, 7, seat);
    TestMessage reply;
    ASSERT_TRUE(c.Request(kReqEnterTable, login.data(), login.size(), true, &reply));
    ASSERT_EQ(kResultEnterWaiting, reply.id);
  }
};

// One player's silver is changed in four ways, and both seated clients must hear of each change
// with its kind, its amount and the new balance.
TEST_F(ServerPanelTest, SilverChangesReachTheTableWithTheirKind) {
  // Seats 2 and 3 stay empty, so the two clients are the only ones at the table.
  config_.botsPerTable = 0;
  config_.startSilver = 10000;
  config_.reliefThreshold = 1000000;  // anybody may claim relief
  config_.reliefAmount = 2000;
  // Serves as the limit too: the claim of 300 below just fits, the later one of 301 does not.
  config_.rewardSilver = 300;
  config_.silverPerPoint = 25;
  StartServer();
  TestClient a, b;
  Enter(a, 5101, 0);
  Enter(b, 5102, 1);

  TransferRecord save{};
  save.amount = 500;
  // In and out are seen from the savings: kTransferIn lowers the silver in hand, kTransferOut
  // raises it.
  save.direction = kTransferIn;
  TransferRecord take{};
  take.amount = 200;
  take.direction = kTransferOut;
  // Carries no amount; the 2000 expected below comes from config_.reliefAmount.
  ReliefClaimBody relief{};
  SilverRewardBody reward{};
  reward.amount = 300;
  struct Step {
    int32_t request;
    const void* body;
    size_t size;
    int32_t kind, amount, silver;
  };
  // The balances build on each other, so the order matters: 10000 - 500 = 9500, + 200 = 9700, +
  // 2000 = 11700, + 300 = 12000. The bodies are held by pointer and must stay unchanged until the
  // loop has sent them.
  const Step steps[] = {
      {kReqDepositSilver, &save, sizeof save, kSilverSaved, 500, 9500},
      {kReqWithdrawSilver, &take, sizeof take, kSilverTakenOut, 200, 9700},
      {kReqClaimRelief, &relief, sizeof relief, kSilverRelief, 2000, 11700},
      {kReqClaimSilverReward, &reward, sizeof reward, kSilverReward, 300, 12000},
  };
  for (const Step& s : steps) {
    TestMessage reply;
    ASSERT_TRUE(a.Request(s.request, s.body, s.size, true, &reply)) << s.kind;
    ASSERT_EQ(kResultOk, reply.id) << s.kind;
    // The player who caused the change is told as well as the neighbour. Taking the notice from
    // both in every step also keeps old ones from being mistaken for later ones.
    for (TestClient* c : {&a, &b}) {
      TestMessage notice;
      ASSERT_TRUE(c->WaitNotify(kNtfSeatSilver, &notice)) << s.kind;
      const SeatSilverNotice n = notice.As<SeatSilverNotice>();
      // User and seat name the player whose silver changed, also in the copy that b receives.
      EXPECT_EQ(5101, n.userId);
      EXPECT_EQ(0, n.seat);
      EXPECT_EQ(s.kind, n.kind);
      EXPECT_EQ(s.amount, n.amount);
      EXPECT_EQ(s.silver, n.silver);
      EXPECT_EQ(25, n.baseSilver) << "the table's silver per point";
    }
  }
  // A reward above the pool's limit is refused and announces nothing: the
  // next silver notice is the deposit that follows.
  reward.amount = 301;
  TestMessage reply;
  ASSERT_TRUE(a.Request(kReqClaimSilverReward, &reward, sizeof reward, true, &reply));
  EXPECT_EQ(kResultFailed, reply.id);
  ASSERT_TRUE(a.Request(kReqDepositSilver, &save, sizeof save, true, &reply));
  TestMessage notice;
  // Had the refused claim been announced, its notice would have come first and shown the reward
  // kind.
  ASSERT_TRUE(b.WaitNotify(kNtfSeatSilver, &notice));
  EXPECT_EQ(kSilverSaved, notice.As<SeatSilverNotice>().kind);
  // 12000 - 500: the refused 301 was not credited either.
  EXPECT_EQ(11500, notice.As<SeatSilverNotice>().silver);
}

// rewardSilver is left at its default here, and even the smallest claim, 1, must be refused.
TEST_F(ServerPanelTest, WithoutARewardPoolEveryClaimFails) {
  StartServer();
  TestClient a;
  Enter(a, 5201, 0);
  SilverRewardBody reward{};
  reward.amount = 1;
  TestMessage reply;
  ASSERT_TRUE(a.Request(kReqClaimSilverReward, &reward, sizeof reward, true, &reply));
  EXPECT_EQ(kResultFailed, reply.id);
}

TEST_F(ServerPanelTest, TheAdvertAddressFollowsTheEntry) {
  // Has to be set before StartServer, which hands the harness its copy of the settings.
  config_.advertUrl = "http://ads.test/advert/window/9/kj.htm";
  StartServer();
  TestClient a;
  Enter(a, 5301, 0);
  TestMessage notice;
  ASSERT_TRUE(a.WaitNotify(kNtfSystemNotice, &notice));
  // A 32-byte head, the text and one closing byte: 32 + 38 + 1 = 71 for this address.
  ASSERT_EQ(32 + config_.advertUrl.size() + 1, notice.data.size());
  // The pointer is moved past the head first; the string then runs to the first zero byte.
  EXPECT_EQ(config_.advertUrl, std::string(reinterpret_cast<const char*>(notice.data.data()) + 32));
}

// Calls the option parser directly, so no server is started.
TEST(ServerPanelOptions, OnlyWebAddressesBelow256BytesAreTaken) {
  struct Case {
    std::string value;
    bool taken;
  };
  // The limit counts the whole address: 7 bytes of scheme plus 248 make 255, which is taken, and
  // one more makes 256, which is not. The scheme may be in capitals, while a blank or a quote
  // inside the address is refused.
  const Case cases[] = {
      {"http://ads.test/a.htm", true},
      {"HTTPS://ads.test/a.htm", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"ftp://ads.test/a", false},
      {"http://ads.test/a b", false},
      {"http://ads.test/\"x", false},
      {"http://" + std::string(248, 'a'), true},  // 255 bytes
      {"http://" + std::string(249, 'a'), false},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so an address taken earlier cannot pass for this one's outcome.
    ServerConfig config;
    std::string error;
    // argv needs writable characters and the case is const, hence the copy.
    std::string value = c.value;
    char name[] = "--advert";
    char* argv[] = {const_cast<char*>("hwmb-server"), name, value.data()};
    EXPECT_EQ(c.taken, ParseServerArgs(3, argv, &config, &error)) << c.value;
    // A taken address is stored exactly as given, capitals included.
    EXPECT_EQ(c.taken ? c.value : std::string(), config.advertUrl) << c.value;
  }
  ServerConfig config;
  std::string error;
  // A negative reward must make the parser fail, though it is a well-formed number.
  char name[] = "--reward-silver", value[] = "-1";
  char* argv[] = {const_cast<char*>("hwmb-server"), name, value};
  EXPECT_FALSE(ParseServerArgs(3, argv, &config, &error));
}

}  // namespace
