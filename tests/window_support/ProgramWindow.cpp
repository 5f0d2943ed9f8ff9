/*
 * Runs another program as a child process and drives its window from outside. Start keeps the
 * process handles and the window it finds; Ask, PointAt and Post then send to that window. Stop
 * closes the handles and clears both fields, so a second Stop, such as the destructor's, returns
 * -1 at once.
 */
#include "tests/window_support/ProgramWindow.h"

std::string ProgramDirectory() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir(path);
  const size_t slash = dir.find_last_of("\\/");
  return slash == std::string::npos ? std::string(".") : dir.substr(0, slash);
}

bool ProgramWindow::Start(const std::string& dir, const char* exe, const std::string& args, const char* title) {
  std::string cmd = "\"" + dir + "\\" + exe + "\" " + args;
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi_)) return false;
  // If no window turns up, pi_ stays filled; Stop then has nothing to post WM_CLOSE to and ends
  // the process if it is still running after 10 s.
  for (int i = 0; i < 400 && !window_; ++i) {
    window_ = FindWindowA(nullptr, title);
    if (!window_) Sleep(50);
  }
  return window_ != nullptr;
}

long ProgramWindow::Stop() {
  if (window_) PostMessageA(window_, WM_CLOSE, 0, 0);
  window_ = nullptr;
  if (!pi_.hProcess) return -1;
  long result = -1;
  if (WaitForSingleObject(pi_.hProcess, 10000) != WAIT_OBJECT_0) {
    TerminateProcess(pi_.hProcess, 1);
  } else {
    DWORD code = 1;
    GetExitCodeProcess(pi_.hProcess, &code);
    result = static_cast<long>(code);
  }
  CloseHandle(pi_.hProcess);
  CloseHandle(pi_.hThread);
  pi_ = {};
  return result;
}

LRESULT ProgramWindow::Ask(UINT message, WPARAM w, LPARAM l) const {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(window_, message, w, l, SMTO_ABORTIFHUNG, 10000, &result)) return -1;
  return static_cast<LRESULT>(result);
}

void ProgramWindow::PointAt(int x, int y) const {
  POINT p = {x, y};
  ClientToScreen(window_, &p);
  // SetCursorPos takes screen coordinates, while WM_MOUSEMOVE carries client ones.
  SetCursorPos(p.x, p.y);
  PostMessageA(window_, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
}

void ProgramWindow::Post(UINT message, WPARAM w, int x, int y) const {
  PostMessageA(window_, message, w, MAKELPARAM(x, y));
}
