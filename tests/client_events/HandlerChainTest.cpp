// The notification handler chain on a real scene: what each notification
// calls in the frame, the side panel and the table view, what it changes in
// the application and the table state, and short payloads dropped with a
// log line and nothing changed.
#include <cstdint>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <thread>

#include "tests/client_events/HandlerSceneFixture.h"

namespace {

// One notification and its expected effects. A null setup or check is skipped, while expected is
// compared in full, so an empty list means that no recorded call may happen.
struct Case {
  const char* name;
  int32_t id;
  std::vector<uint8_t> payload;
  std::function<void(HandlerSceneTest*, TestClient*)> setup;
  Calls expected;
  std::function<void(TestClient*)> check;
};

// Runs one Case on the scene that SetUp has just built.
class HandlerChainTest : public HandlerSceneTest {
 protected:
  void Run(const Case& c) {
    SCOPED_TRACE(c.name);
    calls.clear();
    if (c.setup) c.setup(this, app.get());
    // Setup may itself cause recorded calls; only those made by the notification count.
    calls.clear();
    Deliver(c.id, c.payload);
    // Compares the order of the calls too, across frame, view and panel, because all three write
    // to the same list.
    EXPECT_EQ(calls, c.expected);
    if (c.check) c.check(app.get());
    int32_t last[4];
    handler->GetLastRecord(last);
    // The last record holds the id in word 0 and the payload length in word 2. This is checked for
    // every case, so notifications that are ignored or change nothing must leave a record as well.
    EXPECT_EQ(last[0], c.id);
    EXPECT_EQ(last[2], static_cast<int32_t>(c.payload.size()));
  }
};

TEST_F(HandlerChainTest, NotificationsReachTheirFrameViewAndPanelOperations) {
  // Times come as hour * 100 + minute: 800 prints as 8点00分 and 1230 as 12点30分. In 211137 word 2 is
  // the number of pairs, the opening times start at word 7 and the closing times at word 15.
  const std::string hours = std::string("已超出限定时间，不能继续游戏。下列时间段开放：\r\n\r\n") +
                            "8点00分 ~ 12点30分\r\n14点00分 ~ 22点00分\r\n";
  // Expected strings use the formats of the recorders in HandlerSceneFixture.h, where a null
  // picture or icon shows as "-". The 211000 cases carry negative amounts that the notice prints
  // without sign: -20 becomes 20分. INT32_MIN must print as 2147483648, which does not fit in an
  // int32_t, so the sign has to be dropped in a wider or unsigned type.
  Case cases[] = {
      {"201160: the seat is ready, the view told", 201160, Payload(16).Word(3, 1).Bytes(),
       nullptr, {"view OnSeatStarted 1"},
       [](TestClient* a) { EXPECT_EQ(a->table.IsSeatReady(1), 1); }},
      {"211202 changes nothing", 211202, Payload(8).Bytes(), nullptr, {}, nullptr},
      {"211010 for the own seat while watching ends the watching", 211010,
       Payload(36).Word(0, 500).Word(1, 2).Bytes(),
       [](HandlerSceneTest*, TestClient* a) { a->Start().myTable = 1; },
       {"frame ShowNoticeEx Me 已经离开，旁观结束。|10|48|kjf抱歉", "frame NotifyPlayerLeft"},
       [](TestClient* a) {
         // The record of the seat that left is cleared, and the count drops from the fixture's 2
         // to 1.
         EXPECT_EQ(a->SeatRecord(2)->userId, 0);
         EXPECT_EQ(a->Table().playerCount, 1);
       }},
      {"211010 whose record does not match changes nothing", 211010,
       Payload(36).Word(0, 501).Word(1, 1).Word(7, 9).Bytes(), nullptr, {},
       [](TestClient* a) { EXPECT_EQ(a->SeatRecord(1)->userId, 501); }},
      {"211011 for a taken seat replaces the record, count kept", 211011,
       Payload(136).Word(0, 777).Word(4, 1).Text(36, "New").Bytes(), nullptr,
       {"frame NotifyPlayerEntered 777"},
       [](TestClient* a) {
         // Word 0 carries the user, word 4 the seat and byte 36 the nickname. Seat 1 was already
         // taken, so the count stays at 2; the next case fills empty seat 3 and gets 3.
         EXPECT_EQ(a->SeatRecord(1)->userId, 777);
         EXPECT_STREQ(a->SeatRecord(1)->nickname, "New");
         EXPECT_EQ(a->Table().playerCount, 2);
       }},
      {"211011 for an empty seat counts it", 211011, Payload(136).Word(0, 778).Word(4, 3).Bytes(),
       nullptr, {"frame NotifyPlayerEntered 778"},
       [](TestClient* a) { EXPECT_EQ(a->Table().playerCount, 3); }},
      {"211011 seat outside 0..7 ignored", 211011, Payload(136).Word(0, 779).Word(4, 8).Bytes(),
       nullptr, {}, [](TestClient* a) { EXPECT_EQ(a->Table().playerCount, 2); }},
      {"211137 lists its open hours", 211137,
       Payload(4 * 24).Word(2, 2).Word(7, 800).Word(8, 1400).Word(15, 1230).Word(16, 2200).Bytes(),
       nullptr, {"frame ShowNoticeEx " + hours + "|60|1|-"}, nullptr},
      {"211410 without a bar: empty title, the whole text as body", 211410,
       Payload(64).Text(32, "Final").Bytes(), nullptr,
       {"frame ShowNoticeBox |Final|1|60|1|-|查看成绩|退出"},
       [](TestClient* a) { EXPECT_EQ(a->closed, 1); }},
      {"211410 splits at the first bar", 211410, Payload(64).Text(32, "T|B|C").Bytes(), nullptr,
       {"frame ShowNoticeBox T|B|C|1|60|1|-|查看成绩|退出"}, nullptr},
      {"211205 with an empty text", 211205, Payload(32).Bytes(), nullptr,
       {"frame ShowSystemBoard 报名失败,请重试!|16777215|16"}, nullptr},
      {"229550 from a user whose word 41 is set", 229550, Payload(32).Word(0, 501).Bytes(),
       [](HandlerSceneTest*, TestClient* a) { a->SeatRecord(1)->word41 = 1; }, {}, nullptr},
      {"229550 while the user rejects requests", 229550, Payload(32).Word(0, 501).Bytes(),
       [](HandlerSceneTest*, TestClient* a) { a->rejectCardView = 1; }, {}, nullptr},
      {"229550 otherwise", 229550, Payload(32).Word(0, 501).Bytes(), nullptr,
       {"view OnWatchRequest"}, nullptr},
      {"211300 while the game runs", 211300, Payload(4).Bytes(),
       [](HandlerSceneTest*, TestClient* a) { a->SetGameRunning(); }, {}, nullptr},
      {"211300 outside a game", 211300, Payload(4).Bytes(), nullptr, {"view RefreshBoards"},
       nullptr},
      {"211000 forced exit", 211000, Payload(28).Word(1, 1).Word(2, 1).Word(5, -20).Word(6, -300).Bytes(),
       nullptr, {"frame ShowNoticeEx Other 已经强行退出，游戏结束。(扣除300两,20分)|10|48|kjf抱歉"},
       [](TestClient* a) { EXPECT_EQ(a->closed, 1); }},
      {"211000 forced exit with the least amounts the words hold", 211000,
       Payload(28).Word(1, 1).Word(2, 1).Word(5, INT32_MIN).Word(6, INT32_MIN).Bytes(), nullptr,
       {"frame ShowNoticeEx Other 已经强行退出，游戏结束。(扣除2147483648两,2147483648分)|10|48|kjf抱歉"},
       nullptr},
      {"211160 replaces the card block", 211160, Payload(8240).Word(0, 7).Bytes(), nullptr,
       {"view ResetTable", "view OnTableStateChanged"},
       [](TestClient* a) {
         // The block is taken from the start of the payload, so its first word is the 7 placed in
         // word 0.
         EXPECT_EQ(reinterpret_cast<const int32_t*>(&a->table.CardBlockCopy())[0], 7);
       }},
      {"211160 in a match refreshes the match list", 211160, Payload(8240).Bytes(),
       [](HandlerSceneTest*, TestClient* a) { a->SetMatchMode(true); },
       {"view ResetTable", "panel RefreshMatchList", "view OnTableStateChanged"}, nullptr},
      {"201210 goes to the panel with its length", 201210, Payload(128).Bytes(), nullptr,
       {"panel 80000058 128"}, nullptr},
      {"211200 voices the phrase, then the panel", 211200, Payload(128).Bytes(), nullptr,
       {"view OnChatPhrase", "panel 80000059 128"}, nullptr},
      {"214102 to the view, then the panel", 214102, Payload(12).Bytes(), nullptr,
       {"view 80000068 12", "panel 80000068 12"}, nullptr},
      {"211242 hands the sign-up count", 211242, Payload(12).Word(2, 17).Bytes(), nullptr,
       {"view 80000028 0", "panel 80000028 0"}, nullptr},
      {"221168 marks the hand started and playing", 221168, Payload(8).Bytes(), nullptr,
       {"view OnTurnRefresh"},
       [](TestClient* a) { EXPECT_EQ(a->table.GetTableFlags(), 0x101); }},
      {"an unknown id is ignored", 123456, Payload(8).Bytes(), nullptr, {}, nullptr},
  };
  // Each case gets its own scene, because cases change seat records, the player count and table
  // flags, and later ones expect the fixture's start values.
  for (const Case& c : cases) {
    SetUp();
    Run(c);
    TearDown();
  }
}

// Chat lines that name players show the names as typed: a name never
// makes markup. The call line (201200, also the lists' echo of their own
// call) and the answer to an exit request (201213).
TEST_F(HandlerChainTest, LinesNamingPlayersShowTheNamesAsTyped) {
  // The name holds every character that matters to markup here. In the expected lines "<" becomes
  // "#<", ">" becomes "#>" and "#" becomes "##", while the colour tags that the handler adds
  // itself stay unescaped.
  Seat(1, 501, "<c=255>x#r");
  struct Case {
    int32_t id;
    std::vector<int32_t> words;
    const char* line;
  };
  const Case cases[] = {
      {201200, {501, 0, 3, 1, 500, 2, 0, 0, 0, 0}, " #<c=255#>x##r呼叫 <c=32768>Me\n"},
      {201213, {500, 0, 3, 2, 501, 1}, " <c=2906200>#<c=255#>x##r答应Me的退出请求 \r\n"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> body(c.words.size() * 4);
    std::memcpy(body.data(), c.words.data(), body.size());
    // Cleared per case so that the last line read below can only come from this notification.
    app->systemLines.clear();
    Deliver(c.id, body);
    // Must be an ASSERT: back() on an empty vector is undefined.
    ASSERT_FALSE(app->systemLines.empty()) << c.id;
    EXPECT_EQ(c.line, app->systemLines.back()) << c.id;
  }
}

TEST_F(HandlerChainTest, HandBonusRecordCarriesThePayloadOverItsStartValues) {
  Deliver(221170, Payload(8).Word(0, 11).Word(1, 12).Bytes());
  // The cast holds because RecordingFrame::CreateChildren installs a RecordingView as the main
  // game.
  auto* view = static_cast<RecordingView*>(frame->GetMainGame());
  // The view gets a record of 80 words although the payload has two. Words 0 to 15 start at 0 and
  // words 16 to 79 at -1, then the payload is laid over the front, so only words 0 and 1 differ
  // from the start values.
  ASSERT_EQ(view->last.size(), 320u);
  const int32_t* w = reinterpret_cast<const int32_t*>(view->last.data());
  EXPECT_EQ(w[0], 11);
  EXPECT_EQ(w[1], 12);
  for (int i = 2; i < 16; ++i) EXPECT_EQ(w[i], 0) << i;
  for (int i = 16; i < 80; ++i) EXPECT_EQ(w[i], -1) << i;
}

// Several lengths are one word short of what the other tests deliver for the same id, such as 12
// against 16 bytes for 201160 and 8236 against 8240 for 211160. A length of 0 reaches the handler
// as a null pointer.
TEST_F(HandlerChainTest, ShortPayloadsAreLoggedAndChangeNothing) {
  struct Short {
    int32_t id;
    size_t bytes;
  } rows[] = {
      {201160, 12}, {201200, 16}, {201213, 20}, {211010, 32}, {211011, 132},
      {211020, 0},  {211025, 0},  {211040, 564}, {211080, 1264}, {211160, 8236},
      {211240, 0},  {211800, 8},  {211210, 8},  {211242, 8},   {211000, 24},
  };
  for (const Short& row : rows) {
    SetUp();
    SCOPED_TRACE(row.id);
    LogCapture log;
    std::vector<uint8_t> payload(row.bytes, 0);
    // Puts 1 in word 1, the word where 211010 carries its seat. Payloads under 8 bytes have no
    // room for it and are left as they are.
    if (row.bytes >= 8) std::memcpy(payload.data() + 4, "\x01\x00\x00\x00", 4);
    // Taken before delivery, since the checks below compare against the state of this row's own
    // scene.
    const int32_t playersBefore = app->Table().playerCount;
    const bool runningBefore = app->IsGameRunning();
    Deliver(row.id, payload);
    EXPECT_NE(log.Text().find("dropped"), std::string::npos) << log.Text();
    // Nothing reached the scene (211000's base still hides the wait text and
    // closes the link, but shows no notice).
    for (const std::string& call : calls) {
      EXPECT_EQ(call.find("frame ShowNoticeEx"), std::string::npos) << call;
      // Matches the view's On... methods by their recorded prefix; ResetTable and RefreshBoards
      // would not be caught here.
      EXPECT_EQ(call.find("view On"), std::string::npos) << call;
    }
    EXPECT_EQ(app->Table().playerCount, playersBefore);
    EXPECT_EQ(app->IsGameRunning(), runningBefore);
    EXPECT_EQ(app->SeatRecord(1)->userId, 501);
    int32_t last[4];
    handler->GetLastRecord(last);
    // A dropped notification is still entered as the last record.
    EXPECT_EQ(last[0], row.id);
    TearDown();
  }
}

TEST_F(HandlerChainTest, CountsFromTheNetworkAreBoundedByThePayload) {
  // 211030 names 5 entries but carries one: only that one is read.
  Payload stats(4 + 52);
  // Word 0 is the count, and entries of 52 bytes follow from word 1. Within an entry word 4 is the
  // user, word 7 the silver and byte 36 the level title.
  stats.Word(0, 5).Word(1 + 4, 501).Word(1 + 7, 4321).Text(4 + 36, "Lord");
  Deliver(211030, stats.Bytes());
  EXPECT_EQ(app->SeatRecord(1)->silver, 4321);
  EXPECT_STREQ(app->SeatRecord(1)->levelTitle, "Lord");

  // 211137 names 8 pairs but the payload holds the first one only.
  calls.clear();
  // The payload ends after word 15, which is the first closing time. The second would be word 16,
  // so only the pair 900 to 1000 is complete.
  Deliver(211137, Payload(4 * 16).Word(2, 8).Word(7, 900).Word(15, 1000).Bytes());
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].find("9点00分 ~ 10点00分"), std::string::npos) << calls[0];
  // A pair read from zero words would print this text. The valid line does not contain it, because
  // its 10点00分 is followed by a line break and not by " ~ ".
  EXPECT_EQ(calls[0].find("0点00分 ~ 0点00分"), std::string::npos) << calls[0];

