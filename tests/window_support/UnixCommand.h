// A Unix program run from a Windows test under Wine, and waited for. Wine
// starts a Unix program from CreateProcess but gives no handle to wait on
// (the wait fails at once), so the command runs under /bin/sh, which
// creates a file of this call's own in the prefix's temporary folder when
// the command has ended; the caller waits for that file.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

#include "tests/window_support/WaitUntil.h"

// Runs the command under /bin/sh and waits up to timeoutMs for it to end.
// False when it could not be started or did not end in time. The command
// may not hold double quotes (use single ones).
inline bool RunUnixCommand(const std::string& command, DWORD timeoutMs = 30000) {
  static unsigned calls = 0;
  char temp[MAX_PATH] = {};
  ::GetTempPathA(sizeof temp, temp);
  char done[MAX_PATH + 64];
  std::snprintf(done, sizeof done, "%squnix-%lu-%u.done", temp, static_cast<unsigned long>(::GetCurrentProcessId()),
                ++calls);
  // Wine's own call names the Unix path of a file it shows.
  using ToUnix = char*(CDECL*)(LPCWSTR);
  const auto toUnix = reinterpret_cast<ToUnix>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  wchar_t wide[MAX_PATH + 64] = {};
  if (toUnix == nullptr || ::MultiByteToWideChar(CP_ACP, 0, done, -1, wide, MAX_PATH + 64) == 0) return false;
  char* unixDone = toUnix(wide);
  if (unixDone == nullptr) return false;
  std::string line = "/bin/sh -c \"" + command + "; : > '" + unixDone + "'\"";
  ::HeapFree(::GetProcessHeap(), 0, unixDone);
  ::DeleteFileA(done);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!::CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  if (!WaitUntil([&] { return ::GetFileAttributesA(done) != INVALID_FILE_ATTRIBUTES; }, timeoutMs)) return false;
  ::DeleteFileA(done);
  return true;
}
