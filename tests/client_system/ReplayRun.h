// A replay file opened by the client program under Wine: a run in the
// test's own folders, the file written there as hand.zqrep, the program
// started on it (replay mode, no hall), its window and the engine's start.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

#include "tests/client_system/ClientRun.h"
#include "tests/client_system/SystemWindow.h"

// The program's window, or null when the run could not be prepared or the
// window or the engine's start did not come; *runLog is the engine's run
// log of that run.
inline HWND StartReplayRun(ClientRun& run, const char* folderName, const std::string& file, std::string* runLog) {
  SystemPeers peers;
  if (!peers.Load()) return nullptr;
  const std::string folder = TestFolder(folderName);
  if (!run.Prepare(folder, peers)) return nullptr;
  const std::string bin = folder + "bin\\";
  if (!CopySkins(bin)) return nullptr;
  const std::string path = folder + "hand.zqrep";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return nullptr;
  const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  std::fclose(f);
  if (!written || !run.StartDirect(bin + "hwmb.exe " + path)) return nullptr;
  HWND main = nullptr;
  if (!WaitUntil([&] { return (main = MainWindowOf(run.ClientPid())) != nullptr; }, 30000)) return nullptr;
  *runLog = bin + "GameRun.log";
  const std::string& log = *runLog;
  if (!WaitUntil([&] { return ReadFileText(log).find("GameCore Start") != std::string::npos; }, 20000)) return nullptr;
  return main;
}