  // 211170 names 100 rows and carries two.
  Payload ranking(24 + 64 * 2);
  // The header takes 6 words and each row 16, with the user in word 0 and the rank in word 3 of a
  // row. User 9 has rank 5 and user 500 has rank 7, so sorting by rank alone would put user 9
  // first.
  ranking.Word(1, 100).Word(6, 9).Word(6 + 3, 5).Word(6 + 16, 500).Word(6 + 16 + 3, 7);
  Deliver(211170, ranking.Bytes());
  EXPECT_EQ(app->GetMatchList().header.rows, 2);
  EXPECT_EQ(app->GetMatchList().rows[0].userId, 500);  // own row first
}

TEST_F(HandlerChainTest, SystemNoticeIsKeptCutAndHandedToThePanelAsACopy) {
  std::string longText(300, 'a');
  Payload notice(32 + 301);
  // The payload has one byte more than the text needs, and that zero ends the string.
  notice.Text(32, longText.c_str());
  Deliver(211400, notice.Bytes());
  EXPECT_EQ(app->GetSystemNotice(), std::string(255, 'a'));
  ASSERT_EQ(calls.size(), 1u);
  // The second number is the length of the kept text, 255, not that of the 300 characters sent.
  EXPECT_EQ(calls[0], "panel 80000060 255");
}

