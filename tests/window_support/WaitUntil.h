// Waiting for what another process or thread does: a condition polled until
// it holds or the time is up. The machine may be busy, so no fixed delay is
// taken as enough.
#pragma once

#include <windows.h>

// True as soon as condition() holds; false when ms passed without it.
template <typename F>
bool WaitUntil(F condition, DWORD ms = 15000, DWORD pollMs = 20) {
  const DWORD start = ::GetTickCount();
  while (!condition()) {
    if (::GetTickCount() - start > ms) return false;
    ::Sleep(pollMs);
  }
  return true;
}

// Dispatches the messages waiting for this thread's windows now.
inline void PumpWaiting() {
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

// WaitUntil for a test whose own thread owns windows: their messages are
// dispatched while it waits.
template <typename F>
bool PumpUntil(F condition, DWORD ms = 15000, DWORD pollMs = 10) {
  return WaitUntil(
      [&] {
        PumpWaiting();
        return condition();
      },
      ms, pollMs);
}

// Takes a value (a shot, a log) with take(&value) until ok(value) holds;
// *out keeps the last value taken. False when ms passed without it.
template <typename T, typename Take, typename Ok>
bool TakeUntil(T* out, Take take, Ok ok, DWORD ms = 15000, DWORD pollMs = 50) {
  return WaitUntil(
      [&] {
        take(out);
        return ok(*out);
      },
      ms, pollMs);
}
