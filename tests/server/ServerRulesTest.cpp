// Requests that the server refuses or corrects, at a table of four test
// clients so that no seat moves by itself.
#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>
#include <vector>

#include "client/GameProtocol.h"
#include "rules/CardModel.h"
#include "rules/HandRecords.h"
#include "tests/server/FourSeatTable.h"
#include "tests/server/HandPlayer.h"
#include "tests/server/ServerHarness.h"
#include "tests/server/TestClient.h"

namespace {

// Sends requests into a running hand and checks both the answer to the sender and what the other
// seats are told. SetUp starts a server and seats four clients at table 3, whose user ids are 3001
// plus their seat. turn_ is the seat on turn at that moment and does not follow later plays, so a
// test that goes on after a throw has to read the next seat from the play it received. Refusals
// are checked twice where it matters: by the reply id, and by waiting a short time for a
// notification that must not come.
class ServerRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ServerConfig config = ServerHarness::FastConfig();
    // Set before the first assertion, because TearDown runs even when SetUp fails and uses server_
    // without a check.
    server_ = std::make_unique<ServerHarness>(config);
    ASSERT_TRUE(server_->Start());
    ASSERT_TRUE(table_.Start(server_->Port(), 3001, 3));
    turn_ = table_.turn;
  }
  void TearDown() override { server_->Stop(); }

  // A single of the given card for seat `namedSeat`, sent by client `from`.
  int32_t ThrowSingle(int from, int namedSeat, int32_t card,
                      int32_t type = kPlaySingle, int32_t value = 0) {
    // The sending connection and the seat named in the body are separate arguments, so that a test
    // can make them disagree.
    ThrowBody body{};
    body.words[ThrowMessage::kSeat] = namedSeat;
    body.play = PlayRecord::Empty();
    body.play.type = type;
    body.play.value = value;
    body.play.length = 1;
    body.play.cards[0] = card;
    TestMessage reply;
    // Only the fixed part and four bytes for the single card are sent, not the whole ThrowBody.
    // The result is the id of the answer, or -1 when the request failed or no answer came in time.
    if (!c_[from].Request(kReqPlay, &body, kThrowBodyFixed + 4, true, &reply))
      return -1;
    return reply.id;
  }

  int32_t AnyPlainCard(int seat) { return table_.AnyPlainCard(seat); }

  // Whether client `seat` receives a play notification within a while.
  bool SeesPlay(int seat, TestMessage* play, int ms = 300) {
    // A play that is already queued is returned at once; otherwise a test that expects false
    // spends the whole of `ms` here.
    return c_[seat].WaitNotify(kNtfPlay, play, ms);
  }

  std::unique_ptr<ServerHarness> server_;
  FourSeatTable table_;
  // The same connections as in table_, not copies: c_[seat] is table_.c[seat].
  TestClient (&c_)[4] = table_.c;
  int turn_ = -1;
};

TEST_F(ServerRulesTest, RefusesThrowsThatTheRulesRefuse) {
  int other = (turn_ + 1) % 4;
  struct Case {
    const char* what;
    int from;
    int32_t card;
    int32_t type;
  } cases[] = {
      {"out of turn", other, AnyPlainCard(other), kPlaySingle},
      {"card not held", turn_, AnyPlainCard(other), kPlaySingle},
      {"card id out of range", turn_, 999, kPlaySingle},
  };
  // Each sender names its own seat, so the refusal comes from the turn or the card. A refused
  // throw leaves the turn where it was, which lets all the cases run in one hand.
  for (const Case& c : cases) {
    EXPECT_NE(ThrowSingle(c.from, c.from, c.card, c.type), kResultOk) << c.what;
    TestMessage play;
    EXPECT_FALSE(SeesPlay(turn_, &play, 100)) << c.what;
  }
}

// Nothing has been played yet, so the seat on turn has the lead and no play that it could pass on.
TEST_F(ServerRulesTest, LeaderMayNotPass) {
  PassBody pass{};
  pass.seat = turn_;
  TestMessage reply;
  ASSERT_TRUE(c_[turn_].Request(kReqPass, &pass, sizeof pass, true, &reply));
  EXPECT_NE(reply.id, kResultOk);
  TestMessage note;
  EXPECT_FALSE(c_[turn_].WaitNotify(kNtfPass, &note, 200));
}

TEST_F(ServerRulesTest, ForgedPlayValueIsReplacedByTheRecognisedPlay) {
  int32_t card = AnyPlainCard(turn_);
  ASSERT_EQ(ThrowSingle(turn_, turn_, card, kPlaySingle, 0x7fffffff),
            kResultOk);
  TestMessage play;
  ASSERT_TRUE(SeesPlay((turn_ + 2) % 4, &play));
  // The reply carries only an id, so the corrected record is read from what another seat received.
  // 0x7fffffff is the largest int32: relayed as sent, no later play could have a greater value.
  ThrowMessage t = play.As<ThrowMessage>();
  EXPECT_EQ(t.words[ThrowMessage::kSeat], turn_);
  EXPECT_EQ(t.play.cards[0], card);
  EXPECT_NE(t.play.value, 0x7fffffff);
  EXPECT_NE(t.play.mask, 0);
}

