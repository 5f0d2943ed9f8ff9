// The input bar's safe-box quick set in the table scene: the quick amounts
// of the per-user file, setting the game silver to an amount (save, equal,
// take after the key pad), the room-limit prompt's target, a failed
// protection query, and a cancelled key pad; the quick-set menu shown by
// the panel's safe-box button and clicked through the input module.
#include <cmath>

#include "table/dialogs/safebox/NumKeyPadDlg.h"
#include "table/dialogs/safebox/SafeBoxDlg.h"
#include "table/dialogs/safebox/SetDepositDlg.h"
#include "table/frame/PopupMenu.h"
#include "tests/table_panel/PanelFixture.h"
#include "tests/table_safebox/SafeBoxFixture.h"

namespace {

class QuickSetTest : public PanelTest {
 protected:
  // The player carries 800; the room allows the safe box.
  void StartCarrying(int32_t silver = 800) {
    phost.safeBox = true;
    phost.safeBoxHost = &safe;
    AddPlayer(500, "Me", 0, silver);
    StartPanel();
  }
  void Choose(int index) {
    EventRecord record = MakeEventRecord(Input()->GetId(), kQuickSetAmount, index);
    Input()->HandleEvent(&record);
  }
  void ToBar(uint32_t code, intptr_t param = 0) {
    EventRecord record = MakeEventRecord(Input()->GetId(), code, param);
    Input()->HandleEvent(&record);
  }

  ImageButton* SafeBoxButton() const { return dynamic_cast<ImageButton*>(frame->FindByName("系统栏划银按钮")); }
  PopupMenu* Menu() const { return Input()->GetQuickSetMenu(); }
  void ClickObject(const SceneObject* object) {
    Click(static_cast<int32_t>(object->GetX()), static_cast<int32_t>(object->GetY()));
  }
  void SetFile(const std::map<std::string, std::string>& file) {
    safe.settings.clear();
    for (const auto& [key, value] : file) {
      safe.settings[FakeSafeBoxHost::Key(SettingsFile::kUser, "FIXDEPOSIT", key.c_str())] = value;
    }
  }

