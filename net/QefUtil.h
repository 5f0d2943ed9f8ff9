// Small services of the network library that the rest of the program also
// uses: the system version flags, random unique ids and hex text, path
// splitting, the program's directory, string copy and two power-of-two
// helpers. The system side goes through QefUtilPlatform.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "net/QefUtilPlatform.h"

// Version flags, one bit per family and product.
enum QefWindowsVersionFlag : uint32_t {
  kQefWinWin32s = 0x1,
  kQefWin95 = 0x2,
  kQefWin98 = 0x4,
  kQefWinMe = 0x8,
  kQefWinNt4 = 0x10,          // NT, major version 4 or older
  kQefWinNt50 = 0x20,         // Windows 2000
  kQefWinNt51 = 0x40,         // Windows XP
  kQefWinNt60 = 0x80,
  kQefWinNt61 = 0x100,
  kQefWinNt62 = 0x200,
  kQefWinNtNewer = 0x10000000,  // NT, major version above 6
  kQefWinNtWorkstationOld = 0x10000,  // registry "WINNT"
  kQefWinNtWorkstation = 0x20000,     // product type 1
  kQefWinNtServer = 0x40000,          // product type 3 or "SERVERNT"
  kQefWinNtDomainController = 0x80000,  // product type 2
};

// The flags of a version record.
uint32_t QefVersionFlags(const QefOsVersion& version);
// Reads the system version; false when it cannot be read (flags untouched).
bool QefGetWindowsVersion(uint32_t* flags);

// Fills n bytes from successive random unique ids, 16 bytes each (the last
// cut to what is left). False when the id source fails; the bytes not
// filled by then are zero.
bool QefRandomBytes(uint8_t* target, size_t n);

// Only when text is empty: writes 30 lower-case hex characters of random
// bytes and a terminating zero (text holds at least kQefUniqueIdSize bytes)
// and answers true. A text that is not empty is left alone: false. When the
// random source fails, the id comes from a fallback generator, never from
// uninitialised memory.
constexpr size_t kQefUniqueIdLength = 30;
constexpr size_t kQefUniqueIdSize = kQefUniqueIdLength + 1;
bool QefMakeUniqueId(char* text);

// Appends two lower-case hex digits per byte to the zero-terminated text in
// a buffer of textSize bytes; stops at whole bytes that no longer fit.
void QefBytesToHex(const uint8_t* bytes, size_t n, char* text, size_t textSize);

// Path parts chosen by QefSplitPath's mask, in this order.
enum QefPathPart : unsigned {
  kQefPathDrive = 1,      // "C:"
  kQefPathDirectory = 2,  // "\dir\" with its trailing separator
  kQefPathName = 4,       // "file"
  kQefPathExtension = 8,  // ".txt" with its dot
};
// Splits the path into drive, directory, file name and extension ('\' and
// '/' both separate) and answers the parts chosen by the mask.
std::string QefSplitPath(const std::string& path, unsigned mask);
// The same into a target of at least strlen(path) + 1 bytes (the result is
// never longer than the path); the target may be the path itself.
void QefSplitPath(const char* path, unsigned mask, char* target);

// A directory search for the path finds an entry that is a directory (want
// directory true) or that is not (false).
bool QefFileExists(const char* path, bool wantDirectory);

// Drive and directory of the running program's file, ending with the
// separator; false when the program's path cannot be read.
bool QefGetModuleDir(std::string* target);
// The same into a buffer of targetSize bytes; false when it does not fit.
bool QefGetModuleDir(char* target, size_t targetSize);

// Nothing when either is null; limit -1 copies the whole text; any other
// limit copies at most that many characters (a text of that length or
// longer gets no terminating zero from the copy).
void QefCopyString(char* target, const char* source, int limit);

// How often n can be halved while above 1; 0 for n up to 1.
int32_t QefLog2(int32_t n);
// 2 to the power n; 1 for n up to 0; INT32_MAX from n = 31 on (2^31 does
// not fit the result).
int32_t QefPowerOfTwo(int32_t n);
