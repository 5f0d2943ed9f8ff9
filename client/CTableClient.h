// What the table (its view, boards, dialogs and replay board) asks of the
// application, on top of the application's data: the one application
// object of the run, the scene look-ups, the game's pieces (table state,
// server connection, notification handler), notices and prompts, the score
// ring, the match list, the exit rule, the paths and addresses that depend
// on the hall, the room and the user, and the settings the table reads.
// The application (CGameClient and the Win32 chain above it) derives from
// it and supplies what reaches into the scene; the table includes only
// this header, so it builds and tests without the application.
//
// Portable. User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "client/CGameAppData.h"
#include "client/HandScoreRing.h"
#include "client/MatchList.h"

class CGameServerConn;
class NotificationHandler;
class CMainGameView;
class CTableState;
class ReplayBoard;
class GameFrame;
class IClientPlatform;
class SubSystem;
class SceneObject;
struct ReliefConfigReply;

class CTableClient : public CGameAppData {
 public:
  explicit CTableClient(IClientPlatform& platform);
  ~CTableClient() override;

  IClientPlatform& Platform() { return platform_; }

  // The one application object of the run (the last one made that still
  // lives); null before it exists and after it is gone.
  static CTableClient* Current();

  // The program's folder (ending in a separator) and product name; they
  // name the program ini.
  void SetProgramDir(const std::string& dir) { programDir_ = dir; }
  // The product's short name ("hwmb"): it names replay files' product.
  void SetProductName(const std::string& name) { productName_ = name; }
  const std::string& GetProductName() const { return productName_; }
  const std::string& GetProgramDir() const { return programDir_; }
  // "%s%s.ini": the program directory and the product name.
  std::string GetIniPath() const { return programDir_ + productName_ + ".ini"; }

  // --- Scene look-ups (null before the main window exists) ---
  void SetRootScene(GameFrame* root) { root_ = root; }
  virtual GameFrame* GetRootScene() const { return root_; }
  virtual CMainGameView* GetMainGameView() const = 0;
  virtual SubSystem* GetSidePanel() const = 0;
  // The table state of the game (null in the base).
  virtual CTableState* GetTableState() { return nullptr; }
  // The table view the game plays on (null in the base; the game's is the
  // MainGame view).
  virtual CMainGameView* GetTableView() const { return nullptr; }

  // --- Game parameters (the base answers; the game's in CCardGameApp) ---
  // Cards a seat can hold: 64 in the base, 41 in this game.
  virtual int GetCardsPerSeat() const { return 64; }
  // The game's data block: the table state's table record (null in the
  // base).
  virtual void* GetGameData() { return nullptr; }
  // The turn time limit (20 in the base) and the rule flag (0).
  virtual int32_t GetRuleValueA() const { return 20; }
  virtual int32_t GetRuleValueB() const { return 0; }
  // Services no game of this program offers: both answer 0.
  virtual void* GetNullService() const { return nullptr; }
  virtual int QueryHook(int32_t value) const {
    (void)value;
    return 0;
  }
  // The notification handler chain (null in the base).
  virtual NotificationHandler* GetNotifyHandler() { return nullptr; }

  // --- Replays ---
  // [Replay] Record of the program ini (default 0): live hands are
  // recorded and saved.
  virtual bool IsRecordingEnabled();
  // Makes the table's replay board under the view (the variant the replay
  // file names in replay mode, else the table's); null when the program
  // has none.
  virtual ReplayBoard* MakeReplayBoard(SceneObject* view) {
    (void)view;
    return nullptr;
  }
  // The replay file named on the command line; empty without one.
  virtual std::string GetReplayFilePath() const { return std::string(); }
  // The game's server connection (null in the base).
  virtual CGameServerConn* GetServerConnection() { return nullptr; }

  // --- Notices and chat lines ---
  // (ShowSystemText, ShowNotice and ShowNoticeEx: the application's data.)
  virtual void ShowNoticeBox(const char* text, const char* link, int linkWord,
                              int seconds, int style, const char* picture,
                              const char* word1, const char* word2) = 0;
  // The system notice text of 211400 (at most 255 bytes).
  void SetSystemNotice(const char* text, size_t length);
  const std::string& GetSystemNotice() const { return systemNotice_; }

