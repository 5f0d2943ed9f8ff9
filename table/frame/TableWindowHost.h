// What the table window and the application ask of each other beyond the
// application's data (CTableClient): the window reaches the application's
// temporary folder, the current connection's id, the hall report and the
// communication thread through TableWindowHost; the application starts
// and stops the window's timers and downloads through GameMainWindow.
//
// Win32 only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

class TableWindowHost {
 public:
  virtual ~TableWindowHost() = default;
  // The folder for the downloaded notices (ending in a separator).
  virtual std::string GetTempDir() const = 0;
  // The id of the current server connection (head word 3 of its records).
  virtual int32_t GetConnectionId() const = 0;
  // The link went down while a hand was running (or not).
  virtual void SetLostWhileRunning(bool lost) = 0;
  // The leave report to the hall, from that window.
  virtual void SendHallReport(HWND window) = 0;
  // Stops the communication thread (the window is closing).
  virtual void StopCommunicationThread() = 0;
};

// What the application asks of its main window beyond the host window's
// own operations.
class GameMainWindow {
 public:
  virtual ~GameMainWindow() = default;
  // (Re)starts the network-speed report every 60 seconds.
  virtual void StartLatencyTimer() = 0;
  // The table is over: the hall's player-left record and the close timer
  // no longer act.
  virtual void ClearActiveTable() = 0;
  // Starts a download of the system notice.
  virtual void StartNoticeDownload() = 0;
};
