// The input bar's safe-box quick set: the quick amounts of the per-user
// file, the quick-set menu and its events, the key pad and the room-limit
// prompts, and the move of silver that sets the game silver to a target.
// The safe box, the quick-amount dialog and the key pad are the safe-box
// dialogs' (SafeBoxDialogs); the requests go through their application
// side (SafeBoxHost).
#include <cstdio>
#include <string>

#include "client/PlayerRecord.h"
#include "engine/core/input/InputModule.h"
#include "engine/core/util/GameLog.h"
#include "engine/widgets/ImageButton.h"
#include "table/dialogs/safebox/SafeBoxDialogs.h"
#include "table/dialogs/safebox/SafeBoxEvents.h"
#include "table/dialogs/safebox/SafeBoxHost.h"
#include "table/frame/GameFrame.h"
#include "table/frame/InputBar.h"
#include "table/frame/PanelHost.h"
#include "table/frame/SubSystem.h"

namespace {
constexpr char kQuickSetButton[] = "系统栏划银按钮";
// A value of the per-user file is read into a 32-byte buffer.
constexpr size_t kQuickAmountBytes = 31;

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
      const bool asked = host->QueryProtection(&error, &challenge, &code);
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

// The quick-set menu is a pop-up menu of the side panel's lists.
void InputBar::CreateQuickSetMenu(int32_t, int32_t) {}

void InputBar::UpdateQuickAmountItems() {}

void InputBar::ShowQuickSetMenu(bool) {}
