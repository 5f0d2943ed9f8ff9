// The JPEG writer of the screenshot and the share, over stb_image_write:
// a width x height x 3 RGB buffer whose rows are bottom-up (buffer row r is
// scanline height - 1 - r, so the picture stands upright).
//
// Portable.
#pragma once

#include <cstdint>
#include <vector>

enum class JpegResult {
  kWritten,
  kNoPixels,    // rgb null or the size not positive
  kCannotOpen,  // the file cannot be created
  kWriteFailed, // the encoder or the disk failed
};

JpegResult JpegFile(const char* path, const uint8_t* rgb, int width, int height, int quality);

// The same into memory (the benchmark's and the tests' form).
bool JpegToMemory(const uint8_t* rgb, int width, int height, int quality,
                  std::vector<uint8_t>* out);
