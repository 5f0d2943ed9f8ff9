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
#include "tests/server/TestClient.h"

namespace {

struct Program {
  pid_t pid = -1;
  uint16_t port = 0;

  bool Start(const std::string& data) {
    int out[2];
    if (pipe(out) != 0) return false;
    pid = fork();
    if (pid == 0) {
      dup2(out[1], 1);
      close(out[0]);
      execl(HWMB_SERVER_PATH, HWMB_SERVER_PATH, "--listen", "127.0.0.1:0",
            "--data", data.c_str(), "--bots", "3", "--tables", "2",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    FILE* f = fdopen(out[0], "r");
    unsigned p = 0;
    bool ok = f && fscanf(f, "listening %u", &p) == 1;
    if (f) fclose(f);
    port = uint16_t(p);
    return ok && port != 0;
  }

  int Stop() {
    if (pid <= 0) return -1;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST(ServerProgramTest, StartsAnswersStopsAndKeepsAccounts) {
  char tmpl[] = "/tmp/hwmb-program-XXXXXX";
  std::string data = std::string(mkdtemp(tmpl)) + "/data";
  int32_t balance = 0;
  for (int run = 0; run < 2; ++run) {
    Program server;
    ASSERT_TRUE(server.Start(data)) << "run " << run;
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
