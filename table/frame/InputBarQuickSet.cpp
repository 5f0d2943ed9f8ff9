// The input bar's safe-box quick set: the quick amounts of the per-user
// file, the quick-set menu and its events, the key pad and the room-limit
// prompts, and the move of silver that sets the game silver to a target.
// The safe box, the quick-amount dialog and the key pad are the safe-box
// dialogs' (SafeBoxDialogs); the requests go through their application
// side (SafeBoxHost).
#include <cmath>
#include <cstdio>
#include <string>

#include "client/PlayerRecord.h"
#include "engine/core/input/InputModule.h"
#include "engine/core/scene/EngineEvent.h"
#include "engine/core/util/GameLog.h"
#include "engine/widgets/ImageButton.h"
#include "table/dialogs/safebox/SafeBoxDialogs.h"
#include "table/dialogs/safebox/SafeBoxEvents.h"
#include "table/dialogs/safebox/SafeBoxHost.h"
#include "table/frame/GameFrame.h"
#include "table/frame/InputBar.h"
#include "table/frame/PanelHost.h"
#include "table/frame/PopupMenu.h"
#include "table/frame/SubSystem.h"

namespace {
constexpr char kQuickSetButton[] = "系统栏划银按钮";
// A value of the per-user file is read into a 32-byte buffer.
constexpr size_t kQuickAmountBytes = 31;

// The quick-set menu's look.
constexpr int32_t kMenuFontSize = 12;
constexpr uint32_t kMenuBackground = 0xBEDCD2;
constexpr uint32_t kMenuBorder = 0xA503C;
constexpr uint32_t kMenuHover = 0x55C8E1;
constexpr uint32_t kMenuPressed = 0x6000;
constexpr uint32_t kMenuSeparatorUpper = 0xAFC8BE;
constexpr uint32_t kMenuSeparatorLower = 0xC8E6DC;
constexpr double kMenuAboveBar = 100.0;
// Item 6 opens the quick-amount dialog, item 7 the safe box.
constexpr int32_t kQuickSetDialogItem = kQuickAmountCount;
constexpr int32_t kSafeBoxItem = kQuickAmountCount + 1;

std::string AmountCaption(int32_t amount) {
  char text[32];
  std::snprintf(text, sizeof(text), "%d 两", amount);
  return text;
}

std::string Format(const char* format, int32_t amount, const std::string& title, int32_t now) {
  char text[512];
  std::snprintf(text, sizeof(text), format, amount, title.c_str(), now);
  return text;
}
}  // namespace

SafeBoxHost* InputBar::SafeBox() const { return SubSystem::Host().SafeBox(); }

SafeBoxDialogs* InputBar::Dialogs() {
  if (dialogs_ == nullptr && SafeBox() != nullptr) dialogs_ = std::make_unique<SafeBoxDialogs>(this, SafeBox());
  return dialogs_.get();
}

void InputBar::LoadQuickAmounts() {
  SafeBoxHost* host = SafeBox();
  amounts_ = ::LoadQuickAmounts([&](const char* key) {
    return host != nullptr ? host->ReadSetting(SettingsFile::kUser, kQuickAmountSection, key).substr(0, kQuickAmountBytes)
                           : std::string();
  });
}

int32_t InputBar::OwnSilver() const {
  const GameFrameHost& frame = SubSystem::FrameHost();
  const PlayerRecord* own = frame.FindPlayerRecord(frame.OwnUserId());
  return own != nullptr ? own->silver : 0;
}

void InputBar::ShowResult(const char* text) {
  if (SafeBoxHost* host = SafeBox()) host->ShowNotice(text, nullptr, kSafeBoxNoticeSeconds, kNoticeOk, kSafeBoxNoticePicture);
}

bool InputBar::PendingTake(int32_t* target) const {
  if (target != nullptr) *target = takeTarget_;
  return takePending_;
}

