// Small surfaces and pictures for the imaging tests.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/imaging/DrawCommand.h"
#include "engine/imaging/ImageRecord.h"

// View() hands out a pointer into pixels, so a view is good only while the surface lives and
// pixels is not resized.
struct TestSurface {
  int32_t width, height;
  std::vector<uint32_t> pixels;
  TestSurface(int32_t w, int32_t h, uint32_t fill) : width(w), height(h), pixels(size_t(w) * h, fill) {}
  PixelSurface View() { return {pixels.data(), width, height, 4, 0xFF00FF}; }
  uint32_t& At(int32_t x, int32_t y) { return pixels[size_t(y) * width + x]; }
};

// A picture whose buffer the test owns; 32-bit pixels are given as words.
struct TestPicture {
  // record points into bytes and palette; code that refills either must set the pointer and size
  // again.
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> palette;
  ImageRecord record;

  TestPicture(uint16_t w, uint16_t h, uint16_t frames, uint32_t flags) {
    record.frameWidth = w;
    record.frameHeight = h;
    record.frameCount = frames;
    record.flags = flags;
    bytes.assign(size_t(w) * h * frames * ImageBytesPerPixel(flags), 0);
    record.pixels = bytes.data();
    record.dataSize = uint32_t(bytes.size());
  }
  // Stores the lowest byte first: 0x80102030 becomes 30 20 10 80, that is blue, green, red, alpha.
  void SetWords(const std::vector<uint32_t>& words) {
    for (size_t i = 0; i < words.size(); ++i)
      for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = uint8_t(words[i] >> (8 * b));
  }
  void SetPalette(std::vector<uint8_t> rgb) {
    palette = std::move(rgb);
    record.palette = palette.data();
    // Three bytes make an entry, so 9 bytes give 3.
    record.paletteCount = uint16_t(palette.size() / 3);
  }
};

// A command whose unturned box has its top-left at (left, top).
inline DrawCommand CommandAt(int32_t left, int32_t top, int32_t w, int32_t h, double angle = 0.0,
                             uint32_t flags = 0) {
  DrawCommand c;
  c.angle = angle;
  // Odd sizes round up: left 10 with width 5 gives 13, with width 4 gives 12. The reference point
  // equals the centre.
  c.centerX = left + (w + 1) / 2;
  c.centerY = top + (h + 1) / 2;
  c.referenceX = c.centerX;
  c.referenceY = c.centerY;
  c.width = w;
  c.height = h;
  c.flags = flags;
  return c;
}
