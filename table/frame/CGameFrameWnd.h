// The table window: the engine's host window with the hall's WM_COPYDATA
// records, the relay of server notifications to the application's handler
// chain, the watchdog, notice, close and network-speed timers, and the
// exit rules of WM_CLOSE. CMainFrame is the game's class of it.
//
// Win32 only.
#pragma once

#include <string>

#include <windows.h>

#include <cstdint>
#include <vector>

#include "client/CTableClient.h"
#include "client/HallRecords.h"
#include "engine/core/host/LumenvarWnd.h"
#include "platform/mfc/WinThread.h"
#include "table/frame/NoticeDownload.h"
#include "table/frame/TableWindowHost.h"

class CGameFrameWnd : public CLumenvarWnd, public GameMainWindow {
 public:
  CGameFrameWnd() = default;
  ~CGameFrameWnd() override = default;

  BOOL Create(LPCSTR title, DWORD style, DWORD exStyle, const RECT& rect,
              CWnd* parent) override;

  virtual CWnd* GetDialogBar() { return nullptr; }
  virtual void SetLatencyTimer(int seconds);
  void StartLatencyTimer() override { SetLatencyTimer(60); }
  void ClearActiveTable() override { activeTable_ = false; }
  virtual void OnServerDisconnected();
  // A player left the table (the hall's kind-6 record).
  virtual void OnPlayerQuit(const HallPlayerLeftRecord& record);

  bool IsActiveTable() const { return activeTable_; }
  const NoticeDownloads& Notices() const { return notices_; }

 protected:
  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

 private:
  static constexpr UINT_PTR kWatchdogTimer = 1;
  static constexpr UINT_PTR kNoticeTimer = 2;
  static constexpr UINT_PTR kQuitTimer = 3;
  static constexpr UINT_PTR kSpeedTimer = 5;

  // The running application, as the table sees it and as the window's
  // host (the one application object; null without one).
  static CTableClient* App() { return dynamic_cast<CTableClient*>(AfxGetApp()); }
  static TableWindowHost* Host() { return dynamic_cast<TableWindowHost*>(AfxGetApp()); }
  static HWND HallWindowOf(const CTableClient* app) {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(app->GetHallWnd()));
  }
  LRESULT OnCopyData(HWND sender, const COPYDATASTRUCT* data);
  void StartGameTable(const uint8_t* data, size_t length);
  void StartMatchTable(const uint8_t* data, size_t length);
  void FailStart(const char* text);
  void OnHallLookerOnJoined(const uint8_t* data);
  void OnHallPlayerLeft(const uint8_t* data);
  void OnHallPlayerInfo(const uint8_t* data);
  void OnTimer(UINT_PTR id);
  void OnClose();
  void LeaveStep();
  void OnPacketReceived(WPARAM head, LPARAM body);
  void OnTableReady();
  void StartNoticeDownload() override;
  void OnNoticeDownloaded(WPARAM job);
  void KillTimers();

  UINT_PTR watchdogTimer_ = 0;
  UINT_PTR noticeTimer_ = 0;
  UINT_PTR quitTimer_ = 0;
  // The departing seat's name, read before the leave notice goes out.
  std::string quitName_;
  UINT_PTR speedTimer_ = 0;
  DWORD lastPacketTick_ = 0;
  bool activeTable_ = true;
  NoticeDownloads notices_;
};

// The game's table window. The empty dialog bar of its template 141 is not
// made: it has no visible part and no function.
class CMainFrame : public CGameFrameWnd {};
