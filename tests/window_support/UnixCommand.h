// A Unix program run from a Windows test under Wine, and waited for. Wine
// starts a Unix program from CreateProcess but gives no handle to wait on
// (the wait fails at once), so the command runs under /bin/sh, which
// creates a file of this call's own when the command has ended; the
// caller waits for that file (Wine shows the Unix root as drive Z:).
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

// Runs the command under /bin/sh and waits up to timeoutMs for it to end.
// False when it could not be started or did not end in time. The command
// may not hold double quotes (use single ones).
inline bool RunUnixCommand(const std::string& command, DWORD timeoutMs = 30000) {
  static unsigned calls = 0;
  char done[96];
  std::snprintf(done, sizeof done, "/tmp/qef-unix-%lu-%u.done", static_cast<unsigned long>(::GetCurrentProcessId()),
                ++calls);
  std::string seen = std::string("Z:") + done;
  for (char& c : seen) {
    if (c == '/') c = '\\';
  }
  ::DeleteFileA(seen.c_str());
  std::string line = "/bin/sh -c \"" + command + "; : > " + done + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!::CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  const DWORD start = ::GetTickCount();
  while (::GetFileAttributesA(seen.c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (::GetTickCount() - start > timeoutMs) return false;
    ::Sleep(20);
  }
  ::DeleteFileA(seen.c_str());
  return true;
}
