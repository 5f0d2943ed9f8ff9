/*
 * Turns application events into virtual hooks and runs the view's side services: the replay board,
 * the idle timer, and the relief and reward requests. For the idle test, LoadIdleKickTime stores
 * the seconds, StartIdleKickTimer arms a delayed event to the view itself, and that event comes
 * back through HandleEvent to ShowIdleKickNotice. The money requests share one pattern: wait text
 * on, call on the server connection, wait text off, then the result to the application.
 */
#include "table/view/GameViewBase.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "client/CTableClient.h"
#include "client/CGameServerConn.h"
#include "client/CTableState.h"
#include "net/QefLog.h"
#include "table/view/ReplayBoard.h"

CTableClient* GameViewBase::GetApp() const { return CTableClient::Current(); }

int32_t GameViewBase::HandleEvent(EventRecord* record) {
  if (record == nullptr) return 1;
  const intptr_t param = record->param;
  switch (record->code) {
    case kEvServerText: {
      // The text at byte 32 of the block (its length in the data word);
      // nothing without a block or text.
      const char* block = reinterpret_cast<const char*>(param);
      // A length of 32 holds no text byte, as the text begins at index 32; from 33 on its first
      // byte can be read.
      if (block == nullptr || record->data <= static_cast<intptr_t>(kServerTextOffset)) {
        QefLogWrite("table view: event 80000063 with a block of %ld bytes; dropped",
                    static_cast<long>(block == nullptr ? 0 : record->data));
      } else if (block[kServerTextOffset] != '\0') {
        OnServerText(param);
      }
      break;
    }
    // Word 1 takes bytes 4 to 7, so a block shorter than 8 bytes is dropped before the hook sees
    // it.
    case kEvAvatarChanged:
      // The seat is data word 1 of the block.
      if (param == 0 || record->data < 8) {
        QefLogWrite("table view: event 80000064 with a block of %ld bytes; dropped",
                    static_cast<long>(param == 0 ? 0 : record->data));
        break;
      }
      OnPlayerAvatarChanged(param);
      break;
    case kEvNotify214100: OnNotify214100(param); break;
    case kEvNotify214101: OnNotify214101(param); break;
    case kEvNotify214102: OnNotify214102(param); break;
    case kEvNotify214103: OnNotify214103(param); break;
    case kEvNotify60031: OnNotify60031(param); break;
    case kEvNotify214110: OnNotify214110(param); break;
    case kEvIdleKick: ShowIdleKickNotice(); break;
    default: break;
  }
  return 1;
}

void GameViewBase::CreateReplayBoard() {
  CTableClient* app = GetApp();
  // A board that already exists is kept, so a second call changes nothing.
  if (app == nullptr || replayBoard_ != nullptr) return;
  if (!app->IsReplayMode() && !app->IsRecordingEnabled()) return;
  replayBoard_ = app->MakeReplayBoard(this);
  SceneObject* board = replayBoard_ != nullptr ? replayBoard_->GetBoardObject() : nullptr;
  if (board == nullptr) return;
  // Seen only in replay mode; a recording board stays hidden.
  if (app->IsReplayMode()) {
    board->Activate();
  } else {
    board->Deactivate();
  }
  board->Refresh();
}

bool GameViewBase::IdleKickEnabled() const {
  CTableClient* app = GetApp();
  return app != nullptr && app->HasRoomOptionEx40() && app->HasRoomOptionEx80();
}

void GameViewBase::LoadIdleKickTime() {
  // Past this test the app is known to exist, so GetApp() is used unchecked below. Without a table
  // state the seconds keep their old value, at first -1, which StartIdleKickTimer refuses.
  if (!IdleKickEnabled()) return;
  // Word 14 of the table state's table record: the server's idle time in
  // seconds, as the table entry and the table's state carry it.
  if (CTableState* table = GetApp()->GetTableState()) idleKickSeconds_ = table->GetTableRecord()->kickTime;
}

