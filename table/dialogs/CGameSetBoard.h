// The settings board "bit_gamesetboard" of the table view: five check boxes
// (background music, sound effects, dialect voices, smart selection,
// refusing watch requests) with their labels, OK and Cancel. OK stores the
// five values in the application's settings (the ini is written at exit)
// and tells the table view to apply them (80000085); Cancel puts the boxes
// back as the settings stand.
//
// Portable.
#pragma once

#include <array>
#include <cstdint>

#include "table/dialogs/TableBoard.h"
#include "table/dialogs/GameSettingsStore.h"

class CheckBox;
class ImageButton;

// The board's events to itself.
constexpr uint32_t kGameSetSoundEffect = 80000106;
constexpr uint32_t kGameSetMusic = 80000107;
constexpr uint32_t kGameSetCardSelect = 80000108;
constexpr uint32_t kGameSetRejectWatch = 80000109;
constexpr uint32_t kGameSetDialect = 80000110;
constexpr uint32_t kGameSetOk = 19840378;
constexpr uint32_t kGameSetCancel = 19840379;
// To the table view: apply the music and sound settings.
constexpr uint32_t kApplyGameSettings = 80000085;
constexpr int32_t kGameSetRows = 5;

class CGameSetBoard : public TableBoard {
 public:
  CGameSetBoard() = default;
  ~CGameSetBoard() override = default;

  void OnCreate() override;
  int32_t HandleEvent(EventRecord* record) override;
  // The five check boxes into the settings, then 80000085 to "MainGame".
  virtual void Apply();

  // Row i: 0 music, 1 sound effects, 2 dialect, 3 smart selection, 4
  // refusing watch requests.
  CheckBox* GetCheckBox(int32_t row) const;
  SceneObject* GetLabel(int32_t row) const;
  ImageButton* GetOkButton() const { return ok_; }
  ImageButton* GetCancelButton() const { return cancel_; }
  static GameSetting RowSetting(int32_t row);

 private:
  // The boxes as the settings stand.
  void ShowSettings();

  std::array<CheckBox*, kGameSetRows> boxes_{};
  std::array<SceneObject*, kGameSetRows> labels_{};
  ImageButton* ok_ = nullptr;
  ImageButton* cancel_ = nullptr;
};
