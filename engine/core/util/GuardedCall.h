// Runs one call so that a fault inside it ends the call instead of the
// program: a C++ exception in every build, and in the Windows build also a
// hardware fault (access violation, illegal instruction, division by zero,
// ...). After a hardware fault the frames between the guard and the fault
// are abandoned without their destructors: the caller treats whatever the
// call was working on as broken (the core disables the module).
#pragma once

// Returns true when fn(arg) returned, false when it faulted.
bool RunGuarded(void (*fn)(void*), void* arg);
