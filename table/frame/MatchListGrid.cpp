/*
 * Draws the ranking rows and runs the selection and the popup menu over them. A row's canvas sends
 * its pointer events to the grid, whose HandleEvent looks the row up and then highlights it,
 * selects it or opens the menu. The menu items send their codes to the same HandleEvent, which
 * acts on the selected row through the frame and its host. The selection is kept as an object id
 * and looked up at each use, so no pointer to a row outlives a rebuild. BuildMenu has to run
 * before ShowMenu can show anything.
 */
#include "table/frame/MatchListGrid.h"

#include <algorithm>
#include <cstring>

#include "client/PlayerRecord.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/imaging/GlyphLiteral.h"
#include "engine/widgets/ListMenuItem.h"
#include "net/QefLog.h"
#include "table/frame/FrameText.h"
#include "table/frame/GameFrame.h"

#pragma push_macro("DrawText")
#undef DrawText

namespace {
constexpr uint32_t kBodyChildFlags = 0x1BC0EB;
constexpr uint32_t kInputLeftDown = 19840328;
constexpr uint32_t kInputRightDown = 19840332;
constexpr uint32_t kInputEnter = 19840325;
constexpr uint32_t kInputLeave = 19840326;
constexpr int32_t kRoomExHidesTables = 0x8;  // room option word 73
constexpr const char* kCallItemName = "BTN_MATCH_LIST_POPMENU_CALLPLAYER";
constexpr int32_t kMenuWidth = 102;
constexpr int32_t kMenuHeight = 92;

struct MenuEntry {
  const char* caption;
  uint32_t code;
  const char* name;
};
// The order here is the order on screen and also the index into items_, which has three places, so
// a further entry needs a larger items_ too.
constexpr MenuEntry kMenu[] = {
    {"查看详细", kMatchMenuDetails, nullptr},
    {"呼叫玩家", kMatchMenuCallPlayer, kCallItemName},
    {"复制玩家名", kMatchMenuCopyName, nullptr},
};
}  // namespace

// --- CMatchListItem ---

void CMatchListItem::Setup(uint32_t ownerId, int32_t width, int32_t height, const MatchRankEntry& entry,
                           int32_t kind) {
  gridId_ = ownerId;
  canvas_ = dynamic_cast<CanvasObject*>(CreateCanvas(std::max(1, width), std::max(1, height), 0xFF00FF));
  if (canvas_ != nullptr) {
    canvas_->SetColor(0, 1.0);
    SetBody(canvas_, kBodyChildFlags);
    // The row names itself by id: the grid finds it again, or finds
    // nothing once a rebuild has freed it.
    const intptr_t self = static_cast<intptr_t>(GetId());
    canvas_->SubscribeRoute(kInputLeftDown, ownerId, kMatchRowLeftDown, self, 0);
    canvas_->SubscribeRoute(kInputRightDown, ownerId, kMatchRowRightDown, self, 0);
    canvas_->SubscribeRoute(kInputEnter, ownerId, kMatchRowEnter, self, 0);
    canvas_->SubscribeRoute(kInputLeave, ownerId, kMatchRowLeave, self, 0);
  }
  // The entry is stored even when no canvas could be made: the name and user id still work then,
  // and Draw returns at once.
  entry_ = entry;
  kind_ = kind;
  Draw();
}

std::string CMatchListItem::GetName() const {
  // strnlen stops at the end of the field, so a nickname that fills it without a closing zero is
  // not read past it.
  return std::string(entry_.nickname, strnlen(entry_.nickname, sizeof(entry_.nickname)));
}

