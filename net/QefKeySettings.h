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
// No key is built into a program: the build places the installation's key
// file, qefkeys.ini (its shipped values are the development keys shared by
// the client and the stand-in peers), beside every program that needs it,
// and each program refuses to start when a key is missing or malformed.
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
// The key file's name, beside the program.
extern const char kQefKeySettingsFileName[];                 // "qefkeys.ini"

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

// The process-wide key table (zero until loaded).
GameChannelKeys& QefGameChannelKeys();
// The process-wide hall key (16 bytes; zero until loaded).
uint8_t* QefHallKey();
// The process-wide key of the allowed-domain list (AES-128, 16 bytes; zero
// until loaded).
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

// Sets the process-wide keys from the [QefKeys] section of ini text. Every
// key (ChannelKey0..3, HallKey, DomainListKey) must be there as 32
// hexadecimal digits: one that is absent or malformed is left zero and
// logged by name (never by value), and its name goes into *faults (names
// separated by ", "). Answers whether every key was taken. The key pad's
// two constants are read from it as well (absent: the default; out of
// range: logged by name and the default); they are not keys.
bool QefLoadKeySettingsText(const std::string& iniText,
                            std::string* faults = nullptr);
// The same from a file; a file that cannot be read is logged and gives no
// key (*faults: "the file cannot be read").
bool QefLoadKeySettingsFile(const char* path, std::string* faults = nullptr);
// The key file beside the running program (its folder and
// kQefKeySettingsFileName).
std::string QefKeySettingsPath();
