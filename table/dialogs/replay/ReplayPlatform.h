// What the replay board needs of the system beyond the engine and the
// application: the tick count and the local time of its records, the
// open-file dialog of the panel's open button, and the FTP upload of saved
// match replays. ReplayPlatformWin32 gives the real ones; tests give
// fakes.
//
// Portable.
#pragma once

#include <string>

#include "table/dialogs/replay/ReplayStream.h"

class ReplayPlatform {
 public:
  virtual ~ReplayPlatform() = default;
  virtual IReplayClock& Clock() = 0;
  // The system's open-file dialog for replay files, starting in the
  // folder; false when the user cancelled.
  virtual bool ChooseReplayFile(const std::string& folder, std::string* path) = 0;
  // Hands a saved match replay to the FTP upload, when an FTP server is
  // set; nothing otherwise.
  virtual void UploadMatchReplay(const std::string& path) = 0;
};
