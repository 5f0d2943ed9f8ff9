/*
 * Keeps the list's rows and draws them all onto one canvas, row i at i times the row height, so
 * that a pointer position leads back to a row by division. The canvas's input is routed to the
 * block's own events: a left press opens a person's details, a right press the menu, and movement
 * shifts the hover highlight. Menu items come back as events too and act on selected_, which the
 * press has set. Create has to run before anything is drawn, and added rows show only after
 * RedrawRows. The permissions in watchers_ are kept apart from the rows, so clearing the rows
 * leaves them.
 */
#include "table/frame/UserListBlock.h"

#include <cstring>

#include "engine/core/input/InputModule.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/core/scene/EngineEvent.h"
#include "engine/imaging/GlyphLiteral.h"
#include "net/QefLog.h"
#include "engine/widgets/WidgetEvents.h"
#include "table/frame/GameFrame.h"
#include "table/frame/GameFrameHost.h"
#include "table/frame/PanelFormat.h"
#include "table/frame/PopupMenu.h"

#undef DrawText

namespace {
constexpr int32_t kMenuItemWidth = 162;
constexpr int32_t kMenuItemHeight = 30;
constexpr int32_t kMenuFontSize = 12;
constexpr uint32_t kMenuBackground = 0xF0F0F0;
constexpr int32_t kFontSize = 12;
constexpr int32_t kAvatarCell = 32;
constexpr int32_t kAvatarRows = 30;
constexpr int32_t kHoverFrame = 0;

// The values are the positions in kItems of BuildMenu; FillMenu finds the items by them, so a
// change of order has to be made in both.
enum MenuIndex : int32_t {
  kItemName = 0,
  kItemDetails = 1,
  kItemSilver = 2,
  kItemScore = 3,
  kItemLevel = 4,
  kItemCardWatch = 5,
  kItemCall = 6,
  kItemCopy = 7,
};

const InputState* Snapshot(const EventRecord* record) {
  return reinterpret_cast<const InputState*>(record->data);
}

// A field filled to its last byte has no closing zero, so the scan stops at size. A field of 16
// with its first zero at index 5 gives 5 characters.
std::string FieldText(const char* field, size_t size) {
  size_t n = 0;
  while (n < size && field[n] != 0) ++n;
  return std::string(field, n);
}
}  // namespace

GameFrameHost* UserListHost() {
  GameFrame* root = GameFrame::Current();
  return root != nullptr ? root->GetHost() : nullptr;
}

// The canvas is the block's body and receives the pointer, so its events are routed back to the
// block under codes that HandleEvent knows.
void UserListBlock::Create(int32_t width, int32_t height) {
  SetSize(width, height);
  canvas_ = dynamic_cast<CanvasObject*>(CreateCanvas(width, height, kWidgetTransparent));
  if (canvas_ != nullptr) {
    canvas_->SetColor(0, 1.0);
    SetBody(canvas_, kWidgetBodyFlags);
    const uint32_t id = GetId();
    canvas_->SubscribeRoute(kEventLeftDown, id, kListLeftPress, 0, 0);
    canvas_->SubscribeRoute(kEventRightDown, id, kListRightPress, 0, 0);
    canvas_->SubscribeRoute(kEventPointerMove, id, kListPointerMoved, 0, 0);
    canvas_->SubscribeRoute(kEventPointerLeave, id, kListPointerLeft, 0, 0);
  }
  SetFocusable(true);
}

void UserListBlock::BuildMenu() {
  menu_ = new PopupMenu();
  Attach(menu_);
  if (!menu_->IsRegistered()) {
    delete menu_;
    menu_ = nullptr;
    return;
  }
  menu_->Create(kMenuItemWidth, kMenuItemHeight, kMenuFontSize, kMenuBackground);
  menu_->SetFocusable(true);
  menu_->SetZ(GetZ() + 100.0);
  struct Item {
    const char* caption;
    uint32_t code;
    bool emphasis;
    bool separator;
  };
  // The empty captions are filled by FillMenu each time the menu opens. Their code only closes the
  // menu.
  static const Item kItems[] = {
      {"", kListInfoItem, false, true},          {"查看详细", kListDetails, true, true},
      {"", kListInfoItem, false, false},         {"", kListInfoItem, false, false},
      {"", kListInfoItem, false, true},          {"允许旁观看牌", kListCardWatch, true, false},
      {"呼叫玩家", kListCallPlayer, true, false}, {"复制玩家名", kListCopyName, true, false},
  };
  for (const Item& item : kItems) {
    const EventRecord click = MakeEventRecord(GetId(), item.code);
    menu_->AddItem(item.caption, &click, 0, 0, item.emphasis);
    // Marks the item just added, so it has to follow AddItem at once.
    if (item.separator) menu_->MarkLastSeparator();
  }
  menu_->Deactivate();
  selected_ = -1;
}

