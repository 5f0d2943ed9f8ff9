/*
 * Builds the side panel's bars, works out their heights and positions, and writes the welcome line
 * once the table is ready. OnCreate chooses the set of bars by whether the panel is in a match;
 * OnLayout then places whichever of them it finds and skips the rest. Heights are calculated
 * afresh on each call from pictures, layout properties and the seat count, and the chat box gets
 * what the other bars leave, so OnLayout and GetChatBoxHeight must keep the same sums. Host,
 * FrameHost and Desktop fall back to null objects, which lets callers use the references without
 * checks.
 */
#include "table/frame/SubSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/picture/CanvasObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ToolTip.h"
#include "engine/widgets/richtext/EscapeMarkup.h"
#include "table/frame/AdvertBar.h"
#include "table/frame/ChatBox.h"
#include "table/view/ChatTables.h"
#include "table/frame/GameFrame.h"
#include "table/frame/InputBar.h"
#include "table/frame/MatchListBar.h"
#include "table/frame/OpereateBar.h"
#include "table/frame/PanelBar.h"
#include "table/frame/PanelFormat.h"
#include "table/frame/PanelHost.h"
#include "table/frame/UserListBar.h"

namespace {

// Overriding EnterGame is enough to make this class concrete; other calls fall through to
// GameFrameHost's own versions.
class NullFrameHost : public GameFrameHost {
 public:
  void EnterGame() override {}
};

PanelHost g_nullPanelHost;
NullFrameHost g_nullFrameHost;
NullFrameDesktop g_nullDesktop;

// The layout values the frame scene sets.
constexpr int32_t kAdvertTabHeight = 50007;
constexpr int32_t kScoreTitleHeight = 50008;
constexpr int32_t kScoreRowHeight = 50009;
constexpr int32_t kScrollBarHeight = 50011;

constexpr uint32_t kHiddenTableBit = 0x8;

// One row per button. The command is the event code that a click sends back to the panel.
struct PanelButton {
  uint32_t command;
  const char* picture;
  const char* name;  // null: none
  const char* tip;
};
// The safe-box button is the last row and exists only in safe-box rooms.
const PanelButton kPanelButtons[] = {
    {kPanelFaces, "btnFace", kFaceButtonName, " 表情 "},
    {kPanelClearChat, "zq清屏按钮", nullptr, "清除聊天"},
    {kPanelScreenshot, "zq截屏按钮", nullptr, " 截图 "},
    {kPanelComplaint, "zq投诉按钮", nullptr, " 投诉 "},
    {kPanelSafeBox, "zq保险箱按钮", "系统栏划银按钮", " 保险箱 "},
};
constexpr size_t kPanelButtonCount = sizeof(kPanelButtons) / sizeof(kPanelButtons[0]);

// The id is independent of the position: silver rooms add the ids in the order 0, 2, 1, 4, 3, 5,
// so reordering rows moves columns without renaming them.
struct ListColumn {
  int32_t id;
  int32_t width;
  const char* title;
};
// The user list's columns in the order they are added: silver rooms (bit
// 0x4 of the room options) put the silver and the wealth level first.
const ListColumn kSilverRoomColumns[] = {
    {0, 138, "用户名"}, {2, 60, "银子"}, {1, 60, "积分"}, {4, 80, "财富等级"}, {3, 80, "级别"}, {5, 80, "旁观对象"},
};
// Score rooms leave out id 4, the wealth level, and therefore have five columns instead of six.
const ListColumn kScoreRoomColumns[] = {
    {0, 138, "用户名"}, {1, 60, "积分"}, {3, 80, "级别"}, {2, 60, "银子"}, {5, 80, "旁观对象"},
};

// top + h / 2 as the layout takes it: h x 0.5 added to the integer top,
// truncated.
int32_t CentreBelow(int32_t top, int32_t h) { return static_cast<int32_t>(std::trunc(top + h * 0.5)); }

}  // namespace

// The root's host may be a plain GameFrameHost that is no PanelHost. The cast then gives null and
// the shared null host answers instead.
PanelHost& SubSystem::Host() {
  GameFrame* root = GameFrame::Current();
  PanelHost* host = root != nullptr ? dynamic_cast<PanelHost*>(root->GetHost()) : nullptr;
  return host != nullptr ? *host : g_nullPanelHost;
}

