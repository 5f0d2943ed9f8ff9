// The image decoder module: turns the bytes of a common image file into
// frames. It decodes bmp, gif (every frame with its delay), ico (its first
// image), jpg, png and tga into 32-bit frames; pcx and wbmp, whose pictures
// are mostly palette pictures, into palette and indices (24 and 32-bit pcx
// files into 32-bit frames); and an mng animation as its first image. Tif
// and wmf files go through the system's codecs in the Windows build (a tif
// page of palette indices as palette and indices too) and are reported as
// not decodable elsewhere.
//
// Before any pixel is decoded, the size the file's header claims is checked:
// against the largest picture the client takes (kImageMaxSide,
// kImageMaxPixels), and, where the pixels are stored without compression or
// run-length coded, against what the file's bytes can hold. So a small file
// cannot make the decoder allocate and fill a large picture.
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

// The largest picture the client takes. Nothing it shows is wider or taller
// than a screen, so a frame may be at most 4096 pixels a side, and all the
// frames of a picture together at most 4096 x 2048 pixels (32 MiB decoded,
// the area of a 3840 x 2160 screen). Frame strips and animations stay far
// below it.
constexpr int32_t kImageMaxSide = 4096;
constexpr uint64_t kImageMaxPixels = uint64_t(4096) * 2048;
constexpr int32_t kImageMaxFrames = 65535;

// Limits a caller decodes under: the client's by default; a build tool that
// reads whole frame strips of its own making passes wider ones.
struct ImageLimits {
  int64_t maxSide;
  uint64_t maxPixels;  // all frames together
};
constexpr ImageLimits kClientImageLimits{kImageMaxSide, kImageMaxPixels};

// True when a picture of frames frames of width x height pixels is within
// the limits (every number at least 1, at most kImageMaxFrames frames).
bool ImageClaimWithinLimits(int64_t width, int64_t height, int64_t frames,
                            const ImageLimits& limits = kClientImageLimits);

enum class ImageDecodeResult : int32_t {
  kDecoded = 0,
  kNotDecodable,  // not a format the module decodes, or not a file of it
  kDamaged,       // the header or the pixel data cannot be read
  kOverLimit,     // the claimed size is over the client's limits
  kOverFileSize,  // the claimed size is more than the file's bytes can hold
};

// Short English name of a result for log lines.
const char* ImageDecodeResultName(ImageDecodeResult result);

struct DecodedImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t frameCount = 0;
  // The file carries per-pixel alpha (an alpha channel, transparent pixels
  // of a gif, or the mask of an icon).
  bool hasAlpha = false;
  // Frames one under the other, rows top-down, bytes red, green, blue,
  // alpha (alpha 255 in files without it).
  std::vector<uint8_t> pixels;
  // Delay of each frame in milliseconds as the file gives it (0: none);
  // one per frame.
  std::vector<uint32_t> delays;
  // A palette picture: its entries (red, green, blue, at most 256), and
  // pixels then hold one index a pixel instead of four bytes.
  std::vector<uint8_t> palette;
};

// Decodes size bytes as the given format. Anything but kDecoded leaves out
// without pixels; for kOverLimit and kOverFileSize, out's width, height and
// frameCount hold what the header claimed (clamped to 32 bits), for the
// caller's log line.
ImageDecodeResult DecodeImageBytes(const uint8_t* data, uint32_t size, int32_t format,
                                   DecodedImage* out,
                                   const ImageLimits& limits = kClientImageLimits);