void UserListBlock::Select(int32_t row) {
  selected_ = row;
  PlaySound("SndSelectBlock", 1, nullptr);
}

int32_t UserListBlock::RowHeight() {
  ImageInfo info;
  GetResource(&info, "UserListBlock", 0);
  return info.record != nullptr && info.height > 0 ? info.height : 0;
}

// Answers null for -1 and for indexes left over from a longer list. The pointer is into rows_, so
// it may not be kept across AddRow or ClearRows.
const UserListRow* UserListBlock::Row(int32_t row) const {
  if (row < 0 || row >= RowCount()) return nullptr;
  return &rows_[static_cast<size_t>(row)];
}

bool UserListBlock::ShowsPerson(int32_t row) const {
  const UserListRow* r = Row(row);
  return r != nullptr && r->record.userId > 0;
}

// The selection goes with the rows, since its index could name somebody else after a rebuild. The
// commands of a menu still open then act on nobody.
void UserListBlock::ClearRows() {
  rows_.clear();
  selected_ = -1;
}

int32_t UserListBlock::AddRow(const UserListRow& row) {
  rows_.push_back(row);
  return RowCount();
}

void UserListBlock::Resize(int32_t width, int32_t height) {
  SetSize(width, height);
  if (canvas_ != nullptr) {
    // Without the row picture the height is 0, so the canvas is resampled to at least one pixel
    // each way.
    canvas_->Resample(width > 0 ? width : 1, height > 0 ? height : 1);
    canvas_->SetSizeClamped(width, height);
    canvas_->Refresh();
  }
  Refresh();
}

void UserListBlock::RedrawRows() {
  if (canvas_ == nullptr) return;
  canvas_->Clear();
  for (int32_t i = 0; i < RowCount(); ++i) DrawRow(i);
  canvas_->Refresh();
}

// Draws one row and leaves the others alone, which lets a hover change repaint just two rows. With
// rows 32 high, row 3 covers 96 to 128.
void UserListBlock::DrawRow(int32_t i) {
  const UserListRow* row = Row(i);
  if (row == nullptr || canvas_ == nullptr) return;
  const int32_t rh = RowHeight();
  const int32_t y = i * rh;
  const int32_t w = static_cast<int32_t>(canvas_->GetWidth());
  canvas_->ClearRect(0, y, w, y + rh);
  GameFrameHost* host = UserListHost();
  const ListColours colours = host != nullptr ? host->GetListColours() : ListColours();
  canvas_->SetColor(colours.userListText, 1.0);
  ImageInfo background;
  // Hover or highlight wins with frame 0; otherwise style 1 takes frame 2 and style 2 takes frame
  // 1.
  const int32_t frame = row->highlight != 0 || row->hover != 0 ? kHoverFrame : (row->style % 2) + 1;
  GetResource(&background, "UserListBlock", frame);
  if (background.record != nullptr) canvas_->DrawImage(&background, 0, y, w, rh, 0.0, 1.0);
  if (row->record.userId <= 0) {
    canvas_->Refresh();
    return;
  }
  const bool own = host != nullptr && row->record.userId == host->OwnUserId();
  canvas_->SetFont(kFontSize, own ? 700 : 400, kWidgetFace);
  if (columns_ != nullptr) {
    int32_t x = 0;
    for (const UserListColumn& column : *columns_) {
      DrawColumn(column, *row, x, y);
      // The same widths place the titles in DrawHeader, which keeps text and title in line.
      x += column.width;
    }
  }
  canvas_->Refresh();
}

