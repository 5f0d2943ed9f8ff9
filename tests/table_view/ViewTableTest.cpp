// Start, table commands, watching and the information boxes: the start
// paths and the failed start, the change of table by room options, the
// sound setting's polarity, a looker-on's ask with its 15 s pause, the
// watch-request box with its answer and its repeat dropped, a refusal that
// turns the watched hand down, and the information box's pixels.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/music/MusicModule.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/widgets/ImageButton.h"
#include "table/dialogs/CWatchRequestBox.h"
#include "tests/table_view/ViewFixture.h"

namespace {

// Seats four players: user 500 is "Me" in seat 2 and user 501 is "Right" in seat 3, at table 12.
// The answer payloads and the chat lines in the tests below depend on these ids, names and seats,
// so a change here has to be carried over to them.
class ViewTableTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    StartTable(1000, 760);
    Seat(0, 502, "Left");
    Seat(1, 503, "Top");
    Seat(2, 500, "Me");
    Seat(3, 501, "Right");
    app->Table().tableId = 12;
    app->Table().playerCount = 4;
    SetViewArea(0, 0, 1000, 700);
  }
  // Returns the ids in the order they were sent. Comparing them with a one-element vector
  // therefore also proves that no further request went out.
  std::vector<int32_t> SentIds() {
    std::vector<int32_t> ids;
    for (const SentRequest& s : app->link.sent) ids.push_back(s.id);
    return ids;
  }
  // Sets bit 0 and keeps the other table flags. Without it a looker-on's ask sends nothing.
  void HandRunning() { app->table.SetTableFlags(app->table.GetTableFlags() | 0x1); }
  // Fills the 41 card slots as an open hand of seat 2, which is what makes IsWatchedHandShown
  // report 1. The refusal tests need this state first, since a hand that was never shown could not
  // be seen to turn down.
  void WatchedCardsShown() {
    for (int k = 0; k < 41; ++k) {
      CardHandView* c = view->GetCard(k);
      c->kind = kWidgetHand;
      c->ownerSeat = 2;
      c->cardId = k;
      c->faceUp = 1;
      c->UpdateLook();
    }
  }
  // The box the view opened last.
  CWatchRequestBox* LastBox() {
    // Stays null when no box is left. The tests use that to check that a box has gone or was never
    // opened.
    CWatchRequestBox* last = nullptr;
    for (CWatchRequestBox* b : All<CWatchRequestBox>()) last = b;
    return last;
  }
};

TEST_F(ViewTableTest, StartPathsByRoom) {
  // The request depends on the option bits: 0 and 0x40 alone give 201160, while 0xC0, which is
  // 0x80 and 0x40 together, gives 201165.
  struct Case {
    int32_t optionsEx;
    int32_t request;
  } cases[] = {{0, 201160}, {0x40, 201160}, {0xC0, 201165}};
  for (const Case& c : cases) {
    app->link.sent.clear();
    app->Room().optionsEx = c.optionsEx;
    // The reply is scripted before the call because OnStartGame sends and takes its answer within
    // it. With 10 the start button stays hidden; FailedMatchStartShowsTheButtonAgain uses 10100,
    // which brings it back.
    app->link.Reply(10);
    // The button is shown first, so finding it inactive afterwards proves that the start hid it.
    view->ShowStartButton();
    view->OnStartGame();
    EXPECT_EQ(std::vector<int32_t>{c.request}, SentIds()) << c.optionsEx;
    EXPECT_FALSE(view->GetStartButton()->IsActive()) << c.optionsEx;
  }
  EXPECT_TRUE(app->boxes.empty());
  EXPECT_EQ(0, app->closeRequests);
}

TEST_F(ViewTableTest, FailedStartShowsTheButtonAgain) {
  // Here the request never gets out, unlike the match start below, where a reply arrives but
  // carries a failing code. The player gets the button back without a message box and without the
  // table being closed.
  app->link.Fail(ScriptedReply::Kind::kSendFails);
  view->OnStartGame();
  EXPECT_TRUE(view->GetStartButton()->IsActive());
  EXPECT_TRUE(app->boxes.empty());
  EXPECT_EQ(0, app->closeRequests);
}

TEST_F(ViewTableTest, FailedMatchStartShowsTheButtonAgain) {
  app->Room().optionsEx = 0xC0;
  app->link.Reply(10100);
  view->OnStartGame();
  EXPECT_TRUE(view->GetStartButton()->IsActive());
  EXPECT_EQ(0, app->closeRequests);
}

