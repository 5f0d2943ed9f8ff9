/*
 * Checks the scheme without regard to case, escapes quotes, then tries two ShellExecute calls and
 * stops at the first that succeeds.
 */
#include "client/WebAddressOpen.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "net/QefLog.h"

bool ShellOpenWebAddress(const char* address) {
  if (address == nullptr ||
      (_strnicmp(address, "http://", 7) != 0 && _strnicmp(address, "https://", 8) != 0)) {
    QefLogWrite("an address that is not http or https was not opened");
    return false;
  }
  std::string url = address;
  for (size_t at = url.find('"'); at != std::string::npos; at = url.find('"', at)) {
    url.replace(at, 1, "%22");
  }
  const std::string quoted = "\"" + url + "\"";
  HINSTANCE r = ::ShellExecuteA(nullptr, nullptr, "iexplore", quoted.c_str(), nullptr,
                                SW_SHOWNORMAL);
  // ShellExecute answers a value above 32 on success. Anything else is an error, such as a missing
  // program, and leads to the second attempt.
  if (reinterpret_cast<INT_PTR>(r) > 32) return true;
  r = ::ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(r) > 32;
}
