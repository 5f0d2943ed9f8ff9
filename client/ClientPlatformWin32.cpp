/*
 * Implements the client's platform interface over Win32 calls. Ini access, the adapter list and
 * the system directory are fetched anew on each call, and failures come back as false, a fallback
 * or an empty string. Only the wait cursor keeps state between calls, a depth and the cursor to
 * restore, so its begin and end calls must pair up.
 */
#include "client/ClientPlatformWin32.h"

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <vector>

uint32_t ClientPlatformWin32::TickCount() { return GetTickCount(); }

std::string ClientPlatformWin32::ReadIniString(const std::string& path,
                                               const char* section,
                                               const char* key,
                                               const char* fallback,
                                               size_t maxChars) {
  // The extra byte holds the terminator, so a value of exactly maxChars bytes is not cut.
  std::vector<char> text(maxChars + 1, '\0');
  GetPrivateProfileStringA(section, key, fallback ? fallback : "",
                           text.data(), DWORD(text.size()), path.c_str());
  return std::string(text.data());
}

int32_t ClientPlatformWin32::ReadIniInt(const std::string& path,
                                        const char* section, const char* key,
                                        int32_t fallback) {
  return int32_t(GetPrivateProfileIntA(section, key, fallback, path.c_str()));
}

bool ClientPlatformWin32::WriteIniString(const std::string& path,
                                         const char* section, const char* key,
                                         const char* value) {
  return WritePrivateProfileStringA(section, key, value, path.c_str()) != 0;
}

bool ClientPlatformWin32::EthernetAddresses(
    std::vector<std::vector<uint8_t>>* out) {
  out->clear();
  ULONG size = 0;
  // Called without a buffer, the function reports an overflow and writes the bytes needed into
  // size; the second call then fills a buffer of that size.
  if (GetAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW || size == 0) {
    // No adapter at all reads as an empty list.
    return size == 0;
  }
  std::vector<uint8_t> buffer(size);
  auto* list = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data());
  if (GetAdaptersInfo(list, &size) != NO_ERROR) return false;
  for (IP_ADAPTER_INFO* a = list; a; a = a->Next) {
    if (a->Type != MIB_IF_TYPE_ETHERNET) continue;
    // The stored length is capped at the array's size. A length of 0 adds an empty address, at
    // which GetAdapterAddresses stops.
    const UINT n = a->AddressLength < sizeof a->Address ? a->AddressLength
                                                        : sizeof a->Address;
    out->emplace_back(a->Address, a->Address + n);
  }
  return true;
}

std::string ClientPlatformWin32::SystemDirectory() {
  char path[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryA(path, MAX_PATH);
  // 0 means failure; a result of MAX_PATH or more is the size needed, with no usable path in the
  // buffer.
  if (n == 0 || n >= MAX_PATH) return std::string();
  return path;
}

void ClientPlatformWin32::BeginWaitCursor() {
  // Only the outermost call saves the cursor; a nested one would save the wait cursor itself and
  // lose the original.
  if (waitDepth_++ == 0)
    previousCursor_ = SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

void ClientPlatformWin32::EndWaitCursor() {
  // Ignores an unmatched end: a depth of -1 would make the next BeginWaitCursor skip setting the
  // cursor.
  if (waitDepth_ == 0) return;
  if (--waitDepth_ == 0) SetCursor(static_cast<HCURSOR>(previousCursor_));
}
