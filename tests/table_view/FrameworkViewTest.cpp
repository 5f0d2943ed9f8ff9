// The framework's own table view where the game's view replaces it: every
// control's place for three areas with the cards chosen by width alone,
// the throw of a run in the engine's codes with the buttons gone, the
// automatic pass of a short hand, auto-play switched by the server's relay
// with its cool-down, the failed start's box, the table commands'
// pairs, the change of table by room options, and a run laid highest first
// that leaves the hand one card after another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ImageNumber.h"
#include "tests/table_view/ViewPlayFixture.h"
#include "tests/table_view/ViewRecords.h"

namespace {

class FrameworkViewTest : public FrameworkPlayTest {};

TEST_F(FrameworkViewTest, ControlsStandAtTheirPlacesForEachArea) {
  // Width 1001 lies just past the bound at 1000 where the card size changes. The second area also
  // starts away from (0, 0), which shows up a control placed without the area's offset.
  struct Area {
    int32_t left, top, width, height;
  } const areas[] = {{0, 0, 1000, 700}, {200, 30, 1001, 640}, {0, 0, 1600, 900}};
  const double plate = Image("PlayerBoardSmall").height;
  for (const Area& a : areas) {
    SetViewArea(a.left, a.top, a.width, a.height);
    const int32_t L = a.left, T = a.top, R = a.left + a.width, B = a.top + a.height;
    const int32_t cx = L + a.width / 2;
    // Read after SetViewArea, because the card height changes with the area and the button row
    // depends on it.
    const int32_t h = view->GetCard(0)->GetCardHeight();
    const double passHeight = view->GetPassButton()->GetHeight();
    // The row stands above the own cards and the player's plate, with 30 pixels of room and half a
    // button height, as the y is a button's centre. The sum is cut to a whole number before the
    // controls use it.
    const int32_t yb = static_cast<int32_t>(a.height - h + T - plate - 30 - passHeight * 0.5);
    // Throw stands in the middle, with pass and hint 80 pixels to either side. The six sort
    // buttons are 30 pixels apart from the right edge: in a 1000 wide area at 0, "bombs" is at 983
    // and "by size" at 833.
    const struct {
      const char* name;
      SceneObject* object;
      double x, y;
    } expected[] = {
        {"throw", view->GetThrowButton(), double(cx), double(yb)},
        {"pass", view->GetPassButton(), cx - 80.0, double(yb)},
        {"hint", view->GetHintButton(), cx + 80.0, double(yb)},
        {"singles", view->GetSortButton(0), R - 107.0, B - 17.0},
        {"pairs", view->GetSortButton(1), R - 77.0, B - 17.0},
        {"triples", view->GetSortButton(2), R - 47.0, B - 17.0},
        {"bombs", view->GetSortButton(3), R - 17.0, B - 17.0},
        {"by size", view->GetSortButton(4), R - 167.0, B - 17.0},
        {"by count", view->GetSortButton(5), R - 137.0, B - 17.0},
        {"auto-play", view->GetAutoPlayButton(), L + 37.0, B - 18.0},
        {"result", view->GetResultButton(), L + 107.0, B - 18.0},
        {"watch", view->GetWatchButton(), L + 35.0, B - 20.0},
        {"background", view->GetBackground(), double(cx), double(T + a.height / 2)},
        {"pass hint", view->GetPassHint(), double(cx), yb + 28.0},
        {"start", view->GetStartButton(), double(cx), double(T + 3 * a.height / 4)},
    };
    for (const auto& e : expected) {
      ASSERT_NE(e.object, nullptr) << e.name;
      EXPECT_DOUBLE_EQ(e.x, e.object->GetX()) << e.name << " in " << a.width << "x" << a.height;
      EXPECT_DOUBLE_EQ(e.y, e.object->GetY()) << e.name << " in " << a.width << "x" << a.height;
    }
    // The framework's card picks its size by the width alone.
    const int32_t expectHeight = a.width <= 1000 ? 96 : (a.width <= 1400 ? 110 : 132);
    EXPECT_EQ(expectHeight, h) << a.width;
    // The view also hands out the height as a property, which has to agree with the card's.
    EXPECT_EQ(h, view->GetIntProperty(kPropCardHeight)) << a.width;
  }
}

TEST_F(FrameworkViewTest, ThrowOfARunSendsTheEngineCodeAndTheButtonsGo) {
  // A run from 7 down to 3 in mixed suits.
  const std::vector<int32_t> run = {Card(7, 0), Card(6, 1), Card(5, 2), Card(4, 3), Card(3, 0)};
  auto sent = ThrowRun(run, Card(11, 1));
  ASSERT_EQ(1u, sent.size());
  // The size is asserted first, since single words are read from the body below.
  ASSERT_EQ(84u, sent[0]->body.size());
  EXPECT_EQ(kEngRun5, WordOf(sent[0]->body, 12));
  EXPECT_EQ(5, WordOf(sent[0]->body, 15));
  // No card moves before the play notice; the buttons go.
  for (int32_t id : run) EXPECT_EQ(kWidgetHand, Own(id)->kind);
  EXPECT_FALSE(view->GetThrowButton()->IsActive());
}

TEST_F(FrameworkViewTest, ShortHandThatCannotBeatPassesAfterASecond) {
  // Two cards can never beat a triple, so no choice is left to the player.
  Hand({Card(3, 0), Card(4, 1)});
  Trick(3, kEngTriple, {Card(5, 0), Card(5, 1), Card(5, 2)});
  MyTurn();
  // At 900 ms nothing may have been sent yet.
  RunFor(900);
  EXPECT_TRUE(Sent(223000).empty());
  // The answer is scripted before the pass goes out, which happens within the next 200 ms, at 1100
  // ms in all.
  app->link.Reply(10);
  RunFor(200);
  EXPECT_EQ(1u, Sent(223000).size());
}

TEST_F(FrameworkViewTest, AutoPlayFollowsTheServerAndWaitsFiveSeconds) {
  Hand({Card(3, 0)});
  // The toggle just sends the request 19840329; the view's own state stays as it was.
  view->ToggleAutoPlay();
  EXPECT_EQ(std::vector<int32_t>{19840329}, SentGameMessages());
  // Only the relayed message switches the state.
  view->OnAutoPlayOn(2);
  EXPECT_EQ(" <m=zq系统通知> #r游戏托管已启动,单击鼠标解除!\r\n", app->lines.back());
  // Auto-play is now on, so the same toggle asks for the opposite, 19840330.
  view->ToggleAutoPlay();
  EXPECT_EQ((std::vector<int32_t>{19840329, 19840330}), SentGameMessages());
  // Switching off starts the waiting time.
  view->OnAutoPlayOff(2);
  app->lines.clear();
  RunFor(1000);
  view->ToggleAutoPlay();
  ASSERT_EQ(1u, app->lines.size());
  EXPECT_EQ(" <z=zq系统通知> #b您还需要5秒才能再次开启托管功能!\r\n", app->lines[0]);
  // The refused toggle writes its line to the player and sends nothing.
  EXPECT_EQ(2u, SentGameMessages().size());
  // Together with the first 1000 ms this makes 5100, just past the five seconds.
  RunFor(4100);
  view->ToggleAutoPlay();
  EXPECT_EQ(3u, SentGameMessages().size());
}

TEST_F(FrameworkViewTest, OvertimeGoesFromEveryClientAtTheTableALookerOnToo) {
  // Both values of myTable must lead to the same messages.
  for (int32_t myTable : {0, 3}) {
    app->link.sent.clear();
    app->Start().myTable = myTable;
    Hand({Card(3, 0), Card(9, 1)});
    Trick(0, kPlaySingle, {Card(12, 0)});
    app->table.SetSeatOnTurn(1);
    // One second left: the count of seconds past zero starts again.
    view->GetClock()->SetValue(1);
    view->OnClockTick();
    // The tick before the loop used up the last second. These 24 count the time past zero, which
    // brings three messages.
    for (int second = 1; second <= 24; ++second) view->OnClockTick();
    EXPECT_EQ((std::vector<int32_t>{19840327, 19840327, 19840327}), SentGameMessages()) << myTable;
  }
}

TEST_F(FrameworkViewTest, GameRequestAnswersTheResultAndHandsAFlaggedReplyToTheHandler) {
  RecordingNotifyHandler handler(app.get());
  app->notifyHandler = &handler;
  const int32_t seat = 2;
  // Flag 0: sent without waiting.
  EXPECT_EQ(0, view->SendGameRequest(19840325, 0, nullptr, 0));
  // A flag: the reply's result, and its data as a relayed game message.
  app->link.Reply(10, {'a', 'b', 'c'});
  // With a flag set the call returns the reply's own result, here 10, and the handler gets the
  // reply's data under the id 229500.
  EXPECT_EQ(10, view->SendGameRequest(19840329, 4, &seat, 1));
  EXPECT_EQ(std::vector<std::string>{"229500:abc"}, handler.got);
  EXPECT_EQ((std::vector<int32_t>{19840325, 19840329}), SentGameMessages());
  app->link.Fail(ScriptedReply::Kind::kSendFails);
  // A failed send and a missing connection give the same result, 10100, the second even with flag
  // 0.
  EXPECT_EQ(10100, view->SendGameRequest(19840329, 4, &seat, 1));
  app->withConnection = false;
  EXPECT_EQ(10100, view->SendGameRequest(19840325, 0, nullptr, 0));
  // Neither failure reached the handler, which still holds just the one reply.
  EXPECT_EQ(1u, handler.got.size());
  // The handler is a local object, so the app must drop its pointer before the test ends.
  app->notifyHandler = nullptr;
}

TEST_F(FrameworkViewTest, RankingPageRefreshesAtTheHandsStartWithARankingText) {
  std::vector<std::string> clicks;
  WatchPageCommands(&clicks);
  for (const char* text : {"", "http://rank.localhost/"}) {
    clicks.clear();
    app->SetSystemNotice(text, std::strlen(text));
    view->OnHandStart();
    // An empty notice must cause no click at all; one with text causes exactly one refresh.
    EXPECT_EQ(*text != 0 ? std::vector<std::string>{"刷新排名"} : std::vector<std::string>{}, clicks) << text;
  }
}

TEST_F(FrameworkViewTest, FailedStartAtAnOrdinaryTableShowsTheTextAndCloses) {
  app->link.Fail(ScriptedReply::Kind::kSendFails);
  view->OnStartGame();
  ASSERT_EQ(1u, app->boxes.size());
  EXPECT_EQ("请求发送失败。", app->boxes[0]);
  EXPECT_EQ(1, app->closeRequests);
  // Offline nothing shows.
  app->SetOfflineMode(true);
  app->link.Fail(ScriptedReply::Kind::kSendFails);
  view->OnStartGame();
  // The count is still 1 from the first failure, so the offline one added no box.
  EXPECT_EQ(1u, app->boxes.size());
}

TEST_F(FrameworkViewTest, TableCommandsSendTheirPairs) {
  // The first three commands keep the first value at 0 and count the second from 1 to 3; the last
  // sends 1 and 0.
  const struct {
    uint32_t code;
    int32_t a, b;
  } cases[] = {{80000144, 0, 1}, {80000145, 0, 2}, {80000146, 0, 3}, {80000147, 1, 0}};
  for (const auto& c : cases) {
    // The link collects everything sent, so it is emptied before each command is counted.
    app->link.sent.clear();
    app->link.Reply(10);
    EventRecord e = MakeEventRecord(view->GetId(), c.code);
    EXPECT_EQ(1, view->HandleEvent(&e));
    auto sent = Sent(221070);
    ASSERT_EQ(1u, sent.size()) << c.code;
    ASSERT_EQ(40u, sent[0]->body.size());
    EXPECT_EQ(c.a, WordOf(sent[0]->body, 4)) << c.code;
    EXPECT_EQ(c.b, WordOf(sent[0]->body, 5)) << c.code;
  }
  app->link.sent.clear();
  // The code just below the four is still reported as handled, but sends nothing.
  EventRecord none = MakeEventRecord(view->GetId(), 80000143);
  EXPECT_EQ(1, view->HandleEvent(&none));
  EXPECT_TRUE(app->link.sent.empty());
}

TEST_F(FrameworkViewTest, ChangeTableOnlyInRoomsThatAllowIt) {
  // Both bits, 0x80 and 0x40, must be set, as either alone is refused. 0xC2 has both and is
  // refused as well, because of the added bit 0x02.
  const struct {
    int32_t optionsEx;
    bool sent;
  } cases[] = {{0xC0, true}, {0x40, false}, {0x80, false}, {0xC2, false}};
  for (const auto& c : cases) {
    app->link.sent.clear();
    app->Room().optionsEx = c.optionsEx;
    app->link.Reply(10);
    view->ChangeTable();
    EXPECT_EQ(c.sent, !app->link.sent.empty()) << c.optionsEx;
    if (c.sent) {
      EXPECT_EQ(201300, app->link.sent[0].id);
      // After the change the player has to be able to start again at the new table.
      EXPECT_TRUE(view->GetStartButton()->IsActive());
    }
  }
}

TEST_F(FrameworkViewTest, RunLiesHighestFirstAndMovesOneAfterAnother) {
  // Seat 3 holds ten cards known just by their backs; laying them out gives each a place to start
  // its move from.
  Backs(3, 100, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  view->LayoutSeatCards(3);
  const std::vector<int32_t> run = {Card(5, 0), Card(1, 1), Card(3, 2), Card(2, 3), Card(4, 0)};
  // Seat 3 plays, seat 2 is next and has 15 seconds, which the last checks of the test look for.
  const Record r = Play(3, 2, 15, kEngRun5, run);
  view->OnPlayNotify(r.bytes.data(), r.bytes.size());
  // Slot 0 is the seat, slot 1 the type of play, and the cards start at slot 5.
  const int32_t* trick = view->GetTrickRecord();
  EXPECT_EQ(3, trick[0]);
  EXPECT_EQ(kEngRun5, trick[1]);
  const std::vector<int32_t> expect = {Card(5, 0), Card(4, 0), Card(3, 2), Card(2, 3), Card(1, 1)};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(expect[i], trick[5 + i]) << i;
  auto played = Cards(3, kWidgetPlayed);
  ASSERT_EQ(5u, played.size());
  // Five of the ten backs became the played cards; the other five stay in the hand.
  EXPECT_EQ(5u, Cards(3, kWidgetHand).size());
  // The order in which Cards returns them is not relied on; the index gives the order in which
  // they lie.
  std::sort(played.begin(), played.end(), [](auto* a, auto* b) { return a->index < b->index; });
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(expect[i], played[i]->cardId);
    EXPECT_EQ(1, played[i]->faceUp);
    EXPECT_EQ(1, played[i]->moving);
  }
  std::vector<double> start;
  for (auto* c : played) start.push_back(c->GetX());
  // The first card leaves at once, the third 60 ms after the notice.
  Tick(20);
  // Two ticks of 20 ms make 40, so the first card is on its way and the third, due at 60, has not
  // moved.
  Tick(20);
  EXPECT_NE(start[0], played[0]->GetX());
  EXPECT_EQ(start[2], played[2]->GetX());
  RunFor(3000);
  for (auto* c : played) {
    // Each card ends its move by clearing moving and standing at its stored place, as the move-end
    // event does for a single card.
    EXPECT_EQ(0, c->moving);
    EXPECT_EQ(c->posX, int32_t(c->GetX()));
  }
  EXPECT_EQ(2, app->table.GetSeatOnTurn());
  EXPECT_EQ(15, view->GetClock()->GetValue());
  EXPECT_EQ(1, view->GetBoard(0)->GetTurnMark());
  EXPECT_EQ(15, view->GetSeatPlayRecord(2)[0]);
}

}  // namespace
