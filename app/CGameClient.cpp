/*
 * Passes client state and server results on to the table's scene, either by calling the root scene
 * or by sending an event to a panel or view object. The look-ups give null while there is no root
 * scene, and calls meant for it are then dropped, not queued. Values a match board needs are
 * copied into the root's match block first, and the board is shown after that. The silver prompts
 * read their numbers from the raw message body and can attach a command addressed to the input
 * bar.
 */
#include "app/CGameClient.h"

#include <cstdio>
#include <cstring>

#include "engine/core/object/GameObject.h"
#include "engine/core/util/EventRecord.h"
#include "table/frame/GameFrame.h"
#include "table/frame/SubSystem.h"
#include "table/view/CMainGameView.h"

namespace {

constexpr uint32_t kEventSystemText = 80000057;
constexpr uint32_t kEventMatchListChanged = 80000022;
constexpr uint32_t kEventAdvertReload = 80000054;
constexpr uint32_t kEventUserListRebuild = 80000055;
constexpr uint32_t kEventUserListUpdate = 80000056;
// Signed, unlike the codes above, because it travels inside the int32_t command words of a notice
// instead of through SendEvent.
constexpr int32_t kEventSafeBoxTransfer = 80000082;

int32_t Word(const void* data, size_t length, size_t index) {
  // Word 3 needs 16 bytes, so a 15-byte body yields 0 for it. Callers cannot tell a short body
  // from a real 0.
  if (data == nullptr || (index + 1) * 4 > length) return 0;
  int32_t w;
  // Copying the bytes avoids an unaligned read, since the body may start at any address.
  std::memcpy(&w, static_cast<const uint8_t*>(data) + 4 * index, 4);
  return w;
}

}  // namespace

CGameClient* CGameClient::Current() { return dynamic_cast<CGameClient*>(CTableClient::Current()); }

CMainGameView* CGameClient::GetMainGameView() const {
  if (Root() == nullptr) return nullptr;
  return dynamic_cast<CMainGameView*>(Root()->GetMainGame());
}

SubSystem* CGameClient::GetSidePanel() const {
  return Root() == nullptr ? nullptr : Root()->GetSubSystem();
}

void CGameClient::SendEvent(SceneObject* target, uint32_t code, intptr_t param) {
  if (target == nullptr) return;
  // The record lives on this stack frame and is handled before the method returns, so a receiver
  // must not keep its address.
  EventRecord record = MakeEventRecord(0, code, param, 0);
  target->HandleEvent(&record);
}

SceneObject* CGameClient::FindPanelChild(const char* name) const {
  SubSystem* panel = GetSidePanel();
  if (panel == nullptr) return nullptr;
  return panel->FindByName(name);
}

void CGameClient::ShowSystemText(const char* text) {
  // The pointer itself travels as the event's parameter, so text must stay valid until the call
  // returns.
  SendEvent(GetSidePanel(), kEventSystemText, reinterpret_cast<intptr_t>(text));
}

void CGameClient::ShowNotice(const char* text, const int32_t* command, int a,
                             int b, int c, const char* icon) {
  if (Root() != nullptr) Root()->ShowNotice(text, command, a, b, c, icon);
}

void CGameClient::ShowNoticeEx(const char* text, int a, int b, const char* icon) {
  if (Root() != nullptr) Root()->ShowNoticeEx(text, a, b, icon);
}

void CGameClient::ShowNoticeBox(const char* text, const char* link, int linkWord,
                                 int seconds, int style, const char* picture,
                                 const char* word1, const char* word2) {
  if (Root() != nullptr) {
    Root()->ShowNoticeBox(text, link, linkWord, seconds, style, picture, word1, word2);
  }
}

void CGameClient::PromptSilverTooLow(const void* data, size_t length) {
  int32_t least = Word(data, length, 3);
  int32_t carried = Word(data, length, 2);
  // Without this room option the player only gets a plain notice, with no amounts and no transfer
  // offer.
  if (!HasRoomOptionEx1000000()) {
    ShowNoticeEx("对不起，您的银子不够啦！", 10, 48, "kjf没钱");
    return;
  }
  SceneObject* bar = FindPanelChild("InputBar");
  // The offer's command is addressed to the input bar by id, so without the bar no prompt appears
  // at all.
  if (bar == nullptr) return;
  char text[256];
  std::snprintf(text, sizeof(text),
                "本房间最少需携带银子%d两\r\n您只携带了%d两\r\n仍少了%d两,是否从保险箱划银？",
                least, carried, least - carried);
  // Holds the target id, the event code and the room's minimum, not the shortfall. With least 5000
  // and carried 1200 the text says 3800 is missing, but the command carries 5000.
  int32_t command[4] = {static_cast<int32_t>(bar->GetId()), kEventSafeBoxTransfer, least, 0};
  ShowNotice(text, command, 0, 10, 53, "kjf财神");
}

