/*
 * Turns the window's messages into table actions. A start record from the hall is checked, opened
 * and applied to the application, which posts kWmTableReady to let the scene begin; later hall
 * records report players, and server packets go through a relay to the handler and the root scene.
 * Timers watch the hall window, fetch notices, delay the close and send the network speed. Leaving
 * runs from WM_CLOSE through the scene's rules or LeaveStep to DestroyWindow, then WM_DESTROY
 * stops the timers and PostNcDestroy ends the message loop.
 */
#include "table/frame/CGameFrameWnd.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/CGameServerConn.h"
#include "client/CTableState.h"
#include "client/ClientMessages.h"
#include "client/HallCipher.h"
#include "engine/core/util/EventRecord.h"
#include "net/QefLog.h"
#include "net/QefNet.h"
#include "net/QefRecord.h"
#include "table/frame/GameFrame.h"
#include "table/frame/PacketRelay.h"
#include "table/frame/AdvertBar.h"
#include "table/frame/SubSystem.h"

namespace {

constexpr uint32_t kEventSystemText = 80000057;
constexpr uint32_t kEventNoticeText = 80000072;
// Timer 2's interval word lies in the match's room block.
constexpr size_t kNoticeIntervalWord = 72;
// 2147483 s become 2147483000 ms, just below the signed 32-bit limit of 2147483647; one second
// more would pass it.
constexpr int32_t kNoticeIntervalMax = 2147483;  // seconds that fit the timer

// The event record lives on the stack and carries param as a bare pointer, so the text must stay
// valid until HandleEvent returns. Without a scene or a panel the text is dropped.
void SendToPanel(GameFrame* root, uint32_t code, const void* param) {
  if (root == nullptr || root->GetSubSystem() == nullptr) return;
  EventRecord record = MakeEventRecord(0, code, reinterpret_cast<intptr_t>(param), 0);
  root->GetSubSystem()->HandleEvent(&record);
}

}  // namespace

BOOL CGameFrameWnd::Create(LPCSTR title, DWORD style, DWORD exStyle, const RECT& rect,
                           CWnd* parent) {
  // Windows takes a system colour index plus one in place of a brush handle; the one keeps index 0
  // apart from a null brush.
  LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                   reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  return CreateEx(exStyle, cls, title, style, rect, parent, 0, nullptr);
}

BOOL CGameFrameWnd::PreCreateWindow(CREATESTRUCTA& cs) {
  // No caption or border of the system's: the frame draws its own.
  cs.style = static_cast<LONG>(0x830A0000);
  RECT work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // The frame opens over the whole work area, whatever rectangle Create was given: a work area
  // from (0, 0) to (1920, 1040) makes a window of 1920 by 1040.
  cs.x = work.left;
  cs.y = work.top;
  cs.cx = work.right - work.left;
  cs.cy = work.bottom - work.top;
  return TRUE;
}

void CGameFrameWnd::PostNcDestroy() {
  CWinApp* program = AfxGetApp();
  // Only the program's main window ends the program. The main window pointer and the root scene
  // are cleared before the quit message, so nothing reaches this window through them while the
  // loop runs out.
  if (program != nullptr && App() != nullptr && program->m_pMainWnd == this) {
    program->m_pMainWnd = nullptr;
    App()->SetRootScene(nullptr);
    ::PostQuitMessage(0);
  }
}

// A new interval replaces the running timer. Each tick comes back to OnTimer, which sends the
// network speed if a connection exists.
void CGameFrameWnd::SetLatencyTimer(int seconds) {
  if (speedTimer_ != 0) KillTimer(speedTimer_);
  speedTimer_ = SetTimer(kSpeedTimer, static_cast<UINT>(seconds) * 1000, nullptr);
}

// Setting the ids to 0 matters beyond the kill: a tick may already be queued, and OnTimer ignores
// watchdog, notice and quit ticks whose id is 0.
void CGameFrameWnd::KillTimers() {
  UINT_PTR* timers[] = {&watchdogTimer_, &noticeTimer_, &quitTimer_, &speedTimer_};
  for (UINT_PTR* t : timers) {
    if (*t != 0) KillTimer(*t);
    *t = 0;
  }
}

