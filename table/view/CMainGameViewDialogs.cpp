// The game view's boards and its share: the settings board (made hidden,
// shown and hidden by 80000084; its OK comes back as 80000085), the
// beginner's guide (opened at creation until the player ticks its box,
// centred by the layout, closed when a running hand is rebuilt) and the
// share of the result box's button (80000167).
#include <cstring>

#include "client/GameProtocol.h"
#include "engine/core/picture/CanvasObject.h"
#include "net/QefLog.h"
#include "table/dialogs/CGameSetBoard.h"
#include "table/dialogs/CGuideBoard.h"
#include "table/dialogs/GameSettingsStore.h"
#include "table/dialogs/ShareServices.h"
#include "table/view/CMainGameView.h"
#include "table/view/CResultBox.h"
#include "table/view/CScoreArea.h"

namespace {
constexpr double kSettingsBoardZ = 80000.0;
// The share upload's game id and picture type at the image service.
constexpr int32_t kShareGameId = 470;
constexpr int32_t kShareType = 1;
}  // namespace

void CMainGameView::CreateDialogBoards() {
  if (settingsBoard_ == nullptr) {
    settingsBoard_ = new CGameSetBoard();
    Attach(settingsBoard_);
    settingsBoard_->Deactivate();
    settingsBoard_->Refresh();
  }
  // The scene may already hold the guide (one per table window).
  CGuideBoard* guide = GetGuideBoard();
  if (guide == nullptr) {
    guide = new CGuideBoard();
    Attach(guide);
  }
  if (ReadGameSetting(GameSetting::kGuideRemind) == 0) guide->NextPage();
}

CGuideBoard* CMainGameView::GetGuideBoard() const {
  return dynamic_cast<CGuideBoard*>(FindByName("GameGuideBoard"));
}

void CMainGameView::ToggleSettingsBoard() {
  if (settingsBoard_ == nullptr) return;
  if (settingsBoard_->IsActive()) {
    settingsBoard_->Deactivate();
  } else {
    // The board's depth is its body's: moved there with all its parts
    // (a proxy's own depth need not be its body's).
    settingsBoard_->MoveZ(kSettingsBoardZ - settingsBoard_->GetZ());
    settingsBoard_->Activate();
  }
  settingsBoard_->Refresh();
  QefLogWrite("main game view: settings board %s at %d,%d",
              settingsBoard_->IsActive() ? "shown" : "hidden",
              static_cast<int32_t>(settingsBoard_->GetX()), static_cast<int32_t>(settingsBoard_->GetY()));
}

void CMainGameView::LayoutGuideBoard() {
  if (CGuideBoard* guide = GetGuideBoard()) guide->Center();
}

void CMainGameView::CloseGuideBoard() {
  if (CGuideBoard* guide = GetGuideBoard()) guide->Close();
}

// ---- Share ----

void CMainGameView::ShareTable() {
  SendGameRequest(kMsgShareRequest, 0, nullptr, 0);
  if (GetShareServices() == nullptr) {
    QefLogWrite("main game view: no share services; the share stops at the request");
    return;
  }
  SaveShareScreenshot();
  UploadShareScreenshot(kShareGameId, kShareType);
  ShareToSocial();
}

SceneObject* CMainGameView::ShownResultBox() const {
  if (scoreArea_ == nullptr) return nullptr;
  for (CResultBox* box : {&scoreArea_->PlainBox(), &scoreArea_->BirdKingBox()}) {
    SceneObject* canvas = box->GetCanvas();
    if (canvas != nullptr && canvas->IsActive()) return canvas;
  }
  return nullptr;
}

void CMainGameView::SaveShareScreenshot() {
  ShareServices* services = GetShareServices();
  if (services == nullptr) return;
  const SceneObject* box = ShownResultBox();
  if (box == nullptr) {
    services->SaveShareScreenshot(nullptr);
    return;
  }
  const EngineRect rect = {static_cast<int32_t>(box->GetLeft()), static_cast<int32_t>(box->GetTop()),
                           static_cast<int32_t>(box->GetRight()),
                           static_cast<int32_t>(box->GetBottom())};
  services->SaveShareScreenshot(&rect);
}

void CMainGameView::UploadShareScreenshot(int32_t gameId, int32_t type) {
  ShareServices* services = GetShareServices();
  if (services == nullptr) return;
  shareLink_ = services->UploadShareScreenshot(gameId, type);
}

void CMainGameView::ShareToSocial() {
  ShareServices* services = GetShareServices();
  if (services == nullptr) return;
  services->ShareToSocial(gameRecord_, sizeof(gameRecord_), shareLink_);
}
