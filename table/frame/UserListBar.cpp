/*
 * Builds the list's child objects, keeps them in place and turns table data and scroll input into
 * what they show. The columns have to be added before Build, which sizes its canvases by their
 * total width and ends in Layout. RebuildRows reads the seats and looker-on slots from the host,
 * hands copies to the block and resizes it. Scrolling runs through the bars: a step sets a bar's
 * position and has it notify, and the change event comes back through HandleEvent to OnScroll,
 * which moves the block and the header. While block_ is null, the layout, row and scroll methods
 * return at once.
 */
#include "table/frame/UserListBar.h"

#include <cstring>

#include "client/PlayerRecord.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/core/scene/EngineEvent.h"
#include "engine/core/util/GameCore.h"
#include "engine/core/util/ModuleMessage.h"
#include "engine/widgets/WidgetEvents.h"
#include "net/QefLog.h"
#include "table/frame/GameFrameHost.h"
#include "table/frame/ListScrollBar.h"

#undef DrawText

namespace {
constexpr int32_t kMostSeats = 8;
constexpr int32_t kLookerOnSlots = 64;
constexpr int32_t kStepPixels = 10;
constexpr int32_t kFontSize = 12;
// Activation, deactivation and refresh follow the parent; position does not.
constexpr uint32_t kFollowFlags = 0x180021;
// Vertical bar pictures from string property 22, horizontal from 27.
constexpr int32_t kVerticalSkin = 22;
constexpr int32_t kHorizontalSkin = 27;

// Half of an integer, rounded toward zero.
int32_t Half(int32_t v) { return v / 2; }
int32_t Trunc(double v) { return static_cast<int32_t>(v); }
}  // namespace

void UserListBar::OnCreate() { SetName("UserListBar"); }

// Keeps totalWidth_ as the sum of the widths: columns of 100 and 60 give 160.
int32_t UserListBar::AddColumnRecord(const UserListColumn& column) {
  columns_.push_back(column);
  totalWidth_ += column.width;
  return GetColumnCount();
}

int32_t UserListBar::AddColumn(int32_t id, int32_t width, const char* title, int32_t, int32_t, int32_t) {
  UserListColumn column;
  column.id = id;
  column.width = width;
  column.title = title != nullptr ? title : "";
  return AddColumnRecord(column);
}

int32_t UserListBar::HeaderHeight() {
  ImageInfo info;
  GetResource(&info, "SystemUserListBar", 0);
  return info.record != nullptr ? info.height : 0;
}

int32_t UserListBar::RowHeight() { return block_ != nullptr ? block_->RowHeight() : 0; }

// Without a host the answer is 7, the same as the 4 seats plus 3 that RebuildRows assumes. At a
// table of 4 seats, 3 players and 2 lookers-on count 5 and are raised to 7, while 4 players and 6
// lookers-on stay 10.
int32_t UserListBar::CountRows() const {
  GameFrameHost* host = UserListHost();
  if (host == nullptr) return 7;
  int32_t n = 0;
  for (int32_t seat = 0; seat < kMostSeats; ++seat) {
    const PlayerRecord* p = host->SeatedPlayer(seat);
    if (p != nullptr && p->userId != 0) ++n;
  }
  for (int32_t slot = 0; slot < kLookerOnSlots; ++slot) {
    const PlayerRecord* p = host->LookerOnAt(slot);
    if (p != nullptr && p->userId != 0) ++n;
  }
  const int32_t least = host->TableSeatCount() + 3;
  return n < least ? least : n;
}

// Reads five string properties in a row as picture names: track, thumb, grip and the two end
// buttons, so 22 stands for 22 to 26. Answers null when the bar cannot be registered, and the
// callers then reckon with a bar size of 0.
ListScrollBar* UserListBar::MakeBar(int32_t orientation, int32_t firstProperty) {
  auto* bar = new ListScrollBar();
  Attach(bar);
  if (!bar->IsRegistered()) {
    delete bar;
    return nullptr;
  }
  ImageInfo skin[5];
  for (int32_t i = 0; i < 5; ++i) {
    const char* name = GetStringProperty(firstProperty + i);
    if (name != nullptr) GetResource(&skin[i], name, 0);
  }
  if (orientation == kScrollHorizontal) {
    // Only the thickness is final, taken from the track picture; the length of 100 stands until
    // Layout sets the real one.
    bar->Setup(GetId(), 100, skin[0].height, kScrollHorizontal, 0);
  } else {
    bar->Setup(GetId(), skin[0].width, 100, kScrollVertical, 0);
  }
  bar->SetTrackImage(&skin[0]);
  bar->SetThumbImage(&skin[1]);
  if (skin[2].record != nullptr) bar->SetGripImage(&skin[2]);
  if (orientation == kScrollHorizontal) {
    bar->SetLeftButtonImage(&skin[3]);
    bar->SetRightButtonImage(&skin[4]);
  } else {
    bar->SetUpButtonImage(&skin[3]);
    bar->SetDownButtonImage(&skin[4]);
  }
  return bar;
}

