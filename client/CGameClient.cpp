/*
 * Passes game and match happenings on to the frame held in root_, and to the side panel, its named
 * children and the main view as event records. While root_ is null the forwards do nothing, and
 * SendEvent skips a null target, so callers need not check whether the windows exist. Match fees
 * and times are copied into the frame's own match record before the board that goes with them is
 * opened. The rest builds message texts from server words, and paths and web addresses from the
 * hall directory, the user id and the ini file.
 */
#include "client/CGameClient.h"

#include <cstdio>
#include <cstring>

#include "client/CTableState.h"
#include "client/ClientPlatform.h"
#include "client/ClientUtil.h"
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
constexpr int32_t kEventSafeBoxTransfer = 80000082;

// Reads the 32-bit word at a zero-based index, or 0 when the data is null or too short: with 12
// bytes, index 2 ends exactly at 12 and is read, index 3 would need 16 and gives 0. memcpy is used
// because the data need not be aligned.
int32_t Word(const void* data, size_t length, size_t index) {
  if (data == nullptr || (index + 1) * 4 > length) return 0;
  int32_t w;
  std::memcpy(&w, static_cast<const uint8_t*>(data) + 4 * index, 4);
  return w;
}

// Strips spaces but not tabs or line ends. For two spaces, "ab" and one space, a is 2 and b is 3,
// so two characters are kept. A text of spaces alone becomes empty.
std::string Trimmed(std::string text) {
  size_t a = text.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  size_t b = text.find_last_not_of(' ');
  return text.substr(a, b - a + 1);
}

}  // namespace

namespace {
// Not owned: the constructor sets it and the destructor clears it.
CGameClient* g_current = nullptr;
}  // namespace

CGameClient::CGameClient(IClientPlatform& platform) : platform_(platform) {
  std::memset(&matchList_, 0, sizeof(matchList_));
  g_current = this;
}

// A client built later has taken over g_current, so an older one that goes away must leave it
// alone.
CGameClient::~CGameClient() {
  if (g_current == this) g_current = nullptr;
}

CGameClient* CGameClient::Current() { return g_current; }

// Null also when the main game object is not a CMainGameView.
CMainGameView* CGameClient::GetMainGameView() const {
  if (root_ == nullptr) return nullptr;
  return dynamic_cast<CMainGameView*>(root_->GetMainGame());
}

SubSystem* CGameClient::GetSidePanel() const {
  return root_ == nullptr ? nullptr : root_->GetSubSystem();
}

// The record lives on this stack frame, so a receiver must not keep its address after HandleEvent
// returns.
void CGameClient::SendEvent(SceneObject* target, uint32_t code, intptr_t param) {
  if (target == nullptr) return;
  EventRecord record = MakeEventRecord(0, code, param, 0);
  target->HandleEvent(&record);
}

SceneObject* CGameClient::FindPanelChild(const char* name) const {
  SubSystem* panel = GetSidePanel();
  if (panel == nullptr) return nullptr;
  return panel->FindByName(name);
}

// The event carries the address of the text, not a copy. The relief messages pass a local buffer,
// so the panel has to use the text before it returns.
void CGameClient::ShowSystemText(const char* text) {
  SendEvent(GetSidePanel(), kEventSystemText, reinterpret_cast<intptr_t>(text));
}

void CGameClient::ShowNotice(const char* text, const int32_t* command, int a,
                             int b, int c, const char* icon) {
  if (root_ != nullptr) root_->ShowNotice(text, command, a, b, c, icon);
}

void CGameClient::ShowNoticeEx(const char* text, int a, int b, const char* icon) {
  if (root_ != nullptr) root_->ShowNoticeEx(text, a, b, icon);
}

void CGameClient::ShowNoticeBox(const char* text, const char* link, int linkWord,
                                 int seconds, int style, const char* picture,
                                 const char* word1, const char* word2) {
  if (root_ != nullptr) {
    root_->ShowNoticeBox(text, link, linkWord, seconds, style, picture, word1, word2);
  }
}

// The text may lack a terminating zero, hence strnlen with the given length. Above 255 bytes it is
// cut at a whole character, so that no double-byte character is split. Null text empties the
// notice.
void CGameClient::SetSystemNotice(const char* text, size_t length) {
  size_t n = text == nullptr ? 0 : strnlen(text, length);
  if (n > 255) n = WholeCharPrefix(text, n, 255);
  systemNotice_.assign(text == nullptr ? "" : text, n);
}

