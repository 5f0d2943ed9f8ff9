// A whole hand against three bots of the stand-in server, recorded at test
// time: a protocol client takes seat 2 on loopback and plays the hand (the
// lowest single when it leads, else a pass); every notification it
// received is then handed, in order, to the client core's notification
// handler over the table view. After each one the view must agree with the
// hand as the notifications tell it: the own cards face up, the others'
// counts face down, the cards each play put on the table, the seat on turn
// with its board's mark and the clock's seconds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <unistd.h>

#include "app/CGameTableEvents.h"
#include "client/GameProtocol.h"
#include "engine/widgets/ImageNumber.h"
#include "rules/GameMessages.h"
#include "rules/HandRecords.h"
#include "tests/server/HandPlayer.h"
#include "tests/server/ServerHarness.h"
#include "tests/server/TestClient.h"
#include "tests/server/TestFiles.h"
#include "tests/table_view/ViewFixture.h"

namespace {

constexpr int32_t kUser = 1001;
constexpr int32_t kTable = 1;
constexpr int32_t kOwnSeat = 2;

struct Recording {
  std::vector<uint8_t> entry;  // the table record of the entry reply
  std::vector<TestMessage> notes;
};

// Plays one hand at the stand-in server and keeps what the seat received.
void RecordHand(Recording* out) {
  const TestFolderGuard folder(MakeOwnTempFolder("hwmb-view-hand"));
  ServerConfig config = ServerHarness::FastConfig();
  config.dataFolder = folder.path();
  ServerHarness server(config);
  ASSERT_TRUE(server.Start());
  TestClient client;
  ASSERT_TRUE(client.Connect(server.Port()));
  TestMessage reply;
  ASSERT_TRUE(client.Request(kReqCheckVersion, nullptr, 0, true, &reply));
  const std::vector<uint8_t> login = TestClient::LoginBody(kUser, kTable, kOwnSeat);
  ASSERT_TRUE(client.Request(kReqEnterTable, login.data(), login.size(), true, &reply));
  ASSERT_EQ(kResultEnterWaiting, reply.id);
  out->entry = reply.data;
  SeatBody ready{};
  ready.prefix.seat = kOwnSeat;
  client.Request(kReqReady, &ready, sizeof ready, false);
  HandPlayer player(client, kOwnSeat);
  for (int elapsed = 0; elapsed < 30000 && !player.Over();) {
    TestMessage m;
    if (client.NextNotify(&m, 20)) {
      out->notes.push_back(m);
      player.Take(m);
      if (m.id == kNtfGameStarted) player.SendDealDone();
    } else {
      elapsed += 20;
    }
    if (player.MyTurn() && player.Act(true) != kResultOk) player.Act(false);
  }
  ASSERT_TRUE(player.Over()) << "the hand did not end";
  ASSERT_TRUE(player.Problems().empty()) << player.Problems().front();
  server.Stop();
}

// The hand as the notifications tell it.
struct HandModel {
  std::set<int32_t> own;
  int32_t left[4] = {0, 0, 0, 0};
  int32_t turn = -1;
  int32_t firstTurn = -1;  // the header's seat on turn, once play begins
  bool dealt = false;
};

class ViewRecordedHandTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    StartTable(1000, 760);
    app->Start().userId = kUser;
    app->Start().mySeat = kOwnSeat;
    app->Table().tableId = kTable;
    app->Table().playerCount = 4;
    SetViewArea(0, 0, 1000, 700);
  }
  // The view against the model after notification k.
  void Check(const HandModel& m, size_t k, const TestMessage& note) {
    const std::string at = "notification " + std::to_string(k) + " (" + std::to_string(note.id) + ")";
    std::set<int32_t> own;
    for (CardHandView* c : Cards(kOwnSeat, kWidgetHand)) {
      own.insert(c->cardId);
      EXPECT_EQ(1, c->faceUp) << at;
      EXPECT_EQ(0, c->screenPos) << at;
    }
    EXPECT_EQ(m.own, own) << at;
    for (int32_t s = 0; s < 4; ++s) {
      if (s == kOwnSeat) continue;
      const std::vector<CardHandView*> hand = Cards(s, kWidgetHand);
      EXPECT_EQ(size_t(m.left[s]), hand.size()) << at << ", seat " << s;
      for (CardHandView* c : hand) {
        EXPECT_EQ(0, c->faceUp) << at;
        EXPECT_EQ(view->SeatToViewPos(s), c->screenPos) << at;
      }
    }
    if (note.id == kNtfPlay) {
      const ThrowMessage t = note.As<ThrowMessage>();
      const int32_t s = t.words[ThrowMessage::kSeat];
      std::set<int32_t> played, onTable;
      for (int i = 0; i < t.play.length; ++i) played.insert(t.play.cards[i]);
      for (CardHandView* c : Cards(s, kWidgetPlayed)) {
        onTable.insert(c->cardId);
        EXPECT_EQ(1, c->faceUp) << at;
      }
      EXPECT_EQ(played, onTable) << at;
      if (t.words[ThrowMessage::kNextSeat] != -1) {
        EXPECT_EQ(t.words[ThrowMessage::kTimeLimit], view->GetClock()->GetValue()) << at;
      }
    }
    if (m.turn >= 0 && note.id != kNtfHandEnded) {
      EXPECT_EQ(m.turn, app->table.GetSeatOnTurn()) << at;
      for (int32_t p = 0; p < 4; ++p) {
        EXPECT_EQ(view->ViewPosToSeat(p) == m.turn ? 1 : 0, view->GetBoard(p)->GetTurnMark())
            << at << ", position " << p;
      }
    }
  }
};

