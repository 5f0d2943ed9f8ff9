// The application object chain: CGameApp (the game-independent start-up,
// hall exchange and services) <- CReplayGameApp (replay files, network
// failure, sounds) <- the game's CCardGameApp. One object for the whole
// run, reached through AfxGetApp.
//
// Win32 only.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "app/CGameClient.h"
#include "app/CGameTableEvents.h"
#include "client/ClientPlatformWin32.h"
#include "client/SignRequests.h"
#include "app/WaitDialog.h"
#include "table/dialogs/replay/ReplayPlatformWin32.h"
#include "table/dialogs/BoxServices.h"
#include "table/dialogs/ShareServices.h"
#include "table/frame/GameFrame.h"
#include "table/frame/PanelHost.h"
#include "table/frame/TableWindowHost.h"
#include "app/ClientSafeBoxHost.h"
#include "platform/mfc/WinThread.h"

class CGameServerConn;

class CGameTableEvents;
class CLumenvarWnd;
class GameFrame;
class LinkServices;

class CGameApp : public CWinApp, public CGameClient, public GameFrameHost, public BoxServices,
                 public PanelHost, public ShareServices, public TableWindowHost {
 public:
  CGameApp(const char* productName, int32_t defaultPort, int32_t major, int32_t minor);
  ~CGameApp() override;

  static CGameApp* Get();

  BOOL InitInstance() override;
  int ExitInstance() override;

  // --- Paths ---
  static std::string GetModuleDir();
  std::string GetTempDir() const override;
  std::string GetSkinIniPath();
  std::string GetHallIniPath();

  // --- Communication thread and wait texts ---
  static bool StartCommThread(const WaitDialogSettings& settings);
  static void StopCommThread();
  void StopCommunicationThread() override { StopCommThread(); }
  void ShowWaitText(const char* text, int show) override;
  void ShowWaitTextFor(const char* text, int seconds) override;

  // The MainGame view's pending idle-kick timer stops once a start is
  // accepted.
  void OnStartAccepted() override;

  // --- Start-up steps ---
  virtual bool ConnectGameServer();
  virtual bool CreateMainWindow();
  // The scene factory: the game's root scene.
  virtual GameFrame* CreateRootScene() = 0;
  // The window object of the main window (its class).
  virtual CLumenvarWnd* NewMainWindow() = 0;
  // What the advert page's own link schemes need of the application; the
  // program gives them (null: those links do nothing).
  virtual LinkServices* GetLinkServices() { return nullptr; }
  CLumenvarWnd* GetMainWindow() const { return mainWindow_; }
  HWND GetMainHwnd() const;

  // --- Entering and leaving ---
  void EnterGame() override;

  // --- What the table window's scene asks (GameFrameHost) ---
  bool InMatch() const override { return IsMatch() != 0; }
  int32_t MatchStage() const override;
  bool IsLookerOn() const override { return GetMyTable() != 0; }
  int32_t OwnUserId() const override { return GetUserId(); }
  int32_t OwnSeat() const override { return GetMySeat(); }
  const PlayerRecord* FindPlayerRecord(int32_t userId) const override { return FindPlayer(userId); }
  int32_t RoomOptions() const override { return GetRoomOptions(); }
  bool HandRunning() const override;
  bool AskGameRunning() override;
  bool AskLeave(std::string* refusal) override;
  uint32_t ForcedExitCount() const override;
  uint32_t ForcedExitTime() const override;
  void SendForcedExitRequest(const char* reason, uint32_t tick) override;
  void AnswerExitRequest(int32_t userId, int32_t agree) override;
  void RequestMatchState() override { EnterMatch(); }
  void RequestMatchTables() override;
  void RequestSignUp() override;
  void RequestGiveUp() override;
  void RequestNextRound() override;
  void RequestMatchPlayerDetails(int32_t userId) override;
  void ApplyMatchResult(int32_t state, int32_t rank, int32_t userId, int32_t word24, int32_t word25,
                        int32_t word66) override;
  void SortMatchList() override { CGameClient::SortMatchList(); }
  bool OwnMatchStanding(int32_t* needed, int32_t* level) const override;
  bool BuildMatchPlayerDetail(int32_t userId, MatchPlayerDetail* out) const override;
  MatchRanking GetMatchRanking() const override;
  std::string MatchName() const override { return GetMatchName(); }
  bool MatchHandIndex(int32_t userId, int32_t* index) const override;
  void CallPlayer(int32_t userId) override;
  std::string WealthTitle(int32_t silver) const override;
  void ReportLeaveToHall() override { SendHallReport(GetMainHwnd()); }
  void StopCommunication() override { StopCommThread(); }
  void AddSystemLine(const char* text) override { ShowSystemText(text); }
  void OpenPage(const std::string& address) override { AskHallToOpenUrl(address.c_str(), 1); }
  bool OfflineMode() const override { return IsOfflineMode() != 0; }
  void OpenPageInBrowser(const std::string& address) override {
    OpenUrlInThread(address.c_str(), 0);
  }
  // [Shop] Host of the program ini.
  std::string ShopHost() const override;
  std::string MatchUrl() const override { return GetMatchUrl(); }
  std::string GameTitle() const override { return GetGameTitle(); }
  // BoxServices: the boxes' caption and their links, through the one opener.
  std::string BoxCaption() override { return GetGameTitle(); }
  void OpenBoxLink(const std::string& address, int32_t sign) override {
    OpenUrlInThread(address.c_str(), sign);
  }
  // ShareServices (CGameAppShare.cpp): the table's share on the main
  // window, the program ini's [SHARE] hosts and the one opener.
  bool SaveShareScreenshot(const EngineRect* resultBox) override;
  std::string UploadShareScreenshot(int32_t gameId, int32_t type) override;
  bool ShareToSocial(const void* record, size_t length, const std::string& shareLink) override;
  uint32_t TitleTextColour() const override { return GetTitleTextColor(); }
  std::string CharacterFolder(int32_t characterId) const override;

  // --- What the side panel asks (PanelHost, CGameAppPanelHost.cpp) ---
  int32_t SeatCount() const override { return GetSeatCount(); }
  int32_t TableId() const override { return GetTableId(); }
  int32_t GameId() const override { return GetGameId(); }
  std::string RoomName() const override { return GetRoomName(); }
  std::string RoomPlace() const override { return GetRoomString212(); }
  bool RoomOption4() const override { return HasRoomOption4() != 0; }
  int32_t RoomOptionsEx() const override { return GetRoomOptionsEx(); }
  bool SafeBoxRoom() const override { return HasRoomOptionEx1000000() != 0; }
  std::string ProductName() const override { return GetProductName(); }
  std::string ProgramDir() const override { return GetProgramDir(); }
  // The table state's silver per point (word 9 of the hand header the
  // server sent); 0 before the first hand.
  int32_t BaseSilver() const override;
  // [Service] Host of the program ini.
  std::string ServiceHost() const override;
  void SendChat(const char* text) override;
  // The web views' allowed-domain test against the advert's domain list
  // (Share\advert\domain.dat of the hall's folder), read on every call.
  bool IsUrlAllowed(const char* address) const override;
  void OpenUrlInThread(const char* address, bool sign) override;
  void ClearScoreHistory() override { ResetHandScores(); }
  void StartNoticeDownload() override;
  SafeBoxHost* SafeBox() override;

  // The side panel's lists (CGameAppListHost.cpp).
  int32_t TableSeatCount() const override;
  const PlayerRecord* SeatedPlayer(int32_t seat) const override;
  const PlayerRecord* LookerOnAt(int32_t slot) const override;
  int32_t PlayerSeatOf(int32_t userId) const override { return GetPlayerSeat(userId); }
  bool UserLooksOn(int32_t userId) const override;
  bool AnswerCardView(int32_t userId, int32_t allow) override;
  ListColours GetListColours() const override;
  const HandScoreRing* ScoreHistory() const override { return &HandScores(); }
  std::string AdvertUrl() const override;
  std::string AdvertDomainFile() const override;
  int32_t ProgramIniInt(const char* section, const char* key, int32_t fallback) const override;
  virtual bool EnterMatch();
  virtual bool EnterGameTable();
  virtual void LeaveTable();
  void CloseServerConnection() override;

  // --- Hall exchange ---
  HWND HallWindow() const { return reinterpret_cast<HWND>(static_cast<uintptr_t>(GetHallWnd())); }
  bool HallAlive() const;
  void NotifyFrameCreated(HWND window);
  void SendHallReport(HWND window) override;
  int AskHallToOpenUrl(const char* address, int32_t kindWord);
  std::string RequestHallSign();
  virtual std::string BuildSignedUrl(const char* address, int sign);
  void OpenUrlInThread(const char* address, int sign);
  static BOOL PostToHallFrame(UINT message, WPARAM wParam, LPARAM lParam);
  SignRequestTable& SignRequests() { return signs_; }

  // --- Processes ---
  virtual int StartHall();
  virtual int RunSelfWithArgument(const char* text);
  int LaunchRestart(const std::string& line) override;
  void SetRestartPending() { restartPending_ = true; }
  bool IsRestartPending() const { return restartPending_; }

  // --- State the window and the report share ---
  void SetLostWhileRunning(bool lost) override { lostWhileRunning_ = lost; }
  void SetRequiredVersion(int32_t major, int32_t minor) {
    requiredMajor_ = major;
    requiredMinor_ = minor;
  }

  // --- Game pieces (the game's class supplies them) ---
  CGameServerConn* GetServerConnection() override { return nullptr; }
  CGameTableEvents* GetNotifyHandler() override { return nullptr; }
  // The id of the current server connection (head word 3 of its records).
  int32_t GetConnectionId() const override { return 0; }

  // --- Hooks of the client services ---
  bool HasMainWindow() const override;
  void ShowMessageBox(const char* text) override;
  void ForwardToHall(int32_t word) override;
  void ClearActiveTableFlag() override;
  void BringMainWindowToFront() override;
  void ShowTextAndClose(const char* text) override;
  void SetMainWindowTitle(const char* title) override;
  void RequestMainWindowClose() override { PostToMainWindow(WM_CLOSE); }
  void FlashMainWindow() override;
  void ShowInformationBox(const char* text) override;

  // --- Registry ---
  void RegisterReplayFileType();
  static void RegisterFileType(const char* extension, const char* typeName,
                               const char* description, const char* icon,
                               const char* player);

  // --- Colours of the skin ---
  uint32_t GetAdvHeaderColor() const { return colours_[0]; }
  uint32_t GetAdvTextColor() const { return colours_[1]; }
  uint32_t GetAdvBkColor() const { return colours_[2]; }
  uint32_t GetAdvGridColor() const { return colours_[3]; }
  uint32_t GetPlayerViewHeaderColor() const { return colours_[4]; }
  uint32_t GetPlayerViewTextColor() const { return colours_[5]; }
  uint32_t GetTitleTextColor() const { return colours_[6]; }

  ClientPlatformWin32& Win32Platform() { return platform_; }

 protected:
  // The hall's question after a command line without enough fields.
  virtual void AskToStartHall();
  // The start-up failure of a missing or malformed key: logged, shown in
  // the wait text for 2 s, reported to the hall (window 0).
  void EndWithoutKeys(const std::string& keyFile, const std::string& faults);
  void PostToMainWindow(UINT message);

  ClientPlatformWin32 platform_;
  int32_t defaultPort_;
  CLumenvarWnd* mainWindow_ = nullptr;
  SignRequestTable signs_;
  bool restartPending_ = false;
  bool lostWhileRunning_ = false;
  int32_t requiredMajor_ = 0;
  int32_t requiredMinor_ = 0;
  std::string skinIniPath_;
  uint32_t colours_[7] = {};
  // The safe-box dialogs' side, made on first use over the connection.
  std::unique_ptr<ClientSafeBoxHost> safeBoxHost_;
};

