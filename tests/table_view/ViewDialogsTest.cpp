// The game view's boards and share: the settings board shown and hidden by
// its command and applied through the view (real clicks on a label and OK
// start the music); the guide opened at creation until its box is ticked,
// centred by the layout and closed by a rebuild of the hand; the share of
// the result box's button in its order (the server's request, the picture
// of the shown box, the upload, the page with the game record and the
// answer).
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/widgets/CheckBox.h"
#include "engine/widgets/ImageButton.h"
#include "table/dialogs/CGameSetBoard.h"
#include "table/dialogs/CGuideBoard.h"
#include "table/dialogs/GameSettingsStore.h"
#include "table/dialogs/ShareServices.h"
#include "table/view/CScoreArea.h"
#include "tests/table_view/ViewFixture.h"

namespace {

// The settings as the application keeps them: music and sound effects in
// the client's own fields, which the view's ApplyGameSettings reads.
class ClientSettings : public GameSettingsStore {
 public:
  explicit ClientSettings(ViewClient* app) : app_(app) {}
  int32_t GetGameSetting(GameSetting s) const override {
    if (s == GameSetting::kMusic) return app_->musicSetting;
    if (s == GameSetting::kSoundEffect) return app_->soundEffect;
    auto it = others.find(s);
    return it == others.end() ? DefaultGameSetting(s) : it->second;
  }
  void SetGameSetting(GameSetting s, int32_t v) override {
    if (s == GameSetting::kMusic) app_->musicSetting = v;
    else if (s == GameSetting::kSoundEffect) app_->soundEffect = v;
    else others[s] = v;
  }
  std::map<GameSetting, int32_t> others;

 private:
  ViewClient* app_;
};

class RecordingShare : public ShareServices {
 public:
  bool SaveShareScreenshot(const EngineRect* box) override {
    calls.push_back(box != nullptr ? "save box" : "save window");
    if (box != nullptr) savedBox = *box;
    return true;
  }
  std::string UploadShareScreenshot(int32_t gameId, int32_t type) override {
    calls.push_back("upload " + std::to_string(gameId) + "," + std::to_string(type));
    return answer;
  }
  bool ShareToSocial(const void* record, size_t length, const std::string& link) override {
    calls.push_back("page " + link);
    sharedRecord.assign(static_cast<const char*>(record), length);
    return true;
  }
  std::vector<std::string> calls;
  EngineRect savedBox{};
  std::string answer = "http://127.0.0.1:21680/img/1_hwmb_500.jpg\r\n";
  std::string sharedRecord;
};

class ViewDialogsTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    clientSettings = std::make_unique<ClientSettings>(app.get());
    // The guide stays closed (it would lie over the result box) unless a
    // test opens it.
    clientSettings->others[GameSetting::kGuideRemind] = 1;
    SetGameSettingsStore(clientSettings.get());
  }
  void TearDown() override {
    SetShareServices(nullptr);
    SetGameSettingsStore(nullptr);
    ViewTest::TearDown();
  }
  void Command(uint32_t code) {
    EventRecord r = MakeEventRecord(view->GetId(), code);
    view->HandleEvent(&r);
    Settle();
  }
  void ClickCentre(const SceneObject* o) {
    ASSERT_NE(nullptr, o);
    Click(static_cast<int32_t>(o->GetX()), static_cast<int32_t>(o->GetY()));
  }
  std::unique_ptr<ClientSettings> clientSettings;
};

TEST_F(ViewDialogsTest, TheSettingsBoardTogglesAndItsOkStartsTheMusic) {
  LoadMusic();
  StartFourSeatTable();
  CGameSetBoard* board = view->GetSettingsBoard();
  ASSERT_NE(nullptr, board);
  EXPECT_FALSE(board->IsActive()) << "made hidden";
  Command(kEvSettingsBoard);
  ASSERT_TRUE(board->IsActive());
  EXPECT_DOUBLE_EQ(80000.0, board->GetZ());
  EXPECT_DOUBLE_EQ(500.0, board->GetX()) << "centred on the 1000 x 700 area";
  EXPECT_DOUBLE_EQ(350.0, board->GetY());
  EXPECT_EQ(0, board->GetCheckBox(0)->GetChecked());

  // A press on the music label's text, then OK.
  const SceneObject* label = board->GetLabel(0);
  ASSERT_NE(nullptr, label);
  Click(static_cast<int32_t>(label->GetX() - 40), static_cast<int32_t>(label->GetY()));
  EXPECT_EQ(1, board->GetCheckBox(0)->GetChecked());
  music->played.clear();
  ClickCentre(board->GetOkButton());
  EXPECT_FALSE(board->IsActive());
  EXPECT_EQ(1, app->musicSetting);
  EXPECT_EQ(0, app->soundEffect) << "unchanged";
  EXPECT_EQ(std::vector<std::string>{"default"}, music->Sounds()) << "applied by the view";

  Command(kEvSettingsBoard);
  EXPECT_TRUE(board->IsActive());
  Command(kEvSettingsBoard);
  EXPECT_FALSE(board->IsActive());
}

