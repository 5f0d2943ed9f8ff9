// The request catalogue over a scripted link: the bytes of every body, the
// wait flag and time-out of every request, and what each result makes of
// the reply.
#include <gtest/gtest.h>

#include <functional>

#include "client/CCardGameConnection.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/client/FakeServerLink.h"

namespace {

// The adapter address 00-1A-2B-3C-4D-5E set by the fixture, written in lower-case hex digits
// without separators and filled up with zeros. Request bodies that carry the machine text are
// compared with it.
const std::string kMachine = "001a2b3c4d5e0000000000000000000";

// Records what the connection passes to the application, so that a test can tell which hook a
// result code reached and with what data.
struct HookedApp : CGameAppData {
  // Copies the bytes, because the pointer need not stay valid after the call returns.
  void PromptSilverTooLow(const void* d, size_t n) override {
    lowPrompt.assign(static_cast<const uint8_t*>(d),
                     static_cast<const uint8_t*>(d) + n);
  }
  void PromptSilverTooHigh(const void*, size_t) override { ++highPrompts; }
  void ShowSystemText(const char* t) override { systemText = t; }
  void ShowTextAndClose(const char* t) override { closedWith = t; }
  void FrameEnterTableWaiting(const void*, size_t n) override {
    waitingLength = n;
  }
  void OnMatchWashout() override { ++washouts; }
  void OnStartAccepted() override { ++startsAccepted; }
  std::vector<uint8_t> lowPrompt;
  int highPrompts = 0, washouts = 0, startsAccepted = 0;
  size_t waitingLength = 0;
  std::string systemText, closedWith;
};

// User 500 in seat 2 of table 3 in room 7, user 501 in seat 1; game 30.
class Catalogue : public ::testing::Test {
 protected:
  // The connection holds pointers to the table and the application, and the link one to the
  // platform. Members are built in the order they are declared, so platform has to stand before
  // link, and conn after the objects it uses.
  Catalogue() : link(&platform), conn(link, platform, &table, &app) {
    platform.adapters = {{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}};
    // The ninth field, the table, is 0: the user plays and does not watch. Tests that need a
    // looker-on set myTable to another value later.
    app.ParseHallCommandLine("30|srv|0|1234|1|500|7|2|0|0|游戏");
    StartData d;
    d.room.roomId = 7;
    d.room.options = 0x4;
    // These bits open requests that would otherwise be held back: 0x80 is needed for the random
    // start, and option 0x4 above for silver deposits. 0x40 and 0x8 are left out because they
    // change how EnterTable sends and reads.
    d.room.optionsEx = 0x1000082;
    d.room.word74 = 74;
    d.room.word76 = 76;
    d.table.tableId = 3;
    d.players = {MakePlayer(500, 2, "me"), MakePlayer(501, 1, "other")};
    d.players[0].silver = 1234;
    const auto bytes = d.Bytes();
    // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor.
    EXPECT_TRUE(app.ApplyGameStartData(bytes.data(), bytes.size()));
    app.Replay().value1 = 11;
  }

  // The reference points into the link's list of sent requests. Use it before the next request is
  // made, and only after at least one was sent.
  const SentRequest& Last() { return link.sent.back(); }