TEST_F(ViewTableTest, ChangeTableOnlyInRoomsThatAllowIt) {
  // Both 0x80 and 0x40 are needed: either bit alone sends nothing. With 0xC0 the change goes out
  // as 201300 and the start button comes up; the further bit 0x02 in 0xC2 turns it into 201302 and
  // leaves the button hidden.
  struct Case {
    int32_t optionsEx;
    int32_t request;  // 0: nothing sent
    bool startShown;
  } cases[] = {{0xC0, 201300, true}, {0x40, 0, false}, {0x80, 0, false}, {0xC2, 201302, false}};
  for (const Case& c : cases) {
    app->link.sent.clear();
    app->Room().optionsEx = c.optionsEx;
    app->link.Reply(10);
    // Hides the button that the 0xC0 round left showing. Otherwise the 0x40 round would find it
    // active although ChangeTable did nothing.
    view->GetStartButton()->Deactivate();
    view->ChangeTable();
    EXPECT_EQ(c.request != 0, !app->link.sent.empty()) << c.optionsEx;
    if (c.request != 0) {
      EXPECT_EQ(c.request, app->link.sent[0].id) << c.optionsEx;
    }
    EXPECT_EQ(c.startShown, view->GetStartButton()->IsActive()) << c.optionsEx;
  }
}

TEST_F(ViewTableTest, ButtonCodesWithoutACommandChangeNothing) {
  for (uint32_t code = 80000143; code <= 80000147; ++code) {
    app->link.sent.clear();
    EventRecord e = MakeEventRecord(view->GetId(), code);
    // A result of 1 means the view took the event, even though these codes send nothing.
    EXPECT_EQ(1, view->HandleEvent(&e)) << code;
    EXPECT_TRUE(app->link.sent.empty()) << code;
  }
  app->link.sent.clear();
  EventRecord none = MakeEventRecord(view->GetId(), 80000143);
  EXPECT_EQ(1, view->HandleEvent(&none));
  EXPECT_TRUE(app->link.sent.empty());
}

TEST_F(ViewTableTest, SoundSettingUnmutesOnlyWhenOn) {
  auto* music = new MusicModule();
  ASSERT_EQ(LUMENVAR_RETURN_OK, core->LoadModule(music, 1, 1));
  // The setting and the module's state run opposite ways: soundEffect 0 must give IsSilent 1, and
  // soundEffect 1 must give 0. Both are checked, so a swapped flag cannot pass.
  app->soundEffect = 0;
  view->ApplyGameSettings();
  EXPECT_EQ(1u, music->IsSilent());
  app->soundEffect = 1;
  view->ApplyGameSettings();
  EXPECT_EQ(0u, music->IsSilent());
}

TEST_F(ViewTableTest, LookerOnAsksOnceEveryFifteenSecondsDuringAHand) {
  // A table number other than 0 in myTable makes the user a looker-on here; setting it back to 0
  // below makes the user a player.
  app->Start().myTable = 3;
  view->OnAskCardView();
  EXPECT_TRUE(app->link.sent.empty()) << "no hand: nothing";
  HandRunning();
  view->OnAskCardView();
  EXPECT_EQ(std::vector<int32_t>{229550}, SentIds());
  ASSERT_EQ(1u, app->lines.size());
  EXPECT_EQ(" <c=2906200>请求Me给我看牌\r\n", app->lines[0]);
  // The first ask starts the pause. At 14000 ms a second ask is held back, and at 14000 + 1200 =
  // 15200 ms the next one goes out. The ask that was held back must not restart the pause, or the
  // one at 15200 ms would fail too.
  RunFor(14000);
  view->OnAskCardView();
  EXPECT_EQ(1u, app->link.sent.size());
  RunFor(1200);
  view->OnAskCardView();
  EXPECT_EQ(2u, app->link.sent.size());
  // A player never asks.
  app->Start().myTable = 0;
  // Lets the pause run out, so that only the user's being a player can hold the ask back.
  RunFor(16000);
  view->OnAskCardView();
  EXPECT_EQ(2u, app->link.sent.size());
}

TEST_F(ViewTableTest, EachWatchRequestHasABoxOfItsOwnAndEachAnswers) {
  const int32_t asker[1] = {777};
  *app->LookerOnRecord(0) = MakePlayer(777, -1, "Watcher");
  // The payload holds just the asker's user id. The name in the box comes from the looker-on
  // record with that id, so the record has to be in place before the request.
  view->OnWatchRequest(asker, sizeof(asker));
  CWatchRequestBox* box = LastBox();
  ASSERT_NE(nullptr, box);
  EXPECT_EQ("Watcher", box->GetName());
  EXPECT_EQ(1u, view->GetOpenWatchBoxes());
  // A second request while the first box is open: a second box.
  view->OnWatchRequest(asker, sizeof(asker));
  CWatchRequestBox* second = LastBox();
  ASSERT_NE(nullptr, second);
  EXPECT_NE(box, second);
  EXPECT_EQ(2u, view->GetOpenWatchBoxes());
  app->link.Reply(10);
  // Button 1 refuses and button 0 allows. The boxes are answered in reverse order of opening,
  // which shows that an answer closes its own box and leaves the other one waiting.
  second->Press(1);
  RunFor(100);
  EXPECT_EQ(1u, view->GetOpenWatchBoxes());
  EXPECT_EQ(" <c=2906200>Me禁止Watcher看牌 \r\n", app->lines.back());
  app->link.sent.clear();
  app->link.Reply(10);
  box->Press(0);
  RunFor(100);
  ASSERT_EQ(1u, app->link.sent.size());
  EXPECT_EQ(229560, app->link.sent[0].id);
  // The body is read as 32-bit words: word 4, at byte 16, is the asker and word 5, at byte 20, is
  // the answer. Allowing is button 0 but travels as 1.
  int32_t words[6];
  std::memcpy(words, app->link.sent[0].body.data(), sizeof(words));
  EXPECT_EQ(777, words[4]);
  EXPECT_EQ(1, words[5]);
  ASSERT_FALSE(app->lines.empty());
  EXPECT_EQ(" <c=2906200>Me允许Watcher看牌 \r\n", app->lines.back());
  // The box is gone; a new request opens a new one.
  EXPECT_EQ(nullptr, LastBox());
  EXPECT_EQ(0u, view->GetOpenWatchBoxes());
  view->OnWatchRequest(asker, sizeof(asker));
  EXPECT_NE(nullptr, LastBox());
}

