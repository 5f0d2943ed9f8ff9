// The application's answers to the side panel: the per-user file, the
// service host setting, the chat request, the URL opener, the notice
// download and the safe-box requests.
#include <windows.h>

#include "client/CGameApp.h"
#include "client/CGameServerConn.h"
#include "client/GameProtocol.h"
#include "engine/core/host/LumenvarWnd.h"

// The const_cast is needed because GetUserDataPath is not a const member, while this question is
// asked through a const one.
std::string CGameApp::UserDataPath() const { return const_cast<CGameApp*>(this)->GetUserDataPath(); }

// A missing key gives the default host. The buffer takes 127 characters and the terminating zero,
// so a longer entry is cut.
std::string CGameApp::ServiceHost() const {
  char host[128] = {};
  const std::string ini = GetIniPath();
  ::GetPrivateProfileStringA("Service", "Host", "service.localhost", host, sizeof(host), ini.c_str());
  return host;
}

void CGameApp::SendChat(const char* text) {
  if (CGameServerConn* connection = GetServerConnection()) connection->SendChatText(text);
}

// The int argument selects the other overload. Passing sign on as a bool would call this same
// function again without end.
void CGameApp::OpenUrlInThread(const char* address, bool sign) { OpenUrlInThread(address, sign ? 1 : 0); }

// dynamic_cast gives null both for no window and for a window of another type, and either way
// nothing is started.
void CGameApp::StartNoticeDownload() {
  if (auto* window = dynamic_cast<GameMainWindow*>(GetMainWindow())) window->StartNoticeDownload();
}

// Both outputs are written on success only, so the caller must test the answer before using them.
// The result text is dropped.
bool CGameApp::QuerySafeBox(int32_t* balance, int32_t* challenge) {
  CGameServerConn* connection = GetServerConnection();
  SafeBoxReply reply = {};
  std::string text;
  if (connection == nullptr || !connection->QuerySafeBox(&text, &reply)) return false;
  *balance = reply.balance;
  // The protocol's word 2 carries the silver; the challenge comes with
  // the protection query.
  *challenge = 0;
  return true;
}

// Without a connection, *error stays as the caller set it.
bool CGameApp::SaveSilver(int32_t amount, std::string* error) {
  CGameServerConn* connection = GetServerConnection();
  if (connection == nullptr) return false;
  int32_t moved = amount, code = 0;
  return connection->DepositSilver(error, &moved, &code) != 0;
}

bool CGameApp::TakeSilver(int32_t amount, int32_t keyPadResult, std::string* error) {
  CGameServerConn* connection = GetServerConnection();
  return connection != nullptr && connection->WithdrawSilver(error, amount, keyPadResult) != 0;
}

// The result text and code stay here; the caller learns just success or failure.
bool CGameApp::QueryProtection(int32_t* challenge) {
  CGameServerConn* connection = GetServerConnection();
  ProtectionReply reply = {};
  std::string text;
  int32_t code = 0;
  if (connection == nullptr || !connection->QueryProtection(&text, &reply, &code)) return false;
  *challenge = reply.challenge;
  return true;
}
