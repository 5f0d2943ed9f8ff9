#include "table/frame/CGameScene.h"

#include "engine/core/util/FileUtil.h"
#include "table/dialogs/CGuideBoard.h"
#include "table/frame/SubSystem.h"
#include "table/view/CMainGameView.h"

namespace {
const char* const kPacks[] = {
    "skins\\frame.kjr",      "skins\\common.kjr",       "skins\\checkin.kjr",
    "skins\\hw_sound.kjr",   "skins\\聊天框资源包.kjr", "skins\\kjface_lolo.kjr",
    "skins\\kjfaces_lolo.kjr", "skins\\guide.kjr",
};
}  // namespace

void CGameScene::LoadResourcePacks() {
  std::string advert = NormalizePath(AppPath("skins\\advertback.bmp").c_str());
  AddResourceFile(advert.c_str(), "advertback");
  for (const char* pack : kPacks) {
    std::string path = NormalizePath(AppPath(pack).c_str());
    LoadResourcePack(path.c_str());
  }
}

void CGameScene::DrawTableBackground() {
  const int32_t w = GetViewWidth();
  const int32_t h = GetViewHeight();
  ImageInfo pattern = Picture("TablePatten");
  if (pattern.width > 0 && pattern.height > 0) {
    for (int32_t x = 0; x < w; x += pattern.width) {
      for (int32_t y = 0; y < h; y += pattern.height) {
        DrawToBackground(&pattern, x, y, pattern.width, pattern.height, 0.0);
      }
    }
  }
  if (GetMainGame() != nullptr) {
    const EngineRect area = GetMainGameRect();
    const int32_t l = area.left, t = area.top;
    const int32_t aw = area.right - area.left, ah = area.bottom - area.top;
    ImageInfo logo = Picture("logo");
    if (logo.record) DrawToBackground(&logo, l + aw / 2 - logo.width / 2, t + (3 * ah) / 7 - logo.height / 2, logo.width, logo.height, 0.0);
    ImageInfo lt = Picture("TableCornerLT"), rt = Picture("TableCornerRT");
    ImageInfo lb = Picture("TableCornerLB"), rb = Picture("TableCornerRB");
    if (lt.record) DrawToBackground(&lt, l, t, lt.width, lt.height, 0.0);
    if (rt.record) DrawToBackground(&rt, l + aw - rt.width, t, rt.width, rt.height, 0.0);
    if (lb.record) DrawToBackground(&lb, l, t + ah - lb.height, lb.width, lb.height, 0.0);
    if (rb.record) DrawToBackground(&rb, l + aw - rb.width, t + ah - rb.height, rb.width, rb.height, 0.0);
  }
  DrawTopBar();
  DrawLeftBorder();
  DrawRightBorder();
  DrawBottomBorder();
  LayoutSplitter();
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
