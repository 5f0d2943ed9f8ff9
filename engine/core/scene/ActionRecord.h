// A timed action and an action group, as the object module runs them. The
// starters fill an ActionRecord from ObjectModule::NewAction and post it
// (message 1023); groups come from ObjectModule::NewGroup and are begun,
// chained and ended with messages 1024-1026.
#pragma once

#include <cstdint>

#include "engine/core/util/EventRecord.h"

class GameCore;
class SceneObject;
struct ActionGroup;

// Answers non-zero when the action has finished.
using ActionStep = int32_t (*)(SceneObject* target, void* params, GameCore* core, uint32_t elapsed);

// Bytes of a step's own parameters: room for the largest starter's record
// with its pointer-sized words (an image handle state, a callback and its
// data) on 64-bit builds.
constexpr uint32_t kActionParamBytes = 96;

struct ActionRecord {
  uint64_t serial;
  ActionGroup* group;   // set when the module adds the action
  SceneObject* target;  // null for actions without a target
  uint32_t waiting;     // an earlier group of the chain still runs
  uint32_t stopped;     // ended unfinished by the next executor pass
  uint32_t startTime;   // 0 until the first step
  uint32_t lastStep;
  uint32_t interval;
  alignas(8) uint8_t params[kActionParamBytes];
  ActionStep step;
  EventRecord endEvent;  // code 0: none
  ActionRecord* next;
};

struct ActionGroup {
  uint64_t serial;
  ActionGroup* parent;       // the enclosing group
  ActionGroup* previous;     // the group before it in its chain
  ActionGroup* next;         // the group after it in its chain
  ActionGroup* firstChild;   // inner groups, each the start of a chain
  ActionGroup* nextSibling;
  uint32_t count;            // unfinished members: actions and inner chains
};