// The block comes before the bars because they become its children, and Layout comes last because
// it places everything made here.
void UserListBar::Build() {
  const int32_t hh = HeaderHeight();
  ImageInfo headerImage;
  GetResource(&headerImage, "SystemUserListBar", 0);
  if (headerImage.record == nullptr) {
    QefLogWrite("user list: no picture SystemUserListBar; the list stays empty");
    if (GameCore* core = GetCore()) core->SendMessage(kNotificationAddress, kMsgModuleFault, 0, 0);
    return;
  }
  block_ = new UserListBlock();
  Attach(block_);
  if (!block_->IsRegistered()) {
    delete block_;
    block_ = nullptr;
    return;
  }
  const int32_t rh = block_->RowHeight();
  // A first size only; Layout ends in RebuildRows, which sets the height from the rows really
  // added.
  block_->Create(totalWidth_, rh * CountRows());
  block_->SetColumns(&columns_);
  block_->BuildMenu();
  block_->SetZ(GetZ() + 0.005);
  block_->Activate();
  block_->Refresh();
  AddChild(block_, kFollowFlags);

  header_ = dynamic_cast<CanvasObject*>(CreateCanvas(totalWidth_, hh, kWidgetTransparent));
  if (header_ != nullptr) {
    header_->SetZ(GetZ() + 0.005);
    header_->Activate();
    header_->Refresh();
    header_->SetFocusable(true);
    // Turning the wheel over the titles scrolls the rows: the wheel events reach HandleEvent as
    // the up and down step events.
    header_->SubscribeRoute(kEventWheelForward, GetId(), kEventScrollUp, 0, 0);
    header_->SubscribeRoute(kEventWheelBackward, GetId(), kEventScrollDown, 0, 0);
    AddChild(header_, kFollowFlags);
  }

  horizontal_ = MakeBar(kScrollHorizontal, kHorizontalSkin);
  vertical_ = MakeBar(kScrollVertical, kVerticalSkin);
  if (horizontal_ != nullptr) block_->AddChild(horizontal_, kFollowFlags);
  if (vertical_ != nullptr) block_->AddChild(vertical_, kFollowFlags);
  // Activated again now that the bars are its children, since the follow flags pass activation on
  // to them.
  block_->Activate();
  block_->Refresh();

  const int32_t cornerWidth = vertical_ != nullptr ? Trunc(vertical_->GetWidth()) : 0;
  ImageInfo verticalTrack;
  if (const char* name = GetStringProperty(kVerticalSkin)) GetResource(&verticalTrack, name, 0);
  topRight_ = dynamic_cast<CanvasObject*>(CreateCanvas(cornerWidth, verticalTrack.height, kWidgetTransparent));
  bottomRight_ = dynamic_cast<CanvasObject*>(
      CreateCanvas(cornerWidth, horizontal_ != nullptr ? Trunc(horizontal_->GetHeight()) : 0, kWidgetTransparent));
  for (CanvasObject* corner : {topRight_, bottomRight_}) {
    if (corner == nullptr) continue;
    corner->SetZ(GetZ() + 0.001);
    corner->Activate();
    AddChild(corner, kFollowFlags);
  }

  block_->SubscribeRoute(kEventWheelForward, GetId(), kEventScrollUp, 0, 0);
  block_->SubscribeRoute(kEventWheelBackward, GetId(), kEventScrollDown, 0, 0);
  Layout();
}