LRESULT CGameFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      // The base class has to finish the creation first. Its -1 means the window is refused, so no
      // watchdog is started for it.
      LRESULT r = CLumenvarWnd::WindowProc(message, wParam, lParam);
      if (r == -1) return r;
      watchdogTimer_ = SetTimer(kWatchdogTimer, 1000, nullptr);
      return 0;
    }
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      RECT work;
      ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
      GameFrame* root = dynamic_cast<GameFrame*>(GetRootScene());
      // A scene without the fit flag limits the maximized window to its own default size, with the
      // width worked out from the work area's. With the flag, or before there is a scene, the
      // whole work area is used.
      if (root != nullptr && !root->GetFitFlag()) {
        info->ptMaxSize.x = root->GetDefaultWidth(work.right - work.left);
        info->ptMaxSize.y = root->GetDefaultHeight();
      } else {
        info->ptMaxSize.x = work.right - work.left;
        info->ptMaxSize.y = work.bottom - work.top;
      }
      return Default();
    }
    case WM_COPYDATA:
      OnCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam));
      return CLumenvarWnd::WindowProc(message, wParam, lParam);
    case WM_TIMER:
      OnTimer(wParam);
      return Default();
    case WM_DESTROY:
      KillTimers();
      return CLumenvarWnd::WindowProc(message, wParam, lParam);
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_PACKET_RECEIVED:
      OnPacketReceived(wParam, lParam);
      return 0;
    default:
      break;
  }
  if (message == kWmTableReady) {
    OnTableReady();
    return 0;
  }
  if (message == kWmSystemChatText) {
    SendToPanel(dynamic_cast<GameFrame*>(GetRootScene()), kEventSystemText,
                reinterpret_cast<const void*>(wParam));
    return 0;
  }
  if (message == kWmNoticeDownloaded) {
    OnNoticeDownloaded(wParam);
    return 0;
  }
  if (message == kWmUrlOpened) {
    // The message hands over a heap block, and this window releases it. The sender must allocate
    // it with malloc and leave it alone after posting.
    std::free(reinterpret_cast<void*>(wParam));
    if (CTableClient* app = App()) app->ShowWaitText(nullptr, 0);
    return 0;
  }
  return CLumenvarWnd::WindowProc(message, wParam, lParam);
}

// Tests the kind first, then the sender, then the payload, so that the handlers below only get
// data OpenHallPayload has accepted. The answer is 0 whether the record was used or refused; a
// refusal shows only in the log, and an unknown kind not even there.
LRESULT CGameFrameWnd::OnCopyData(HWND sender, const COPYDATASTRUCT* data) {
  CTableClient* app = App();
  if (app == nullptr || data == nullptr) return 0;
  const uint32_t kind = static_cast<uint32_t>(data->dwData);
  if (kind != kHallStartData && kind != kHallLookerOnJoined && kind != kHallPlayerLeft &&
      kind != kHallPlayerInfo && kind != kHallIgnored) {
    return 0;
  }
  // Only the hall of the command line may send these.
  if (app->IsOfflineMode() || sender == nullptr || sender != HallWindowOf(app) ||
      !::IsWindow(sender)) {
    QefLogWrite("hall record of kind %lu from window %lu that is not the hall: ignored",
                static_cast<unsigned long>(kind),
                static_cast<unsigned long>(HandleToULong(sender)));
    return 0;
  }
  std::vector<uint8_t> plain;
  HallPayloadFault fault = OpenHallPayload(kind, data->lpData, data->cbData, &plain);
  if (fault != HallPayloadFault::None) {
    QefLogWrite("hall record of kind %lu and %lu bytes refused: %s",
                static_cast<unsigned long>(kind), static_cast<unsigned long>(data->cbData),
                HallPayloadFaultText(fault));
    return 0;
  }
  switch (kind) {
    case kHallStartData:
      if (app->IsMatch()) {
        StartMatchTable(plain.data(), data->cbData);
      } else {
        StartGameTable(plain.data(), data->cbData);
      }
      break;
    case kHallLookerOnJoined:
      OnHallLookerOnJoined(plain.data());
      break;
    case kHallPlayerLeft:
      OnHallPlayerLeft(plain.data());
      break;
    case kHallPlayerInfo:
      OnHallPlayerInfo(plain.data());
      break;
    // A record of kind kHallIgnored ends here: it passes the same checks as the others but changes
    // nothing.
    default:
      break;
  }
  return 0;
}

