#include "platform/imagedecoder/ImageClaim.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | uint32_t(p[1]); }
uint32_t Be32(const uint8_t* p) { return Be16(p) << 16 | Be16(p + 2); }
uint32_t Le32(const uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }
int32_t Le32Signed(const uint8_t* p) { return int32_t(Le32(p)); }

// The bytes of the bottom-up rows of a bitmap without compression: every
// row padded to four bytes but the last, which some writers leave short.
uint64_t BitmapRowsBytes(int64_t width, int64_t height, uint32_t bitsPerPixel) {
  if (width <= 0 || height <= 0) return 0;
  const uint64_t lastRow = (uint64_t(width) * bitsPerPixel + 7) / 8;
  return BitmapRowBytes(width, bitsPerPixel) * uint64_t(height - 1) + lastRow;
}

// Skips a chain of gif sub-blocks starting at at; the position after its
// terminator, or 0 when the chain runs past the end.
size_t SkipSubBlocks(const uint8_t* d, size_t n, size_t at) {
  while (at < n) {
    const size_t length = d[at];
    at += 1 + length;
    if (length == 0) return at <= n ? at : 0;
  }
  return 0;
}

// The images of a gif, counted by walking its blocks; -1 for a damaged file.
int64_t CountGifFrames(const uint8_t* d, size_t n) {
  if (n < 13) return -1;
  size_t at = 13;
  if (d[10] & 0x80) at += 3u * (size_t(2) << (d[10] & 7));
  int64_t frames = 0;
  while (at < n) {
    const uint8_t kind = d[at];
    if (kind == 0x3B) return frames;
    if (kind == 0x21) {
      if (at + 2 > n) return -1;
      at = SkipSubBlocks(d, n, at + 2);
    } else if (kind == 0x2C) {
      if (at + 10 > n) return -1;
      const uint8_t packed = d[at + 9];
      at += 10;
      if (packed & 0x80) at += 3u * (size_t(2) << (packed & 7));
      at = SkipSubBlocks(d, n, at + 1);  // after the code size byte
      ++frames;
    } else {
      return frames > 0 ? frames : -1;  // trailing bytes end the file
    }
    if (at == 0) return frames > 0 ? frames : -1;
  }
  return frames > 0 ? frames : -1;
}

constexpr size_t kBmpFileHeader = 14;
constexpr uint32_t kBmpRgb = 0, kBmpBitfields = 3;

int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

ImageDecodeResult CheckImageClaim(const ImageClaim& claim, const ImageLimits& limits, DecodedImage* out) {
  if (claim.width <= 0 || claim.height <= 0 || claim.frames <= 0) return ImageDecodeResult::kDamaged;
  ImageDecodeResult result = ImageDecodeResult::kDecoded;
  if (!ImageClaimWithinLimits(claim.width, claim.height, claim.frames, limits))
    result = ImageDecodeResult::kOverLimit;
  else if (claim.leastBytes > claim.heldBytes)
    result = ImageDecodeResult::kOverFileSize;
  if (result != ImageDecodeResult::kDecoded) {
    out->width = Clamp32(claim.width);
    out->height = Clamp32(claim.height);
    out->frameCount = Clamp32(claim.frames);
  }
  return result;
}

bool ImageHasClearPixel(const std::vector<uint8_t>& rgba) {
  for (size_t i = 3; i < rgba.size(); i += 4)
    if (rgba[i] != 255) return true;
  return false;
}

