// What an image file's header claims, read before any pixel is decoded:
// the picture's size and frame count, and the least number of bytes its
// pixel data takes in the file (0 where the pixels are compressed and no
// sure bound is known).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/imagedecoder/ImageDecoder.h"

struct ImageClaim {
  int64_t width = 0;
  int64_t height = 0;
  int64_t frames = 0;
  uint64_t leastBytes = 0;  // the pixel data needs at least this many bytes
  uint64_t heldBytes = 0;   // the file's bytes after the headers
};

// Checks a claim before anything is decoded: kDecoded when it may be
// decoded; otherwise the reason, and for a claim over the limits or over
// the file's bytes, out's width, height and frameCount hold what was
// claimed (clamped to 32 bits) for the caller's log line.
ImageDecodeResult CheckImageClaim(const ImageClaim& claim, const ImageLimits& limits, DecodedImage* out);

// True when some pixel of the red, green, blue, alpha bytes is not opaque.
bool ImageHasClearPixel(const std::vector<uint8_t>& rgba);

// Each reader answers false when the header cannot be read (too short, or
// not of the format). The signature has been checked before.
bool ReadBmpClaim(const uint8_t* d, size_t n, ImageClaim* claim);
bool ReadTgaClaim(const uint8_t* d, size_t n, ImageClaim* claim);
// Counts the frames by walking the file's blocks; the size is the logical
// screen's, which every frame is decoded to.
bool ReadGifClaim(const uint8_t* d, size_t n, ImageClaim* claim);

// Checks of the parts that the library takes on trust. A png's chunks must
// lie inside the file (the library grows its buffer to a chunk's claimed
// length before reading it). A jpg's Huffman tables must hold at most 256
// codes each, in every table segment before and between the scans, read as
// the library reads them (it writes a table's codes into 256 places without
// counting them), and every scan must name only tables defined before it
// (the library decodes with whatever its memory held for a missing one).
bool PngChunksInFile(const uint8_t* d, size_t n);
bool JpgTablesSound(const uint8_t* d, size_t n);

// The first image of an icon file: where its bytes are and, for an image
// stored as a device-independent bitmap (not png), the fields the decoder
// needs to make a bmp file of it.
struct IcoImage {
  const uint8_t* data = nullptr;
  size_t size = 0;
  bool png = false;
  uint32_t headerSize = 0;     // of the bitmap's info header
  uint32_t paletteBytes = 0;   // the colour table after it
  int32_t width = 0;
  int32_t height = 0;          // of the picture, without the mask
  uint32_t bitsPerPixel = 0;
  uint64_t pixelBytes = 0;     // the colour rows
  uint64_t maskRowBytes = 0;   // one row of the 1-bit transparency mask
};
// Reads the directory and the first image's header; for a bitmap image the
// claim is filled too (a png image is claimed by its own header).
bool ReadIcoImage(const uint8_t* d, size_t n, IcoImage* image, ImageClaim* claim);

// Bytes of one row of a bitmap of width pixels at bitsPerPixel, padded to
// four bytes.
inline uint64_t BitmapRowBytes(int64_t width, uint32_t bitsPerPixel) {
  return (uint64_t(width) * bitsPerPixel + 31) / 32 * 4;
}
