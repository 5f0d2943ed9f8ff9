// The input bar's safe-box quick set in the table scene: the quick amounts
// of the per-user file, setting the game silver to an amount (save, equal,
// take after the key pad), the room-limit prompt's target, a failed
// protection query, and a cancelled key pad.
#include "table/dialogs/safebox/NumKeyPadDlg.h"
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

}  // namespace
