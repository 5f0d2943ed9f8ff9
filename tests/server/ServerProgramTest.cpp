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

#include <fstream>
#include <sstream>

#include "client/GameProtocol.h"
#include "net/QefKeyPad.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/TestClient.h"
#include "tests/support/TestKeys.h"

namespace {

TEST(ServerProgramTest, StartsAnswersStopsAndKeepsAccounts) {
  const TestFolderGuard folder(MakeOwnTempFolder("hwmb-program"));
  const std::string data = folder.path() + "/data";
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

// Without every key the server does not start: a missing key file, and a
// key that is missing or malformed, each end it with 2 and its name.
TEST(ServerProgramTest, AKeyMissingOrMalformedStopsTheStart) {
  const TestFolderGuard guard(MakeOwnTempFolder("hwmb-keys"));
  const std::string& folder = guard.path();
  struct Case {
    const char* name;
    std::string text;  // empty: no file
  } cases[] = {
      {"no file", ""},
      {"no hall key", TestKeyTextWith("HallKey", "")},
      {"short channel key", TestKeyTextWith("ChannelKey2", "2a2fafa133b64d18763967a962b50ac")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string keys = folder + "/keys-" + std::to_string(&c - cases) + ".ini";
    const std::string log = folder + "/keys.log";
    std::remove(keys.c_str());
    if (!c.text.empty()) std::ofstream(keys) << c.text;
    ServerProcess server;
    EXPECT_FALSE(server.Start({"--keys", keys, "--log", log}));
    EXPECT_EQ(server.Stop(), 2);
  }
}

// A protection password given on the command line works with a piece
// width from the key ini, and neither the digits, the challenge nor the
// result reaches the log, also with every request logged.
TEST(ServerProgramTest, TheProtectionPasswordNeverReachesTheLog) {
  const TestFolderGuard guard(MakeOwnTempFolder("hwmb-protect"));
  const std::string& folder = guard.path();
  const std::string keys = folder + "/keys.ini";
  const std::string log = folder + "/server.log";
  {
    std::ofstream ini(keys);
    ini << TestKeyTextWith("KeyPadPieceWidth", "5");
  }
  const char* digits = "8642097531";
  ServerProcess server;
  ASSERT_TRUE(server.Start({"--keys", keys, "--log", log, "--log-requests", "--protect",
                            std::string("5101=") + digits}));
  TestClient c;
  ASSERT_TRUE(c.Connect(server.port));
  TestMessage reply;
  auto login = TestClient::LoginBody(5101, 1, 0);
  ASSERT_TRUE(c.Request(kReqEnterTable, login.data(), login.size(), true, &reply));
  TransferRecord t{};
  t.amount = 300;
  t.direction = kTransferIn;
  ASSERT_TRUE(c.Request(kReqDepositSilver, &t, sizeof t, true, &reply));
  SafeBoxQueryBody q{};
  ASSERT_TRUE(c.Request(kReqQueryProtection, &q, sizeof q, true, &reply));
  ASSERT_EQ(reply.id, kResultOk);
  const int32_t challenge = reply.As<ProtectionReply>().challenge;
  int32_t result = 0;
  ASSERT_TRUE(QefKeyPadResultWith(digits, 10, challenge, 5, 10000, &result));
  TransferRecord w{};
  w.amount = 100;
  w.direction = kTransferOut;
  w.protection = result;
  ASSERT_TRUE(c.Request(kReqWithdrawSilver, &w, sizeof w, true, &reply));
  EXPECT_EQ(reply.id, kResultOk);
  c.Disconnect();
  EXPECT_EQ(server.Stop(), 0);
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  ASSERT_NE(std::string::npos, text.str().find("withdrawal 100: done"));
  for (const std::string& secret :
       {std::string(digits), std::string("86420"), std::to_string(challenge), std::to_string(result)}) {
    // A number of a few digits could stand in a time stamp by chance.
    if (secret.size() < 6) continue;
    EXPECT_EQ(std::string::npos, text.str().find(secret)) << secret;
  }
}

}  // namespace
