// The sign-in campaign at the table: the day states and the period text as
// tables, short status payloads dropped, and the board drawn on the engine
// scene (cells read back from its canvas, claim buttons by state, real
// clicks on them and on the close button).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/picture/CanvasObject.h"
#include "engine/widgets/ImageButton.h"
#include "table/dialogs/SignInBoard.h"
#include "table/dialogs/SignInDays.h"
#include "tests/table_dialogs/DialogsFixture.h"
#include "tests/table_dialogs/SignInStatusFixture.h"

namespace {

TEST(SignInDays, StatesFollowTheClaimsTheMarksAndTheKey) {
  constexpr int32_t O = kSignInDayOpen, C = kSignInDayClaimable, X = kSignInDayClaimed;
  const struct {
    int32_t claimed, markA, markB;
    bool key;
    SignInDayStates want;
  } cases[] = {
      {0, 0, 20100301, true, {C, O, O, O, O}},
      {2, 20100302, 20100303, true, {X, X, C, O, O}},
      {2, 20100303, 20100303, true, {X, X, O, O, O}},  // claimed today already
      {2, 20100302, 20100303, false, {X, X, O, O, O}},  // the key test fails
      {5, 20100305, 20100305, true, {X, X, X, X, X}},
      {5, 20100304, 20100305, true, {X, X, X, X, C}},  // index limited to 4
      {9, 1, 2, true, {X, X, X, X, C}},                 // beyond five
      {-3, 1, 2, true, {C, O, O, O, O}},                // below zero
      {-3, 1, 1, true, {O, O, O, O, O}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.want, ComputeSignInDayStates(CampaignStatus(c.claimed, c.markA, c.markB), c.key))
        << c.claimed << " " << c.markA << "/" << c.markB << " key " << c.key;
  }
}

TEST(SignInDays, PeriodTextSplitsTheTwoDays) {
  const struct {
    int32_t first, last;
    const char* want;
  } cases[] = {
      {20100301, 20100305, "2010年3月1日—2010年3月5日"},
      {20261228, 20270101, "2026年12月28日—2027年1月1日"},
      {0, 0, "0年0月0日—0年0月0日"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.want, SignInPeriodText(c.first, c.last)) << c.first;
}

TEST(SignInDays, AShortStatusIsDroppedAndNothingBeyondItIsRead) {
  const SignInStatus sent = CampaignStatus(2, 1, 2);
  for (size_t n : {size_t(0), size_t(4), size_t(48), size_t(51)}) {
    // Exactly n bytes on the heap, so a read past them is caught by ASan.
    auto bytes = std::make_unique<uint8_t[]>(n == 0 ? 1 : n);
    std::memcpy(bytes.get(), &sent, n);
    SignInStatus out = CampaignStatus(0, 7, 7);
    EXPECT_FALSE(ReadSignInStatus(kMsgSignInStatus, bytes.get(), n, &out)) << n;
    EXPECT_EQ(7, out.dayMarkA) << n;
  }
  SignInStatus out{};
  EXPECT_FALSE(ReadSignInStatus(kMsgSignIn, nullptr, 52, &out));
  uint8_t longer[60] = {};
  std::memcpy(longer, &sent, sizeof sent);
  ASSERT_TRUE(ReadSignInStatus(kMsgSignIn, longer, sizeof longer, &out));
  EXPECT_EQ(2, out.daysClaimed);
  EXPECT_EQ(50, out.reward[4]);
}

class SignInBoardTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    board = new SignInBoard(view->GetId());
    view->Attach(board);
    Settle();
  }
  void DrawAndShow(const SignInStatus& s, bool key) {
    board->Draw(s, key);
    board->CenterOn(MakeRect(0, 0, 1000, 700));
    board->Activate();
    board->Refresh();
    Settle();
  }
  // Where the "claimed" stamp of a day lies on the board's canvas.
  uint32_t StampPixel(int32_t day) const {
    return board->GetCanvas()->GetPixel(86 + 105 * day - 31 + 40, 192 + 20);
  }
  SignInBoard* board = nullptr;
};

