// Device-independent bitmap rows to 24-bit RGB, as the screenshot and the
// share read a device context: pixel by pixel in the DIB's own row order
// (rows stay bottom-up when the DIB is), R, G, B. 32-bit pixels give bytes
// 2, 1, 0; 16-bit (5-5-5) pixels spread each 5-bit value v through 0 for
// 0, 8 x (v + 1) for 1 to 30 and 255 for 31. Rows are read with the DIB's
// stride (padded to a multiple of 4 bytes).
//
// Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The row stride of a DIB.
size_t DibStride(int width, int bitCount);

// Fills rgb with width x height x 3 bytes. False, rgb untouched, for a
// depth other than 16 or 32, a size that is not positive, or bits shorter
// than stride x height.
bool ConvertDibToRgb(const uint8_t* bits, size_t size, int width, int height, int bitCount,
                     std::vector<uint8_t>* rgb);

// The 5-bit channel value spread to 8 bits.
uint8_t Expand555(unsigned v);
