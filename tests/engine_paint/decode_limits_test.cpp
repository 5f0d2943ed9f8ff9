// Pictures whose headers claim more than the client takes, or more than
// their file holds, and parts the library would take on trust (a png chunk
// longer than the file, a jpg table with too many codes or a scan naming a
// table never defined, a tga that the library would read as another format),
// are refused
// before anything is decoded; pictures at the
// limits, run-length files as tight as the coding allows, and icons still
// decode.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/paint/ImageCacheRecord.h"
#include "engine/core/paint/MemoryPaintModule.h"
#include "engine/core/util/NameKey.h"
#include "engine/imaging/PpsCodec.h"
#include "platform/imagedecoder/ImageDecoder.h"
#include "tests/engine_paint/TestImages.h"

namespace {

void Put16(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}
void PutBe32(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4);
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

// A tga header of the given type and size, followed by `extra` zero bytes.
Bytes Tga(uint8_t type, uint32_t w, uint32_t h, uint8_t bits, size_t extra) {
  Bytes b(18, 0);
  b[2] = type;
  Put16(b, 12, w);
  Put16(b, 14, h);
  b[16] = bits;
  b.resize(18 + extra, 0);
  return b;
}

// A bmp with a 40-byte info header and `extra` bytes of pixel data.
Bytes Bmp(int32_t w, int32_t h, uint16_t bits, size_t extra, uint32_t compression = 0) {
  Bytes b(54, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, uint32_t(54 + extra));
  Put32(b, 10, 54);
  Put32(b, 14, 40);
  Put32(b, 18, uint32_t(w));
  Put32(b, 22, uint32_t(h));
  Put16(b, 26, 1);
  Put16(b, 28, bits);
  Put32(b, 30, compression);
  b.resize(54 + extra, 0);
  return b;
}

// A png signature and header chunk claiming the size (no image data).
Bytes PngHeader(uint32_t w, uint32_t h) {
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  PutBe32(b, 8, 13);
  b.insert(b.end(), {'I', 'H', 'D', 'R'});
  PutBe32(b, 16, w);
  PutBe32(b, 20, h);
  b.insert(b.end(), {8, 6, 0, 0, 0});
  PutBe32(b, 29, 0);  // crc, not checked by the reader
  return b;
}

// A baseline jpeg start with a frame header claiming the size.
Bytes JpgHeader(uint16_t w, uint16_t h) {
  Bytes b = {0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, uint8_t(h >> 8), uint8_t(h), uint8_t(w >> 8), uint8_t(w),
             1, 1, 0x11, 0};
  return b;
}

// A png header chunk of a small picture, then a data chunk that claims
// nearly 2 GiB and holds a few bytes.
Bytes PngLongChunk() {
  Bytes b = PngHeader(4, 3);
  const size_t at = b.size();
  PutBe32(b, at, 0x7FFFFFF0u);
  b.insert(b.end(), {'I', 'D', 'A', 'T', 0x78, 0x5E, 0x63, 0x64});
  return b;
}

// A jpg start whose Huffman table segment counts 16 x 255 codes where at
// most 256 fit.
Bytes JpgOverfullTable() {
  Bytes b = JpgHeader(8, 8);
  const size_t length = 2 + 17 + 16 * 255;
  b.insert(b.end(), {0xFF, 0xC4, uint8_t(length >> 8), uint8_t(length), 0x00});
  b.insert(b.end(), 16, 255);
  b.insert(b.end(), 16 * 255, 1);
  return b;
}

// A jpg start whose table segment says it holds one byte: the library still
// reads a whole table there, and this one counts 16 x 255 codes.
Bytes JpgTableOverItsSegment() {
  Bytes b = JpgHeader(8, 8);
  b.insert(b.end(), {0xFF, 0xC4, 0x00, 0x03, 0x00});
  b.insert(b.end(), 16, 255);
  return b;
}

// A tga header that is also the start of a jpg (its first bytes the start
// marker and an application segment holding the tga's size), then the
// overfull table: the library, given the bytes, reads them as a jpg.
Bytes TgaReadAsJpg() {
  Bytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0, 0, 0, 0, 0, 0, 8, 0, 8, 0, 32, 0, 0, 0};
  const Bytes jpg = JpgOverfullTable();
  b.insert(b.end(), jpg.begin() + 15, jpg.end());  // after the jpg's own start and frame header
  return b;
}

