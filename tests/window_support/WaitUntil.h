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