// The null host is returned as a reference to the global object itself, not to a temporary, so the
// caller may keep using it.
GameFrameHost& SubSystem::FrameHost() {
  GameFrame* root = GameFrame::Current();
  return root != nullptr && root->GetHost() != nullptr ? *root->GetHost() : g_nullFrameHost;
}

FrameDesktop& SubSystem::Desktop() {
  GameFrame* root = GameFrame::Current();
  return root != nullptr ? root->Desktop() : g_nullDesktop;
}

bool SubSystem::HiddenTableMode() const {
  return (Host().RoomOptionsEx() & kHiddenTableBit) != 0 && !FrameHost().IsLookerOn();
}

// GetResource is not const, hence the cast. A null record marks a missing picture, and its height
// then counts as 0 in the layout sums.
int32_t SubSystem::PictureHeight(const char* name, int32_t frame) const {
  ImageInfo info;
  const_cast<SubSystem*>(this)->GetResource(&info, name, frame);
  return info.record != nullptr ? info.height : 0;
}

ChatBox* SubSystem::FindChatBox() const { return dynamic_cast<ChatBox*>(FindByName("ChatBox")); }

InputBar* SubSystem::FindInputBar() const { return dynamic_cast<InputBar*>(FindByName("InputBar")); }

// The result tells only whether the bar exists; what its HandleEvent returned is dropped.
bool SubSystem::ToBar(const char* name, EventRecord* record) {
  SceneObject* bar = FindByName(name);
  if (bar == nullptr) return false;
  bar->HandleEvent(record);
  return true;
}

// --- Construction ---

void SubSystem::OnCreate() {
  if (!InMatch()) {
    // The 100 x 100 size is provisional, as RedrawSystemBar sets the real one during layout. In a
    // match the pointer stays null, which the layout code tests for.
    systemBar_ = dynamic_cast<CanvasObject*>(CreateCanvas(100, 100, 0xFF00FF));
    CreateAdvertBar();
    CreateUserListBar();
  } else {
    CreateMatchListBar();
  }
  CreateChatBox();
  CreateInputBar();
}

void SubSystem::CreateAdvertBar() { Attach(new AdvertBar()); }

void SubSystem::CreateUserListBar() {
  auto* bar = new UserListBar();
  Attach(bar);
  if (Host().RoomOption4()) {
    for (const ListColumn& c : kSilverRoomColumns) bar->AddColumn(c.id, c.width, c.title);
  } else {
    for (const ListColumn& c : kScoreRoomColumns) bar->AddColumn(c.id, c.width, c.title);
  }
  bar->Build();
}

void SubSystem::CreateOperateBar() { Attach(new OpereateBar()); }

void SubSystem::CreateChatBox() { Attach(new ChatBox()); }

void SubSystem::CreateInputBar() {
  auto* bar = new InputBar(GetId());
  Attach(bar);
  const bool safeBox = Host().SafeBoxRoom();
  for (size_t i = 0; i < kPanelButtonCount; ++i) {
    const PanelButton& row = kPanelButtons[i];
    // Skipping the row here means no button, tooltip or bar item is made for it, so other rooms
    // get four buttons.
    if (row.command == kPanelSafeBox && !safeBox) continue;
    auto* button = new ImageButton();
    Attach(button);
    ImageInfo image;
    GetResource(&image, row.picture, 0);
    EventRecord click = MakeEventRecord(GetId(), row.command);
    button->Create(&image, &click, 0, 4);
    button->SetSound(kSoundEnter, "SndTouchButton");
    button->SetSound(kSoundPress, "SndHitButton");
    button->SetZ(bar->GetZ() + 0.3);
    button->Activate();
    if (row.name != nullptr) button->SetName(row.name);
    auto* tip = new ToolTip();
    Attach(tip);
    tip->AttachTo(button, row.tip, 120);
    bar->AddBarItem(button);
  }
  // Both calls find the input bar by name, so they have to come after it has been attached.
  if (safeBox) PrepareSafeBoxQuickSet();
  AddQuickPhrases();
}

void SubSystem::AddQuickPhrases() {
  InputBar* bar = FindInputBar();
  if (bar == nullptr) return;
  for (const char* phrase : kBuiltInChatPhrases) bar->AddPhrase(phrase);
}

