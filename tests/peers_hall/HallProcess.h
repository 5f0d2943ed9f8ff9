// A stand-in hall run by a test: hall.exe copied into a folder of its own
// with a ZazaZuro.ini of the test's settings, started, its log read back,
// and closed (or ended by its process handle) when the test is done.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/window_support/WaitUntil.h"

// Copies the key file (qefkeys.ini) from beside the program exe into
// folder (with its trailing backslash).
inline bool CopyKeyFileBeside(const std::string& exe, const std::string& folder) {
  const size_t slash = exe.find_last_of("\\/");
  const std::string from = (slash == std::string::npos ? std::string() : exe.substr(0, slash + 1)) +
                           "qefkeys.ini";
  return ::CopyFileA(from.c_str(), (folder + "qefkeys.ini").c_str(), FALSE) != 0;
}

class HallProcess {
 public:
  // settings: [Hall] keys; StartClient defaults to 0 here.
  bool Start(const std::string& folder, std::map<std::string, std::string> settings) {
    folder_ = folder;
    ::CreateDirectoryA(folder_.c_str(), nullptr);
    const char* exe = std::getenv("QEF_HALL_EXE");
    if (exe == nullptr) return false;
    std::string target = folder_ + "hall.exe";
    // The last hall started from this folder may have ended a moment ago,
    // and Wine can hold its image a little longer.
    if (!WaitUntil([&] { return ::CopyFileA(exe, target.c_str(), FALSE) != 0; }, 10000)) return false;
    // The key file the build places beside the hall.
    if (!CopyKeyFileBeside(exe, folder_)) return false;
    // Sections the test wrote before (PROXY, keys) stay.
    std::string ini = folder_ + "ZazaZuro.ini";
    ::DeleteFileA(LogPath().c_str());
    if (settings.find("StartClient") == settings.end()) settings["StartClient"] = "0";
    for (const auto& kv : settings) {
      ::WritePrivateProfileStringA("Hall", kv.first.c_str(), kv.second.c_str(), ini.c_str());
    }
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    std::string command = "\"" + target + "\"";
    if (!::CreateProcessA(target.c_str(), &command[0], nullptr, nullptr, FALSE, 0,
                          nullptr, folder_.c_str(), &si, &pi_)) {
      return false;
    }
    // The hall logs its window first.
    return WaitUntil([&] {
      std::string log = Log();
      size_t at = log.find("hall window ");
      if (at == std::string::npos) return false;
      window_ = reinterpret_cast<HWND>(static_cast<uintptr_t>(
          std::strtoul(log.c_str() + at + 12, nullptr, 10)));
      return ::IsWindow(window_) != 0;
    }, 30000);
  }

  ~HallProcess() { Stop(); }

  void Stop() {
    if (pi_.hProcess == nullptr) return;
    if (::WaitForSingleObject(pi_.hProcess, 0) != WAIT_OBJECT_0) {
      Command("close");
      if (::WaitForSingleObject(pi_.hProcess, 5000) != WAIT_OBJECT_0) {
        ::TerminateProcess(pi_.hProcess, 1);
      }
    }
    ::CloseHandle(pi_.hProcess);
    ::CloseHandle(pi_.hThread);
    pi_ = {};
  }

  // Sends a test command (HallControl.h) from the given window.
  bool Command(const std::string& text, HWND from = nullptr) {
    COPYDATASTRUCT cds = {};
    cds.dwData = 0x48414C4C;
    cds.cbData = static_cast<DWORD>(text.size());
    cds.lpData = const_cast<char*>(text.data());
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutA(window_, WM_COPYDATA, reinterpret_cast<WPARAM>(from),
                                 reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 5000,
                                 &result) != 0;
  }

  std::string Log() const {
    std::ifstream in(LogPath(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string LogPath() const { return folder_ + "hall.log"; }
  HWND Window() const { return window_; }
  bool Ended(DWORD ms) const {
    return pi_.hProcess == nullptr || ::WaitForSingleObject(pi_.hProcess, ms) == WAIT_OBJECT_0;
  }
  // A line the hall writes once its call has returned (a sent record is
  // logged after the receiver answered); true when it came in time.
  bool WaitForLog(const std::string& line, DWORD ms = 15000) const {
    return WaitUntil([&] { return Log().find(line) != std::string::npos; }, ms);
  }

 private:
  std::string folder_;
  PROCESS_INFORMATION pi_ = {};
  HWND window_ = nullptr;
};

// The bytes as the hall's "send" command takes them.
inline std::string Hex(const void* data, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) {
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

// A folder of the test's own under the temporary folder, ending in a
// backslash. Wine gives process ids again, so the id
// alone could bring back an earlier run's folder with its logs, and a wait
// on a log line would pass on a stale one; the tick count at the first call
// (one value for the whole process) keeps each run's folders its own.
inline std::string TestFolder(const char* name) {
  static const unsigned long long runStart = ::GetTickCount64();
  char temp[MAX_PATH];
  ::GetTempPathA(sizeof(temp), temp);
  char folder[MAX_PATH];
  std::snprintf(folder, sizeof(folder), "%s%s-%lu-%llu\\", temp, name,
                static_cast<unsigned long>(::GetCurrentProcessId()), runStart);
  ::CreateDirectoryA(folder, nullptr);
  return folder;
}
