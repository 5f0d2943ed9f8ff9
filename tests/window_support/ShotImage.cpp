/*
 * Decodes an image file into rgb, forcing three bytes per pixel because At computes its offsets
 * that way.
 */
#include "tests/window_support/ShotImage.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

bool Shot::Load(const std::string& path) {
  int n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
  if (!data) return false;
  rgb.assign(data, data + size_t(w) * size_t(h) * 3);
  stbi_image_free(data);
  return true;
}
