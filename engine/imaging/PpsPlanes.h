// Plane coding of the pps format: run-length items, zlib planes, and the
// split of frames into colour / index and alpha planes.
//
// A run-length plane is a series of items opened by a control byte c:
//   c & 3 == 0  short run      count c >> 2 (1..63), then one value
//   c & 3 == 1  short literal  count c >> 2, then count values
//   c & 3 == 2  long run       count (c >> 2) + 64 * next byte, then one value
//   c & 3 == 3  long literal   count (c >> 2) + 64 * next byte, then the values
// A value is 1 byte in byte runs and 3 bytes (blue, green, red) in pixel runs.
#pragma once

#include <cstdint>
#include <vector>

using PpsBytes = std::vector<uint8_t>;

// Run-length codes of n bytes / n 3-byte pixels, sized exactly.
PpsBytes EncodeByteRle(const uint8_t* bytes, uint32_t n);
PpsBytes EncodePixelRle(const uint8_t* pixels, uint32_t n);

// Decodes run-length items into exactly outSize bytes (valueBytes 1 or 3).
// False when an item is malformed, would write past the plane, the plane is
// not filled, or input is left over.
bool DecodeRle(const uint8_t* in, uint32_t inSize, uint32_t valueBytes, uint8_t* out,
               uint32_t outSize);

// zlib's one-shot compress at its default level. Empty on failure.
PpsBytes CompressPlane(const uint8_t* bytes, uint32_t n);
// Inflates into exactly outSize bytes; false for a damaged stream or one of
// another length.
bool InflatePlane(const uint8_t* in, uint32_t inSize, uint8_t* out, uint32_t outSize);

// Mode 6 part 1: the run-length code unless it is strictly larger than the
// zlib one; adds LUMENVAR_PPS_PLANE_RLE or LUMENVAR_PPS_PLANE_ZLIB to layout.
PpsBytes EncodeSmallerPlane(const uint8_t* plane, uint32_t values, bool indexed,
                            uint32_t* layout);

// Splits `pixels` decoded pixels of `bytesPerPixel` (4: blue, green, red,
// alpha; 2: index, alpha) into the leading plane (3 or 1 bytes a pixel) and
// the alpha plane (1 byte a pixel).
void SplitPlanes(const uint8_t* frame, uint32_t pixels, uint32_t bytesPerPixel, uint8_t* lead,
                 uint8_t* alpha);
// The reverse; a null alpha plane gives alpha 255.
void MergePlanes(const uint8_t* lead, const uint8_t* alpha, uint32_t pixels,
                 uint32_t bytesPerPixel, uint8_t* frame);