TEST_F(ServerRulesTest, ForgedPlayTypeNeverReachesTheTable) {
  int32_t card = AnyPlainCard(turn_);
  int32_t result = ThrowSingle(turn_, turn_, card, kPlayBomb, 0x7fffffff);
  TestMessage play;
  bool seen = SeesPlay((turn_ + 1) % 4, &play);
  // The server may refuse the throw or correct it. Either passes, as long as the table sees a play
  // exactly when the request was granted and then sees it as a single.
  EXPECT_EQ(seen, result == kResultOk);
  if (seen) {
    EXPECT_EQ(play.As<ThrowMessage>().play.type, kPlaySingle);
    EXPECT_NE(play.As<ThrowMessage>().play.value, 0x7fffffff);
  }
}

TEST_F(ServerRulesTest, SeatNumberOfTheBodyIsIgnored) {
  int other = (turn_ + 1) % 4;
  // The seat on turn names another seat: the throw is its own.
  int32_t card = AnyPlainCard(turn_);
  ASSERT_EQ(ThrowSingle(turn_, other, card), kResultOk);
  TestMessage play;
  ASSERT_TRUE(SeesPlay(other, &play));
  EXPECT_EQ(play.As<ThrowMessage>().words[ThrowMessage::kSeat], turn_);
  // A seat not on turn that names the seat on turn acts for itself only.
  int next = play.As<ThrowMessage>().words[ThrowMessage::kNextSeat];
  // The seat on turn is taken from the play, since turn_ is out of date after the throw. If the
  // next seat is 3, notOnTurn is (3 + 2) % 4 = 1.
  int notOnTurn = (next + 2) % 4;
  EXPECT_NE(ThrowSingle(notOnTurn, next, AnyPlainCard(notOnTurn)), kResultOk);
  PassBody pass{};
  pass.seat = next;
  TestMessage reply;
  ASSERT_TRUE(c_[notOnTurn].Request(kReqPass, &pass, sizeof pass, true, &reply));
  EXPECT_NE(reply.id, kResultOk);
  TestMessage note;
  // Had the server believed the seat in the body, the pass would have counted for `next` and been
  // announced.
  EXPECT_FALSE(c_[next].WaitNotify(kNtfPass, &note, 200));
}

TEST_F(ServerRulesTest, LookerOnGetsNoCardsOfTheRunningHand) {
  TestClient looker;
  ASSERT_TRUE(looker.Connect(server_->Port()));
  // Names seat 2 of table 3, which a test client already holds while the hand runs, so the answer
  // is the card block of the running hand.
  auto login = TestClient::LoginBody(3100, 3, 2, 3);
  TestMessage reply;
  ASSERT_TRUE(
      looker.Request(kReqEnterTable, login.data(), login.size(), true, &reply));
  ASSERT_EQ(reply.id, kResultEnterRunning);
  ASSERT_EQ(reply.data.size(), sizeof(CardBlock));
  CardBlock block = reply.As<CardBlock>();
  int hidden = 0;
  for (const DealRecord& d : block.deal)
    if (d.state == kCardInHand) {
      // The record still says that the card is in a hand, but its id is masked with -1.
      EXPECT_EQ(d.card, -1);
      ++hidden;
    }
  // No card has been thrown in this test, so the count covers all four hands in full.
  EXPECT_EQ(hidden, 164);
  for (int32_t c : block.header.seatCards) EXPECT_EQ(c, -1);
  // The looker-on may not play.
  ThrowBody body{};
  body.play = PlayRecord::Empty();
  body.play.type = kPlaySingle;
  body.play.length = 1;
  // A card that the seat on turn could throw, so the refusal is due to the sender.
  body.play.cards[0] = AnyPlainCard(turn_);
  ASSERT_TRUE(looker.Request(kReqPlay, &body, kThrowBodyFixed + 4, true, &reply));
  EXPECT_NE(reply.id, kResultOk);
}

TEST_F(ServerRulesTest, LeavingIsRefusedWhileTheHandRuns) {
  LeaveRecord leave{};
  leave.userId = 3001;
  TestMessage reply;
  ASSERT_TRUE(c_[0].Request(kReqLeave, &leave, sizeof leave, true, &reply));
  EXPECT_EQ(reply.id, kResultLeaveRefused);
}

