// The formats the decoder reads itself: pcx in its palette, 16-colour and
// true-colour forms, wbmp, and the first image of an mng; their claims
// checked before decoding; and a palette picture reaching the image cache
// as a palette record that the blitter draws through its palette.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/paint/ImageCacheRecord.h"
#include "engine/core/paint/MemoryPaintModule.h"
#include "engine/core/util/NameKey.h"
#include "engine/imaging/SoftwareBlitter.h"
#include "platform/imagedecoder/ImageDecoder.h"
#include "tests/engine_paint/DecodeRefusal.h"
#include "tests/engine_paint/TestImages.h"

namespace {

void Put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}

Bytes Be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

// A pcx header for w x h pixels, then the run-length data as given, then
// the 256-entry palette when vga is set (entry i = {i, 255 - i, 7}).
Bytes Pcx(uint8_t bits, uint8_t planes, uint32_t w, uint32_t h, uint32_t lineBytes, const Bytes& data,
          bool vga = false) {
  Bytes b(128, 0);
  b[0] = 0x0A;
  b[1] = 5;
  b[2] = 1;
  b[3] = bits;
  Put16(b, 8, w - 1);
  Put16(b, 10, h - 1);
  for (int i = 0; i < 16; ++i) {  // the 16-colour palette: entry i = {16 i, i, 200}
    b[16 + 3 * i] = uint8_t(16 * i);
    b[17 + 3 * i] = uint8_t(i);
    b[18 + 3 * i] = 200;
  }
  b[65] = planes;
  Put16(b, 66, lineBytes);
  b.insert(b.end(), data.begin(), data.end());
  if (vga) {
    b.push_back(0x0C);
    for (int i = 0; i < 256; ++i) {
      b.push_back(uint8_t(i));
      b.push_back(uint8_t(255 - i));
      b.push_back(7);
    }
  }
  return b;
}

Bytes Wbmp(uint32_t w, uint32_t h, const Bytes& rows) {
  Bytes b = {0, 0};
  if (w >= 128) b.push_back(uint8_t(0x80 | (w >> 7)));
  b.push_back(uint8_t(w & 0x7F));
  if (h >= 128) b.push_back(uint8_t(0x80 | (h >> 7)));
  b.push_back(uint8_t(h & 0x7F));
  b.insert(b.end(), rows.begin(), rows.end());
  return b;
}

void AddChunk(Bytes& b, const char* type, const Bytes& data) {
  const Bytes length = Be32(uint32_t(data.size()));
  b.insert(b.end(), length.begin(), length.end());
  b.insert(b.end(), type, type + 4);
  b.insert(b.end(), data.begin(), data.end());
  b.insert(b.end(), 4, 0);  // the check sum is not read
}

