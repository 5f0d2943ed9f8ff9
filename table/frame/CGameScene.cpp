#include "table/frame/CGameScene.h"

#include "table/frame/SubSystem.h"
#include "table/view/CMainGameView.h"

void CGameScene::CreateChildren() {
  SetSubSystem(new CGameSubSystem());
  SetMainGame(new CMainGameView());
}
