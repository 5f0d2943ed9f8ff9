// The advert control's link services over the running application
// (CGameApp): the own user id, the hall, the signed address and the URL
// opener.
//
// Win32 only.
#pragma once

#include "table/dialogs/web/LinkCommand.h"

class GameAppLinkServices : public LinkServices {
 public:
  int32_t UserId() override;
  bool IsOfflineMode() override;
  void PostToHall(uint32_t message, uintptr_t wParam) override;
  std::string BuildSignedUrl(const std::string& address, bool sign) override;
  void OpenUrlInThread(const std::string& address, bool sign) override;
};