// Fails for a single id and otherwise behaves like the real handler, so a good delivery and a
// faulty one can go through the same object.
class ThrowingHandler : public CGameNotifyHandler {
 public:
  using CGameNotifyHandler::CGameNotifyHandler;
  void Dispatch(int32_t id, const uint8_t* d, size_t n) override {
    // Thrown before the base class runs, so the record of 999 that the test later finds cannot
    // come from the base Dispatch.
    if (id == 999) throw std::runtime_error("handler fault");
    CGameNotifyHandler::Dispatch(id, d, n);
  }
};

TEST_F(HandlerChainTest, ThrowingHandlerReportsThePreviousRecordAndFreesTheLock) {
  ThrowingHandler throwing(app.get());
  std::vector<uint8_t> stats = Payload(4).Bytes();
  int32_t failed[4] = {};
  // A count of 0 in a payload of 4 bytes is valid. This delivery succeeds and becomes the previous
  // record that the failure below must report.
  EXPECT_TRUE(DeliverNotification(&throwing, frame, 211030, stats.data(), stats.size(), failed));
  std::vector<uint8_t> bad = Payload(12).Bytes();
  EXPECT_FALSE(DeliverNotification(&throwing, frame, 999, bad.data(), bad.size(), failed));
  // On failure the array gets the record from before the fault, id 211030 with length 4, while the
  // handler's own last record has already moved on to 999.
  EXPECT_EQ(failed[0], 211030);
  EXPECT_EQ(failed[2], 4);
  int32_t last[4];
  throwing.GetLastRecord(last);
  EXPECT_EQ(last[0], 999);
  // Another thread can take the run lock now.
  bool locked = false;
  // Taken from a second thread because a lock that its owner may take again would not reveal a
  // missing release on this one. If the lock were still held, join would wait and the test would
  // hang.
  std::thread other([&] {
    frame->LockCore();
    locked = true;
    frame->UnlockCore();
  });
  other.join();
  EXPECT_TRUE(locked);
}

