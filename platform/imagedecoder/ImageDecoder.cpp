#include "platform/imagedecoder/ImageDecoder.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/imagedecoder/ImageClaim.h"
#include "platform/imagedecoder/PlainImageFormats.h"
#include "platform/imagedecoder/SystemImageCodecs.h"

#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_ONLY_TGA
#define STBI_MAX_DIMENSIONS 65535
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// The leading bytes of the formats that have a signature; tga and ico have
// none worth the name (their headers are read instead).
bool HasSignature(const uint8_t* d, uint32_t n, int32_t format) {
  switch (format) {
    case kImageFormatPng:
      return n >= 8 && std::memcmp(d, kPngSignature, 8) == 0;
    case kImageFormatGif:
      return n >= 6 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0);
    case kImageFormatJpg:
      return n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF;
    case kImageFormatBmp:
      return n >= 2 && d[0] == 'B' && d[1] == 'M';
    case kImageFormatTga:
      return n >= 18;
    case kImageFormatIco:
      return n >= 22;
    case kImageFormatPcx:
      return n >= 128 && d[0] == 0x0A;
    case kImageFormatWbmp:
      return n >= 4 && d[0] == 0;
    case kImageFormatMng:
      return n >= 8 && d[0] == 0x8A && std::memcmp(d + 1, "MNG", 3) == 0;
    default:
      return false;
  }
}

// The format the library's loader and header reader take the bytes as: they
// try the readers of the formats with a signature first, and tga, which has
// none, last. A tga whose bytes another reader takes would be read by that
// reader without the checks made here for its own format. (The signatures
// that HasSignature asks of the other formats exclude one another, so only
// a tga needs asking.)
int32_t LibraryFormatOf(const uint8_t* data, int len) {
  stbi__context context;
  stbi__start_mem(&context, data, len);
  if (stbi__png_test(&context)) return kImageFormatPng;
  if (stbi__bmp_test(&context)) return kImageFormatBmp;
  if (stbi__gif_test(&context)) return kImageFormatGif;
  if (stbi__jpeg_test(&context)) return kImageFormatJpg;
  return kImageFormatTga;
}

// What the library will decode the bytes as must be the picture the header
// claims; anything else is a file that is not what its header says.
bool LibraryAgrees(const uint8_t* data, int len, const ImageClaim& claim) {
  int w = 0, h = 0, comp = 0;
  return stbi_info_from_memory(data, len, &w, &h, &comp) && w == claim.width && h == claim.height;
}

// Every frame of a gif, composed over the ones before as its disposal
// asks, through the library's frame reader. The library's own loop over
// the frames hands that reader a wrong pointer to the frame before last (a
// frame that asks to be undone to it reads outside the frames), so the loop
// is ours: it keeps the frames in one buffer and passes the right one.
ImageDecodeResult DecodeGif(const uint8_t* data, int len, const ImageClaim& claim,
                            const ImageLimits& limits, DecodedImage* out) {
  stbi__context context;
  stbi__start_mem(&context, data, len);
  stbi__gif gif;
  std::memset(&gif, 0, sizeof gif);
  std::vector<uint8_t> frames;
  std::vector<uint32_t> delays;
  size_t stride = 0;
  int comp = 0;
  for (;;) {
    stbi_uc* twoBack = delays.size() >= 2 ? &frames[frames.size() - 2 * stride] : nullptr;
    stbi_uc* frame = stbi__gif_load_next(&context, &gif, &comp, 4, twoBack);
    if (!frame || frame == reinterpret_cast<stbi_uc*>(&context)) break;  // damage or the end
    // Never more frames than were counted, nor a screen other than claimed.
    if (gif.w != claim.width || gif.h != claim.height || int64_t(delays.size()) >= claim.frames ||
        !ImageClaimWithinLimits(gif.w, gif.h, int64_t(delays.size()) + 1, limits))
      break;
    stride = size_t(gif.w) * size_t(gif.h) * 4u;
    frames.insert(frames.end(), frame, frame + stride);
    delays.push_back(gif.delay > 0 ? uint32_t(gif.delay) : 0);
  }
  STBI_FREE(gif.out);
  STBI_FREE(gif.history);
  STBI_FREE(gif.background);
  if (delays.empty()) return ImageDecodeResult::kDamaged;
  out->width = gif.w;
  out->height = gif.h;
  out->frameCount = int32_t(delays.size());
  out->pixels = std::move(frames);
  out->delays = std::move(delays);
  out->hasAlpha = ImageHasClearPixel(out->pixels);
  return ImageDecodeResult::kDecoded;
}

