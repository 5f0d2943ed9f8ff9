// The notification handler chain: CGameTableEvents (the table's and the
// match's notifications) <- CCardGameLogic (a hand of the card game) <-
// CGameNotifyHandler (the game's own). The main window hands every server
// notification to Dispatch with its payload and length, then to
// AfterDispatch, which records it as the last handled notification.
//
// Every handler checks the fixed part of the payload it reads: a shorter
// payload gets a log line and changes nothing. Texts are read within the
// payload. Engine events go at once to the side panel and the table view
// (each skipped when absent) with the payload as parameter and its length
// in the record's data word.
//
// Portable. User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "client/NotificationHandler.h"
#include "table/frame/PacketRelay.h"

class CGameClient;
class SceneObject;

class CGameTableEvents : public NotificationHandler {
 public:
  explicit CGameTableEvents(CGameClient* app) : app_(app) {}
  virtual ~CGameTableEvents() = default;
  CGameTableEvents(const CGameTableEvents&) = delete;
  CGameTableEvents& operator=(const CGameTableEvents&) = delete;

  // Handles one notification; an id no class knows is ignored.
  void Dispatch(int32_t id, const uint8_t* data, size_t length) override;
  // The last handled notification := {id, 0, length, tick}.
  void AfterDispatch(int32_t id, const uint8_t* data, size_t length) override;

  // id, inner id, length, tick count.
  void GetLastRecord(int32_t out[4]) const override;
  // While recording is on and replay mode is off: the notification goes
  // to the table view's replay feed.
  void FeedRecorder(int32_t id, const uint8_t* data, size_t length) override;

 protected:
  void SetLastRecord(int32_t id, int32_t inner, size_t length);

  // The handlers of the base class, by notification id.
  virtual void OnPlayerCalled(const uint8_t* d, size_t n);       // 201200
  virtual void OnSystemNotice(const uint8_t* d, size_t n);       // 211400
  virtual void OnTableText(const uint8_t* d, size_t n);          // 201210
  virtual void OnPlayerStats(const uint8_t* d, size_t n);        // 211030
  virtual void OnGameAbandoned(const uint8_t* d, size_t n);      // 211000
  virtual void OnExitRequested(const uint8_t* d, size_t n);      // 201212
  virtual void OnExitAnswered(const uint8_t* d, size_t n);       // 201213
  virtual void OnHallForward(const uint8_t* d, size_t n);        // 211025
  virtual void OnPlayerUpdated(const uint8_t* d, size_t n);      // 211020
  virtual void OnSeatsNotFilled(const uint8_t* d, size_t n);     // 211120
  virtual void OnSilverShort(const uint8_t* d, size_t n);        // 211110
  virtual void OnScoreShort(const uint8_t* d, size_t n);         // 211130
  virtual void OnScoreOverLimit(const uint8_t* d, size_t n);     // 211132
  virtual void OnPlayerHandLimit(const uint8_t* d, size_t n);    // 211134
  virtual void OnTableHandLimit(const uint8_t* d, size_t n);     // 211136
  virtual void OnOutsideOpenHours(const uint8_t* d, size_t n);   // 211137
  virtual void OnTableClosedText(const uint8_t* d, size_t n);    // 211138
  virtual void OnChatMessage(const uint8_t* d, size_t n);        // 211200
  virtual void OnMatchFinished(const uint8_t* d, size_t n);      // 211410
  virtual void OnIdleWarning(const uint8_t* d, size_t n);        // 211800
  virtual void OnEvent211900(const uint8_t* d, size_t n);
  virtual void OnSeatTexts(const uint8_t* d, size_t n);          // 211910
  virtual void OnEvent211920(const uint8_t* d, size_t n);
  virtual void OnPlayerSeated(const uint8_t* d, size_t n);       // 211011
  virtual void OnPlayerLeft(const uint8_t* d, size_t n);         // 211010
  virtual void OnTablePlayers(const uint8_t* d, size_t n);       // 211028
  virtual void OnTablePlayersTail(const uint8_t* d, size_t n) { (void)d, (void)n; }
  virtual void OnMatchTableStart(const uint8_t* d, size_t n);    // 211150
  virtual void OnMatchRanking(const uint8_t* d, size_t n);       // 211170
  virtual void OnServerMessageBox(const uint8_t* d, size_t n);   // 210530
  virtual void OnMatchBegin(const uint8_t* d, size_t n);         // 211199
  virtual void OnMatchTablesLeft(const uint8_t* d, size_t n);    // 211220
  virtual void OnMatchNotice211241(const uint8_t* d, size_t n);
  virtual void OnMatchWaitStart(const uint8_t* d, size_t n);     // 211190
  virtual void OnMatchWaitUpdate(const uint8_t* d, size_t n);    // 211191
  virtual void OnMatchOutFull(const uint8_t* d, size_t n);       // 211210
  virtual void OnGameTimeout();                                  // 211230
  virtual void OnMatchSystemCancel(const uint8_t* d, size_t n);  // 211201
  virtual void OnMatchNotice211202(const uint8_t* d, size_t n) { (void)d, (void)n; }
  virtual void OnMatchSignedUp(const uint8_t* d, size_t n);      // 211203
  virtual void OnMatchWithdrawn(const uint8_t* d, size_t n);     // 211204
  virtual void OnMatchSignUpFailed(const uint8_t* d, size_t n);  // 211205
  virtual void OnMatchWithdrawFailed(const uint8_t* d, size_t n);  // 211206
  virtual void OnMatchEvent211242(const uint8_t* d, size_t n);
  virtual void OnMatchBoardText(const uint8_t* d, size_t n);     // 211243
  virtual void OnSeatResult(const uint8_t* d, size_t n);         // 211510
  virtual void OnSeatSilver(const uint8_t* d, size_t n);         // 211600
  virtual void OnSeatValue(const uint8_t* d, size_t n);          // 211930
  virtual void OnMatchPlayers(const uint8_t* d, size_t n);       // 211700
  virtual void OnPlayerWord19(const uint8_t* d, size_t n);       // 211430
  virtual void OnPlayerReadyBit(const uint8_t* d, size_t n);     // 211440
  // 214100..214103 and 214110: events 80000066..80000069 and 80000071 to
  // the table view, then to the side panel.
  virtual void OnEvent214100(const uint8_t* d, size_t n);
  virtual void OnEvent214101(const uint8_t* d, size_t n);
  virtual void OnEvent214102(const uint8_t* d, size_t n);
  virtual void OnEvent214103(const uint8_t* d, size_t n);
  virtual void OnEvent214110(const uint8_t* d, size_t n);
  virtual void OnViewAndPanelEvent(uint32_t code, const uint8_t* d, size_t n);
  virtual void OnServerText(const uint8_t* d, size_t n);         // 60031