// The sleep holds the window's thread for two seconds so that the text stays up before the window
// goes. The close is posted, not called, so the message being handled returns first and the exit
// then takes the usual way through OnClose.
void CGameFrameWnd::FailStart(const char* text) {
  QefLogWrite("%s", text);
  if (CTableClient* app = App()) app->ShowWaitText(text, 1);
  ::Sleep(2000);
  PostMessage(WM_CLOSE);
}

void CGameFrameWnd::StartGameTable(const uint8_t* data, size_t length) {
  // The ready message is posted because the hall waits inside SendMessage until WM_COPYDATA
  // returns; OnTableReady's work then does not hold it up.
  if (App()->ApplyGameStartData(data, length)) {
    PostMessage(kWmTableReady);
  } else {
    FailStart("游戏程序初始化失败!");
  }
}

void CGameFrameWnd::StartMatchTable(const uint8_t* data, size_t length) {
  // Word 72 fills bytes 288 to 291, so at least 292 bytes are needed to read it. Shorter data or
  // an interval out of range only costs the notice timer; the match is still started below.
  if (length >= (kNoticeIntervalWord + 1) * 4) {
    int32_t seconds;
    std::memcpy(&seconds, data + kNoticeIntervalWord * 4, 4);
    if (seconds >= 1 && seconds <= kNoticeIntervalMax) {
      noticeTimer_ = SetTimer(kNoticeTimer, static_cast<UINT>(seconds) * 1000, nullptr);
    } else {
      QefLogWrite("match notice interval of %d seconds: no notice timer", seconds);
    }
  } else {
    QefLogWrite("match start data of %zu bytes carry no notice interval", length);
  }
  if (App()->ApplyMatchStartData(data, length)) {
    PostMessage(kWmTableReady);
  } else {
    FailStart("比赛程序初始化失败!");
  }
}

void CGameFrameWnd::OnHallLookerOnJoined(const uint8_t* data) {
  CTableClient* app = App();
  PlayerRecord record;
  std::memcpy(&record, data, sizeof(record));
  // A slot with user id 0 is free: a record without a user would look free
  // yet be counted.
  if (record.userId <= 0) {
    QefLogWrite("looker-on record without a user: dropped");
    return;
  }
  // Takes the first free slot of the 64. The count rises only together with a filled slot, and
  // when none is free the record is dropped. The scene is given the stored slot, not the local
  // copy, which ends with this method.
  for (int slot = 0; slot < 64; ++slot) {
    PlayerRecord* free = app->LookerOnRecord(slot);
    if (free == nullptr || free->userId != 0) continue;
    *free = record;
    ++app->Table().lookerOnCount;
    if (GameFrame* root = app->GetRootScene()) root->NotifyLookerOnJoined(free);
    return;
  }
}

void CGameFrameWnd::OnHallPlayerLeft(const uint8_t* data) {
  // Once ClearActiveTable has been called, departures no longer matter and the quit countdown is
  // not started.
  if (!activeTable_) return;
  CTableClient* app = App();
  HallPlayerLeftRecord record;
  std::memcpy(&record, data, sizeof(record));
  // Both the table and the hall window must match, so a departure at another table does not end
  // this one.
  if (record.tableId != app->GetTableId() || record.hallWindow != app->GetHallWnd()) return;
  // The name is read first: the server's own notice of the departure may be
  // handled while the leave notice waits for its reply, and empties the seat.
  quitName_ = app->GetSeatDisplayName(record.seat);
  if (app->GetMyTable() == 0) {
    if (CGameServerConn* connection = app->GetServerConnection()) {
      connection->SendLeaveNotice(record.userId, record.seat);
    }
  }
  OnPlayerQuit(record);
}

void CGameFrameWnd::OnHallPlayerInfo(const uint8_t* data) {
  // The record begins with the user id. Whether the board is showing is asked before it is filled,
  // so filling cannot change the answer. A board not yet shown is filled first and then opened at
  // the cursor, which is converted from screen to client coordinates.
  GameFrame* root = App()->GetRootScene();
  if (root == nullptr) return;
  int32_t userId;
  std::memcpy(&userId, data, 4);
  // A board that already shows the user is refilled where it stands.
  const bool shown = root->IsPlayerBoardShowing(userId);
  root->FillPlayerBoard(data);
  if (shown) return;
  POINT cursor;
  ::GetCursorPos(&cursor);
  ::ScreenToClient(GetSafeHwnd(), &cursor);
  root->ShowPlayerBoardAt(userId, cursor.x, cursor.y);
}