void UserListBlock::DrawColumn(const UserListColumn& column, const UserListRow& row, int32_t x, int32_t y) {
  const PlayerRecord& person = row.record;
  if (column.id == 0) {
    // A table number other than 0 puts the picture bit_LookOn where the avatar would be.
    if (person.tableNumber != 0) {
      ImageInfo mark;
      GetResource(&mark, "bit_LookOn", 0);
      if (mark.record != nullptr) {
        // Centred in a cell 32 wide and 30 high: a mark of 16 x 16 lands at x + 9, y + 10.
        canvas_->DrawImage(&mark, x + 1 + (kAvatarCell - mark.width) / 2, y + 3 + (kAvatarRows - mark.height) / 2,
                           mark.width, mark.height, 0.0, 1.0);
      }
    } else {
      ImageInfo avatar;
      const std::string name = GetAvatarPicture(person.word19, 1);
      if (!name.empty()) GetResource(&avatar, name.c_str(), 0);
      if (avatar.record != nullptr) {
        // The top 30 pixel rows of the 32 x 32 picture, unscaled.
        if (avatar.height > kAvatarRows) avatar.height = kAvatarRows;
        canvas_->DrawImage(&avatar, x + 1, y + 1, avatar.width, avatar.height, 0.0, 1.0);
      }
    }
    canvas_->DrawText(x + 34, y + 12, GlyphLiteral(UserListCellText(0, person, nullptr)).c_str());
    return;
  }
  const PlayerRecord* watched = nullptr;
  if (column.id == 5) {
    GameFrameHost* host = UserListHost();
    // The seat is tested before it serves as an index of the 8 seats; outside them, or without a
    // host, watched stays null.
    if (host != nullptr && person.seat >= 0 && person.seat < 8) watched = host->SeatedPlayer(person.seat);
  }
  const std::string text = UserListCellText(column.id, person, watched);
  // Names and titles are drawn as typed, never as the renderer's tags.
  if (!text.empty()) canvas_->DrawText(x + 4, y + 12, GlyphLiteral(text).c_str());
}

// Uses the canvas's own top edge, which scrolling has already moved: with the top at 92 and rows
// 32 high, y 130 is 38 down and gives row 1.
int32_t UserListBlock::RowAt(int32_t x, int32_t y) const {
  EngineRect clip;
  GetRect(&clip);
  // The block can reach beyond its clip, so without this a press on the header could hit a row
  // hidden under it.
  if ((GetFlags() & kSceneClip) != 0 && !RectContainsPoint(clip, x, y)) return -1;
  if (canvas_ == nullptr) return -1;
  const int32_t dx = static_cast<int32_t>(x - canvas_->GetLeft());
  const int32_t dy = static_cast<int32_t>(y - canvas_->GetTop());
  // The far edges count as inside. In 7 rows of 32, dy 224 gives row 7, which Row answers with
  // null.
  if (dx < 0 || dy < 0 || dx > canvas_->GetWidth() || dy > canvas_->GetHeight()) return -1;
  ImageInfo info;
  const_cast<UserListBlock*>(this)->GetResource(&info, "UserListBlock", 0);
  if (info.record == nullptr || info.height <= 0) return -1;
  return dy / info.height;
}

// This and the getters below answer 0 or an empty text for a row that does not exist, so FillMenu
// can call them with a selection of -1.
std::string UserListBlock::GetRowName(int32_t row) const {
  const UserListRow* r = Row(row);
  return r != nullptr ? FieldText(r->record.nickname, sizeof(r->record.nickname)) : std::string();
}
int32_t UserListBlock::GetRowUserId(int32_t row) const {
  const UserListRow* r = Row(row);
  return r != nullptr ? r->record.userId : 0;
}
int32_t UserListBlock::GetRowAvatarId(int32_t row) const {
  const UserListRow* r = Row(row);
  return r != nullptr ? r->record.word19 : 0;
}
int32_t UserListBlock::GetRowSilver(int32_t row) const {
  const UserListRow* r = Row(row);
  return r != nullptr ? r->record.silver : 0;
}
int32_t UserListBlock::GetRowScore(int32_t row) const {
  const UserListRow* r = Row(row);
  return r != nullptr ? r->record.score : 0;
}
std::string UserListBlock::GetRowLevelText(int32_t row) const {
  const UserListRow* r = Row(row);
  return r != nullptr ? FieldText(r->record.levelTitle, sizeof(r->record.levelTitle)) : std::string();
}

