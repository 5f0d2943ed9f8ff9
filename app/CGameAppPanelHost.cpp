// The application's answers to the side panel: the table's base silver,
// the service host setting, the chat request, the chat links' domain test,
// the URL opener, the notice download and the safe-box dialogs' side.
#include <windows.h>

#include "app/CGameApp.h"
#include "client/CGameServerConn.h"
#include "app/ClientSafeBoxHost.h"
#include "client/CTableState.h"
#include "client/GameProtocol.h"
#include "engine/core/host/LumenvarWnd.h"
#include "table/dialogs/web/UrlFilter.h"

std::string CGameApp::ServiceHost() const {
  char host[128] = {};
  const std::string ini = GetIniPath();
  ::GetPrivateProfileStringA("Service", "Host", "service.localhost", host, sizeof(host), ini.c_str());
  return host;
}

int32_t CGameApp::BaseSilver() const {
  const CTableState* table = const_cast<CGameApp*>(this)->GetTableState();
  return table != nullptr ? table->GetBaseSilver() : 0;
}

void CGameApp::SendChat(const char* text) {
  if (CGameServerConn* connection = GetServerConnection()) connection->SendChatText(text);
}

bool CGameApp::IsUrlAllowed(const char* address) const {
  return address != nullptr && IsUrlAllowedByListFile(address, AdvertDomainFile());
}

void CGameApp::OpenUrlInThread(const char* address, bool sign) { OpenUrlInThread(address, sign ? 1 : 0); }

void CGameApp::StartNoticeDownload() {
  if (auto* window = dynamic_cast<GameMainWindow*>(GetMainWindow())) window->StartNoticeDownload();
}

SafeBoxHost* CGameApp::SafeBox() {
  if (safeBoxHost_ == nullptr) safeBoxHost_ = std::make_unique<ClientSafeBoxHost>(*this, GetServerConnection());
  return safeBoxHost_.get();
}