// Word 3 is the least amount the room asks for, word 2 what the player carries. With 1000 and 300
// the text names a shortfall of 700. Without the room option there is just a plain notice and no
// offer to use the safe box.
void CGameClient::PromptSilverTooLow(const void* data, size_t length) {
  int32_t least = Word(data, length, 3);
  int32_t carried = Word(data, length, 2);
  if (!HasRoomOptionEx1000000()) {
    ShowNoticeEx("对不起，您的银子不够啦！", 10, 48, "kjf没钱");
    return;
  }
  SceneObject* bar = FindPanelChild("InputBar");
  if (bar == nullptr) return;
  char text[256];
  std::snprintf(text, sizeof(text),
                "本房间最少需携带银子%d两\r\n您只携带了%d两\r\n仍少了%d两,是否从保险箱划银？",
                least, carried, least - carried);
  // The command names the input bar by its id, the safe-box event and the room's limit, not the
  // shortfall. That is why the prompt is given up when the bar is not found.
  int32_t command[4] = {static_cast<int32_t>(bar->GetId()), kEventSafeBoxTransfer, least, 0};
  ShowNotice(text, command, 0, 10, 53, "kjf财神");
}

// The mirror of PromptSilverTooLow, with word 3 as the upper limit: a limit of 5000 and 8000
// carried give an excess of 3000. The command again carries the limit itself.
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
  int32_t command[4] = {static_cast<int32_t>(bar->GetId()), kEventSafeBoxTransfer, most, 0};
  ShowNotice(text, command, 0, 10, 53, "kjf财神");
}

// Success shows nothing. On failure the server's text is used, or the built-in one when it is null
// or empty.
void CGameClient::ShowReliefConfigFailure(int ok, const char* text, int32_t, const ReliefConfigReply*) {
  if (ok) return;
  char line[512];
  std::snprintf(line, sizeof(line), " <z=zq系统通知> <c=255>%s\r\n",
                text && *text ? text : "获取低保活动配置失败!");
  ShowSystemText(line);
}

// Success opens a notice with the amount; failure goes to the side panel as a system line.
void CGameClient::ShowReliefResult(int ok, const char* text, int32_t, int32_t, int32_t amount) {
  char line[512];
  if (ok) {
    std::snprintf(line, sizeof(line), "已赠送银子%d两到%s中!", amount, "游戏");
    ShowNotice(line, nullptr, 0, 10, 52, "kjf财神");
    return;
  }
  std::snprintf(line, sizeof(line), " <z=zq系统通知> <c=255>%s\r\n",
                text && *text ? text : "领取银子失败!");
  ShowSystemText(line);
}

void CGameClient::FrameEnterTableWaiting(const void*, size_t) {
  if (root_) root_->OnEntryResult210200();
}
void CGameClient::FrameEnterTableRunning(const void*, size_t) {
  if (root_) root_->OnEntryResult210210();
}
void CGameClient::FrameEnterTableResumed(const void*, size_t) {
  if (root_) root_->OnEntryResult210220();
}
// Copies the fee from the client's match record to the frame's, which is a separate object.
// Callers do this before they open a board.
void CGameClient::FillMatchFee() {
  if (root_ == nullptr) return;
  root_->Match().feeKind = Match().feeKind;
  root_->Match().feeAmount = Match().feeAmount;
}
void CGameClient::FrameMatchSeat() {
  if (root_ == nullptr) return;
  // The match information the entry reply just stored: the seconds to the
  // start (negative once it runs) and the players signed up.
  root_->Match().countdown = GetMatchInfo().countdown;
  root_->Match().signUpCount = GetMatchInfo().signUps;
  FillMatchFee();
  root_->ShowMatchWaiting();
}
// The fee is copied first, so that it is current when the board opens.
void CGameClient::OnMatchNoSignUp() {
  if (root_ == nullptr) return;
  FillMatchFee();
  root_->ShowSignUpBoard();
}
void CGameClient::OnMatchWashout() {
  if (root_) root_->ShowWashoutBoard();
}
void CGameClient::OnMatchEnd() {
  if (root_) root_->ShowMatchEndBoard();
}
void CGameClient::OnMatchLate() {
  if (root_) root_->ShowMatchLateBoard();
}
void CGameClient::OnMatchStarted() {
  if (root_) root_->ShowMatchStartedBoard();
}
void CGameClient::OnMatchSystemCancel() {
  if (root_) root_->ShowSystemCancelBoard();
}
void CGameClient::OnMatchSelfCancel() {
  if (root_ == nullptr) return;
  FillMatchFee();
  root_->ShowSelfCancelBoard();
}
void CGameClient::OnMatchWaitSignUpCheck() {
  if (root_) root_->ShowWaitSignUpCheckBoard();
}
void CGameClient::OnMatchSystemRejected() {
  if (root_) root_->ShowSystemRejectedBoard();
}