  FakeSafeBoxHost safe;
};

struct AmountsCase {
  const char* name;
  std::map<std::string, std::string> file;
  std::vector<int32_t> amounts;
};

const AmountsCase kAmounts[] = {
    {"no file", {}, {100, 200, 500, 1000, 10000, 30000}},
    {"index 5 missing: the defaults",
     {{"Fix0", "1"}, {"Fix1", "2"}, {"Fix2", "3"}, {"Fix3", "4"}, {"Fix4", "5"}},
     {100, 200, 500, 1000, 10000, 30000}},
    {"only index 5", {{"Fix5", "777"}}, {0, 0, 0, 0, 0, 777}},
    {"all six", {{"Fix0", "1"}, {"Fix1", " 2x"}, {"Fix2", "-3"}, {"Fix3", "99999999999"}, {"Fix4", "q"}, {"Fix5", "6"}},
     {1, 2, -3, 2147483647, 0, 6}},
};

TEST_F(QuickSetTest, QuickAmountsComeFromThePerUserFile) {
  StartCarrying();
  for (const AmountsCase& c : kAmounts) {
    safe.settings.clear();
    for (const auto& [key, value] : c.file) {
      safe.settings[FakeSafeBoxHost::Key(SettingsFile::kUser, "FIXDEPOSIT", key.c_str())] = value;
    }
    Input()->LoadQuickAmounts();
    const QuickAmounts& a = Input()->GetQuickAmounts();
    EXPECT_EQ(c.amounts, std::vector<int32_t>(a.amount, a.amount + kQuickAmountCount)) << c.name;
  }
}

TEST_F(QuickSetTest, SavingTheExcessAndTheEqualAmount) {
  StartCarrying();
  Input()->LoadQuickAmounts();
  Choose(2);  // 500
  EXPECT_EQ(std::vector<std::string>{"200042 300"}, safe.requests);
  EXPECT_EQ("设定成功。\r\n\r\n(已经存入保险箱 300 两，升级当前有银子 500 两)", safe.LastNotice());
  safe.requests.clear();
  Input()->SetSilverTo(800);
  EXPECT_TRUE(safe.requests.empty());
  EXPECT_EQ("当前银子等于设定值。", safe.LastNotice());
  // A refused save shows the server's text.
  safe.answers.push_back(Answer{false, 60003, 0, "refused"});
  Input()->SetSilverTo(700);
  EXPECT_EQ("refused", safe.LastNotice());
}

TEST_F(QuickSetTest, TakingWaitsForTheKeyPadAndANewChoiceReplacesIt) {
  StartCarrying();
  Input()->LoadQuickAmounts();
  safe.answers.push_back(Answer{true, 10, 4321, ""});
  Choose(3);  // 1000: the protection query, then the key pad
  EXPECT_EQ(std::vector<std::string>{"200043"}, safe.requests);
  int32_t target = 0;
  ASSERT_TRUE(Input()->PendingTake(&target));
  EXPECT_EQ(1000, target);
  NumKeyPadDlg* pad = Input()->Dialogs()->GetKeyPad();
  ASSERT_NE(nullptr, pad);
  EXPECT_TRUE(pad->IsActive());
  // The room-limit prompt's target replaces the chosen amount.
  safe.answers.push_back(Answer{true, 10, 5555, ""});
  ToBar(kQuickSetTarget, 2000);
  ASSERT_TRUE(Input()->PendingTake(&target));
  EXPECT_EQ(2000, target);
  // The key pad's OK takes what the target lacks, with the pad's result.
  safe.requests.clear();
  ToBar(kInputBarKeyPadDone);
  EXPECT_EQ(std::vector<std::string>{"200041 1200 " + std::to_string(Input()->GetKeyPadValue())}, safe.requests);
  EXPECT_EQ("设定成功。\r\n\r\n(已经从保险箱中取出 1200 两，升级当前有银子 2000 两)", safe.LastNotice());
  EXPECT_FALSE(Input()->PendingTake(nullptr));
  // A second OK takes nothing more.
  safe.requests.clear();
  ToBar(kInputBarKeyPadDone);
  EXPECT_TRUE(safe.requests.empty());
}

TEST_F(QuickSetTest, ACancelledKeyPadKeepsTheTakeUntilAnotherChoice) {
  StartCarrying();
  Input()->LoadQuickAmounts();
  safe.answers.push_back(Answer{true, 10, 4321, ""});
  Input()->SetSilverTo(1000);
  NumKeyPadDlg* pad = Input()->Dialogs()->GetKeyPad();
  ASSERT_NE(nullptr, pad);
  EventRecord close = MakeEventRecord(pad->GetId(), kKeyPadClose);
  pad->HandleEvent(&close);
  EXPECT_TRUE(Input()->PendingTake(nullptr)) << "the cancel does not end the take";
  Input()->SetSilverTo(500);  // a save replaces it
  EXPECT_FALSE(Input()->PendingTake(nullptr));
  safe.requests.clear();
  ToBar(kInputBarKeyPadDone);
  EXPECT_TRUE(safe.requests.empty());
}

TEST_F(QuickSetTest, WithoutAProtectionPasswordTheTakeGoesAtOnceWithNoResult) {
  StartCarrying();
  safe.answers.push_back(Answer{false, 60000, 0, ""});
  Input()->SetSilverTo(1000);
  EXPECT_EQ((std::vector<std::string>{"200043", "200041 200 0"}), safe.requests);
  EXPECT_FALSE(Input()->PendingTake(nullptr));
}

TEST_F(QuickSetTest, DifferencesBeyond32BitsAreNotSent) {
  StartCarrying(-2000000000);
  Input()->SetSilverTo(2000000000);
  EXPECT_TRUE(safe.requests.empty());
}

TEST_F(QuickSetTest, TheMenuHoldsTheSixAmountsAndTheTwoDialogs) {
  StartCarrying();
  PopupMenu* menu = Menu();
  ASSERT_NE(nullptr, menu);
  EXPECT_FALSE(menu->IsActive()) << "hidden until the button shows it";
  ASSERT_EQ(8, menu->CountItems());
  // Items of 102 x 20 inside a border of 2.
  EXPECT_DOUBLE_EQ(106, menu->GetWidth());
  EXPECT_DOUBLE_EQ(164, menu->GetHeight());
  EXPECT_GE(menu->GetZ(), Input()->GetZ() + 100.0);
  const char* captions[] = {"100 两", "200 两", "500 两", "1000 两", "10000 两", "30000 两", "快速设银", "保 险 箱"};
  const uint32_t codes[] = {kQuickSetAmount, kQuickSetAmount, kQuickSetAmount, kQuickSetAmount,
                            kQuickSetAmount, kQuickSetAmount, kInputBarOpenQuickAmounts, kInputBarOpenSafeBox};
  for (int i = 0; i < 8; ++i) {
    PopupMenuItem* item = menu->GetItem(i);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(captions[i], item->GetCaption()) << i;
    EXPECT_EQ(Input()->GetId(), item->GetClickRecord().target) << i;
    EXPECT_EQ(codes[i], item->GetClickRecord().code) << i;
    EXPECT_EQ(i < 6 ? i : 0, item->GetClickRecord().param) << i;
    EXPECT_EQ(i != 7, item->HasSeparator()) << i;
    EXPECT_FALSE(item->HasEmphasis()) << i;
    // Centred by the byte count, a byte half the 12-pixel font wide.
    const int32_t centred = static_cast<int32_t>((102 - 6.0 * item->GetCaption().size()) * 0.5);
    EXPECT_EQ(centred, item->GetCaptionOffset()) << i;
  }
  // The two dialog items carry their 16-pixel icons.
  EXPECT_EQ(24, menu->GetItem(5)->GetIconSize());
  EXPECT_EQ(16, menu->GetItem(6)->GetIconSize());
  EXPECT_EQ(16, menu->GetItem(7)->GetIconSize());
  // The menu's own normal colour (0xBEDCD2 is blue-green-red).
  EXPECT_EQ(0xBEDCD2u, menu->GetItem(0)->GetCanvas()->GetPixel(1, 1));
}

TEST_F(QuickSetTest, TheButtonShowsTheFileValuesOnTheInputBarAndASecondPressCloses) {
  StartCarrying();
  ImageButton* button = SafeBoxButton();
  ASSERT_NE(nullptr, button);
  PopupMenu* menu = Menu();
  ASSERT_NE(nullptr, menu);
  // The file changed since the panel was built: the menu shows it.
  SetFile({{"Fix0", "750"}, {"Fix5", "12345"}});
  ClickObject(button);
  ASSERT_TRUE(menu->IsActive());
  EXPECT_TRUE(button->IsChecked());
  EXPECT_EQ("750 两", menu->GetItem(0)->GetCaption());
  EXPECT_EQ("0 两", menu->GetItem(1)->GetCaption());
  EXPECT_EQ("12345 两", menu->GetItem(5)->GetCaption());
  // The right edge 50 inside the panel, the bottom edge on the input bar.
  const EngineRect r = PanelArea();
  EXPECT_DOUBLE_EQ(std::trunc(r.right - menu->GetWidth() / 2 - 50), menu->GetX());
  EXPECT_DOUBLE_EQ(std::trunc(r.bottom - Panel()->GetInputBarHeight() - menu->GetHeight() / 2), menu->GetY());
  EXPECT_DOUBLE_EQ(r.bottom - Panel()->GetInputBarHeight(), std::ceil(menu->GetBottom()));

  // A press on the checked button closes the menu once; the next opens it.
  ClickObject(button);
  EXPECT_FALSE(menu->IsActive());
  EXPECT_FALSE(button->IsChecked());
  ClickObject(button);
  EXPECT_TRUE(menu->IsActive());
  EXPECT_TRUE(button->IsChecked());

  // A press anywhere else hides it and unchecks the button.
  Click(static_cast<int32_t>(r.left + 20), static_cast<int32_t>(r.top + 20));
  EXPECT_FALSE(menu->IsActive());
  EXPECT_FALSE(button->IsChecked());
  EXPECT_TRUE(safe.requests.empty());
}

// Clicking an amount sets the game silver to exactly that amount.
struct MoveCase {
  const char* name;
  int32_t carried;
  int item;
  std::vector<std::string> requests;  // before the key pad's OK
  std::string take;                   // after it ("" when no key pad)
};

const MoveCase kMoves[] = {
    {"800 carried, 500 chosen: 300 saved", 800, 2, {"200042 300"}, ""},
    {"800 carried, 30000 chosen: 29200 taken", 800, 5, {"200043"}, "200041 29200 "},
    {"1000 carried, 1000 chosen: nothing moves", 1000, 3, {}, ""},
    {"99 carried, 100 chosen: 1 taken", 99, 0, {"200043"}, "200041 1 "},
    {"10001 carried, 10000 chosen: 1 saved", 10001, 4, {"200042 1"}, ""},
    {"nothing carried, 200 chosen", 0, 1, {"200043"}, "200041 200 "},
};

TEST_F(QuickSetTest, ClickingAnAmountMovesTheExactDifference) {
  StartCarrying();
  for (const MoveCase& c : kMoves) {
    SCOPED_TRACE(c.name);
    phost.players.back().silver = c.carried;
    safe.requests.clear();
    safe.notices.clear();
    ClickObject(SafeBoxButton());
    ASSERT_TRUE(Menu()->IsActive());
    safe.answers.push_back(Answer{true, 10, 2468, ""});
    ClickObject(Menu()->GetItem(c.item));
    EXPECT_FALSE(Menu()->IsActive()) << "a chosen amount closes the menu";
    EXPECT_FALSE(SafeBoxButton()->IsChecked());
    EXPECT_EQ(c.requests, safe.requests);
    if (c.requests.empty()) {
      EXPECT_EQ("当前银子等于设定值。", safe.LastNotice());
    }
    if (c.take.empty()) {
      EXPECT_FALSE(Input()->PendingTake(nullptr));
      continue;
    }
    NumKeyPadDlg* pad = Input()->Dialogs()->GetKeyPad();
    ASSERT_NE(nullptr, pad);
    EXPECT_TRUE(pad->IsActive());
    safe.requests.clear();
    EventRecord ok = MakeEventRecord(Input()->GetId(), kInputBarKeyPadDone);
    Input()->HandleEvent(&ok);
    EXPECT_EQ(std::vector<std::string>{c.take + std::to_string(Input()->GetKeyPadValue())}, safe.requests);
  }
}

TEST_F(QuickSetTest, WithoutTheRoomOptionOnlyTheDialogsWork) {
  safe.transfers = false;
  StartCarrying();
  ClickObject(SafeBoxButton());
  PopupMenu* menu = Menu();
  ASSERT_TRUE(menu->IsActive());
  for (int i = 0; i < 8; ++i) {
    PopupMenuItem* item = menu->GetItem(i);
    EXPECT_EQ(i >= 6, item->IsInteractive()) << i;
    EXPECT_EQ(i < 6, item->HasEmphasis()) << i;
    EXPECT_NEAR(i < 6 ? 0.3 : 1.0, item->GetCanvas()->GetAlpha(), 1e-6) << i;
  }
  ClickObject(menu->GetItem(2));
  EXPECT_TRUE(safe.requests.empty()) << "a disabled amount sends nothing";
  EXPECT_TRUE(menu->IsActive());

  ClickObject(menu->GetItem(6));
  EXPECT_FALSE(menu->IsActive());
  SetDepositDlg* quick = Input()->Dialogs()->GetQuickAmountDialog();
  ASSERT_NE(nullptr, quick);
  EXPECT_TRUE(quick->IsActive());

  ClickObject(SafeBoxButton());
  ASSERT_TRUE(menu->IsActive());
  safe.answers.push_back(Answer{true, 10, 4000, ""});
  ClickObject(menu->GetItem(7));
  EXPECT_FALSE(menu->IsActive());
  EXPECT_EQ(std::vector<std::string>{"200040"}, safe.requests);
  ASSERT_NE(nullptr, Input()->Dialogs()->GetSafeBox());
  EXPECT_TRUE(Input()->Dialogs()->GetSafeBox()->IsActive());
}

}  // namespace