void CGameFrameWnd::OnPlayerQuit(const HallPlayerLeftRecord& record) {
  CTableClient* app = App();
  char text[256];
  // OnHallPlayerLeft has normally stored the name already; the seat is asked only when that name
  // is empty. Clearing it afterwards keeps it from turning up in the next departure's text.
  const std::string name = quitName_.empty() ? app->GetSeatDisplayName(record.seat) : quitName_;
  quitName_.clear();
  std::snprintf(text, sizeof(text), "%s已经退出,游戏结束。", name.c_str());
  app->ShowWaitTextFor(text, 3);
  // A further departure restarts the countdown: with players leaving at 0 s and at 2 s, the close
  // comes at 5 s.
  if (quitTimer_ != 0) KillTimer(quitTimer_);
  quitTimer_ = SetTimer(kQuitTimer, 3000, nullptr);
}

void CGameFrameWnd::OnTimer(UINT_PTR id) {
  CTableClient* app = App();
  // Runs once a second. When the hall's window handle is no longer valid the message loop is ended
  // directly, without the questions and leave steps of WM_CLOSE. Offline mode has no hall to
  // watch.
  if (id == kWatchdogTimer && watchdogTimer_ != 0) {
    if (app != nullptr && !app->IsOfflineMode() && !::IsWindow(HallWindowOf(app))) {
      QefLogWrite("the hall window has gone; the program ends");
      ::PostQuitMessage(0);
    }
  } else if (id == kNoticeTimer && noticeTimer_ != 0) {
    StartNoticeDownload();
  } else if (id == kQuitTimer && quitTimer_ != 0) {
    // Windows timers repeat, so this one is stopped on its first tick. The active flag is tested
    // again because ClearActiveTable may have been called during the three seconds; the window
    // then stays open.
    KillTimer(quitTimer_);
    quitTimer_ = 0;
    if (activeTable_ && AfxGetMainWnd() != nullptr) PostMessage(WM_CLOSE);
  } else if (id == kSpeedTimer) {
    if (CGameServerConn* connection = app ? app->GetServerConnection() : nullptr) {
      connection->SendNetSpeed();
    }
  }
}

void CGameFrameWnd::OnServerDisconnected() {
  CTableClient* app = App();
  // Whether a game was running is recorded before the connection is closed, so the closing cannot
  // affect the answer. The text is then chosen by the same question: a running game with
  // GetMyTable at 0 gets the advice to re-enter the room, with the room's two strings; otherwise
  // the plain message is shown.
  Host()->SetLostWhileRunning(app->IsGameRunning() != 0);
  app->CloseServerConnection();
  char text[512];
  if (app->IsGameRunning() && app->GetMyTable() == 0) {
    std::snprintf(text, sizeof(text), "断线了！请尽快重入房间续玩。\r\n\r\n您的位置【%s_%s】。",
                  app->GetRoomName().c_str(), app->GetRoomString212().c_str());
  } else {
    std::snprintf(text, sizeof(text), "与服务器连接断开。");
  }
  QefLogWrite("%s", text);
  if (AfxGetMainWnd() != nullptr) app->ShowNoticeEx(text, 30, 0x31, "kjf大哭");
}

namespace {
// The window's side of the relay: the application's connection, handler
// and root scene.
class WindowRelayTarget : public PacketRelayTarget {
 public:
  WindowRelayTarget(CGameFrameWnd* window, CTableClient* app, TableWindowHost* host)
      : window_(window), app_(app), host_(host) {}
  int32_t CurrentConnectionId() const override { return host_->GetConnectionId(); }
  void OnServerDisconnected() override { window_->OnServerDisconnected(); }
  bool Deliver(int32_t id, const uint8_t* data, size_t length) override {
    // The four words are only scratch space for this call and are not read afterwards.
    int32_t failed[4] = {};
    return DeliverNotification(app_->GetNotifyHandler(), app_->GetRootScene(), id, data, length, failed);
  }
  void ReportFailure(int32_t id, const uint8_t* data, int32_t length) override {
    if (CGameServerConn* connection = app_->GetServerConnection()) connection->ReportNotifyFailure(id, data, length);
  }