// A client that sends its leave notice in the middle of a hand goes anyway:
// the rules settle it as a leaver, the table hears that the game is over
// and who left, the leaver's loss goes to the others and no silver is made
// or lost.
TEST_F(ServerRulesTest, ALeaverOfTheRunningHandIsSettled) {
  const std::vector<int64_t> before = server_->SilverOfFour(3001);
  const int leaver = (turn_ + 1) % 4;
  LeaveRecord leave{};
  leave.userId = 3001 + leaver;
  ASSERT_TRUE(c_[leaver].Request(kReqLeaveNotice, &leave, sizeof leave, false));
  GameAbandonedNotice told{};
  for (int s = 0; s < 4; ++s) {
    TestMessage over;
    ASSERT_TRUE(c_[s].WaitNotify(kNtfGameAbandoned, &over)) << s;
    ASSERT_EQ(over.data.size(), sizeof(GameAbandonedNotice));
    // Kept after the loop, where the leaver's silver is checked against it; the values come from
    // the last seat's notice.
    told = over.As<GameAbandonedNotice>();
    EXPECT_EQ(told.seat, leaver);
    EXPECT_EQ(told.userId, 3001 + leaver);
    EXPECT_EQ(told.forced, 1);
    EXPECT_EQ(told.tableId, 3);
    EXPECT_EQ(told.scoreChange, -2);
    EXPECT_LT(told.silverChange, 0);
    if (s == leaver) continue;
    // (The bots that left the seats of the clients were told first.)
    TestMessage left;
    int seatLeft = -1;
    // seatLeft starts at -1, which is no seat, so at least one notice is read, and at most eight.
    for (int k = 0; k < 8 && seatLeft != leaver; ++k) {
      ASSERT_TRUE(c_[s].WaitNotify(kNtfPlayerLeft, &left)) << s;
      seatLeft = left.As<PlayerLeftNotice>().seat;
    }
    EXPECT_EQ(seatLeft, leaver) << s;
    EXPECT_EQ(left.As<PlayerLeftNotice>().userId, 3001 + leaver) << s;
  }
  const std::vector<int64_t> after = server_->SilverOfFour(3001);
  // silverChange is negative for the leaver, so adding it gives the lower balance.
  EXPECT_EQ(after[leaver], before[leaver] + told.silverChange);
  int64_t sumBefore = 0, sumAfter = 0;
  for (int s = 0; s < 4; ++s) {
    sumBefore += before[s];
    sumAfter += after[s];
    if (s != leaver) {
      EXPECT_GT(after[s], before[s]) << s;
    }
  }
  EXPECT_EQ(sumAfter, sumBefore);
  // The hand is over: nobody plays on in it.
  const int next = (leaver + 1) % 4;
  EXPECT_NE(ThrowSingle(next, next, AnyPlainCard(next)), kResultOk);
}

// A game message of the seat on turn (229510).
void SendGameMessage(TestClient& c, int32_t id) {
  // Only the message id is filled in. The header names no user, so the server has to find the
  // acting seat from the connection.
  TableActionHeader h{};
  h.messageId = id;
  c.Request(kReqTableAction, &h, sizeof h, false);
}

TEST_F(ServerRulesTest, OvertimeOfTheSeatOnTurnIsPlayedForIt) {
  SendGameMessage(c_[turn_], kMsgOvertime);
  TestMessage play;
  // No throw is requested here: the server makes the play itself, hence the longer wait.
  ASSERT_TRUE(SeesPlay((turn_ + 1) % 4, &play, 2000));
  EXPECT_EQ(play.As<ThrowMessage>().words[ThrowMessage::kSeat], turn_);
}

TEST_F(ServerRulesTest, AutoPlayIsRelayedAndTheServerPlaysForTheSeat) {
  SendGameMessage(c_[turn_], kMsgAutoPlayOn);
  int other = (turn_ + 2) % 4;
  TestMessage relay;
  ASSERT_TRUE(c_[other].WaitNotify(kNtfTableAction, &relay));
  EXPECT_EQ(relay.Word(2), kMsgAutoPlayOn);
  EXPECT_EQ(relay.Word(5), turn_);
  TestMessage play;
  // WaitNotify leaves other notifications queued, so this finds the play even if it arrived before
  // the relay.
  ASSERT_TRUE(SeesPlay(other, &play, 2000));
  EXPECT_EQ(play.As<ThrowMessage>().words[ThrowMessage::kSeat], turn_);
}

TEST_F(ServerRulesTest, QueryGameRunningAnswersWithoutData) {
  SeatBody b{};
  TestMessage reply;
  ASSERT_TRUE(c_[1].Request(kReqQueryGameRunning, &b, sizeof b, true, &reply));
  EXPECT_EQ(reply.id, kResultGameRunning);
  EXPECT_TRUE(reply.data.empty());
}

TEST_F(ServerRulesTest, SafeBoxRefusesTransfersWhileTheHandRuns) {
  for (int32_t id : {int32_t(kReqDepositSilver), int32_t(kReqWithdrawSilver)}) {
    TransferRecord t{};
    t.amount = 10;
    // The direction matches the request, so the running hand is what is left to refuse.
    t.direction = id == kReqDepositSilver ? kTransferIn : kTransferOut;
    TestMessage reply;
    ASSERT_TRUE(c_[0].Request(id, &t, sizeof t, true, &reply));
    EXPECT_EQ(reply.id, kResultTransferWhilePlaying) << id;
  }
}

}  // namespace