  FakePlatform platform;
  FakeServerLink link;
  HookedApp app;
  CTableState table;
  CGameConnection conn;
  // A marker text. If it is still there after a call, the call left the caller's text alone.
  std::string text = "caller's";
};

// The four words many bodies begin with: user, room, table and seat. W counts in 4-byte words and
// T in bytes, so W(4, x) writes directly behind this prefix, at byte 16.
Layout Prefix(size_t size) { return Layout(size).W(0, 500).W(1, 7).W(2, 3).W(3, 2); }

// Makes each request of the table once and compares everything the link was given. The bodies are
// a fixed wire layout: a moved word or a changed size is an error here even if the program itself
// still works.
TEST_F(Catalogue, EveryRequestsBodyIdWaitAndTimeout) {
  ThrowMessage play = {};
  play.words[0] = 500;
  // The length decides how many cards are sent. Word 15 of the body holds it and the cards follow,
  // so two cards give 64 + 2 * 4 = 72 bytes, and a play without cards gives 64.
  play.play.length = 2;
  play.play.cards[0] = 5;
  play.play.cards[1] = 6;
  PassBody pass = {};
  pass.userId = 500;
  // Payload of the two table actions. It travels as the last word of the body, behind room, user,
  // action number, a zero and the payload length 4.
  const int32_t seatWord = 2;
  int32_t amount = 100, code = 0, got = 0;
  SafeBoxReply box;
  ProtectionReply protection;
  ReliefConfigReply relief;
  std::string t;
  struct Case {
    const char* name;
    std::function<void()> call;
    int32_t id;
    // Whether the request waits for a reply. Requests sent without waiting still carry a time-out,
    // so it is checked for them too.
    bool wait;
    int seconds;
    std::vector<uint8_t> body;
  } cases[] = {
      {"QueryGameRunning", [&] { conn.QueryGameRunning(); }, 201130, true, 5,
       Prefix(32).Bytes()},
      {"RequestCardBlock", [&] { conn.RequestCardBlock(); }, 201140, true, 10,
       Prefix(32).Bytes()},
      {"CheckVersion", [&] { conn.CheckVersion(&t, nullptr, nullptr); }, 201001,
       true, 15, {}},
      {"EnterMatch", [&] { conn.EnterMatch(&t); }, 201220, true, 30,
       Layout(176).W(0, 500).W(2, 30).W(3, 11).W(4, 7).W(5, 3).W(6, 2)
           .T(28, kMachine).W(15, 0).W(16, 74).W(17, 76).Bytes()},
      {"EnterTable", [&] { conn.EnterTable(&t); }, 200110, true, 30,
       Layout(108).W(0, 500).W(2, 30).W(3, 7).W(4, 3).W(5, 2).T(24, kMachine)
           .W(22, 76).Bytes()},
      {"RequestStart", [&] { conn.RequestStart(&t); }, 201165, true, 10,
       Prefix(32).Bytes()},
      {"ClaimSilverReward", [&] { conn.ClaimSilverReward(&t, 5); }, 201303, true,
       10, Layout(192).W(0, 500).W(1, 30).W(2, 7).W(3, 3).W(4, 2).W(5, 5)
               .T(28, kMachine).Bytes()},
      {"SendReady", [&] { conn.SendReady(&t); }, 201160, false, 10,
       Prefix(32).Bytes()},
      {"SendInGameNotice", [&] { conn.SendInGameNotice(&t); }, 201161, false, 10,
       Prefix(32).Bytes()},
      {"SendLeaveNotice", [&] { conn.SendLeaveNotice(501, 9); }, 201120, false,
       10, Layout(96).W(0, 501).W(1, 7).W(2, 3).W(3, 9).W(4, 1).W(5, 3).W(6, 2)
               .W(7, 500).T(32, kMachine).Bytes()},
      {"RequestLeave", [&] { conn.RequestLeave(&t, 500, 4); }, 201125, true, 10,
       Layout(96).W(0, 500).W(1, 7).W(2, 3).W(3, 4).W(5, 3).W(6, 2).W(7, 500)
           .T(32, kMachine).Bytes()},
      {"SendTableText", [&] { conn.SendTableText("hi"); }, 201210, false, 10,
       Prefix(128).T(16, kMachine).T(48, "hi").Bytes()},
      {"SendChatText", [&] { conn.SendChatText("你好"); }, 201211, false, 10,
       Prefix(128).T(16, kMachine).T(48, "你好").Bytes()},
      {"CallPlayer", [&] { conn.CallPlayer(501); }, 201200, false, 10,
       FromHex("f4010000 07000000 03000000 02000000 f5010000 01000000"
               "00000000 00000000 00000000 00000000")},
      {"SendTableValue", [&] { conn.SendTableValue(8); }, 201180, false, 10,
       Prefix(36).W(4, 8).Bytes()},
      {"SendRoomNotice", [&] { conn.SendRoomNotice(); }, 201221, false, 10,
       Layout(32).W(0, 500).W(1, 11).W(2, 7).W(3, 76).Bytes()},
      {"ReportNotifyFailure",
       [&] {
         // Six words, 24 bytes. The report takes word 2 of this payload, 19840329, into its own
         // word 6 and the byte length 24 into word 7.
         const auto data = Words({7, 500, 19840329, 0, 4, 2});
         conn.ReportNotifyFailure(229500, data.data(), int32_t(data.size()));
       },
       201162, false, 10,
       Layout(128).W(0, 500).W(1, 7).W(2, 3).W(3, 3).W(4, 0).W(5, 229500)
           .W(6, 19840329).W(7, 24).W(8, 1000).Bytes()},
      {"SendRoomValue", [&] { conn.SendRoomValue(501); }, 201230, false, 10,
       Layout(32).W(0, 7).W(1, 500).W(2, 501).Bytes()},
      {"SignUpMatch", [&] { conn.SignUpMatch(); }, 201231, false, 10,
       Layout(56).W(0, 500).W(1, 30).W(2, 7).Bytes()},
      {"WithdrawMatch", [&] { conn.WithdrawMatch(); }, 201232, false, 10,
       Layout(56).W(0, 500).W(1, 30).W(2, 7).Bytes()},
      {"RequestExit", [&] { conn.RequestExit("有事"); }, 201212, false, 10,
       Prefix(84).T(20, "有事").Bytes()},
      {"AnswerExitRequest", [&] { conn.AnswerExitRequest(501, 1); }, 201213,
       false, 10, Prefix(40).W(4, 501).W(5, 1).Bytes()},
      {"AnswerCardView", [&] { conn.AnswerCardView(501, 0); }, 229560, false, 5,
       Prefix(40).W(4, 501).W(5, 0).Bytes()},
      {"SendIdentity214102", [&] { conn.SendIdentity214102(); }, 214102, false,
       10, Prefix(428).T(28, "me").T(60, kMachine).Bytes()},
      {"SendIdentity214104", [&] { conn.SendIdentity214104(); }, 214104, false,
       10, Prefix(428).T(28, "me").T(60, kMachine).Bytes()},
      {"SendIdentity214110", [&] { conn.SendIdentity214110(3); }, 214110, false,
       10, Prefix(380).T(16, "me").W(13, 3).Bytes()},
      {"ChangeTable", [&] { conn.ChangeTable(&t); }, 201300, true, 10,
       Prefix(32).Bytes()},
      {"RequestStartRandom", [&] { conn.RequestStartRandom(&t); }, 201302, true,
       10, Prefix(32).Bytes()},
      {"QuerySafeBox", [&] { conn.QuerySafeBox(&t, &box); }, 200040, true, 10,
       Layout(76).W(0, 500).W(1, 30).T(12, kMachine).Bytes()},
      {"DepositSilver", [&] { conn.DepositSilver(&t, &amount, &code); }, 200042,
       true, 10,
       Layout(112).W(0, 500).W(1, 30).W(2, 7).W(3, 3).W(4, 2).W(5, 100)
           .T(48, kMachine).W(20, 1234).W(21, 1).Bytes()},
      {"WithdrawSilver", [&] { conn.WithdrawSilver(&t, 50, 77); }, 200041, true,
       10, Layout(112).W(0, 500).W(1, 30).W(2, 7).W(3, 3).W(4, 2).W(5, 50)
               .W(6, 77).T(48, kMachine).W(20, 1234).W(21, 2).Bytes()},
      {"QueryProtection", [&] { conn.QueryProtection(&t, &protection, &code); },
       200043, true, 10, Layout(76).W(0, 500).W(1, 30).T(12, kMachine).Bytes()},
      {"QueryReliefConfig", [&] { conn.QueryReliefConfig(&t, 6, &relief); },
       214010, true, 30, Prefix(320).W(5, 6).Bytes()},
      {"ClaimRelief", [&] { conn.ClaimRelief(&t, 6, 1, &got); }, 214000, true,
       30, Prefix(104).T(16, "me").W(13, 6).W(14, 1).Bytes()},
      {"ClaimReliefEx", [&] { conn.ClaimReliefEx(&t, 6, 0, &got); }, 214001,
       true, 30, Prefix(136).T(16, "me").W(13, 6).W(14, 0).T(72, kMachine)
                     .Bytes()},
      {"AskCardView", [&] { conn.AskCardView(); }, 229550, false, 5,
       Prefix(32).Bytes()},
      {"SendPlay", [&] { conn.SendPlay(&t, play); }, 221080, true, 5,
       Layout(72).W(0, 500).W(15, 2).W(16, 5).W(17, 6).Bytes()},
      {"SendRecord223000", [&] { conn.SendRecord223000(&t, pass); }, 223000,
       true, 5, Layout(56).W(0, 500).Bytes()},
      {"SendSeatPair221070", [&] { conn.SendSeatPair221070(4, 5); }, 221070,
       true, 5, Prefix(40).W(4, 4).W(5, 5).Bytes()},
      {"SendTableAction", [&] { conn.SendTableAction(19840329, 4, &seatWord, 0); },
       229510, false, 5, Words({7, 500, 19840329, 0, 4, 2})},
      {"SendTableActionEx",
       [&] {
         // The length works in both directions: it goes in as the payload size and comes back as
         // the reply size. The returned buffer belongs to the caller, hence the FreeReplyData
         // around the call.
         int32_t n = 4, r = 0;
         FreeReplyData(conn.SendTableActionEx(19840340, &r, &n, &seatWord));
       },
       229510, true, 5, Words({7, 500, 19840340, 0, 4, 2})},
  };
  for (const Case& c : cases) {
    const size_t before = link.sent.size();
    c.call();
    // Fatal on purpose: if nothing was sent, Last() would show the request of the row before and
    // the checks below would mislead.
    ASSERT_EQ(link.sent.size(), before + 1) << c.name;
    const SentRequest& s = Last();
    EXPECT_EQ(s.id, c.id) << c.name;
    EXPECT_EQ(s.wait, c.wait) << c.name;
    EXPECT_EQ(s.timeoutMs, uint32_t(c.seconds) * 1000) << c.name;
    EXPECT_EQ(s.socket, 0x1234u) << c.name;
    EXPECT_EQ(s.body, c.body) << c.name;
  }
  // Requests that wait raise and lower the platform's wait count, so after the whole table it must
  // be back at 0.
  EXPECT_EQ(platform.waitDepth, 0);
}

// Room option 0x40 makes EnterTable add the player's own record to its usual 108 bytes. The record
// has 136 bytes, which gives 244.
TEST_F(Catalogue, EnterTableWithOption40SendsThePlayerRecord) {
  app.Room().optionsEx |= 0x40;
  conn.EnterTable(&text);
  ASSERT_EQ(Last().body.size(), 244u);
  ServerUserRecord sent;
  // Copied out and not read through a cast pointer, since the byte buffer promises no alignment
  // for the record.
  memcpy(&sent, Last().body.data() + 108, sizeof sent);
  EXPECT_EQ(sent.userId, 500);
  EXPECT_EQ(sent.seat, 2);
  EXPECT_EQ(sent.silver, 1234);
  EXPECT_STREQ(sent.nickname, "me");
}

// The 40 characters take 80 bytes. Chat keeps 60 and the exit text 62, both even, so no character
// is split. The table text of single bytes keeps 61, an odd length that two-byte characters could
// not fill.
TEST_F(Catalogue, LongTextsAreCutAtAWholeCharacter) {
  std::string chat;
  for (int i = 0; i < 40; ++i) chat += "\xC4\xE3";
  conn.SendChatText(chat.c_str());
  // Reading the body as a C string also checks that a zero follows the cut text.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&Last().body[48])),
            chat.substr(0, 60));
  conn.RequestExit(chat.c_str());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&Last().body[20])),
            chat.substr(0, 62));
  conn.SendTableText(std::string(100, 'x').c_str());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&Last().body[48])),
            std::string(61, 'x'));
}

