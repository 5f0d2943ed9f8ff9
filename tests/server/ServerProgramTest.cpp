// The hwmb-server program itself: started with a port of 0 and a data
// folder, it says which port it bound, answers a client, stops on SIGTERM
// and keeps the accounts for its next start.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "client/GameProtocol.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/TestClient.h"

namespace {

TEST(ServerProgramTest, StartsAnswersStopsAndKeepsAccounts) {
  std::string data = MakeTestFolder("hwmb-program") + "/data";
  int32_t balance = 0;
  for (int run = 0; run < 2; ++run) {
    ServerProcess server;
    ASSERT_TRUE(server.Start({"--data", data, "--bots", "3", "--tables", "2"}))
        << "run " << run;
    TestClient c;
    ASSERT_TRUE(c.Connect(server.port));
    TestMessage reply;
    ASSERT_TRUE(c.Request(kReqCheckVersion, nullptr, 0, true, &reply));
    EXPECT_EQ(reply.Word(0), kProtocolVersionMajor);
    auto login = TestClient::LoginBody(5001, 1, 0);
    ASSERT_TRUE(c.Request(kReqEnterTable, login.data(), login.size(), true,
                          &reply));
    EXPECT_EQ(reply.id, kResultEnterWaiting);
    if (run == 0) {
      TransferRecord t{};
      t.amount = 77;
      t.direction = kTransferIn;
      ASSERT_TRUE(c.Request(kReqDepositSilver, &t, sizeof t, true, &reply));
      EXPECT_EQ(reply.id, kResultOk);
    }
    SafeBoxQueryBody q{};
    ASSERT_TRUE(c.Request(kReqQuerySafeBox, &q, sizeof q, true, &reply));
    if (run == 0) balance = reply.As<SafeBoxReply>().balance;
    else EXPECT_EQ(reply.As<SafeBoxReply>().balance, balance);
    c.Disconnect();
    EXPECT_EQ(server.Stop(), 0);
  }
  EXPECT_EQ(balance, 77);
}

}  // namespace