void InputBar::SetSilverTo(int32_t target) {
  // A new choice replaces a take that waits for the key pad.
  takePending_ = false;
  SafeBoxHost* host = SafeBox();
  if (host == nullptr) return;
  const SilverMove move = PlanSilverMove(OwnSilver(), target);
  switch (move.kind) {
    case SilverMove::kNone:
      ShowResult("当前银子等于设定值。");
      return;
    case SilverMove::kTooLarge:
      WriteGameLog("InputBar: the silver to move does not fit 32 bits; nothing is sent");
      return;
    case SilverMove::kSave: {
      host->ShowWaitText("正在存银子，请您稍候......", true);
      std::string error;
      int32_t amount = move.amount, code = 0;
      const bool ok = host->SaveToSafeBox(&error, &amount, &code);
      host->ShowWaitText("正在存银子，请您稍候......", false);
      ShowResult(ok ? Format("设定成功。\r\n\r\n(已经存入保险箱 %d 两，%s当前有银子 %d 两)", move.amount,
                             host->GameTitle(), target)
                          .c_str()
                    : error.c_str());
      break;
    }
    case SilverMove::kTake: {
      host->ShowWaitText("正在查询保护密码，请稍等......", true);
      std::string error;
      int32_t challenge = 0, code = 0;
      const bool asked = host->QueryProtectPassword(&error, &challenge, &code);
      host->ShowWaitText("正在查询保护密码，请稍等......", false);
      if (asked) {
        takePending_ = true;
        takeTarget_ = target;
        ShowKeyPad(1, challenge, 1);
      } else {
        TakeSilver(target, 0);
      }
      break;
    }
  }
  if (dialogs_ != nullptr) dialogs_->RefreshShownSafeBox();
}

void InputBar::TakeSilver(int32_t target, int32_t keyPadResult) {
  SafeBoxHost* host = SafeBox();
  const SilverMove move = PlanSilverMove(OwnSilver(), target);
  if (move.kind == SilverMove::kTooLarge) {
    WriteGameLog("InputBar: the silver to take does not fit 32 bits; nothing is sent");
    return;
  }
  if (move.kind != SilverMove::kTake || host == nullptr) return;
  host->ShowWaitText("正在取银子，请您稍等......", true);
  std::string error;
  const bool ok = host->TakeFromSafeBox(&error, move.amount, keyPadResult);
  host->ShowWaitText("正在取银子，请您稍等......", false);
  ShowResult(ok ? Format("设定成功。\r\n\r\n(已经从保险箱中取出 %d 两，%s当前有银子 %d 两)", move.amount,
                         host->GameTitle(), target)
                      .c_str()
                : error.c_str());
}

void InputBar::OpenSafeBox() {
  if (SafeBoxDialogs* dialogs = Dialogs()) dialogs->OpenSafeBox();
}

void InputBar::OpenQuickSetDialog() {
  if (SafeBoxDialogs* dialogs = Dialogs()) dialogs->OpenQuickAmountDialog(amounts_.amount);
}

void InputBar::ShowKeyPad(int show, int32_t challenge, int mode) {
  if (SafeBoxDialogs* dialogs = Dialogs()) dialogs->ShowKeyPad(show, challenge, mode);
}

int32_t InputBar::GetKeyPadValue() const { return dialogs_ != nullptr ? dialogs_->GetKeyPadValue() : 0; }

void InputBar::RecentreDialogs() {
  if (dialogs_ != nullptr) dialogs_->CenterShownDialogs();
}

int32_t InputBar::HandleEvent(EventRecord* record) {
  if (record == nullptr) return PanelBar::HandleEvent(record);
  switch (record->code) {
    case kQuickSetAmount:
      if (record->param >= 0 && record->param < kQuickAmountCount) {
        SetSilverTo(amounts_.amount[record->param]);
      } else {
        WriteGameLog("InputBar: quick amount %lld does not exist", static_cast<long long>(record->param));
      }
      ShowQuickSetMenu(false);
      return 1;
    case kInputBarOpenQuickAmounts:
      OpenQuickSetDialog();
      ShowQuickSetMenu(false);
      return 1;
    case kInputBarOpenSafeBox:
      OpenSafeBox();
      ShowQuickSetMenu(false);
      return 1;
    case kQuickSetTarget:
      SetSilverTo(static_cast<int32_t>(record->param));
      return 1;
    case kInputBarKeyPadDone:
      if (takePending_) {
        takePending_ = false;
        TakeSilver(takeTarget_, GetKeyPadValue());
      }
      return 1;
    case kQuickSetMenuFocusLost: {
      auto* button = dynamic_cast<ImageButton*>(FindByName(kQuickSetButton));
      const auto* input = reinterpret_cast<const InputState*>(record->data);
      if (button != nullptr && !(input != nullptr && button->HitTest(input->x, input->y))) button->SetChecked(false);
      return 1;
    }
    default:
      return PanelBar::HandleEvent(record);
  }
}

