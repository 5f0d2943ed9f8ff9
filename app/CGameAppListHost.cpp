// The application's answers to the side panel's lists: the seat and
// looker-on records, the card-watch request, the skin colours,
// the score history and the advert settings.
#include <windows.h>

#include "app/CGameApp.h"
#include "client/CGameServerConn.h"
#include "client/ClientUtil.h"

namespace {
constexpr int32_t kMostSeats = 8;
constexpr int32_t kLookerOnSlots = 64;
}  // namespace

int32_t CGameApp::TableSeatCount() const { return GetSeatCount(); }

// The range is tested before the look-up, so seats -1 and 8 give null without reaching SeatRecord.
// A record with userId 0 counts as an empty seat and also gives null, so a caller needs only one
// test.
const PlayerRecord* CGameApp::SeatedPlayer(int32_t seat) const {
  if (seat < 0 || seat >= kMostSeats) return nullptr;
  const PlayerRecord* record = SeatRecord(seat);
  return record != nullptr && record->userId != 0 ? record : nullptr;
}

// Follows the same rule as SeatedPlayer, with slots 0 to 63.
const PlayerRecord* CGameApp::LookerOnAt(int32_t slot) const {
  if (slot < 0 || slot >= kLookerOnSlots) return nullptr;
  const PlayerRecord* record = const_cast<CGameApp*>(this)->LookerOnRecord(slot);
  return record != nullptr && record->userId != 0 ? record : nullptr;
}

bool CGameApp::UserLooksOn(int32_t userId) const { return CGameAppData::IsLookerOn(userId) != 0; }

bool CGameApp::AnswerCardView(int32_t userId, int32_t allow) {
  CGameServerConn* connection = GetServerConnection();
  // False covers both a missing connection and a call that returned 0.
  return connection != nullptr && connection->AnswerCardView(userId, allow) != 0;
}

ListColours CGameApp::GetListColours() const {
  ListColours c;
  c.advertHeader = GetAdvHeaderColor();
  c.advertText = GetAdvTextColor();
  c.advertBack = GetAdvBkColor();
  c.advertGrid = GetAdvGridColor();
  c.userListHeader = GetPlayerViewHeaderColor();
  c.userListText = GetPlayerViewTextColor();
  return c;
}

std::string CGameApp::AdvertUrl() const { return const_cast<CGameApp*>(this)->GetAdvertUrl(); }

std::string CGameApp::AdvertDomainFile() const {
  return GetAdvertDomainFile(const_cast<CGameApp*>(this)->Platform());
}

int32_t CGameApp::ProgramIniInt(const char* section, const char* key, int32_t fallback) const {
  const std::string ini = GetIniPath();
  // The API returns an unsigned value, and the cast restores the sign: a fallback of -1 comes back
  // as 4294967295 and leaves here as -1 when the key is missing.
  return static_cast<int32_t>(::GetPrivateProfileIntA(section, key, fallback, ini.c_str()));
}
