// The base of the table view "MainGame": an area of the table window's
// scene. Its own behaviour comes with the table view; here it keeps the
// pending action group that a start request stops.
//
// Portable.
#pragma once

#include "engine/core/object/AreaObject.h"

struct ActionGroup;

class GameViewBase : public AreaObject {
 public:
  GameViewBase() = default;
  ~GameViewBase() override = default;

  // Stops and forgets the view's pending action group, when it keeps one.
  virtual void StopPendingGroup();
  void SetPendingGroup(ActionGroup* group) { pendingGroup_ = group; }
  ActionGroup* GetPendingGroup() const { return pendingGroup_; }

 private:
  ActionGroup* pendingGroup_ = nullptr;
};