// A gif screen of the given size with `frames` one-pixel images.
Bytes GifScreen(uint16_t w, uint16_t h, int frames) {
  Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
  Put16(b, 6, w);
  Put16(b, 8, h);
  b.insert(b.end(), {0x80, 0, 0, 0, 0, 0, 0, 0, 0});  // two-colour table
  for (int f = 0; f < frames; ++f)
    b.insert(b.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0});
  b.push_back(0x3B);
  return b;
}

// An icon file of one image: `image` is a png or a bitmap info header
// with its colour table, colour rows and mask.
Bytes Ico(const Bytes& image, uint8_t side) {
  Bytes b(22, 0);
  Put16(b, 2, 1);
  Put16(b, 4, 1);
  b[6] = side;
  b[7] = side;
  Put16(b, 10, 1);
  Put16(b, 12, 32);
  Put32(b, 14, uint32_t(image.size()));
  Put32(b, 18, 22);
  b.insert(b.end(), image.begin(), image.end());
  return b;
}

// A bitmap icon image: info header (height doubled) and then `extra` bytes.
Bytes IcoBitmap(int32_t w, int32_t h, uint16_t bits, size_t extra) {
  Bytes b(40, 0);
  Put32(b, 0, 40);
  Put32(b, 4, uint32_t(w));
  Put32(b, 8, uint32_t(h * 2));
  Put16(b, 12, 1);
  Put16(b, 14, bits);
  b.resize(40 + extra, 0);
  return b;
}

struct ClaimCase {
  const char* name;
  int32_t format;
  Bytes bytes;
  ImageDecodeResult result;
  int32_t width, height, frames;
};

class ClaimTest : public ::testing::TestWithParam<ClaimCase> {};

TEST_P(ClaimTest, IsRefusedBeforeDecoding) {
  const ClaimCase& c = GetParam();
  DecodedImage image;
  EXPECT_EQ(DecodeImageBytes(c.bytes.data(), uint32_t(c.bytes.size()), c.format, &image), c.result);
  EXPECT_TRUE(image.pixels.empty());
  EXPECT_EQ(image.width, c.width);
  EXPECT_EQ(image.height, c.height);
  EXPECT_EQ(image.frameCount, c.frames);
}