bool ReadBmpClaim(const uint8_t* d, size_t n, ImageClaim* claim) {
  if (n < kBmpFileHeader + 12) return false;
  const uint32_t headerSize = Le32(d + 14);
  uint32_t bits = 0, compression = kBmpRgb;
  if (headerSize == 12) {
    claim->width = Le16(d + 18);
    claim->height = Le16(d + 20);
    bits = Le16(d + 24);
  } else {
    if (headerSize < 40 || n < kBmpFileHeader + 40) return false;
    claim->width = Le32Signed(d + 18);
    const int64_t height = Le32Signed(d + 22);
    claim->height = height < 0 ? -height : height;  // negative: rows top-down
    bits = Le16(d + 28);
    compression = Le32(d + 30);
  }
  if (uint64_t(kBmpFileHeader) + headerSize > n) return false;
  claim->frames = 1;
  claim->heldBytes = n - kBmpFileHeader - headerSize;
  // Run-length and embedded formats (1, 2, and 4 up) are refused by the
  // decoder itself, which reads the word as a signed number: a word of
  // 2^31 or more it takes for plain rows, so it is claimed as rows too.
  if (compression == kBmpRgb || compression == kBmpBitfields || compression > uint32_t(INT32_MAX))
    claim->leastBytes = BitmapRowsBytes(claim->width, claim->height, bits);
  return true;
}

bool ReadTgaClaim(const uint8_t* d, size_t n, ImageClaim* claim) {
  constexpr size_t kHeader = 18;
  if (n < kHeader) return false;
  const uint32_t idLength = d[0], mapType = d[1], type = d[2];
  const uint32_t mapLength = Le16(d + 5), mapBits = d[7];
  const uint32_t bits = d[16];
  claim->width = Le16(d + 12);
  claim->height = Le16(d + 14);
  claim->frames = 1;
  const uint64_t headers = kHeader + idLength + (mapType ? uint64_t(mapLength) * ((mapBits + 7) / 8) : 0);
  if (headers > n) return false;
  claim->heldBytes = n - headers;
  const uint64_t pixels = uint64_t(claim->width) * uint64_t(claim->height);
  const uint64_t pixelBytes = (bits + 7) / 8;
  switch (type) {
    case 1: case 2: case 3:  // colour-mapped, true-colour, grey, stored plainly
      claim->leastBytes = pixels * pixelBytes;
      break;
    case 9: case 10: case 11:  // the same run-length coded: a packet of one
      // count byte and one pixel stands for at most 128 pixels
      claim->leastBytes = (pixels + 127) / 128 * (1 + pixelBytes);
      break;
    default:
      break;  // refused by the decoder itself
  }
  return true;
}

bool ReadGifClaim(const uint8_t* d, size_t n, ImageClaim* claim) {
  if (n < 13) return false;
  claim->width = Le16(d + 6);
  claim->height = Le16(d + 8);
  claim->frames = CountGifFrames(d, n);
  claim->heldBytes = n;
  return claim->frames > 0;
}

bool PngChunksInFile(const uint8_t* d, size_t n) {
  size_t at = 8;  // after the signature
  while (at + 8 <= n) {
    const uint64_t length = Be32(d + at);
    if (length > n - at - 8) return false;
    if (std::memcmp(d + at + 4, "IEND", 4) == 0) return true;
    at += 8 + size_t(length) + 4;  // header, data, check word
  }
  return true;  // a file cut short fails in the library
}

