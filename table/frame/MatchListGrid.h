// The match list bar's list: a rich text box whose content is one embedded
// row per ranking entry, with a selection, a highlight under the pointer and
// a menu (details, call the player, copy the name).
//
// Rows report to the grid with their own object id as the parameter; the
// grid finds the row again by id, so an event of a row that a rebuild has
// freed finds nothing and does nothing.
//
// Portable.
#pragma once

#include <cstdint>
#include <string>

#include "engine/widgets/richtext/RichObject.h"
#include "engine/widgets/richtext/RichTextBox.h"
#include "client/MatchRecords.h"

class CanvasObject;
class GameFrame;

// The codes rows and menu items send to the grid.
enum MatchListGridEvent : uint32_t {
  kMatchRowLeftDown = 1052,
  kMatchRowRightDown = 1053,
  kMatchMenuCopyName = 1054,
  kMatchMenuDetails = 1056,
  kMatchMenuCallPlayer = 1057,
  kMatchRowEnter = 1058,
  kMatchRowLeave = 1059,
};

// One row: a copy of the ranking entry, its kind (5 the first row, 1 and 2
// the advancing places, 3 and 4 the others) and the highlight.
class CMatchListItem : public RichObject {
 public:
  CMatchListItem() = default;
  ~CMatchListItem() override = default;

  // Own operations, in slot order.
  // A width x height canvas as the body, routed to the owner, then drawn.
  virtual void Setup(uint32_t ownerId, int32_t width, int32_t height, const MatchRankEntry& entry, int32_t kind);
  virtual void Draw();
  virtual void SetHighlight(int32_t on);
  virtual std::string GetName() const;
  virtual int32_t GetUserId() const { return entry_.userId; }
  // The grid the row reports to.
  uint32_t GetGridId() const { return gridId_; }

  // 1050 (the view's new width): the body takes that width and redraws.
  int32_t HandleEvent(EventRecord* record) override;

  int32_t GetKind() const { return kind_; }
  bool IsHighlighted() const { return highlight_ != 0; }
  const MatchRankEntry& Entry() const { return entry_; }
  // The frame of "MatchListBlock" last drawn and the three column texts.
  int32_t DrawnFrame() const { return drawnFrame_; }
  const std::string& RankText() const { return rankText_; }
  const std::string& ThirdText() const { return thirdText_; }

 private:
  CanvasObject* canvas_ = nullptr;
  uint32_t gridId_ = 0;
  MatchRankEntry entry_{};
  int32_t kind_ = 0;
  int32_t highlight_ = 0;
  int32_t drawnFrame_ = -1;
  std::string rankText_;
  std::string thirdText_;
};

class CMatchListGrid : public RichTextBox {
 public:
  CMatchListGrid() = default;
  ~CMatchListGrid() override = default;

  // Own operations, in slot order.
  virtual void BuildMenu();
  // Highlights the row and makes it the selected one (with a sound); the
  // selected row again does nothing.
  virtual void Select(CMatchListItem* row);
  virtual void ShowMenu(int32_t show);

  int32_t HandleEvent(EventRecord* record) override;
  // Every row freed, no selection.
  void Clear() override;

  CMatchListItem* GetSelected() const;
  CanvasObject* GetMenu() const { return menu_; }
  SceneObject* GetMenuItem(uint32_t code) const;

 private:
  CMatchListItem* RowById(intptr_t id) const;
  GameFrame* Frame() const;
  // The selected row's user is seated or watching at this table.
  bool SelectedIsHere() const;
  void CopySelectedName();
  void CallSelected();
  void AskSelectedDetails();

  uint32_t selected_ = 0;
  CanvasObject* menu_ = nullptr;
  SceneObject* items_[3] = {};
};
