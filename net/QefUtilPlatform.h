// What the library utilities need of the operating system: the running
// program's path, the local clock, appending to a file, directory lookups,
// a source of random unique ids and the system version. The build's own
// implementation (Win32 or POSIX) is the default; tests put in their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct QefLocalTime {
  int year = 0;    // e.g. 2024
  int month = 0;   // 1 to 12
  int day = 0;     // 1 to 31
  int hour = 0;    // 0 to 23
  int minute = 0;  // 0 to 59
  int second = 0;  // 0 to 59
};

// The system version as the version query reads it.
struct QefOsVersion {
  // Platform ids as the system reports them.
  static constexpr uint32_t kWin32s = 0;
  static constexpr uint32_t kWindows = 1;  // the Windows 95 family
  static constexpr uint32_t kNt = 2;

  uint32_t platformId = 0;
  uint32_t major = 0;
  uint32_t minor = 0;
  // From the extended version record, when it could be read.
  bool extended = false;
  uint8_t productType = 0;  // 1 workstation, 2 domain controller, 3 server
  // Without the extended record: the registry's product type text.
  std::string registryProductType;
};

class QefPlatform {
 public:
  virtual ~QefPlatform() = default;
  // Full path of the running program's file.
  virtual bool ModulePath(std::string* path) = 0;
  virtual QefLocalTime Now() = 0;
  // Opens the file for appending, writes the bytes, closes it (C stdio,
  // which both systems have).
  virtual bool AppendToFile(const std::string& path, const void* bytes,
                            size_t n);
  // Whether a directory search for the path finds an entry, and whether
  // that entry is a directory.
  virtual bool FindEntry(const char* path, bool* isDirectory) = 0;
  // 16 bytes of one random unique id; false when the source has none.
  virtual bool UniqueIdBytes(uint8_t out[16]) = 0;
  // False when the version cannot be read.
  virtual bool ReadOsVersion(QefOsVersion* version) = 0;
  // The path separator of file names made by the library.
  virtual char Separator() const = 0;
};

// The platform in use.
QefPlatform& QefGetPlatform();
// Replaces the platform in use (null: the build's own); answers the one
// that was in use. For start-up and tests, before other threads use it.
QefPlatform* QefSetPlatform(QefPlatform* platform);
// The build's own implementation.
QefPlatform& QefSystemPlatform();
