/*
 * Makes a host window whose client area, not its outer frame, has the requested size.
 */
#include "tests/window_support/WindowProgram.h"

#include <windows.h>

#include <cstdio>

#include "engine/core/host/LumenvarWnd.h"

bool OpenProgramWindow(CLumenvarWnd& window, const char* program, const char* title, int clientWidth,
                       int clientHeight) {
  RECT r = {0, 0, clientWidth, clientHeight};
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  AdjustWindowRectEx(&r, style, FALSE, 0);
  // AdjustWindowRectEx moves left and top below zero to fit the frame; with left at -3 the shift
  // is 43.
  OffsetRect(&r, 40 - r.left, 40 - r.top);
  if (!window.Create(title, style, 0, r, nullptr)) {
    std::fprintf(stderr, "%s: the window could not be made\n", program);
    return false;
  }
  window.ShowWindow(SW_SHOW);
  window.UpdateWindow();
  return true;
}
