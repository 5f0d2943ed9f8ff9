// The decoded picture shared by every scene object that shows it, and the
// state words of one image handle over it.
#pragma once

#include <cstdint>

// Bits of ImageRecord::flags (also the flag word of a pps file header).
enum ImageFlag : uint32_t {
  LUMENVAR_IMAGE_COLORKEY = 1,        // the colour key is in force
  LUMENVAR_IMAGE_PALETTE_BLOCK = 2,   // palette is the 32-byte block of a pps file
  LUMENVAR_IMAGE_PALETTE_RGB = 4,     // paletteCount entries of red, green, blue
  LUMENVAR_IMAGE_ALPHA = 8,           // per-pixel alpha present
  LUMENVAR_IMAGE_FRAME_VALUES = 16,   // frameValues present
  LUMENVAR_IMAGE_TRAILER = 32,        // the pps file ends with the trailer word
  LUMENVAR_IMAGE_XOR_FRAMES = 64,     // pps frames may be coded as differences
  LUMENVAR_IMAGE_CHANGED = 0x200,     // run-time mark: the shown frame changed
};

// The transparent colour / index when nothing else is set.
constexpr uint32_t kImageDefaultColorKey = 0xFF00FF;
// Colour key of a palette image in which no index is transparent.
constexpr uint32_t kImageNoKeyIndex = 256;
// Tint word meaning "no tint".
constexpr uint32_t kImageNoTint = 0xFF00FF;
// Size in bytes of the palette block of LUMENVAR_IMAGE_PALETTE_BLOCK.
constexpr uint32_t kImagePaletteBlockSize = 32;

// One decoded picture: every frame in one pixel buffer.
//
// Layout of `pixels`:
//  - 32-bit (no palette flag): 4 bytes a pixel, blue, green, red, alpha.
//    Frames are stacked vertically (frame f starts at row f * frameHeight of
//    a frameWidth-wide bitmap), or, with framesPerRow > 1, laid out in a grid
//    frameWidth * framesPerRow pixels wide.
//  - palette without LUMENVAR_IMAGE_ALPHA: one index byte a pixel.
//  - palette with LUMENVAR_IMAGE_ALPHA: two bytes a pixel, index then alpha.
//
// The buffers (`pixels`, `palette`, `frameValues`) are allocated with
// std::malloc and released with std::free by whoever owns the record; a
// handle never frees them.
struct ImageRecord {
  uint32_t serial = 0;          // change serial; a handle with another is stale
  uint16_t frameWidth = 0;
  uint16_t frameHeight = 0;
  uint8_t* pixels = nullptr;
  uint32_t dataSize = 0;        // bytes in `pixels`
  uint32_t colorKey = kImageDefaultColorKey;  // 0x00BBGGRR or palette index
  uint16_t frameCount = 1;
  uint32_t flags = 0;           // ImageFlag bits
  uint8_t* palette = nullptr;   // 3 bytes an entry (R, G, B), or the 32-byte block
  uint16_t paletteCount = 0;
  uint32_t* frameValues = nullptr;  // one value a frame (delay in ms)
  int16_t trailerHigh = 0;
  int16_t trailerLow = 0;
  int32_t framesPerRow = 0;     // 0 or 1: frames stacked vertically
  uint32_t cacheTime = 0;       // module time at which the image cache took it
  uint32_t reserved = 0;        // kept zero
};

// True for a record whose pixels are palette indices.
inline bool ImageIsPalette(const ImageRecord& r) {
  return (r.flags & (LUMENVAR_IMAGE_PALETTE_BLOCK | LUMENVAR_IMAGE_PALETTE_RGB)) != 0;
}

// Bytes a pixel of `pixels` in a record with these flags (frame grids are
// always 32-bit).
inline uint32_t ImageBytesPerPixel(uint32_t flags) {
  if ((flags & (LUMENVAR_IMAGE_PALETTE_BLOCK | LUMENVAR_IMAGE_PALETTE_RGB)) == 0) return 4;
  return (flags & LUMENVAR_IMAGE_ALPHA) ? 2 : 1;
}

// Bytes of palette data a record holds (0 for a 32-bit record).
inline uint32_t ImagePaletteBytes(const ImageRecord& r) {
  if (r.flags & LUMENVAR_IMAGE_PALETTE_BLOCK) return kImagePaletteBlockSize;
  if (r.flags & LUMENVAR_IMAGE_PALETTE_RGB) return uint32_t(r.paletteCount) * 3;
  return 0;
}

// The eleven words of an image handle's state. The record word is
// pointer-sized; a handle that nobody set holds all zeros.
struct ImageInfo {
  uint32_t serial = 0;            // the record's serial when the handle was bound
  ImageRecord* record = nullptr;
  int32_t offsetX = 0;            // source rectangle inside the frame
  int32_t offsetY = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t frame = 0;              // current frame
  uint32_t tint = 0;              // 0x00BBGGRR plus an alpha threshold on top
  uint32_t userWords[3] = {0, 0, 0};  // caller words (the cache keeps a name key here)
};