TEST_F(HandlerChainTest, AdvertAddressComesFromTheSettingOrTheRoomsWebHost) {
  app->SetProgramDir("C:\\hwmb\\");
  app->Start().gameId = 30;
  std::strcpy(app->Room().webHost, "ads.example");
  // Without a setting the address is built from the room's web host and the game id, here 30.
  EXPECT_EQ(app->GetAdvertUrl(), "http://ads.example/advert/window/30/kj.htm");
  // The setting wins over the room's host, and the spaces around it are trimmed.
  platform.Set("C:\\hwmb\\hwmb.ini", "ADVERT", "WWW3", "  http://mine/page  ");
  EXPECT_EQ(app->GetAdvertUrl(), "http://mine/page");
  // The pay address has no fallback of this kind: without its setting it is empty.
  EXPECT_EQ(app->GetPayUrl(), "");
  platform.Set("C:\\hwmb\\hwmb.ini", "ADVERT", "Pay", " http://pay ");
  EXPECT_EQ(app->GetPayUrl(), "http://pay");
}

TEST_F(HandlerChainTest, ExitRequestsAreLimitedByTheRoomAndTheCount) {
  EXPECT_EQ(app->MayRequestExit(), 1);
  app->table.NoteExitRequest(100);
  app->table.NoteExitRequest(200);
  // Two noted requests are enough to use up the allowance.
  EXPECT_EQ(app->MayRequestExit(), 0);
  // Bit 0x2 of the room's options turns forced exit requests off.
  app->Room().optionsEx = 0x2;
  EXPECT_EQ(app->CanRequestForcedExit(), 0);
}

}  // namespace

