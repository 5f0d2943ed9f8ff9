#include "table/frame/GameFrame.h"

#include "table/frame/SubSystem.h"
#include "table/view/CardTableView.h"

void GameFrame::SetMainGame(CardTableView* view) {
  mainGame_ = view;
  if (view == nullptr) return;
  view->SetName("MainGame");
  Attach(view);
}

void GameFrame::SetSubSystem(SubSystem* panel) {
  subSystem_ = panel;
  if (panel == nullptr) return;
  panel->SetName("SubSystem");
  Attach(panel);
}

void GameFrame::OnTableReady() {
  if (mainGame_ != nullptr) mainGame_->OnTableReady();
  if (subSystem_ != nullptr) subSystem_->OnTableReady();
  if (host_ != nullptr) host_->EnterGame();
}