// Each row breaks one condition. The request must then answer 0, send nothing and keep the
// caller's text, so that a caller can tell a held-back request from one the server refused.
TEST_F(Catalogue, PreconditionsSendNothingAndKeepTheText) {
  struct Case {
    const char* name;
    std::function<int()> call;
    // Breaks the condition just before the call. The end of the loop puts table, options and
    // extended options back to the fixture's values, so a new row may change these three without
    // affecting the next.
    std::function<void()> setUp;
  };
  // The 5 in got must survive the rows for relief: a claim that is not sent does not write the
  // amount.
  int32_t amount = 10, code = 0, got = 5;
  SafeBoxReply box;
  ThrowMessage play = {};
  Case cases[] = {
      {"reward below 0", [&] { return conn.ClaimSilverReward(&text, -1); }, [] {}},
      {"change table watching", [&] { return conn.ChangeTable(&text); },
       [&] { app.Start().myTable = 1; }},
      {"safe box watching", [&] { return conn.QuerySafeBox(&text, &box); },
       [&] { app.Start().myTable = 1; }},
      {"random start without 0x80",
       [&] { return conn.RequestStartRandom(&text); },
       [&] { app.Room().optionsEx &= ~0x80; }},
      {"deposit outside a silver room",
       [&] { return conn.DepositSilver(&text, &amount, &code); },
       [&] { app.Room().options = 0; }},
      {"withdraw at a watched table",
       [&] { return conn.WithdrawSilver(&text, 1, 0); },
       [&] { app.Start().myTable = 2; }},
      {"relief kind 2", [&] { return conn.ClaimRelief(&text, 1, 2, &got); }, [] {}},
      {"relief watching", [&] { return conn.ClaimReliefEx(&text, 1, 0, &got); },
       [&] { app.Start().myTable = 1; }},
      {"play of 65 cards",
       [&] {
         // SendPlay answers a result code and not 0 or 1, so the expected failure code is turned
         // into 0 to fit the table. The cards are limited to 64; a length of 65 or -1 must be
         // stopped before it is used to size the body.
         play.play.length = 65;
         return conn.SendPlay(&text, play) == kResultRequestFailed ? 0 : 1;
       },
       [] {}},
      {"play of -1 cards",
       [&] {
         play.play.length = -1;
         return conn.SendPlay(&text, play) == kResultRequestFailed ? 0 : 1;
       },
       [] {}},
  };
  for (const Case& c : cases) {
    HookedApp fresh;
    c.setUp();
    EXPECT_EQ(c.call(), 0) << c.name;
    EXPECT_TRUE(link.sent.empty()) << c.name;
    EXPECT_EQ(text, "caller's") << c.name;
    app.Start().myTable = 0;
    app.Room().options = 0x4;
    app.Room().optionsEx = 0x1000082;
  }
  EXPECT_EQ(got, 5);
  // A connection without an application. Requests that need its data answer 0 instead of following
  // the null pointer, and EnterTable also sets a text.
  CGameConnection orphan(link, platform, &table, nullptr);
  EXPECT_EQ(orphan.SendIdentity214110(1), 0);
  EXPECT_EQ(orphan.ClaimRelief(&text, 1, 0, &got), 0);
  EXPECT_EQ(orphan.RequestStartRandom(&text), 0);
  std::string t;
  EXPECT_EQ(orphan.EnterTable(&t), 0);
  EXPECT_EQ(t, "对象不存在。");
  EXPECT_EQ(orphan.EnterMatch(&t), 0);
  EXPECT_TRUE(link.sent.empty());
}

