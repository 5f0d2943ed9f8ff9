// Screen pictures as JPEG files: the whole desktop (the side panel's
// screenshot; the share without a result box falls back to the table
// window), or a rectangle of a window (the share's result box). The
// device context is copied into a compatible bitmap, read as a DIB of the
// device's depth, converted to RGB and written by JpegFile; a depth other
// than 16 or 32 bits writes nothing.
//
// Win32 only.
#pragma once

#include <windows.h>

// The whole desktop into path; FALSE when nothing was written.
BOOL CaptureDesktopToJpeg(LPCSTR path, int quality);

// rect (client coordinates of window) into path: left and top at least 0,
// right and bottom at most the device's width and height. An empty
// rectangle writes nothing (logged). FALSE when nothing was written.
BOOL CaptureWindowToJpeg(HWND window, RECT rect, LPCSTR path, int quality);
