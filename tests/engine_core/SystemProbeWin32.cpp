/*
 * Asks Windows whether a near-null address is writable.
 */
#include "tests/engine_core/SystemProbe.h"

#include <windows.h>

// Nonzero means unwritable; 0x10 lies in the normally unmapped lowest page.
bool SystemProbeFindsUnwritableMemory() { return IsBadWritePtr(reinterpret_cast<void*>(0x10), 4) != 0; }
