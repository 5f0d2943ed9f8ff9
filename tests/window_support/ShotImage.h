// A PNG shot read back for pixel checks, and the colour comparisons the
// window tests make.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

struct Shot {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  bool Load(const std::string& path);
  uint32_t At(int x, int y) const {  // 0xRRGGBB
    const uint8_t* p = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  }
};

// Channels within a few steps (the blend and the screen depth round).
inline bool Near(uint32_t a, uint32_t b, int tolerance = 24) {
  for (int s = 0; s < 24; s += 8) {
    if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > tolerance) return false;
  }
  return true;
}

// A canvas colour (0x00BBGGRR) as a shot pixel (0xRRGGBB).
inline uint32_t CanvasRgb(uint32_t bgr) {
  return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}
