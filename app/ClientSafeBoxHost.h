// The application's side of the safe-box dialogs: the four requests over
// the server connection, notices through the root scene, the wait text,
// the room's transfer option, the game title, the program ini and the
// per-user file, the pay page through the hall.
//
// Portable. User-interface thread only.
#pragma once

#include "table/dialogs/safebox/SafeBoxHost.h"

class CGameClient;
class CGameServerConn;

class ClientSafeBoxHost : public SafeBoxHost {
 public:
  // The connection may be null (no requests are made then).
  ClientSafeBoxHost(CGameClient& app, CGameServerConn* connection) : app_(app), connection_(connection) {}

  bool QuerySafeBox(std::string* text, int32_t* balance) override;
  bool SaveToSafeBox(std::string* text, int32_t* amount, int32_t* resultCode) override;
  bool TakeFromSafeBox(std::string* text, int32_t amount, int32_t keyPadValue) override;
  bool QueryProtectPassword(std::string* text, int32_t* challenge, int32_t* resultCode) override;
  void ShowNotice(const char* text, const EventRecord* ok, int seconds, int flags,
                  const char* picture) override;
  void ShowWaitText(const char* text, bool show) override;
  bool TransfersAllowed() const override;
  std::string GameTitle() const override;
  std::string ReadSetting(SettingsFile file, const char* section, const char* key) override;
  bool WriteSetting(SettingsFile file, const char* section, const char* key,
                    const std::string& value) override;
  std::string PayUrl() override;
  void OpenPage(const std::string& address) override;

 private:
  std::string PathOf(SettingsFile file);

  CGameClient& app_;
  CGameServerConn* connection_;
};
