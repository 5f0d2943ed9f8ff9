/*
 * Fits the general table frame to this game by naming its picture packs, painting its background
 * and making its side panel and table view. The background is painted in layers, pattern first and
 * frame parts last, and the logo and corners are left out until CreateChildren has set the view.
 * The help event is handled here; other events pass on to GameFrame.
 */
#include "table/frame/CGameScene.h"

#include "engine/core/util/FileUtil.h"
#include "table/dialogs/CGuideBoard.h"
#include "table/frame/SubSystem.h"
#include "table/view/CMainGameView.h"

namespace {
const char* const kSkinPacks[] = {
    "skins\\frame.kjr",      "skins\\common.kjr",       "skins\\checkin.kjr",
    "skins\\hw_sound.kjr",   "skins\\聊天框资源包.kjr", "skins\\kjface_lolo.kjr",
    "skins\\kjfaces_lolo.kjr", "skins\\guide.kjr",
};
}  // namespace

void CGameScene::LoadResourcePacks() {
  std::string advert = NormalizePath(AppPath("skins\\advertback.bmp").c_str());
  AddResourceFile(advert.c_str(), "advertback");
  for (const char* pack : kSkinPacks) {
    std::string path = NormalizePath(AppPath(pack).c_str());
    LoadResourcePack(path.c_str());
  }
}

void CGameScene::DrawTableBackground() {
  TilePattern();
  if (GetMainGame() != nullptr) {
    // The game's logo stands at three sevenths of the table's height.
    const EngineRect area = GetMainGameRect();
    const int32_t aw = area.right - area.left, ah = area.bottom - area.top;
    ImageInfo logo = Picture("logo");
    if (logo.record) {
      // Half the logo's size is taken off to centre it on the point: in an area 700 high starting
      // at 0, a logo 100 high is centred at 300 and drawn from 250.
      DrawToBackground(&logo, area.left + aw / 2 - logo.width / 2, area.top + (3 * ah) / 7 - logo.height / 2,
                       logo.width, logo.height, 0.0);
    }
    DrawTableCorners(area);
  }
  DrawFrameParts();
}

void CGameScene::CreateChildren() {
  SetSubSystem(new CGameSubSystem());
  SetPanelWidth(GetPanelWidth());
  SetCurrentPanelWidth(GetPanelWidth());
  SetMainGame(new CMainGameView());
}

int32_t CGameScene::HandleEvent(EventRecord* record) {
  if (record->code == kFrameHelp) {
    SceneObject* guide = FindByName("GameGuideBoard");
    // Without a guide board the help event still ends here and does not reach GameFrame.
    if (guide == nullptr) return 0;
    auto* board = dynamic_cast<CGuideBoard*>(guide);
    if (board == nullptr) return 0;
    if (!board->IsActive()) {
      board->ShowBoard();
    } else {
      board->HideBoard();
    }
    return 0;
  }
  return GameFrame::HandleEvent(record);
}
