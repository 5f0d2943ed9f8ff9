// The safe box, its save and take dialogs and the quick-amount dialog, driven
// with the pointer where a player would click, against a scripted server.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/picture/CanvasObject.h"
#include "engine/widgets/ImageButton.h"
#include "table/dialogs/safebox/AmountInput.h"
#include "table/dialogs/safebox/DepositDlg.h"
#include "table/dialogs/safebox/DropCombo.h"
#include "table/dialogs/safebox/NumKeyPadDlg.h"
#include "table/dialogs/safebox/SafeBoxDlg.h"
#include "table/dialogs/safebox/SetDepositDlg.h"
#include "tests/table_safebox/SafeBoxFixture.h"

namespace {

using Strings = std::vector<std::string>;

class SafeBoxFlowTest : public SafeBoxTest {
 protected:
  SafeBoxDlg* Open(int32_t balance) {
    host.answers.push_back(Answer{true, 10, balance, ""});
    bar->dialogs.OpenSafeBox();
    Settle();
    return bar->dialogs.GetSafeBox();
  }
  SaveDepositDlg* OpenSave(SafeBoxDlg* box) {
    ClickObject(box->GetSaveButton());
    return box->GetSaveDialog();
  }
  TakeDepositDlg* OpenTake(SafeBoxDlg* box) {
    ClickObject(box->GetTakeButton());
    return box->GetTakeDialog();
  }
  static void Enter(DepositDlg* d, const char* amount) {
    d->GetAmountInput()->Clear();
    d->GetAmountInput()->SetText(amount);
  }
  // The OK of the last notice, as its box delivers it.
  void AnswerNoticeOk() {
    ASSERT_FALSE(host.noticeOk.empty());
    EventRecord ok = host.noticeOk.back();
    ASSERT_NE(0u, ok.target);
    SceneObject* target = bar->FindById(ok.target);
    ASSERT_NE(nullptr, target);
    target->HandleEvent(&ok);
    Settle();
  }
  std::string Setting(const char* key) {
    return host.ReadSetting(SettingsFile::kProgram, "DEPOSIT", key);
  }
};

TEST_F(SafeBoxFlowTest, OpeningShowsTheBalanceCentredAndARefusedQueryShowsTheFailure) {
  host.answers.push_back(Answer{false, 60019, 0, "维护中"});
  bar->dialogs.OpenSafeBox();
  EXPECT_EQ("保险箱打开失败。", host.LastNotice());
  EXPECT_EQ(nullptr, bar->dialogs.GetSafeBox());
  EXPECT_EQ((Strings{"+正在打开保险箱，请稍等......", "-正在打开保险箱，请稍等......"}), host.waits);

  SafeBoxDlg* box = Open(12345);
  ASSERT_NE(nullptr, box);
  EXPECT_TRUE(box->IsActive());
  EXPECT_EQ(12345, box->GetBalance());
  EXPECT_DOUBLE_EQ(500, box->GetX());
  EXPECT_DOUBLE_EQ(350, box->GetY());
  EXPECT_EQ(box, bar->FindByName("SafeBoxDlg"));
  // The balance is drawn in black in the middle of the content below the
  // banner. The test's glyph cells fill each character's cell with its
  // last byte as coverage, so the cells met from left to right spell the
  // text.
  CanvasObject* content = dynamic_cast<CanvasObject*>(box->GetContent());
  ASSERT_NE(nullptr, content);
  ImageInfo banner;
  box->GetResource(&banner, "保险箱广告", 0);
  const int32_t bh = banner.height, width = static_cast<int32_t>(content->GetPixelWidth());
  std::string spelt;
  int32_t left = width, right = -1;
  for (int32_t y = bh + 33; y < bh + 58; ++y) {
    std::string row;
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t alpha = content->GetPixelAlpha(x, y);
      if ((content->GetPixel(x, y) & 0xFFFFFF) != 0 || alpha == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      if (row.empty() || static_cast<uint8_t>(row.back()) != alpha) row += static_cast<char>(alpha);
    }
    if (row.size() > spelt.size()) spelt = row;
  }
  EXPECT_EQ(0u, spelt.find("12345")) << "the cells spell '" << spelt << "'";
  // Centred: the margins left and right of the text differ by less than a
  // character's cell.
  ASSERT_GE(right, left);
  EXPECT_LT(std::abs(left - (width - 1 - right)), 26) << "from " << left << " to " << right << " of " << width;

  // A second opening reuses the box; a negative balance is not taken.
  box->Close();
  host.answers.push_back(Answer{true, 10, -5, ""});
  bar->dialogs.OpenSafeBox();
  EXPECT_EQ(box, bar->dialogs.GetSafeBox());
  EXPECT_EQ(12345, box->GetBalance());
  // The refresh after a transfer stores what the server says, also
  // negative.
  host.answers.push_back(Answer{true, 10, -5, ""});
  box->RefreshBalance();
  EXPECT_EQ(-5, box->GetBalance());
}

TEST_F(SafeBoxFlowTest, TheClientSizeTakesOnlyPositiveSizes) {
  SafeBoxDlg* box = Open(10);
  ASSERT_NE(nullptr, box);
  auto client = [box] {
    EngineRect r;
    box->GetClientRect(&r);
    return std::make_pair(r.right - r.left, r.bottom - r.top);
  };
  EXPECT_EQ(std::make_pair(366, 235), client());
  const std::pair<int, int> ignored[] = {{0, 100}, {-1, 50}, {400, 0}, {400, -3}};
  for (const auto& size : ignored) {
    box->SetClientSize(size.first, size.second);
    EXPECT_EQ(std::make_pair(366, 235), client()) << size.first << " x " << size.second;
  }
  box->SetClientSize(400, 260);
  EXPECT_EQ(std::make_pair(400, 260), client()) << "the frame is laid out around the new size";
}

TEST_F(SafeBoxFlowTest, SaveAskesFirstThenSavesAndRemembersOnce) {
  SafeBoxDlg* box = Open(1000);
  SaveDepositDlg* save = OpenSave(box);
  ASSERT_NE(nullptr, save);
  EXPECT_TRUE(save->IsActive());

  // 0 and an empty amount are refused here: no box, no request.
  for (const char* amount : {"0", ""}) {
    Enter(save, amount);
    Send(save, kSaveOk);
    EXPECT_EQ("请输入银子数额。", host.LastNotice());
    EXPECT_TRUE(save->IsActive());
  }
  EXPECT_EQ(1u, host.requests.size());  // the opening's 200040

  // A cancelled confirmation sends nothing; the save dialog is closed, the
  // safe box stays.
  Enter(save, "500");
  Send(save, kSaveOk);
  EXPECT_EQ("确定要从【升级】划出【500两】银子到保险箱?", host.LastNotice());
  EXPECT_EQ(0x35, host.noticeFlags.back());
  EXPECT_FALSE(save->IsActive());
  EXPECT_TRUE(box->IsActive());
  EXPECT_EQ(1u, host.requests.size());

  // Confirmed: 200042, the balance again, "Save" ends in 500|.
  save = OpenSave(box);
  Send(save, kSaveOk);
  host.answers.push_back(Answer{true, 10, 0, ""});   // 200042
  host.answers.push_back(Answer{true, 10, 1500, ""});  // 200040
  AnswerNoticeOk();
  EXPECT_EQ((Strings{"200040", "200042 500", "200040"}), host.requests);
  EXPECT_EQ(1500, box->GetBalance());
  EXPECT_EQ("500|", Setting("Save"));
  EXPECT_EQ("银子已经存入保险箱！", host.LastNotice());
  // Its OK closes the safe box.
  AnswerNoticeOk();
  EXPECT_FALSE(box->IsActive());

  // A second 500 changes neither the key nor the list.
  box = Open(1500);
  save = OpenSave(box);
  Send(save, kSaveOk);
  AnswerNoticeOk();
  EXPECT_EQ("500|", Setting("Save"));
  EXPECT_EQ((Strings{"500"}), save->GetAmountInput()->GetItems());
}

TEST_F(SafeBoxFlowTest, SevenDistinctSavesKeepSixAndARefusalOffersTheAllowedAmount) {
  host.settings[FakeSafeBoxHost::Key(SettingsFile::kProgram, "DEPOSIT", "Save")] = "1|2|3|4|5|6|";
  SafeBoxDlg* box = Open(1000);
  SaveDepositDlg* save = OpenSave(box);
  EXPECT_EQ((Strings{"1", "2", "3", "4", "5", "6"}), save->GetAmountInput()->GetItems());
  save->RememberAmount(7);
  EXPECT_EQ("2|3|4|5|6|7|", Setting("Save"));
  EXPECT_EQ((Strings{"2", "3", "4", "5", "6", "7"}), save->GetAmountInput()->GetItems());

  host.writes.clear();
  Enter(save, "900");
  Send(save, kSaveOk);
  host.answers.push_back(Answer{false, 60092, 300, "只允许你转出300两"});
  AnswerNoticeOk();
  EXPECT_EQ("只允许你转出300两", host.LastNotice());
  EXPECT_EQ("300", save->GetAmountInput()->GetText());
  EXPECT_TRUE(host.writes.empty()) << "a failed save remembers nothing";
  EXPECT_TRUE(box->IsActive());
}

TEST_F(SafeBoxFlowTest, TakeThroughTheKeyPadAndWithoutProtection) {
  SafeBoxDlg* box = Open(5000);
  TakeDepositDlg* take = OpenTake(box);
  ASSERT_NE(nullptr, take);
  Enter(take, "300");
  host.answers.push_back(Answer{true, 10, 777, ""});  // 200043: challenge 777
  ClickObject(take->GetAmountInput());                 // the focus, as a player would
  Send(take, kTakeOk);
  EXPECT_FALSE(take->IsActive());
  NumKeyPadDlg* pad = bar->dialogs.GetKeyPad();
  ASSERT_NE(nullptr, pad);
  EXPECT_TRUE(pad->IsActive());
  EXPECT_EQ(0, pad->GetMode());
  for (char c : std::string("12345678")) {
    for (size_t i = 0; i < 10; ++i)
      if (pad->KeyDigit(i) == c - '0') ClickObject(pad->GetKey(i));
  }
  host.answers.push_back(Answer{true, 10, 0, ""});     // 200041
  host.answers.push_back(Answer{true, 10, 4700, ""});  // 200040
  ClickObject(pad->GetKey(11));
  const int32_t expected = 1234 + 5678 + 0 + 777;
  EXPECT_EQ((Strings{"200040", "200043", "200041 300 " + std::to_string(expected), "200040"}),
            host.requests);
  EXPECT_EQ("银子已经成功划入 升级", host.LastNotice());
  EXPECT_EQ(4700, box->GetBalance());
  EXPECT_EQ("300|", Setting("Take"));

  // No protection password (60000): the take goes at once with the key
  // pad's last result.
  host.requests.clear();
  take = OpenTake(box);
  Enter(take, "200");
  host.answers.push_back(Answer{false, 60000, 0, ""});
  Send(take, kTakeOk);
  EXPECT_EQ((Strings{"200043", "200041 200 " + std::to_string(expected), "200040"}), host.requests);
  EXPECT_FALSE(take->IsActive());
}

TEST_F(SafeBoxFlowTest, ARefusedTakeShowsTheTextAndRemembersNothing) {
  SafeBoxDlg* box = Open(5000);
  TakeDepositDlg* take = OpenTake(box);
  Enter(take, "300");
  host.answers.push_back(Answer{false, 60000, 0, ""});
  host.answers.push_back(Answer{false, 1011, 0, "保护密码计算结果错误。"});
  Send(take, kTakeOk);
  EXPECT_EQ("保护密码计算结果错误。", host.LastNotice());
  EXPECT_EQ("", Setting("Take"));
  EXPECT_TRUE(box->IsActive());
  // A query that fails otherwise keeps the dialog open.
  take = OpenTake(box);
  host.answers.push_back(Answer{false, 60087, 0, "服务器繁忙！"});
  Send(take, kTakeOk);
  EXPECT_EQ("服务器繁忙！", host.LastNotice());
  EXPECT_TRUE(take->IsActive());
}

TEST_F(SafeBoxFlowTest, WithoutTheRoomOptionOnlyCloseWorks) {
  host.transfers = false;
  SafeBoxDlg* box = Open(100);
  ClickObject(box->GetSaveButton());
  ClickObject(box->GetTakeButton());
  EXPECT_EQ(nullptr, box->GetSaveDialog());
  EXPECT_EQ(nullptr, box->GetTakeDialog());
  ClickObject(box->GetCloseButton());
  EXPECT_FALSE(box->IsActive());
}

TEST_F(SafeBoxFlowTest, TheBannerOpensOnlyAWebPayPage) {
  SafeBoxDlg* box = Open(100);
  for (const char* address : {"", "file:///etc/passwd", "javascript:alert(1)", "HTTPS://pay.test/p"}) {
    host.payUrl = address;
    ClickObject(box->GetBanner());
  }
  EXPECT_EQ((Strings{"HTTPS://pay.test/p"}), host.pages);
  // A click on the box elsewhere is no banner click.
  Click(box->GetX(), box->GetBottom() - 40);
  EXPECT_EQ(1u, host.pages.size());
}

TEST_F(SafeBoxFlowTest, QuickAmountsShowTheBarsValuesAndOkWritesThem) {
  const int32_t amounts[6] = {100, 200, 500, 1000, 10000, 30000};
  bar->dialogs.OpenQuickAmountDialog(amounts);
  Settle();
  SetDepositDlg* dlg = bar->dialogs.GetQuickAmountDialog();
  ASSERT_NE(nullptr, dlg);
  EXPECT_EQ(dlg, bar->FindByName("SetDepositDlg"));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(std::to_string(amounts[i]), dlg->GetInput(i)->GetText());

  // Cancel and the corner write nothing.
  Send(dlg, kQuickAmountsCancel);
  EXPECT_TRUE(host.writes.empty());
  bar->dialogs.OpenQuickAmountDialog(amounts);
  dlg->GetInput(0)->Clear();
  dlg->GetInput(1)->SetText("99999");  // appended at the caret, cut at 8 digits
  host.failWrites = true;
  Send(dlg, kQuickAmountsOk);
  EXPECT_FALSE(dlg->IsActive());
  ASSERT_EQ(6u, host.writes.size());
  EXPECT_EQ("user:FIXDEPOSIT/Fix0=0", host.writes[0]);
  EXPECT_EQ("user:FIXDEPOSIT/Fix1=20099999", host.writes[1]);
  EXPECT_EQ("user:FIXDEPOSIT/Fix5=30000", host.writes[5]);
}

// A new layout of the panel centres again each dialog that is shown, the
// quick-amount dialog and the key pad also while the safe box is closed;
// a hidden one stays where it was.
TEST_F(SafeBoxFlowTest, ALayoutCentresEveryShownDialogAgain) {
  const int32_t amounts[6] = {100, 200, 500, 1000, 10000, 30000};
  bar->dialogs.OpenQuickAmountDialog(amounts);
  bar->dialogs.ShowKeyPad(1, 4321, 1);
  Settle();
  SetDepositDlg* quick = bar->dialogs.GetQuickAmountDialog();
  NumKeyPadDlg* pad = bar->dialogs.GetKeyPad();
  ASSERT_NE(nullptr, quick);
  ASSERT_NE(nullptr, pad);
  SafeBoxDlg* box = Open(10);
  ASSERT_NE(nullptr, box);
  box->Deactivate();
  for (GameDialog* d : {static_cast<GameDialog*>(quick), static_cast<GameDialog*>(pad), static_cast<GameDialog*>(box)})
    d->MoveTo(120, 90);
  bar->dialogs.CenterShownDialogs();
  for (GameDialog* d : {static_cast<GameDialog*>(quick), static_cast<GameDialog*>(pad)}) {
    EXPECT_DOUBLE_EQ(500, d->GetX());
    EXPECT_DOUBLE_EQ(350, d->GetY());
  }
  EXPECT_DOUBLE_EQ(120, box->GetX()) << "the closed safe box is left alone";
}

}  // namespace