// A single picture through the library, checked to be the claimed size.
ImageDecodeResult DecodeOne(const uint8_t* data, int len, const ImageClaim& claim, DecodedImage* out) {
  int w = 0, h = 0, comp = 0;
  stbi_uc* px = stbi_load_from_memory(data, len, &w, &h, &comp, 4);
  if (!px) return ImageDecodeResult::kDamaged;
  if (w != claim.width || h != claim.height) {
    stbi_image_free(px);
    return ImageDecodeResult::kDamaged;
  }
  out->width = w;
  out->height = h;
  out->frameCount = 1;
  out->pixels.assign(px, px + size_t(w) * size_t(h) * 4u);
  out->hasAlpha = comp == 2 || comp == 4 || ImageHasClearPixel(out->pixels);
  out->delays.assign(1, 0);
  stbi_image_free(px);
  return ImageDecodeResult::kDecoded;
}

// Reads the claim of a png or jpg, whose headers the library reads itself.
bool ReadLibraryClaim(const uint8_t* data, int len, ImageClaim* claim) {
  int w = 0, h = 0, comp = 0;
  if (!stbi_info_from_memory(data, len, &w, &h, &comp)) return false;
  claim->width = w;
  claim->height = h;
  claim->frames = 1;
  return true;
}

void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// The first image of an icon: a png inside is decoded as a png; a bitmap
// gets a bmp file header and its own height, and its 1-bit mask (rows
// bottom-up after the colour rows) makes the masked pixels transparent.
ImageDecodeResult DecodeIco(const uint8_t* data, uint32_t size, const ImageLimits& limits, DecodedImage* out) {
  IcoImage icon;
  ImageClaim claim;
  if (!ReadIcoImage(data, size, &icon, &claim)) return ImageDecodeResult::kDamaged;
  const int len = int(icon.size);
  if (icon.png) {
    if (!HasSignature(icon.data, uint32_t(icon.size), kImageFormatPng) ||
        !PngChunksInFile(icon.data, icon.size) || !ReadLibraryClaim(icon.data, len, &claim))
      return ImageDecodeResult::kDamaged;
    const ImageDecodeResult checked = CheckImageClaim(claim, limits, out);
    if (checked != ImageDecodeResult::kDecoded) return checked;
    return DecodeOne(icon.data, len, claim, out);
  }
  const ImageDecodeResult checked = CheckImageClaim(claim, limits, out);
  if (checked != ImageDecodeResult::kDecoded) return checked;

  constexpr uint32_t kFileHeader = 14;
  std::vector<uint8_t> bmp(kFileHeader + icon.size);
  bmp[0] = 'B';
  bmp[1] = 'M';
  PutLe32(&bmp[2], uint32_t(bmp.size()));
  PutLe32(&bmp[10], kFileHeader + icon.headerSize + icon.paletteBytes);
  std::memcpy(&bmp[kFileHeader], icon.data, icon.size);
  PutLe32(&bmp[kFileHeader + 8], uint32_t(icon.height));
  if (!LibraryAgrees(bmp.data(), int(bmp.size()), claim)) return ImageDecodeResult::kDamaged;
  const ImageDecodeResult decoded = DecodeOne(bmp.data(), int(bmp.size()), claim, out);
  if (decoded != ImageDecodeResult::kDecoded) return decoded;

  // A 32-bit image whose alpha says something keeps it; the others take
  // the mask when the file holds all of it.
  const bool ownAlpha = icon.bitsPerPixel == 32 && ImageHasClearPixel(out->pixels);
  const uint64_t maskAt = uint64_t(icon.headerSize) + icon.paletteBytes + icon.pixelBytes;
  if (!ownAlpha && maskAt + icon.maskRowBytes * uint64_t(icon.height) <= icon.size) {
    const uint8_t* mask = icon.data + maskAt;
    for (int32_t y = 0; y < icon.height; ++y) {
      const uint8_t* row = mask + icon.maskRowBytes * uint64_t(icon.height - 1 - y);
      for (int32_t x = 0; x < icon.width; ++x)
        if (row[x / 8] & (0x80 >> (x % 8))) out->pixels[(size_t(y) * size_t(icon.width) + size_t(x)) * 4 + 3] = 0;
    }
  }
  out->hasAlpha = ImageHasClearPixel(out->pixels);
  return ImageDecodeResult::kDecoded;
}