// The quick-set menu: the six amounts, each setting the game silver to it,
// then "快速设银" (the quick-amount dialog) and "保 险 箱" (the safe box).
void InputBar::CreateQuickSetMenu(int32_t itemWidth, int32_t itemHeight) {
  if (quickSetMenu_ != nullptr) return;
  auto* menu = new PopupMenu();
  Attach(menu);
  if (!menu->IsRegistered()) {
    delete menu;
    WriteGameLog("InputBar: the quick-set menu could not be registered");
    return;
  }
  quickSetMenu_ = menu;
  menu->Create(itemWidth + 2, itemHeight, kMenuFontSize, kMenuBackground);
  menu->SetFocusable(true);
  menu->SetZ(GetZ() + kMenuAboveBar);
  const uint32_t id = GetId();
  for (int32_t i = 0; i < kQuickAmountCount; ++i) {
    const EventRecord click = MakeEventRecord(id, kQuickSetAmount, i);
    menu->AddItem(AmountCaption(amounts_.amount[i]).c_str(), &click, 0, 0, false);
    menu->MarkLastSeparator();
  }
  const EventRecord quickSet = MakeEventRecord(id, kInputBarOpenQuickAmounts);
  menu->AddItem("快速设银", &quickSet, 0, 0, false);
  menu->MarkLastSeparator();
  const EventRecord safeBox = MakeEventRecord(id, kInputBarOpenSafeBox);
  menu->AddItem("保 险 箱", &safeBox, 0, 0, false);

  menu->DrawBorder(kMenuBorder);
  menu->SetItemBackgrounds(kMenuBackground, kMenuHover, kMenuPressed);
  menu->CentreCaptions();
  menu->SetSeparatorColours(kMenuSeparatorUpper, kMenuSeparatorLower);
  menu->SetSeparatorMargin(1);
  // Besides hiding itself, the menu tells the bar when it loses the focus,
  // so the safe-box button is unchecked unless the press was on it.
  menu->SubscribeRoute(kEventFocusLost, id, kQuickSetMenuFocusLost, 0, 0);

  const struct {
    int32_t item;
    const char* picture;
  } kIcons[] = {{kQuickSetDialogItem, "快速设银图标"}, {kSafeBoxItem, "保险箱图标"}};
  for (const auto& icon : kIcons) {
    PopupMenuItem* item = menu->GetItem(icon.item);
    if (item == nullptr) continue;
    ImageInfo picture;
    GetResource(&picture, icon.picture, 0);
    item->SetIcon(picture);
    item->SetState(0);
  }
  menu->Deactivate();
  menu->Refresh();
}

void InputBar::UpdateQuickAmountItems() {
  if (quickSetMenu_ == nullptr) return;
  for (int32_t i = 0; i < kQuickAmountCount; ++i) {
    if (PopupMenuItem* item = quickSetMenu_->GetItem(i)) item->SetCaption(AmountCaption(amounts_.amount[i]).c_str());
  }
  quickSetMenu_->CentreCaptions();
  const SafeBoxHost* host = SafeBox();
  if (host != nullptr && host->TransfersAllowed()) return;
  // Outside rooms that allow transfers only the two dialogs stay usable.
  for (int32_t i = 0; i < kQuickAmountCount; ++i) {
    PopupMenuItem* item = quickSetMenu_->GetItem(i);
    if (item == nullptr) continue;
    item->SetEmphasis(true);
    item->SetState(0);
    item->SetEnabled(false);
  }
}

void InputBar::ShowQuickSetMenu(bool show) {
  PopupMenu* menu = quickSetMenu_;
  if (menu == nullptr) return;
  auto* button = dynamic_cast<ImageButton*>(FindByName(kQuickSetButton));
  if (!show || (button != nullptr && button->IsChecked())) {
    // A second press of the checked button closes the menu. The button is
    // unchecked whenever the menu closes (after a command too), so that
    // the next press opens it again instead of closing a hidden menu.
    if (button != nullptr) button->SetChecked(false);
    if (show) SetFocusObject(0);
    menu->Deactivate();
    menu->Refresh();
    return;
  }
  if (button != nullptr) button->SetChecked(true);
  SetFocusObject(menu->GetId());
  // Where the face picker stands: the right edge 50 pixels inside the
  // panel, the bottom edge on the input bar.
  if (auto* panel = dynamic_cast<SubSystem*>(FindByName("SubSystem"))) {
    EngineRect r;
    panel->GetArea(&r);
    const double x = std::trunc(r.right - menu->GetWidth() / 2 - 50);
    const double y = std::trunc(r.bottom - panel->GetInputBarHeight() - menu->GetHeight() / 2);
    menu->MoveTo(x, y);
  }
  menu->Activate();
  menu->Refresh();
}
