/*
 * Turns any C++ exception from the call into a false result.
 */
#include "engine/core/util/GuardedCall.h"

bool RunGuarded(void (*fn)(void*), void* arg) {
  try {
    fn(arg);
  } catch (...) {
    return false;
  }
  return true;
}
