// Layout of the engine's "pps" image file. All numbers are little-endian.
//
//   header (32 bytes) | palette part | frames | trailer
//
// Palette part: the 32-byte block with LUMENVAR_IMAGE_PALETTE_BLOCK, else
// paletteCount x 3 bytes (red, green, blue) with LUMENVAR_IMAGE_PALETTE_RGB,
// else nothing. Each frame: a 20-byte frame header, part 1 (colour or index
// plane, or the whole raw frame), part 2 (alpha plane). Trailer: with
// LUMENVAR_IMAGE_TRAILER, a u32 holding trailerHigh (high half) and
// trailerLow (low half).
#pragma once

#include <cstdint>

// Encoding mode, byte 3 of the header.
enum PpsMode : uint8_t {
  PPS_MODE_RAW = 1,        // part 1 is the decoded frame as held in memory
  PPS_MODE_UNDEFINED = 2,  // no coding is defined: refused both ways
  PPS_MODE_RLE = 3,        // part 1 run-length, part 2 byte runs
  PPS_MODE_RLE_ZLIB = 4,   // part 1 run-length, part 2 zlib
  PPS_MODE_ZLIB = 5,       // both parts zlib
  PPS_MODE_SMALLER = 6,    // part 1 the smaller of run-length and zlib, part 2 zlib
};

// Bits of a frame's layout word.
enum PpsLayout : uint32_t {
  LUMENVAR_PPS_INDEXED = 1,      // palette frame: planes of 1 byte a pixel
  LUMENVAR_PPS_ALPHA = 4,        // part 2 is the alpha plane
  LUMENVAR_PPS_PLANE_RLE = 16,   // mode 6: part 1 is run-length coded
  LUMENVAR_PPS_PLANE_ZLIB = 32,  // mode 6: part 1 is zlib data
  LUMENVAR_PPS_XOR = 64,         // the frame is XORed with the previous one
};

constexpr uint32_t kPpsHeaderSize = 32;
constexpr uint32_t kPpsFrameHeaderSize = 20;
constexpr uint32_t kPpsTrailerSize = 4;

// The file header, field by field (offsets in the comments).
struct PpsHeader {
  uint8_t mode = 0;           // 3
  uint32_t flags = 0;         // 4: the record's ImageFlag bits
  uint16_t frameCount = 0;    // 8
  uint16_t width = 0;         // 10
  uint16_t height = 0;        // 12
  uint32_t colorKey = 0;      // 16
  uint32_t decodedSize = 0;   // 20: sum of all frames' decoded sizes
  uint32_t fileSize = 0;      // 24: trailer included
  uint16_t paletteCount = 0;  // 28
};

struct PpsFrameHeader {
  uint32_t layout = 0;       // PpsLayout bits
  uint32_t value = 0;        // frame delay in ms (0 for single frames)
  uint32_t part1Size = 0;
  uint32_t part2Size = 0;
  uint32_t decodedSize = 0;
};

// Serialises / reads the fixed records; Read* answer false when the bytes
// do not start with them.
void WritePpsHeader(const PpsHeader& h, uint8_t out[kPpsHeaderSize]);
bool ReadPpsHeader(const uint8_t* data, uint32_t size, PpsHeader* out);
void WritePpsFrameHeader(const PpsFrameHeader& h, uint8_t out[kPpsFrameHeaderSize]);
PpsFrameHeader ReadPpsFrameHeader(const uint8_t in[kPpsFrameHeaderSize]);