ImageDecodeResult Decode(const uint8_t* data, uint32_t size, int32_t format, const ImageLimits& limits,
                         DecodedImage* out) {
  if (!data || size == 0 || size > uint32_t(INT_MAX)) return ImageDecodeResult::kNotDecodable;
  if (format == kImageFormatTif) return DecodeTifWithSystemCodec(data, size, limits, out);
  if (format == kImageFormatWmf) return DecodeWmfWithSystemCodec(data, size, limits, out);
  if (!HasSignature(data, size, format)) return ImageDecodeResult::kNotDecodable;
  const int len = int(size);
  ImageClaim claim;
  bool read = false;
  switch (format) {
    case kImageFormatIco:
      return DecodeIco(data, size, limits, out);
    case kImageFormatPng:
      read = PngChunksInFile(data, size) && ReadLibraryClaim(data, len, &claim);
      break;
    case kImageFormatJpg:
      read = JpgTablesSound(data, size) && ReadLibraryClaim(data, len, &claim);
      break;
    case kImageFormatGif:
      read = ReadGifClaim(data, size, &claim);
      break;
    case kImageFormatBmp:
      read = ReadBmpClaim(data, size, &claim);
      break;
    case kImageFormatTga:
      read = LibraryFormatOf(data, len) == kImageFormatTga && ReadTgaClaim(data, size, &claim);
      break;
    case kImageFormatPcx:
      read = ReadPcxClaim(data, size, &claim);
      break;
    case kImageFormatWbmp:
      read = ReadWbmpClaim(data, size, &claim);
      break;
    case kImageFormatMng: {
      std::vector<uint8_t> png;
      if (!ExtractMngFirstPng(data, size, &png)) return ImageDecodeResult::kDamaged;
      return Decode(png.data(), uint32_t(png.size()), kImageFormatPng, limits, out);
    }
    default:
      return ImageDecodeResult::kNotDecodable;
  }
  if (!read) return ImageDecodeResult::kDamaged;
  const ImageDecodeResult checked = CheckImageClaim(claim, limits, out);
  if (checked != ImageDecodeResult::kDecoded) return checked;
  if (format == kImageFormatPcx || format == kImageFormatWbmp) {
    const bool decoded = format == kImageFormatPcx ? DecodePcx(data, size, out) : DecodeWbmp(data, size, out);
    return decoded ? ImageDecodeResult::kDecoded : ImageDecodeResult::kDamaged;
  }
  if (!LibraryAgrees(data, len, claim)) return ImageDecodeResult::kDamaged;
  if (format == kImageFormatGif) return DecodeGif(data, len, claim, limits, out);
  return DecodeOne(data, len, claim, out);
}

}  // namespace

bool ImageClaimWithinLimits(int64_t width, int64_t height, int64_t frames, const ImageLimits& limits) {
  return width > 0 && height > 0 && frames > 0 && width <= limits.maxSide &&
         height <= limits.maxSide && frames <= kImageMaxFrames &&
         uint64_t(width) * uint64_t(height) * uint64_t(frames) <= limits.maxPixels;
}

const char* ImageDecodeResultName(ImageDecodeResult result) {
  switch (result) {
    case ImageDecodeResult::kDecoded: return "decoded";
    case ImageDecodeResult::kNotDecodable: return "not a file of its format";
    case ImageDecodeResult::kDamaged: return "damaged";
    case ImageDecodeResult::kOverLimit: return "larger than the largest picture taken";
    case ImageDecodeResult::kOverFileSize: return "larger than its file can hold";
  }
  return "?";
}

ImageDecodeResult DecodeImageBytes(const uint8_t* data, uint32_t size, int32_t format,
                                   DecodedImage* out, const ImageLimits& limits) {
  if (!out) return ImageDecodeResult::kNotDecodable;
  *out = DecodedImage();
  const ImageDecodeResult result = Decode(data, size, format, limits, out);
  if (result != ImageDecodeResult::kDecoded) {
    out->pixels.clear();
    out->delays.clear();
    out->palette.clear();
    out->hasAlpha = false;
    if (result != ImageDecodeResult::kOverLimit && result != ImageDecodeResult::kOverFileSize) {
      out->width = out->height = out->frameCount = 0;
    }
  }
  return result;
}
