/*
 * Turns the fixed pps records into bytes and back through small little-endian helpers, so the
 * result depends on neither the host's byte order nor struct padding. Each writer and its reader
 * repeat the same offsets by hand and must change together. Only the magic and the minimum size
 * are tested here; the values read are passed on unjudged.
 */
#include "engine/imaging/PpsFormat.h"

#include <cstring>

namespace {

void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  // Each byte is widened before its shift: as a promoted int, a top byte of 128 or more would
  // overflow at << 24.
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace

void WritePpsHeader(const PpsHeader& h, uint8_t out[kPpsHeaderSize]) {
  // Bytes 14, 15, 30 and 31 belong to no field, so this fill is what gives them a fixed value.
  std::memset(out, 0, kPpsHeaderSize);
  std::memcpy(out, "pps", 3);
  out[3] = h.mode;
  Put32(out + 4, h.flags);
  Put16(out + 8, h.frameCount);
  Put16(out + 10, h.width);
  Put16(out + 12, h.height);
  Put32(out + 16, h.colorKey);
  Put32(out + 20, h.decodedSize);
  Put32(out + 24, h.fileSize);
  Put16(out + 28, h.paletteCount);
}

bool ReadPpsHeader(const uint8_t* data, uint32_t size, PpsHeader* out) {
  // The size test comes before memcmp, so a short buffer is not read; on false, out is untouched.
  if (!data || size < kPpsHeaderSize || std::memcmp(data, "pps", 3) != 0) return false;
  out->mode = data[3];
  out->flags = Get32(data + 4);
  out->frameCount = Get16(data + 8);
  out->width = Get16(data + 10);
  out->height = Get16(data + 12);
  out->colorKey = Get32(data + 16);
  out->decodedSize = Get32(data + 20);
  out->fileSize = Get32(data + 24);
  out->paletteCount = Get16(data + 28);
  return true;
}

void WritePpsFrameHeader(const PpsFrameHeader& h, uint8_t out[kPpsFrameHeaderSize]) {
  Put32(out, h.layout);
  Put32(out + 4, h.value);
  Put32(out + 8, h.part1Size);
  Put32(out + 12, h.part2Size);
  Put32(out + 16, h.decodedSize);
}

// Takes no size: the caller must already know that 20 bytes are readable.
PpsFrameHeader ReadPpsFrameHeader(const uint8_t in[kPpsFrameHeaderSize]) {
  PpsFrameHeader h;
  h.layout = Get32(in);
  h.value = Get32(in + 4);
  h.part1Size = Get32(in + 8);
  h.part2Size = Get32(in + 12);
  h.decodedSize = Get32(in + 16);
  return h;
}
