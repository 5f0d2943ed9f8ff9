// One run of the client program in folders of a test's own: a copy of
// hwmb.exe with its hwmb.ini, skins\skin.ini (with the fixture's bitmap)
// and temp\, started by a stand-in hall (or directly), with its windows,
// wait dialog and logs read back.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/net_transport/ProxyPorts.h"
#include "tests/peers_hall/HallProcess.h"
#include "tests/window_support/WaitUntil.h"

inline std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The fixture's folder (Linux path seen as Z:), its ports and the logs of
// its peers, which every test of every program shares: a test reads them
// from where they stood when it began. A test run again in the same process
// (--gtest_repeat) uses user ids of its own, since the peers still hold what
// the ids of the run before did there (a seat, a sign-in, a match).
struct SystemPeers {
  ProxyPorts ports;
  std::string dir;  // with a trailing slash

  // Called once as each test begins.
  bool Load() {
    if (!ports.Load()) return false;
    std::string file = std::getenv("QEF_PROXY_FILE");
    dir = file.substr(0, file.rfind('/') + 1);
    for (const char* name : kLogs) logStart_[name] = ReadFileText(dir + name + ".log").size();
    run_ = EarlierRunsOfThisTest();
    return true;
  }
  // The peer's log (server, readyserver, matchserver, matchroundsserver,
  // web) as far as this test added to it.
  std::string Log(const std::string& name) const {
    const std::string text = ReadFileText(dir + name + ".log");
    auto it = logStart_.find(name);
    const size_t start = it != logStart_.end() ? it->second : 0;
    return start <= text.size() ? text.substr(start) : text;
  }
  std::string ServerLog() const { return Log("server"); }
  std::string ReadyServerLog() const { return Log("readyserver"); }
  std::string MatchServerLog() const { return Log("matchserver"); }
  std::string WebLog() const { return Log("web"); }

  // The test's user id `base` in this run: base itself in the first run, a
  // new one in each run after it (the bases stay below kRunIdStep, so the
  // ids of two tests never meet).
  int32_t UserId(int32_t base) const { return base + kRunIdStep * run_; }
  std::string User(int32_t base) const { return std::to_string(UserId(base)); }

 private:
  static constexpr const char* kLogs[] = {"server", "readyserver", "matchserver", "matchroundsserver",
                                          "web"};
  static constexpr int32_t kRunIdStep = 100000;

  // How many runs of the running test this process began before this one.
  static int EarlierRunsOfThisTest() {
    static std::map<std::string, int> runs;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr) return 0;
    return runs[std::string(test->test_suite_name()) + "." + test->name()]++;
  }

  std::map<std::string, size_t> logStart_;
  int run_ = 0;
};

class ClientRun {
 public:
  // Copies the program into <folder>bin\ and prepares its files.
  bool Prepare(const std::string& folder, const SystemPeers& peers,
               const std::map<std::string, std::string>& programIni = {}) {
    folder_ = folder;
    bin_ = folder + "bin\\";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    ::CreateDirectoryA(bin_.c_str(), nullptr);
    ::CreateDirectoryA((bin_ + "skins").c_str(), nullptr);
    ::CreateDirectoryA((bin_ + "temp").c_str(), nullptr);
    const char* exe = std::getenv("QEF_CLIENT_EXE");
    if (exe == nullptr || !::CopyFileA(exe, (bin_ + "hwmb.exe").c_str(), FALSE)) return false;
    // The key file the build places beside the program.
    if (!CopyKeyFileBeside(exe, bin_)) return false;
    ::CopyFileA((peers.dir + "skin.bmp").c_str(), (bin_ + "skins\\back.bmp").c_str(), FALSE);
    std::string skin = bin_ + "skins\\skin.ini";
    ::WritePrivateProfileStringA("BitmapResource", "CommDlgBK", "back.bmp", skin.c_str());
    std::string ini = bin_ + "hwmb.ini";
    ::DeleteFileA(ini.c_str());
    // A test run again in the same process reuses its folder: the logs of
    // the run before would read as this run's.
    WIN32_FIND_DATAA log;
    HANDLE logs = ::FindFirstFileA((bin_ + "Game*.log").c_str(), &log);
    if (logs != INVALID_HANDLE_VALUE) {
      do {
        ::DeleteFileA((bin_ + log.cFileName).c_str());
      } while (::FindNextFileA(logs, &log));
      ::FindClose(logs);
    }
    ::WritePrivateProfileStringA("GAMESET", "SoundEffect", "0", ini.c_str());
    // The player has ticked the guide's "do not open again", so the guide
    // does not cover the table's centre; a test of the guide sets it to 0.
    ::WritePrivateProfileStringA("GAMESET", "GuideRemind", "1", ini.c_str());
    for (const auto& kv : programIni) {
      size_t bar = kv.first.find('|');
      ::WritePrivateProfileStringA(kv.first.substr(0, bar).c_str(),
                                   kv.first.substr(bar + 1).c_str(), kv.second.c_str(),
                                   ini.c_str());
    }
    return true;
  }

