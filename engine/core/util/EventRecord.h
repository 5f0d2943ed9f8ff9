// One event for a scene object: target object id, event code, a parameter
// and a data pointer. Parameter and data are pointer-sized words: senders
// hand heap blocks through either.
#pragma once

#include <cstdint>

struct EventRecord {
  uint32_t target = 0;
  uint32_t code = 0;
  intptr_t param = 0;
  intptr_t data = 0;
};

inline EventRecord MakeEventRecord(uint32_t target, uint32_t code, intptr_t param = 0,
                                   intptr_t data = 0) {
  EventRecord e;
  e.target = target;
  e.code = code;
  e.param = param;
  e.data = data;
  return e;
}

// Releases a heap event record handed over with message 1019: called with
// (0, the record, 0).
using EventReleaseFn = void (*)(intptr_t, intptr_t, intptr_t);
