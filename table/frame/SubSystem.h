// The side panel "SubSystem" of the table window. Its bars come with the
// table window's scene; here it takes the events the notification handlers
// and the application send (nothing is done with them yet) and frees the
// heap copy of the system notice that event 80000060 hands it.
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
};

// The game's side panel.
class CGameSubSystem : public SubSystem {};