// Hiding ignores x and y and keeps selected_, so a command can hide the menu first and still act
// on the chosen row.
void UserListBlock::ShowMenu(bool show, int32_t x, int32_t y) {
  if (menu_ == nullptr) return;
  if (!show) {
    menu_->Deactivate();
    menu_->Refresh();
    return;
  }
  SetFocusObject(menu_->GetId());
  EngineRect panel;
  GetSubSystemArea(&panel);
  const MenuPoint centre = UserListMenuCentre(x, y, menu_->GetWidth(), menu_->GetHeight(), panel.right,
                                              panel.bottom, GetRight(), GetTop());
  menu_->MoveTo(centre.x, centre.y);
  menu_->Activate();
  menu_->Refresh();
  // Filled at each opening, since the person and his state can differ from one to the next.
  FillMenu();
}

void UserListBlock::FillMenu() {
  const int32_t s = selected_;
  GameFrameHost* host = UserListHost();
  if (PopupMenuItem* item = menu_->GetItem(kItemName)) {
    ImageInfo avatar;
    const std::string name = GetAvatarPicture(GetRowAvatarId(s), 1);
    if (!name.empty()) GetResource(&avatar, name.c_str(), 0);
    if (avatar.record != nullptr) {
      // Pixel rows 1 to 30 of the picture, drawn 24 x 24 by the item.
      avatar.offsetY += 1;
      avatar.height = kAvatarRows;
    }
    item->SetIcon(avatar);
    item->SetCaption(GetRowName(s).c_str());
  }
  if (PopupMenuItem* item = menu_->GetItem(kItemSilver))
    item->SetCaption(PanelFormat("银子：%d两", GetRowSilver(s)).c_str());
  if (PopupMenuItem* item = menu_->GetItem(kItemScore))
    item->SetCaption(PanelFormat("积分：%d分", GetRowScore(s)).c_str());
  if (PopupMenuItem* item = menu_->GetItem(kItemLevel))
    item->SetCaption(PanelFormat("级别：%s", GetRowLevelText(s).c_str()).c_str());

  const int32_t u = GetRowUserId(s);
  const bool ownLooksOn = host == nullptr || host->IsLookerOn();
  const int32_t seat = host != nullptr ? host->PlayerSeatOf(u) : -1;
  const bool userLooksOn = host != nullptr && host->UserLooksOn(u);
  if (PopupMenuItem* item = menu_->GetItem(kItemCall)) {
    item->SetEnabled(CanCallPlayer(ownLooksOn, seat, host != nullptr ? host->OwnSeat() : -1, userLooksOn));
  }
  if (PopupMenuItem* item = menu_->GetItem(kItemCardWatch)) {
    const CardWatchItem state =
        CardWatchItemFor(host != nullptr && host->HandRunning(), userLooksOn, ownLooksOn,
                         host != nullptr && seat == host->OwnSeat(), watchers_.Has(u));
    item->SetCaption(state == CardWatchItem::kForbid ? "禁止旁观看牌" : "允许旁观看牌");
    item->SetEnabled(state != CardWatchItem::kDisabled);
  }
  if (PopupMenuItem* item = menu_->GetItem(kItemCopy)) item->SetState(0);
}

void UserListBlock::ShowDetails(int32_t row) {
  GameFrame* root = GameFrame::Current();
  if (root != nullptr && ShowsPerson(row)) root->ShowPlayerInfo(GetRowUserId(row), 1);
}

void UserListBlock::CopyName() {
  if (Row(selected_) == nullptr) return;
  GameFrame* root = GameFrame::Current();
  if (root != nullptr && !root->Desktop().SetClipboardText(GetRowName(selected_))) {
    QefLogWrite("user list: the clipboard could not be opened; the name was not copied");
  }
}

void UserListBlock::CallPlayer() {
  GameFrameHost* host = UserListHost();
  const int32_t u = GetRowUserId(selected_);
  // Tested again at the click, since he may have left his seat while the menu was open. Bit 0x8 is
  // the one by which the list hides the other seated players.
  if (host == nullptr || u <= 0 || host->PlayerSeatOf(u) == -1 || (host->RoomOptionsEx() & 0x8) != 0) return;
  PlaySound("SndFa", 1, nullptr);
  host->CallPlayer(u);
}

