// Feeds arbitrary bytes to the pps reader. The first input byte chooses
// whether the header is taken as it is or first made self-consistent (magic,
// a small frame size, matching decoded and file sizes), so that the frame
// and plane decoders are reached as well. A file that decodes must encode
// and decode again to the same pixels.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/imaging/PpsCodec.h"

namespace {

void Put16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

void Release(ImageRecord& r) {
  std::free(r.pixels);
  std::free(r.palette);
  std::free(r.frameValues);
  r = ImageRecord();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Small inputs keep the largest header-claimed buffer (16384 bytes per
  // file byte) well below the fuzzer's memory limit.
  if (size < 1 || size > (1u << 14)) return 0;
  std::vector<uint8_t> file(data + 1, data + size);
  if ((data[0] & 1) && file.size() >= kPpsHeaderSize) {
    uint8_t* h = file.data();
    std::memcpy(h, "pps", 3);
    h[3] = uint8_t(1 + h[3] % 6);
    const uint32_t frames = 1 + h[8] % 4, width = 1 + h[10] % 32, height = 1 + h[12] % 32;
    Put16(h + 8, frames);
    Put16(h + 10, width);
    Put16(h + 12, height);
    uint32_t flags = 0;
    std::memcpy(&flags, h + 4, 4);
    Put32(h + 20, frames * width * height * ImageBytesPerPixel(flags));
    Put32(h + 24, uint32_t(file.size()));
  }
  ImageRecord r;
  const uint32_t n = DecodePps(file.data(), uint32_t(file.size()), &r);
  if (n == 0) {
    if (r.pixels || r.palette || r.frameValues) std::abort();  // a refusal leaves nothing behind
    return 0;
  }
  if (n != r.dataSize) std::abort();
  const uint8_t mode = file[3];
  const PpsBytes again = EncodePps(r, r.palette, mode);
  ImageRecord back;
  const bool indexed = ImageIsPalette(r);
  const bool withAlpha = (r.flags & LUMENVAR_IMAGE_ALPHA) != 0;
  if (!again.empty() && DecodePps(again.data(), uint32_t(again.size()), &back) == n) {
    // Coded 32-bit planes without alpha read back opaque.
    bool same = true;
    for (uint32_t i = 0; i < n && same; ++i) {
      const bool droppedAlpha = mode != PPS_MODE_RAW && !indexed && !withAlpha && i % 4 == 3;
      same = droppedAlpha ? back.pixels[i] == 255 : back.pixels[i] == r.pixels[i];
    }
    if (!same) std::abort();
  } else if (!(indexed && !r.palette && r.paletteCount)) {
    std::abort();
  }
  Release(back);
  Release(r);
  return 0;
}