  // Starts the stand-in hall, which starts the client.
  bool StartByHall(std::map<std::string, std::string> hall) {
    hall["StartClient"] = "1";
    hall["Client"] = bin_ + "hwmb.exe";
    return hall_.Start(folder_ + "hall\\", hall);
  }

  // Starts the client directly with a command line of its own.
  bool StartDirect(const std::string& line) {
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    std::string command = line;
    std::string exe = bin_ + "hwmb.exe";
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessA(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                          bin_.c_str(), &si, &pi)) {
      return false;
    }
    ::CloseHandle(pi.hThread);
    direct_ = pi.hProcess;
    pid_ = pi.dwProcessId;
    return true;
  }

  // The client's main window, as the hall's log names it.
  HWND MainWindow(DWORD ms = 20000) {
    HWND found = nullptr;
    WaitUntil([&] {
      std::string log = hall_.Log();
      size_t at = log.find("recv msg=3712");
      if (at == std::string::npos) at = log.find("recv msg=37144");
      if (at == std::string::npos) return false;
      size_t w = log.find("wParam=", at);
      found = reinterpret_cast<HWND>(
          static_cast<uintptr_t>(std::strtoul(log.c_str() + w + 7, nullptr, 10)));
      return found != nullptr;
    }, ms);
    if (found != nullptr && pid_ == 0) ::GetWindowThreadProcessId(found, &pid_);
    return found;
  }

  DWORD ClientPid() {
    if (pid_ == 0) {
      // The hall logs the pid it started.
      std::string log = hall_.Log();
      size_t at = log.find("client started: pid ");
      if (at != std::string::npos) pid_ = std::strtoul(log.c_str() + at + 20, nullptr, 10);
    }
    return pid_;
  }

  // A top-level dialog window of the client (the wait dialog, a
  // question box), visible ones only when asked.
  HWND FindDialog(bool visibleOnly) {
    struct Search {
      DWORD pid;
      bool visible;
      HWND found;
    } s = {ClientPid(), visibleOnly, nullptr};
    ::EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
          auto* s = reinterpret_cast<Search*>(param);
          DWORD pid = 0;
          ::GetWindowThreadProcessId(hwnd, &pid);
          char cls[32] = {};
          ::GetClassNameA(hwnd, cls, sizeof(cls));
          if (pid != s->pid || std::string(cls) != "#32770") return TRUE;
          if (s->visible && !::IsWindowVisible(hwnd)) return TRUE;
          s->found = hwnd;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
  }

  // The wait dialog's text while it is shown (empty when hidden).
  std::string WaitText() {
    HWND dialog = FindDialog(true);
    if (dialog == nullptr) return {};
    char text[512] = {};
    ::GetDlgItemTextA(dialog, 1009, text, sizeof(text));
    return text;
  }

  bool WaitForWaitText(const std::string& text, DWORD ms) {
    return WaitUntil([&] {
      std::string now = WaitText();
      if (!now.empty()) lastWaitText_ = now;
      return now == text;
    }, ms);
  }
  // The last text WaitForWaitText saw shown.
  const std::string& LastWaitText() const { return lastWaitText_; }

  bool Ended(DWORD ms) {
    DWORD pid = ClientPid();
    if (pid == 0) return false;
    HANDLE process = direct_ ? direct_ : ::OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (process == nullptr) return true;  // already gone
    bool ended = ::WaitForSingleObject(process, ms) == WAIT_OBJECT_0;
    if (process != direct_) ::CloseHandle(process);
    return ended;
  }

  void Kill() {
    DWORD pid = ClientPid();
    if (pid == 0) return;
    HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    if (process != nullptr) {
      if (::WaitForSingleObject(process, 0) != WAIT_OBJECT_0) ::TerminateProcess(process, 1);
      ::CloseHandle(process);
    }
  }

  ~ClientRun() {
    Kill();
    hall_.Stop();
    if (direct_) ::CloseHandle(direct_);
    // The program's copy is the one large file of a run (the logs and
    // pictures stay for a look after a failure). Its image can stay locked
    // for a moment after the process ends.
    if (!bin_.empty()) {
      const std::string exe = bin_ + "hwmb.exe";
      for (int i = 0; i < 40 && !::DeleteFileA(exe.c_str()) &&
                      ::GetFileAttributesA(exe.c_str()) != INVALID_FILE_ATTRIBUTES;
           ++i) {
        ::Sleep(50);
      }
    }
  }

  std::string ClientLog() {
    WIN32_FIND_DATAA data;
    std::string out;
    HANDLE find = ::FindFirstFileA((bin_ + "Game2*.log").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return out;
    do {
      out += ReadFileText(bin_ + data.cFileName);
    } while (::FindNextFileA(find, &data));
    ::FindClose(find);
    return out;
  }

  HallProcess& Hall() { return hall_; }
  const std::string& Bin() const { return bin_; }

 private:
  std::string folder_;
  std::string bin_;
  HallProcess hall_;
  HANDLE direct_ = nullptr;
  DWORD pid_ = 0;
  std::string lastWaitText_;
};