// The general request path: not connected, time-out, failed send, server
// text, and the game chain's rule for ids above 220000.
TEST_F(Catalogue, FailuresOfTheRequestPath) {
  LogCapture log;
  link.connected = false;
  // A marker value: it shows later whether a failure wrote a result code.
  int32_t result = 77;
  EXPECT_EQ(conn.RequestStart(&text), 0);
  EXPECT_EQ(text, "与服务器连接断开。");
  // Requests with ids above 220000 answer the failure code itself, where RequestStart answers 0.
  // They also log the id and the code, here 1031 for a lost connection. The log text is compared
  // letter by letter, so its wording has to stay as it is.
  EXPECT_EQ(conn.SendRecord223000(&text, PassBody{}), kResultRequestFailed);
  EXPECT_TRUE(log.Has("ProcoessRequest Faild,ReQuestid:223000,nResponse:1031"));
  EXPECT_TRUE(link.sent.empty());
  link.connected = true;

  // Fail scripts the outcome of the next request, so it has to stand directly before the call it
  // is meant for.
  link.Fail(ScriptedReply::Kind::kTimeout);
  EXPECT_EQ(conn.RequestStart(&text), 0);
  EXPECT_EQ(text, "请求处理超时。");
  link.Fail(ScriptedReply::Kind::kTimeout);
  int32_t length = 0;
  // Made through the general call, a time-out gives the result code kResultTimeout. SendPlay and
  // SendTableActionEx turn the same event into kResultRequestFailed.
  EXPECT_EQ(conn.SendRequestAndWait(&text, kReqSeatPair, &length, nullptr,
                                    &result, nullptr, 1), 0);
  EXPECT_EQ(result, kResultTimeout);
  EXPECT_TRUE(log.Has("ReQuestid:221070,nResponse:1030"));

  link.Fail(ScriptedReply::Kind::kSendFails);
  result = 77;
  // A failed send sets the text but no result code, so result keeps its 77. Callers must look at
  // the return value before they use the code.
  EXPECT_EQ(conn.SendRequestAndWait(&text, kReqStart, &length, nullptr,
                                    &result, nullptr, 1), 0);
  EXPECT_EQ(text, "请求发送失败。");
  EXPECT_EQ(result, 77);

  // A game request sent without reply answers 1 even when its send fails.
  link.Fail(ScriptedReply::Kind::kSendFails);
  EXPECT_EQ(conn.AskCardView(), 1);
  EXPECT_TRUE(log.Has("Request 229550 sent without reply failed"));
  link.Fail(ScriptedReply::Kind::kSendFails);
  // SendTableAction also goes out without waiting here, but for the same failed send it answers 0
  // where AskCardView answers 1.
  EXPECT_EQ(conn.SendTableAction(19840325, 0, nullptr, 0), 0);

  // A server text ends at the reply's length and leaves no data.
  link.Reply(kResultServerText, {'S', 'e', 'r', 'v', 'e', 'r', '!'});
  // Not a usable address. It is there so that the null expected below can only come from the call
  // having written the pointer.
  uint8_t* reply = reinterpret_cast<uint8_t*>(1);
  length = 0;
  EXPECT_EQ(conn.SendRequestAndWait(&text, kReqStart, &length, nullptr,
                                    &result, &reply, 1), 0);
  EXPECT_EQ(text, "Server!");
  EXPECT_EQ(reply, nullptr);
  EXPECT_EQ(length, 0);

  // Without waiting: 1, code 0, the text as the caller set it.
  text = "kept";
  result = 5;
  // Requests without a reply have no response time, so the count of measurements must not grow and
  // distort the mean that SendNetSpeed reports.
  const uint32_t measured = conn.ResponseTimeCount();
  EXPECT_EQ(conn.SendRequestAndWait(&text, kReqReady, &length, nullptr,
                                    &result, nullptr, 0), 1);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(conn.ResponseTimeCount(), measured);
  EXPECT_EQ(platform.waitDepth, 0);
}

// The body holds the user, the mean and the maximum. Times of 120 and 80000 give a mean of 40060,
// 7c9c0000 in little-endian bytes, and the maximum is capped at 60000, 60ea0000. The mean is taken
// from the uncapped 80000; with the cap it would be 30060. Sending clears the measurements, so the
// next report is zero again.
TEST_F(Catalogue, NetSpeedReportsMeanAndCappedMaximumThenZeros) {
  conn.SendNetSpeed();
  EXPECT_EQ(Last().body, FromHex("f4010000 00000000 00000000 00000000"));
  link.Reply(10, {}, 120);
  conn.RequestStart(&text);
  link.Reply(10, {}, 80000);
  conn.RequestStart(&text);
  conn.SendNetSpeed();
  EXPECT_EQ(Last().body, FromHex("f4010000 7c9c0000 60ea0000 00000000"));
  conn.SendNetSpeed();
  EXPECT_EQ(Last().body, FromHex("f4010000 00000000 00000000 00000000"));
}

