/*
 * Builds the settings board and moves values between its check boxes and the stored game settings.
 * OnCreate makes a check box and a clickable label for each row of kRows and leaves the board
 * deactivated. A label click comes back to HandleEvent as that row's event and flips only the
 * check mark. OK writes the marks to the settings and tells the main view, while Cancel reloads
 * the marks from the settings.
 */
#include "table/dialogs/CGameSetBoard.h"

#include <cmath>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/scene/EngineEvent.h"
#include "engine/widgets/CheckBox.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/WidgetEvents.h"
#include "net/QefLog.h"

#pragma push_macro("DrawText")
#undef DrawText

namespace {
struct Row {
  const char* label;
  GameSetting setting;
  uint32_t event;
};
// The position in this table is the row index shared by boxes_, labels_ and RowSetting, so
// reordering it moves all of them together.
constexpr Row kRows[kGameSetRows] = {
    {"打开背景音乐", GameSetting::kMusic, kGameSetMusic},
    {"打开游戏音效", GameSetting::kSoundEffect, kGameSetSoundEffect},
    {"播放方言", GameSetting::kFangYan, kGameSetDialect},
    {"智能选牌", GameSetting::kCardSelect, kGameSetCardSelect},
    {"不接受看牌请求", GameSetting::kRejectKanPaiAsk, kGameSetRejectWatch},
};
}  // namespace

// The row is not range-checked, unlike in GetCheckBox and GetLabel; callers must pass 0 to
// kGameSetRows - 1.
GameSetting CGameSetBoard::RowSetting(int32_t row) { return kRows[row].setting; }

void CGameSetBoard::OnCreate() {
  // Without a body no row or button is made.
  if (!CreateBody("bit_gamesetboard")) return;
  const double left = GetLeft(), top = GetTop();
  ImageInfo check;
  GetResource(&check, "复选框", 0);
  // Falls back to a label height of 18 when the check box picture is not found.
  const int32_t checkHeight = check.record != nullptr ? check.height : 18;
  for (int32_t i = 0; i < kGameSetRows; ++i) {
    // Truncating before the step keeps the rows on whole pixels, 25 apart: a top of 100.5 puts the
    // rows at 145, 170, 195 and so on.
    const double y = std::trunc(top + 45) + 25 * i;
    auto* box = new CheckBox();
    Attach(box);
    box->Create(&check, ReadGameSetting(kRows[i].setting));
    box->SetZ(GetZ() + 0.01);
    box->MoveTo(std::trunc(left + 40), y);
    AddChild(box, kWidgetBodyFlags);
    boxes_[static_cast<size_t>(i)] = box;
    auto* label = dynamic_cast<CanvasObject*>(CreateCanvas(170, checkHeight, kWidgetTransparent));
    // A row whose label fails keeps its check box, and its entry in labels_ is not set.
    if (label == nullptr) continue;
    label->SetTopLayer();
    label->SetZ(GetZ() + 0.01);
    label->MoveTo(GetX(), y);
    label->SetColor(0, 1.0);
    label->SetFont(12, 400, "宋体");
    label->DrawText(15, 4, kRows[i].label);
    label->Refresh();
    // The click carries the row's own event code to this board, which is how HandleEvent finds the
    // row.
    label->SubscribeRoute(kEventLeftDown, GetId(), kRows[i].event, 0, 0);
    AddChild(label, kWidgetBodyFlags);
    labels_[static_cast<size_t>(i)] = label;
  }
  ok_ = MakeButtonAt("btn_gameset_ok", kGameSetOk, true, left + 84, top + 187);
  cancel_ = MakeButtonAt("btn_gameset_cancel", kGameSetCancel, true, left + 176, top + 187);
  Deactivate();
  Refresh();
}

void CGameSetBoard::ShowSettings() {
  for (int32_t i = 0; i < kGameSetRows; ++i) {
    if (CheckBox* box = boxes_[static_cast<size_t>(i)]) box->SetChecked(ReadGameSetting(kRows[i].setting));
  }
}

void CGameSetBoard::Apply() {
  // All rows are written before the view is notified, so it finds the complete new set when it
  // reads the settings.
  for (int32_t i = 0; i < kGameSetRows; ++i) {
    if (CheckBox* box = boxes_[static_cast<size_t>(i)]) {
      WriteGameSetting(kRows[i].setting, box->GetChecked() != 0 ? 1 : 0);
    }
  }
  QefLogWrite("settings board: applied music %d, sound effects %d, dialect %d, smart selection %d, "
              "refusing watch requests %d",
              ReadGameSetting(GameSetting::kMusic), ReadGameSetting(GameSetting::kSoundEffect),
              ReadGameSetting(GameSetting::kFangYan), ReadGameSetting(GameSetting::kCardSelect),
              ReadGameSetting(GameSetting::kRejectKanPaiAsk));
  // The view is looked up by name at each use and may be absent; the settings are stored either
  // way. The record lives on the stack and serves for this direct call only.
  if (SceneObject* view = FindByName("MainGame")) {
    EventRecord apply = MakeEventRecord(0, kApplyGameSettings);
    view->HandleEvent(&apply);
  }
}

int32_t CGameSetBoard::HandleEvent(EventRecord* record) {
  // Row events are matched first and finish here; the stored setting stays as it was until OK.
  for (int32_t i = 0; i < kGameSetRows; ++i) {
    if (record->code != kRows[i].event) continue;
    if (CheckBox* box = boxes_[static_cast<size_t>(i)]) box->SetChecked(box->GetChecked() == 0 ? 1 : 0);
    return 1;
  }
  switch (record->code) {
    case kGameSetOk:
      Apply();
      Deactivate();
      Refresh();
      return 1;
    case kGameSetCancel:
      // Reloading drops the unsaved marks, so they do not show when the board is next opened.
      ShowSettings();
      Deactivate();
      Refresh();
      return 1;
    default:
      return ProxyObject::HandleEvent(record);
  }
}

CheckBox* CGameSetBoard::GetCheckBox(int32_t row) const {
  return row >= 0 && row < kGameSetRows ? boxes_[static_cast<size_t>(row)] : nullptr;
}

SceneObject* CGameSetBoard::GetLabel(int32_t row) const {
  return row >= 0 && row < kGameSetRows ? labels_[static_cast<size_t>(row)] : nullptr;
}

#pragma pop_macro("DrawText")