TEST_F(ViewDialogsTest, TheGuideOpensAtCreationIsCentredAndARebuildClosesIt) {
  clientSettings->others[GameSetting::kGuideRemind] = 0;
  StartFourSeatTable();
  CGuideBoard* guide = view->GetGuideBoard();
  ASSERT_NE(nullptr, guide);
  EXPECT_TRUE(guide->IsActive());
  EXPECT_EQ(1, guide->GetPage()) << "its first page shown";
  // The layout centres it on the view's area.
  SetViewArea(100, 20, 800, 600);
  EXPECT_DOUBLE_EQ(500.0, guide->GetX());
  EXPECT_DOUBLE_EQ(320.0, guide->GetY());
  view->RefreshSeatControls();
  Settle();
  EXPECT_FALSE(guide->IsActive());
  EXPECT_EQ(0, guide->GetPage()) << "starts again from its first page";
}

TEST_F(ViewDialogsTest, TheGuideStaysClosedOnceItsBoxIsTicked) {
  StartFourSeatTable();
  CGuideBoard* guide = view->GetGuideBoard();
  ASSERT_NE(nullptr, guide);
  EXPECT_FALSE(guide->IsActive());
  EXPECT_EQ(0, guide->GetPage());
}

TEST_F(ViewDialogsTest, TheShareRunsInOrderWithTheShownBoxAndTheGameRecord) {
  StartFourSeatTable();
  RecordingShare share;
  SetShareServices(&share);
  int32_t record[65] = {};
  record[0] = 1;
  std::strcpy(reinterpret_cast<char*>(record + 1), "http://127.0.0.1:21680/share.html");
  view->SetGameRecord(record, sizeof record);

  // No result box: the table window, and the page gets the answer.
  app->link.sent.clear();
  Command(kEvShare);
  EXPECT_EQ(std::vector<int32_t>{kMsgShareRequest}, SentGameMessages());
  EXPECT_EQ((std::vector<std::string>{"save window", "upload 470,1", "page " + share.answer}),
            share.calls);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record), sizeof record), share.sharedRecord);
  EXPECT_EQ(share.answer, view->GetShareLink());

  // The result box dropped in: a real click on its share button takes the
  // box's rectangle.
  ASSERT_NE(nullptr, view->GetScoreArea());
  view->ShowResultBox();
  RunFor(2000);
  SceneObject* box = view->GetResultBox();
  ASSERT_NE(nullptr, box);
  ASSERT_TRUE(box->IsActive());
  const ImageButton* shareButton = view->GetScoreArea()->PlainBox().GetButton(2);
  ASSERT_NE(nullptr, shareButton);
  share.calls.clear();
  share.answer.clear();
  ClickCentre(shareButton);
  ASSERT_EQ(3u, share.calls.size());
  EXPECT_EQ("save box", share.calls[0]);
  EXPECT_EQ(static_cast<int32_t>(box->GetLeft()), share.savedBox.left);
  EXPECT_EQ(static_cast<int32_t>(box->GetTop()), share.savedBox.top);
  EXPECT_EQ(static_cast<int32_t>(box->GetRight()), share.savedBox.right);
  EXPECT_EQ(static_cast<int32_t>(box->GetBottom()), share.savedBox.bottom);
  EXPECT_EQ("page ", share.calls[2]) << "a failed upload leaves the link empty";

  // Without the services only the request goes out.
  SetShareServices(nullptr);
  app->link.sent.clear();
  Command(kEvShare);
  EXPECT_EQ(std::vector<int32_t>{kMsgShareRequest}, SentGameMessages());
}

}  // namespace
