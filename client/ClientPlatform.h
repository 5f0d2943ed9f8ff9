// What the portable client core needs of the system: the millisecond tick
// count, private-profile ini files, the hardware addresses of the Ethernet
// adapters, the system directory and the wait cursor. The Win32 build
// implements it over the system calls (ClientPlatformWin32); tests use
// fakes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class IClientPlatform {
 public:
  virtual ~IClientPlatform() = default;

  // Milliseconds since an arbitrary start; wraps like GetTickCount.
  virtual uint32_t TickCount() = 0;
  // The key's text, at most maxChars bytes (a longer value is cut), or
  // the fallback when the key or the file is missing.
  virtual std::string ReadIniString(const std::string& path,
                                    const char* section, const char* key,
                                    const char* fallback, size_t maxChars) = 0;
  // The key's leading decimal integer, or the fallback when it is missing.
  virtual int32_t ReadIniInt(const std::string& path, const char* section,
                             const char* key, int32_t fallback) = 0;
  // False when the file cannot be written.
  virtual bool WriteIniString(const std::string& path, const char* section,
                              const char* key, const char* value) = 0;
  // The hardware address of every Ethernet adapter, in the system's list
  // order; false when the adapter list cannot be read.
  virtual bool EthernetAddresses(std::vector<std::vector<uint8_t>>* out) = 0;
  // The system directory, without a trailing separator.
  virtual std::string SystemDirectory() = 0;
  // The wait cursor for a blocking operation; calls nest.
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;
};
