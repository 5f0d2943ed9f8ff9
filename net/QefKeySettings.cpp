#include "net/QefKeySettings.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "net/QefLog.h"

const char kQefKeySection[] = "QefKeys";
const char* const kQefChannelKeyNames[kQefChannelKeyEntries] = {
    "ChannelKey0", "ChannelKey1", "ChannelKey2", "ChannelKey3"};
const char kQefHallKeyName[] = "HallKey";
const char kQefDomainListKeyName[] = "DomainListKey";
const char kQefKeyPadPieceWidthName[] = "KeyPadPieceWidth";
const char kQefKeyPadSplitDivisorName[] = "KeyPadSplitDivisor";

// Development keys: shipped as the defaults of every installation's ini and
// used by the stand-in peers. A real installation sets its own.
const uint8_t kQefDevChannelKeys[kQefChannelKeyEntries][kQefKeyBytes] = {
    {0xcb, 0xe9, 0x05, 0x58, 0xb7, 0x47, 0x3a, 0xb2,
     0x60, 0xd0, 0x67, 0x95, 0xdf, 0x11, 0xdf, 0x12},
    {0x49, 0x81, 0xda, 0xe3, 0x96, 0xa2, 0x9b, 0x45,
     0x6c, 0xff, 0xd1, 0x28, 0xe2, 0x29, 0x14, 0xbf},
    {0x2a, 0x2f, 0xaf, 0xa1, 0x33, 0xb6, 0x4d, 0x18,
     0x76, 0x39, 0x67, 0xa9, 0x62, 0xb5, 0x0a, 0xc9},
    {0xa4, 0xae, 0xe5, 0x32, 0xf7, 0x3c, 0xd5, 0x2e,
     0xef, 0x47, 0x64, 0x03, 0xed, 0x00, 0xa5, 0x5d},
};
const uint8_t kQefDevHallKey[kQefKeyBytes] = {
    0x4a, 0xcb, 0x06, 0xe4, 0x7b, 0x4d, 0xce, 0x81,
    0xb9, 0x66, 0x60, 0xfc, 0x99, 0x34, 0xbc, 0x00};
const uint8_t kQefDevDomainListKey[kQefKeyBytes] = {
    0x3d, 0x71, 0xa8, 0x0e, 0x52, 0xc4, 0x9b, 0x16,
    0xe7, 0x2f, 0x84, 0x5a, 0xb0, 0x63, 0xd9, 0x27};

namespace {

struct KeyStore {
  GameChannelKeys channel;
  uint8_t hall[kQefKeyBytes];
  uint8_t domainList[kQefKeyBytes];
  int keyPadPieceWidth = kQefDevKeyPadPieceWidth;
  int32_t keyPadSplitDivisor = kQefDevKeyPadSplitDivisor;
  KeyStore() {
    std::memset(&channel, 0, sizeof(channel));
    for (size_t i = 0; i < kQefChannelKeyEntries; ++i)
      std::memcpy(channel.entry[i], kQefDevChannelKeys[i], kQefKeyBytes);
    std::memcpy(hall, kQefDevHallKey, kQefKeyBytes);
    std::memcpy(domainList, kQefDevDomainListKey, kQefKeyBytes);
  }
};

KeyStore& Store() {
  static KeyStore store;
  return store;
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

bool SameName(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads one key into target: the text's key, or the default.
bool LoadKey(const std::string& ini, const char* name, const uint8_t* fallback,
             uint8_t* target) {
  std::string value;
  if (QefIniValue(ini, kQefKeySection, name, &value)) {
    if (QefParseKeyText(value, target)) return true;
    QefLogWrite("key setting %s is not 32 hex digits; using the default",
                name);
  }
  std::memcpy(target, fallback, kQefKeyBytes);
  return false;
}

// Reads a whole decimal number within [low, high]; the default otherwise.
long LoadNumber(const std::string& ini, const char* name, long fallback,
                long low, long high) {
  std::string value;
  if (!QefIniValue(ini, kQefKeySection, name, &value)) return fallback;
  char* end = nullptr;
  const long n = std::strtol(value.c_str(), &end, 10);
  if (value.empty() || *end || n < low || n > high) {
    QefLogWrite("key setting %s is out of range; using the default", name);
    return fallback;
  }
  return n;
}

}  // namespace

int QefKeyPadPieceWidth() { return Store().keyPadPieceWidth; }

int32_t QefKeyPadSplitDivisor() { return Store().keyPadSplitDivisor; }

GameChannelKeys& QefGameChannelKeys() { return Store().channel; }

uint8_t* QefHallKey() { return Store().hall; }

const uint8_t* QefDomainListKey() { return Store().domainList; }

bool QefParseKeyText(const std::string& text, uint8_t key[kQefKeyBytes]) {
  const std::string t = Trim(text);
  if (t.size() != 2 * kQefKeyBytes) return false;
  uint8_t out[kQefKeyBytes];
  for (size_t i = 0; i < kQefKeyBytes; ++i) {
    const int hi = HexDigit(t[2 * i]);
    const int lo = HexDigit(t[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    out[i] = uint8_t(hi * 16 + lo);
  }
  std::memcpy(key, out, kQefKeyBytes);
  return true;
}

std::string QefKeyText(const uint8_t key[kQefKeyBytes]) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < kQefKeyBytes; ++i) {
    s += digits[key[i] >> 4];
    s += digits[key[i] & 15];
  }
  return s;
}

bool QefIniValue(const std::string& iniText, const char* section,
                 const char* name, std::string* value) {
  bool inSection = false;
  size_t pos = 0;
  while (pos < iniText.size()) {
    size_t end = iniText.find('\n', pos);
    if (end == std::string::npos) end = iniText.size();
    const std::string line = Trim(iniText.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      const size_t close = line.find(']');
      inSection = close != std::string::npos &&
                  SameName(Trim(line.substr(1, close - 1)), section);
      continue;
    }
    if (!inSection) continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    if (!SameName(Trim(line.substr(0, eq)), name)) continue;
    if (value) *value = Trim(line.substr(eq + 1));
    return true;
  }
  return false;
}

int QefLoadKeySettingsText(const std::string& iniText) {
  KeyStore& store = Store();
  int taken = 0;
  for (size_t i = 0; i < kQefChannelKeyEntries; ++i) {
    std::memset(store.channel.entry[i], 0, kQefChannelKeyEntrySize);
    if (LoadKey(iniText, kQefChannelKeyNames[i], kQefDevChannelKeys[i],
                store.channel.entry[i]))
      ++taken;
  }
  if (LoadKey(iniText, kQefHallKeyName, kQefDevHallKey, store.hall)) ++taken;
  if (LoadKey(iniText, kQefDomainListKeyName, kQefDevDomainListKey,
              store.domainList))
    ++taken;
  store.keyPadPieceWidth = static_cast<int>(LoadNumber(
      iniText, kQefKeyPadPieceWidthName, kQefDevKeyPadPieceWidth, 4, 9));
  store.keyPadSplitDivisor = static_cast<int32_t>(
      LoadNumber(iniText, kQefKeyPadSplitDivisorName,
                 kQefDevKeyPadSplitDivisor, 1, INT32_MAX));
  return taken;
}

int QefLoadKeySettingsFile(const char* path) {
  std::string text;
  if (path) {
    if (FILE* f = std::fopen(path, "rb")) {
      char chunk[4096];
      size_t n;
      while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0)
        text.append(chunk, n);
      std::fclose(f);
    }
  }
  return QefLoadKeySettingsText(text);
}
