// The client's side of the hall exchange against the stand-in hall in a
// process of its own: reports, address requests, posts to the hall frame
// and sign requests with every kind of answer, including forged ones.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "app/CGameApp.h"
#include "app/CommThread.h"
#include "client/HallRecords.h"
#include "net/QefLog.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/peers_hall/HallProcess.h"
#include "tests/window_support/WaitUntil.h"

namespace {

// The application with no window of its own.
class TestApp : public CReplayGameApp {
 public:
  TestApp() : CReplayGameApp("hwmb", 21660, 2, 0) {}
  GameFrame* CreateRootScene() override { return nullptr; }
  CLumenvarWnd* NewMainWindow() override { return nullptr; }
  // A pending restart at the end of a test must not start this program.
  int LaunchRestart(const std::string&) override { return 1; }
};

// Gives each test a hall process and a communication thread of its own. The start data names user
// 500, table 7, seat 2 and game 30, and the tests look for these numbers in the hall's log.
class HallExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QefLogInit("Game", 0xA001D);
    // The hall has to run first, because its window handle goes into both the start data and the
    // dialog settings.
    ASSERT_TRUE(hall_.Start(TestFolder("hwmb-exchange"), {{"UserId", "500"}}));
    app_.Start().userId = 500;
    app_.Start().hallTable = 7;
    app_.Start().mySeat = 2;
    app_.Start().gameId = 30;
    app_.Start().hallWindow = HandleToULong(hall_.Window());
    WaitDialogSettings settings;
    settings.hallWindow = hall_.Window();
    // The thread works on the app's own list of sign requests, so a reply reaching the wait window
    // can end a wait in the app.
    settings.signs = &app_.SignRequests();
    ASSERT_TRUE(CommThreadControl::Start(settings));
  }
  void TearDown() override {
    // The thread holds a pointer to the app's sign requests, so it must stop before app_ is
    // destroyed.
    CommThreadControl::Stop();
    hall_.Stop();
  }
  // Polls, because the log is written by another process and a line may come later than the call
  // that caused it.
  bool HallLogged(const std::string& text, DWORD ms = 5000) {
    return WaitUntil([&] { return hall_.Log().find(text) != std::string::npos; }, ms);
  }
  // The sign text is a marker: the last test searches the client's log for it to see that a
  // refused sign is not written there.
  std::string SignReplyHex(uint32_t token, int32_t user) {
    SignReply reply = {};
    reply.token = token;
    reply.userId = user;
    std::strcpy(reply.sign, "forged");
    return Hex(&reply, sizeof(reply));
  }
  std::string WaitWindowText() {
    return std::to_string(HandleToULong(CommThreadControl::WaitWindow()));
  }

  LogCapture log_;
  HallProcess hall_;
  TestApp app_;
};

TEST_F(HallExchangeTest, ReportsCarryTheirWordsAndStayAwayWhenTheyMust) {
  app_.SendHallReport(nullptr);
  EXPECT_TRUE(HallLogged("recv copydata kind=2 size=188 from=0 words 0 500 7 2 0 0 0 30 0"))
      << hall_.Log();
  // A connection lost while running turns the kind from 2 to 5 and the seventh word from 0 to 1.
  app_.SetLostWhileRunning(true);
  app_.SendHallReport(nullptr);
  EXPECT_TRUE(HallLogged("recv copydata kind=5 size=188 from=0 words 0 500 7 2 0 0 1 30 0"))
      << hall_.Log();
  // A report goes by a synchronous WM_COPYDATA, which the hall logs (and
  // flushes) before it answers: once the call returns, a report sent is in
  // the log.
  app_.SetRestartPending();
  app_.SendHallReport(nullptr);
  size_t reports = 0;
  std::string text = hall_.Log();
  // Moving on by one after each hit counts them all. Two is the number from the first two calls,
  // so the third sent nothing.
  for (size_t at = 0; (at = text.find("size=188", at)) != std::string::npos; ++at) ++reports;
  EXPECT_EQ(reports, 2u);
}

TEST_F(HallExchangeTest, NoReportOffline) {
  app_.SetOfflineMode(true);
  app_.SendHallReport(nullptr);
  EXPECT_EQ(hall_.Log().find("size=188"), std::string::npos);
}

