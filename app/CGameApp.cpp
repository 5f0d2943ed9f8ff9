/*
 * Runs the game-independent life of the client: start-up, the server connection, the main window,
 * the exchange with the hall program and the restart at exit. InitInstance parses the command
 * line, starts the communication thread and then connects; the window is made by a separate call
 * afterwards. Wait texts go through the communication thread, so it has to run before a step can
 * show a failure. Hall traffic uses window messages, posted for short notices and sent with a time
 * limit for records. The replay subclass adds the replay file, its board, and the sound and
 * network-failure handling.
 */
#include "app/CGameApp.h"

#include "table/dialogs/replay/CMatchReplayRecorder.h"
#include "table/dialogs/replay/CReplayRecorder.h"

#include <mmsystem.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "client/ClientMessages.h"
#include "app/ClientResources.h"
#include "app/CommThread.h"
#include "client/CGameServerConn.h"
#include "client/ClientUtil.h"
#include "client/HallCipher.h"
#include "client/HallRecords.h"
#include "client/WebAddressOpen.h"
#include "engine/core/host/LumenvarWnd.h"
#include "net/QefKeySettings.h"
#include "net/QefLog.h"
#include "net/QefNet.h"
#include "platform/mfc/Dialog.h"
#include "table/dialogs/web/UrlQuery.h"
#include "table/frame/FrameDesktopWin32.h"
#include "table/view/CMainGameView.h"

namespace {

// Bounds each WM_COPYDATA send, so a hall that hangs holds the caller for 5 seconds at most.
constexpr DWORD kHallSendTimeoutMs = 5000;
constexpr DWORD kSignWaitMs = 6000;
// Includes the closing zero, which leaves 1023 characters for the address.
constexpr size_t kUrlJobText = 1024;

// The job of the address-opening worker: the main window and the address.
struct UrlOpenJob {
  // Windows handles carry 32 significant bits, so the window fits here in a 64-bit build too, and
  // the size stays 4 + 1024 = 1028.
  uint32_t window;
  char address[kUrlJobText];
};
static_assert(sizeof(UrlOpenJob) == 1028, "url job is 1028 bytes");

// A directory of that name counts as not found, and so does a path whose attributes can't be read.
bool FileExists(const std::string& path) {
  DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsWebAddress(const char* address) {
  return _strnicmp(address, "http://", 7) == 0 || _strnicmp(address, "https://", 8) == 0;
}

// Owns the job from the moment the thread starts. A successful post hands the job on with the
// message, so it must not be touched after that; when the window is gone or the post fails, it is
// freed here.
DWORD WINAPI OpenUrlThread(LPVOID param) {
  UrlOpenJob* job = static_cast<UrlOpenJob*>(param);
  ShellOpenWebAddress(job->address);
  HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(job->window));
  if (!::IsWindow(window) ||
      !::PostMessageA(window, kWmUrlOpened, reinterpret_cast<WPARAM>(job), 0)) {
    std::free(job);
  }
  return 0;
}

}  // namespace

CGameApp::CGameApp(const char* productName, int32_t defaultPort, int32_t major, int32_t minor)
    : CWinApp(nullptr),
      CGameClient(platform_),
      defaultPort_(defaultPort) {
  SetProductName(productName);
  SetVersion(major, minor);
  // Has to come before GetSkinIniPath, which builds its fallback path from the program directory.
  SetProgramDir(GetModuleDir());
  SetSmallScreen(::GetSystemMetrics(SM_CXSCREEN) <= 800);
  SetMatchMode(platform_.ReadIniInt(CGameClient::GetIniPath(), "Test", "IsMatch", 0) != 0);
  skinIniPath_ = GetSkinIniPath();
  // The order of this table is fixed by the colour getters, which read colours_ by index: entry 0
  // is AdvHeader, entry 6 is TitleText.
  struct Default {
    const char* key;
    uint32_t colour;
  } defaults[7] = {{"AdvHeader", RGB(8, 88, 53)},   {"AdvText", 0},
                   {"AdvBk", RGB(225, 241, 229)},    {"AdvGrid", RGB(216, 230, 217)},
                   {"PlayerViewHeader", 0},          {"PlayerViewText", 0},
                   {"TitleText", 0}};
  for (int i = 0; i < 7; ++i) {
    // With no skin file the text stays empty, and the built-in colour goes to the parser beside
    // it.
    std::string text = skinIniPath_.empty()
                           ? std::string()
                           : platform_.ReadIniString(skinIniPath_, "CommColors",
                                                     defaults[i].key, "", 257);
    colours_[i] = ParseColorText(text.c_str(), defaults[i].colour);
  }
}

