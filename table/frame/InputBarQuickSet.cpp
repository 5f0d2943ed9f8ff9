// The input bar's safe-box quick set: the quick amounts of the per-user
// file, the events of the quick-set menu, the key pad and the room-limit
// prompts, and the move of silver that sets the game silver to a target.
#include <cstdio>
#include <string>

#include "client/PlayerRecord.h"
#include "engine/core/input/InputModule.h"
#include "engine/widgets/ImageButton.h"
#include "engine/core/util/GameLog.h"
#include "table/frame/GameFrame.h"
#include "table/frame/InputBar.h"
#include "table/frame/PanelHost.h"
#include "table/frame/SubSystem.h"

namespace {
constexpr char kQuickSetButton[] = "系统栏划银按钮";

std::string Format(const char* format, int32_t amount, const std::string& title, int32_t now) {
  char text[512];
  std::snprintf(text, sizeof(text), format, amount, title.c_str(), now);
  return text;
}
}  // namespace

void InputBar::LoadQuickAmounts() {
  const std::string file = SubSystem::Host().UserDataPath();
  FrameDesktop& desktop = SubSystem::Desktop();
  amounts_ = ::LoadQuickAmounts(
      [&](const char* key) { return desktop.ReadIniText(file, kQuickAmountSection, key); });
}

int32_t InputBar::OwnSilver() const {
  const GameFrameHost& frame = SubSystem::FrameHost();
  const PlayerRecord* own = frame.FindPlayerRecord(frame.OwnUserId());
  return own != nullptr ? own->silver : 0;
}

void InputBar::ShowResult(const char* text) {
  if (GameFrame* root = GameFrame::Current()) root->ShowNotice(text, nullptr, 0, 10, 0x30, "kjf打牌");
}

bool InputBar::PendingTake(int32_t* target) const {
  if (target != nullptr) *target = takeTarget_;
  return takePending_;
}

void InputBar::SetSilverTo(int32_t target) {
  // A new choice replaces a take that waits for the key pad.
  takePending_ = false;
  PanelHost& host = SubSystem::Host();
  const SilverMove move = PlanSilverMove(OwnSilver(), target);
  switch (move.kind) {
    case SilverMove::kNone:
      ShowResult("当前银子等于设定值。");
      return;
    case SilverMove::kTooLarge:
      WriteGameLog("InputBar: the silver to move does not fit 32 bits; nothing is sent");
      return;
    case SilverMove::kSave: {
      host.ShowWaiting("正在存银子，请您稍候......", true);
      std::string error;
      const bool ok = host.SaveSilver(move.amount, &error);
      host.ShowWaiting(nullptr, false);
      ShowResult(ok ? Format("设定成功。\r\n\r\n(已经存入保险箱 %d 两，%s当前有银子 %d 两)", move.amount,
                             SubSystem::FrameHost().GameTitle(), target)
                          .c_str()
                    : error.c_str());
      break;
    }
    case SilverMove::kTake: {
      host.ShowWaiting("正在查询保护密码，请稍等......", true);
      int32_t challenge = 0;
      const bool asked = host.QueryProtection(&challenge);
      host.ShowWaiting(nullptr, false);
      if (asked) {
        takePending_ = true;
        takeTarget_ = target;
        ShowKeyPad(true, challenge);
      } else {
        TakeSilver(target, 0);
      }
      break;
    }
  }
}

void InputBar::TakeSilver(int32_t target, int32_t keyPadResult) {
  const SilverMove move = PlanSilverMove(OwnSilver(), target);
  if (move.kind == SilverMove::kTooLarge) {
    WriteGameLog("InputBar: the silver to take does not fit 32 bits; nothing is sent");
    return;
  }
  if (move.kind != SilverMove::kTake) return;
  PanelHost& host = SubSystem::Host();
  host.ShowWaiting("正在取银子，请您稍等......", true);
  std::string error;
  const bool ok = host.TakeSilver(move.amount, keyPadResult, &error);
  host.ShowWaiting(nullptr, false);
  ShowResult(ok ? Format("设定成功。\r\n\r\n(已经从保险箱中取出 %d 两，%s当前有银子 %d 两)", move.amount,
                         SubSystem::FrameHost().GameTitle(), target)
                      .c_str()
                : error.c_str());
}

void InputBar::CreateQuickSetMenu(int32_t, int32_t) {}

void InputBar::UpdateQuickAmountItems() {}

void InputBar::ShowQuickSetMenu(bool) {}

void InputBar::OpenSafeBox() {}

void InputBar::OpenQuickSetDialog() {}

void InputBar::ShowKeyPad(bool, int32_t) {}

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
    case kQuickSetDialog:
      OpenQuickSetDialog();
      ShowQuickSetMenu(false);
      return 1;
    case kQuickSetSafeBox:
      OpenSafeBox();
      ShowQuickSetMenu(false);
      return 1;
    case kQuickSetTarget:
      SetSilverTo(static_cast<int32_t>(record->param));
      return 1;
    case kQuickSetKeyPadOk:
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