void CMatchListItem::Draw() {
  if (canvas_ == nullptr) return;
  canvas_->Clear();
  // The highlight takes frame 0 whatever the kind. Kind 5 shares frame 1 with kind 1 and differs
  // from it only by the bold font below; the other kinds are their own frame number.
  drawnFrame_ = highlight_ != 0 ? 0 : (kind_ == 5 ? 1 : kind_);
  ImageInfo picture;
  GetResource(&picture, "MatchListBlock", drawnFrame_);
  if (picture.record != nullptr) canvas_->DrawImage(&picture, 0, 0, -1, -1, 0.0, 1.0);
  canvas_->SetColor(highlight_ != 0 ? 0x407382 : 0x415928, 1.0);
  canvas_->SetFont(12, kind_ == 5 ? 700 : 400, "宋体");
  const int32_t w = canvas_->GetPixelWidth();
  const int32_t y = canvas_->GetPixelHeight() / 2;
  rankText_ = FrameFormat("%d", static_cast<int>(entry_.rank));
  // A player who is out shows the word instead of the score, except in state -4: outFlag 1 with
  // state 0 gives the word, outFlag 1 with state -4 still gives the score.
  thirdText_ = entry_.outFlag != 0 && entry_.state != -4 ? std::string("出局")
                                                          : FrameFormat("%d", static_cast<int>(entry_.score));
  // The columns are centred at one eighth, one half and seven eighths of the width: 30, 120 and
  // 210 for a row 240 wide.
  canvas_->DrawTextCentered(w / 8, y, rankText_.c_str());
  // A player's name is drawn as it was typed, never as the renderer's tags.
  canvas_->DrawTextCentered(w / 2, y, GlyphLiteral(GetName()).c_str());
  canvas_->DrawTextCentered(7 * w / 8, y, thirdText_.c_str());
  canvas_->Refresh();
}

void CMatchListItem::SetHighlight(int32_t on) {
  highlight_ = on;
  Draw();
}

int32_t CMatchListItem::HandleEvent(EventRecord* record) {
  if (record != nullptr && record->code == kRichEventFit) {
    if (canvas_ != nullptr && record->param > 0) {
      const int32_t width = static_cast<int32_t>(std::min<intptr_t>(record->param, 65535));
      const int32_t height = canvas_->GetPixelHeight();
      // The canvas is resampled before Draw, which takes the column positions from its pixel
      // width. The height stays as it was.
      canvas_->Resample(width, height);
      canvas_->SetSizeClamped(width, height);
      SetSizeClamped(width, height);
      Draw();
    }
    return 1;
  }
  return RichObject::HandleEvent(record);
}

// --- CMatchListGrid ---

GameFrame* CMatchListGrid::Frame() const { return GameFrame::Current(); }

CMatchListItem* CMatchListGrid::RowById(intptr_t id) const {
  // The range is checked before the cast to 32 bits, which could otherwise turn a larger value
  // into the id of another object. The checks after it refuse objects that are not rows and rows
  // that report to another grid.
  if (id <= 0 || id > static_cast<intptr_t>(UINT32_MAX)) return nullptr;
  auto* row = dynamic_cast<CMatchListItem*>(FindById(static_cast<uint32_t>(id)));
  if (row == nullptr || row->GetGridId() != GetId()) return nullptr;
  return row;
}

CMatchListItem* CMatchListGrid::GetSelected() const { return RowById(selected_); }

SceneObject* CMatchListGrid::GetMenuItem(uint32_t code) const {
  for (size_t i = 0; i < std::size(kMenu); ++i) {
    if (kMenu[i].code == code) return items_[i];
  }
  return nullptr;
}

void CMatchListGrid::BuildMenu() {
  menu_ = dynamic_cast<CanvasObject*>(CreateCanvas(kMenuWidth, kMenuHeight, 0xFFFFFF));
  if (menu_ == nullptr) return;
  menu_->DrawBorder(0xE7BFC8, 1);
  menu_->SetZ(GetZ() + 100);
  const int32_t x0 = static_cast<int32_t>(menu_->GetX());
  // Items are placed by their centres. At 30 high they sit 16, 46 and 76 below the menu's top and
  // so cover 1 to 91 of its 92 pixels, leaving the border line free.
  const int32_t y0 = static_cast<int32_t>(menu_->GetTop()) + 16;
  for (size_t i = 0; i < std::size(kMenu); ++i) {
    auto* item = new ListMenuItem();
    Attach(item);
    const EventRecord click = MakeEventRecord(GetId(), kMenu[i].code);
    item->Create(kMenu[i].caption, 100, 30, 12, 0xFFFFFF, 0, &click);
    if (kMenu[i].name != nullptr) item->SetName(kMenu[i].name);
    item->MoveTo(x0, y0 + 30 * static_cast<int32_t>(i));
    item->SetZ(menu_->GetZ() + 0.001);
    menu_->AddChild(item, kBodyChildFlags);
    items_[i] = item;
  }
  selected_ = 0;
  menu_->Deactivate();
  menu_->Refresh();
}

