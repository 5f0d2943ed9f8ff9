// Image files made by the tests: png, jpg, bmp and tga through
// stb_image_write, and animated gifs written here, plus a core with the
// resource, object and memory paint modules on a manual clock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/util/EngineClock.h"
#include "engine/core/util/GameCore.h"
#include "engine/core/paint/MemoryPaintModule.h"
#include "engine/core/scene/ObjectModule.h"
#include "engine/core/resource/ResourceModule.h"

using Bytes = std::vector<uint8_t>;

// w x h pixels of 0xAARRGGBB words, rows top-down.
struct TestPicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// A picture of four coloured quarters (red, green, blue, white) with the
// given alpha.
TestPicture QuarterPicture(int32_t w, int32_t h, uint8_t alpha = 255);

// Encodes the picture; channels 3 drops alpha, 4 keeps it.
Bytes EncodePng(const TestPicture& p, int channels);
Bytes EncodeBmp(const TestPicture& p);
Bytes EncodeJpg(const TestPicture& p, int quality);
Bytes EncodeTga(const TestPicture& p);

// One frame of a gif: palette indices (0..3 of the four-colour table red,
// green, blue, white), the delay in hundredths of a second, and an index
// drawn transparent (-1: none).
struct GifFrame {
  std::vector<uint8_t> indices;
  uint16_t delay = 0;
  int transparent = -1;
};
Bytes EncodeGif(int32_t w, int32_t h, const std::vector<GifFrame>& frames);
// The 0xAARRGGBB word of a colour of the gif table.
uint32_t GifColor(uint8_t index);

// A core (manual clock) with ResourceModule, ObjectModule and a paint
// module (a memory one of the given depth unless one is handed in) with a
// back buffer of the given size; window becomes the core's host window.
class PaintRig {
 public:
  PaintRig(int32_t width, int32_t height, uint32_t depth = 32, MemoryPaintModule* module = nullptr,
           void* window = nullptr);
  ~PaintRig();
  // Registers bytes as the resource of a file name ("a.png" becomes the
  // image "a").
  void AddImageFile(const char* fileName, const Bytes& bytes);
  void Tick(uint64_t now);

  ManualEngineClock* clock = nullptr;
  std::unique_ptr<GameCore> core;
  ResourceModule* resources = nullptr;
  ObjectModule* objects = nullptr;
  MemoryPaintModule* paint = nullptr;
};
