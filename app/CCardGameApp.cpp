/*
 * Supplies the game's own part of the application object: it keeps the [GAMESET] values in memory,
 * serves them as the settings store, and wraps the common start-up and shut-down. Start-up loads
 * the settings and looks for a replay file before the base class connects to the server; the main
 * window follows. Shut-down writes the settings back before the base class ends the run.
 */
#include "app/CCardGameApp.h"

#include <cstdarg>
#include <cstdio>

#include "client/ClientMessages.h"
#include "engine/core/host/LumenvarWnd.h"
#include "table/frame/CGameFrameWnd.h"
#include "table/frame/CGameScene.h"

// connection_ is built from link_ and &table_, so the class has to declare both ahead of it:
// members are built in declaration order, whatever this list says.
CCardGameApp::CCardGameApp()
    : CReplayGameApp("hwmb", 21660, 2, 0),
      connection_(link_, platform_, &table_, this),
      handler_(this) {}

// Withdraws the store only while it is still this object, which also covers a run that never
// reached ExitInstance.
CCardGameApp::~CCardGameApp() {
  if (GetGameSettingsStore() == this) SetGameSettingsStore(nullptr);
}

GameFrame* CCardGameApp::CreateRootScene() { return new CGameScene(); }

CLumenvarWnd* CCardGameApp::NewMainWindow() { return new CMainFrame(); }

void CCardGameApp::LoadGameSettings() {
  const std::string ini = CGameClient::GetIniPath();
  soundEffect_ = platform_.ReadIniInt(ini, "GAMESET", "SoundEffect", 0);
  music_ = platform_.ReadIniInt(ini, "GAMESET", "Music", 0);
  rejectKanPaiAsk_ = platform_.ReadIniInt(ini, "GAMESET", "RejectKanPaiAsk", 0);
  sortType_ = platform_.ReadIniInt(ini, "GAMESET", "SortType", 1);
  fangYan_ = platform_.ReadIniInt(ini, "GAMESET", "FangYan", 1);
  guideRemind_ = platform_.ReadIniInt(ini, "GAMESET", "GuideRemind", 0);
  cardSelect_ = platform_.ReadIniInt(ini, "GAMESET", "CardSelect", 0);
}

// The keys must stay the same as those LoadGameSettings reads, or a changed value is lost at the
// next start.
void CCardGameApp::SaveGameSettings() {
  const std::string ini = CGameClient::GetIniPath();
  struct Entry {
    const char* key;
    int32_t value;
  } entries[] = {{"SoundEffect", soundEffect_}, {"Music", music_},
                 {"RejectKanPaiAsk", rejectKanPaiAsk_}, {"SortType", sortType_},
                 {"FangYan", fangYan_}, {"GuideRemind", guideRemind_},
                 {"CardSelect", cardSelect_}};
  for (const Entry& e : entries) {
    platform_.WriteIniString(ini, "GAMESET", e.key, std::to_string(e.value).c_str());
  }
}

int32_t CCardGameApp::GetGameSetting(GameSetting setting) const {
  switch (setting) {
    case GameSetting::kMusic: return music_;
    case GameSetting::kSoundEffect: return soundEffect_;
    case GameSetting::kFangYan: return fangYan_;
    case GameSetting::kCardSelect: return cardSelect_;
    case GameSetting::kRejectKanPaiAsk: return rejectKanPaiAsk_;
    case GameSetting::kSortType: return sortType_;
    case GameSetting::kGuideRemind: return guideRemind_;
  }
  // Reached only by a value that none of the cases names.
  return DefaultGameSetting(setting);
}

void CCardGameApp::SetGameSetting(GameSetting setting, int32_t value) {
  switch (setting) {
    case GameSetting::kMusic: music_ = value; return;
    case GameSetting::kSoundEffect: soundEffect_ = value; return;
    case GameSetting::kFangYan: fangYan_ = value; return;
    case GameSetting::kCardSelect: cardSelect_ = value; return;
    case GameSetting::kRejectKanPaiAsk: rejectKanPaiAsk_ = value; return;
    case GameSetting::kSortType: sortType_ = value; return;
    case GameSetting::kGuideRemind: guideRemind_ = value; return;
  }
}

BOOL CCardGameApp::InitInstance() {
  RegisterReplayFileType();
  LoadGameSettings();
  SetGameSettingsStore(this);
  // May switch replay mode on, so it has to come before the mode checks below.
  ParseReplayCommandLine();
  if (IsOfflineMode()) {
    StartFields& start = Start();
    start.userId = 0;
    start.field4 = 1;
    start.gameId = 30;
    start.field2 = 0;
    start.hallWindow = 0;
    start.hallTable = 0;
    start.mySeat = 0;
    start.myTable = 0;
    start.field9 = 0;
    std::snprintf(start.serverAddress, sizeof(start.serverAddress), "127.0.0.1");
    std::snprintf(start.title, sizeof(start.title), "录像回放");
  }
  if (!CGameApp::InitInstance()) return FALSE;
  if (!CreateMainWindow()) return FALSE;
  // No server fills the table in a replay, so the player count is set here. The message is posted,
  // not sent, and waits in the queue until messages are processed.
  if (IsReplayMode()) {
    Table().playerCount = 4;
    PostToMainWindow(kWmTableReady);
  }
  return TRUE;
}

int CCardGameApp::ExitInstance() {
  // Saving comes first because the base ExitInstance may start the program again, and the new
  // process reads the same ini.
  SaveGameSettings();
  SetGameSettingsStore(nullptr);
  return CGameApp::ExitInstance();
}

void CCardGameApp::DebugTrace(const char* format, ...) {
  if (format == nullptr) return;
  // Longer output is cut to 1023 characters and still ends in a zero.
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  ::OutputDebugStringA(text);
}