void CGameClient::RefreshPlayerDetail() {
  if (root_) root_->RefreshPlayerBoard();
}
void CGameClient::OnSeatSilverChanged(const SeatSilverNotice& record) {
  if (root_) root_->NotifySilverChanged(&record);
}
void CGameClient::OnSeatValueChanged(const SeatValueNotice& record) {
  if (root_) root_->NotifyReward(&record);
}
void CGameClient::OnSeatNicknamesChanged(const void* texts, size_t length) {
  if (root_) root_->NotifySeatNamesChanged(texts, length);
}

// The ring is told to take one value for each seat, so the array must hold at least GetSeatCount()
// values.
void CGameClient::AddHandScores(const int32_t* values) {
  if (values == nullptr) return;
  ring_.Add(values, GetSeatCount());
}

// The leading :: calls the free function; without it the name would mean this member. Sorting
// comes before the events, so both receivers find the new order. An empty list is neither sorted
// nor announced.
void CGameClient::SortMatchList() {
  if (matchList_.header.rows <= 0) return;
  ::SortMatchList(&matchList_, GetUserId());
  SendEvent(GetSidePanel(), kEventMatchListChanged, 0);
  SendEvent(GetMainGameView(), kEventMatchListChanged, 0);
}

void CGameClient::RefreshAdvertBar() {
  SendEvent(FindPanelChild("AdvertBar"), kEventAdvertReload, 0);
}
void CGameClient::RefreshUserList() {
  SendEvent(FindPanelChild("UserListBar"), kEventUserListRebuild, 0);
}
void CGameClient::UpdateUserList() {
  SendEvent(FindPanelChild("UserListBar"), kEventUserListUpdate, 0);
}

// The room option forbids exit requests outright. Otherwise a count of 0 or 1 still allows one and
// 2 does not; without a table state the count is taken as 0.
int CGameClient::MayRequestExit() {
  if (HasRoomOptionEx2()) return 0;
  CTableState* table = GetTableState();
  uint32_t count = table ? table->GetExitRequestCount() : 0;
  return count < 2 ? 1 : 0;
}

std::string CGameClient::GetHallDirectory() { return ::GetHallDirectory(platform_); }

// The parts are joined without a separator, so the hall directory must end in a backslash. The
// same holds for the two paths below.
std::string CGameClient::GetPortraitDir() {
  return GetHallDirectory() + "Share\\Image\\portrait\\";
}

std::string CGameClient::GetCharacterDir(int32_t n) {
  return GetHallDirectory() + "Share\\Image\\Character\\" + std::to_string(n) + "\\";
}

std::string CGameClient::GetUserDataPath() {
  return GetHallDirectory() + "users\\" + std::to_string(GetUserId()) + ".dat";
}

// An ini entry wins, unless it is empty or all spaces. Otherwise the address is built from the
// room's web host and the game id, so game 12 gets the page under window/12.
std::string CGameClient::GetAdvertUrl() {
  std::string url =
      Trimmed(platform_.ReadIniString(GetIniPath(), "ADVERT", "WWW3", "", 259));
  if (!url.empty()) return url;
  char text[300];
  std::snprintf(text, sizeof(text), "http://%s/advert/window/%d/kj.htm",
                GetRoomWebHost().c_str(), GetGameId());
  return text;
}

bool CGameClient::IsRecordingEnabled() {
  return platform_.ReadIniInt(GetIniPath(), "Replay", "Record", 0) != 0;
}

// Empty when the ini has no entry; unlike the advert address, it has no fallback.
std::string CGameClient::GetPayUrl() {
  return Trimmed(platform_.ReadIniString(GetIniPath(), "ADVERT", "Pay", "", 259));
}
