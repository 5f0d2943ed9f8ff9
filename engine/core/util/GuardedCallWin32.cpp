// The guard is a frame-based exception handler, the form a __try/__except
// block takes on x64 Windows: the guarding function's unwind data names
// __C_specific_handler with one scope entry whose filter is
// QefGuardedCallFilter. The system walks the frames from the fault outward,
// so a handler nearer the fault (a system routine probing memory under its
// own __try) keeps its fault, and one further out (the window procedure's
// caller) never sees ours.
//
// The filter takes only hardware faults. It does not unwind: it moves the
// thread to LeaveFaultedCall, which jumps back to the guard with GCC's
// frame-only jump, so the abandoned frames' destructors do not run (they
// may have no unwind data for the faulting instruction). C++ exceptions
// pass the filter and are caught by the C++ handler around the guard.
#include <windows.h>

#include "engine/core/util/GuardedCall.h"

namespace {

struct GuardFrame {
  void* jump[5];
  GuardFrame* outer;
};

thread_local GuardFrame* tGuard = nullptr;

bool IsHardwareFault(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
      return true;
    default:
      // A stack overflow leaves no room to run the way out; it stays fatal.
      return false;
  }
}

[[noreturn]] void LeaveFaultedCall() { __builtin_longjmp(tGuard->jump, 1); }

}  // namespace

// Named in the scope entry below, so it has C linkage.
extern "C" LONG QefGuardedCallFilter(EXCEPTION_POINTERS* info, void*) {
  if (!tGuard || !IsHardwareFault(info->ExceptionRecord->ExceptionCode)) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  CONTEXT* c = info->ContextRecord;
  // Enter LeaveFaultedCall as if called from below the faulting frame: a
  // 16-byte aligned stack less the return address slot.
  const DWORD64 sp = (c->Rsp - 256) & ~static_cast<DWORD64>(15);
  c->Rsp = sp - 8;
  c->Rip = reinterpret_cast<DWORD64>(&LeaveFaultedCall);
  return EXCEPTION_CONTINUE_EXECUTION;
}

namespace {

// Returns 0 when fn returned, 1 when the filter sent the thread back here.
// The function has no C++ cleanups of its own, so its unwind data is free
// for the scope entry; the entry covers the call of fn.
__attribute__((noinline)) int CallWithJumpBack(GuardFrame* frame, void (*fn)(void*), void* arg) {
  if (__builtin_setjmp(frame->jump)) return 1;
  tGuard = frame;
  __asm__ __volatile__(
      ".l_qef_guard_start:\n"
      "\t.seh_handler __C_specific_handler, @except\n"
      "\t.seh_handlerdata\n"
      "\t.long 1\n"
      "\t.rva .l_qef_guard_start, .l_qef_guard_end, QefGuardedCallFilter, .l_qef_guard_end\n"
      "\t.text\n" ::: "memory");
  fn(arg);
  __asm__ __volatile__("\tnop\n.l_qef_guard_end:\n\tnop\n" ::: "memory");
  return 0;
}

}  // namespace

bool RunGuarded(void (*fn)(void*), void* arg) {
  GuardFrame frame = {};
  frame.outer = tGuard;
  int faulted = 1;
  try {
    faulted = CallWithJumpBack(&frame, fn, arg);
  } catch (...) {
    faulted = 1;
  }
  tGuard = frame.outer;
  return faulted == 0;
}
