// The blitter's destination surface, its transform record and the object
// flag bits that change drawing.
#pragma once

#include <cstdint>

#include "engine/core/util/EngineRect.h"

// Object flag bits read by DrawImage.
enum DrawFlag : uint32_t {
  LUMENVAR_DRAW_CLIP = 0x2,             // clip to the command's clip rectangle
  LUMENVAR_DRAW_ON_OPAQUE = 0x8,        // alpha pictures paint only on opaque pixels
  LUMENVAR_DRAW_SMOOTH_ROTATE = 0x20,   // bilinear sampling of turned pictures
  LUMENVAR_DRAW_INVERT = 0x800,         // colour-keyed pictures invert the surface
  LUMENVAR_DRAW_SMOOTH_SCALE = 0x4000,  // bilinear scaling of 32-bit pictures
};

// A 32-bit destination: 0xAARRGGBB words (bytes blue, green, red, alpha),
// rows top-down, `width` pixels a row. Only 4 bytes a pixel are drawn.
struct PixelSurface {
  uint32_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t bytesPerPixel = 4;
  uint32_t colorKey = 0xFF00FF;
};

// What the surface holds under a drawing, when its caller knows.
enum DrawUnder : uint8_t {
  kUnderUnknown = 0,
  kUnderClear,   // every pixel has alpha 0
  kUnderOpaque,  // every pixel has alpha 255
};

// Where and how a picture is drawn.
struct DrawCommand {
  double angle = 0.0;     // degrees, positive counter-clockwise on screen
  int32_t centerX = 0;    // the picture's centre on the surface
  int32_t centerY = 0;
  int32_t referenceX = 0; // the object's own position (moves the clip rectangle)
  int32_t referenceY = 0;
  int32_t width = 0;      // target size in pixels
  int32_t height = 0;
  int32_t radius = 0;     // half diagonal of the target; 0: not yet computed
  uint32_t flags = 0;     // the object's flag word (DrawFlag bits)
  EngineRect clip;        // used with LUMENVAR_DRAW_CLIP
  // Set only for a drawing whose cover of each area drawn is kOpaque (see
  // DrawCoverOf), perhaps unchecked: the pixels are then written without
  // reading the surface, and sourceOpaque is cleared when a source pixel
  // drawn was not opaque after all (the areas must then be drawn again).
  DrawUnder under = kUnderUnknown;
  bool sourceOpaque = true;
};