namespace {

TEST_F(HandlerSceneTest, MatchHandlersFillTheFramesMatchValues) {
  // The match entry reply: countdown (word 68) and sign-ups (word 69) of
  // its match information, the fee of the match block.
  app->Match().feeKind = 2;
  // The fee comes from the application's match block and not from the payload, so it has to be set
  // before the reply is handled.
  app->Match().feeAmount = 500;
  Payload entry(82 * 4);
  entry.Word(0, 500).Word(65 + 3, 95).Word(65 + 4, 4);
  // Bytes() returns a temporary copy. The pointer is good until this call returns, so it must not
  // be stored in a variable first.
  app->OnMatchSeat(entry.Bytes().data(), entry.Bytes().size());
  EXPECT_EQ(95, frame->Match().countdown);
  EXPECT_EQ(4, frame->Match().signUpCount);
  EXPECT_EQ(2, frame->Match().feeKind);
  EXPECT_EQ(500, frame->Match().feeAmount);

  Deliver(211242, Payload(12).Word(2, 17).Bytes());
  // Replaces the 4 that came with the entry reply.
  EXPECT_EQ(17, frame->Match().signUpCount);

  // 211170: header word 3 is the number of players still in the match.
  Deliver(211170, Payload(24 + 64).Word(1, 1).Word(3, 12).Word(6, 500).Bytes());
  // Read from its own header word: it is 12 although the list carries a single row.
  EXPECT_EQ(12, frame->Match().remaining);

  // 211150: the round of the round's start data.
  Deliver(211150, Payload(244).Word(2, 3).Word(56, 3).Bytes());
  EXPECT_EQ(3, frame->Match().round);
}

}  // namespace
