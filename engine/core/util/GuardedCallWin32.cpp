// Hardware faults reach a vectored exception handler first. When the
// faulting thread is inside a guarded call, the handler does not resume the
// faulting instruction: it moves the thread to LeaveFaultedCall, which jumps
// back to the guard with GCC's frame-only jump (no unwinding through the
// abandoned frames, which may have no unwind data for the faulting
// instruction). Exceptions of other kinds (C++ exceptions, debugger
// notifications) and faults outside a guard go on to the usual handlers.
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

[[noreturn]] void LeaveFaultedCall() {
  __builtin_longjmp(tGuard->jump, 1);
}

LONG CALLBACK OnFault(EXCEPTION_POINTERS* info) {
  if (!tGuard || !IsHardwareFault(info->ExceptionRecord->ExceptionCode)) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  CONTEXT* c = info->ContextRecord;
  // Enter LeaveFaultedCall as if called from below the faulting frame: a
  // 16-byte aligned stack less the return address slot.
  DWORD64 sp = (c->Rsp - 256) & ~static_cast<DWORD64>(15);
  c->Rsp = sp - 8;
  c->Rip = reinterpret_cast<DWORD64>(&LeaveFaultedCall);
  return EXCEPTION_CONTINUE_EXECUTION;
}

// Returns 0 when fn returned, 1 when the fault handler jumped back here.
__attribute__((noinline)) int CallWithJumpBack(GuardFrame* frame, void (*fn)(void*), void* arg) {
  if (__builtin_setjmp(frame->jump)) return 1;
  tGuard = frame;
  fn(arg);
  return 0;
}

}  // namespace

bool RunGuarded(void (*fn)(void*), void* arg) {
  static const PVOID handler = AddVectoredExceptionHandler(1, OnFault);
  (void)handler;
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
