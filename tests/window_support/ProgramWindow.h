// A program under test with a window: started from the test's folder,
// found by its window title, asked with private messages, pointed at with
// the real cursor and mouse-move messages, and closed at the end (its exit
// code checked by the caller).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "tests/window_support/ShotImage.h"
#include "tests/window_support/WaitUntil.h"

// The folder of the running test program.
std::string ProgramDirectory();

class ProgramWindow {
 public:
  ~ProgramWindow() { Stop(); }
  // Starts "<dir>\<exe>" <args> in dir and waits up to 20 s for a window
  // of that title; false when it did not appear.
  bool Start(const std::string& dir, const char* exe, const std::string& args, const char* title);
  // Posts WM_CLOSE and waits for the program; its exit code (-1 when it had
  // to be ended).
  long Stop();
  // SendMessage with a time-out; -1 when the window did not answer.
  LRESULT Ask(UINT message, WPARAM w = 0, LPARAM l = 0) const;
  // The cursor to a client point, and the mouse move the window gets.
  void PointAt(int x, int y) const;
  void Post(UINT message, WPARAM w, int x, int y) const;
  HWND Window() const { return window_; }

  // Calls ok until it holds or the time runs out (WaitUntil.h).
  template <class Ok>
  static bool WaitUntil(Ok ok, int timeoutMs = 15000) {
    return ::WaitUntil(ok, DWORD(timeoutMs), 50);
  }
  // Takes a shot with take until it satisfies ok or the time runs out;
  // answers whether the last shot was taken.
  template <class Take, class Ok>
  static bool ShotUntil(Shot* out, Take take, Ok ok, int timeoutMs = 15000) {
    const DWORD start = GetTickCount();
    for (;;) {
      const bool taken = take(out);
      if (taken && ok(*out)) return true;
      if (GetTickCount() - start > DWORD(timeoutMs)) return taken;
      Sleep(100);
    }
  }

 private:
  PROCESS_INFORMATION pi_ = {};
  HWND window_ = nullptr;
};