// The first two words of the reply are the server's version, compared with the application's 2.0.
// A higher major or minor number asks for an update, a lower one says that the server is being
// updated. A reply too short for both words counts as a busy server.
TEST_F(Catalogue, VersionCheck) {
  struct Case {
    std::vector<uint8_t> reply;
    int answer;
    const char* text;
    // Expected output values. A number is handed out only where it is the newer one: 3.0 gives
    // major 3 and 2.4 gives minor 4, while an older server such as 1.9 leaves both at 0.
    int32_t major, minor;
  } cases[] = {
      {Words({2, 0, 0, 0, 0, 0, 0}), 1, "caller's", 0, 0},
      {Words({3, 0}), 0, "您的游戏程序太旧了,必须下载新的程序才能玩游戏。", 3, 0},
      {Words({1, 9}), 0, "服务正在更新中，请稍候再试。", 0, 0},
      {Words({2, 4}), 0, "您的游戏程序需要更新。", 0, 4},
      {Words({2, -1}), 0, "服务正在更新中，请稍候再试。", 0, 0},
      {Words({2}), 0, "服务器繁忙，请稍候再试。", 0, 0},
      {{}, 0, "服务器繁忙，请稍候再试。", 0, 0},
  };
  for (const Case& c : cases) {
    text = "caller's";
    link.Reply(10, c.reply);
    int32_t major = 0, minor = 0;
    EXPECT_EQ(conn.CheckVersion(&text, &major, &minor), c.answer);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(major, c.major);
    EXPECT_EQ(minor, c.minor);
  }
  link.Fail(ScriptedReply::Kind::kTimeout);
  // Both output pointers may be null, also when the request fails.
  EXPECT_EQ(conn.CheckVersion(&text, nullptr, nullptr), 0);
  EXPECT_EQ(text, "服务器繁忙，请稍候再试。");
  // The check compares with the version the application was built as.
  app.SetVersion(3, 1);
  link.Reply(10, Words({3, 1}));
  EXPECT_EQ(conn.CheckVersion(&text, nullptr, nullptr), 1);
  link.Reply(10, Words({2, 0}));
  EXPECT_EQ(conn.CheckVersion(&text, nullptr, nullptr), 0);
}

TEST_F(Catalogue, ResultsOfStartLeaveChangeAndEntry) {
  // The four words must reach the prompt unchanged. The start itself is still answered with 0.
  link.Reply(kResultSilverTooLow, Words({500, 0, 300, 1000}));
  EXPECT_EQ(conn.RequestStart(&text), 0);
  EXPECT_EQ(app.lowPrompt, Words({500, 0, 300, 1000}));
  link.Reply(kResultSilverTooHigh);
  EXPECT_EQ(conn.RequestStart(&text), 0);
  EXPECT_EQ(app.highPrompts, 1);
  // Only an accepted start stops what the view keeps pending.
  EXPECT_EQ(app.startsAccepted, 0);
  link.Reply(kResultOk);
  EXPECT_EQ(conn.RequestStart(&text), 1);
  EXPECT_EQ(app.startsAccepted, 1);

  // The answer is 1 for the codes that keep the user in the game, with a text that says why. Code
  // 10 answers 0 and must empty the text left by the row before. Code 1000 also answers 0 but sets
  // its text. The wait in 210085 comes from the reply and is 0 seconds when the reply is empty.
  struct Leave {
    int32_t code;
    std::vector<uint8_t> data;
    int answer;
    std::string text;
  } leaves[] = {
      {210086, {}, 1, "生命不息，战斗不止，请继续游戏。\r\n(如果游戏中有玩家长时间不活动，请您等待2分钟后再退出)"},
      {210085, Words({45}), 1, "系统已经为您分配了随机桌位，\r\n\r\n必须再等 45 秒钟才能离开。"},
      {210085, {}, 1, "系统已经为您分配了随机桌位，\r\n\r\n必须再等 0 秒钟才能离开。"},
      {210087, {}, 1, "离开游戏失败，请等待本局结果提交。"},
      {10, {}, 0, ""},
      {1000, {}, 0, "对象不存在。"},
  };
  for (const Leave& l : leaves) {
    link.Reply(l.code, l.data);
    EXPECT_EQ(conn.RequestLeave(&text, 500, 0), l.answer) << l.code;
    EXPECT_EQ(text, l.text) << l.code;
  }

  // The same notice goes to the caller's text and to the application's system text.
  link.Reply(kResultChangeTooOften);
  EXPECT_EQ(conn.ChangeTable(&text), 0);
  EXPECT_EQ(text, " <z=zq系统通知> <c=255>您的换桌操作过于频繁，请稍等片刻!\r\n");
  EXPECT_EQ(app.systemText, text);

  // The reply's word replaces the room options whether or not the game is running, so the second
  // query takes the 0x4000 bit away again.
  link.Reply(kResultGameRunning, Words({0x4004}));
  EXPECT_EQ(conn.QueryGameRunning(), 1);
  EXPECT_EQ(app.GetRoomOptions(), 0x4004);
  link.Reply(kResultOk, Words({0x4}));
  EXPECT_EQ(conn.QueryGameRunning(), 0);
  EXPECT_EQ(app.GetRoomOptions(), 0x4);

  // 210200 keeps the 1096-byte table record, no more.
  std::vector<uint8_t> record(1200, 0x5A);
  link.Reply(kResultEnterWaiting, record);
  EXPECT_EQ(conn.EnterTable(&text), 1);
  EXPECT_EQ(table.GetTableRecord()->spare270[3], 0x5A5A5A5A);
  EXPECT_NE(table.GetCardBlock()->header.handId[0], 0x5A);
  EXPECT_EQ(app.waitingLength, 1200u);
  link.Reply(kResultWaitHandResult);
  EXPECT_EQ(conn.EnterTable(&text), 0);
  EXPECT_EQ(text, "进入游戏失败，请等待本局结果提交。");
  // A code without a rule of its own falls back to the general text for a failed entry. The
  // time-out below has a text that EnterTable sets in place of the usual one.
  link.Reply(210070);
  EXPECT_EQ(conn.EnterTable(&text), 0);
  EXPECT_EQ(text, "进入游戏失败，请重新开始。");
  link.Fail(ScriptedReply::Kind::kTimeout);
  EXPECT_EQ(conn.EnterTable(&text), 0);
  EXPECT_EQ(text, "服务器未回应登入请求!");

  // The closing text also comes without a zero and has to end at the reply's length.
  link.Reply(kResultMatchClosing, {'b', 'y', 'e'});
  EXPECT_EQ(conn.EnterMatch(&text), 1);
  EXPECT_EQ(app.closedWith, "bye");
  link.Reply(210531);
  EXPECT_EQ(conn.EnterMatch(&text), 1);
  EXPECT_EQ(app.washouts, 1);
  // Code 10 alone does not let the user into a match, so the answer is 0 here, whereas the closing
  // and washout results above count as handled and give 1.
  link.Reply(10);
  EXPECT_EQ(conn.EnterMatch(&text), 0);
}

