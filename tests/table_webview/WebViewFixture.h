// What the web view and share tests share: the fixture's folder and the
// web stand-in's address and log, the message loop, and pictures read back.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// The fixture's folder (QEF_WEBVIEW_DIR), as given and with backslashes.
std::string Dir();
std::string WinDir();
std::string ReadFile(const std::string& path);
// "http://127.0.0.1:<port>" of the web stand-in.
std::string Base();
std::string WebLog();

// What the URL catcher (QEF_URL_CATCHER, the browser program beside the
// test) has written so far: one command line a start.
std::string Caught();

// Runs xdotool on the X display (a Unix program: Wine gives no exit code,
// so only its start is known); false when it could not be started.
bool Xdo(const std::string& args);

// Runs the message loop for ms.
void Pump(DWORD ms);

// Runs the message loop until ok holds or the time runs out.
template <class Ok>
bool PumpUntil(Ok ok, DWORD timeoutMs = 15000) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    if (ok()) return true;
    if (::GetTickCount() - start > timeoutMs) return false;
    Pump(20);
  }
}

// A decoded picture file (RGB), empty when it cannot be read.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};
Picture LoadPicture(const std::string& path);
