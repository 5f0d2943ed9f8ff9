// The end of a match hand on the game's view: the hand's result holds the
// frame's event queue, the match result and the match's end that the
// server sends meanwhile wait in it, and the hand-over event the result
// schedules lets them through; the next round's notice goes to the server.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/EventQueue.h"
#include "rules/HandRecords.h"
#include "client/MatchRecords.h"
#include "tests/table_view/ViewFixture.h"

namespace {

class ViewMatchHandTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    host.match = true;
    app->SetMatchMode(true);
    StartFourSeatTable();
    ASSERT_NE(nullptr, frame->GetEventQueue());
    app->link.sent.clear();
  }
  // A hand result whose board stays for the given seconds.
  void EndHand(int32_t waitSeconds) {
    HandResultRecord r{};
    for (int s = 0; s < 4; ++s) {
      for (int k = 0; k < kHandCards; ++k) r.cardsLeft[s][k] = -1;
    }
    r.const5 = waitSeconds;
    ASSERT_TRUE(app->table.LoadHandResult(&r, sizeof r));
    view->ShowHandScores();
  }
  bool Sent(int32_t id) const {
    for (const SentRequest& s : app->link.sent) {
      if (s.id == id) return true;
    }
    return false;
  }
};

TEST_F(ViewMatchHandTest, PlayKeepsTheMatchInfoBox) {
  // The box in the corner shows the match's lines from the deal on, and
  // still shows them once the play begins.
  ASSERT_NE(nullptr, app->MatchSeat(0));
  app->MatchSeat(0)->userId = app->GetUserId();
  auto lines = [&] {
    std::string out;
    if (view->GetInfoBox() == nullptr) return out;
    for (const CanvasInk& k : view->GetInfoBox()->Ink()) {
      if (!k.image) out += k.text + "|";
    }
    return out;
  };
  view->ShowMatchInfoBox();
  const std::string dealt = lines();
  ASSERT_NE(std::string::npos, dealt.find("赛制")) << dealt;
  view->OnPlayBegins();
  RunFor(100);
  EXPECT_EQ(dealt, lines());
}

TEST_F(ViewMatchHandTest, HandOverDeliversTheResultAndTheEndHeldBack) {
  EndHand(1);
  EventQueue* queue = frame->GetEventQueue();
  EXPECT_TRUE(queue->IsBusy()) << "the hand's result holds the queue";
  MatchResultRecord result{};
  result.userId = 500;
  result.rank = 3;
  frame->PostMatchResult(&result, sizeof result);
  uint8_t finished[40] = {};
  frame->PostMatchFinished(finished, sizeof finished);
  EXPECT_EQ(2u, queue->GetQueuedCount());
  RunFor(500);
  EXPECT_EQ(nullptr, frame->GetResultBoard()) << "nothing before the result's seconds are over";
  EXPECT_EQ(2u, queue->GetQueuedCount());
  EXPECT_FALSE(Sent(201221));
  RunFor(700);
  // The hand-over event came: the round's notice is sent and the result
  // board shows; the end of the match follows once the board is done.
  EXPECT_TRUE(Sent(201221));
  ASSERT_NE(nullptr, frame->GetResultBoard());
  EXPECT_TRUE(frame->GetResultBoard()->IsActive());
  EXPECT_EQ("第3名", frame->ResultRankString());
  RunFor(200);
  EXPECT_EQ(0u, queue->GetQueuedCount());
  ASSERT_NE(nullptr, frame->GetCentreAnimation());
  EXPECT_TRUE(frame->GetCentreAnimation()->IsActive());
}

TEST_F(ViewMatchHandTest, HandOverDuringAHandLeavesTheQueueHeld) {
  EndHand(0);
  MatchResultRecord result{};
  frame->PostMatchResult(&result, sizeof result);
  app->table.SetTableFlags(app->table.GetTableFlags() | 0x1);  // a hand in play
  RunFor(300);
  EXPECT_EQ(1u, frame->GetEventQueue()->GetQueuedCount()) << "a hand in play keeps what waits";
  EXPECT_EQ(nullptr, frame->GetResultBoard());
}

}  // namespace