// Stops a pending delay first, so each call begins the wait again in full. The limit 4294967 is
// the last number of seconds whose product fits 32 bits: it gives 4294967000 ms, while 4294968
// would wrap past 4294967295.
void GameViewBase::StartIdleKickTimer() {
  StopIdleKickTimer();
  if (!IdleKickEnabled() || idleKickTimer_ != 0 || idleKickSeconds_ <= 0) return;
  // Seconds beyond what a 32-bit millisecond delay holds wait the longest.
  const uint32_t ms = idleKickSeconds_ > 4294967 ? 4294967295u
                                                 : static_cast<uint32_t>(idleKickSeconds_) * 1000u;
  EventRecord e = MakeEventRecord(GetId(), kEvIdleKick);
  idleKickTimer_ = StartDelay(ms, &e);
}

void GameViewBase::StopIdleKickTimer() {
  // The id doubles as the running flag: 0 means there is nothing to stop, so a repeated call does
  // nothing.
  if (idleKickTimer_ == 0) return;
  StopAction(idleKickTimer_);
  idleKickTimer_ = 0;
}

void GameViewBase::ShowIdleKickNotice() {
  QefLogWrite("table view: idle for %d s; the notice asks the player to leave", idleKickSeconds_);
  if (CTableClient* app = GetApp()) {
    app->ShowNoticeEx("由于您长时间没有开始游戏，系统请您离开游戏", 10, 0x30, "kjf抱歉");
  }
}

void GameViewBase::SendTableOptionRequest() {
  CTableClient* app = GetApp();
  if (app == nullptr || !app->HasRoomOptionEx2()) return;
  CGameServerConn* conn = app->GetServerConnection();
  if (conn == nullptr) return;
  std::string text;
  conn->RequestStartRandom(&text);
}

void GameViewBase::RequestReliefConfig(int32_t value) {
  CTableClient* app = GetApp();
  if (app == nullptr) return;
  CGameServerConn* conn = app->GetServerConnection();
  const char* wait = "正在获取低保配置，请稍等......";
  std::string text;
  ReliefConfigReply config;
  // Zeroed so that without a connection the application gets ok 0, an empty text and a config of
  // zeros.
  std::memset(&config, 0, sizeof(config));
  app->ShowWaitText(wait, 1);
  const int ok = conn != nullptr ? conn->QueryReliefConfig(&text, value, &config) : 0;
  app->ShowWaitText(wait, 0);
  app->ShowReliefConfigFailure(ok, text.c_str(), value, &config);
}

namespace {

// Common path of both claims; alt only picks the server call. A missing connection counts as a
// failure: ok and amount stay 0, and the wait text is still taken down.
void ClaimRelief(CTableClient* app, bool alt, int32_t value, int32_t kind) {
  CGameServerConn* conn = app->GetServerConnection();
  const char* wait = "正在领取低保，请稍等......";
  std::string text;
  int32_t amount = 0;
  app->ShowWaitText(wait, 1);
  int ok = 0;
  if (conn != nullptr) {
    ok = alt ? conn->ClaimReliefEx(&text, value, kind, &amount)
             : conn->ClaimRelief(&text, value, kind, &amount);
  }
  app->ShowWaitText(wait, 0);
  app->ShowReliefResult(ok, text.c_str(), value, kind, amount);
}

}  // namespace

void GameViewBase::ClaimReliefMoney(int32_t value, int32_t kind) {
  if (CTableClient* app = GetApp()) ClaimRelief(app, false, value, kind);
}

void GameViewBase::ClaimReliefMoneyAlt(int32_t value, int32_t kind) {
  if (CTableClient* app = GetApp()) ClaimRelief(app, true, value, kind);
}

void GameViewBase::ClaimSilverReward(int32_t value) {
  CTableClient* app = GetApp();
  if (app == nullptr) return;
  CGameServerConn* conn = app->GetServerConnection();
  const char* wait = "正在领取银子奖励，请稍等......";
  std::string text;
  app->ShowWaitText(wait, 1);
  const int ok = conn != nullptr ? conn->ClaimSilverReward(&text, value) : 0;
  app->ShowWaitText(wait, 0);
  // Success shows nothing here. The notice carries the text filled in by the call, which stays
  // empty when there was no connection.
  if (!ok) app->ShowNotice(text.c_str(), nullptr, 0, 10, 0x30, "kjf抱歉");
}