// Reads the present permission from watchers_ and asks the host for the opposite. Only after the
// host has accepted does watchers_ change and the system line appear, so the menu's next caption
// agrees with what was sent.
void UserListBlock::ToggleCardWatch() {
  GameFrameHost* host = UserListHost();
  const int32_t u = GetRowUserId(selected_);
  if (host == nullptr || u <= 0 || !host->UserLooksOn(u)) return;
  const bool allow = !watchers_.Has(u);
  // A request that could not be sent changes nothing.
  if (!host->AnswerCardView(u, allow ? 1 : 0)) return;
  if (allow) {
    watchers_.Allow(u);
  } else {
    watchers_.Forbid(u);
  }
  const PlayerRecord* own = host->FindPlayerRecord(host->OwnUserId());
  const PlayerRecord* user = host->FindPlayerRecord(u);
  // A record that cannot be found leaves its name empty; the line is added all the same.
  const std::string ownName = own != nullptr ? FieldText(own->nickname, sizeof(own->nickname)) : "";
  const std::string userName = user != nullptr ? FieldText(user->nickname, sizeof(user->nickname)) : "";
  host->AddSystemLine(CardWatchLine(ownName, allow, userName).c_str());
}

void UserListBlock::OnHover(int32_t x, int32_t y) {
  const int32_t row = RowAt(x, y);
  // Staying on the same row ends here without a redraw, and blank rows never get the highlight.
  if (Row(row) == nullptr || row == hover_ || !ShowsPerson(row)) return;
  // hover_ outlives a rebuild, so the old row may be gone.
  if (Row(hover_) != nullptr) {
    rows_[static_cast<size_t>(hover_)].hover = 0;
    DrawRow(hover_);
  }
  hover_ = row;
  rows_[static_cast<size_t>(row)].hover = 1;
  DrawRow(row);
}

void UserListBlock::OnPointerLeft() {
  if (hover_ < 0) return;
  // After a rebuild with fewer rows the index is dropped without a row.
  if (Row(hover_) != nullptr) {
    rows_[static_cast<size_t>(hover_)].hover = 0;
    DrawRow(hover_);
  }
  hover_ = -1;
}

int32_t UserListBlock::HandleEvent(EventRecord* record) {
  if (record == nullptr) return 1;
  // Only the presses and the movement read an input state from data; the other cases leave s
  // alone.
  const InputState* s = Snapshot(record);
  switch (record->code) {
    case kListLeftPress: {
      if (s == nullptr) return 1;
      const int32_t row = RowAt(s->x, s->y);
      // A press beside the people changes nothing, not even an open menu.
      if (!ShowsPerson(row)) return 1;
      Select(row);
      ShowMenu(false, -1, -1);
      ShowDetails(row);
      return 1;
    }
    case kListRightPress: {
      if (s == nullptr) return 1;
      const int32_t row = RowAt(s->x, s->y);
      if (!ShowsPerson(row)) return 1;
      // Has to come before ShowMenu, whose FillMenu reads selected_.
      Select(row);
      ShowMenu(true, s->x, s->y);
      return 1;
    }
    case kListCopyName:
      ShowMenu(false, -1, -1);
      CopyName();
      return 1;
    case kListHideMenu:
      ShowMenu(false, -1, -1);
      return 1;
    case kListDetails:
      ShowMenu(false, -1, -1);
      ShowDetails(selected_);
      return 1;
    case kListCallPlayer:
      ShowMenu(false, -1, -1);
      CallPlayer();
      return 1;
    case kListNothing:
      return 1;
    case kListPointerLeft:
      OnPointerLeft();
      return 1;
    case kListInfoItem:
      if (menu_ != nullptr && menu_->IsActive()) ShowMenu(false, -1, -1);
      return 1;
    case kListPointerMoved:
      if (s != nullptr) OnHover(s->x, s->y);
      return 1;
    case kListCardWatch:
      ShowMenu(false, -1, -1);
      ToggleCardWatch();
      return 1;
    default:
      return ProxyObject::HandleEvent(record);
  }
}