// The first: twenty bytes of a run-length tga claiming 16384 x 1024 pixels,
// which took seconds to decode.
INSTANTIATE_TEST_SUITE_P(
    Decoder, ClaimTest,
    ::testing::Values(
        ClaimCase{"tga_tiny_rle_huge", kImageFormatTga, Tga(10, 16384, 1024, 24, 2),
                  ImageDecodeResult::kOverLimit, 16384, 1024, 1},
        ClaimCase{"tga_rle_more_than_packets_hold", kImageFormatTga, Tga(10, 1024, 1024, 24, 32767),
                  ImageDecodeResult::kOverFileSize, 1024, 1024, 1},
        ClaimCase{"tga_plain_short", kImageFormatTga, Tga(2, 2000, 2000, 32, 100),
                  ImageDecodeResult::kOverFileSize, 2000, 2000, 1},
        ClaimCase{"tga_side_over", kImageFormatTga, Tga(2, 4097, 1, 8, 4097),
                  ImageDecodeResult::kOverLimit, 4097, 1, 1},
        ClaimCase{"tga_area_over", kImageFormatTga, Tga(3, 4096, 4096, 8, 0),
                  ImageDecodeResult::kOverLimit, 4096, 4096, 1},
        ClaimCase{"tga_zero_width", kImageFormatTga, Tga(2, 0, 10, 24, 0), ImageDecodeResult::kDamaged,
                  0, 0, 0},
        ClaimCase{"bmp_header_only", kImageFormatBmp, Bmp(3000, 2000, 24, 0),
                  ImageDecodeResult::kOverFileSize, 3000, 2000, 1},
        ClaimCase{"bmp_top_down_short", kImageFormatBmp, Bmp(100, -100, 32, 39999),
                  ImageDecodeResult::kOverFileSize, 100, 100, 1},
        // A compression word of 2^31 or more is no format, yet the library
        // reads it as a negative number and decodes plain rows.
        ClaimCase{"bmp_compression_past_int_short", kImageFormatBmp, Bmp(1000, 1000, 24, 100, 0x80000000u),
                  ImageDecodeResult::kOverFileSize, 1000, 1000, 1},
        ClaimCase{"bmp_side_over", kImageFormatBmp, Bmp(1, 5000, 8, 0), ImageDecodeResult::kOverLimit, 1,
                  5000, 1},
        ClaimCase{"png_area_over", kImageFormatPng, PngHeader(4096, 2049), ImageDecodeResult::kOverLimit,
                  4096, 2049, 1},
        ClaimCase{"png_chunk_past_the_end", kImageFormatPng, PngLongChunk(), ImageDecodeResult::kDamaged,
                  0, 0, 0},
        ClaimCase{"ico_png_chunk_past_the_end", kImageFormatIco, Ico(PngLongChunk(), 4),
                  ImageDecodeResult::kDamaged, 0, 0, 0},
        ClaimCase{"jpg_overfull_table", kImageFormatJpg, JpgOverfullTable(), ImageDecodeResult::kDamaged,
                  0, 0, 0},
        ClaimCase{"jpg_table_over_its_segment", kImageFormatJpg, JpgTableOverItsSegment(),
                  ImageDecodeResult::kDamaged, 0, 0, 0},
        ClaimCase{"tga_read_by_the_library_as_jpg", kImageFormatTga, TgaReadAsJpg(),
                  ImageDecodeResult::kDamaged, 0, 0, 0},
        ClaimCase{"jpg_side_over", kImageFormatJpg, JpgHeader(8000, 8), ImageDecodeResult::kOverLimit,
                  8000, 8, 1},
        ClaimCase{"gif_frames_over", kImageFormatGif, GifScreen(2048, 2048, 3),
                  ImageDecodeResult::kOverLimit, 2048, 2048, 3},
        ClaimCase{"ico_bitmap_short", kImageFormatIco, Ico(IcoBitmap(256, 256, 32, 1000), 0),
                  ImageDecodeResult::kOverFileSize, 256, 256, 1},
        ClaimCase{"ico_bitmap_over", kImageFormatIco, Ico(IcoBitmap(5000, 5000, 1, 0), 0),
                  ImageDecodeResult::kOverLimit, 5000, 5000, 1},
        ClaimCase{"ico_png_over", kImageFormatIco, Ico(PngHeader(8192, 8192), 0),
                  ImageDecodeResult::kOverLimit, 8192, 8192, 1}),
    [](const ::testing::TestParamInfo<ClaimCase>& info) { return std::string(info.param.name); });

