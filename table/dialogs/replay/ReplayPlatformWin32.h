// The replay board's system services on Win32: GetTickCount and the local
// time, the common open-file dialog, and the FTP upload of a match replay
// to the server of [Replay] FtpServer ("host" or "host:port") in the
// program ini; without that setting nothing is uploaded.
//
// Win32 only.
#pragma once

#include <string>

#include "table/dialogs/replay/ReplayPlatform.h"

class ReplayPlatformWin32 : public ReplayPlatform, private IReplayClock {
 public:
  // iniPath: the program ini with the [Replay] section.
  explicit ReplayPlatformWin32(std::string iniPath) : iniPath_(std::move(iniPath)) {}

  IReplayClock& Clock() override { return *this; }
  bool ChooseReplayFile(const std::string& folder, std::string* path) override;
  void UploadMatchReplay(const std::string& path) override;

 private:
  uint32_t TickMs() override;
  ReplayLocalTime LocalNow() override;

  std::string iniPath_;
};
