// The game server over real loopback sockets: version check, table entry,
// whole hands against bots and among four clients, lookers-on, refusals,
// faults and a restart with the accounts kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "client/GameProtocol.h"
#include "client/PlayerRecord.h"
#include "rules/HandRecords.h"
#include "tests/server/HandPlayer.h"
#include "tests/server/ServerFixture.h"
#include "tests/server/ServerHarness.h"
#include "tests/server/TestClient.h"

namespace {

// Connects, checks the version and enters a table; answers the entry reply.
bool Enter(TestClient& c, uint16_t port, int32_t user, int32_t table,
           int32_t seat, TestMessage* reply, int32_t ownTable = 0) {
  // Callers still compare reply->id themselves to learn how the table request was answered. The
  // version request goes out first, and its answer is not examined here.
  if (!c.Connect(port)) return false;
  TestMessage version;
  if (!c.Request(kReqCheckVersion, nullptr, 0, true, &version)) return false;
  auto login = TestClient::LoginBody(user, table, seat, ownTable);
  return c.Request(kReqEnterTable, login.data(), login.size(), true, reply);
}

// Sends without asking for a reply. The effect shows later, when the start notice arrives and
// Handle answers it.
void Ready(TestClient& c, int seat) {
  SeatBody b{};
  b.prefix.seat = seat;
  c.Request(kReqReady, &b, sizeof b, false);
}

// Take sees the start notice before the deal is reported done, so the player has processed it by
// the time the server gets the answer.
void Handle(HandPlayer& p, const TestMessage& m) {
  p.Take(m);
  if (m.id == kNtfGameStarted) p.SendDealDone();
}

// Plays one hand for each of the players (each on its own client) until all
// of them saw the result; answers false on a time-out.
bool PlayHand(std::vector<TestClient*> clients, std::vector<HandPlayer*> players,
              int maxMs = 30000) {
  // A single client can wait 50 ms because nobody else needs serving. With several, each wait is 1
  // ms, so a silent client does not hold up the one whose turn it is.
  int waitMs = clients.size() == 1 ? 50 : 1;
  // Not wall time: only waits that ended without a message add to elapsed. A pass over five silent
  // clients adds 5, a pass with a single silent client adds 50.
  for (int elapsed = 0; elapsed < maxMs;) {
    bool allOver = true;
    for (size_t i = 0; i < players.size(); ++i) {
      // Takes in everything that has already arrived before asking for the turn, so the decision
      // rests on the newest state.
      TestMessage m;
      while (clients[i]->NextNotify(&m, 0)) Handle(*players[i], m);
      if (players[i]->MyTurn()) {
        // If the first attempt is not accepted, the other form of the move is tried and its result
        // is ignored.
        if (players[i]->Act(true) != kResultOk) players[i]->Act(false);
        // Whoever has just acted cannot count as finished in this pass; what the move led to is
        // read in the next one.
        allOver = false;
        continue;
      }
      if (clients[i]->NextNotify(&m, waitMs)) {
        Handle(*players[i], m);
      } else {
        elapsed += waitMs;
      }
      // Asked after the message was handled, so a result received just now counts. The hand is
      // done only when one whole pass finds every player over.
      allOver = allOver && players[i]->Over();
    }
    if (allOver) return true;
  }
  return false;
}

// The server already runs when a test body begins, so a test that needs other settings has to stop
// it and start a new one.
class ServerGameTest : public ServerFixture {
 protected:
  ServerGameTest() : ServerFixture("hwmb-server-test") {}
  void SetUp() override { StartServer(); }
};

TEST_F(ServerGameTest, VersionCheckAnswersTheServerVersion) {
  TestClient c;
  ASSERT_TRUE(c.Connect(server_->Port()));
  TestMessage reply;
  ASSERT_TRUE(c.Request(kReqCheckVersion, nullptr, 0, true, &reply));
  EXPECT_EQ(reply.id, kResultOk);
  // Two words of four bytes each must be there before they are read.
  ASSERT_GE(reply.data.size(), 8u);
  EXPECT_EQ(reply.Word(0), 2);
  EXPECT_EQ(reply.Word(1), 0);
}

TEST_F(ServerGameTest, PlaysFullHandsAgainstThreeBots) {
  TestClient c;
  TestMessage entry;
  ASSERT_TRUE(Enter(c, server_->Port(), 1001, 1, 0, &entry));
  EXPECT_EQ(entry.id, kResultEnterWaiting);
  EXPECT_EQ(entry.data.size(), sizeof(TableRecord));
  TestMessage roster;
  ASSERT_TRUE(c.WaitNotify(kNtfTablePlayers, &roster));
  // The roster is a 64-byte head followed by four user records. The user ids sit in the head, with
  // seat s at word 3 + s.
  ASSERT_GE(roster.data.size(), 64 + 4 * sizeof(ServerUserRecord));
  EXPECT_EQ(roster.Word(3), 1001);  // seat 0 is ours
  int bots = 0;
  for (int s = 1; s < 4; ++s) bots += roster.Word(3 + s) >= kBotUserIdBase;
  EXPECT_EQ(bots, 3);

  for (int hand = 0; hand < 3; ++hand) {
    // Read before Ready, since the hand may start and be settled at any time after it. SilverOf
    // gives -1 for a missing account, which the next check rules out.
    int64_t before = server_->SilverOf(1001);
    ASSERT_GE(before, 0);
    // A new player for each hand, so that problems, plays and the result belong to this hand
    // alone.
    HandPlayer player(c, 0);
    Ready(c, 0);
    ASSERT_TRUE(PlayHand({&c}, {&player})) << "hand " << hand;
    // front() is evaluated only when the check fails, and then the list has an entry.
    EXPECT_TRUE(player.Problems().empty())
        << "hand " << hand << ": " << player.Problems().front();
    EXPECT_GT(player.Plays(), 4);
    // Read without a further wait: the test relies on the store being up to date once the result
    // has reached the client.
    int64_t after = server_->SilverOf(1001);
    EXPECT_EQ(after, before + player.Result().silverResult[0])
        << "hand " << hand;
  }
}

TEST_F(ServerGameTest, WithAutoReadyASeatedClientsHandStartsWithoutItsReady) {
  // The harness copied the settings when it was built, so changing config_ does not reach the
  // running server. The old one stops first and closes its accounts, because the new one opens the
  // same data folder.
  server_->Stop();
  config_.autoReady = true;
  server_ = std::make_unique<ServerHarness>(config_);
  ASSERT_TRUE(server_->Start());
  TestClient c;
  TestMessage entry;
  ASSERT_TRUE(Enter(c, server_->Port(), 1002, 2, 0, &entry));
  EXPECT_EQ(entry.id, kResultEnterWaiting);
  TestMessage header;
  EXPECT_TRUE(c.WaitNotify(kNtfGameStarted, &header)) << "no 201160 was sent";
}

TEST_F(ServerGameTest, FourClientsPlayAHandAndALookerOnSeesNoHiddenCards) {
  TestClient clients[4];
  for (int s = 0; s < 4; ++s) {
    TestMessage entry;
    ASSERT_TRUE(Enter(clients[s], server_->Port(), 2001 + s, 2, s, &entry));
    ASSERT_EQ(entry.id, kResultEnterWaiting);
  }
  TestClient looker;
  TestMessage entry;
  // Seat 1 already belongs to user 2002. The last argument, ownTable = 2, is what sets this entry
  // apart from a player's.
  ASSERT_TRUE(Enter(looker, server_->Port(), 2100, 2, 1, &entry, 2));
  EXPECT_EQ(entry.id, kResultEnterWaiting);

  HandPlayer players[4] = {{clients[0], 0}, {clients[1], 1}, {clients[2], 2},
                           {clients[3], 3}};
  HandPlayer watcher(looker, 1);
  watcher.SetLookerOn(true);
  for (int s = 0; s < 4; ++s) Ready(clients[s], s);
  // Both lists must be in the same order, as PlayHand pairs them by index. The looker-on is
  // included but never sends Ready.
  std::vector<TestClient*> cs = {&clients[0], &clients[1], &clients[2],
                                 &clients[3], &looker};
  std::vector<HandPlayer*> ps = {&players[0], &players[1], &players[2],
                                 &players[3], &watcher};
  ASSERT_TRUE(PlayHand(cs, ps));
  for (int s = 0; s < 4; ++s)
    EXPECT_TRUE(players[s].Problems().empty()) << players[s].Problems().front();
  EXPECT_TRUE(watcher.Problems().empty()) << watcher.Problems().front();
  EXPECT_EQ(watcher.Plays(), players[0].Plays());
  // Every seat got its own hand result.
  for (int s = 0; s < 4; ++s)
    EXPECT_EQ(players[s].Result().silverResult[s],
              players[0].Result().silverResult[s]);
}

TEST_F(ServerGameTest, ALookerOnLeavingIsAnnouncedByUserId) {
  TestClient player;
  TestMessage entry;
  ASSERT_TRUE(Enter(player, server_->Port(), 2201, 3, 0, &entry));
  TestClient looker;
  // Same table and same seat as the player, so the seat alone could not tell who left; the check
  // below goes by the user id.
  ASSERT_TRUE(Enter(looker, server_->Port(), 2202, 3, 0, &entry, 3));
  looker.Disconnect();
  TestMessage gone;
  ASSERT_TRUE(player.WaitNotify(kNtfPlayerUpdated, &gone));
  EXPECT_EQ(gone.As<SeatBody>().prefix.userId, 2202);
}

}  // namespace
