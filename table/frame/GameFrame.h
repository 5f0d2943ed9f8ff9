// The root scene of the table window: keeps the table view "MainGame" and
// the side panel "SubSystem", the fit flag and the restored window size,
// and runs the table-ready hooks. The frame's drawing, buttons, notices and
// boards come with the table window's scene; the operations the client
// core and the notification handlers call are here and do nothing yet.
//
// Portable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/object/AreaObject.h"

class CardTableView;
class SubSystem;

// What the frame asks of the application.
class GameFrameHost {
 public:
  virtual ~GameFrameHost() = default;
  // The table is ready: enter it at the server.
  virtual void EnterGame() = 0;
};

class GameFrame : public AreaObject {
 public:
  GameFrame() = default;
  ~GameFrame() override = default;

  void SetHost(GameFrameHost* host) { host_ = host; }

  // Registration: the game's frame makes its children here.
  void OnCreate() override { CreateChildren(); }
  virtual void CreateChildren() {}
  // Keeps the view, names it "MainGame" and attaches it.
  virtual void SetMainGame(CardTableView* view);
  // Keeps the panel, names it "SubSystem" and attaches it.
  virtual void SetSubSystem(SubSystem* panel);
  CardTableView* GetMainGame() const { return mainGame_; }
  SubSystem* GetSubSystem() const { return subSystem_; }

  // 1 while the window fills the work area.
  int GetFitFlag() const { return fit_ ? 1 : 0; }
  void SetFitFlag(bool fit) { fit_ = fit; }
  // The restored window size: 800 (work area narrower than 1280) or 1050
  // wide, 600 high.
  virtual int32_t GetDefaultWidth(int32_t workAreaWidth) const {
    return workAreaWidth < 1280 ? 800 : 1050;
  }
  virtual int32_t GetDefaultHeight() const { return 600; }

  // The view's table-ready hook, the panel's, then the application enters
  // the game.
  void OnTableReady() override;

  // --- What the application and the notification handlers call ---
  virtual void ShowNotice(const char* text, const int32_t* command, int a, int b,
                          int c, const char* icon) {
    (void)text, (void)command, (void)a, (void)b, (void)c, (void)icon;
  }
  virtual void ShowNoticeEx(const char* text, int a, int b, const char* icon) {
    (void)text, (void)a, (void)b, (void)icon;
  }
  // The notice with a link: text, link address, link word, seconds, style,
  // picture name and two words.
  virtual void ShowLinkNotice(const char* text, const char* link, int linkWord,
                              int seconds, int style, const char* picture,
                              const char* word1, const char* word2) {
    (void)text, (void)link, (void)linkWord, (void)seconds, (void)style,
        (void)picture, (void)word1, (void)word2;
  }
  virtual void ShowSystemBoard(const char* text, uint32_t colour, int size) {
    (void)text, (void)colour, (void)size;
  }
  virtual void ShowExitRequest(const void* data, size_t length) { Ignore(data, length); }
  virtual void ShowQuitBoard() {}
  virtual void ShowForcedExitBox() {}
  // Table entry results.
  virtual void OnEntryResult210200() {}
  virtual void OnEntryResult210210() {}
  virtual void OnEntryResult210220() {}
  // Match entry results.
  virtual void ShowMatchWaiting() {}
  virtual void ShowSignUpBoard() {}
  virtual void ShowWashoutBoard() {}
  virtual void ShowMatchEndBoard() {}
  virtual void ShowMatchLateBoard() {}
  virtual void ShowSystemCancelBoard() {}
  virtual void ShowSelfCancelBoard() {}
  virtual void ShowWaitSignUpCheckBoard() {}
  virtual void ShowSystemRejectedBoard() {}
  virtual void ShowMatchStartedBoard() {}
  virtual void OnSignUpConfirmed() {}
  virtual void OnWithdrawn() {}
  // Match news.
  virtual void ShowRoundNotice() {}
  virtual void OnMatchBegin(const void* data, size_t length) { Ignore(data, length); }
  virtual void ShowTablesWaiting(const void* data, size_t length) { Ignore(data, length); }
  virtual void ShowMatchPlayerBoard(const void* data, size_t length) { Ignore(data, length); }
  virtual void PostMatchFinished(const void* data, size_t length) { Ignore(data, length); }
  virtual void PostMatchResult(const void* data, size_t length) { Ignore(data, length); }
  // Roster news to the view and the panel (the record or the payload).
  virtual void NotifyRandomSeat() {}
  virtual void NotifyPlayerEntered(const void* record) { (void)record; }
  virtual void NotifyPlayerLeft(const void* record) { (void)record; }
  virtual void NotifyLookerOnJoined(const void* record) { (void)record; }
  virtual void NotifyLookerOnLeft(const void* record) { (void)record; }
  virtual void NotifyTableChanged() {}
  virtual void NotifySilverChanged(const void* record) { (void)record; }
  virtual void NotifyReward(const void* record) { (void)record; }
  virtual void NotifySeatNamesChanged(const void* data, size_t length) { Ignore(data, length); }
  virtual void RefreshPlayerBoard() {}
  // The hall's details of a user (kind 7).
  virtual void FillPlayerBoard(const void* record) { (void)record; }
  virtual void ShowPlayerBoardAt(int32_t userId, int32_t x, int32_t y) {
    (void)userId, (void)x, (void)y;
  }

 protected:
  static void Ignore(const void*, size_t) {}

 private:
  GameFrameHost* host_ = nullptr;
  CardTableView* mainGame_ = nullptr;
  SubSystem* subSystem_ = nullptr;
  bool fit_ = true;
};