// A flat picture as a run-length tga is as small as the coding gets (one
// packet of four bytes for 128 pixels): the file-size bound still takes it.
// A scan naming a table that no table segment defined decodes with
// whatever the library's memory held there (found reading past that memory):
// such a file is refused, and the same file naming its own tables decodes.
TEST(DecoderLimits, JpgScansNamingMissingTablesAreRefused) {
  const Bytes jpg = EncodeJpg(QuarterPicture(16, 16), 90);
  size_t scan = 0;
  for (size_t i = 2; i + 1 < jpg.size(); ++i)
    if (jpg[i] == 0xFF && jpg[i + 1] == 0xDA) {
      scan = i;
      break;
    }
  ASSERT_NE(scan, 0u);
  const size_t components = jpg[scan + 4];
  ASSERT_GE(components, 1u);
  struct Case {
    const char* name;
    int component;     // whose table selector changes; -1: none
    uint8_t selector;  // DC table << 4 | AC table
    ImageDecodeResult result;
  };
  const Case cases[] = {
      {"own tables", -1, 0, ImageDecodeResult::kDecoded},
      {"first-coefficient table 3", 0, 0x30, ImageDecodeResult::kDamaged},
      {"other-coefficient table 3", 0, 0x03, ImageDecodeResult::kDamaged},
      {"last component's table 2", int(components) - 1, 0x22, ImageDecodeResult::kDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = jpg;
    if (c.component >= 0) bytes[scan + 6 + 2 * size_t(c.component)] = c.selector;
    DecodedImage image;
    EXPECT_EQ(DecodeImageBytes(bytes.data(), uint32_t(bytes.size()), kImageFormatJpg, &image), c.result);
    EXPECT_EQ(image.pixels.empty(), c.result != ImageDecodeResult::kDecoded);
  }
}

TEST(DecoderLimits, TightRunLengthAndLimitSizedPicturesDecode) {
  TestPicture flat;
  flat.width = 1024;
  flat.height = 1024;
  flat.pixels.assign(size_t(1024) * 1024, 0xFF336699u);
  const Bytes tga = EncodeTga(flat);
  ASSERT_LT(tga.size(), 40000u);
  DecodedImage image;
  ASSERT_EQ(DecodeImageBytes(tga.data(), uint32_t(tga.size()), kImageFormatTga, &image),
            ImageDecodeResult::kDecoded);
  EXPECT_EQ(image.width, 1024);
  EXPECT_EQ(image.pixels[0], 0x33);

  const Bytes wide = EncodePng(QuarterPicture(kImageMaxSide, 2), 4);
  ASSERT_EQ(DecodeImageBytes(wide.data(), uint32_t(wide.size()), kImageFormatPng, &image),
            ImageDecodeResult::kDecoded);
  EXPECT_EQ(image.width, kImageMaxSide);
  const Bytes bmp = EncodeBmp(QuarterPicture(3, kImageMaxSide));
  ASSERT_EQ(DecodeImageBytes(bmp.data(), uint32_t(bmp.size()), kImageFormatBmp, &image),
            ImageDecodeResult::kDecoded);
  EXPECT_EQ(image.height, kImageMaxSide);
}

// The first image of an icon: a 24-bit bitmap takes its transparency from
// the mask, a 32-bit one keeps its alpha, a png inside is a png.
TEST(DecoderLimits, IconsDecodeTheirFirstImage) {
  // 2 x 2 at 24 bits: rows of 8 bytes bottom-up, then 4-byte mask rows.
  Bytes bitmap = IcoBitmap(2, 2, 24, 0);
  const uint8_t rows[16] = {0, 0, 255, 0, 255, 0, 0, 0,       // bottom: red, green
                            255, 0, 0, 255, 255, 0, 0, 0};    // top: blue, cyan
  bitmap.insert(bitmap.end(), rows, rows + 16);
  const uint8_t mask[8] = {0x40, 0, 0, 0, 0x00, 0, 0, 0};  // bottom right masked
  bitmap.insert(bitmap.end(), mask, mask + 8);
  const Bytes ico = Ico(bitmap, 2);
  DecodedImage image;
  ASSERT_EQ(DecodeImageBytes(ico.data(), uint32_t(ico.size()), kImageFormatIco, &image),
            ImageDecodeResult::kDecoded);
  ASSERT_EQ(image.width, 2);
  ASSERT_EQ(image.height, 2);
  EXPECT_TRUE(image.hasAlpha);
  const uint8_t want[16] = {0, 0, 255, 255, 0, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 0};
  EXPECT_EQ(0, std::memcmp(image.pixels.data(), want, 16));

  Bytes alpha = IcoBitmap(1, 1, 32, 0);
  const uint8_t pixel[4] = {10, 20, 30, 128};
  alpha.insert(alpha.end(), pixel, pixel + 4);
  const Bytes ico32 = Ico(alpha, 1);
  ASSERT_EQ(DecodeImageBytes(ico32.data(), uint32_t(ico32.size()), kImageFormatIco, &image),
            ImageDecodeResult::kDecoded);
  EXPECT_EQ(image.pixels, (std::vector<uint8_t>{30, 20, 10, 128}));

  const Bytes png = Ico(EncodePng(QuarterPicture(4, 4, 200), 4), 4);
  ASSERT_EQ(DecodeImageBytes(png.data(), uint32_t(png.size()), kImageFormatIco, &image),
            ImageDecodeResult::kDecoded);
  EXPECT_EQ(image.width, 4);
  EXPECT_EQ(image.pixels[3], 200);
}

// A gif frame that asks to be undone to the frame before it: the next
// frame starts from that one (all red), not from outside the frames.
TEST(DecoderLimits, GifFramesUndoneToTheFrameBeforeLast) {
  const std::vector<uint8_t> red(4, 0), green(4, 1), clear(4, 3);
  Bytes gif = EncodeGif(2, 2, {{red, 10, -1}, {green, 10, -1}, {clear, 10, 3}, {clear, 10, 3}});
  // The second frame's graphic control block: disposal "restore previous".
  int seen = 0;
  for (size_t i = 0; i + 3 < gif.size(); ++i) {
    if (gif[i] == 0x21 && gif[i + 1] == 0xF9 && gif[i + 2] == 4 && ++seen == 2) {
      gif[i + 3] = uint8_t((gif[i + 3] & ~0x1C) | (3 << 2));
      break;
    }
  }
  ASSERT_EQ(seen, 2);
  DecodedImage image;
  ASSERT_EQ(DecodeImageBytes(gif.data(), uint32_t(gif.size()), kImageFormatGif, &image),
            ImageDecodeResult::kDecoded);
  ASSERT_EQ(image.frameCount, 4);
  ASSERT_EQ(image.delays, (std::vector<uint32_t>{100, 100, 100, 100}));
  for (int f = 0; f < 4; ++f) {
    const uint8_t* px = &image.pixels[size_t(f) * 16];
    const uint8_t want = f == 1 ? 0 : 255;  // red in every frame but the green one
    EXPECT_EQ(px[0], want) << "frame " << f;
    EXPECT_EQ(px[1], f == 1 ? 255 : 0) << "frame " << f;
    EXPECT_EQ(px[3], 255) << "frame " << f;
  }
}

// The paint module refuses a pps whose header claims more than the limit
// before its reader allocates, and reads the same picture within it.
TEST(DecoderLimits, PaintModuleRefusesOversizedPps) {
  MemoryPaintModule paint;
  for (const uint16_t height : {uint16_t(kImageMaxSide + 1), uint16_t(kImageMaxSide)}) {
    std::vector<uint8_t> pixels(size_t(height) * 4, 0x7F);
    ImageRecord source;
    source.frameWidth = 1;
    source.frameHeight = height;
    source.pixels = pixels.data();
    source.dataSize = uint32_t(pixels.size());
    const PpsBytes file = EncodePps(source, nullptr, PPS_MODE_RLE);
    ASSERT_FALSE(file.empty());
    ImageRecord record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    const uint32_t decoded = paint.DecodeImage(file.data(), uint32_t(file.size()), NameHash(".pps"), &record);
    if (height > kImageMaxSide) {
      EXPECT_EQ(decoded, 0u);
      EXPECT_EQ(record.pixels, nullptr);
    } else {
      EXPECT_EQ(decoded, pixels.size());
      EXPECT_EQ(record.frameHeight, height);
      FreeImageRecordData(&record);
    }
  }

  // Over the limit through the image decoder as well.
  const Bytes tga = Tga(10, 16384, 1024, 24, 2);
  ImageRecord record;
  std::memset(static_cast<void*>(&record), 0, sizeof record);
  EXPECT_EQ(paint.DecodeImage(tga.data(), uint32_t(tga.size()), NameHash(".tga"), &record), 0u);
  EXPECT_EQ(record.pixels, nullptr);
}

}  // namespace
