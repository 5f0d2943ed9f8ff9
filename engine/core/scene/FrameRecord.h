// What the object module's paint pass hands the paint module (message 1033):
// the view centre, the dirty rectangles relative to the view, and the draw
// records of the objects to draw, back to front.
#pragma once

#include <cstdint>

#include "engine/core/util/EngineRect.h"
#include "engine/core/scene/SceneObject.h"

class MemoryPool;
class CImageFrameHandle;

// One object to draw: its state with x and y relative to the view's
// top-left corner, and its image handle.
struct DrawRecord {
  SceneState state;
  CImageFrameHandle* image;
  DrawRecord* next;
};

struct FrameRecord {
  int32_t viewX = 0;
  int32_t viewY = 0;
  MemoryPool* pool = nullptr;        // the draw records' pool
  EngineRect* dirtyRects = nullptr;  // new[] array, view-relative
  uint32_t dirtyCount = 0;
  DrawRecord* first = nullptr;
};

// Gives the draw records back to their pool and frees the rectangle array
// and the frame record itself (the receiver of message 1033 calls it).
void FreeFrameRecord(FrameRecord* frame);
