#include "table/view/GameViewBase.h"

void GameViewBase::StopPendingGroup() {
  if (pendingGroup_ == nullptr) return;
  StopGroup(pendingGroup_);
  pendingGroup_ = nullptr;
}