 private:
  CGameFrameWnd* window_;
  CTableClient* app_;
  TableWindowHost* host_;
};
}  // namespace

void CGameFrameWnd::OnPacketReceived(WPARAM headWord, LPARAM bodyWord) {
  auto* head = reinterpret_cast<QefRecordHead*>(headWord);
  auto* body = reinterpret_cast<QefRecordBody*>(bodyWord);
  lastPacketTick_ = ::GetTickCount();
  CTableClient* app = App();
  TableWindowHost* host = Host();
  // The message words carry pointers to a record on the heap. With no application to take it, it
  // has to be freed here or it would leak; otherwise RelayPacket takes over head and body. The
  // target is on the stack and serves this one call.
  if (app == nullptr || host == nullptr) {
    QefFreeRecord(head, body);
    return;
  }
  WindowRelayTarget target(this, app, host);
  RelayPacket(head, body, target);
}

void CGameFrameWnd::OnTableReady() {
  CTableClient* app = App();
  GameFrame* root = app ? app->GetRootScene() : nullptr;
  if (root == nullptr) return;
  // The scene is made ready before the panel is searched for the advert bar. A panel without one
  // simply loads no page.
  root->OnTableReady();
  if (SubSystem* panel = root->GetSubSystem()) {
    if (auto* advert = dynamic_cast<AdvertBar*>(panel->FindByName("AdvertBar"))) advert->LoadAdvertPage();
  }
}

void CGameFrameWnd::StartNoticeDownload() {
  CTableClient* app = App();
  char path[64];
  // With game id 12 and room word 7 the request is for /notify/game/12.txt and the cache file is
  // 7_12.txt. The name is joined straight to the temp directory, so that string must end in a
  // separator. The result comes back to this window as kWmNoticeDownloaded.
  std::snprintf(path, sizeof(path), "/notify/game/%d.txt", app->GetGameId());
  char cache[MAX_PATH];
  std::snprintf(cache, sizeof(cache), "%s%d_%d.txt", Host()->GetTempDir().c_str(),
                app->GetRoomWord3(), app->GetGameId());
  notices_.Start(GetSafeHwnd(), app->GetRoomString148(), path, cache);
}

void CGameFrameWnd::OnNoticeDownloaded(WPARAM job) {
  std::string text;
  // A job that yields no text ends here quietly. Otherwise the local string outlives the call
  // below, as SendToPanel handles the event before it returns.
  if (!notices_.TakeText(job, &text)) return;
  QefLogWrite("system notice of %zu bytes downloaded", text.size());
  SendToPanel(App()->GetRootScene(), kEventNoticeText, text.c_str());
}

void CGameFrameWnd::OnClose() {
  CTableClient* app = App();
  GameFrame* root = app != nullptr ? app->GetRootScene() : nullptr;
  if (app == nullptr) {
    DestroyWindow();
    return;
  }
  // The scene carries the close rules; without one (a failed start) the
  // user leaves at once unless the server refuses.
  if (root == nullptr) {
    LeaveStep();
    return;
  }
  // The scene may answer false, and the window then stays open.
  if (root->OnWindowClose()) DestroyWindow();
}

void CGameFrameWnd::LeaveStep() {
  CTableClient* app = App();
  if (CGameServerConn* connection = app->GetServerConnection()) {
    std::string refusal;
    // Only a request that succeeds and brings a refusal text keeps the user here. A failed request
    // or an empty text lets the exit go on, so a dead connection cannot hold the window open.
    if (connection->RequestLeave(&refusal, app->GetUserId(), app->GetMySeat()) &&
        !refusal.empty()) {
      app->ShowNotice(refusal.c_str(), nullptr, 0, 5, 0, nullptr);
      return;
    }
  }
  // The report needs this window's handle, so it goes out before the window is destroyed; the
  // communication thread is stopped in between.
  Host()->SendHallReport(GetSafeHwnd());
  Host()->StopCommunicationThread();
  DestroyWindow();
}
