// The beginner's guide on the engine scene: its five pages (animated, then
// still), the done button on the last page and nothing past it, the close
// starting it again from the first page, the remind check box by a real
// click on it and on its label (stored in the settings at once), and the
// board centred on the table view's area.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/CheckBox.h"
#include "engine/widgets/ImageButton.h"
#include "table/dialogs/CGuideBoard.h"
#include "table/dialogs/GameSettingsStore.h"
#include "tests/table_dialogs/DialogsFixture.h"
#include "tests/table_dialogs/FakeSettingsStore.h"

namespace {

class GuideBoardTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    SetGameSettingsStore(&settings);
  }
  void TearDown() override {
    SetGameSettingsStore(nullptr);
    DialogsTest::TearDown();
  }
  CGuideBoard* Make() {
    auto* board = new CGuideBoard();
    view->Attach(board);
    board->Center();
    Settle();
    return board;
  }
  FakeSettingsStore settings;
};

TEST_F(GuideBoardTest, FivePagesThenTheDoneButtonAndNothingBeyond) {
  CGuideBoard* board = Make();
  EXPECT_FALSE(board->IsActive());
  EXPECT_DOUBLE_EQ(80000, board->GetZ());
  EXPECT_EQ(500, static_cast<int>(board->GetX()));
  EXPECT_EQ(350, static_cast<int>(board->GetY()));
  for (int32_t page = 0; page < kGuidePages; ++page) {
    if (page == 0) {
      board->NextPage();
    } else {
      ClickObject(board->GetNextButton());  // a real click on "btn_next"
    }
    Settle();
    EXPECT_TRUE(board->IsActive()) << page;
    EXPECT_EQ(page + 1, board->GetPage());
    EXPECT_EQ(page < 3, board->GetMoviePicture()->IsActive() != 0) << page;
    EXPECT_TRUE(board->GetWordPicture()->IsActive()) << page;
    const bool last = page == kGuidePages - 1;
    EXPECT_EQ(!last, board->GetNextButton()->IsActive() != 0) << page;
    EXPECT_EQ(last, board->GetKnowButton()->IsActive() != 0) << page;
  }
  // Words of pages 3 and 4 stand at the page area's centre.
  EXPECT_DOUBLE_EQ(board->GetPageArea()->GetX(), board->GetWordPicture()->GetX());

  // A second queued next changes nothing.
  EventRecord next = MakeEventRecord(board->GetId(), kGuideNextPage);
  board->HandleEvent(&next);
  Settle();
  EXPECT_EQ(kGuidePages, board->GetPage());
  EXPECT_TRUE(board->GetKnowButton()->IsActive());
  EXPECT_FALSE(board->GetNextButton()->IsActive());

  // Done closes; the guide starts again from page 0.
  ClickObject(board->GetKnowButton());
  Settle();
  EXPECT_FALSE(board->IsActive());
  EXPECT_EQ(0, board->GetPage());
  board->ShowBoard();
  Settle();
  EXPECT_EQ(1, board->GetPage());
  EXPECT_TRUE(board->GetMoviePicture()->IsActive());
  EXPECT_FALSE(board->GetKnowButton()->IsActive());
  ClickObject(board->GetCloseButton());
  Settle();
  EXPECT_FALSE(board->IsActive());
}

TEST_F(GuideBoardTest, TheRemindBoxIsStoredAtOnceByTheBoxOrItsLabel) {
  settings.values[GameSetting::kGuideRemind] = 1;
  CGuideBoard* board = Make();
  EXPECT_EQ(1, board->GetRemindBox()->GetChecked()) << "from the setting";
  board->NextPage();
  Settle();
  ClickObject(board->GetRemindBox());
  Settle();
  EXPECT_EQ(0, board->GetRemindBox()->GetChecked());
  EXPECT_EQ(0, settings.values[GameSetting::kGuideRemind]);
  // The label's area, right of the box.
  SceneObject* area = board->GetRemindLabelArea();
  ASSERT_NE(nullptr, area);
  const int32_t x = static_cast<int32_t>(board->GetRemindBox()->GetRight() + 40);
  const int32_t y = static_cast<int32_t>(area->GetY());
  MoveTo(x, y);
  Click(x, y);
  Settle();
  EXPECT_EQ(1, board->GetRemindBox()->GetChecked());
  EXPECT_EQ(1, settings.values[GameSetting::kGuideRemind]);
}

}  // namespace
