// The side panel "SubSystem" of the table window: the column to the right
// of the card table. It creates its bars (outside a match the advert bar
// and the user list over a background strip, in a match the match list;
// in both the chat box and the input bar with the five panel buttons),
// stacks them from the top and anchors the chat to the bottom whenever its
// area changes, and takes the events that the frame's roster forwarders,
// the notification handlers and the application send: chat lines, roster
// and silver lines, notices, its buttons' commands (SubSystemEvents.cpp).
//
// Bars are found by object name every time; the panel keeps no pointer to
// them. The application comes in through PanelHost (the frame host's
// second face) and the desktop through the frame's FrameDesktop.
//
// In a match it holds the match list bar at its top and hands it the
// match's events (SubSystemMatch.cpp).
//
// Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/object/AreaObject.h"
#include "table/frame/OwnChat.h"

class CanvasObject;
class ChatBox;
class FrameDesktop;
class GameFrame;
class GameFrameHost;
class InputBar;
class MatchListBar;
class PanelHost;
struct PlayerRecord;

// The panel's event codes (its buttons' commands and the application's
// events).
enum PanelEvent : uint32_t {
  kPanelClearChat = 19840395,
  kPanelFaces = 19840396,
  kPanelScreenshot = 19840397,
  kPanelComplaint = 19840398,
  kPanelSafeBox = 19840399,
  kPanelNothing = 19840400,
  kPanelPlayerEntered = 80000014,
  kPanelLookerOnEntered = 80000015,
  kPanelPlayerLeft = 80000016,
  kPanelLookerOnLeft = 80000017,
  kPanelRandomSeat = 80000018,
  kPanelRosterRebuild = 80000019,
  kPanelTableChanged = 80000020,
  kPanelSilverNotice = 80000021,
  kPanelMatchEvent30 = 80000030,
  kPanelSystemText = 80000057,
  kPanelPlayerChat = 80000058,
  kPanelChatRecord = 80000059,
  kPanelAdvertAddress = 80000060,
  kPanelMemberAmulet = 80000061,
  kPanelSeatNames = 80000062,
  kPanelLotteryInfo = 80000066,
  kPanelLotteryProgress = 80000067,
  kPanelLotteryResult = 80000068,
  kPanelLotteryBroadcast = 80000069,
  kPanelServerText = 80000070,
  kPanelTaskReward = 80000071,
  kPanelLinkedLine = 80000072,
  kPanelClearChatBox = 80000083,
  kPanelReward = 80000104,
};

class SubSystem : public AreaObject {
 public:
  SubSystem() = default;
  ~SubSystem() override = default;

  // The application, the frame's host and the desktop of the current root
  // frame; null forms without one.
  static PanelHost& Host();
  static GameFrameHost& FrameHost();
  static FrameDesktop& Desktop();

  void OnCreate() override;
  // Consumes every event (SubSystemEvents.cpp).
  int32_t HandleEvent(EventRecord* record) override;
  void OnLayout() override;
  void OnTableReady() override;

  // --- Own operations (in slot order) ---
  virtual void RefreshNormalLists() {}
  // The match list bar's clock resumes when the match already runs.
  virtual void RefreshMatchList();
  virtual void ClearChat();
  virtual void TakeScreenshot();
  virtual void OpenComplaintPage();
  virtual void ShowFacePicker();
  // A face code or text: into the input box with force or while the box
  // holds text, else sent as the player's chat line.
  virtual void InsertInputText(const char* text, intptr_t unused, bool force);
  virtual void SendOwnChat(const char* text);
  // 201210 and 211200 bodies, read within their length.
  virtual void ShowPlayerChat(const void* data, size_t length);
  virtual void ShowChatRecord(const void* data, size_t length);
  virtual void AddLinkedChatLine(const char* text);
  virtual void OnMatchEvent30() {}
  virtual void CreateAdvertBar();
  // Makes the operation bar; the panel's own construction never calls it.
  virtual void CreateOperateBar();
  virtual void CreateUserListBar();
  // The match list bar (SubSystemMatch.cpp).
  virtual void CreateMatchListBar();
  virtual void CreateChatBox();
  virtual void CreateInputBar();
  virtual int32_t GetAdvertBarHeight() const;
  virtual int32_t GetOperateBarHeight() const;
  // The height of the bar's picture "SystemMatchListBar"; 0 without it.
  virtual int32_t GetMatchListBarHeight() const;
  virtual int32_t GetUserListBarHeight() const;
  virtual int32_t GetUserListRowHeight() const;
  virtual int32_t GetChatBoxHeight() const;
  virtual int32_t GetInputBarHeight() const;
  // The base panel's ten built-in phrases.
  virtual void AddQuickPhrases();
  virtual void OpenSafeBoxQuickSet();
  virtual void PrepareSafeBoxQuickSet();
  virtual void ShowMemberAmulet(const void* data, size_t length);
  virtual void OnSeatNamesChanged() {}
  virtual void OnPlayerEntered(const PlayerRecord* player);
  virtual void OnPlayerLeft(PlayerRecord* player);
  virtual void OnLookerOnEntered(const PlayerRecord* player);
  virtual void OnLookerOnLeft(const PlayerRecord* player);
  virtual void OnRandomSeated();
  virtual void OnTableChanged();
  // The 32-byte silver notice (words 0, 2..5) and the 116-byte reward
  // notice the frame forwards.
  virtual void ShowSilverNotice(const void* record);
  virtual void ShowRewardNotice(const void* record);
  virtual void ShowLotteryInfo(const void* data, size_t length);
  virtual void ShowLotteryProgress(const void* data, size_t length);
  virtual void ShowLotteryResult(const void* data, size_t length);
  virtual void ShowLotteryBroadcast(const void* data, size_t length);
  virtual void ShowServerText(const void* data, size_t length);
  virtual void ShowTaskRewardFailure(const void* data, size_t length);

  // Bit 0x8 of room option word 73 while the user plays (not watching):
  // no table number, two user-list rows, no score tab.
  bool HiddenTableMode() const;
  // A picture's frame height; 0 when it is missing.
  int32_t PictureHeight(const char* name, int32_t frame = 0) const;
  CanvasObject* GetSystemBarCanvas() const { return systemBar_; }
  ChatBox* FindChatBox() const;
  InputBar* FindInputBar() const;

  // --- Match (SubSystemMatch.cpp) ---
  // The bar across the panel's top: width x its height, then its own
  // layout; nothing without the bar.
  void LayoutMatchListBar();
  MatchListBar* GetMatchListBar() const;

 protected:
  // The root scene whose application the panel serves; null without one.
  GameFrame* Frame() const;
  bool InMatch() const;
  // The match's events (80000022/25/26/28 to the bar, 19840401 asks for a
  // user's details); false for every other code.
  bool HandleMatchEvent(const EventRecord& record);
  // Hands the record straight to the named bar; false when it is missing.
  bool ToBar(const char* name, EventRecord* record);
  // A line through the application's system text (back as 80000057).
  void SystemLine(const std::string& text);
  void RedrawSystemBar(int32_t width, int32_t height);

  OwnChatGate chatGate_;
  CanvasObject* systemBar_ = nullptr;
};

// The game's side panel: the nine quick-chat phrases, and a text put into
// the input box has the table view's card widgets redraw.
class CGameSubSystem : public SubSystem {
 public:
  void InsertInputText(const char* text, intptr_t unused, bool force) override;
  void AddQuickPhrases() override;
};
