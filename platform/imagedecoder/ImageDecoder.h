// The image decoder module: turns the bytes of a common image file into
// 32-bit frames. It decodes bmp, gif (every frame with its delay), jpg, png
// and tga; the other format numbers callers may ask for (ico, tif, pcx,
// wbmp, wmf, mng) are reported as not decodable.
#pragma once

#include <cstdint>
#include <vector>

// Format numbers of the decoder's interface.
enum ImageDecoderFormat : int32_t {
  kImageFormatBmp = 1,
  kImageFormatGif = 2,
  kImageFormatJpg = 3,
  kImageFormatPng = 4,
  kImageFormatIco = 5,
  kImageFormatTif = 6,
  kImageFormatTga = 7,
  kImageFormatPcx = 8,
  kImageFormatWbmp = 9,
  kImageFormatWmf = 10,
  kImageFormatMng = 17,
};

// Largest width or height accepted, and the largest decoded size in bytes
// (all frames together): a small file cannot make the decoder take more.
constexpr int32_t kImageDecoderMaxSide = 16384;
constexpr uint64_t kImageDecoderMaxBytes = 64u * 1024u * 1024u;
constexpr int32_t kImageDecoderMaxFrames = 65535;

struct DecodedImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t frameCount = 0;
  // The file carries per-pixel alpha (an alpha channel, or transparent
  // pixels of a gif).
  bool hasAlpha = false;
  // Frames one under the other, rows top-down, bytes red, green, blue,
  // alpha (alpha 255 in files without it).
  std::vector<uint8_t> pixels;
  // Delay of each frame in milliseconds as the file gives it (0: none);
  // one per frame.
  std::vector<uint32_t> delays;
};

// Decodes size bytes as the given format. False (out cleared) when the
// format is not one the module decodes, the bytes are not a file of that
// format, the file is damaged, or the image is larger than the limits.
bool DecodeImageBytes(const uint8_t* data, uint32_t size, int32_t format, DecodedImage* out);
