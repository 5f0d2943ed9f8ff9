// Clients that misbehave, links that break mid-hand, and a restart of the
// server with the accounts kept; plus the reply discipline (one reply to a
// request that waits, none to one that does not).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>

#include "client/GameProtocol.h"
#include "net/QefKeyPad.h"
#include "net/QefKeySettings.h"
#include "net/QefMessageFrames.h"
#include "net/QefPacketCodec.h"
#include "rules/HandRecords.h"
#include "tests/server/FourSeatTable.h"
#include "tests/server/ServerFixture.h"
#include "tests/server/ServerHarness.h"
#include "tests/server/TestClient.h"

namespace {

// Kept apart from the frames so that a test can open a link with Connect(port, false) and choose
// what the server reads first.
std::vector<uint8_t> Greeting() {
  std::vector<uint8_t> g;
  QefAppendGreeting(reinterpret_cast<const uint8_t*>(kQefGameGreeting),
                    kQefGameGreetingLength, g);
  return g;
}

// The frames of a real version-check request.
std::vector<uint8_t> VersionFrames() {
  QefFrameBuilder builder;
  QefRecordBody body;
  body.words[1] = kReqCheckVersion;
  QefCodecSettings codec;
  // Uses the game channel's own key entry, so the frames are valid as built and a test can spoil
  // exactly one thing in them.
  codec.key = QefGameChannelKeys().entry[kQefGameChannelKeyEntry];
  codec.keyBits = 128;
  codec.cipherFlags = 0x100;
  std::vector<uint8_t> out;
  QefAppendMessageFrames(builder, kQefPacketMessage, 1, 1, true, body, codec,
                         kQefMaxPartLimit, &out);
  return out;
}

// Frames of one message whose packed bytes are `packed` (parts already cut).
std::vector<uint8_t> RawFrames(const std::vector<uint8_t>& packed, bool last) {
  // The bytes go into frames without being ciphered or compressed, which lets a test send sound
  // frames around content that the server cannot decode.
  std::vector<uint8_t> out;
  QefFrameBuilder builder;
  builder.BuildFrames(packed.data(), packed.size(), kQefPacketMessage, 1, 1,
                      true, kQefMaxPartLimit,
                      [&out](const uint8_t* f, size_t n) {
                        out.insert(out.end(), f, f + n);
                        return true;
                      });
  if (!last && out.size() >= 36) QefStore32(&out[36], 0);
  return out;
}

// Every test starts with a running server. A test that needs another setting stops it, changes
// config_ and builds a new harness, because the running one was started before the change.
class ServerFaultTest : public ServerFixture {
 protected:
  ServerFaultTest() : ServerFixture("hwmb-server-fault") {}
  void SetUp() override { StartServer(); }
};

// One well-behaved client sits at a table while bad links come and go one at a time. After each,
// it must still get a reply, and at the end its notifications must show nobody dropping out or
// leaving.
TEST_F(ServerFaultTest, BadStreamsAreDisconnectedAndNobodyElseNotices) {
  TestClient good;
  ASSERT_TRUE(good.Connect(server_->Port()));
  auto login = TestClient::LoginBody(4001, 1, 0);
  TestMessage reply;
  ASSERT_TRUE(good.Request(kReqEnterTable, login.data(), login.size(), true,
                           &reply));
  ASSERT_EQ(reply.id, kResultEnterWaiting);

  // With greeting set, the valid greeting is sent before the bytes, so the link fails on what
  // follows it. The wrong-greeting case leaves it out, since its bytes are themselves the
  // greeting.
  struct Case {
    const char* what;
    bool greeting;
    std::function<std::vector<uint8_t>()> bytes;
  } cases[] = {
      {"garbage", true,
       [] { return std::vector<uint8_t>(300, 0xA5); }},
      {"wrong greeting", false,
       [] {
         std::vector<uint8_t> g;
         const char hello[] = "hello there";
         QefAppendGreeting(reinterpret_cast<const uint8_t*>(hello),
                           sizeof hello, g);
         return g;
       }},
      {"bad CRC", true,
       [] {
         auto f = VersionFrames();
         // One flipped bit in the last byte of an otherwise valid request is the only difference
         // from what a real client sends.
         f.back() ^= 0x01;
         return f;
       }},
      {"oversized frame", true,
       [] {
         std::vector<uint8_t> f(64, 0);
         // The length word claims 4057 bytes but only 64 are sent, so the rest of the frame never
         // arrives.
         QefStore32(f.data(), 4057);
         return f;
       }},
      {"short frame length", true,
       [] {
         std::vector<uint8_t> f(64, 0);
         // Here more bytes are sent than the 30 claimed, so the server is not short of data; the
         // length itself is what must be refused.
         QefStore32(f.data(), 30);
         return f;
       }},
      {"message that cannot be decoded", true,
       [] {
         std::vector<uint8_t> packed;
         // The part is well formed, a length word of 40 followed by 40 bytes, 44 in all. Only its
         // content is meaningless, so the failure comes after the frames have been accepted.
         QefAppend32(packed, 40);
         packed.resize(44, 0x5A);
         return RawFrames(packed, true);
       }},
      {"message above 1 MiB", true,
       [] {
         std::vector<uint8_t> packed;
         // Each round adds a length word and 4000 bytes. 270 rounds make 270 * 4004 = 1081080
         // bytes, just over the 1048576 of 1 MiB, while each single part stays small.
         for (int i = 0; i < 270; ++i) {
           QefAppend32(packed, 4000);
           packed.resize(packed.size() + 4000, 0x11);
         }
         return RawFrames(packed, false);
       }},
  };
  for (const Case& c : cases) {
    TestClient bad;
    ASSERT_TRUE(bad.Connect(server_->Port(), false)) << c.what;
    if (c.greeting) {
      auto g = Greeting();
      bad.SendRaw(g.data(), g.size());
    }
    auto bytes = c.bytes();
    bad.SendRaw(bytes.data(), bytes.size());
    EXPECT_TRUE(bad.WaitClosed()) << c.what;
    // The good client goes on as before.
    TestMessage version;
    ASSERT_TRUE(good.Request(kReqCheckVersion, nullptr, 0, true, &version))
        << c.what;
    EXPECT_EQ(version.id, kResultOk);
  }
  // Pending holds the notifications that were not consumed while the client waited for its
  // replies.
  for (const TestMessage& m : good.Pending()) {
    EXPECT_NE(m.id, kNtfPlayerOffline);
    EXPECT_NE(m.id, kNtfPlayerLeft);
  }
}

TEST_F(ServerFaultTest, ReadsBothLayersAndSendsWithoutTheZlibLayer) {
  TestClient c;
  ASSERT_TRUE(c.Connect(server_->Port()));
  // Only the client's sending side changes; the reply examined below must still come without
  // compression.
  c.SetCompress(true);
  // A body that compresses well, so the zlib layer is really used.
  std::vector<uint8_t> login = TestClient::LoginBody(4601, 1, 0);
  TestMessage reply;
  ASSERT_TRUE(c.Request(kReqEnterTable, login.data(), login.size(), true,
                        &reply));
  EXPECT_EQ(reply.id, kResultEnterWaiting);
  // The reply: cipher layer on, and inside it a zlib layer with flags 0.
  const std::vector<uint8_t>& parts = c.LastReplyParts();
  // The parts are read from byte 24 on. Checking the size first keeps the subtraction below from
  // wrapping around.
  ASSERT_GT(parts.size(), 24u);
  QefByteBuffer source, unpacked;
  source.Assign(parts.data() + 24, parts.size() - 24);
  ASSERT_GT(QefUnpackParts(source, unpacked, kQefMaxPartLimit), 0);
  EXPECT_EQ(QefLoad32(unpacked.Data()), 0x100u);
  // Before decoding, the first word is 0x100, the cipher layer's flags. Decoding works in place,
  // so the same position then shows the first word of the layer inside, where 0 means nothing was
  // compressed.
  QefPacketCodec codec(QefGameChannelKeys().entry[kQefGameChannelKeyEntry],
                       128, 0x100, 0);
  ASSERT_TRUE(codec.CipherLayer(unpacked, kQefDecode));
  EXPECT_EQ(QefLoad32(unpacked.Data()), 0u);
}

// Covers both sides of the timeout: a silent link is closed, and a link that has greeted outlives
// it.
TEST_F(ServerFaultTest, LinkWithoutGreetingIsClosed) {
  server_->Stop();
  config_.greetingTimeoutMs = 200;
  server_ = std::make_unique<ServerHarness>(config_);
  ASSERT_TRUE(server_->Start());
  TestClient silent;
  ASSERT_TRUE(silent.Connect(server_->Port(), false));
  EXPECT_TRUE(silent.WaitClosed(3000));
  TestClient greeted;
  ASSERT_TRUE(greeted.Connect(server_->Port()));
  // Twice the 200 ms timeout, so a timer that kept running after the greeting would have closed
  // this link by now.
  usleep(400 * 1000);
  TestMessage version;
  EXPECT_TRUE(greeted.Request(kReqCheckVersion, nullptr, 0, true, &version));
}

TEST_F(ServerFaultTest, EveryWaitingRequestGetsOneReplyAndNoOtherDoes) {
  TestClient c;
  ASSERT_TRUE(c.Connect(server_->Port()));
  NetSpeedBody speed{};
  // The same body goes with every id below, since the test looks at whether a reply comes and
  // which result it has, not at what the request carries.
  speed.meanMs = 12;
  // Requests without wait: none of them may be answered.
  for (int32_t id : {int32_t(kReqNetSpeed), int32_t(kReqCheckVersion),
                     int32_t(kReqQueryGameRunning), 777777})
    ASSERT_TRUE(c.Request(id, &speed, sizeof speed, false));
  struct Case {
    int32_t id;
    int32_t result;
  } cases[] = {
      {kReqCheckVersion, kResultOk},
      {kReqNetSpeed, kResultOk},
      {777777, kResultUnsupported},
      {kReqPlay, kResultFailed},  // not at a table
      {kReqEnterMatch, kResultMatchNoSignUp},
      {kReqQueryGameRunning, kResultOk},  // not at a table
  };
  for (const Case& k : cases) {
    TestMessage reply;
    ASSERT_TRUE(c.Request(k.id, &speed, sizeof speed, true, &reply)) << k.id;
    EXPECT_EQ(reply.id, k.result) << k.id;
  }
  TestMessage extra;
  // Gives a late reply 200 ms to arrive before the strays are counted. The return value is ignored
  // because a notification here would be no error.
  c.NextNotify(&extra, 200);
  EXPECT_EQ(c.StrayReplies(), 0);
}

TEST_F(ServerFaultTest, SeatThatDropsMidHandIsPlayedForAndComesBack) {
  FourSeatTable t;
  ASSERT_TRUE(t.Start(server_->Port(), 4101, 2));
  int gone = t.turn;  // the seat on turn drops: the server plays for it
  int32_t user = 4101 + gone;
  t.c[gone].Disconnect();
  // The seat opposite, for example 1 when seat 3 drops. It is always a different seat, so its link
  // is still up to watch what happens.
  int other = (gone + 2) % 4;
  TestMessage off;
  ASSERT_TRUE(t.c[other].WaitNotify(kNtfPlayerOffline, &off));
  EXPECT_EQ(off.Word(0), user);
  TestMessage play;
  ASSERT_TRUE(t.c[other].WaitNotify(kNtfPlay, &play));
  // The play carries the dropped seat's number although its client is gone, which shows that the
  // server made it.
  EXPECT_EQ(play.As<ThrowMessage>().words[ThrowMessage::kSeat], gone);

  // The user comes back to the running hand with its own cards.
  TestClient back;
  ASSERT_TRUE(back.Connect(server_->Port()));
  auto login = TestClient::LoginBody(user, 2, gone);
  TestMessage reply;
  ASSERT_TRUE(back.Request(kReqEnterTable, login.data(), login.size(), true,
                           &reply));
  ASSERT_EQ(reply.id, kResultEnterResumed);
  ASSERT_EQ(reply.data.size(), sizeof(CardBlock));
  CardBlock block = reply.As<CardBlock>();
  // Counts the returning user's cards still in hand. Own cards must show their faces, while cards
  // in other hands must read -1 so that the resumed client learns nothing about them.
  int own = 0;
  for (const DealRecord& d : block.deal) {
    if (d.state != kCardInHand) continue;
    if (d.owner == gone) {
      EXPECT_NE(d.card, -1);
      ++own;
    } else {
      EXPECT_EQ(d.card, -1);
    }
  }
  // A hand starts with 41 cards and the server has made one play for this seat: a play of 2 leaves
  // 39.
  EXPECT_EQ(own, 41 - play.As<ThrowMessage>().play.length);
  TestMessage seatBack;
  ASSERT_TRUE(t.c[other].WaitNotify(kNtfTableAction, &seatBack));
  EXPECT_EQ(seatBack.Word(2), kMsgSeatBack);
  EXPECT_EQ(seatBack.Word(5), gone);
}

// Enters table 1 as the user and answers its safe-box reply.
SafeBoxReply EnterAndQuery(TestClient& c, uint16_t port, int32_t user) {
  // Any failure returns this zeroed reply, so a caller that checks the user id or the balance
  // notices it. The client must be a fresh one, because the connection is made here.
  SafeBoxReply out{};
  TestMessage reply;
  auto login = TestClient::LoginBody(user, 1, 0);
  if (!c.Connect(port) ||
      !c.Request(kReqEnterTable, login.data(), login.size(), true, &reply))
    return out;
  SafeBoxQueryBody q{};
  if (c.Request(kReqQuerySafeBox, &q, sizeof q, true, &reply))
    out = reply.As<SafeBoxReply>();
  return out;
}

// Puts silver into the safe box, reads it back over a second link, then builds a new server from
// the same config_. The balance and the silver must both match what the first server held.
TEST_F(ServerFaultTest, AccountsSurviveARestart) {
  SafeBoxReply before{};
  {
    TestClient c;
    EnterAndQuery(c, server_->Port(), 4201);
    TransferRecord t{};
    t.amount = 1234;
    t.direction = kTransferIn;
    TestMessage reply;
    ASSERT_TRUE(c.Request(kReqDepositSilver, &t, sizeof t, true, &reply));
    ASSERT_EQ(reply.id, kResultOk);
    c.Disconnect();
    TestClient again;
    before = EnterAndQuery(again, server_->Port(), 4201);
    EXPECT_EQ(before.balance, 1234);
  }
  const int64_t silverBefore = server_->SilverOf(4201);
  server_->Stop();
  server_ = std::make_unique<ServerHarness>(config_);
  ASSERT_TRUE(server_->Start());
  TestClient c;
  SafeBoxReply after = EnterAndQuery(c, server_->Port(), 4201);
  EXPECT_EQ(after.balance, 1234);
  // Without this, two equal negative results would pass the comparison that follows.
  EXPECT_GE(silverBefore, 0);
  EXPECT_EQ(server_->SilverOf(4201), silverBefore);
  EXPECT_EQ(after.userId, 4201);
}

TEST_F(ServerFaultTest, ChatReachesTheTableAsChatNotifications) {
  FourSeatTable t;
  ASSERT_TRUE(t.Start(server_->Port(), 4301, 3));
  TableTextBody body{};
  body.prefix.userId = 999;  // another user's id: the sender's is used
  memset(body.text, 'x', sizeof body.text);  // not terminated
  ASSERT_TRUE(t.c[1].Request(kReqChatText, &body, sizeof body, false));
  for (int s = 0; s < 4; ++s) {
    TestMessage chat;
    ASSERT_TRUE(t.c[s].WaitNotify(kNtfChatMessage, &chat)) << s;
    ChatNotice n = chat.As<ChatNotice>();
    EXPECT_EQ(n.userId, 4302);
    EXPECT_EQ(n.kind, kChatKindPlayer);  // the sender gets his own line too
    // The text was sent full and without a terminator, so the server has to cut it to
    // kChatTextMax. The bounded length call stays within the field even if it did not.
    EXPECT_EQ(strnlen(n.text, sizeof n.text), kChatTextMax);
  }
  // A second line at once is within the sender's two seconds: dropped,
  // while another sender's line goes out.
  memset(body.text, 0, sizeof body.text);
  strcpy(body.text, "again");
  ASSERT_TRUE(t.c[1].Request(kReqChatText, &body, sizeof body, false));
  strcpy(body.text, "other");
  ASSERT_TRUE(t.c[2].Request(kReqChatText, &body, sizeof body, false));
  TestMessage chat;
  ASSERT_TRUE(t.c[0].WaitNotify(kNtfChatMessage, &chat));
  // Seat 0 has already read the first line, so the next chat it gets shows which of the two later
  // lines went through: the one from seat 2, user 4303.
  ChatNotice n = chat.As<ChatNotice>();
  EXPECT_EQ(n.userId, 4303);
  EXPECT_STREQ(n.text, "other");
}

TEST_F(ServerFaultTest, TableTextReachesTheTableWithItsTextAtByte48) {
  FourSeatTable t;
  ASSERT_TRUE(t.Start(server_->Port(), 4501, 3));
  // The prefix stays zero, so the 4503 seen by the receivers is filled in by the server from the
  // sender's link: 4501 plus seat 2.
  TableTextBody body{};
  strcpy(body.text, "table line");
  ASSERT_TRUE(t.c[2].Request(kReqTableText, &body, sizeof body, false));
  for (int s = 0; s < 4; ++s) {
    TestMessage text;
    ASSERT_TRUE(t.c[s].WaitNotify(kNtfTableText, &text)) << s;
    TableTextBody n = text.As<TableTextBody>();
    EXPECT_EQ(n.prefix.userId, 4503);
    EXPECT_STREQ(n.text, "table line");
  }
}

// The first link is still open when the same user enters again. The server must close the older
// one and keep serving the newer one.
TEST_F(ServerFaultTest, ANewLinkOfTheSameUserTakesOver) {
  TestClient first;
  SafeBoxReply a = EnterAndQuery(first, server_->Port(), 4401);
  EXPECT_EQ(a.userId, 4401);
  TestClient second;
  SafeBoxReply b = EnterAndQuery(second, server_->Port(), 4401);
  EXPECT_EQ(b.userId, 4401);
  EXPECT_TRUE(first.WaitClosed());
  TestMessage version;
  EXPECT_TRUE(second.Request(kReqCheckVersion, nullptr, 0, true, &version));
}

TEST_F(ServerFaultTest, TheTableOfTheEntryIsMadeWhenFirstEntered) {
  // A table id in range is used as given, 57 here. Zero and one past the largest id are both out
  // of range and lead to table 1.
  struct Case {
    int32_t wanted;
    int32_t got;
  } cases[] = {{57, 57}, {0, 1}, {config_.maxTableId + 1, 1}};
  // Each case enters as a new user, so no case depends on where an earlier user was seated.
  int32_t user = 4701;
  for (const Case& k : cases) {
    TestClient c;
    ASSERT_TRUE(c.Connect(server_->Port()));
    auto login = TestClient::LoginBody(user++, k.wanted, 0);
    TestMessage reply, roster;
    ASSERT_TRUE(c.Request(kReqEnterTable, login.data(), login.size(), true,
                          &reply));
    EXPECT_EQ(reply.id, kResultEnterWaiting) << k.wanted;
    ASSERT_TRUE(c.WaitNotify(kNtfTablePlayers, &roster)) << k.wanted;
    EXPECT_EQ(roster.Word(1), k.got) << k.wanted;
  }
}

TEST_F(ServerFaultTest, ChangeTableMovesTheClientAndIsRateLimited) {
  server_->Stop();
  // A full minute, so the second change is certain to fall within the interval however slowly the
  // test runs.
  config_.changeTableIntervalMs = 60000;
  server_ = std::make_unique<ServerHarness>(config_);
  ASSERT_TRUE(server_->Start());
  TestClient c;
  EnterAndQuery(c, server_->Port(), 4501);
  TestMessage roster;
  // The roster of table 1 has to be consumed first; otherwise the wait after the change would
  // return it instead of the one for table 2.
  ASSERT_TRUE(c.WaitNotify(kNtfTablePlayers, &roster));
  EXPECT_EQ(roster.Word(1), 1);
  SeatBody b{};
  TestMessage reply;
  ASSERT_TRUE(c.Request(kReqChangeTable, &b, sizeof b, true, &reply));
  EXPECT_EQ(reply.id, kResultOk);
  ASSERT_TRUE(c.WaitNotify(kNtfTablePlayers, &roster));
  EXPECT_EQ(roster.Word(1), 2);
  ASSERT_TRUE(c.Request(kReqChangeTable, &b, sizeof b, true, &reply));
  EXPECT_EQ(reply.id, kResultChangeTooOften);
}

// A protected account on a server restarted with it; helpers that ask for
// a challenge and take 100 with a key pad result.
class ProtectionTest : public ServerFaultTest {
 protected:
  static constexpr int32_t kUser = 4601;
  static constexpr const char* kDigits = "1234567890";
  // Must run before the other helpers, as client_ is null until then. The configuration receives
  // only the piece sum of the digits, never the digits. Settings changed in config_ beforehand
  // take effect here, and the new client starts on a link with no open challenge.
  void Restart() {
    server_->Stop();
    uint32_t sum = 0;
    ASSERT_TRUE(QefKeyPadPieceSum(kDigits, std::strlen(kDigits), &sum));
    config_.protection[kUser] = sum;
    server_ = std::make_unique<ServerHarness>(config_);
    ASSERT_TRUE(server_->Start());
    client_ = std::make_unique<TestClient>();
    EnterAndQuery(*client_, server_->Port(), kUser);
  }
  void Deposit(int32_t amount) {
    TransferRecord t{};
    t.amount = amount;
    t.direction = kTransferIn;
    TestMessage reply;
    ASSERT_TRUE(client_->Request(kReqDepositSilver, &t, sizeof t, true, &reply));
    ASSERT_EQ(reply.id, kResultOk);
  }
  // Each call opens a new challenge in place of the last one. The check is an EXPECT because
  // gtest's ASSERT macros only work in functions that return void.
  int32_t Challenge() {
    SafeBoxQueryBody q{};
    TestMessage answer;
    EXPECT_TRUE(client_->Request(kReqQueryProtection, &q, sizeof q, true, &answer));
    EXPECT_EQ(answer.id, kResultOk);
    return answer.As<ProtectionReply>().challenge;
  }
  // Returns the result instead of asserting it, since most callers expect a refusal. The amount is
  // fixed at 100, which the balance sums of the tests rely on.
  int32_t Take(int32_t protection) {
    TransferRecord w{};
    w.amount = 100;
    w.direction = kTransferOut;
    w.protection = protection;
    TestMessage answer;
    EXPECT_TRUE(client_->Request(kReqWithdrawSilver, &w, sizeof w, true, &answer));
    return answer.id;
  }
  // Computes the right answer to a challenge from the digits; the tests add 1 to it to get a wrong
  // one.
  static int32_t Result(int32_t challenge) {
    int32_t r = 0;
    EXPECT_TRUE(QefKeyPadResult(kDigits, std::strlen(kDigits), challenge, &r));
    return r;
  }
  int64_t SafeBox() {
    SafeBoxQueryBody q{};
    TestMessage reply;
    EXPECT_TRUE(client_->Request(kReqQuerySafeBox, &q, sizeof q, true, &reply));
    return reply.As<SafeBoxReply>().balance;
  }
  std::unique_ptr<TestClient> client_;
};

TEST_F(ProtectionTest, ATakeNeedsTheKeyPadResultOfTheLastChallenge) {
  Restart();
  Deposit(500);
  EXPECT_EQ(Take(0), kResultBadArgument);  // no challenge asked yet
  int32_t ch = Challenge();
  EXPECT_EQ(Take(Result(ch) + 1), kResultBadArgument);
  // A right result replayed without a new challenge is refused too.
  ch = Challenge();
  EXPECT_EQ(Take(Result(ch)), kResultOk);
  EXPECT_EQ(Take(Result(ch)), kResultBadArgument);
  // Challenges differ (the system's random source).
  EXPECT_NE(Challenge(), Challenge());

  // An account without a password needs no key pad.
  TestClient other;
  // This user has no entry in config_.protection, which is what makes the account unprotected.
  EnterAndQuery(other, server_->Port(), 4602);
  SafeBoxQueryBody q{};
  TestMessage reply;
  ASSERT_TRUE(other.Request(kReqQueryProtection, &q, sizeof q, true, &reply));
  EXPECT_EQ(reply.id, kResultProtectionNone);
}

// The balance reply's word 2 is the link's open challenge: none before
// one is asked, the same however often the balance is asked, none once a
// take used it.
TEST_F(ProtectionTest, TheSafeBoxReplyCarriesTheOpenChallenge) {
  Restart();
  Deposit(500);
  // Asks over the same link that requested the challenge, because the challenge belongs to the
  // link; 0 stands for none open.
  auto challengeInReply = [&] {
    SafeBoxQueryBody q{};
    TestMessage reply;
    EXPECT_TRUE(client_->Request(kReqQuerySafeBox, &q, sizeof q, true, &reply));
    return reply.As<SafeBoxReply>().challenge;
  };
  EXPECT_EQ(0, challengeInReply());
  const int32_t ch = Challenge();
  EXPECT_EQ(ch, challengeInReply());
  EXPECT_EQ(ch, challengeInReply());
  EXPECT_EQ(Take(Result(ch)), kResultOk) << "asking for the balance kept the challenge";
  EXPECT_EQ(0, challengeInReply());
}

TEST_F(ProtectionTest, TheThirdWrongResultLocksTakesAcrossARestart) {
  Restart();
  Deposit(500);
  // Two wrong results, one right, then three wrong: the right one moves 100 and clears the count,
  // so the lock comes on the sixth take, not on the third.
  const int64_t before = SafeBox();
  // A right result between wrong ones starts the count again.
  EXPECT_EQ(Take(Result(Challenge()) + 1), kResultBadArgument);
  EXPECT_EQ(Take(Result(Challenge()) + 1), kResultBadArgument);
  EXPECT_EQ(Take(Result(Challenge())), kResultOk);
  EXPECT_EQ(Take(Result(Challenge()) + 1), kResultBadArgument);
  EXPECT_EQ(Take(Result(Challenge()) + 1), kResultBadArgument);
  EXPECT_EQ(Take(Result(Challenge()) + 1), kResultProtectionLocked);
  // Locked: even the right result moves nothing, before and after a
  // restart of the server.
  EXPECT_EQ(Take(Result(Challenge())), kResultProtectionLocked);
  // The configuration gives the new server the same piece sum but says nothing of the lock, so the
  // lock must come from what the old server stored.
  Restart();
  EXPECT_EQ(Take(Result(Challenge())), kResultProtectionLocked);
  // Only the single right result before the lock moved silver, hence 100 less. The deposit of 50
  // that follows gives before - 100 + 50 = before - 50.
  EXPECT_EQ(SafeBox(), before - 100);
  // Deposits still go in.
  Deposit(50);
  EXPECT_EQ(SafeBox(), before - 50);
}

TEST_F(ProtectionTest, AZeroLockoutLocksNothing) {
  // Set before Restart, which builds the server that reads it.
  config_.protectLockoutS = 0;
  Restart();
  Deposit(500);
  // Three wrong results are what locks the account in the test above. Their results are ignored
  // here; what counts is that the right one afterwards still succeeds.
  for (int i = 0; i < 3; ++i) Take(Result(Challenge()) + 1);
  EXPECT_EQ(Take(Result(Challenge())), kResultOk);
}

}  // namespace