TEST_F(ViewRecordedHandTest, TheViewFollowsAWholeHandAgainstThreeBots) {
  Recording rec;
  RecordHand(&rec);
  if (HasFatalFailure()) return;
  ASSERT_GT(rec.notes.size(), 20u);
  app->table.CopyTableRecord(rec.entry.data(), int32_t(rec.entry.size()));
  CGameNotifyHandler handler(app.get());
  HandModel m;
  size_t plays = 0, ownPlays = 0;
  for (size_t k = 0; k < rec.notes.size(); ++k) {
    const TestMessage& note = rec.notes[k];
    handler.Dispatch(note.id, note.data.data(), note.data.size());
    handler.AfterDispatch(note.id, note.data.data(), note.data.size());
    Settle();
    switch (note.id) {
      case kNtfGameStarted: {
        const HandHeaderRecord h = note.As<HandHeaderRecord>();
        m.own.clear();
        for (int32_t c : h.seatCards) {
          if (c != -1) m.own.insert(c);
        }
        for (int32_t& n : m.left) n = kHandCards;
        m.turn = -1;
        m.firstTurn = h.turnSeat;
        m.dealt = true;
        // The deal runs a round of four cards every 60 ms.
        RunFor(41 * 60 + 200);
        break;
      }
      case kNtfTableAction: {
        // Play begins some seconds after the bombs were shown.
        if (note.Word(2) == kMsgBombsShown) {
          RunFor(5100);
          m.turn = m.firstTurn;
        }
        break;
      }
      case kNtfPlay: {
        const ThrowMessage t = note.As<ThrowMessage>();
        const int32_t s = t.words[ThrowMessage::kSeat];
        ASSERT_TRUE(s >= 0 && s < 4);
        for (int i = 0; i < t.play.length; ++i) {
          if (s == kOwnSeat) m.own.erase(t.play.cards[i]);
        }
        m.left[s] -= t.play.length;
        ownPlays += s == kOwnSeat ? 1 : 0;
        if (t.words[ThrowMessage::kNextSeat] != -1) m.turn = t.words[ThrowMessage::kNextSeat];
        ++plays;
        break;
      }
      case kNtfPass: {
        const PassMessage p = note.As<PassMessage>();
        m.turn = p.words[PassMessage::kNextSeat];
        break;
      }
      default:
        break;
    }
    if (m.dealt) Check(m, k, note);
    if (HasFailure()) return;
  }
  EXPECT_GT(plays, 4u);
  EXPECT_GT(ownPlays, 0u);
  EXPECT_EQ(kNtfHandEnded, rec.notes.back().id);
}

}  // namespace
