// The review of what a memory paint module presents now: the screen's
// pixels read back from its present buffer and the scene read from the
// object module, so that a test host and the program's own window review a
// screen the same way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/review/ScreenReview.h"

class MemoryPaintModule;
class ObjectModule;

// The presented screen, 0x00RRGGBB words of width x height rows (empty
// before the first resize).
std::vector<uint32_t> PresentedScreen(const MemoryPaintModule& paint);

// The faults of the screen the paint module presents, one line each.
std::vector<std::string> ReviewPresented(const ObjectModule& objects, const MemoryPaintModule& paint,
                                         const ScreenRules& rules = ScreenRules());