// Replaces the base phrases instead of adding to them, as the base version is not called.
// CreateInputBar reaches it through the virtual call.
void CGameSubSystem::AddQuickPhrases() {
  InputBar* bar = FindInputBar();
  if (bar == nullptr) return;
  for (const char* phrase : kQuickChatPhrases) bar->AddPhrase(phrase);
}

void SubSystem::PrepareSafeBoxQuickSet() {
  InputBar* bar = FindInputBar();
  if (bar == nullptr) return;
  bar->LoadQuickAmounts();
  bar->CreateQuickSetMenu(100, 20);
}

// --- Heights ---

int32_t SubSystem::GetOperateBarHeight() const {
  // The operation bar takes room only while it exists; without this test its picture height would
  // leave a gap at the top.
  return FindByName("OpereateBar") != nullptr ? PictureHeight("SystemOperateBar") : 0;
}

int32_t SubSystem::GetAdvertBarHeight() const {
  // At least four score rows are reserved. With a tab of 20, rows of 18, a title of 16 and a
  // scroll bar of 12, two seats give 20 + 4 x 18 + 16 + 12 + 1 = 121.
  const int32_t seats = std::max<int32_t>(4, Host().SeatCount());
  return GetIntProperty(kAdvertTabHeight) + seats * GetIntProperty(kScoreRowHeight) +
         GetIntProperty(kScoreTitleHeight) + GetIntProperty(kScrollBarHeight) + 1;
}

int32_t SubSystem::GetUserListRowHeight() const { return PictureHeight("UserListBlock"); }

int32_t SubSystem::GetUserListBarHeight() const {
  // One row more than there are seats: four seats reserve five rows.
  const int32_t rows = HiddenTableMode() ? 2 : Host().SeatCount() + 1;
  return PictureHeight("SystemUserListBar") + GetIntProperty(kScrollBarHeight) + rows * GetUserListRowHeight();
}

int32_t SubSystem::GetInputBarHeight() const { return PictureHeight("SystemInputBar"); }

int32_t SubSystem::GetChatBoxHeight() const {
  EngineRect area;
  GetArea(&area);
  const int32_t height = area.bottom - area.top;
  if (InMatch()) return height - (GetOperateBarHeight() + GetMatchListBarHeight() + GetInputBarHeight());
  // May be zero or negative in a low panel, which OnLayout handles. For example 600 - (121 + 0 +
  // 150 + 60 + 1) = 268.
  return height - (GetAdvertBarHeight() + GetOperateBarHeight() + GetUserListBarHeight() + GetInputBarHeight() + 1);
}

// --- Layout ---

void SubSystem::RedrawSystemBar(int32_t width, int32_t height) {
  if (systemBar_ == nullptr) return;
  width = std::max(1, width);
  height = std::max(1, height);
  systemBar_->Clear();
  systemBar_->SetSizeClamped(width, height);
  // The pixels are resampled only when their size really differs from the wanted one.
  if (systemBar_->GetPixelWidth() != width || systemBar_->GetPixelHeight() != height) systemBar_->Resample(width, height);
  systemBar_->Clear();
  ImageInfo top, middle, bottom;
  GetResource(&top, "bit_SystemBar", 0);
  GetResource(&middle, "bit_SystemBar", 1);
  GetResource(&bottom, "bit_SystemBar", 2);
  // The background needs all three parts; if one is missing the canvas stays cleared.
  if (top.record != nullptr && middle.record != nullptr && bottom.record != nullptr) {
    systemBar_->DrawVerticalParts(&top, &middle, &bottom);
  }
  systemBar_->SetZ(GetZ());
}