void CMatchListGrid::Select(CMatchListItem* row) {
  const uint32_t id = row != nullptr ? row->GetId() : 0;
  if (id == selected_) return;
  // The old row is looked up while selected_ still holds its id. If it has been freed, there is
  // nothing to unhighlight. A null row clears the selection.
  if (CMatchListItem* old = GetSelected()) old->SetHighlight(0);
  if (row != nullptr) row->SetHighlight(1);
  selected_ = id;
  PlaySound("SndSelectBlock", 1, nullptr);
}

void CMatchListGrid::ShowMenu(int32_t show) {
  if (menu_ == nullptr) return;
  CMatchListItem* row = GetSelected();
  // Without a selected row the menu closes even when asked to show, since its items would have
  // nothing to act on.
  if (show == 0 || row == nullptr) {
    menu_->Deactivate();
    menu_->Refresh();
    return;
  }
  const double right = GetTextCanvas() != nullptr ? GetTextCanvas()->GetRight() : GetRight();
  // The menu's right edge ends 20 pixels inside the text area: with right at 300 the centre is 229
  // and the menu spans 178 to 280.
  menu_->MoveTo(right - kMenuWidth / 2 - 20, row->GetY());
  menu_->SetZ(GetZ() + 100);
  for (SceneObject* item : items_) {
    if (item != nullptr) item->SetZ(menu_->GetZ() + 0.001);
  }
  menu_->Activate();
  menu_->Refresh();
  // Set at each opening, because the answer depends on which row is selected now.
  if (auto* call = dynamic_cast<ProxyObject*>(GetMenuItem(kMatchMenuCallPlayer))) call->SetEnabled(SelectedIsHere());
}

bool CMatchListGrid::SelectedIsHere() const {
  GameFrame* frame = Frame();
  CMatchListItem* row = GetSelected();
  if (frame == nullptr || frame->GetHost() == nullptr || row == nullptr) return false;
  return frame->GetHost()->PlayerSeatOf(row->GetUserId()) != -1;
}

void CMatchListGrid::CopySelectedName() {
  GameFrame* frame = Frame();
  CMatchListItem* row = GetSelected();
  if (frame == nullptr || row == nullptr) return;
  if (!frame->Desktop().SetClipboardText(row->GetName())) QefLogWrite("match list: the clipboard could not be opened");
}

void CMatchListGrid::CallSelected() {
  GameFrame* frame = Frame();
  CMatchListItem* row = GetSelected();
  if (frame == nullptr || frame->GetHost() == nullptr || row == nullptr) return;
  GameFrameHost* host = frame->GetHost();
  // Only players at this table can be called, and not in a room that hides
  // its tables.
  if (!SelectedIsHere() || (host->RoomOptionsEx() & kRoomExHidesTables) != 0) return;
  host->CallPlayer(row->GetUserId());
}

void CMatchListGrid::AskSelectedDetails() {
  GameFrame* frame = Frame();
  CMatchListItem* row = GetSelected();
  if (frame == nullptr || frame->GetHost() == nullptr || row == nullptr) return;
  frame->GetHost()->RequestMatchPlayerDetails(row->GetUserId());
}

int32_t CMatchListGrid::HandleEvent(EventRecord* record) {
  if (record == nullptr) return 0;
  switch (record->code) {
    case kMatchRowLeftDown:
      if (CMatchListItem* row = RowById(record->param)) {
        Select(row);
        ShowMenu(0);
        AskSelectedDetails();
      }
      // The event counts as handled even when its row no longer exists.
      return 1;
    case kMatchRowRightDown:
      if (CMatchListItem* row = RowById(record->param)) {
        Select(row);
        ShowMenu(1);
      }
      return 1;
    case kMatchMenuCopyName:
      CopySelectedName();
      ShowMenu(0);
      return 1;
    case kMatchMenuDetails:
      // Hiding the menu keeps the selection, so the request that follows still finds its row.
      ShowMenu(0);
      AskSelectedDetails();
      return 1;
    case kMatchMenuCallPlayer:
      CallSelected();
      ShowMenu(0);
      return 1;
    case kMatchRowEnter:
      if (CMatchListItem* row = RowById(record->param)) row->SetHighlight(1);
      return 1;
    case kMatchRowLeave:
      if (CMatchListItem* row = RowById(record->param)) row->SetHighlight(0);
      return 1;
    default:
      return RichTextBox::HandleEvent(record);
  }
}

void CMatchListGrid::Clear() {
  RichTextBox::Clear();
  // The rows are gone, so their ids must not remain as the selection.
  selected_ = 0;
}

#pragma pop_macro("DrawText")
