// A bar of the side panel: the panel sizes it, places it and refreshes it,
// then asks it to lay out its own content; once the table's start data has
// been applied the panel tells each bar that the table is ready. Bars find
// nothing through the panel: they are found by object name.
//
// Portable.
#pragma once

#include "engine/core/object/ProxyObject.h"

class PanelBar : public ProxyObject {
 public:
  PanelBar() = default;
  ~PanelBar() override = default;

  // Lays out the bar's content for its current size and place.
  virtual void Layout() {}
  // The table's start data has been applied (lists, score table, avatar).
  virtual void OnTableReady() {}
};