// With extended option 0x8 the reply is a header, then as many user records as it counts, then the
// card block. One record of 136 bytes therefore puts the cards 136 bytes behind the header. The
// listed user must appear in the seat, and the game counts as running.
TEST_F(Catalogue, LookerOnSnapshotWithASeatList) {
  app.Room().optionsEx |= 0x8;
  EnterRunningHeader h = {};
  h.count = 1;
  auto data = BytesOf(h);
  ServerUserRecord u = {};
  u.userId = 801;
  u.seat = 0;
  StartData::Append(&data, &u, sizeof u);
  // Just four bytes of card block: a reply that ends early is stored as far as it goes.
  const auto tail = Words({0x01020304});
  data.insert(data.end(), tail.begin(), tail.end());
  link.Reply(kResultEnterRunning, data);
  EXPECT_EQ(conn.EnterTable(&text), 1);
  EXPECT_EQ(app.GetSeatPlayer(0), 801);
  EXPECT_EQ(app.GetEnterState(), 1);
  EXPECT_EQ(app.IsGameRunning(), 1);
  int32_t first;
  memcpy(&first, table.GetCardBlock(), 4);
  EXPECT_EQ(first, 0x01020304);
}

// An application that takes any seat list (its own checks elsewhere) and a
// connection that records where the card block was read from: a count
// that puts the card block past the reply gives no card block at all.
TEST(CatalogueSnapshot, ACountPastTheReplyLeavesTheCardBlockAlone) {
  // Accepts the seat list unseen, so that a bad count is not already stopped in the application
  // and the connection's own check is what gets tested.
  struct TrustingApp : HookedApp {
    bool RefreshSeatedPlayers(const void*, size_t) override { return true; }
  } app;
  struct SpyConnection : CGameConnection {
    using CGameConnection::CGameConnection;
    // Notes the address and the length instead of storing, so even a call with a wrong address
    // would be noticed without reading from it.
    void StoreCardBlock(const void* data, int32_t length) override {
      stored.push_back({data, length});
    }
    std::vector<std::pair<const void*, int32_t>> stored;
  };
  FakePlatform platform;
  FakeServerLink link(&platform);
  CTableState table;
  SpyConnection conn(link, platform, &table, &app);
  app.ParseHallCommandLine("30|srv|0|1234|1|500|7|2|0|0|游戏");
  StartData d;
  d.room.optionsEx = 0x8;
  d.players = {MakePlayer(500, 2, "me")};
  const auto bytes = d.Bytes();
  ASSERT_TRUE(app.ApplyGameStartData(bytes.data(), bytes.size()));
  std::string text;
  // The reply is the bare header each time. 8 and 1 claim records that are not there, and -1 would
  // place the card block before the end of the header. The entry is still answered with 1, only
  // the cards are left out.
  for (int32_t count : {8, -1, 1}) {
    EnterRunningHeader h = {};
    h.count = count;
    auto data = BytesOf(h);
    link.Reply(kResultEnterRunning, data);
    conn.stored.clear();
    EXPECT_EQ(conn.EnterTable(&text), 1) << count;
    EXPECT_TRUE(conn.stored.empty()) << count;
  }
}