// Clips the block to the space between header and bars, then puts its top left corner at that of
// the view, which is scroll offset 0. With left 800 and a block 240 wide the centre is 920. The
// callers set the bars' scroll values afterwards to bring the offset back.
void UserListBar::PlaceBlock() {
  if (block_ == nullptr) return;
  const double left = GetLeft(), top = GetTop();
  const int32_t hh = HeaderHeight();
  const double barWidth = vertical_ != nullptr ? vertical_->GetWidth() : 0;
  const double barHeight = horizontal_ != nullptr ? horizontal_->GetHeight() : 0;
  block_->SetRect(Trunc(left), Trunc(top + hh), Trunc(GetRight() - barWidth), Trunc(GetBottom() - barHeight));
  block_->MoveTo(Trunc(left + block_->GetWidth() / 2), Trunc(top + hh + block_->GetHeight() / 2));
  block_->Refresh();
}

void UserListBar::Layout() {
  if (block_ == nullptr || GetWidth() < 0) return;
  const int32_t left = Trunc(GetLeft()), top = Trunc(GetTop());
  const int32_t right = Trunc(GetRight()), bottom = Trunc(GetBottom());
  const int32_t w = Trunc(GetWidth()), h = Trunc(GetHeight());
  const int32_t hh = HeaderHeight();
  const int32_t cornerWidth = topRight_ != nullptr ? Trunc(topRight_->GetWidth()) : 0;
  // A bar wider than its columns widens them for good, so the header and
  // the rows fill it; a narrower bar later keeps the width.
  if (w - cornerWidth > totalWidth_) {
    // Only the total grows, not the column widths: a bar of 300 with a corner of 16 raises 240 to
    // 284, and the 44 extra pixels lie to the right of the last column.
    totalWidth_ = w - cornerWidth;
    if (header_ != nullptr) {
      const int32_t headerHeight = Trunc(header_->GetHeight());
      header_->Resample(totalWidth_, headerHeight > 0 ? headerHeight : 1);
      header_->SetSizeClamped(totalWidth_, headerHeight);
      header_->Refresh();
    }
  }
  if (header_ != nullptr) {
    header_->SetRect(left, top, right, top + hh);
    header_->MoveTo(Trunc(left + header_->GetWidth() / 2), Trunc(top + header_->GetHeight() / 2));
    header_->Refresh();
  }
  if (topRight_ != nullptr) {
    topRight_->MoveTo(Trunc(right - topRight_->GetWidth() / 2), Trunc(top + topRight_->GetHeight() / 2));
    topRight_->Refresh();
  }
  // Comes before the bars report, because their positions move the block on from offset 0; done
  // after them it would undo the scrolling.
  PlaceBlock();
  const int32_t barWidth = vertical_ != nullptr ? Trunc(vertical_->GetWidth()) : 0;
  const int32_t barHeight = horizontal_ != nullptr ? Trunc(horizontal_->GetHeight()) : 0;
  if (horizontal_ != nullptr) {
    const int32_t n = w - barWidth;
    horizontal_->SetSize(n, barHeight);
    horizontal_->MoveTo(left + Half(n), Trunc(bottom - barHeight / 2.0));
    horizontal_->Refresh();
    horizontal_->SetScroll(horizontal_->GetPosition(), n, block_->GetWidth(), -1.0);
    horizontal_->Notify();
  }
  if (vertical_ != nullptr) {
    // A list 400 high with a header of 24 and a horizontal bar of 16 leaves 360, centred 180 below
    // the header.
    const int32_t n = h - hh - barHeight;
    vertical_->SetSize(barWidth, n);
    vertical_->MoveTo(Trunc(right - barWidth / 2.0), top + hh + Half(n));
    vertical_->Refresh();
    vertical_->SetScroll(vertical_->GetExactPosition(), n, block_->GetHeight(), -1.0);
    vertical_->Notify();
  }
  if (bottomRight_ != nullptr) {
    bottomRight_->MoveTo(Trunc(right - bottomRight_->GetWidth() / 2), Trunc(bottom - bottomRight_->GetHeight() / 2));
    bottomRight_->Refresh();
  }
  DrawHeader();
  // Has to follow the widening above, since the block takes the new totalWidth_ only in
  // RebuildRows.
  RebuildRows();
}

