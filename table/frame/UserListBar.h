// The side panel's list of everybody at the table, "UserListBar": the
// seated players first (in seat order), then the lookers-on (in slot
// order), then blank rows up to the seat count + 3, one row each, under a
// strip of column titles, with a horizontal and a vertical list scroll bar.
// All rows are drawn once into the rows block; scrolling only moves the
// block and the header under their clip rectangles.
//
// The panel creates it, adds its columns, calls Build once, gives it its
// size and centre and calls Layout on every layout of the panel.
//
// Portable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "table/frame/PanelBar.h"
#include "table/frame/UserListBlock.h"

class CanvasObject;
class ListScrollBar;
struct ScrollValues;

enum UserListBarEvent : uint32_t {
  // From the panel: a looker-on left (param: his record, whose first word
  // is the user id); the panel's own rebuild.
  kUserListLookerOnLeft = 80000017,
  kUserListPanelRebuild = 80000019,
  // From the application.
  kUserListRebuild = 80000055,
  kUserListForgetWatchers = 80000056,
};

class UserListBar : public PanelBar {
 public:
  UserListBar() = default;
  ~UserListBar() override = default;

  void OnCreate() override;
  int32_t HandleEvent(EventRecord* record) override;

  // Creates the children and lays out; without the header picture
  // "SystemUserListBar" it logs and builds nothing.
  virtual void Build();
  void Layout() override;
  // The rows of the table just entered.
  void OnTableReady() override { RebuildRows(); }
  // Answers the number of columns.
  virtual int32_t AddColumnRecord(const UserListColumn& column);
  // The three further values are not used (the panel passes 0).
  virtual int32_t AddColumn(int32_t id, int32_t width, const char* title, int32_t a = 0, int32_t b = 0,
                            int32_t c = 0);
  virtual void RebuildRows();
  virtual void DrawHeader();
  virtual UserListBlock* GetBlock() const { return block_; }
  // Taken seats plus lookers-on, at least the seat count + 3 (the first
  // size of the block).
  virtual int32_t CountRows() const;
  virtual void StepLeft();
  virtual void StepRight();
  virtual void StepUp();
  virtual void StepDown();
  // orientation 0 moves the header and the block sideways, 1 the block up
  // and down.
  virtual void OnScroll(const ScrollValues* info, int32_t orientation);

  int32_t GetColumnCount() const { return static_cast<int32_t>(columns_.size()); }
  int32_t GetTotalColumnWidth() const { return totalWidth_; }
  const std::vector<UserListColumn>& GetColumns() const { return columns_; }
  CanvasObject* GetHeader() const { return header_; }
  CanvasObject* GetTopRightCorner() const { return topRight_; }
  CanvasObject* GetBottomRightCorner() const { return bottomRight_; }
  ListScrollBar* GetHorizontalBar() const { return horizontal_; }
  ListScrollBar* GetVerticalBar() const { return vertical_; }

 private:
  ListScrollBar* MakeBar(int32_t orientation, int32_t firstProperty);
  // The block's clip rectangle and centre below the header.
  void PlaceBlock();
  int32_t HeaderHeight();
  int32_t RowHeight();

  CanvasObject* header_ = nullptr;
  CanvasObject* topRight_ = nullptr;
  CanvasObject* bottomRight_ = nullptr;
  ListScrollBar* horizontal_ = nullptr;
  ListScrollBar* vertical_ = nullptr;
  UserListBlock* block_ = nullptr;
  std::vector<UserListColumn> columns_;
  int32_t totalWidth_ = 0;
};
