// The settings board on the engine scene: real clicks on check boxes and on
// their labels, Cancel putting the boxes back as the settings stand, OK
// storing the five values and asking the table view to apply them.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/widgets/CheckBox.h"
#include "engine/widgets/ImageButton.h"
#include "table/dialogs/CGameSetBoard.h"
#include "table/dialogs/GameSettingsStore.h"
#include "tests/table_dialogs/DialogsFixture.h"
#include "tests/table_dialogs/FakeSettingsStore.h"

namespace {

class GameSetBoardTest : public DialogsTest {
 protected:
  // The store is installed before the board is made and refreshed, so the board shows these
  // values. The first five belong to its rows, in row order; kSortType and kGuideRemind have no
  // row and are there to show that OK leaves them alone.
  void SetUp() override {
    DialogsTest::SetUp();
    store.values = {{GameSetting::kMusic, 0}, {GameSetting::kSoundEffect, 1},
                    {GameSetting::kFangYan, 1}, {GameSetting::kCardSelect, 0},
                    {GameSetting::kRejectKanPaiAsk, 0}, {GameSetting::kSortType, 3},
                    {GameSetting::kGuideRemind, 1}};
    SetGameSettingsStore(&store);
    board = new CGameSetBoard();
    view->Attach(board);
    board->MoveTo(500, 350);
    board->Activate();
    board->Refresh();
    Settle();
  }
  void TearDown() override {
    // The store is a member of this fixture, so its pointer is withdrawn before the fixture goes.
    SetGameSettingsStore(nullptr);
    DialogsTest::TearDown();
  }
  // The check boxes' states from the top row index down: music, sound effect, kFangYan,
  // kCardSelect, kRejectKanPaiAsk.
  std::vector<int32_t> States() const {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < kGameSetRows; ++i) out.push_back(board->GetCheckBox(i)->GetChecked());
    return out;
  }
  // Shows the same board object again, so states left over from the last showing would be seen if
  // Refresh did not read the store.
  void Reopen() {
    board->Activate();
    board->Refresh();
    Settle();
  }
  FakeSettingsStore store;
  CGameSetBoard* board = nullptr;
};

TEST_F(GameSetBoardTest, CancelLeavesEverySettingAndShowsTheOldStatesNextTime) {
  EXPECT_EQ((std::vector<int32_t>{0, 1, 1, 0, 0}), States());
  EXPECT_DOUBLE_EQ(80000, board->GetZ());
  // One click on each row turns 0,1,1,0,0 into 1,0,0,1,1, so every box differs from its setting
  // when Cancel is pressed.
  for (int32_t i = 0; i < kGameSetRows; ++i) ClickObject(board->GetCheckBox(i));
  EXPECT_EQ((std::vector<int32_t>{1, 0, 0, 1, 1}), States());
  ClickObject(board->GetCancelButton());
  EXPECT_FALSE(board->IsActive());
  EXPECT_EQ(0, store.values[GameSetting::kMusic]);
  EXPECT_EQ(1, store.values[GameSetting::kSoundEffect]);
  EXPECT_TRUE(view->events.empty()) << "nothing to apply";
  Reopen();
  EXPECT_EQ((std::vector<int32_t>{0, 1, 1, 0, 0}), States());
}

TEST_F(GameSetBoardTest, OkWithTheMusicChangedStoresItAndAsksTheViewToApply) {
  // A press on the label's text toggles just as one on the box.
  SceneObject* label = board->GetLabel(0);
  ASSERT_NE(nullptr, label);
  const int32_t x = static_cast<int32_t>(label->GetX() + 20), y = static_cast<int32_t>(label->GetY());
  MoveTo(x, y);
  Click(x, y);
  EXPECT_EQ(1, board->GetCheckBox(0)->GetChecked());
  ClickObject(board->GetOkButton());
  EXPECT_FALSE(board->IsActive());
  // Only row 0 was pressed: music goes from 0 to 1 and the other four keep the values from SetUp.
  EXPECT_EQ(1, store.values[GameSetting::kMusic]);
  EXPECT_EQ(1, store.values[GameSetting::kSoundEffect]);
  EXPECT_EQ(1, store.values[GameSetting::kFangYan]);
  EXPECT_EQ(0, store.values[GameSetting::kCardSelect]);
  EXPECT_EQ(0, store.values[GameSetting::kRejectKanPaiAsk]);
  EXPECT_EQ(3, store.values[GameSetting::kSortType]) << "not the board's";
  EXPECT_EQ(1, store.values[GameSetting::kGuideRemind]) << "not the board's";
  // The view records codes from 80000000 up to, but not including, 90000000; the comparison holds
  // only if exactly one such event came.
  EXPECT_EQ(std::vector<uint32_t>{kApplyGameSettings}, ViewCodes());
  Reopen();
  EXPECT_EQ((std::vector<int32_t>{1, 1, 1, 0, 0}), States());
}

TEST_F(GameSetBoardTest, EachLabelTogglesItsOwnRow) {
  for (int32_t row = 0; row < kGameSetRows; ++row) {
    // Read anew for each row, since the presses add up: row 0 gives 1,1,1,0,0, then row 1 gives
    // 1,0,1,0,0.
    const std::vector<int32_t> before = States();
    SceneObject* label = board->GetLabel(row);
    const int32_t x = static_cast<int32_t>(label->GetX() + 30), y = static_cast<int32_t>(label->GetY());
    MoveTo(x, y);
    Click(x, y);
    std::vector<int32_t> want = before;
    // Flips the one expected state between 0 and 1; comparing the whole list also catches a label
    // that toggles another row.
    want[static_cast<size_t>(row)] ^= 1;
    EXPECT_EQ(want, States()) << row;
  }
}

}  // namespace
