/*
 * Carries out what the safe-box dialogs ask for, through the server connection or the running game
 * application. With a null connection the four server requests return false, while notices,
 * settings and pages still work, as they go through app_. Balance and challenge are first received
 * in a local reply and handed to the caller only after success, so a failed query leaves those
 * outputs untouched.
 */
#include "app/ClientSafeBoxHost.h"

#include "app/CGameClient.h"
#include "client/CGameServerConn.h"
#include "client/ClientPlatform.h"
#include "client/GameProtocol.h"
#include "engine/core/util/FileUtil.h"
#include "table/frame/GameFrame.h"

bool ClientSafeBoxHost::QuerySafeBox(std::string* text, int32_t* balance) {
  if (connection_ == nullptr) return false;
  SafeBoxReply reply = {};
  if (!connection_->QuerySafeBox(text, &reply)) return false;
  *balance = reply.balance;
  return true;
}

// A non-zero answer from the connection counts as success. The amount goes on as the caller's own
// pointer, so the connection can change it; a withdrawal passes only the value.
bool ClientSafeBoxHost::SaveToSafeBox(std::string* text, int32_t* amount, int32_t* resultCode) {
  return connection_ != nullptr && connection_->DepositSilver(text, amount, resultCode) != 0;
}

bool ClientSafeBoxHost::TakeFromSafeBox(std::string* text, int32_t amount, int32_t keyPadValue) {
  return connection_ != nullptr && connection_->WithdrawSilver(text, amount, keyPadValue) != 0;
}

// resultCode is handed straight to the connection, so unlike challenge it can be set even when the
// query fails. With no connection neither is touched.
bool ClientSafeBoxHost::QueryProtectPassword(std::string* text, int32_t* challenge, int32_t* resultCode) {
  if (connection_ == nullptr) return false;
  ProtectionReply reply = {};
  if (!connection_->QueryProtection(text, &reply, resultCode)) return false;
  *challenge = reply.challenge;
  return true;
}

void ClientSafeBoxHost::ShowNotice(const char* text, const EventRecord* ok, int seconds, int flags,
                                   const char* picture) {
  // Only the first two of the four words carry the event, its target and code; the others stay 0.
  // Without an event the application gets null rather than a block of zeros.
  int32_t command[4] = {0, 0, 0, 0};
  if (ok != nullptr) {
    command[0] = static_cast<int32_t>(ok->target);
    command[1] = static_cast<int32_t>(ok->code);
  }
  app_.ShowNotice(text, ok != nullptr ? command : nullptr, 0, seconds, flags, picture);
}

void ClientSafeBoxHost::ShowWaitText(const char* text, bool show) { app_.ShowWaitText(text, show ? 1 : 0); }

bool ClientSafeBoxHost::TransfersAllowed() const { return app_.HasRoomOptionEx1000000() != 0; }

std::string ClientSafeBoxHost::GameTitle() const { return app_.GetGameTitle(); }

std::string ClientSafeBoxHost::PathOf(SettingsFile file) {
  return file == SettingsFile::kUser ? app_.GetUserDataPath() : app_.GetIniPath();
}

std::string ClientSafeBoxHost::ReadSetting(SettingsFile file, const char* section, const char* key) {
  return app_.Platform().ReadIniString(PathOf(file), section, key, "", 1023);
}

bool ClientSafeBoxHost::WriteSetting(SettingsFile file, const char* section, const char* key,
                                     const std::string& value) {
  // The path is fetched once, so the folder that is made and the file that is written belong
  // together. The folder call's result is not looked at: the write alone decides what is returned.
  const std::string path = PathOf(file);
  // The per-user file lives in the hall's users folder, which the hall may
  // not have made yet: the system's ini writer makes no folders.
  if (file == SettingsFile::kUser) CreateDirectoryTree(path.c_str(), 1);
  return app_.Platform().WriteIniString(path, section, key, value.c_str());
}

std::string ClientSafeBoxHost::PayUrl() { return app_.GetPayUrl(); }

void ClientSafeBoxHost::OpenPage(const std::string& address) {
  // Without a root scene or its host the request is dropped silently.
  GameFrame* root = app_.GetRootScene();
  if (root != nullptr && root->GetHost() != nullptr) root->GetHost()->OpenPage(address);
}