void PlayWaveResource(int id, UINT flags);

class CReplayGameApp : public CGameApp {
 public:
  using CGameApp::CGameApp;

  // A "zqrep" file named on the command line: replay mode, no hall, no
  // connection.
  virtual void ParseReplayCommandLine();
  const std::string& ReplayFilePath() const { return replayFilePath_; }
  std::string GetReplayFilePath() const override { return replayFilePath_; }
  // A CReplayRecorder or CMatchReplayRecorder attached to the view, on the
  // top layer at depth 10000, pausing at most 5000 ms between records.
  ReplayBoard* MakeReplayBoard(SceneObject* view) override;
  // Built, not wired: clears the table, marks the restart and says so.
  virtual void OnNetworkFailure();
  // Plays the "sound" resource when sound effects are on: SoundEffect
  // non-zero means on, as everywhere in the program.
  virtual void PlaySoundResource(int id, UINT flags);
  int GetSoundEffectFlag() const override { return 0; }
  int HasRoomFlag20000() const override { return 0; }

 protected:
  // The wave itself (PlayWaveResource).
  virtual void PlayWave(int id, UINT flags) { PlayWaveResource(id, flags); }

 private:
  std::string replayFilePath_;
  std::unique_ptr<ReplayPlatformWin32> replayPlatform_;
};

// Plays the wave resource of that id and type "sound" from memory; a
// missing resource plays nothing and stops a playing wave.
void PlayWaveResource(int id, UINT flags);
// Flashes the main window's caption once when it is not in front.
void FlashMainWindow();

// Holds one registry key and closes it.
class RegistryKeyHolder {
 public:
  RegistryKeyHolder() = default;
  ~RegistryKeyHolder() { Close(); }
  RegistryKeyHolder(const RegistryKeyHolder&) = delete;
  RegistryKeyHolder& operator=(const RegistryKeyHolder&) = delete;
  LONG Close();
  // Closes the held key and, when that succeeded, holds the new one.
  LONG Attach(HKEY key);
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};
