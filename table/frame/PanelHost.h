// What the side panel asks of the application beyond the frame's host
// (GameFrameHost: match flag, looker-on flag, own user, roster records,
// system lines, pages, offline play, game title): the room's and table's
// values, the chat request, the safe-box requests with their wait texts,
// the URL opener, the score history and the notice download. The Win32
// application implements it beside GameFrameHost; tests fake it. The panel
// finds it as the frame host's second face (a host without it is the null
// host below).
//
// Portable.
#pragma once

#include <cstdint>
#include <string>

class SafeBoxHost;

class PanelHost {
 public:
  virtual ~PanelHost() = default;

  // --- Room, table and program ---
  virtual int32_t SeatCount() const { return 4; }
  virtual int32_t TableId() const { return 0; }
  virtual int32_t GameId() const { return 0; }
  virtual std::string RoomName() const { return std::string(); }
  // The room string at byte 212 of the room record (the place's name).
  virtual std::string RoomPlace() const { return std::string(); }
  // Room options: bit 0x4 of the room option word; room option word 73
  // (bit 0x8 the hidden-table mode, bit 0x1000000 the safe box).
  virtual bool RoomOption4() const { return false; }
  virtual int32_t RoomOptionsEx() const { return 0; }
  // The safe box may be used from the table: the user plays, bit 0x4 of
  // the room options and bit 0x1000000 of word 73 are set.
  virtual bool SafeBoxRoom() const { return false; }
  // The program's short name ("hwmb") and folder (ending in a separator).
  virtual std::string ProductName() const { return "hwmb"; }
  virtual std::string ProgramDir() const { return std::string(); }
  // The table state's base silver.
  virtual int32_t BaseSilver() const { return 0; }
  // The host of the maker's service (the complaint page); no scheme.
  virtual std::string ServiceHost() const { return "service.localhost"; }

  // --- Chat and pages ---
  // Request 201211 with the line; its result is not examined.
  virtual void SendChat(const char* text) { (void)text; }
  // The web views' allowed-domain test.
  virtual bool IsUrlAllowed(const char* address) const {
    (void)address;
    return false;
  }
  // Opens an http/https address from a worker thread; with sign, the own
  // user id and the hall's web sign are appended.
  virtual void OpenUrlInThread(const char* address, bool sign) { (void)address, (void)sign; }
  virtual void ClearScoreHistory() {}
  // Starts the download of the system notice for the main window.
  virtual void StartNoticeDownload() {}

  // --- Safe box ---
  // The safe-box dialogs' side of the application (requests, notices,
  // wait texts, the settings files); null without one.
  virtual SafeBoxHost* SafeBox() { return nullptr; }
};
