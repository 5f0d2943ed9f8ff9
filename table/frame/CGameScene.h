// The game's root scene: a GameFrame that loads the table window's packs,
// draws the game's table background (pattern, logo, corners), makes the
// side panel and the table view, and lets the help button toggle the
// table view's guide board.
//
// Portable.
#pragma once

#include "table/frame/GameFrame.h"

class CGameScene : public GameFrame {
 public:
  CGameScene() = default;
  ~CGameScene() override = default;

  int32_t HandleEvent(EventRecord* record) override;
  void LoadResourcePacks() override;
  void DrawTableBackground() override;
  void CreateChildren() override;
  // The round label of the match waiting board on round 1.
  virtual void ShowFirstRound() { ShowRoundLabel(1); }
};
