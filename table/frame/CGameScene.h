// The game's root scene: a GameFrame that makes the side panel and the
// table view when it is registered.
//
// Portable.
#pragma once

#include "table/frame/GameFrame.h"

class CGameScene : public GameFrame {
 public:
  CGameScene() = default;
  ~CGameScene() override = default;

  void CreateChildren() override;
};
