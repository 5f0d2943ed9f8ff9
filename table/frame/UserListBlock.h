// The scrolling content of the user list: one canvas on which every row is
// drawn (a seated player, a looker-on or a blank place) in the columns the
// user list bar defines. It highlights the row under the pointer, selects
// a row on a press, shows a person's details on a left press and opens the
// row menu on a right press (name, silver, score, level, "查看详细",
// "允许旁观看牌"/"禁止旁观看牌", "呼叫玩家", "复制玩家名"). It keeps the set of
// lookers-on the own player allows to watch his cards.
//
// Portable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/PlayerRecord.h"
#include "engine/core/object/ProxyObject.h"
#include "table/frame/UserListRules.h"

class CanvasObject;
class GameFrameHost;
class PopupMenu;

// One column of the list: its kind (what it shows), width and title.
struct UserListColumn {
  int32_t id = 0;
  int32_t width = 0;
  std::string title;
};

// One row: a copy of the person's record (all zero for a blank row), its
// style (1 or 2, alternating down the list) and its two flags.
struct UserListRow {
  PlayerRecord record;
  int32_t style;
  int32_t highlight;  // nothing in the list sets it
  int32_t hover;      // 1 while the pointer is over the row
};

// The block's own event codes (routed from its canvas and sent by its
// menu's items).
enum UserListBlockEvent : uint32_t {
  kListLeftPress = 1052,
  kListRightPress = 1053,
  kListCopyName = 1054,
  kListHideMenu = 1055,
  kListDetails = 1056,
  kListCallPlayer = 1057,
  kListNothing = 1058,
  kListPointerLeft = 1059,
  kListInfoItem = 1060,
  kListPointerMoved = 1061,
  kListCardWatch = 1062,
};

class UserListBlock : public ProxyObject {
 public:
  UserListBlock() = default;
  ~UserListBlock() override = default;

  int32_t HandleEvent(EventRecord* record) override;

  // The object and its canvas (transparent background, black text) of
  // w x h, with the canvas's pointer routes.
  virtual void Create(int32_t width, int32_t height);
  virtual void BuildMenu();
  // Selects the row (with its sound).
  virtual void Select(int32_t row);
  // Shows the menu at a press point (pulled inside the side panel) filled
  // for the selected row, or hides it.
  virtual void ShowMenu(bool show, int32_t x, int32_t y);
  virtual void ClearRows();
  virtual void SetColumns(const std::vector<UserListColumn>* columns) { columns_ = columns; }
  // Appends a copy; answers the number of rows.
  virtual int32_t AddRow(const UserListRow& row);
  // Clears the canvas and draws every row.
  virtual void RedrawRows();
  virtual void DrawRow(int32_t row);
  virtual void Resize(int32_t width, int32_t height);
  // The row under a point of the view, or −1 outside the block's clip
  // rectangle or canvas or without a row height. Not compared with the
  // number of rows.
  virtual int32_t RowAt(int32_t x, int32_t y) const;

  // Row accessors; an index outside the rows answers "" or 0.
  std::string GetRowName(int32_t row) const;
  int32_t GetRowUserId(int32_t row) const;
  int32_t GetRowAvatarId(int32_t row) const;
  int32_t GetRowSilver(int32_t row) const;
  int32_t GetRowScore(int32_t row) const;
  std::string GetRowLevelText(int32_t row) const;

  // Lookers-on allowed to watch the own cards.
  bool IsCardWatcher(int32_t userId) const { return watchers_.Has(userId); }
  // A null pointer does nothing.
  void ForgetCardWatcher(const int32_t* userId) { watchers_.Forget(userId); }
  void ForgetAllCardWatchers() { watchers_.ForgetAll(); }
  const CardWatchers& GetCardWatchers() const { return watchers_; }

  // The height of a row ("UserListBlock"); 0 without the picture.
  int32_t RowHeight();
  int32_t RowCount() const { return static_cast<int32_t>(rows_.size()); }
  const UserListRow* Row(int32_t row) const;
  int32_t GetSelectedRow() const { return selected_; }
  int32_t GetHoverRow() const { return hover_; }
  PopupMenu* GetMenu() const { return menu_; }
  CanvasObject* GetCanvas() const { return canvas_; }

 private:
  bool ShowsPerson(int32_t row) const;
  void DrawColumn(const UserListColumn& column, const UserListRow& row, int32_t x, int32_t y);
  void FillMenu();
  void ShowDetails(int32_t row);
  void CopyName();
  void CallPlayer();
  void ToggleCardWatch();
  void OnHover(int32_t x, int32_t y);
  void OnPointerLeft();

  PopupMenu* menu_ = nullptr;
  CanvasObject* canvas_ = nullptr;
  const std::vector<UserListColumn>* columns_ = nullptr;
  std::vector<UserListRow> rows_;
  int32_t hover_ = -1;
  int32_t selected_ = -1;
  CardWatchers watchers_;
};

// The application the list reads (the root frame's host); null without.
GameFrameHost* UserListHost();
