/*
 * Holds the application object's small shared services: the current instance, notices, relief
 * messages, the exit check, and paths and addresses. File and settings access goes through the
 * platform reference given at construction, which must outlive the object. The paths all grow from
 * the hall directory, while the addresses and the recording switch come from the INI file.
 */
#include "client/CTableClient.h"

#include <cstdio>
#include <cstring>

#include "client/CTableState.h"
#include "client/ClientPlatform.h"
#include "client/ClientUtil.h"

namespace {

// Strips spaces only, not tabs. Text of nothing but spaces becomes empty, which GetAdvertUrl
// treats as not set.
std::string Trimmed(std::string text) {
  size_t a = text.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  size_t b = text.find_last_not_of(' ');
  return text.substr(a, b - a + 1);
}

// The last application object made that still lives.
CTableClient* g_current = nullptr;

}  // namespace

CTableClient::CTableClient(IClientPlatform& platform) : platform_(platform) {
  // Clearing by memset requires matchList_ to stay plain data, without strings or other class
  // members.
  std::memset(&matchList_, 0, sizeof(matchList_));
  g_current = this;
}

CTableClient::~CTableClient() {
  // Destroying an older object must not unregister a newer one.
  if (g_current == this) g_current = nullptr;
}

CTableClient* CTableClient::Current() { return g_current; }

void CTableClient::SetSystemNotice(const char* text, size_t length) {
  size_t n = text == nullptr ? 0 : strnlen(text, length);
  // Cuts at 255 bytes through WholeCharPrefix, so that a multibyte character is not split.
  if (n > 255) n = WholeCharPrefix(text, n, 255);
  systemNotice_.assign(text == nullptr ? "" : text, n);
}

void CTableClient::ShowReliefConfigFailure(int ok, const char* text, int32_t, const ReliefConfigReply*) {
  if (ok) return;
  char line[512];
  std::snprintf(line, sizeof(line), " <z=zq系统通知> <c=255>%s\r\n",
                text && *text ? text : "获取低保活动配置失败!");
  ShowSystemText(line);
}

void CTableClient::ShowReliefResult(int ok, const char* text, int32_t, int32_t, int32_t amount) {
  char line[512];
  if (ok) {
    std::snprintf(line, sizeof(line), "已赠送银子%d两到%s中!", amount, "游戏");
    ShowNotice(line, nullptr, 0, 10, 52, "kjf财神");
    return;
  }
  std::snprintf(line, sizeof(line), " <z=zq系统通知> <c=255>%s\r\n",
                text && *text ? text : "领取银子失败!");
  ShowSystemText(line);
}

void CTableClient::AddHandScores(const int32_t* values) {
  if (values == nullptr) return;
  ring_.Add(values, GetSeatCount());
}

// One open exit request still allows another, two do not. A missing table counts as none.
int CTableClient::MayRequestExit() {
  if (HasRoomOptionEx2()) return 0;
  CTableState* table = GetTableState();
  uint32_t count = table ? table->GetExitRequestCount() : 0;
  return count < 2 ? 1 : 0;
}

// The leading :: is needed, since the member hides the free function of the same name.
std::string CTableClient::GetHallDirectory() { return ::GetHallDirectory(platform_); }

std::string CTableClient::GetPortraitDir() {
  // No separator is added, so the hall directory must already end in one.
  return GetHallDirectory() + "Share\\Image\\portrait\\";
}

std::string CTableClient::GetCharacterDir(int32_t n) {
  return GetHallDirectory() + "Share\\Image\\Character\\" + std::to_string(n) + "\\";
}

std::string CTableClient::GetUserDataPath() {
  return GetHallDirectory() + "users\\" + std::to_string(GetUserId()) + ".dat";
}

// The INI entry wins; only an empty one leads to the address built from room host and game id.
std::string CTableClient::GetAdvertUrl() {
  std::string url =
      Trimmed(platform_.ReadIniString(GetIniPath(), "ADVERT", "WWW3", "", 259));
  if (!url.empty()) return url;
  char text[300];
  std::snprintf(text, sizeof(text), "http://%s/advert/window/%d/kj.htm",
                GetRoomWebHost().c_str(), GetGameId());
  return text;
}

bool CTableClient::IsRecordingEnabled() {
  return platform_.ReadIniInt(GetIniPath(), "Replay", "Record", 0) != 0;
}

// Has no fallback, so callers may get an empty string.
std::string CTableClient::GetPayUrl() {
  return Trimmed(platform_.ReadIniString(GetIniPath(), "ADVERT", "Pay", "", 259));
}
