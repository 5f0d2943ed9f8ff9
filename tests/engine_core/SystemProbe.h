// A system routine that meets a fault and handles it under its own handler
// (Windows build only).
#pragma once

// True when the system reports a low address as not writable.
bool SystemProbeFindsUnwritableMemory();
