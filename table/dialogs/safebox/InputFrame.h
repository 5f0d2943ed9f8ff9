// The frames of the amount inputs, drawn from the skin image "InputBoxBkg"
// onto a canvas of any size.
//
// Portable.
#pragma once

#include <cstdint>

#include "engine/imaging/ImageRecord.h"

class CanvasObject;
class NumberEdit;
class ProxyObject;

extern const char kInputFrameImage[];  // "InputBoxBkg"

// Nine parts: corners of a third of the image's width and height keep their
// size (cut to half the canvas when it is smaller), edges and middle
// stretch.
void DrawInputFrameNine(CanvasObject* canvas, const ImageInfo& image);
// Three parts by halves: the left half at the left, the right half at the
// right, the middle column stretched between them (when the canvas is
// wider than the image); else the halves meet in the middle.
void DrawInputFrameThree(CanvasObject* canvas, const ImageInfo& image);
// Every pixel with left <= x < right, top <= y < bottom of the canvas, cut
// to the canvas, in colour; nothing for the key colour 0xFF00FF.
void FillInputFrame(CanvasObject* canvas, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    uint32_t colour);

// The parts both amount inputs start with: a body canvas of the frame
// image's size made the owner's body, the frame canvas with the image 0.1
// above it, and the digits edit (the image's size less editWidthLess by 4
// pixels less in height, background 0xDCF0E6, text colour 0) 0.2 above
// it, focused. False without a body (the owner is left bare).
struct InputParts {
  CanvasObject* body = nullptr;
  CanvasObject* frame = nullptr;
  NumberEdit* edit = nullptr;
  ImageInfo image;
};
bool BuildInputParts(ProxyObject* owner, int32_t editWidthLess, InputParts* out);
constexpr uint32_t kInputEditBackground = 0xDCF0E6;
// The child flags of the parts on the body.
constexpr uint32_t kInputPartFlags = 0x1980A2;
