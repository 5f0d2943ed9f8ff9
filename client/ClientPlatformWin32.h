// The client core's platform over Win32: GetTickCount, the private-profile
// functions, GetAdaptersInfo, GetSystemDirectory and the wait cursor.
//
// Win32 only.
#pragma once

#include "client/ClientPlatform.h"

// Objects of this class do not share the wait state, so a BeginWaitCursor must be ended on the
// same object.
class ClientPlatformWin32 : public IClientPlatform {
 public:
  uint32_t TickCount() override;
  std::string ReadIniString(const std::string& path, const char* section,
                            const char* key, const char* fallback,
                            size_t maxChars) override;
  int32_t ReadIniInt(const std::string& path, const char* section,
                     const char* key, int32_t fallback) override;
  bool WriteIniString(const std::string& path, const char* section,
                      const char* key, const char* value) override;
  bool EthernetAddresses(std::vector<std::vector<uint8_t>>* out) override;
  std::string SystemDirectory() override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;

 private:
  // Begin calls not yet ended; it goes 1, 2, 1, 0 over two nested pairs and never below 0.
  int waitDepth_ = 0;
  // An HCURSOR kept as void*, so that this header needs no windows.h; meaningful only while
  // waitDepth_ is above 0.
  void* previousCursor_ = nullptr;
};
