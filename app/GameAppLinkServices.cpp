/*
 * Forwards the advert control's link requests to the running application, fetched anew for each
 * call that needs it. Without an application the user id is 0, the mode counts as offline,
 * addresses come back unsigned and nothing is opened.
 */
#include "app/GameAppLinkServices.h"

#include "app/CGameApp.h"

int32_t GameAppLinkServices::UserId() {
  CGameApp* app = CGameApp::Get();
  return app ? app->GetUserId() : 0;
}

bool GameAppLinkServices::IsOfflineMode() {
  CGameApp* app = CGameApp::Get();
  return app == nullptr || app->IsOfflineMode() != 0;
}

void GameAppLinkServices::PostToHall(uint32_t message, uintptr_t wParam) {
  CGameApp::PostToHallFrame(message, static_cast<WPARAM>(wParam), 0);
}

std::string GameAppLinkServices::BuildSignedUrl(const std::string& address, bool sign) {
  CGameApp* app = CGameApp::Get();
  return app ? app->BuildSignedUrl(address.c_str(), sign ? 1 : 0) : address;
}

void GameAppLinkServices::OpenUrlInThread(const std::string& address, bool sign) {
  if (CGameApp* app = CGameApp::Get()) app->OpenUrlInThread(address.c_str(), sign ? 1 : 0);
}
