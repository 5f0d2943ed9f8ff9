// The sign-in at the game's view: the status shows the button, the board
// (hidden until the sign-in button asks for it) and the shine while a day
// can be claimed with the right key; a real click on the open day's claim
// button sends 19840344 with the own seat; a granted claim redraws; a
// campaign switched off hides everything; short payloads change nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/GameProtocol.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "table/dialogs/SignInBoard.h"
#include "table/view/CMainGameView.h"
#include "tests/table_view/ViewFixture.h"
#include "tests/table_dialogs/SignInStatusFixture.h"

namespace {

class ViewSignInTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    StartFourSeatTable();
    app->Room().signInValue = 69;
    GameRecord record{};
    record.signInKey = 69;
    view->SetGameRecord(&record, sizeof record);
  }
  void Status(const SignInStatus& s, int32_t id = kMsgSignInStatus) {
    if (id == kMsgSignIn) {
      view->OnSignInReward(&s, sizeof s);
    } else {
      view->OnSignInStatus(&s, sizeof s);
    }
    Settle();
  }
  void Command(uint32_t code) {
    EventRecord r = MakeEventRecord(view->GetId(), code);
    view->HandleEvent(&r);
    Settle();
  }
};

TEST_F(ViewSignInTest, AnOpenDayShinesAndItsClaimGoesToTheServer) {
  Status(CampaignStatus(2, 20100302, 20100303));
  ASSERT_NE(nullptr, view->GetSignInButton());
  EXPECT_TRUE(view->GetSignInButton()->IsActive());
  SignInBoard* board = view->GetSignInBoard();
  ASSERT_NE(nullptr, board);
  EXPECT_FALSE(board->IsActive()) << "shown only on request";
  ASSERT_NE(nullptr, view->GetSignInShine());
  EXPECT_TRUE(view->GetSignInShine()->IsActive());
  EngineRect area;
  view->GetArea(&area);
  EXPECT_EQ(area.right - 37, static_cast<int>(view->GetSignInShine()->GetX()));
  EXPECT_EQ(area.top + 30, static_cast<int>(view->GetSignInShine()->GetY()));

  Command(kEvSignInToggleBoard);
  EXPECT_TRUE(board->IsActive());
  EXPECT_EQ((area.left + area.right) / 2, static_cast<int>(board->GetX()));
  app->link.sent.clear();
  ImageButton* claim = board->GetClaimButton(2);
  Click(static_cast<int32_t>(claim->GetX()), static_cast<int32_t>(claim->GetY()));
  ASSERT_EQ(std::vector<int32_t>{kMsgSignIn}, SentGameMessages());
  int32_t seat = -1;
  std::memcpy(&seat, app->link.sent.back().body.data() + 20, 4);
  EXPECT_EQ(2, seat);

  // Granted: the board redraws in place, still shown; nothing shines.
  Status(CampaignStatus(3, 20100303, 20100303), kMsgSignIn);
  EXPECT_TRUE(board->IsActive());
  EXPECT_FALSE(board->GetClaimButton(2)->IsActive()) << "claimed";
  EXPECT_FALSE(view->GetSignInShine()->IsActive());
  Command(kEvSignInCloseBoard);
  EXPECT_FALSE(board->IsActive());
}

TEST_F(ViewSignInTest, AnotherKeyOrTheSameDayOffersNothing) {
  GameRecord record{};
  record.signInKey = 70;
  view->SetGameRecord(&record, sizeof record);
  Status(CampaignStatus(2, 20100302, 20100303));
  EXPECT_FALSE(view->GetSignInBoard()->AnyClaimable());
  EXPECT_FALSE(view->GetSignInShine()->IsActive());
  record.signInKey = 69;
  view->SetGameRecord(&record, sizeof record);
  Status(CampaignStatus(2, 20100303, 20100303));
  EXPECT_FALSE(view->GetSignInShine()->IsActive());
}

TEST_F(ViewSignInTest, ACampaignSwitchedOffHidesEverythingAndShortPayloadsAreDropped) {
  Status(CampaignStatus(1, 20100301, 20100302));
  Command(kEvSignInToggleBoard);
  SignInStatus off{};
  view->OnSignInStatus(&off, 51);  // short: dropped
  Settle();
  EXPECT_EQ(1, view->GetSignInStatus().campaignOn);
  EXPECT_TRUE(view->GetSignInBoard()->IsActive());
  Status(off);
  EXPECT_FALSE(view->GetSignInButton()->IsActive());
  EXPECT_FALSE(view->GetSignInShine()->IsActive());
  EXPECT_FALSE(view->GetSignInBoard()->IsActive());
}

}  // namespace