void CGameClient::PromptSilverTooHigh(const void* data, size_t length) {
  int32_t most = Word(data, length, 3);
  int32_t carried = Word(data, length, 2);
  if (!HasRoomOptionEx1000000()) {
    ShowNoticeEx("客官，您的银子也太多了，快去存起来吧！", 10, 48, "kjf财神");
    return;
  }
  SceneObject* bar = FindPanelChild("InputBar");
  if (bar == nullptr) return;
  char text[256];
  std::snprintf(text, sizeof(text),
                "本房间最多可携带银子%d两\r\n您携带了%d两\r\n仍超了%d两,是否将银子存入保险箱？",
                most, carried, carried - most);
  // Same event code and layout as in PromptSilverTooLow, with the maximum in the third word. With
  // most 10000 and carried 12500 the text shows an excess of 2500.
  int32_t command[4] = {static_cast<int32_t>(bar->GetId()), kEventSafeBoxTransfer, most, 0};
  ShowNotice(text, command, 0, 10, 53, "kjf财神");
}

void CGameClient::FrameEnterTableWaiting(const void*, size_t) {
  if (Root()) Root()->OnEntryResult210200();
}

void CGameClient::FrameEnterTableRunning(const void*, size_t) {
  if (Root()) Root()->OnEntryResult210210();
}

void CGameClient::FrameEnterTableResumed(const void*, size_t) {
  if (Root()) Root()->OnEntryResult210220();
}

// Call this before showing a board that displays the fee, since the root scene keeps its own copy
// of the two values.
void CGameClient::FillMatchFee() {
  if (Root() == nullptr) return;
  Root()->Match().feeKind = Match().feeKind;
  Root()->Match().feeAmount = Match().feeAmount;
}

void CGameClient::FrameMatchSeat() {
  if (Root() == nullptr) return;
  // The match information the entry reply just stored: the seconds to the
  // start (negative once it runs) and the players signed up.
  Root()->Match().countdown = GetMatchInfo().countdown;
  Root()->Match().signUpCount = GetMatchInfo().signUps;
  FillMatchFee();
  // Comes last, so that the countdown, sign-up count and fee are already in place when the waiting
  // display is brought up.
  Root()->ShowMatchWaiting();
}

void CGameClient::OnMatchNoSignUp() {
  if (Root() == nullptr) return;
  FillMatchFee();
  Root()->ShowSignUpBoard();
}

void CGameClient::OnMatchWashout() {
  if (Root()) Root()->ShowWashoutBoard();
}

void CGameClient::OnMatchEnd() {
  if (Root()) Root()->ShowMatchEndBoard();
}

void CGameClient::OnMatchLate() {
  if (Root()) Root()->ShowMatchLateBoard();
}

void CGameClient::OnMatchStarted() {
  if (Root()) Root()->ShowMatchStartedBoard();
}

void CGameClient::OnMatchSystemCancel() {
  if (Root()) Root()->ShowSystemCancelBoard();
}

void CGameClient::OnMatchSelfCancel() {
  if (Root() == nullptr) return;
  FillMatchFee();
  Root()->ShowSelfCancelBoard();
}

void CGameClient::OnMatchWaitSignUpCheck() {
  if (Root()) Root()->ShowWaitSignUpCheckBoard();
}

void CGameClient::OnMatchSystemRejected() {
  if (Root()) Root()->ShowSystemRejectedBoard();
}

void CGameClient::RefreshPlayerDetail() {
  if (Root()) Root()->RefreshPlayerBoard();
}

void CGameClient::OnSeatSilverChanged(const SeatSilverNotice& record) {
  if (Root()) Root()->NotifySilverChanged(&record);
}

void CGameClient::OnSeatValueChanged(const SeatValueNotice& record) {
  if (Root()) Root()->NotifyReward(&record);
}

void CGameClient::OnSeatNicknamesChanged(const void* texts, size_t length) {
  if (Root()) Root()->NotifySeatNamesChanged(texts, length);
}

void CGameClient::SortMatchList() {
  // An empty list, or a negative row count, is neither sorted nor announced.
  if (GetMatchList().header.rows <= 0) return;
  ::SortMatchList(&GetMatchList(), GetUserId());
  // Both events follow the sort, so receivers that read the list while handling them find the new
  // order.
  SendEvent(GetSidePanel(), kEventMatchListChanged, 0);
  SendEvent(GetMainGameView(), kEventMatchListChanged, 0);
}

void CGameClient::RefreshAdvertBar() {
  // A missing bar needs no test here, because SendEvent ignores a null target.
  SendEvent(FindPanelChild("AdvertBar"), kEventAdvertReload, 0);
}

void CGameClient::RefreshUserList() {
  SendEvent(FindPanelChild("UserListBar"), kEventUserListRebuild, 0);
}

void CGameClient::UpdateUserList() {
  SendEvent(FindPanelChild("UserListBar"), kEventUserListUpdate, 0);
}
