// What the table's draggable boards (the settings board, the guide) share:
// the body picture on the top layer at the boards' depth, and their buttons
// with the button sounds, just above the board.
//
// Portable.
#pragma once

#include <cstdint>

#include "engine/core/object/ProxyObject.h"

class ImageButton;

class TableBoard : public ProxyObject {
 protected:
  // The boards' depth: above the table's cards and boxes.
  static constexpr double kBoardZ = 80000.0;

  // The body from that picture, on the top layer and draggable; the body
  // and its parts end at the boards' depth. False without the picture.
  bool CreateBody(const char* image);
  // A button of that picture whose click sends code to the board, with the
  // press sound (and the hover sound when asked), joined to the board.
  ImageButton* MakeButton(const char* image, uint32_t code, bool hoverSound);
  // The same, moved to (x, y) before it joins the board.
  ImageButton* MakeButtonAt(const char* image, uint32_t code, bool hoverSound, double x, double y);

 private:
  ImageButton* NewButton(const char* image, uint32_t code, bool hoverSound);
};