// Withdraws the two services only where this object is still the registered one, and does so
// before the window goes. mainWindow_ may also be a window whose creation failed, since
// CreateMainWindow stores it first.
CGameApp::~CGameApp() {
  if (GetBoxServices() == this) SetBoxServices(nullptr);
  if (GetShareServices() == this) SetShareServices(nullptr);
  delete mainWindow_;
  mainWindow_ = nullptr;
}

// Null when there is no application object or when it is of another class.
CGameApp* CGameApp::Get() { return dynamic_cast<CGameApp*>(AfxGetApp()); }

// Keeps the closing backslash, so callers append names directly: "C:\Game\play.exe" gives
// "C:\Game\". A path without a slash gives an empty string.
std::string CGameApp::GetModuleDir() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, sizeof(path));
  std::string dir = path;
  size_t slash = dir.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : dir.substr(0, slash + 1);
}

// The result of the creation is not looked at, because it also fails when the directory already
// exists; the path is returned either way.
std::string CGameApp::GetTempDir() const {
  std::string dir = GetProgramDir() + "temp\\";
  ::CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

// The file named in the ini wins if it exists, then skins\skin.ini beside the program. An empty
// result means no skin, and the constructor then uses its built-in colours.
std::string CGameApp::GetSkinIniPath() {
  std::string named = platform_.ReadIniString(CGameClient::GetIniPath(), "SKIN", "Path", "", 259);
  if (!named.empty() && FileExists(named)) return named;
  std::string fallback = GetProgramDir() + "skins\\skin.ini";
  return FileExists(fallback) ? fallback : std::string();
}

std::string CGameApp::GetHallIniPath() { return GetHallDirectory() + "ZazaZuro.ini"; }

bool CGameApp::StartCommThread(const WaitDialogSettings& settings) {
  if (CommThreadControl::Start(settings)) return true;
  ::MessageBoxA(nullptr, "通讯线程创建失败。", nullptr, MB_OK | MB_ICONSTOP);
  return false;
}

void CGameApp::StopCommThread() { CommThreadControl::Stop(); }

// A null text means "hide" to the communication thread. A null text with show set is therefore
// turned into an empty one, so that it does not hide the window by accident.
void CGameApp::ShowWaitText(const char* text, int show) {
  CommThreadControl::ShowWaitText(show ? (text ? text : "") : nullptr, 0);
}

void CGameApp::ShowWaitTextFor(const char* text, int seconds) {
  CommThreadControl::ShowWaitText(text ? text : "", seconds);
}

BOOL CGameApp::InitInstance() {
  QefLogInit("Game", 0xA001D);
  // The installation keys (the key file beside the program): the hall
  // exchange and the connection use them. Without all of them the program
  // ends as soon as it can say so.
  std::string keyFaults;
  const std::string keyFile = GetProgramDir() + kQefKeySettingsFileName;
  const bool keysLoaded = QefLoadKeySettingsFile(keyFile.c_str(), &keyFaults);
  if (!ParseHallCommandLine(::GetCommandLineA())) {
    QefLogWrite("the command line names too few fields; the program ends");
    AskToStartHall();
    return FALSE;
  }
  // Port 0 means that none was given; the default comes from the constructor, 21660 for
  // CCardGameApp.
  if (GetServerPort() == 0) Start().port = defaultPort_;
  if (!QefRegisterSocketWindowClass()) {
    QefLogWrite("the socket window class could not be registered");
  }
  if (!AfxSocketInit()) {
    ::MessageBoxA(nullptr, "Windows通信端口初始化失败。", nullptr, MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  // ConnectGameServer and EndWithoutKeys both report through the wait text, so the thread that
  // shows it starts ahead of them.
  WaitDialogSettings settings;
  settings.skinIniPath = skinIniPath_;
  settings.hallWindow = HallWindow();
  settings.offline = IsOfflineMode() != 0;
  settings.signs = &signs_;
  if (!StartCommThread(settings)) return FALSE;
  if (!keysLoaded) {
    EndWithoutKeys(keyFile, keyFaults);
    return FALSE;
  }
  return ConnectGameServer() ? TRUE : FALSE;
}

// Blocks the calling thread for 2 seconds so that the text can be read. The report carries no
// window because the main window is made only after InitInstance has succeeded.
void CGameApp::EndWithoutKeys(const std::string& keyFile, const std::string& faults) {
  QefLogWrite("the key settings %s lack %s; the program ends", keyFile.c_str(), faults.c_str());
  const char* text = IsMatch() ? "比赛程序初始化失败!" : "游戏程序初始化失败!";
  QefLogWrite("%s", text);
  ShowWaitText(text, 1);
  ::Sleep(2000);
  SendHallReport(nullptr);
}

// The restart comes last, when the socket window class is unregistered and the communication
// thread has been stopped.
int CGameApp::ExitInstance() {
  QefLogShutdown();
  QefUnregisterSocketWindowClass();
  StopCommThread();
  // The program starts again as it ends (after the network failure); the
  // restart runs here rather than in the destructor, where it could not
  // reach the class's own process start.
  if (restartPending_) RestartSelf();
  return 0;
}

void CGameApp::AskToStartHall() {
  int answer = ::MessageBoxA(nullptr,
                             "该程序必须从游戏大厅中启动,是否启动游戏大厅？\r\n\r\n(frame2.0)",
                             nullptr, MB_YESNO | MB_ICONINFORMATION);
  if (answer == IDYES) StartHall();
}

// Offline mode counts as success without a connection. Otherwise the order matters: proxy
// settings, codec and notify thread are all set before Connect. Each failure shows its text for 2
// or 3 seconds, reports to the hall and returns false, which ends the start-up.
bool CGameApp::ConnectGameServer() {
  if (IsOfflineMode()) return true;
  CGameServerConn* connection = GetServerConnection();
  if (connection == nullptr) return false;
  ShowWaitText("正在连接游戏服务器......", 1);
  connection->LoadProxySettings(GetHallIniPath());
  connection->InitCodec();
  connection->SetNotifyThread(CommThreadControl::ThreadId());
  // Set to 1 by Connect when the proxy, not the game server, was the obstacle; it only selects the
  // message.
  int proxyFailed = 0;
  std::string address = GetServerAddress();
  if (!connection->Connect("", address.c_str(), GetServerPort(), &proxyFailed)) {
    char text[256];
    if (proxyFailed == 1) {
      std::snprintf(text, sizeof(text), "无法连接代理服务器【%s】，请检查设置是否正确。",
                    connection->GetProxyHost().c_str());
    } else {
      std::snprintf(text, sizeof(text), "无法连接游戏服务器，请稍后再试。");
    }
    QefLogWrite("%s", text);
    ShowWaitText(text, 1);
    ::Sleep(2000);
    SendHallReport(nullptr);
    return false;
  }
  std::string error;
  int32_t major = 0, minor = 0;
  if (!connection->CheckVersion(&error, &major, &minor)) {
    // Stored before SendHallReport, which copies both numbers into its record for the hall.
    SetRequiredVersion(major, minor);
    QefLogWrite("version check failed: %s", error.c_str());
    ShowWaitText(error.c_str(), 1);
    ::Sleep(3000);
    SendHallReport(nullptr);
    return false;
  }
  ShowWaitText(nullptr, 0);
  return true;
}

HWND CGameApp::GetMainHwnd() const {
  return mainWindow_ ? mainWindow_->GetSafeHwnd() : nullptr;
}

// Makes the window, attaches the root scene, shows the window and reports it to the hall. The
// brief switch to topmost and back near the end lifts it above the other windows without leaving
// it pinned there.
bool CGameApp::CreateMainWindow() {
  SetRegistryKey(GetGameTitle().c_str());
  // Full screen width, but two caption bars less in height: 1080 with a 23-pixel caption gives
  // 1034.
  RECT rect = {0, 0, ::GetSystemMetrics(SM_CXSCREEN),
               ::GetSystemMetrics(SM_CYSCREEN) - 2 * ::GetSystemMetrics(SM_CYCAPTION)};
  CLumenvarWnd* window = NewMainWindow();
  if (window == nullptr) return false;
  // Stored before Create, so that the destructor also deletes a window that could not be created.
  mainWindow_ = window;
  m_pMainWnd = window;
  std::string title = GetGameTitle();
  if (!window->Create(title.c_str(), WS_MINIMIZE | WS_MAXIMIZE | WS_CLIPCHILDREN | WS_SYSMENU, 0,
                      rect, nullptr)) {
    QefLogWrite("the main window could not be made");
    return false;
  }
  SetBoxServices(this);
  SetShareServices(this);
  GameFrame* root = CreateRootScene();
  // Host and desktop are set before Initialize hands the scene to the engine. A null scene is
  // allowed and skips this step.
  if (root != nullptr) {
    root->SetHost(this);
    root->SetDesktop(
        std::make_unique<FrameDesktopWin32>(window->GetSafeHwnd(), HallWindow(), GetLinkServices()));
  }
  window->Initialize(root, nullptr);
  // The scene is the application's root only once the engine took it.
  SetRootScene(window->GetRootScene() == root ? root : nullptr);
  HWND hwnd = window->GetSafeHwnd();
  ::ShowWindow(hwnd, SW_SHOWNORMAL);
  ::SetForegroundWindow(hwnd);
  ::UpdateWindow(hwnd);
  HICON icon = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_PROGRAM));
  if (icon != nullptr) ::SendMessageA(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  ::SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ::SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  NotifyFrameCreated(hwnd);
  return true;
}

void CGameApp::PostToMainWindow(UINT message) {
  if (HWND hwnd = GetMainHwnd()) ::PostMessageA(hwnd, message, 0, 0);
}

void CGameApp::EnterGame() {
  if (IsMatch()) {
    EnterMatch();
  } else {
    EnterGameTable();
  }
}

// A failure shows the reason for 2 seconds and then posts WM_CLOSE, so the program ends through
// its window's message queue and not from inside this call.
bool CGameApp::EnterMatch() {
  if (IsOfflineMode()) return true;
  CGameServerConn* connection = GetServerConnection();
  std::string error;
  if (connection == nullptr || !connection->EnterMatch(&error)) {
    ShowWaitText(error.c_str(), 1);
    ::Sleep(2000);
    PostToMainWindow(WM_CLOSE);
    return false;
  }
  ShowWaitText(nullptr, 0);
  return true;
}

// Fails the same way as EnterMatch, and also writes the reason to the log.
bool CGameApp::EnterGameTable() {
  if (IsOfflineMode()) return true;
  CGameServerConn* connection = GetServerConnection();
  std::string error;
  if (connection == nullptr || !connection->EnterTable(&error)) {
    QefLogWrite("table entry failed: %s", error.c_str());
    ShowWaitText(error.c_str(), 1);
    ::Sleep(2000);
    PostToMainWindow(WM_CLOSE);
    return false;
  }
  ShowWaitText(nullptr, 0);
  // The network-speed report of a table entered outside a match.
  if (auto* window = dynamic_cast<GameMainWindow*>(mainWindow_)) window->StartLatencyTimer();
  return true;
}

// The notice has to go out first, since it needs the connection that the next step closes.
void CGameApp::LeaveTable() {
  if (CGameServerConn* connection = GetServerConnection()) {
    connection->SendLeaveNotice(GetUserId(), GetMySeat());
  }
  CloseServerConnection();
}

void CGameApp::CloseServerConnection() {
  if (CGameServerConn* connection = GetServerConnection()) connection->Close();
}

bool CGameApp::HallAlive() const {
  return !IsOfflineMode() && ::IsWindow(HallWindow());
}

// The communication thread gets its target window even when there is no hall. The hall is told the
// user id in a match and its own table number otherwise, each under a separate message.
void CGameApp::NotifyFrameCreated(HWND window) {
  CommThreadControl::SetTarget(window);
  if (!HallAlive()) return;
  if (IsMatch()) {
    ::PostMessageA(HallWindow(), kWmHallMatchWindow, reinterpret_cast<WPARAM>(window),
                   GetUserId());
  } else {
    ::PostMessageA(HallWindow(), kWmHallGameWindow, reinterpret_cast<WPARAM>(window),
                   GetHallTable());
  }
}

// Silent while a restart is pending, so a lost connection that leads to a restart is not reported.
// The record lies on the stack, which is fine for WM_COPYDATA because it is sent, not posted, and
// the system copies the data across.
void CGameApp::SendHallReport(HWND window) {
  if (restartPending_ || IsOfflineMode()) return;
  if (!::IsWindow(HallWindow())) return;
  HallReportRecord report = {};
  report.window = HandleToULong(window);
  report.userId = GetUserId();
  report.field6 = GetHallTable();
  report.seat = GetMySeat();
  report.requiredMajor = requiredMajor_;
  report.table = GetMyTable();
  report.lostWhileRunning = lostWhileRunning_ ? 1 : 0;
  report.gameId = GetGameId();
  report.requiredMinor = requiredMinor_;
  COPYDATASTRUCT cds = {};
  // A loss during play is marked twice: in the record and by this separate data code.
  cds.dwData = lostWhileRunning_ ? kHallReportLost : kHallReport;
  cds.cbData = sizeof(report);
  cds.lpData = &report;
  DWORD_PTR result = 0;
  ::SendMessageTimeoutA(HallWindow(), WM_COPYDATA, reinterpret_cast<WPARAM>(window),
                        reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, kHallSendTimeoutMs,
                        &result);
}

// Returns 0 only when the hall window does not exist; 1 means that the request was sent off, not
// that the hall answered it.
int CGameApp::AskHallToOpenUrl(const char* address, int32_t kindWord) {
  if (!::IsWindow(HallWindow())) return 0;
  HallUrlRequest request = {};
  request.window = HandleToULong(GetMainHwnd());
  request.userId = GetUserId();
  request.gameId = GetGameId();
  request.field2 = Start().field2;
  request.kindWord = kindWord;
  // The record starts zeroed, so a null address leaves the url empty, and the bytes after a short
  // one stay 0.
  if (address != nullptr) {
    size_t n = WholeCharPrefix(address, std::strlen(address), kHallUrlMax);
    std::memcpy(request.url, address, n);
  }
  // The encrypted copy must live until the send returns, because cds points into it.
  std::vector<uint8_t> wire = EncryptHallRecord(&request, kHallUrlPlainSize);
  COPYDATASTRUCT cds = {};
  cds.dwData = kHallOpenUrl;
  cds.cbData = static_cast<DWORD>(wire.size());
  cds.lpData = wire.data();
  DWORD_PTR result = 0;
  ::SendMessageTimeoutA(HallWindow(), WM_COPYDATA, reinterpret_cast<WPARAM>(GetMainHwnd()),
                        reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, kHallSendTimeoutMs,
                        &result);
  return 1;
}

// Opens a request under a token, posts the token to the hall and waits up to 6 seconds for the
// answer filed under it. The calling thread blocks meanwhile. The hall gets the wait window as the
// place to reply to, not the main window. Without a hall, or when the post fails, the sign is
// empty.
std::string CGameApp::RequestHallSign() {
  if (!HallAlive()) return {};
  CWaitCursor wait;
  uint32_t token = signs_.Open(GetUserId());
  HWND dialog = CommThreadControl::WaitWindow();
  if (!::PostMessageA(HallWindow(), kWmHallGetSign, reinterpret_cast<WPARAM>(dialog), token)) {
    return {};
  }
  return signs_.Wait(token, kSignWaitMs);
}

// With sign 0 the address comes back unchanged and the hall is not asked. Otherwise user 7 with
// the sign "a=b" adds "uid=7&sign=a%3Db" to the query.
std::string CGameApp::BuildSignedUrl(const char* address, int sign) {
  std::string url = address ? address : "";
  if (!sign) return url;
  // The sign is the hall's text: its "&", "=" and "%" would change the
  // query, so it goes in percent-encoded.
  std::string hallSign = PercentEncodeQueryValue(RequestHallSign());
  std::string encoded;
  for (char c : hallSign) encoded += c == '=' ? std::string("%3D") : std::string(1, c);
  char query[320];
  std::snprintf(query, sizeof(query), "uid=%d&sign=%s", GetUserId(), encoded.c_str());
  return AppendUrlQuery(url, query);
}

// Only the opening itself runs in the worker. The sign is fetched on the calling thread, which can
// take up to 6 seconds, hence the wait cursor and the text shown first.
void CGameApp::OpenUrlInThread(const char* address, int sign) {
  if (address == nullptr || !IsWebAddress(address)) {
    QefLogWrite("an address that is not http or https was not opened");
    return;
  }
  CWaitCursor wait;
  // The first 32 characters of the address, never half a GBK character.
  char text[128];
  std::snprintf(text, sizeof(text), "正在打开%s...", FirstChars(address, 32).c_str());
  ShowWaitTextFor(text, 15);
  UrlOpenJob* job = static_cast<UrlOpenJob*>(std::calloc(1, sizeof(UrlOpenJob)));
  if (job == nullptr) return;
  job->window = HandleToULong(GetMainHwnd());
  std::string url = BuildSignedUrl(address, sign);
  // Copies at most 1023 characters; calloc has zeroed the job, so the last byte always ends the
  // text.
  std::strncpy(job->address, url.c_str(), kUrlJobText - 1);
  HANDLE thread = ::CreateThread(nullptr, 0, OpenUrlThread, job, 0, nullptr);
  // Without a thread nobody else will free the job. Once the thread runs, the job is no longer
  // this method's, and closing the handle afterwards does not stop the thread.
  if (thread == nullptr) {
    std::free(job);
    return;
  }
  ::CloseHandle(thread);
}

// Finds the hall by its window class, so it works without a hall window from the command line.
BOOL CGameApp::PostToHallFrame(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND frame = ::FindWindowA(kHallFrameClass, nullptr);
  if (frame == nullptr) return 0;
  return ::PostMessageA(frame, message, wParam, lParam);
}

// The path is passed as the application, so the command line can stay empty. Both returned handles
// are closed at once, which leaves the new process running.
int CGameApp::StartHall() {
  std::string path = ::GetHallExePath(platform_);
  if (path.empty()) return 0;
  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION pi = {};
  char empty[1] = {0};
  if (!::CreateProcessA(path.c_str(), empty, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi)) {
    return 0;
  }
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  return 1;
}

// Quotes the program's own path so that blanks in it do not split it: "C:\My Game\play.exe"
// followed by the argument.
int CGameApp::RunSelfWithArgument(const char* text) {
  Start().field9 = 1;
  Start().myTable = 0;
  char self[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, self, sizeof(self));
  std::string line = std::string("\"") + self + "\" " + (text ? text : "");
  return LaunchRestart(line);
}

int CGameApp::LaunchRestart(const std::string& line) {
  char self[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, self, sizeof(self));
  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOWMAXIMIZED;
  PROCESS_INFORMATION pi = {};
  // CreateProcess takes a writable buffer, so the line is copied and closed with its own zero.
  std::vector<char> command(line.begin(), line.end());
  command.push_back('\0');
  // The program file is the application: with none the system would take
  // the quoted fields for the file to run.
  if (!::CreateProcessA(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi)) {
    return 0;
  }
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  return 1;
}

bool CGameApp::HasMainWindow() const { return GetMainHwnd() != nullptr; }

void CGameApp::ShowMessageBox(const char* text) {
  ::MessageBoxA(GetMainHwnd(), text ? text : "", nullptr, MB_OK);
}

void CGameApp::ForwardToHall(int32_t word) {
  if (!HallAlive()) return;
  ::PostMessageA(HallWindow(), kWmHallForwardNotify, reinterpret_cast<WPARAM>(GetMainHwnd()),
                 word);
}

// A main window of another class, or none at all, is left alone.
void CGameApp::ClearActiveTableFlag() {
  if (auto* window = dynamic_cast<GameMainWindow*>(mainWindow_)) window->ClearActiveTable();
}

void CGameApp::BringMainWindowToFront() {
  if (HWND hwnd = GetMainHwnd()) ::SetForegroundWindow(hwnd);
}

// Holds the calling thread for 5 seconds. The second ShowWaitText hides the text, since show is 0
// and the text is then ignored.
void CGameApp::ShowTextAndClose(const char* text) {
  ShowWaitText(text, 1);
  ::Sleep(5000);
  ShowWaitText(text, 0);
  PostToMainWindow(WM_CLOSE);
}

void CGameApp::SetMainWindowTitle(const char* title) {
  if (HWND hwnd = GetMainHwnd()) ::SetWindowTextA(hwnd, title ? title : "");
}

void CGameApp::RegisterReplayFileType() {
  std::string hall = GetHallDirectory();
  std::string icon = hall + "share\\Image\\common\\replayico.ico";
  std::string player = hall + "Replayer.exe";
  RegisterFileType(".zqrep", "ZqReplay", "Pendrel存盘文件", icon.c_str(), player.c_str());
}

// Writes the chain the shell follows from a file to its program: ".zqrep" names "ZqReplay", and
// the keys below that hold the icon and the open command. For a player C:\Hall\Replayer.exe the
// command is "C:\Hall\Replayer.exe" "%1", where the shell puts the file in for %1.
void CGameApp::RegisterFileType(const char* extension, const char* typeName,
                                const char* description, const char* icon,
                                const char* player) {
  // The player gets the file as one quoted argument.
  std::string command = std::string("\"") + player + "\" \"%1\"";
  std::string iconKey = std::string(typeName) + "\\DefaultIcon";
  std::string commandKey = std::string(typeName) + "\\Shell\\Open\\Command";
  struct Entry {
    const char* key;
    const char* value;
  } entries[] = {{extension, typeName},
                 {typeName, description},
                 {iconKey.c_str(), icon},
                 {commandKey.c_str(), command.c_str()}};
  for (const Entry& e : entries) {
    HKEY key = nullptr;
    if (::RegCreateKeyExA(HKEY_CLASSES_ROOT, e.key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                          nullptr) != ERROR_SUCCESS) {
      // A key that can't be opened or created, for example for lack of rights, does not stop the
      // remaining ones.
      continue;
    }
    // Closes the key at the end of each pass. The holder is new and empty, so Attach has nothing
    // to close first and takes the key.
    RegistryKeyHolder holder;
    holder.Attach(key);
    ::RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(e.value),
                     static_cast<DWORD>(std::strlen(e.value) + 1));
  }
}

// --- CReplayGameApp ---

void CReplayGameApp::ParseReplayCommandLine() {
  // Quotes become blanks, so quoted and plain paths are handled alike. From "C:\G\play.exe"
  // "D:\a.zqrep" the trimmed line loses the program's own path and leaves D:\a.zqrep.
  std::string line = ::GetCommandLineA();
  for (char& c : line) {
    if (c == '"') c = ' ';
  }
  auto trim = [](std::string s) {
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return std::string();
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
  };
  line = trim(line);
  char self[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, self, sizeof(self));
  size_t selfLength = std::strlen(self);
  if (line.find(self) != std::string::npos && line.size() >= selfLength) {
    line = trim(line.substr(selfLength));
  }
  // Everything left must be the name of one existing file. Other arguments fail this test and
  // leave both the mode and the path as they were.
  if (line.empty() || !FileExists(line)) return;
  // Case counts here: "A.ZQREP" does not switch replay mode on, though its path is still stored.
  if (line.size() >= 5 && line.compare(line.size() - 5, 5, "zqrep") == 0) SetReplayMode(true);
  replayFilePath_ = line;
}

// Picks the recorder class by kind and sets it up on the view; a null view gives null. The
// platform object is made once and kept by the application, because the boards get only a plain
// pointer to it.
ReplayBoard* CReplayGameApp::MakeReplayBoard(SceneObject* view) {
  if (view == nullptr) return nullptr;
  if (!replayPlatform_) replayPlatform_ = std::make_unique<ReplayPlatformWin32>(GetIniPath());
  // In replay mode the file's byte 5 names the variant; a live table
  // records its own kind.
  bool match = IsMatch() != 0;
  if (IsReplayMode()) {
    match = false;
    if (std::FILE* f = std::fopen(replayFilePath_.c_str(), "rb")) {
      unsigned char head[6] = {};
      // Needs all six bytes. A file that is shorter or can't be opened counts as an ordinary
      // table, not a match.
      if (std::fread(head, 1, sizeof head, f) == sizeof head) match = head[5] != 0;
      std::fclose(f);
    }
  }
  CReplayBoard* board = match ? static_cast<CReplayBoard*>(new CMatchReplayRecorder(this, replayPlatform_.get()))
                              : new CReplayRecorder(this, replayPlatform_.get());
  view->Attach(board);
  board->SetTableView(dynamic_cast<CardTableView*>(view));
  board->SetTopLayer();
  board->SetZ(10000.0);
  board->SetMaxStepDelay(5000);
  return board;
}

void CGameApp::OnStartAccepted() {
  if (CMainGameView* view = GetMainGameView()) view->StopIdleKickTimer();
}

// Clears the table on screen before the notice appears. The pending mark has two effects:
// SendHallReport stays silent, and ExitInstance starts the program again.
void CReplayGameApp::OnNetworkFailure() {
  if (IsOfflineMode()) return;
  if (CMainGameView* view = GetMainGameView()) {
    view->ClearTable();
    view->RefreshSeatControls();
  }
  SetRestartPending();
  ShowNoticeEx("您的网络出现了异常，请重新登录大厅。", 10, 0, nullptr);
}

void CReplayGameApp::PlaySoundResource(int id, UINT flags) {
  if (GetSoundEffectFlag() != 0) PlayWave(id, flags);
}

void PlayWaveResource(int id, UINT flags) {
  HMODULE module = ::GetModuleHandleA(nullptr);
  HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(id), "sound");
  if (found == nullptr) {
    ::sndPlaySoundA(nullptr, 0);
    return;
  }
  // Resource memory stays valid as long as the module is loaded, so nothing is freed here, and a
  // wave played asynchronously can go on reading it after the return.
  HGLOBAL loaded = ::LoadResource(module, found);
  const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
  if (bytes == nullptr) {
    ::sndPlaySoundA(nullptr, 0);
    return;
  }
  ::sndPlaySoundA(static_cast<LPCSTR>(bytes), flags | SND_MEMORY | SND_NODEFAULT);
}

// The leading :: selects the free function; without it the method would call itself without end.
void CGameApp::FlashMainWindow() { ::FlashMainWindow(); }

void CGameApp::ShowInformationBox(const char* text) {
  AfxMessageBox(text != nullptr ? text : "", MB_ICONINFORMATION);
}

void FlashMainWindow() {
  CWnd* main = AfxGetMainWnd();
  if (main == nullptr || main->GetSafeHwnd() == nullptr) return;
  // A window already in front is left alone.
  if (::GetForegroundWindow() != main->GetSafeHwnd()) ::FlashWindow(main->GetSafeHwnd(), TRUE);
}

// The handle is forgotten even when closing fails, so it is never closed twice. An empty holder
// reports success.
LONG RegistryKeyHolder::Close() {
  if (key_ == nullptr) return ERROR_SUCCESS;
  LONG result = ::RegCloseKey(key_);
  key_ = nullptr;
  return result;
}

// If closing the old key fails, the new one is not taken and the caller still has to close it.
LONG RegistryKeyHolder::Attach(HKEY key) {
  LONG result = Close();
  if (result == ERROR_SUCCESS) key_ = key;
  return result;
}
