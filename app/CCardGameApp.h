// The game's application object: its settings, its server connection, its
// notification handler chain and its table state, the table window class
// and the root scene of the game.
//
// Win32 only.
#pragma once

#include "client/CCardGameConnection.h"
#include "app/CGameApp.h"
#include "app/CGameTableEvents.h"
#include "client/CTableState.h"
#include "client/ServerLinkWin32.h"
#include "table/dialogs/GameSettingsStore.h"
#include "app/GameAppLinkServices.h"

class CCardGameApp : public CReplayGameApp, public GameSettingsStore {
 public:
  CCardGameApp();
  ~CCardGameApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;

  int GetSeatCount() const override { return 4; }
  CGameServerConn* GetServerConnection() override { return &connection_; }
  CGameTableEvents* GetNotifyHandler() override { return &handler_; }
  CTableState* GetTableState() override { return &table_; }
  CMainGameView* GetTableView() const override { return GetMainGameView(); }
  int GetCardsPerSeat() const override { return 41; }
  void* GetGameData() override { return table_.GetTableRecord(); }
  int32_t GetRuleValueA() const override { return table_.GetTurnTimeLimit(); }
  int32_t GetRuleValueB() const override { return table_.GetRuleFlag(); }
  int32_t GetConnectionId() const override { return link_.ConnectionId(); }
  GameFrame* CreateRootScene() override;
  CLumenvarWnd* NewMainWindow() override;
  LinkServices* GetLinkServices() override { return &links_; }
  int GetSoundEffectFlag() const override { return soundEffect_; }
  int GetRejectKanPaiAsk() const override { return rejectKanPaiAsk_; }
  int GetCardSelectSetting() const override { return cardSelect_; }
  int GetMusicSetting() const override { return music_; }
  int GetTableClientGlobal() const override { return fangYan_; }
  int GetSortTypeSetting() const override { return sortType_; }
  void SetSortTypeSetting(int mode) override { sortType_ = mode; }
  void DebugTrace(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  void GetLastHandledNotice(int32_t out[4]) const override { handler_.GetLastRecord(out); }

  void LoadGameSettings();
  void SaveGameSettings();
  // GameSettingsStore: the boards read and change the GAMESET values here;
  // they reach the ini at exit.
  int32_t GetGameSetting(GameSetting setting) const override;
  void SetGameSetting(GameSetting setting, int32_t value) override;

 private:
  // The [GAMESET] settings, in their storage order.
  int32_t guideRemind_ = 0;
  int32_t soundEffect_ = 0;
  int32_t music_ = 0;
  int32_t rejectKanPaiAsk_ = 0;
  int32_t cardSelect_ = 0;
  int32_t sortType_ = 0;
  int32_t fangYan_ = 0;

  ServerLinkWin32 link_;
  CTableState table_;
  CGameConnection connection_;
  CGameNotifyHandler handler_;
  GameAppLinkServices links_;
};
