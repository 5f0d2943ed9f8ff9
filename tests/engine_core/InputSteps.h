// Pointer and key steps through the real input module, for scene fixtures.
// Each step is followed by Settle(), which the fixture defines as the ticks
// that deliver what the step raised (the input module posts to the object
// module, which hands it to the objects on a later tick).
#pragma once

#include <cstdint>

#include "engine/core/input/InputModule.h"

class InputSteps {
 protected:
  virtual ~InputSteps() = default;
  virtual void Settle() = 0;

  // held: the buttons down while the pointer moves (1: the left one).
  void MoveTo(int32_t x, int32_t y, uint32_t held = 0) {
    input->OnMouseMove(x, y, held);
    Settle();
  }
  void Press(int32_t x, int32_t y) {
    input->OnMouseMove(x, y, 0);
    input->OnLButtonDown(x, y, 1);
    Settle();
  }
  void Release(int32_t x, int32_t y) {
    input->OnLButtonUp(x, y, 0);
    Settle();
  }
  void Click(int32_t x, int32_t y) {
    Press(x, y);
    Release(x, y);
  }
  void DoubleClick(int32_t x, int32_t y) {
    Click(x, y);
    input->OnLButtonDblClk(x, y, 1);
    input->OnLButtonUp(x, y, 0);
    Settle();
  }
  void RightClick(int32_t x, int32_t y) {
    input->OnMouseMove(x, y, 0);
    input->OnRButtonDown(x, y, 2);
    Settle();
    input->OnRButtonUp(x, y, 0);
    Settle();
  }
  void Wheel(int32_t x, int32_t y, int32_t delta) {
    input->OnMouseMove(x, y, 0);
    input->OnMouseWheel(x, y, delta, 0);
    Settle();
  }
  void Drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    Press(x0, y0);
    input->OnMouseMove(x1, y1, 1);
    Settle();
    Release(x1, y1);
  }
  void Key(uint32_t key) {
    input->OnKeyDown(key, 1, 0);
    input->OnKeyUp(key, 1, 0);
    Settle();
  }
  void Type(const char* text) {
    for (const char* p = text; *p; ++p) input->OnChar(static_cast<unsigned char>(*p), 1, 0);
    Settle();
  }

  InputModule* input = nullptr;
};
