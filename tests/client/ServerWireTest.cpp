// The connection chain against the real stand-in server on loopback: the
// version check, the table entry and the seat list after it, a start
// refused for too little silver, the safe box, the protection query and a
// request after the link is closed.
#include <gtest/gtest.h>

#include "client/CCardGameConnection.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/client/TestClientLink.h"
#include "tests/server/ServerProcess.h"

namespace {

// Runs the game connection end to end against one server process that all tests of the suite
// share. Start fills in the user's start data and connects; the tests then send requests and read
// the outcome from the reply text, the values kept by the app or the table state. Each test has a
// user id of its own, 6101 to 6104, because the server keeps running between them. The starting
// silver lies below the minimum, which is what makes a start request fail.
constexpr int32_t kStartSilver = 1000;
constexpr int32_t kMinSilver = 5000;

// Keeps what the connection passes to two of the app's callbacks, so that a test can look at it
// after the call.
struct PromptApp : CGameAppData {
  void PromptSilverTooLow(const void* data, size_t n) override {
    // The size is in bytes, so a reply of 16 bytes gives four words.
    lowWords.assign(static_cast<const int32_t*>(data),
                    static_cast<const int32_t*>(data) + n / 4);
  }
  void FrameEnterTableWaiting(const void*, size_t n) override {
    waitingLength = n;
  }
  std::vector<int32_t> lowWords;
  size_t waitingLength = 0;
};

class ServerWire : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new ServerProcess;
    ASSERT_TRUE(server_->Start({"--data", folder_.Hold(MakeOwnTempFolder("hwmb-client")) + "/data",
                                "--bots", "3", "--bot-think-ms", "0",
                                "--start-silver", std::to_string(kStartSilver),
                                "--min-silver", std::to_string(kMinSilver)}));
  }
  static void TearDownTestSuite() {
    // The server has to end before the folder is removed, since its data lies in there.
    delete server_;
    server_ = nullptr;
    folder_.Remove();
  }

  // The hall's start data for the user at table 1, seat 0, in a room with
  // the safe box at the table that sends the player record with the entry.
  void Start(int32_t userId) {
    ASSERT_TRUE(StartAlone(&app, userId, "wire", 0x4, 0x1000040));
    conn.InitCodec();
    int proxyFailed = 0;
    // A failed ASSERT ends only this helper; the test that called it still runs on.
    ASSERT_EQ(conn.Connect("", "127.0.0.1", server_->port, &proxyFailed), 1);
  }

  static ServerProcess* server_;
  static inline TestFolderGuard folder_;
  FakePlatform platform;
  // Members are built anew for each test, after SetUpTestSuite has started the server, so the port
  // is known by now.
  TestClientLink link{server_->port};
  PromptApp app;
  CTableState table;
  // Declared after the objects it refers to: members are destroyed in reverse order, so the
  // connection goes before them.
  CGameConnection conn{link, platform, &table, &app};
  std::string text;
};

ServerProcess* ServerWire::server_ = nullptr;

TEST_F(ServerWire, VersionCheckAndTableEntry) {
  Start(6101);
  int32_t major = -1, minor = -1;
  EXPECT_EQ(conn.CheckVersion(&text, &major, &minor), 1) << text;
  ASSERT_EQ(conn.EnterTable(&text), 1) << text;
  // 210200 brought the server's 1096-byte table record.
  EXPECT_EQ(app.waitingLength, sizeof(TableRecord));
  EXPECT_EQ(table.GetTableRecord()->seatCount, 4);
  TestMessage roster;
  ASSERT_TRUE(link.Client().WaitNotify(kNtfTablePlayers, &roster));
  // Cleared so that a seat of 0 or more below must come from the list and not from the start data.
  app.Start().mySeat = -1;
  ASSERT_TRUE(app.SetRosterFromList(roster.data.data(), roster.data.size()));
  ASSERT_GE(app.GetMySeat(), 0);
  EXPECT_EQ(app.GetSeatPlayer(app.GetMySeat()), 6101);
  EXPECT_EQ(app.GetSeatNickname(app.GetMySeat()), "wire");
  // The user and the three bots the server was started with.
  EXPECT_EQ(app.GetPlayerCount(), 4);
}

TEST_F(ServerWire, StartWithTooLittleSilverPromptsWithTheReplyWords) {
  Start(6102);
  ASSERT_EQ(conn.EnterTable(&text), 1) << text;
  // The refusal both returns 0 and hands the reply's words to PromptSilverTooLow, which keeps them
  // for the checks below.
  EXPECT_EQ(conn.RequestStart(&text), 0);
  ASSERT_EQ(app.lowWords.size(), 4u);
  EXPECT_EQ(app.lowWords[0], 6102);
  EXPECT_EQ(app.lowWords[2], kStartSilver);
  EXPECT_EQ(app.lowWords[3], kMinSilver);
}

TEST_F(ServerWire, SafeBoxQueryDepositAndAWithdrawalPastTheBalance) {
  Start(6103);
  ASSERT_EQ(conn.EnterTable(&text), 1) << text;
  SafeBoxReply box;
  ASSERT_EQ(conn.QuerySafeBox(&text, &box), 1) << text;
  EXPECT_EQ(box.balance, 0);
  EXPECT_EQ(box.challenge, 0) << "no protection-password challenge was asked";
  int32_t amount = 300, code = 0;
  ASSERT_EQ(conn.DepositSilver(&text, &amount, &code), 1) << text;
  EXPECT_EQ(code, kResultOk);
  ASSERT_EQ(conn.QuerySafeBox(&text, &box), 1);
  EXPECT_EQ(box.balance, 300);
  // One more than the balance is refused, and the full 300 can still be withdrawn afterwards, so
  // the refusal took nothing.
  EXPECT_EQ(conn.WithdrawSilver(&text, 301, 0), 0);
  EXPECT_EQ(text, "您的保险箱里的银子不够。");
  EXPECT_EQ(conn.WithdrawSilver(&text, 300, 0), 1);
  EXPECT_EQ(text, "银子已经成功划入您指定的游戏。");
}

TEST_F(ServerWire, ProtectionQueryAndARequestAfterClose) {
  Start(6104);
  ProtectionReply protection;
  int32_t code = 0;
  // The refusal shows in two places: a general failure in the text and the exact reason in the
  // code.
  EXPECT_EQ(conn.QueryProtection(&text, &protection, &code), 0);
  EXPECT_EQ(code, kResultProtectionNone);
  EXPECT_EQ(text, "操作失败！");
  conn.Close();
  EXPECT_EQ(conn.RequestStart(&text), 0);
  EXPECT_EQ(text, "与服务器连接断开。");
  int32_t length = 0, result = 0;
  EXPECT_EQ(conn.SendRequestAndWait(&text, kReqCheckVersion, &length, nullptr,
                                    &result, nullptr, 1), 0);
  // With the link closed no server can have answered, so the connection sets this result itself.
  EXPECT_EQ(result, kResultNotConnected);
}

}  // namespace
