// Writes a window's client area as a PNG file: the window's device context
// copied into a 32-bit DIB.
#pragma once

#include <windows.h>

#include <string>

// False when the window has no area or the file cannot be written.
bool WriteWindowShot(HWND window, int width, int height, const std::string& path);