// Runs deposits and withdrawals over scripted result codes. The texts take their numbers from the
// reply, so each row fixes which word is the limit and which is the amount already used.
TEST_F(Catalogue, SafeBoxAndSilverTexts) {
  struct Case {
    const char* name;
    bool withdraw;
    int32_t code;
    std::vector<uint8_t> data;
    int answer;
    std::string text;
    // What the caller's amount holds after a deposit. Code 60092 lowers it to what may be moved,
    // 5000 - 2000 = 3000. If the difference is negative or has nine digits, the typed 100 stays,
    // although the text still shows the true difference.
    int32_t amountAfter;
  } cases[] = {
      {"deposit ok", false, 10, {}, 1, "", 100},
      {"deposit 60042", false, 60042, {}, 0, "系统禁止在【游戏】里存放银子。", 100},
      {"deposit 60005", false, 60005, {}, 0, "您的划帐数额超过现在拥有的金额。", 100},
      {"deposit 229603", false, 229603, Words({500}), 0, "低于房间最低银子限制【500两】。", 100},
      {"deposit 60070", false, 60070, Words({3}), 0,
       "很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 3 局才能转出。", 100},
      {"deposit 60092", false, 60092, Words({5000, 2000}), 0,
       "很抱歉，由于您在初次进入游戏房间时获赠了银两,系统只允许你转出3000两。(至少保留2000两)",
       3000},
      // What would wrap in 32 bits, or what no input can hold, is not
      // handed out: the typed amount stays.
      {"deposit 60092 wraps", false, 60092, Words({INT32_MIN, 1}), 0,
       "很抱歉，由于您在初次进入游戏房间时获赠了银两,系统只允许你转出-2147483649两。(至少保留1两)",
       100},
      {"deposit 60092 nine digits", false, 60092, Words({100000000, 0}), 0,
       "很抱歉，由于您在初次进入游戏房间时获赠了银两,系统只允许你转出100000000两。(至少保留0两)",
       100},
      {"deposit other", false, 60023, {}, 0, "请求失败，请您重新登录大厅进行身份验证。", 100},
      {"deposit unknown", false, 4242, {}, 0, "操作失败！", 100},
      {"withdraw ok", true, 10, {}, 1, "银子已经成功划入您指定的游戏。", 0},
      {"withdraw 60005", true, 60005, {}, 0, "您的保险箱里的银子不够。", 0},
      {"withdraw 1011", true, 1011, {}, 0, "保护密码计算结果错误。", 0},
      {"withdraw 229604", true, 229604, Words({9000}), 0, "高于房间最高银子限制【9000两】。", 0},
      {"withdraw 60086 left", true, 60086, Words({300, 1000}), 0,
       "系统限定每日划入【游戏】不能超过1000两，\r\n今天您最多还可以划入700两。", 0},
      {"withdraw 60086 over", true, 60086, Words({1000, 1000}), 0,
       "系统限定每日划入【游戏】不能超过1000两，\r\n今天您已经超限，到明天才能划银。", 0},
      {"withdraw 60095 left", true, 60095, Words({1, 0, 0, 2}), 0,
       "系统限定每月划入游戏总额不能超过8589934592两，\r\n本月您最多还可以划入8589934591两。", 0},
      {"withdraw 60095 exactly 0", true, 60095, Words({5, 0, 5, 0}), 0,
       "系统限定每月划入游戏不能超过5两，\r\n本月您已经超限，到下个月才能划银。", 0},
      {"withdraw 60095 extremes", true, 60095,
       Words({0, INT32_MIN, -1, INT32_MAX}), 0,
       "系统限定每月划入游戏总额不能超过9223372036854775807两，\r\n"
       "本月您最多还可以划入18446744073709551615两。", 0},
      {"withdraw 60029", true, 60029, {}, 0,
       "由于您连续的保护密码计算结果错误,系统禁止您在这段时间内取银子。", 0},
  };
  for (const Case& c : cases) {
    // For 60086 the words are the amount used and the limit: 300 of 1000 leaves 700. For 60095
    // both are 64-bit numbers with the low word first, so {1, 0, 0, 2} means 1 used of 8589934592.
    // The extreme row leaves 18446744073709551615, which fits only an unsigned 64-bit number.
    link.Reply(c.code, c.data);
    int32_t amount = 100, code = 0;
    const int answer = c.withdraw ? conn.WithdrawSilver(&text, 10, 0)
                                  : conn.DepositSilver(&text, &amount, &code);
    EXPECT_EQ(answer, c.answer) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
    // Only the deposit has these two outputs. The code is handed out on success as well as on
    // failure.
    if (!c.withdraw) {
      EXPECT_EQ(amount, c.amountAfter) << c.name;
      EXPECT_EQ(code, c.code) << c.name;
    }
  }
}

// The three text functions treat unknown codes differently. The safe box function falls back to a
// general failure text, while the other two leave the caller's text alone, which the "-" makes
// visible. The same code can also have different texts: 60023 asks for a new login in one table
// and reports a lost connection in the other.
TEST_F(Catalogue, ResultTextTables) {
  struct Case {
    int32_t code;
    const char* general;
    const char* safeBox;
    const char* silver;
  } cases[] = {
      {1000, "对象不存在。", "操作失败！", "对象不存在。"},
      {1011, "-", "操作失败！", "无效的参数。"},
      {60023, "-", "请求失败，请您重新登录大厅进行身份验证。", "与服务器连接已经断开。"},
      {60027, "-", "请求失败，请您重新登录大厅进行身份验证。",
       "请求失败，请您重新登录大厅进行身份验证。"},
      {210535, "进入游戏失败，请重新开始。", "操作失败！", "-"},
      {60101, "-", "帐户已被禁用，请与管理员联系。", "帐户已被禁用，请与管理员联系。"},
      {0, "-", "操作失败！", "-"},
  };
  for (const Case& c : cases) {
    std::string t = "-";
    conn.GetResultText(&t, c.code);
    EXPECT_EQ(t, c.general) << c.code;
    t = "-";
    conn.ShowSafeBoxResult(&t, c.code);
    EXPECT_EQ(t, c.safeBox) << c.code;
    t = "-";
    conn.ShowSilverResult(&t, c.code);
    EXPECT_EQ(t, c.silver) << c.code;
  }
}

TEST_F(Catalogue, CopiesOutOnlyWhatTheReplyHolds) {
  SafeBoxReply box;
  // Filled with a pattern so that untouched fields would show. The reply has only 8 bytes: the
  // balance is taken from it, and the fields it does not reach must be 0 and not the pattern.
  memset(&box, 0x77, sizeof box);
  link.Reply(10, Words({500, 42}));
  EXPECT_EQ(conn.QuerySafeBox(&text, &box), 1);
  EXPECT_EQ(box.balance, 42);
  EXPECT_EQ(box.challenge, 0);
  ProtectionReply protection;
  int32_t code = 0;
  // The code is handed out although the query failed, so the caller can tell the reasons apart.
  link.Reply(60000);
  EXPECT_EQ(conn.QueryProtection(&text, &protection, &code), 0);
  EXPECT_EQ(code, 60000);
  EXPECT_EQ(text, "操作失败！");
  ReliefConfigReply relief;
  memset(&relief, 0x77, sizeof relief);
  link.Reply(10, Words({100, 200}));
  EXPECT_EQ(conn.QueryReliefConfig(&text, 0, &relief), 1);
  EXPECT_EQ(relief.amount, 200);
  EXPECT_EQ(relief.claimsLeft, 0);
  // The relief amount is written once a request was sent: 0 for an empty reply, 300 from the
  // reply, and 0 again after the refusal with code 1010, which must not leave the old 300
  // standing.
  int32_t amount = 9;
  link.Reply(10);
  EXPECT_EQ(conn.ClaimRelief(&text, 0, 0, &amount), 1);
  EXPECT_EQ(amount, 0);
  link.Reply(10, Words({300}));
  EXPECT_EQ(conn.ClaimReliefEx(&text, 0, 1, &amount), 1);
  EXPECT_EQ(amount, 300);
  link.Reply(1010);
  EXPECT_EQ(conn.ClaimRelief(&text, 0, 1, &amount), 0);
  EXPECT_EQ(amount, 0);
  // Longer than the card block. The block is filled to its own size and the hand result in the
  // same table object stays 0, so nothing is written past the block.
  link.Reply(10, std::vector<uint8_t>(9000, 0x33));
  EXPECT_EQ(conn.RequestCardBlock(), 1);
  EXPECT_EQ(table.GetCardBlock()->zero2056[3], 0x33333333);
  EXPECT_EQ(table.GetHandResult()->winnerRelation, 0);
  link.Reply(kResultRequestFailed);
  EXPECT_EQ(conn.ClaimSilverReward(&text, 1), 0);
  EXPECT_EQ(text, "请求处理失败。");
  // The reply carries no limit, so the text shows 0 and not a value read past the end of the data.
  link.Reply(kResultAboveRoomMaximum);
  EXPECT_EQ(conn.ClaimSilverReward(&text, 1), 0);
  EXPECT_EQ(text, "高于房间最高银子限制【0两】。");
}