  // --- Prompts ---
  // The relief requests' reports: the request's values and what the reply
  // brought (the configuration block, the amount) come along; the chat
  // line or notice uses the result, the text and the amount.
  virtual void ShowReliefConfigFailure(int ok, const char* text, int32_t value, const ReliefConfigReply* config);
  virtual void ShowReliefResult(int ok, const char* text, int32_t value, int32_t kind, int32_t amount);

  // --- Score ring ---
  void ResetHandScores() override { ring_.Reset(); }
  void AddHandScores(const int32_t* values) override;
  const HandScoreRing& HandScores() const { return ring_; }

  // --- Match list ---
  MatchList& GetMatchList() { return matchList_; }
  // Orders the list, then event 80000022 to the panel and the view.
  virtual void SortMatchList() = 0;

  // --- Side panel refreshes ---
  // The ranking text: what 211400 carried (the system notice); empty until
  // one came.
  const std::string& GetRankingText() const { return GetSystemNotice(); }
  // With a ranking text, the advert bar's page command "刷新排名" (it
  // refreshes the ranking page); nothing without one or without the bar.
  virtual void RefreshRanking() = 0;

  // --- Exit rules ---
  // 0 with room option 0x2 of word 73; else 1 while fewer than 2 forced
  // exit requests were sent at this table.
  virtual int MayRequestExit();
  int CanRequestForcedExit() { return MayRequestExit(); }

  // --- Paths and addresses ---
  std::string GetHallDirectory();
  virtual std::string GetPortraitDir();
  virtual std::string GetCharacterDir(int32_t n);
  std::string GetUserDataPath();
  std::string GetAdvertUrl();
  std::string GetPayUrl();

  // --- What the Win32 application supplies (nothing here) ---
  virtual void ShowWaitText(const char* /*text*/, int /*show*/) {}
  virtual void ShowWaitTextFor(const char* /*text*/, int /*seconds*/) {}
  virtual void CloseServerConnection() {}
  // Has the program a main window?
  virtual bool HasMainWindow() const { return root_ != nullptr; }
  // The server's text of 210530 in a modal box.
  virtual void ShowMessageBox(const char* /*text*/) {}
  // 211025: posts WM_HALL_FORWARD_NOTIFY with the word to the hall.
  virtual void ForwardToHall(int32_t /*word*/) {}
  // 211000: the window's active-table flag goes off; the window comes to
  // the front.
  virtual void ClearActiveTableFlag() {}
  virtual void BringMainWindowToFront() {}
  // The SoundEffect setting: non-zero plays the table's sounds.
  virtual int GetSoundEffectFlag() const { return 0; }
  // The other table settings of the game (GAMESET): background music,
  // the dialect voices of plays and passes (FangYan, default on; the
  // settings board's "播放方言"), the
  // smart selection of a pressed card (CardSelect), the sort mode kept
  // between runs (SortType).
  virtual int GetMusicSetting() const { return 0; }
  virtual int GetTableClientGlobal() const { return 1; }
  virtual int GetCardSelectSetting() const { return 0; }
  virtual int GetSortTypeSetting() const { return 1; }
  virtual void SetSortTypeSetting(int mode) { (void)mode; }
  // A line for the debugger's output, formatted as printf formats.
  virtual void DebugTrace(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    (void)format;
  }
  // A modal message box with the information icon (the failed start).
  virtual void ShowInformationBox(const char* /*text*/) {}
  // Flashes the main window's caption once when it is not in front.
  virtual void FlashMainWindow() {}
  // Asks the main window to close (WM_CLOSE: the window applies its exit
  // rules); nothing without one.
  virtual void RequestMainWindowClose() {}
  // The settings that the notification handlers read.
  virtual int GetRejectKanPaiAsk() const { return 0; }

 protected:
  // The root scene as set, whatever GetRootScene answers.
  GameFrame* Root() const { return root_; }

 private:
  IClientPlatform& platform_;
  std::string programDir_;
  std::string productName_ = "hwmb";
  GameFrame* root_ = nullptr;
  HandScoreRing ring_;
  MatchList matchList_;
  std::string systemNotice_;
};
