// A replay file opened by the client program under Wine: a run in the
// test's own folders, the file written there as hand.zqrep, the program
// started on it (replay mode, no hall), its window and the engine's start,
// the panel's play pressed until the board plays.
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
  if (!WaitUntil([&] { return (main = MainWindowOf(run.ClientPid())) != nullptr; }, 60000)) return nullptr;
  *runLog = bin + "GameRun.log";
  const std::string& log = *runLog;
  if (!WaitUntil([&] { return ReadFileText(log).find("GameCore Start") != std::string::npos; }, 60000)) return nullptr;
  return main;
}

// Presses the replay panel's play button until the board logs that it
// plays (each press is logged once the program has taken it). A press the
// busy program dropped is pressed again; a late press taken besides pauses
// the board, which is then pressed once more. False when the board did not
// play within ms.
inline bool PressReplayPlay(HWND main, const std::string& runLog, DWORD ms = 90000) {
  auto presses = [](const std::string& log) {
    size_t n = 0;
    for (const char* line : {"replay: playing at record", "replay: paused at record"}) {
      for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
    }
    return n;
  };
  const DWORD start = ::GetTickCount();
  for (;;) {
    const std::string log = ReadFileText(runLog);
    const size_t playing = log.rfind("replay: playing at record");
    const size_t paused = log.rfind("replay: paused at record");
    if (playing != std::string::npos && (paused == std::string::npos || paused < playing)) return true;
    if (::GetTickCount() - start > ms) return false;
    const size_t before = presses(log);
    ClickReplayPlay(main);
    WaitUntil([&] { return presses(ReadFileText(runLog)) > before; }, 10000);
  }
}