TEST_F(ViewTableTest, UnknownAskerOrShortRecordIsDropped) {
  // No looker-on record has the id 4242, so there is no name to show. The second call passes 3
  // bytes, one fewer than the id needs.
  const int32_t stranger[1] = {4242};
  view->OnWatchRequest(stranger, sizeof(stranger));
  view->OnWatchRequest(stranger, 3);
  EXPECT_EQ(nullptr, LastBox());
}

TEST_F(ViewTableTest, RefusalTurnsTheWatchedHandDown) {
  app->Start().myTable = 3;
  WatchedCardsShown();
  ASSERT_EQ(1, view->IsWatchedHandShown());
  // Word 0 is the refusing user 501, who appears as "Right" in the chat line. Word 2 is table 12,
  // word 3 is seat 2, whose cards are shown, and word 4 is the asker, user 500.
  const int32_t refused[10] = {501, 0, 12, 2, 500, 0, 0, 0, 0, 0};
  view->OnCardViewAnswer(refused, sizeof(refused));
  EXPECT_EQ(0, view->IsWatchedHandShown());
  // Turning the hand down also resets each card id to -1, so the slots no longer hold the cards
  // that were seen.
  for (int k = 0; k < 41; ++k) {
    EXPECT_EQ(0, view->GetCard(k)->faceUp);
    EXPECT_EQ(-1, view->GetCard(k)->cardId);
  }
  EXPECT_EQ(" <c=2906200>Right禁止Me看牌 \r\n", app->lines.back());
}

TEST_F(ViewTableTest, AllowDoesNotHideAndAnotherAskersRefusalNeither) {
  app->Start().myTable = 3;
  WatchedCardsShown();
  // Differs from the refusal above only in word 4: the asker is 999, so the answer is meant for
  // another looker-on.
  const int32_t other[10] = {501, 0, 12, 2, 999, 0, 0, 0, 0, 0};
  view->OnCardViewAnswer(other, sizeof(other));
  EXPECT_EQ(1, view->IsWatchedHandShown());
  // Differs only in word 3: seat 9 does not exist at a table of four, so the answer is ignored
  // although it names the right asker.
  const int32_t badSeat[10] = {501, 0, 12, 9, 500, 0, 0, 0, 0, 0};
  view->OnCardViewAnswer(badSeat, sizeof(badSeat));
  EXPECT_EQ(1, view->IsWatchedHandShown());
}

TEST_F(ViewTableTest, GameInfoBoxStandsInTheCorner) {
  // The view starts away from the screen's origin, so a box placed without the view's offset would
  // fail the position checks.
  SetViewArea(20, 30, 900, 600);
  RunFor(50);
  // The box is 143 x 66; its label "str_基础分" stands at (10, 10) in it.
  const ImageInfo label = Image("str_基础分");
  ASSERT_GT(label.width, 0);
  // The middle of the label on the screen: the view's corner (20, 30), plus 10 for the box's
  // margin, plus 10 for the label's place in the box, plus half the label's size.
  const int32_t cx = 20 + 10 + 10 + label.width / 2, cy = 30 + 10 + 10 + label.height / 2;
  const uint32_t before = Screen(cx, cy);
  view->ShowGameInfoBox();
  // The pixel and the alpha are read only after 600 ms, by when the box has to be at full alpha.
  RunFor(600);
  CanvasObject* box = view->GetInfoBox();
  ASSERT_NE(nullptr, box);
  EXPECT_EQ(143, box->GetPixelWidth());
  EXPECT_EQ(66, box->GetPixelHeight());
  // The position of the box is its centre, hence the half sizes: 20 + 71.5 + 10 = 101.5 across and
  // 30 + 33 + 10 = 73 down.
  EXPECT_DOUBLE_EQ(20 + 143 * 0.5 + 10, box->GetX());
  EXPECT_DOUBLE_EQ(30 + 66 * 0.5 + 10, box->GetY());
  EXPECT_DOUBLE_EQ(1.0, box->GetAlpha());
  EXPECT_NE(before, Screen(cx, cy));
}

}  // namespace
