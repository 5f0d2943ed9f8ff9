/*
 * Keeps one process-wide store of keys and key-pad constants and fills it from ini text. The file
 * loader reads the whole file and hands it to the text loader, which looks up each setting by
 * section and name, parses it and writes it into the store. A key that fails is zeroed and makes
 * the load fail, while a bad number only falls back to its default. The accessors give out
 * references, pointers or values from that same store, so a later load changes what earlier
 * pointers show.
 */
#include "net/QefKeySettings.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "net/QefLog.h"
#include "net/QefUtil.h"

const char kQefKeySection[] = "QefKeys";
const char* const kQefChannelKeyNames[kQefChannelKeyEntries] = {
    "ChannelKey0", "ChannelKey1", "ChannelKey2", "ChannelKey3"};
const char kQefHallKeyName[] = "HallKey";
const char kQefDomainListKeyName[] = "DomainListKey";
const char kQefKeyPadPieceWidthName[] = "KeyPadPieceWidth";
const char kQefKeyPadSplitDivisorName[] = "KeyPadSplitDivisor";

const char kQefKeySettingsFileName[] = "qefkeys.ini";

namespace {

struct KeyStore {
  GameChannelKeys channel;
  uint8_t hall[kQefKeyBytes];
  uint8_t domainList[kQefKeyBytes];
  int keyPadPieceWidth = kQefDevKeyPadPieceWidth;
  int32_t keyPadSplitDivisor = kQefDevKeyPadSplitDivisor;
  // The arrays have no initializers of their own, so they are cleared here; the two numbers
  // already start at their defaults.
  KeyStore() {
    std::memset(&channel, 0, sizeof(channel));
    std::memset(hall, 0, sizeof(hall));
    std::memset(domainList, 0, sizeof(domainList));
  }
};

// Built on the first call, so it is ready even for static initializers elsewhere. Loads write to
// it without a lock, so load before other threads read the settings.
KeyStore& Store() {
  static KeyStore store;
  return store;
}

// The casts matter: isspace is undefined for a negative char. Text that is all blanks gives an
// empty string.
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

// -1 marks a character that is not a hex digit, which the parser tests for before combining two
// digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads one key into target: the text's key, or zero with the fault logged
// and named in *faults.
bool LoadKey(const std::string& ini, const char* name, uint8_t* target,
             std::string* faults) {
  std::string value;
  const bool present = QefIniValue(ini, kQefKeySection, name, &value);
  // The parser writes target only on success, so every other path must clear it below, or a key
  // from an earlier load would stay in use.
  if (present && QefParseKeyText(value, target)) return true;
  std::memset(target, 0, kQefKeyBytes);
  QefLogWrite("key setting [%s] %s is %s", kQefKeySection, name,
              present ? "not 32 hex digits" : "missing");
  if (faults) {
    if (!faults->empty()) *faults += ", ";
    *faults += name;
  }
  return false;
}

// Reads a whole decimal number within [low, high]; the default otherwise.
long LoadNumber(const std::string& ini, const char* name, long fallback,
                long low, long high) {
  std::string value;
  // An absent number is normal and gives the default without a log line.
  if (!QefIniValue(ini, kQefKeySection, name, &value)) return fallback;
  char* end = nullptr;
  const long n = std::strtol(value.c_str(), &end, 10);
  // *end rejects trailing text such as "4x". An empty value needs its own test, since strtol then
  // stops at the terminator and *end is zero.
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
  // Digits are gathered here first, so a bad one halfway leaves the caller's key unchanged.
  uint8_t out[kQefKeyBytes];
  for (size_t i = 0; i < kQefKeyBytes; ++i) {
    const int hi = HexDigit(t[2 * i]);
    const int lo = HexDigit(t[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    // The first digit is the high half: "a7" gives 10 * 16 + 7 = 167.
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
    // Lines are split at '\n' only; Trim also removes the '\r' of Windows line ends.
    const std::string line = Trim(iniText.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      const size_t close = line.find(']');
      // Each header decides anew, so a section may appear in several places, and a header without
      // ']' ends the current one. In "[QefKeys]" close is 8, so 7 characters are taken from index
      // 1.
      inSection = close != std::string::npos &&
                  SameName(Trim(line.substr(1, close - 1)), section);
      continue;
    }
    if (!inSection) continue;
    // The first '=' splits the line; later ones belong to the value.
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    if (!SameName(Trim(line.substr(0, eq)), name)) continue;
    if (value) *value = Trim(line.substr(eq + 1));
    // The first match wins, so a repeated name further down is ignored. With a null value pointer
    // this is a plain test for presence.
    return true;
  }
  return false;
}

bool QefLoadKeySettingsText(const std::string& iniText, std::string* faults) {
  KeyStore& store = Store();
  std::string names;
  bool all = true;
  for (size_t i = 0; i < kQefChannelKeyEntries; ++i) {
    // LoadKey writes only the first 16 bytes of the 128-byte entry, so the rest is cleared here.
    std::memset(store.channel.entry[i], 0, kQefChannelKeyEntrySize);
    // &= rather than && keeps every key being tried after a failure, so names lists all the
    // faults.
    all &= LoadKey(iniText, kQefChannelKeyNames[i], store.channel.entry[i], &names);
  }
  all &= LoadKey(iniText, kQefHallKeyName, store.hall, &names);
  all &= LoadKey(iniText, kQefDomainListKeyName, store.domainList, &names);
  store.keyPadPieceWidth = static_cast<int>(LoadNumber(
      iniText, kQefKeyPadPieceWidthName, kQefDevKeyPadPieceWidth, 4, 9));
  store.keyPadSplitDivisor = static_cast<int32_t>(
      LoadNumber(iniText, kQefKeyPadSplitDivisorName,
                 kQefDevKeyPadSplitDivisor, 1, INT32_MAX));
  if (faults) *faults = names;
  return all;
}

bool QefLoadKeySettingsFile(const char* path, std::string* faults) {
  std::string text;
  FILE* f = path ? std::fopen(path, "rb") : nullptr;
  if (!f) {
    QefLogWrite("key settings file %s cannot be read", path ? path : "(none)");
    // Loading empty text zeroes all the keys and resets both numbers, so nothing from an earlier
    // load survives an unreadable file.
    QefLoadKeySettingsText("", nullptr);
    if (faults) *faults = "the file cannot be read";
    return false;
  }
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) text.append(chunk, n);
  std::fclose(f);
  return QefLoadKeySettingsText(text, faults);
}

std::string QefKeySettingsPath() {
  std::string dir;
  // Without a program folder the bare file name is left, which resolves against the current
  // directory.
  if (!QefGetModuleDir(&dir)) dir.clear();
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
  return dir + kQefKeySettingsFileName;
}
