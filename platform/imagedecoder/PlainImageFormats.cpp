/*
 * Decodes pcx and wbmp pictures to pixels and cuts the first png stream out of an mng animation as
 * a complete png file. For pcx and wbmp a claim function reads just the header and reports the
 * picture's size, the bytes it needs and the bytes present; a decode function then parses the same
 * header again through the same helper, so no state is kept between the two. The claim has to be
 * held against the limits before decoding, because the decoders size their buffers straight from
 * the header. The mng path reports no size, so that is left to whatever reads the extracted png.
 */
#include "platform/imagedecoder/PlainImageFormats.h"

#include <cstring>

#include "platform/imagedecoder/ImageDecoder.h"

namespace {

constexpr size_t kPcxHeader = 128;
// One marker byte and 256 * 3 colour bytes make 769.
constexpr size_t kPcxVgaPalette = 769;  // 0x0C and 256 entries at the file's end
constexpr uint8_t kMngSignature[8] = {0x8A, 'M', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

struct PcxHeader {
  uint32_t bits = 0;    // per pixel and plane
  uint32_t planes = 0;
  // May be more than the width needs; the decoder steps from plane to plane by it and skips the
  // padding.
  uint32_t lineBytes = 0;  // of one plane of one row
  int64_t width = 0;
  int64_t height = 0;
  bool vgaPalette = false;  // 256 entries at the end
};

// On false, h may already be partly filled. On true, the corners, depth, plane count and line
// length agree with each other, and the decoder relies on that without checking again.
bool ReadPcxHeader(const uint8_t* d, size_t n, PcxHeader* h) {
  if (n < kPcxHeader || d[0] != 0x0A || d[1] > 5 || d[2] != 1) return false;
  h->bits = d[3];
  h->planes = d[65];
  h->lineBytes = Le16(d + 66);
  const int64_t xmin = Le16(d + 4), ymin = Le16(d + 6), xmax = Le16(d + 8), ymax = Le16(d + 10);
  // Both corners belong to the picture: xmin 0 and xmax 319 give 320. The signed 64-bit type lets
  // reversed corners come out as zero or less, refused below, instead of wrapping to a huge size.
  h->width = xmax - xmin + 1;
  h->height = ymax - ymin + 1;
  // The accepted palette forms use at most 8 bits a pixel over all planes, so an index fits one
  // byte.
  const bool indexed = h->planes == 1 && (h->bits == 1 || h->bits == 2 || h->bits == 4 || h->bits == 8);
  const bool ega = h->planes == 4 && h->bits == 1;
  const bool colour = (h->planes == 3 || h->planes == 4) && h->bits == 8;
  if (!indexed && !ega && !colour) return false;
  if (h->width <= 0 || h->height <= 0) return false;
  // A plane's line holds the row's bits.
  if (uint64_t(h->lineBytes) * 8 < uint64_t(h->width) * h->bits) return false;
  // The length test comes first, so the marker is never looked for inside the header or before the
  // file's start.
  h->vgaPalette = h->planes == 1 && h->bits == 8 && n >= kPcxHeader + kPcxVgaPalette &&
                  d[n - kPcxVgaPalette] == 0x0C;
  return true;
}

}  // namespace

bool ReadPcxClaim(const uint8_t* d, size_t n, ImageClaim* claim) {
  PcxHeader h;
  if (!ReadPcxHeader(d, n, &h)) return false;
  claim->width = h.width;
  claim->height = h.height;
  claim->frames = 1;
  // A run of two bytes gives at most 63 bytes.
  const uint64_t planeBytes = uint64_t(h.lineBytes) * h.planes * uint64_t(h.height);
  claim->leastBytes = (planeBytes + 62) / 63 * 2;
  // Cannot wrap below zero: the header reader has made sure of 128 bytes, and of 769 more when the
  // palette is there.
  claim->heldBytes = n - kPcxHeader - (h.vgaPalette ? kPcxVgaPalette : 0);
  return true;
}

// out is first written once all planes are unpacked, so a false return leaves it as it was.
bool DecodePcx(const uint8_t* d, size_t n, DecodedImage* out) {
  PcxHeader h;
  if (!ReadPcxHeader(d, n, &h)) return false;
  const size_t w = size_t(h.width), rows = size_t(h.height);
  const size_t rowBytes = size_t(h.lineBytes) * h.planes;
  // The planes of every row, run-length decoded; runs may cross rows.
  std::vector<uint8_t> planes(rowBytes * rows);
  const uint8_t* p = d + kPcxHeader;
  // Stops before the palette, so its bytes are not unpacked as pixels.
  const uint8_t* end = d + n - (h.vgaPalette ? kPcxVgaPalette : 0);
  for (size_t at = 0; at < planes.size();) {
    if (p >= end) return false;
    uint8_t value = *p++;
    size_t count = 1;
    if ((value & 0xC0) == 0xC0) {
      // The low six bits are the run's length: 0xC5 0x07 gives five bytes of 7. A plain value of
      // 0xC0 or more therefore has to be stored as a run of one. A length of 0 writes nothing but
      // still uses up two bytes, so the loop ends.
      count = value & 0x3F;
      if (p >= end) return false;
      value = *p++;
    }
    // A run reaching past the last row is cut off there.
    for (; count && at < planes.size(); --count) planes[at++] = value;
  }
  out->width = int32_t(h.width);
  out->height = int32_t(h.height);
  out->frameCount = 1;
  out->delays.assign(1, 0);
  if (h.bits == 8 && h.planes >= 3) {  // true colour: one plane a channel
    // With three planes the fourth byte of each pixel keeps this 255.
    out->pixels.assign(w * rows * 4, 255);
    for (size_t y = 0; y < rows; ++y) {
      const uint8_t* row = &planes[y * rowBytes];
      for (size_t x = 0; x < w; ++x)
        for (uint32_t c = 0; c < h.planes; ++c) out->pixels[(y * w + x) * 4 + c] = row[c * h.lineBytes + x];
    }
    out->hasAlpha = false;
    // A fourth plane counts as alpha once one of its values differs from 255.
    if (h.planes == 4) {
      for (size_t i = 3; i < out->pixels.size(); i += 4)
        if (out->pixels[i] != 255) out->hasAlpha = true;
    }
    return true;
  }
  // Palette pictures: the index of each pixel from its bits in each plane.
  out->pixels.assign(w * rows, 0);
  for (size_t y = 0; y < rows; ++y) {
    const uint8_t* row = &planes[y * rowBytes];
    for (size_t x = 0; x < w; ++x) {
      uint32_t index = 0;
      for (uint32_t plane = 0; plane < h.planes; ++plane) {
        const size_t bit = x * h.bits;
        const uint8_t byte = row[plane * h.lineBytes + bit / 8];
        // The leftmost pixel sits in the highest bits. At 2 bits, x = 5 starts at bit 10: byte 1,
        // shifted right by 4, masked with 3. Depths of 1, 2, 4 and 8 never split a pixel over two
        // bytes.
        const uint32_t v = (byte >> (8 - h.bits - bit % 8)) & ((1u << h.bits) - 1);
        // Plane 0 gives the lowest bits: with four one-bit planes, a pixel set in planes 0 and 2
        // has index 5.
        index |= v << (plane * h.bits);
      }
      out->pixels[y * w + x] = uint8_t(index);
    }
  }
  const uint32_t entries = 1u << (h.bits * h.planes);
  if (h.vgaPalette) {
    // The + 1 steps over the marker byte.
    out->palette.assign(d + n - kPcxVgaPalette + 1, d + n);
  } else if (entries == 2) {
    out->palette = {0, 0, 0, 255, 255, 255};  // a mono file: black and white
  } else if (entries <= 16) {
    // At most 48 bytes from offset 16, which stay inside the 128-byte header.
    out->palette.assign(d + 16, d + 16 + entries * 3);
  } else {
    // An 8-bit file without its palette: grey levels.
    out->palette.resize(256 * 3);
    for (uint32_t i = 0; i < 256 * 3; ++i) out->palette[i] = uint8_t(i / 3);
  }
  return true;
}

namespace {

// A multi-byte integer of wbmp: seven bits a byte, high bit set on every
// byte but the last. False past the end or beyond 32 bits.
bool ReadWbmpInt(const uint8_t* d, size_t n, size_t* at, uint32_t* value) {
  uint64_t v = 0;
  // Five groups of seven bits cover 32 bits; a fifth byte that still has its high bit set fails.
  for (int i = 0; i < 5; ++i) {
    if (*at >= n) return false;
    const uint8_t b = d[(*at)++];
    // 0x81 0x20 gives 1 * 128 + 32 = 160.
    v = v << 7 | (b & 0x7F);
    if (!(b & 0x80)) {
      if (v > 0xFFFFFFFFu) return false;
      *value = uint32_t(v);
      return true;
    }
  }
  return false;
}

// Bits 5 and 6 of the fixed header are ignored. A width or height of 0 is not refused here. On
// true, *dataAt is the offset of the first row and at most n.
bool ReadWbmpHeader(const uint8_t* d, size_t n, uint32_t* width, uint32_t* height, size_t* dataAt) {
  size_t at = 0;
  uint32_t type = 0;
  // Type 0 only, and no extension headers (bit 7 of the fixed header).
  if (!ReadWbmpInt(d, n, &at, &type) || type != 0 || at >= n || (d[at] & 0x9F) != 0) return false;
  ++at;
  if (!ReadWbmpInt(d, n, &at, width) || !ReadWbmpInt(d, n, &at, height)) return false;
  *dataAt = at;
  return true;
}

}  // namespace

bool ReadWbmpClaim(const uint8_t* d, size_t n, ImageClaim* claim) {
  uint32_t w = 0, h = 0;
  size_t at = 0;
  if (!ReadWbmpHeader(d, n, &w, &h, &at)) return false;
  claim->width = w;
  claim->height = h;
  claim->frames = 1;
  // Rows are padded to whole bytes: 10 pixels take 2 bytes, so 3 such rows need 6.
  claim->leastBytes = (uint64_t(w) + 7) / 8 * h;
  claim->heldBytes = n - at;
  return true;
}

bool DecodeWbmp(const uint8_t* d, size_t n, DecodedImage* out) {
  uint32_t w = 0, h = 0;
  size_t at = 0;
  if (!ReadWbmpHeader(d, n, &w, &h, &at)) return false;
  const size_t rowBytes = (size_t(w) + 7) / 8;
  if (rowBytes * h > n - at) return false;
  out->width = int32_t(w);
  out->height = int32_t(h);
  out->frameCount = 1;
  out->delays.assign(1, 0);
  out->pixels.assign(size_t(w) * h, 0);
  for (size_t y = 0; y < h; ++y) {
    const uint8_t* row = d + at + y * rowBytes;
    for (size_t x = 0; x < w; ++x) out->pixels[y * w + x] = (row[x / 8] >> (7 - x % 8)) & 1;
  }
  out->palette = {0, 0, 0, 255, 255, 255};  // 0 black, 1 white
  return true;
}

// Walks the chunks, each a 4-byte length, a 4-byte type, the data and a 4-byte checksum, hence the
// 12. Checksums are copied, not verified. png is written only on success.
bool ExtractMngFirstPng(const uint8_t* d, size_t n, std::vector<uint8_t>* png) {
  if (n < 8 || std::memcmp(d, kMngSignature, 8) != 0) return false;
  size_t at = 8, start = 0;
  bool inImage = false;
  while (at + 12 <= n) {
    const uint32_t length = Be32(d + at);
    // Subtracting on the right, which the loop condition keeps from wrapping, avoids an overflow
    // that adding a huge length to at could cause.
    if (length > n - at - 12) return false;  // a chunk past the end
    const uint8_t* type = d + at + 4;
    const size_t next = at + 12 + length;
    // A JHDR before any IHDR means the first image is jpeg-based, with no png to extract.
    if (!inImage && std::memcmp(type, "JHDR", 4) == 0) return false;
    if (!inImage && std::memcmp(type, "MEND", 4) == 0) return false;
    if (!inImage && std::memcmp(type, "IHDR", 4) == 0) {
      inImage = true;
      start = at;
    }
    if (inImage && std::memcmp(type, "IEND", 4) == 0) {
      png->assign(kPngSignature, kPngSignature + 8);
      // Copies from the IHDR chunk's length field through the IEND checksum; chunks in between go
      // along unchanged.
      png->insert(png->end(), d + start, d + next);
      return true;
    }
    at = next;
  }
  return false;
}
