// The safe-box dialogs against the real stand-in server on loopback: the
// client's connection carries the requests, the application's side
// (ClientSafeBoxHost) shows its notices, and after each step the server's
// accounts.db tells what moved. The account has a protection password.
#include <fstream>
#include <sstream>

#include "client/CCardGameConnection.h"
#include "app/CGameClient.h"
#include "client/CTableState.h"
#include "app/ClientSafeBoxHost.h"
#include "peers/server/AccountStore.h"
#include "table/dialogs/safebox/DepositDlg.h"
#include "table/dialogs/safebox/DropCombo.h"
#include "table/dialogs/safebox/NumKeyPadDlg.h"
#include "table/dialogs/safebox/SafeBoxDlg.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/client/TestClientLink.h"
#include "tests/server/ServerProcess.h"
#include "tests/table_safebox/SafeBoxFixture.h"

#include "engine/widgets/ImageButton.h"

namespace {

constexpr int32_t kUser = 6301;
constexpr const char* kPassword = "20240305";

class NoticeApp : public CGameClient {
 public:
  explicit NoticeApp(IClientPlatform& p) : CGameClient(p) {}
  void ShowNotice(const char* text, const int32_t* command, int, int, int, const char*) override {
    notices.push_back(text);
    ok = command != nullptr ? MakeEventRecord(uint32_t(command[0]), uint32_t(command[1])) : EventRecord{};
  }
  std::vector<std::string> notices;
  EventRecord ok;
};

class SafeBoxServerTest : public SafeBoxTest {
 protected:
  void SetUp() override {
    data = folder.Hold(MakeOwnTempFolder("hwmb-safebox")) + "/data";
    log = data + "-server.log";
    ASSERT_TRUE(server.Start({"--data", data, "--bots", "3", "--start-silver", "10000", "--log", log,
                              "--log-requests", "--protect", std::to_string(kUser) + "=" + kPassword}));
    link = std::make_unique<TestClientLink>(server.port);
    conn = std::make_unique<CGameConnection>(*link, platform, &table, &app);
    clientHost = std::make_unique<ClientSafeBoxHost>(app, conn.get());
    SafeBoxTest::SetUp();
    ASSERT_TRUE(StartAlone(&app, kUser, "box", 0x4, 0x1000040));
    conn->InitCodec();
    int proxyFailed = 0;
    ASSERT_EQ(1, conn->Connect("", "127.0.0.1", server.port, &proxyFailed));
    std::string text;
    ASSERT_EQ(1, conn->EnterTable(&text)) << text;
  }
  SafeBoxHost* BarHost() override { return clientHost.get(); }
  // The account as the server stored it.
  Account Stored() {
    AccountStore store;
    Account a;
    EXPECT_TRUE(store.Open(data));
    EXPECT_TRUE(store.Find(kUser, &a));
    return a;
  }
  void AnswerOk() {
    EventRecord ok = app.ok;
    ASSERT_NE(0u, ok.target);
    bar->FindById(ok.target)->HandleEvent(&ok);
    Settle();
  }
  void TypeOnKeyPad(const char* digits) {
    NumKeyPadDlg* pad = bar->dialogs.GetKeyPad();
    ASSERT_NE(nullptr, pad);
    ASSERT_TRUE(pad->IsActive());
    for (const char* d = digits; *d; ++d) {
      for (size_t i = 0; i < NumKeyPadDlg::kDigitKeys; ++i)
        if (pad->KeyDigit(i) == *d - '0') ClickObject(pad->GetKey(i));
    }
    ClickObject(pad->GetKey(11));
  }
  void Take(const char* amount, const char* digits) {
    SafeBoxDlg* box = bar->dialogs.GetSafeBox();
    ClickObject(box->GetTakeButton());
    TakeDepositDlg* take = box->GetTakeDialog();
    take->GetAmountInput()->Clear();
    take->GetAmountInput()->SetText(amount);
    Send(take, kTakeOk);
    TypeOnKeyPad(digits);
  }

  TestFolderGuard folder;  // declared first: removed after the server stops
  ServerProcess server;
  std::string data;
  std::string log;
  FakePlatform platform;
  NoticeApp app{platform};
  CTableState table;
  std::unique_ptr<TestClientLink> link;
  std::unique_ptr<CGameConnection> conn;
  std::unique_ptr<ClientSafeBoxHost> clientHost;
};

TEST_F(SafeBoxServerTest, TheDialogsMoveSilverAndTheKeyPadGuardsTheTake) {
  bar->dialogs.OpenSafeBox();
  SafeBoxDlg* box = bar->dialogs.GetSafeBox();
  ASSERT_NE(nullptr, box);
  EXPECT_EQ(0, box->GetBalance());

  // Save 500: confirmed, the server moves it, the balance follows.
  ClickObject(box->GetSaveButton());
  SaveDepositDlg* save = box->GetSaveDialog();
  save->GetAmountInput()->SetText("500");
  Send(save, kSaveOk);
  AnswerOk();
  EXPECT_EQ("银子已经存入保险箱！", app.notices.back());
  EXPECT_EQ(500, Stored().safeBox);
  EXPECT_EQ(9500, Stored().silver);
  EXPECT_EQ(500, box->GetBalance());

  // Take 300 with the protection password on the shuffled keys.
  Take("300", kPassword);
  EXPECT_EQ("银子已经成功划入 游戏", app.notices.back());
  EXPECT_EQ(200, Stored().safeBox);
  EXPECT_EQ(9800, Stored().silver);

  // A wrong password moves nothing; the third in a row locks the takes.
  Take("100", "11112222");
  EXPECT_EQ("保护密码计算结果错误。", app.notices.back());
  Take("100", "11112222");
  Take("100", "11112222");
  EXPECT_EQ("由于您连续的保护密码计算结果错误,系统禁止您在这段时间内取银子。", app.notices.back());
  Take("100", kPassword);
  EXPECT_EQ("由于您连续的保护密码计算结果错误,系统禁止您在这段时间内取银子。", app.notices.back());
  EXPECT_EQ(200, Stored().safeBox);

  // Neither the password nor a key pad result is in the server's log.
  server.Stop();
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(std::string::npos, text.str().find("deposit 500: done"));
  EXPECT_EQ(std::string::npos, text.str().find(kPassword));
}

}  // namespace