bool JpgTablesSound(const uint8_t* d, size_t n) {
  constexpr uint8_t kDht = 0xC4, kSos = 0xDA, kEoi = 0xD9;
  // The library reads a byte past the end of the file as zero.
  const auto at_or_zero = [d, n](size_t i) -> uint32_t { return i < n ? d[i] : 0; };
  bool defined[2][4] = {};  // [DC, AC][table]
  bool sawFrame = false, progressive = false;
  size_t at = 2;  // after the start marker
  while (at + 2 <= n) {
    if (d[at] != 0xFF) {
      ++at;  // bytes of a scan's coded data
      continue;
    }
    const uint8_t marker = d[at + 1];
    // Fill bytes, a stuffed zero and restart markers belong to the data.
    if (marker == 0xFF || marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      at += marker == 0xFF ? 1 : 2;
      continue;
    }
    if (marker == kEoi) return true;
    const size_t length = at_or_zero(at + 2) << 8 | at_or_zero(at + 3);
    if (length < 2) return false;
    if ((marker == 0xC0 || marker == 0xC1 || marker == 0xC2) && !sawFrame) {
      sawFrame = true;  // the library decodes the first frame only
      progressive = marker == 0xC2;
    }
    if (marker == kDht) {
      // The library reads whole tables for as long as the segment's count of
      // bytes left is above zero, whatever that count says (it refuses the
      // file only afterwards, when the count did not come out at zero).
      int64_t left = int64_t(length) - 2;
      size_t p = at + 4;
      while (left > 0) {
        const uint32_t q = at_or_zero(p);
        if (q >> 4 > 1 || (q & 15) > 3) return false;
        uint32_t codes = 0;
        for (size_t i = 1; i <= 16; ++i) codes += at_or_zero(p + i);
        if (codes > 256) return false;
        defined[q >> 4][q & 15] = true;
        p += 17 + codes;
        left -= 17 + int64_t(codes);
      }
    }
    if (marker == kSos) {
      // A scan whose header the library reads decodes with the tables its
      // components name; a table no segment defined is memory the library
      // never filled. A progressive scan of the first coefficient decodes
      // with the first-coefficient tables only, and only in its first pass;
      // any other progressive scan with the other tables only.
      const size_t count = at_or_zero(at + 4);
      if (count >= 1 && count <= 4 && length == 6 + 2 * count) {
        const uint32_t start = at_or_zero(at + 5 + 2 * count);
        const uint32_t refines = at_or_zero(at + 7 + 2 * count) >> 4;
        const bool usesFirst = !progressive || (start == 0 && refines == 0);
        const bool usesOthers = !progressive || start != 0;
        for (size_t i = 0; i < count; ++i) {
          const uint32_t q = at_or_zero(at + 6 + 2 * i);
          if (usesFirst && (q >> 4) <= 3 && !defined[0][q >> 4]) return false;
          if (usesOthers && (q & 15) <= 3 && !defined[1][q & 15]) return false;
        }
      }
    }
    // A scan's coded data after its header is walked byte by byte above.
    at = at + 2 + length;
  }
  return true;
}

bool ReadIcoImage(const uint8_t* d, size_t n, IcoImage* image, ImageClaim* claim) {
  constexpr size_t kDirectory = 6, kEntry = 16, kInfoHeader = 40;
  if (n < kDirectory + kEntry || Le16(d) != 0 || Le16(d + 2) != 1 || Le16(d + 4) == 0) return false;
  const uint8_t* entry = d + kDirectory;
  const uint64_t size = Le32(entry + 8), offset = Le32(entry + 12);
  if (offset < kDirectory + kEntry || offset + size > n || size < 8) return false;
  image->data = d + offset;
  image->size = size_t(size);
  image->png = std::memcmp(image->data, "\x89PNG\r\n\x1a\n", 8) == 0;
  if (image->png) return true;

  const uint8_t* info = image->data;
  if (size < kInfoHeader) return false;
  image->headerSize = Le32(info);
  if (image->headerSize < kInfoHeader || image->headerSize > size) return false;
  const int32_t width = Le32Signed(info + 4);
  const int32_t doubled = Le32Signed(info + 8);  // the colour rows and the mask rows
  image->bitsPerPixel = Le16(info + 14);
  const uint32_t compression = Le32(info + 16);
  const uint32_t used = Le32(info + 32);
  if (width <= 0 || doubled < 2 || compression != kBmpRgb) return false;
  const uint32_t bits = image->bitsPerPixel;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
  image->width = width;
  image->height = doubled / 2;
  if (bits <= 8) {
    const uint32_t colours = used && used <= (1u << bits) ? used : 1u << bits;
    image->paletteBytes = colours * 4;
  }
  image->pixelBytes = BitmapRowBytes(width, bits) * uint64_t(image->height);
  image->maskRowBytes = BitmapRowBytes(width, 1);

  claim->width = image->width;
  claim->height = image->height;
  claim->frames = 1;
  claim->heldBytes = size - image->headerSize;
  // The colour table and the colour rows; the mask after them may be left
  // out of 32-bit images, whose alpha stands in for it.
  claim->leastBytes = image->paletteBytes + image->pixelBytes;
  return true;
}