// SendPlay and a waiting SendTableAction pass the server's code through, while SendSeatPair221070
// reduces it to 1 for code 10 and 0 for 1010. A caller must know which kind it has, because 1010
// is not zero and would pass for success in a plain test.
TEST_F(Catalogue, GameRequestsAnswerTheirCodes) {
  ThrowMessage play = {};
  play.play.length = 0;
  link.Reply(1010);
  EXPECT_EQ(conn.SendPlay(&text, play), 1010);
  EXPECT_EQ(Last().body.size(), 64u);
  link.Fail(ScriptedReply::Kind::kTimeout);
  EXPECT_EQ(conn.SendPlay(&text, play), kResultRequestFailed);
  link.Reply(10);
  EXPECT_EQ(conn.SendSeatPair221070(0, 0), 1);
  link.Reply(1010);
  EXPECT_EQ(conn.SendSeatPair221070(0, 0), 0);
  link.Reply(10, Words({9, 8}));
  int32_t result = 0, length = 0;
  uint8_t* reply = conn.SendTableActionEx(19840340, &result, &length, nullptr);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(length, 8);
  EXPECT_EQ(result, 10);
  // The buffer of an answered request is the caller's to free. After a time-out there is none: the
  // pointer is null and the length stays 0.
  FreeReplyData(reply);
  link.Fail(ScriptedReply::Kind::kTimeout);
  length = 0;
  EXPECT_EQ(conn.SendTableActionEx(19840340, &result, &length, nullptr), nullptr);
  EXPECT_EQ(result, kResultRequestFailed);
  EXPECT_EQ(length, 0);
  link.Reply(1010);
  EXPECT_EQ(conn.SendTableAction(19840325, 0, nullptr, 1), 1010);
  // A negative payload length is answered with the failure code, as no body can be built from it.
  EXPECT_EQ(conn.SendTableAction(19840325, -1, nullptr, 1), kResultRequestFailed);
  // The base form leaves word 6 of the failure record at 0; so does the
  // game chain for a payload too short to hold word 2.
  const auto shortData = Words({7, 500});
  // Eight bytes hold words 0 and 1 only. Word 2 must not be read from beyond them, so the report
  // carries 0 in its place.
  conn.ReportNotifyFailure(229500, shortData.data(), 8);
  int32_t word6;
  memcpy(&word6, &Last().body[24], 4);
  EXPECT_EQ(word6, 0);
  // The base class gets a payload that does hold word 2, which proves that filling word 6 is an
  // addition of CGameConnection.
  CGameServerConn base(link, platform, &table, &app);
  const auto data = Words({7, 500, 19840329});
  base.ReportNotifyFailure(229500, data.data(), 12);
  memcpy(&word6, &Last().body[24], 4);
  EXPECT_EQ(word6, 0);
}

// Follows the settings from the ini file to the link. With no entries the proxy is off, with port
// 1080 and kind 3 as defaults. The codec and the notify thread are set before Connect, which hands
// the thread and the proxy settings on to the link.
TEST_F(Catalogue, ConnectUsesTheProxySettingsAndKeepsTheTarget) {
  const std::string ini = "D:\\hall\\ZazaZuro.ini";
  conn.LoadProxySettings(ini);
  EXPECT_EQ(conn.Proxy().need, 0);
  EXPECT_EQ(conn.Proxy().port, 1080);
  EXPECT_EQ(conn.Proxy().kind, 3);
  platform.Set(ini, "PROXY", "Need", "1");
  platform.Set(ini, "PROXY", "Host", "proxy.example");
  platform.Set(ini, "PROXY", "User", "u");
  // Forty characters for a field that keeps 31 and the closing zero.
  platform.Set(ini, "PROXY", "pwd", std::string(40, 'p'));
  conn.LoadProxySettings(ini);
  EXPECT_EQ(conn.GetProxyHost(), "proxy.example");
  EXPECT_EQ(std::string(conn.Proxy().password), std::string(31, 'p'));
  conn.InitCodec();
  EXPECT_EQ(link.keyEntry, 2);
  EXPECT_EQ(link.keyCipher, 0x100u);
  EXPECT_EQ(link.keyZlib, 0u);
  conn.SetNotifyThread(99);
  int proxyFailed = 0;
  EXPECT_EQ(conn.Connect("", "game.example", 21661, &proxyFailed), 1);
  EXPECT_EQ(link.connectHost, "game.example");
  EXPECT_EQ(link.connectThread, 99u);
  EXPECT_EQ(link.connectProxy.need, 1);
  EXPECT_EQ(conn.ServerPort(), 21661);
  EXPECT_EQ(conn.ServerHost(), "game.example");
  EXPECT_EQ(proxyFailed, 0);
  // The second connection fails at the proxy. The flag tells the caller so, and the stored server
  // stays the one last reached, because the target is replaced only after success.
  link.failProxy = true;
  EXPECT_EQ(conn.Connect("", "other.example", 1, &proxyFailed), 0);
  EXPECT_EQ(proxyFailed, 1);
  EXPECT_EQ(conn.ServerHost(), "game.example");
  // The wait count must be back at 0 after the failed connection too, not just after the good one.
  EXPECT_EQ(platform.waitDepth, 0);
  EXPECT_GE(link.closes, 2);
}

}  // namespace