void UserListBar::DrawHeader() {
  GameFrameHost* host = UserListHost();
  const ListColours colours = host != nullptr ? host->GetListColours() : ListColours();
  ImageInfo strip;
  GetResource(&strip, "SystemUserListBar", 0);
  if (header_ != nullptr) {
    header_->Clear();
    header_->SetColor(colours.userListHeader, 1.0);
    header_->SetFont(kFontSize, 400, kWidgetFace);
    const int32_t hh = Trunc(header_->GetHeight());
    if (strip.record != nullptr) header_->DrawImage(&strip, 0, 0, totalWidth_, hh, 0.0, 1.0);
    ImageInfo divide;
    GetResource(&divide, "SystemDivide", 0);
    // x is the left edge of the column. Widths 100 and 60 put the first title at 3, then a divider
    // at 100 and the second title at 104; no divider stands before the first.
    int32_t x = 0;
    for (const UserListColumn& column : columns_) {
      if (x > 0) {
        if (divide.record != nullptr) header_->DrawImage(&divide, x, 2, divide.width, divide.height, 0.0, 1.0);
        header_->DrawText(x + 4, 3, column.title.c_str());
      } else {
        header_->DrawText(3, 3, column.title.c_str());
      }
      x += column.width;
    }
    header_->Refresh();
  }
  if (topRight_ != nullptr && strip.record != nullptr) {
    // The strip's left columns, unscaled.
    const int32_t w = Trunc(topRight_->GetWidth());
    ImageInfo left = strip;
    if (left.width > w) left.width = w;
    topRight_->Clear();
    topRight_->DrawImage(&left, 0, 0, left.width, left.height, 0.0, 1.0);
    topRight_->Refresh();
  }
  ImageInfo corner;
  GetResource(&corner, "滚动角", 0);
  if (bottomRight_ != nullptr && corner.record != nullptr && corner.height > 0) {
    bottomRight_->Clear();
    bottomRight_->DrawImage(&corner, 0, 0, 0, 0, 0.0, 1.0);
    bottomRight_->Refresh();
  }
}

// Builds the rows from scratch as copies of the host's records, so later changes at the table show
// only after another rebuild.
void UserListBar::RebuildRows() {
  if (block_ == nullptr) return;
  GameFrameHost* host = UserListHost();
  block_->ClearRows();
  int32_t i = 0;
  const auto add = [&](const PlayerRecord* record) {
    UserListRow row;
    // Zeroed so that a blank row has user id 0, which the block takes as nobody.
    std::memset(&row, 0, sizeof(row));
    if (record != nullptr) row.record = *record;
    // Alternates 1, 2, 1, 2 over people and blanks alike, which gives neighbouring rows different
    // background frames.
    row.style = (i % 2) + 1;
    block_->AddRow(row);
    ++i;
  };
  if (host != nullptr) {
    // In a hidden table the own player sees no other seated player.
    const bool hidden = (host->RoomOptionsEx() & 0x8) != 0 && !host->IsLookerOn();
    for (int32_t seat = 0; seat < kMostSeats; ++seat) {
      const PlayerRecord* p = host->SeatedPlayer(seat);
      // Empty seats take no row, so a row number is not a seat number.
      if (p == nullptr || p->userId == 0) continue;
      if (hidden && p->userId != host->OwnUserId()) continue;
      add(p);
    }
    for (int32_t slot = 0; slot < kLookerOnSlots; ++slot) {
      const PlayerRecord* p = host->LookerOnAt(slot);
      if (p != nullptr && p->userId != 0) add(p);
    }
  }
  // Three people at a table of 4 seats get 4 blank rows, 7 in all; ten people get none.
  const int32_t least = (host != nullptr ? host->TableSeatCount() : 4) + 3;
  while (i < least) add(nullptr);

  // i is now the number of rows: 7 rows 32 high make the block 224 high. The bars below take their
  // content length from this size.
  block_->Resize(totalWidth_, RowHeight() * i);
  PlaceBlock();
  const int32_t w = Trunc(GetWidth()), h = Trunc(GetHeight());
  const int32_t barWidth = vertical_ != nullptr ? Trunc(vertical_->GetWidth()) : 0;
  const int32_t barHeight = horizontal_ != nullptr ? Trunc(horizontal_->GetHeight()) : 0;
  // The positions go back unchanged: a list that shrank keeps its offset
  // until the next step or drag.
  if (vertical_ != nullptr) {
    vertical_->SetScroll(vertical_->GetExactPosition(), h - HeaderHeight() - barHeight, block_->GetHeight(), -1.0);
    vertical_->Notify();
  }
  if (horizontal_ != nullptr) {
    horizontal_->SetScroll(horizontal_->GetExactPosition(), w - barWidth, block_->GetWidth(), -1.0);
    horizontal_->Notify();
  }
  block_->RedrawRows();
}

