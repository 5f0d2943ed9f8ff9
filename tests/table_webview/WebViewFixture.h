// What the web view and share tests share: the fixture's folder and the
// web stand-in's address and log, pictures read back from files and the
// screen; the message loop is WaitUntil.h's PumpUntil.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/window_support/WaitUntil.h"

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

// The screen's pixel at a point of a window's client area.
COLORREF ScreenPixel(HWND window, int x, int y);

// A decoded picture file (RGB), empty when it cannot be read.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};
Picture LoadPicture(const std::string& path);