TEST_F(HallExchangeTest, AddressRequestIsCutAtTwoHundredFiftyFiveAndPostsReachTheFrame) {
  // The address has 17 + 300 = 317 characters, so the cut drops the last 62.
  std::string address = "http://127.0.0.1/" + std::string(300, 'x');
  EXPECT_EQ(app_.AskHallToOpenUrl(address.c_str(), 1), 1);
  // The line end belongs to the searched text, as it proves that nothing follows the 255
  // characters.
  EXPECT_TRUE(HallLogged("words 0 500 30 0 1 url=" + address.substr(0, 255) + "\r\n"))
      << hall_.Log();
  EXPECT_TRUE(CGameApp::PostToHallFrame(kWmHallChangeClothing, 500, 0));
  EXPECT_TRUE(HallLogged("recv msg=" + std::to_string(kWmHallChangeClothing) + " wParam=500"));
}

TEST_F(HallExchangeTest, SignIsAnsweredForTheOwnUserOnly) {
  EXPECT_EQ(app_.RequestHallSign(), "sign500");
  ASSERT_TRUE(hall_.Command("signmode other"));
  DWORD start = ::GetTickCount();
  EXPECT_EQ(app_.RequestHallSign(), "");
  // A sign for another user has to end the wait early; the late test below shows that a wait which
  // runs out takes at least 5900 ms.
  EXPECT_LT(::GetTickCount() - start, 5000u);
  EXPECT_EQ(app_.BuildSignedUrl("http://h/p?a=1", 0), "http://h/p?a=1");
  ASSERT_TRUE(hall_.Command("signmode answer"));
  // The joining character depends on the address: an ampersand when it already has a query, a
  // question mark when it has none.
  EXPECT_EQ(app_.BuildSignedUrl("http://h/p?a=1", 1), "http://h/p?a=1&uid=500&sign=sign500");
  EXPECT_EQ(app_.BuildSignedUrl("http://h/p", 1), "http://h/p?uid=500&sign=sign500");
  // A sign with query characters stays one value.
  ASSERT_TRUE(hall_.Command("signmode awkward"));
  // The sign behind this is a&b=c%d+500. Unescaped, its ampersand would start a new parameter.
  EXPECT_EQ(app_.BuildSignedUrl("http://h/p", 1), "http://h/p?uid=500&sign=a%26b%3Dc%25d%2B500");
}

TEST_F(HallExchangeTest, LateSignEndsTheWaitEmptyAndTheLateReplyIsHarmless) {
  ASSERT_TRUE(hall_.Command("signmode late"));
  DWORD start = ::GetTickCount();
  EXPECT_EQ(app_.RequestHallSign(), "");
  // The lower bound shows that the wait ran its full time and was not ended by a refusal.
  EXPECT_GE(::GetTickCount() - start, 5900u);
  // The hall answers only now, after the caller has given up, and the client may do no more than
  // log it.
  EXPECT_TRUE(HallLogged("sent kind=14", 3000));
  EXPECT_TRUE(WaitUntil([&] { return log_.Text().find("after the wait ended") != std::string::npos; },
                      3000))
      << log_.Text();
}

TEST_F(HallExchangeTest, ForgedShortAndForeignSignRepliesAreIgnored) {
  // Opened without waiting, so the test can send its own replies to the wait window while the
  // request is still open.
  uint32_t token = app_.SignRequests().Open(500);
  std::string wait = WaitWindowText();
  // The user is right but the token belongs to no open request.
  ASSERT_TRUE(hall_.Command("send " + wait + " 14 " + SignReplyHex(token + 1000, 500)));
  EXPECT_TRUE(WaitUntil([&] { return log_.Text().find("names no request") != std::string::npos; },
                      3000));
  // Token and user both match this time; only the sending window is wrong, and that alone must be
  // enough to refuse it.
  ASSERT_TRUE(hall_.Command("send " + wait + " 14 " + SignReplyHex(token, 500) + " other"));
  EXPECT_TRUE(WaitUntil([&] { return log_.Text().find("not the hall") != std::string::npos; },
                      3000));
  // Sixteen bytes in place of a whole SignReply.
  ASSERT_TRUE(hall_.Command("send " + wait + " 14 00112233445566778899aabbccddeeff"));
  EXPECT_TRUE(WaitUntil([&] { return log_.Text().find("refused") != std::string::npos; }, 3000))
      << log_.Text();
  // None of them answered the request.
  EXPECT_EQ(app_.SignRequests().Wait(token, 10), "");
  EXPECT_EQ(log_.Text().find("forged"), std::string::npos);
}

}  // namespace
