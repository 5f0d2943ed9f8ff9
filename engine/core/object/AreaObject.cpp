/*
 * Stores a panel's area before running the layout hook, and passes lock requests to the core when
 * there is one.
 */
#include "engine/core/object/AreaObject.h"

#include "engine/core/util/GameCore.h"

void AreaObject::SetArea(const EngineRect& area) {
  area_ = area;
  OnLayout();
}

EngineRect* AreaObject::GetArea(EngineRect* out) const {
  *out = area_;
  return out;
}

void AreaObject::LockCore() {
  if (GetCore()) GetCore()->Lock();
}

void AreaObject::UnlockCore() {
  if (GetCore()) GetCore()->Unlock();
}
