// The stand-in hall's window (class "ZazaZuroFrame"): lists and logs every
// message it gets, starts the client, sends it the start data when the
// client announces its window, answers sign and player-detail requests and
// carries out the test commands of HallControl.h.
//
// Win32 only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "peers/hall/HallConfig.h"

class HallFrame {
 public:
  explicit HallFrame(const HallConfig& config);
  ~HallFrame();

  bool Create();
  // Starts the client with the command line of the settings.
  bool StartClient();
  HWND Window() const { return window_; }

  void Log(const char* format, ...);

 private:
  static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  void OnGameWindow(HWND client, bool match);
  void OnSignRequest(HWND wait, uint32_t token);
  void OnPlayerInfo(HWND client, int32_t userId);
  LRESULT OnCopyData(HWND sender, const COPYDATASTRUCT* data);
  void OnControl(const std::string& command);
  // The window a test command names: "main", "wait" or a decimal handle.
  HWND Target(const std::string& target) const;
  void SendSign(HWND wait, uint32_t token, int32_t userId);

  // Sends a record of a kind to a window (enciphered unless raw).
  bool Send(HWND target, uint32_t kind, const void* data, size_t length,
            bool raw, HWND from);
  std::vector<uint8_t> StartData(bool match) const;

  const HallConfig& config_;
  HWND window_ = nullptr;
  HWND other_ = nullptr;
  HWND list_ = nullptr;
  HWND client_ = nullptr;
  HWND wait_ = nullptr;
  std::string signMode_;
  struct LateSign {
    HWND wait;
    uint32_t token;
  };
  std::vector<LateSign> late_;
  FILE* log_ = nullptr;
};
