// The installation keys shared by the client and its peers: the four
// entries of the game channel's key table (`GameChannelKeys`) and the hall
// key. They are settings, read from the [QefKeys] section of an ini file as
// 32 hexadecimal digits each:
//
//   [QefKeys]
//   ChannelKey0=...   (entries 0 to 3 of GameChannelKeys; the game uses 2)
//   ChannelKey1=...
//   ChannelKey2=...
//   ChannelKey3=...
//   HallKey=...
//   DomainListKey=... (the web views' allowed-domain list file)
//
// A key that is absent keeps its development default below; the client, the
// stand-in game server and the stand-in hall all read the same defaults from
// here, so an installation without the section still talks to its peers.
//
// Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kQefKeyBytes = 16;
constexpr size_t kQefChannelKeyEntries = 4;
constexpr size_t kQefChannelKeyEntrySize = 128;
// The entry of GameChannelKeys the game channel uses.
constexpr int kQefGameChannelKeyEntry = 2;

extern const char kQefKeySection[];                          // "QefKeys"
extern const char* const kQefChannelKeyNames[kQefChannelKeyEntries];
extern const char kQefHallKeyName[];                         // "HallKey"
extern const char kQefDomainListKeyName[];                   // "DomainListKey"

// Development defaults.
extern const uint8_t kQefDevChannelKeys[kQefChannelKeyEntries][kQefKeyBytes];
extern const uint8_t kQefDevHallKey[kQefKeyBytes];
extern const uint8_t kQefDevDomainListKey[kQefKeyBytes];

// Four entries of 128 bytes; the first 16 bytes of an entry are an AES-128
// key, the rest is zero.
struct GameChannelKeys {
  uint8_t entry[kQefChannelKeyEntries][kQefChannelKeyEntrySize];
};
static_assert(sizeof(GameChannelKeys) == 512, "four entries of 128 bytes");

// The key pad's transform constants (QefKeyPad.h): [QefKeys]
// KeyPadPieceWidth (4..9) and KeyPadSplitDivisor (1 or more).
constexpr int kQefDevKeyPadPieceWidth = 4;
constexpr int32_t kQefDevKeyPadSplitDivisor = 10000;
extern const char kQefKeyPadPieceWidthName[];    // "KeyPadPieceWidth"
extern const char kQefKeyPadSplitDivisorName[];  // "KeyPadSplitDivisor"
// The process-wide values (the defaults until loaded).
int QefKeyPadPieceWidth();
int32_t QefKeyPadSplitDivisor();

// The process-wide key table (development defaults until loaded).
GameChannelKeys& QefGameChannelKeys();
// The process-wide hall key (16 bytes; the development default until
// loaded).
uint8_t* QefHallKey();
// The process-wide key of the allowed-domain list (AES-128, 16 bytes; the
// development default until loaded).
const uint8_t* QefDomainListKey();

// Parses 32 hexadecimal digits (surrounding blanks allowed) into 16 bytes.
bool QefParseKeyText(const std::string& text, uint8_t key[kQefKeyBytes]);
// The 32 lower-case hexadecimal digits of a key.
std::string QefKeyText(const uint8_t key[kQefKeyBytes]);

// Reads the value of key `name` in [section] of ini text (the form of
// Windows profile files: "[section]" lines, "name=value" lines, ";"
// comments; names compared without regard to case). False when absent.
bool QefIniValue(const std::string& iniText, const char* section,
                 const char* name, std::string* value);

// Sets the process-wide keys from the [QefKeys] section of ini text.
// The key pad's two constants are read from it as well (a value out of
// range is logged by name and gives the default; they do not count in the
// answer). Absent keys are reset to their development default; a malformed value is
// logged (by name, never by value) and also gives the default. Answers the
// number of keys taken from the text.
int QefLoadKeySettingsText(const std::string& iniText);
// The same from a file; a file that cannot be read gives every default.
int QefLoadKeySettingsFile(const char* path);