TEST_F(SignInBoardTest, TwoClaimedTheThirdOpenTheRestDisabled) {
  DrawAndShow(CampaignStatus(2, 20100302, 20100303), true);
  EXPECT_TRUE(board->AnyClaimable());
  for (int32_t day = 0; day < kSignInDays; ++day) {
    ImageButton* b = board->GetClaimButton(day);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(day >= 2, b->IsActive() != 0) << day;
    if (day >= 2) {
      EXPECT_EQ(day == 2, b->IsInteractive()) << day;
    }
  }
  // The stamp stands on the claimed cells only.
  EXPECT_NE(StampPixel(0), StampPixel(3));
  EXPECT_EQ(StampPixel(0), StampPixel(1));
  EXPECT_EQ(StampPixel(3), StampPixel(4));
  EXPECT_DOUBLE_EQ(60100, board->GetZ());
  EXPECT_GT(board->GetClaimButton(2)->GetZ(), board->GetZ());
  // The board lies centred on the area, the buttons on their cells.
  EXPECT_EQ(500, static_cast<int>(board->GetX()));
  EXPECT_EQ(350, static_cast<int>(board->GetY()));
  EXPECT_EQ(static_cast<int>(board->GetLeft()) + 96 + 210,
            static_cast<int>(board->GetClaimButton(2)->GetX()));
  EXPECT_EQ(static_cast<int>(board->GetTop()) + 229,
            static_cast<int>(board->GetClaimButton(2)->GetY()));

  // A real click on the open day's button reaches the view; one on a
  // disabled day's does not.
  ClickObject(board->GetClaimButton(3));
  EXPECT_TRUE(ViewCodes().empty());
  ClickObject(board->GetClaimButton(2));
  EXPECT_EQ(std::vector<uint32_t>{kEvSignInClaim}, ViewCodes());
  ClickObject(board->GetCloseButton());
  EXPECT_EQ((std::vector<uint32_t>{kEvSignInClaim, kEvSignInCloseBoard}), ViewCodes());
}

TEST_F(SignInBoardTest, ClaimedTodayOrAllFiveLeavesNothingToClaim) {
  DrawAndShow(CampaignStatus(2, 20100303, 20100303), true);
  EXPECT_FALSE(board->AnyClaimable());
  EXPECT_FALSE(board->GetClaimButton(2)->IsInteractive());

  DrawAndShow(CampaignStatus(5, 20100305, 20100305), true);
  EXPECT_FALSE(board->AnyClaimable());
  for (int32_t day = 0; day < kSignInDays; ++day) {
    EXPECT_FALSE(board->GetClaimButton(day)->IsActive()) << day;
  }
  EXPECT_EQ(StampPixel(0), StampPixel(4));

  // All five claimed and the marks still differ: the fifth cell is open.
  DrawAndShow(CampaignStatus(5, 20100304, 20100305), true);
  EXPECT_TRUE(board->AnyClaimable());
  EXPECT_TRUE(board->GetClaimButton(4)->IsInteractive());
}

TEST_F(SignInBoardTest, HidingAndShowingAgainKeepsTheOpenButtons) {
  DrawAndShow(CampaignStatus(1, 20100301, 20100302), true);
  board->Deactivate();
  board->Refresh();
  Settle();
  EXPECT_FALSE(board->GetClaimButton(1)->IsActive());
  board->Activate();
  board->Refresh();
  Settle();
  EXPECT_FALSE(board->GetClaimButton(0)->IsActive());
  EXPECT_TRUE(board->GetClaimButton(1)->IsActive());
  EXPECT_TRUE(board->GetClaimButton(4)->IsActive());
  EXPECT_TRUE(board->GetCloseButton()->IsActive());
}

}  // namespace