// The position is how far the content is moved back, and MoveTo takes a centre. With left 800, a
// total of 400 and position 50 the centre is 950, so the left edge lies at 750, 50 outside the
// view.
void UserListBar::OnScroll(const ScrollValues* info, int32_t orientation) {
  if (info == nullptr || block_ == nullptr) return;
  if (orientation == kScrollHorizontal) {
    const double x = GetLeft() - info->position + info->total / 2;
    if (header_ != nullptr) {
      header_->MoveTo(x, header_->GetY());
      header_->Refresh();
    }
    block_->MoveTo(x, block_->GetY());
  } else {
    // With top 100, a header of 24, position 32 and total 320 the centre is 252 and the upper edge
    // 92, one 32-pixel row above the view at 124.
    block_->MoveTo(block_->GetX(), GetTop() + HeaderHeight() - info->position + info->total / 2);
  }
  block_->Refresh();
}

// Changes only the bar; the block and the header move when its notification arrives in OnScroll.
// From position 6 a step ends at 0, not -4.
void UserListBar::StepLeft() {
  if (horizontal_ == nullptr || block_ == nullptr) return;
  int32_t p = horizontal_->GetPosition() - kStepPixels;
  if (p < 0) p = 0;
  horizontal_->SetScroll(p, horizontal_->GetLength(), block_->GetWidth(), -1.0);
  horizontal_->Notify();
}

void UserListBar::StepRight() {
  if (horizontal_ == nullptr || block_ == nullptr) return;
  int32_t p = horizontal_->GetPosition() + kStepPixels;
  if (p > horizontal_->GetMaxPosition()) p = horizontal_->GetMaxPosition();
  // Content no wider than the view has nothing to step to.
  if (p < 0) p = 0;
  horizontal_->SetScroll(p, horizontal_->GetLength(), block_->GetWidth(), -1.0);
  horizontal_->Notify();
}

void UserListBar::StepUp() {
  if (vertical_ == nullptr || block_ == nullptr) return;
  int32_t p = vertical_->GetPosition() - RowHeight();
  if (p < 0) p = 0;
  vertical_->SetScroll(p, vertical_->GetLength(), block_->GetHeight(), -1.0);
  vertical_->Notify();
}

void UserListBar::StepDown() {
  if (vertical_ == nullptr || block_ == nullptr) return;
  int32_t p = vertical_->GetPosition() + RowHeight();
  // The maximum is applied before the 0, so a negative maximum still ends at 0.
  if (p > vertical_->GetMaxPosition()) p = vertical_->GetMaxPosition();
  if (p < 0) p = 0;
  vertical_->SetScroll(p, vertical_->GetLength(), block_->GetHeight(), -1.0);
  vertical_->Notify();
}

int32_t UserListBar::HandleEvent(EventRecord* record) {
  if (record == nullptr) return 1;
  switch (record->code) {
    case kUserListRebuild:
    case kUserListPanelRebuild:
      RebuildRows();
      return 1;
    case kUserListLookerOnLeft:
      // He may no longer watch the own cards.
      if (block_ != nullptr) block_->ForgetCardWatcher(reinterpret_cast<const int32_t*>(record->param));
      return 1;
    case kUserListForgetWatchers:
      if (block_ != nullptr) block_->ForgetAllCardWatchers();
      PanelBar::HandleEvent(record);
      return 1;
    case kEventScrollChanged:
      // param carries a pointer to the scroll values and data the orientation of the bar that sent
      // them.
      OnScroll(reinterpret_cast<const ScrollValues*>(record->param), static_cast<int32_t>(record->data));
      return 1;
    case kEventScrollRight:
      StepRight();
      return 1;
    case kEventScrollLeft:
      StepLeft();
      return 1;
    case kEventScrollUp:
      StepUp();
      return 1;
    case kEventScrollDown:
      StepDown();
      return 1;
    default:
      return PanelBar::HandleEvent(record);
  }
}