void SubSystem::OnLayout() {
  EngineRect area;
  GetArea(&area);
  const int32_t L = area.left, T = area.top, B = area.bottom, W = area.right - area.left;
  const int32_t opH = GetOperateBarHeight(), adH = GetAdvertBarHeight(), mlH = GetMatchListBarHeight();
  const int32_t ulH = GetUserListBarHeight(), chH = GetChatBoxHeight(), inH = GetInputBarHeight();
  // Takes the centre of the bar, not its corner. The bar's own Layout comes last because it must
  // see the final size and position.
  auto place = [](SceneObject* bar, double w, double h, double x, double y, bool activate) {
    bar->SetSizeClamped(w, h);
    bar->MoveTo(x, y);
    if (activate) bar->Activate();
    bar->Refresh();
    if (auto* own = dynamic_cast<PanelBar*>(bar)) own->Layout();
  };
  if (SceneObject* bar = FindByName("OpereateBar")) place(bar, W, opH, L + W / 2, CentreBelow(T, opH), false);
  if (SceneObject* bar = FindByName("AdvertBar")) {
    // Two pixels narrower than the panel but centred alike: with W = 200 the bar is 198 wide and
    // leaves one pixel free on each side.
    place(bar, W - 2, adH, L + W / 2, CentreBelow(T + opH, adH), false);
  }
  if (MatchListBar* bar = GetMatchListBar()) {
    place(bar, W, mlH, L + W / 2, CentreBelow(T + opH, mlH), true);
    bar->Layout();
  }
  if (SceneObject* bar = FindByName("UserListBar")) {
    place(bar, W - 2, ulH, L + W / 2, CentreBelow(T + opH + adH, ulH), true);
    if (systemBar_ != nullptr) {
      // The strip backs the advert bar and the user list together. Heights of 121 and 150 give S =
      // 273, centred 136 below the operation bar's lower edge.
      const int32_t S = ulH + adH + 2;
      RedrawSystemBar(W, S);
      systemBar_->MoveTo(L + W / 2, T + opH + S / 2);
      systemBar_->Activate();
      systemBar_->Refresh();
    }
  }
  if (ChatBox* chat = FindChatBox()) {
    // No room is left, so the chat is switched off. A later layout with enough height activates it
    // again through place().
    if (chH < 1) {
      chat->Deactivate();
      chat->Refresh();
    } else {
      // Measured from the bottom: with B = 600, inH = 60 and chH = 268 the centre is 406, so the
      // box spans 272 to 540 and ends where the input bar begins.
      place(chat, W, chH, L + (W + 1) / 2, B - inH - chH / 2, true);
    }
  }
  if (InputBar* input = FindInputBar()) {
    // Sizing the bar scales its body by the bar's change; the body then
    // takes the bar's size exactly.
    input->SetSizeClamped(W, inH);
    input->GetBody()->SetSizeClamped(W, inH);
    place(input, W, inH, L + W / 2, B - inH / 2, false);
  }
}

// --- Table ready ---

void SubSystem::OnTableReady() {
  MatchListBar* match = GetMatchListBar();
  if (match != nullptr) match->DrawAvatar();
  if (auto* bar = dynamic_cast<PanelBar*>(FindByName("UserListBar"))) bar->OnTableReady();
  if (match != nullptr) match->DrawTitle();
  if (auto* bar = dynamic_cast<PanelBar*>(FindByName("AdvertBar"))) bar->OnTableReady();
  // Without a chat box neither the welcome line nor the notice download below happens.
  if (FindChatBox() == nullptr) return;
  PanelHost& host = Host();
  // The names go into a line with markup tags, so they are escaped first; otherwise characters in
  // a name could be read as formatting.
  const std::string room = EscapeMarkup(host.RoomName().c_str(), KeepFaceCodes::kNo);
  const std::string place = EscapeMarkup(host.RoomPlace().c_str(), KeepFaceCodes::kNo);
  if (HiddenTableMode()) {
    SystemLine(PanelFormat(" 欢迎来到 <s=180,c=%d,e=b>%s\r\n<> 您的位置：%s\r\n", 10715996, room.c_str(), place.c_str()));
  } else {
    // Table ids count from 0 but are shown from 1: id 6 reads as 7. The cast comes before the
    // addition, so the sum is made in 64 bits.
    SystemLine(PanelFormat(" 欢迎来到 <s=180,c=%d,e=b>%s\r\n<> 您的位置：%s 第%lld桌\r\n", 10715996, room.c_str(),
                           place.c_str(), static_cast<long long>(host.TableId()) + 1));
  }
  host.StartNoticeDownload();
}

void SubSystem::SystemLine(const std::string& text) {
  // Empty text is dropped here, so a line builder can return an empty string to show nothing.
  if (!text.empty()) FrameHost().AddSystemLine(text.c_str());
}