// An mng holding the png's chunks after its own header.
Bytes Mng(const Bytes& png) {
  Bytes b = {0x8A, 'M', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  AddChunk(b, "MHDR", Bytes(28, 0));
  if (!png.empty()) b.insert(b.end(), png.begin() + 8, png.end());
  AddChunk(b, "MEND", {});
  return b;
}

struct DecodeCase {
  const char* name;
  int32_t format;
  Bytes bytes;
  int32_t width, height;
  Bytes pixels;   // indices of a palette picture, else red, green, blue, alpha
  Bytes palette;  // empty for a 32-bit picture
};

TEST(PlainFormats, DecodeToTheirPixelsAndPalettes) {
  Bytes vgaPalette;
  for (int i = 0; i < 256; ++i) vgaPalette.insert(vgaPalette.end(), {uint8_t(i), uint8_t(255 - i), 7});
  Bytes egaPalette;
  for (int i = 0; i < 16; ++i) egaPalette.insert(egaPalette.end(), {uint8_t(16 * i), uint8_t(i), 200});
  const DecodeCase cases[] = {
      // 3 x 2, a run of three 9s across the rows' end and a literal 0xC1
      // (coded as a run of one).
      {"pcx, 8-bit palette", kImageFormatPcx,
       Pcx(8, 1, 3, 2, 4, {5, 6, 0xC3, 9, 0xC1, 0xC1, 0xC2, 4}, true), 3, 2, {5, 6, 9, 9, 0xC1, 4},
       vgaPalette},
      {"pcx, 1-bit black and white", kImageFormatPcx, Pcx(1, 1, 10, 1, 2, {0xA0, 0x40}), 10, 1,
       {1, 0, 1, 0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 255, 255, 255}},
      // Two pixels in four planes: bits of plane p make bit p of the index.
      // (0xC0 and above are run codes: a literal 0xC0 is a run of one.)
      {"pcx, 16 colours in 4 planes", kImageFormatPcx,
       Pcx(1, 4, 2, 1, 2, {0x80, 0, 0x40, 0, 0xC1, 0xC0, 0, 0, 0}), 2, 1, {1 | 4, 2 | 4}, egaPalette},
      {"pcx, 4-bit packed", kImageFormatPcx, Pcx(4, 1, 3, 1, 2, {0x3F, 0x20}), 3, 1, {3, 15, 2}, egaPalette},
      {"pcx, 24-bit planes", kImageFormatPcx, Pcx(8, 3, 2, 1, 2, {1, 2, 3, 4, 5, 6}), 2, 1,
       {1, 3, 5, 255, 2, 4, 6, 255}, {}},
      {"wbmp", kImageFormatWbmp, Wbmp(9, 2, {0x81, 0x80, 0x00, 0x00}), 9, 2,
       {1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 255, 255, 255}},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedImage image;
    ASSERT_EQ(ImageDecodeResult::kDecoded,
              DecodeImageBytes(c.bytes.data(), uint32_t(c.bytes.size()), c.format, &image));
    EXPECT_EQ(c.width, image.width);
    EXPECT_EQ(c.height, image.height);
    EXPECT_EQ(1, image.frameCount);
    EXPECT_EQ(c.pixels, image.pixels);
    EXPECT_EQ(c.palette, image.palette);
  }
}

TEST(PlainFormats, AnMngGivesItsFirstImage) {
  const Bytes png = EncodePng(QuarterPicture(6, 4), 4);
  DecodedImage fromPng, fromMng;
  ASSERT_EQ(ImageDecodeResult::kDecoded, DecodeImageBytes(png.data(), uint32_t(png.size()), kImageFormatPng, &fromPng));
  Bytes mng = Mng(png);
  const Bytes second = EncodePng(QuarterPicture(2, 2), 4);
  mng.insert(mng.end() - 12, second.begin() + 8, second.end());  // a later image before MEND
  ASSERT_EQ(ImageDecodeResult::kDecoded, DecodeImageBytes(mng.data(), uint32_t(mng.size()), kImageFormatMng, &fromMng));
  EXPECT_EQ(6, fromMng.width);
  EXPECT_EQ(4, fromMng.height);
  EXPECT_EQ(fromPng.pixels, fromMng.pixels);
}

TEST(PlainFormats, ClaimsAndDamageAreRefused) {
  Bytes jng = {0x8A, 'M', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  AddChunk(jng, "MHDR", Bytes(28, 0));
  AddChunk(jng, "JHDR", Bytes(16, 0));
  AddChunk(jng, "MEND", {});
  const RefusalCase cases[] = {
      {"pcx wider than the largest picture", kImageFormatPcx, Pcx(8, 1, 4097, 1, 4098, Bytes(200, 0xFF)),
       ImageDecodeResult::kOverLimit},
      {"pcx claiming more than its runs can hold", kImageFormatPcx, Pcx(8, 1, 1000, 1000, 1000, Bytes(10, 0xFF)),
       ImageDecodeResult::kOverFileSize},
      {"pcx runs ending early", kImageFormatPcx, Pcx(8, 1, 100, 2, 100, {0xFF, 1, 0xFF, 1, 0xFF, 1, 0xC1, 1, 0xFF}),
       ImageDecodeResult::kDamaged},
      {"pcx lines too short for the width", kImageFormatPcx, Pcx(8, 1, 10, 1, 4, Bytes(10, 0)),
       ImageDecodeResult::kDamaged},
      {"pcx of 2 planes", kImageFormatPcx, Pcx(8, 2, 2, 1, 2, Bytes(4, 0)), ImageDecodeResult::kDamaged},
      {"not a pcx", kImageFormatPcx, Bytes(200, 0), ImageDecodeResult::kNotDecodable},
      {"wbmp claiming more than its rows", kImageFormatWbmp, Wbmp(300, 300, Bytes(20, 0)),
       ImageDecodeResult::kOverFileSize},
      {"wbmp with extension headers", kImageFormatWbmp, Bytes{0, 0x80, 1, 1, 0}, ImageDecodeResult::kDamaged},
      {"mng without an image", kImageFormatMng, Mng({}), ImageDecodeResult::kDamaged},
      {"mng whose first image is a jpg one", kImageFormatMng, jng, ImageDecodeResult::kDamaged},
      {"mng with a chunk past its end", kImageFormatMng,
       Bytes{0x8A, 'M', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 1, 0, 'I', 'H', 'D', 'R', 0, 0, 0, 0},
       ImageDecodeResult::kDamaged},
  };
  for (const RefusalCase& c : cases) ExpectDecodeRefused(c);
}

TEST(PlainFormats, APalettePictureIsCachedAsAPaletteRecordAndDrawnThroughItsPalette) {
  MemoryPaintModule paint;
  const Bytes pcx = Pcx(8, 1, 2, 1, 2, {3, 0xC1, 200}, true);
  ImageRecord record;
  std::memset(static_cast<void*>(&record), 0, sizeof record);
  ASSERT_EQ(1u, paint.DecodeImage(pcx.data(), uint32_t(pcx.size()), NameHash(".pcx"), &record));
  EXPECT_NE(0u, record.flags & LUMENVAR_IMAGE_PALETTE_RGB);
  EXPECT_EQ(256, record.paletteCount);
  EXPECT_EQ(kImageNoKeyIndex, record.colorKey);
  ASSERT_EQ(2u, record.dataSize);
  EXPECT_EQ(3, record.pixels[0]);
  EXPECT_EQ(200, record.pixels[1]);

  std::vector<uint32_t> pixels(2, 0xFF000000);
  PixelSurface surface;
  surface.pixels = pixels.data();
  surface.width = 2;
  surface.height = 1;
  DrawCommand command;
  command.centerX = command.referenceX = 1;
  command.centerY = command.referenceY = 1;
  command.width = 2;
  command.height = 1;
  DrawImage(surface, command, record, 0, 0, 2, 1, 1.0, kImageNoTint);
  // Entry i is {i, 255 - i, 7} as red, green, blue.
  EXPECT_EQ(0x03FC07u, pixels[0] & 0xFFFFFF);
  EXPECT_EQ(0xC83707u, pixels[1] & 0xFFFFFF);
  FreeImageRecordData(&record);
}

}  // namespace
