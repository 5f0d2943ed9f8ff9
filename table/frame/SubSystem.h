// The side panel "SubSystem" of the table window. Its bars come with the
// side panel; here it takes the events the notification handlers, the
// frame and the application send, and frees the heap copy of the system
// notice that event 80000060 hands it.
//
// Portable.
#pragma once

#include "engine/core/object/AreaObject.h"

class SubSystem : public AreaObject {
 public:
  SubSystem() = default;
  ~SubSystem() override = default;

  int32_t HandleEvent(EventRecord* record) override;
  // Finds its child "MatchListBar" and lets it refresh.
  virtual void RefreshMatchList() {}
  virtual void RefreshNormalLists() {}
  // The height the input bar takes at the bottom of the panel; 0 without
  // one.
  virtual int32_t GetInputBarHeight() const { return 0; }
};

// The game's side panel. Until its bars exist it takes every event, so
// nothing the frame hands it reaches the engine's default handling.
class CGameSubSystem : public SubSystem {
 public:
  int32_t HandleEvent(EventRecord* record) override {
    SubSystem::HandleEvent(record);
    return 1;
  }
};
