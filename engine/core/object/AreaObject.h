// The base of the large panels: an integer area rectangle whose change
// runs a layout hook, the hook for WM_COPYDATA blocks the host window hands
// the root scene, and the core's run lock for code that must not interleave
// with an engine tick.
#pragma once

#include <cstdint>

#include "engine/core/util/EngineRect.h"
#include "engine/core/object/GameObject.h"

class AreaObject : public GameObject {
 public:
  AreaObject() = default;
  ~AreaObject() override = default;

  int32_t GetType() const override { return 1; }

  // Places the panel's children; empty here.
  virtual void OnLayout() {}
  virtual void SetEnabled() {}
  // A WM_COPYDATA block received by the host window; empty here.
  virtual void OnCopyData(const void* copyData) { (void)copyData; }
  // Stores the area, then lays out (also when the area did not change).
  virtual void SetArea(const EngineRect& area);
  virtual EngineRect* GetArea(EngineRect* out) const;
  // The hall's start data have been applied and the table is about to be
  // entered; empty here.
  virtual void OnTableReady() {}

  // The run lock of the object's core (re-entrant on the thread that holds
  // it); nothing without a core.
  void LockCore();
  void UnlockCore();

 private:
  EngineRect area_;
};