  // Hands {0, code, payload, length} to the object at once.
  static void Send(SceneObject* target, uint32_t code, const void* data, size_t length);
  // False (with a log line) when the payload is shorter than need bytes.
  static bool Need(int32_t id, size_t length, size_t need);

  CGameClient* app_;

 private:
  int32_t lastId_ = 0;
  int32_t lastInner_ = 0;
  uint32_t lastLength_ = 0;
  uint32_t lastTick_ = 0;
};

class CCardGameLogic : public CGameTableEvents {
 public:
  explicit CCardGameLogic(CGameClient* app) : CGameTableEvents(app) {}

  void Dispatch(int32_t id, const uint8_t* data, size_t length) override;
  // As the base, with the inner id of 229500 (payload word 2).
  void AfterDispatch(int32_t id, const uint8_t* data, size_t length) override;

 protected:
  virtual void OnPlayerStarted(const uint8_t* d, size_t n);      // 201160
  virtual void OnTableAction(const uint8_t* d, size_t n);        // 229500
  virtual void OnPlayerOffline(const uint8_t* d, size_t n);      // 211240
  virtual void OnCardViewAsked(const uint8_t* d, size_t n);      // 229550
  virtual void OnCardViewAnswered(const uint8_t* d, size_t n);   // 229570
  virtual void OnSeatCardsShown(const uint8_t* d, size_t n);     // 229580
  virtual void OnEvent223100(const uint8_t* d, size_t n);
  virtual void OnHandBonus(const uint8_t* d, size_t n);          // 221170
  virtual void OnEvent221165(const uint8_t* d, size_t n);
  virtual void OnHandStarted(const uint8_t* d, size_t n);        // 221168
  virtual void OnBoardsRefresh();                                // 211300
};

class CGameNotifyHandler : public CCardGameLogic {
 public:
  explicit CGameNotifyHandler(CGameClient* app) : CCardGameLogic(app) {}

  void Dispatch(int32_t id, const uint8_t* data, size_t length) override;

 protected:
  void OnGameAbandoned(const uint8_t* d, size_t n) override;
  void OnChatMessage(const uint8_t* d, size_t n) override;
  // The tail of 211028 (a running hand's header) starts the hand.
  void OnTablePlayersTail(const uint8_t* d, size_t n) override;
  virtual void OnGameStarted(const uint8_t* d, size_t n);        // 211040
  void OnHandEnded(const uint8_t* d, size_t n);                  // 211080
  void OnIgnored211090(const uint8_t* d, size_t n);
  void OnCardBlockSnapshot(const uint8_t* d, size_t n);          // 211160
};
