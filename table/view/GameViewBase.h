// The base of the table view "MainGame": an area of the table window's
// scene that owns nothing of the card game itself. It keeps the replay
// board (none in this game), the idle-kick timer that asks a seated player
// who does not start to leave, the relief-money and silver-reward
// requests with their wait texts, and the first level of event dispatch,
// which turns eight application events into hooks the game classes may
// replace.
//
// Portable. User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/object/AreaObject.h"

class CTableClient;
class ReplayBoard;

// Event codes of the view's first level.
constexpr uint32_t kEvGameBegin = 80000002;
constexpr uint32_t kEvReplayStart = 80000003;
constexpr uint32_t kEvServerText = 80000063;
constexpr uint32_t kEvAvatarChanged = 80000064;
constexpr uint32_t kEvNotify214100 = 80000066;
constexpr uint32_t kEvNotify214101 = 80000067;
constexpr uint32_t kEvNotify214102 = 80000068;
constexpr uint32_t kEvNotify214103 = 80000069;
constexpr uint32_t kEvNotify60031 = 80000070;
constexpr uint32_t kEvNotify214110 = 80000071;
constexpr uint32_t kEvTableOption = 80000102;
constexpr uint32_t kEvIdleKick = 80000103;

// The server text of event 80000063 starts at this byte of its block.
constexpr size_t kServerTextOffset = 32;

class GameViewBase : public AreaObject {
 public:
  GameViewBase() = default;
  ~GameViewBase() override = default;

  // Always answers 1; codes it does not know do nothing. The application
  // events carry the notification's block in the parameter and its length
  // in the data word.
  int32_t HandleEvent(EventRecord* record) override;

  // The application the view works for (null in a program without one).
  virtual CTableClient* GetApp() const;

  virtual void OnGameBegin() {}
  // Makes the replay board when recording or replay mode is on; never in
  // this game, whose recording stays off.
  virtual void CreateReplayBoard();
  virtual void OnReplayStart() {}
  virtual void ClearTable() {}
  virtual void RefreshSeatControls() {}
  // The server's idle time (word 14 of the table record) when the room
  // asks for the idle test (extra options 0x40 and 0x80).
  virtual void LoadIdleKickTime();
  // Stops a pending timer, then posts 80000103 to the view after the idle
  // seconds when the room asks for it and the seconds are above 0.
  virtual void StartIdleKickTimer();
  virtual void StopIdleKickTimer();
  // Request 201302 when the room has extra option 0x2; the result is not
  // read.
  virtual void SendTableOptionRequest();
  virtual void RequestReliefConfig(int32_t value);
  virtual void ClaimReliefMoney(int32_t value, int32_t kind);
  virtual void ClaimReliefMoneyAlt(int32_t value, int32_t kind);
  virtual void ClaimSilverReward(int32_t value);
  // The application events; the parameter is the notification's block.
  virtual void OnServerText(intptr_t data) { (void)data; }
  virtual void OnPlayerAvatarChanged(intptr_t data) { (void)data; }
  virtual void OnNotify214100(intptr_t data) { (void)data; }
  virtual void OnNotify214101(intptr_t data) { (void)data; }
  virtual void OnNotify214102(intptr_t data) { (void)data; }
  virtual void OnNotify214103(intptr_t data) { (void)data; }
  virtual void OnNotify60031(intptr_t data) { (void)data; }
  virtual void OnNotify214110(intptr_t data) { (void)data; }

  ReplayBoard* GetReplayBoard() const { return replayBoard_; }
  void SetReplayBoard(ReplayBoard* board) { replayBoard_ = board; }
  uint64_t GetIdleKickTimer() const { return idleKickTimer_; }
  int32_t GetIdleKickSeconds() const { return idleKickSeconds_; }

 protected:
  // True when the room asks for the idle test.
  bool IdleKickEnabled() const;
  // The idle-kick notice of event 80000103.
  virtual void ShowIdleKickNotice();

 private:
  ReplayBoard* replayBoard_ = nullptr;
  uint64_t idleKickTimer_ = 0;
  int32_t idleKickSeconds_ = -1;
};
