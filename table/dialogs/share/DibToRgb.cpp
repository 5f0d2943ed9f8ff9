/*
 * Converts 16-bit (5-5-5) or 32-bit bitmap rows to packed RGB, keeping the row order.
 */
#include "table/dialogs/share/DibToRgb.h"

// Rows are padded to four bytes: 3 pixels of 16 bits take 8 bytes, not 6.
size_t DibStride(int width, int bitCount) {
  return ((static_cast<size_t>(width) * static_cast<size_t>(bitCount) + 31) / 32) * 4;
}

// Masks its input, so callers need only shift. 31 is special because the formula would give 256.
uint8_t Expand555(unsigned v) {
  v &= 31;
  if (v == 0) return 0;
  if (v == 31) return 255;
  return static_cast<uint8_t>(8 * (v + 1));
}

bool ConvertDibToRgb(const uint8_t* bits, size_t size, int width, int height, int bitCount,
                     std::vector<uint8_t>* rgb) {
  if (bits == nullptr || width <= 0 || height <= 0) return false;
  if (bitCount != 16 && bitCount != 32) return false;
  const size_t stride = DibStride(width, bitCount);
  const size_t w = static_cast<size_t>(width);
  const size_t h = static_cast<size_t>(height);
  // Dividing avoids overflow in stride * h.
  if (stride == 0 || size / stride < h) return false;
  std::vector<uint8_t> out(w * h * 3);
  uint8_t* o = out.data();
  for (size_t y = 0; y < h; ++y) {
    const uint8_t* row = bits + y * stride;
    if (bitCount == 32) {
      for (size_t x = 0; x < w; ++x, o += 3) {
        const uint8_t* p = row + 4 * x;
        o[0] = p[2];
        o[1] = p[1];
        o[2] = p[0];
      }
    } else {
      for (size_t x = 0; x < w; ++x, o += 3) {
        const unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
        o[0] = Expand555(v >> 10);
        o[1] = Expand555(v >> 5);
        o[2] = Expand555(v);
      }
    }
  }
  // Reached only on success; a refused bitmap leaves *rgb unchanged.
  rgb->swap(out);
  return true;
}
