/*
 * Tests the pps image codec from its plane coders up to saved files. The PpsPlanes cases drive the
 * run-length and zlib coders on hand-made bytes; the PpsCodec cases mostly encode a SourceImage's
 * record with EncodePps, read it back through Decoded and compare pixels and header fields. Many
 * tests look into or damage the coded bytes, so they depend on the layout: a 32-byte header with
 * the file size at offset 24, then, for images without a palette, frames of a 20-byte header, the
 * colour plane and the alpha plane. A change of format means changing these offsets.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/util/FileUtil.h"
#include "engine/imaging/PpsCodec.h"
#include "tests/support/TestFolderGuard.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A record over test-owned buffers, filled with a mixture of runs and noise.
struct SourceImage {
  // record points into these vectors and is not updated when they change; a test that resizes
  // pixels must set the record's pixels and dataSize again.
  Bytes pixels, palette;
  std::vector<uint32_t> values;
  ImageRecord record;

  SourceImage(uint16_t w, uint16_t h, uint16_t frames, uint32_t flags, uint32_t seed = 1) {
    record.frameWidth = w;
    record.frameHeight = h;
    record.frameCount = frames;
    record.flags = flags;
    const bool indexed = ImageIsPalette(record);
    const uint32_t bpp = ImageBytesPerPixel(flags);
    pixels.resize(size_t(w) * h * frames * bpp);
    uint32_t x = seed;
    for (size_t i = 0; i < pixels.size(); ++i) {
      // A fixed arithmetic sequence with wrapping unsigned overflow gives the same noise for the
      // same seed, so a failure repeats.
      x = x * 1103515245u + 12345u;
      // Bytes 0..96 are a run of 0, 97..193 noise, 194..290 a run of 2. 97 is no multiple of 3 or
      // 4, so runs start at varying places within a pixel.
      const bool run = (i / 97) % 2 == 0;  // stretches of equal bytes between noise
      pixels[i] = run ? uint8_t(i / 97) : uint8_t(x >> 16);
    }
    // The decoder returns 255 for alpha that was not stored, so any other value here would fail
    // the comparison after a round trip.
    if (!indexed && !(flags & LUMENVAR_IMAGE_ALPHA))
      for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // coded planes drop alpha
    if (indexed) {
      palette.resize(indexed && (flags & LUMENVAR_IMAGE_PALETTE_BLOCK) ? 32 : 256 * 3);
      for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i * 7);
      record.palette = palette.data();
      record.paletteCount = (flags & LUMENVAR_IMAGE_PALETTE_RGB) ? 256 : 0;
      record.colorKey = 3;
    }
    if (frames > 1) {
      for (uint16_t f = 0; f < frames; ++f) values.push_back(40u + f * 10u);
      record.frameValues = values.data();
      record.flags |= LUMENVAR_IMAGE_FRAME_VALUES;
    }
    record.pixels = pixels.data();
    record.dataSize = uint32_t(pixels.size());
  }
};

// Owns what DecodePps allocated.
struct Decoded {
  ImageRecord record;
  uint32_t result = 0;
  Decoded() = default;
  explicit Decoded(const Bytes& file) { result = DecodePps(file.data(), uint32_t(file.size()), &record); }
  ~Decoded() {
    // The buffers are released with free, which accepts the null pointers left by a refused file.
    std::free(record.pixels);
    std::free(record.palette);
    std::free(record.frameValues);
  }
  Decoded(const Decoded&) = delete;
  Decoded& operator=(const Decoded&) = delete;
};

uint32_t Get32(const Bytes& b, size_t at) {
  // Each byte is widened first: as a plain int, a top byte of 0x80 or more would be shifted into
  // the sign bit.
  return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) |
         (uint32_t(b[at + 3]) << 24);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// The two low bits of an item's first byte give its kind: 0 short run, 1 short literal, 2 long
// run, 3 long literal; the other six hold the count. Long items add a second byte that counts in
// units of 64, so 0x1A 0x01 is a run of 6 + 1 * 64 = 70. The largest count is 63 + 255 * 64 =
// 16383, which is why 16384 equal bytes need one more item, 0x04, a run of 1.
TEST(PpsPlanes, ByteRunExamples) {
  EXPECT_EQ(EncodeByteRle(Bytes{1, 2, 3}.data(), 3), (Bytes{0x0D, 1, 2, 3}));
  EXPECT_EQ(EncodeByteRle(Bytes(70, 9).data(), 70), (Bytes{0x1A, 0x01, 9}));
  EXPECT_EQ(EncodeByteRle(Bytes(16384, 5).data(), 16384), (Bytes{0xFE, 0xFF, 5, 0x04, 5}));
  EXPECT_EQ(EncodeByteRle(Bytes{1, 2, 2, 3}.data(), 4), (Bytes{0x05, 1, 0x08, 2, 0x05, 3}));
  EXPECT_EQ(EncodeByteRle(Bytes{4, 4, 7, 7}.data(), 4), (Bytes{0x08, 4, 0x08, 7}));
  EXPECT_TRUE(EncodeByteRle(nullptr, 0).empty());
}

TEST(PpsPlanes, PixelRunsAndLongLiterals) {
  // Counts are in pixels of 3 bytes: 0x08 is a run of 2, followed by one pixel.
  EXPECT_EQ(EncodePixelRle(Bytes{1, 2, 3, 1, 2, 3}.data(), 2), (Bytes{0x08, 1, 2, 3}));
  // 64 is the smallest count that no longer fits in six bits.
  Bytes distinct(64 * 3);
  for (size_t i = 0; i < distinct.size(); ++i) distinct[i] = uint8_t(i);
  const Bytes coded = EncodePixelRle(distinct.data(), 64);
  ASSERT_EQ(coded.size(), 2u + 64 * 3);
  EXPECT_EQ(coded[0], 0x03);  // long literal, low bits of 64 are 0
  EXPECT_EQ(coded[1], 0x01);
  Bytes back(64 * 3);
  EXPECT_TRUE(DecodeRle(coded.data(), uint32_t(coded.size()), 3, back.data(), uint32_t(back.size())));
  EXPECT_EQ(back, distinct);
}

TEST(PpsPlanes, RunLengthRoundTripOfMixedBytes) {
  Bytes plane;
  // Stretches of 500 equal bytes alternate with 500 bytes that change at each step, so runs and
  // literals both need the long form.
  for (int i = 0; i < 40000; ++i) plane.push_back(uint8_t((i / 500) % 2 ? i * 13 : i / 500));
  const Bytes coded = EncodeByteRle(plane.data(), uint32_t(plane.size()));
  Bytes back(plane.size());
  ASSERT_TRUE(DecodeRle(coded.data(), uint32_t(coded.size()), 1, back.data(), uint32_t(back.size())));
  EXPECT_EQ(back, plane);
}

TEST(PpsPlanes, MalformedRunsAreRefused) {
  // planeSize is what the items must fill exactly: {0x08, 7} gives 2 bytes, too few for a plane of
  // 3, and with 0x04 behind it leaves a byte unused for a plane of 2.
  struct Case {
    const char* what;
    Bytes code;
    uint32_t planeSize;
  } cases[] = {
      {"run past the plane", {0x0C, 7}, 2},          // short run of 3 into 2
      {"long run past the plane", {0x02, 0x04, 7}, 255},
      {"literal past the plane", {0x0D, 1, 2, 3}, 2},
      {"literal cut short", {0x0D, 1, 2}, 3},
      {"long item without count byte", {0x02}, 64},
      {"run without value", {0x08}, 2},
      {"empty item", {0x00, 1}, 1},
      {"plane not filled", {0x08, 7}, 3},
      {"bytes left over", {0x08, 7, 0x04}, 2},
  };
  for (const Case& c : cases) {
    // The eight 0xEE bytes behind the plane reveal a write past its end; what a refused decode
    // leaves inside the plane is not checked.
    Bytes out(c.planeSize + 8, 0xEE);
    EXPECT_FALSE(DecodeRle(c.code.data(), uint32_t(c.code.size()), 1, out.data(), c.planeSize)) << c.what;
    for (size_t i = c.planeSize; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << c.what;
  }
}

TEST(PpsPlanes, ZlibPlanesMustInflateToTheirSize) {
  const Bytes plane(1000, 42);
  const Bytes z = CompressPlane(plane.data(), uint32_t(plane.size()));
  ASSERT_FALSE(z.empty());
  Bytes out(1000);
  EXPECT_TRUE(InflatePlane(z.data(), uint32_t(z.size()), out.data(), 1000));
  EXPECT_EQ(out, plane);
  Bytes small(999);
  EXPECT_FALSE(InflatePlane(z.data(), uint32_t(z.size()), small.data(), 999));
  Bytes big(1001);
  EXPECT_FALSE(InflatePlane(z.data(), uint32_t(z.size()), big.data(), 1001));
  Bytes damaged = z;
  damaged[damaged.size() / 2] ^= 0x55;
  EXPECT_FALSE(InflatePlane(damaged.data(), uint32_t(damaged.size()), out.data(), 1000));
  // A zlib stream ends in a 4-byte checksum; without its last three bytes the stream is
  // unfinished, even if all 1000 bytes came out.
  EXPECT_FALSE(InflatePlane(z.data(), uint32_t(z.size() - 3), out.data(), 1000));
}

TEST(PpsCodec, TwoPixelFrameIsByteExact) {
  Bytes pixels = {1, 2, 3, 255, 1, 2, 3, 255};
  ImageRecord r;
  r.frameWidth = 2;
  r.frameHeight = 1;
  r.pixels = pixels.data();
  r.dataSize = 8;
  // Without the alpha flag only the 6 colour bytes are coded, as 4, so the file has 32 + 20 + 4 =
  // 56 bytes and the second part size is 0.
  const Bytes file = EncodePps(r, nullptr, PPS_MODE_RLE);
  const Bytes expect = {
      'p', 'p', 's', 3, 0, 0, 0, 0,           // magic, mode, flags
      1, 0, 2, 0, 1, 0, 0, 0,                 // frames, width, height, 0
      0xFF, 0x00, 0xFF, 0x00, 8, 0, 0, 0,     // colour key, decoded size
      56, 0, 0, 0, 0, 0, 0, 0,                // file size, palette count, 0
      0, 0, 0, 0, 0, 0, 0, 0,                 // layout, value
      4, 0, 0, 0, 0, 0, 0, 0,                 // part sizes
      8, 0, 0, 0,                             // decoded size
      0x08, 1, 2, 3};                         // short run of 2
  EXPECT_EQ(file, expect);
  Decoded d(file);
  EXPECT_EQ(d.result, 8u);
  EXPECT_EQ(Bytes(d.record.pixels, d.record.pixels + 8), pixels);
}

TEST(PpsCodec, ModeSixKeepsTheRunForAFlatFrame) {
  SourceImage img(16, 16, 1, LUMENVAR_IMAGE_ALPHA);
  for (size_t i = 0; i < img.pixels.size(); i += 4) {
    img.pixels[i] = 10, img.pixels[i + 1] = 20, img.pixels[i + 2] = 30, img.pixels[i + 3] = 255;
  }
  const Bytes file = EncodePps(img.record, nullptr, PPS_MODE_SMALLER);
  const size_t frame = 32;
  EXPECT_EQ(Get32(file, frame), uint32_t(LUMENVAR_PPS_ALPHA | LUMENVAR_PPS_PLANE_RLE));
  ASSERT_EQ(Get32(file, frame + 8), 5u);
  // 256 equal pixels take one long run, 0 + 4 * 64, and 3 colour bytes: 5 in all. Data starts at
  // 32 + 20 = 52, so the alpha plane follows at 57.
  EXPECT_EQ(Bytes(file.begin() + 52, file.begin() + 57), (Bytes{0x02, 0x04, 10, 20, 30}));
  EXPECT_EQ(file[57], 0x78);  // the alpha plane is zlib data
  Decoded d(file);
  ASSERT_EQ(d.result, 16u * 16 * 4);
  EXPECT_EQ(Bytes(d.record.pixels, d.record.pixels + d.result), img.pixels);
}

TEST(PpsCodec, ModeSixTakesZlibWhenRunsAreLarger) {
  SourceImage img(64, 64, 1, 0);
  // Only the first byte of each pixel is replaced, enough to make neighbours differ. The run coder
  // finds no run and needs more than the plane's 12288 bytes, so the zlib form is smaller.
  for (size_t i = 0; i < img.pixels.size(); i += 4) img.pixels[i] = uint8_t((i / 4) % 2);  // 0 1 0 1 ...
  const Bytes file = EncodePps(img.record, nullptr, PPS_MODE_SMALLER);
  EXPECT_EQ(Get32(file, 32), uint32_t(LUMENVAR_PPS_PLANE_ZLIB));
  Decoded d(file);
  ASSERT_EQ(d.result, uint32_t(img.pixels.size()));
  EXPECT_EQ(Bytes(d.record.pixels, d.record.pixels + d.result), img.pixels);
}

TEST(PpsCodec, IdenticalSecondFrameIsStoredAsDifference) {
  SourceImage img(8, 8, 2, LUMENVAR_IMAGE_XOR_FRAMES | LUMENVAR_IMAGE_ALPHA);
  // A frame is 8 * 8 * 4 = 256 bytes; with equal frames the difference is all zeros.
  std::memcpy(img.pixels.data() + 256, img.pixels.data(), 256);
  const Bytes file = EncodePps(img.record, nullptr, PPS_MODE_RLE);
  const size_t second = 32 + 20 + Get32(file, 40) + Get32(file, 44);
  // The first frame has none before it to differ from, so it is stored plain.
  EXPECT_EQ(Get32(file, 32) & LUMENVAR_PPS_XOR, 0u);
  EXPECT_NE(Get32(file, second) & LUMENVAR_PPS_XOR, 0u);
  EXPECT_EQ(Get32(file, second + 4), 50u);  // the second frame's value
  Decoded d(file);
  ASSERT_EQ(d.result, 512u);
  EXPECT_EQ(Bytes(d.record.pixels, d.record.pixels + 512), img.pixels);
  EXPECT_EQ(d.record.frameValues[1], 50u);
}

TEST(PpsCodec, PlainFormWinsATie) {
  SourceImage img(4, 4, 2, LUMENVAR_IMAGE_XOR_FRAMES);
  for (size_t i = 0; i < img.pixels.size(); i += 4) {
    // Byte 64 starts the second frame. Its difference is flat too, 0x11 ^ 0x22 = 0x33, so either
    // form is one run of 16 pixels in 4 bytes.
    const uint8_t v = i < 64 ? 0x11 : 0x22;
    img.pixels[i] = img.pixels[i + 1] = img.pixels[i + 2] = v;
  }
  const Bytes file = EncodePps(img.record, nullptr, PPS_MODE_RLE);
  EXPECT_EQ(Get32(file, 32 + 20 + 4) & LUMENVAR_PPS_XOR, 0u);  // both code to 4 bytes
}

TEST(PpsCodec, RoundTripsInEveryMode) {
  const uint32_t kinds[] = {
      0,
      LUMENVAR_IMAGE_ALPHA,
      LUMENVAR_IMAGE_PALETTE_RGB | LUMENVAR_IMAGE_COLORKEY,
      LUMENVAR_IMAGE_PALETTE_RGB | LUMENVAR_IMAGE_ALPHA,
      LUMENVAR_IMAGE_PALETTE_BLOCK,
  };
  for (uint8_t mode : {PPS_MODE_RAW, PPS_MODE_RLE, PPS_MODE_RLE_ZLIB, PPS_MODE_ZLIB, PPS_MODE_SMALLER}) {
    for (uint32_t kind : kinds) {
      for (uint16_t frames : {1, 3}) {
        const uint32_t flags = kind | LUMENVAR_IMAGE_TRAILER |
                               (frames > 1 ? uint32_t(LUMENVAR_IMAGE_XOR_FRAMES) : 0u);
        SourceImage img(37, 23, frames, flags, mode * 31 + kind);
        // Frame 2 repeats frame 0 with a few changes, so the difference form wins.
        if (frames > 1) {
          const size_t size = img.pixels.size() / frames;
          // Copies the middle frame over the last, so their difference is zero but for the byte
          // changed next.
          std::memcpy(img.pixels.data() + 2 * size, img.pixels.data() + size, size);
          // Byte 5 is not the fourth byte of a 32-bit pixel, so the 255 alpha of images without an
          // alpha plane is left intact.
          img.pixels[2 * size + 5] ^= 0x40;
        }
        img.record.trailerHigh = -2;
        img.record.trailerLow = 0x1234;
        Bytes block(32);
        for (int i = 0; i < 32; ++i) block[i] = uint8_t(0xA0 + i);
        const Bytes file = EncodePps(img.record, block.data(), mode);
        const std::string what = "mode " + std::to_string(mode) + " flags " +
                                 std::to_string(kind) + " frames " + std::to_string(frames);
        ASSERT_FALSE(file.empty()) << what;
        EXPECT_EQ(Get32(file, 24), file.size()) << what;
        Decoded d(file);
        ASSERT_EQ(d.result, uint32_t(img.pixels.size())) << what;
        const ImageRecord& r = d.record;
        EXPECT_EQ(Bytes(r.pixels, r.pixels + r.dataSize), img.pixels) << what;
        EXPECT_EQ(r.frameCount, frames);
        EXPECT_EQ(r.frameWidth, 37);
        EXPECT_EQ(r.frameHeight, 23);
        // Compared with the record rather than with flags, because SourceImage adds the frame
        // values flag.
        EXPECT_EQ(r.flags, img.record.flags) << what;
        EXPECT_EQ(r.trailerHigh, -2);
        EXPECT_EQ(r.trailerLow, 0x1234);
        if (kind & LUMENVAR_IMAGE_PALETTE_BLOCK) {
          EXPECT_EQ(Bytes(r.palette, r.palette + 32), block);
          EXPECT_EQ(r.colorKey, 256u);  // block without colour key: no index is transparent
        } else if (kind & LUMENVAR_IMAGE_PALETTE_RGB) {
          EXPECT_EQ(r.paletteCount, 256);
          EXPECT_EQ(Bytes(r.palette, r.palette + 768), img.palette);
          // The key survives for both RGB kinds, with and without the colour key flag.
          EXPECT_EQ(r.colorKey, 3u);
        } else {
          EXPECT_EQ(r.palette, nullptr);
        }
        if (frames > 1) {
          ASSERT_NE(r.frameValues, nullptr);
          EXPECT_EQ(r.frameValues[2], 60u);
        }
      }
    }
  }
}

TEST(PpsCodec, UndefinedModesAreRefused) {
  SourceImage img(4, 4, 1, 0);
  for (uint8_t mode : {0, 2, 7, 255}) EXPECT_TRUE(EncodePps(img.record, nullptr, mode).empty()) << int(mode);
  Bytes file = EncodePps(img.record, nullptr, PPS_MODE_RAW);
  for (uint8_t mode : {0, 2, 7}) {
    file[3] = mode;
    Decoded d(file);
    EXPECT_EQ(d.result, 0u) << int(mode);
    EXPECT_EQ(d.record.pixels, nullptr);
  }
}

TEST(PpsCodec, HeaderCountsTheFramesWritten) {
  SourceImage img(4, 4, 3, 0);
  // A frame takes 4 * 4 * 4 = 64 bytes, and the smaller of frameCount and the whole frames in
  // dataSize is written: 2 here, 1 in the second half.
  img.record.dataSize = 2 * 64;  // the buffer holds two frames
  Bytes file = EncodePps(img.record, nullptr, PPS_MODE_ZLIB);
  EXPECT_EQ(file[8], 2);
  Decoded two(file);
  EXPECT_EQ(two.result, 128u);
  EXPECT_EQ(two.record.frameCount, 2);

  SourceImage one(4, 4, 1, 0);
  one.pixels.resize(3 * 64);  // more pixels than frames
  one.record.pixels = one.pixels.data();
  one.record.dataSize = 3 * 64;
  file = EncodePps(one.record, nullptr, PPS_MODE_ZLIB);
  EXPECT_EQ(file[8], 1);
  Decoded d(file);
  EXPECT_EQ(d.result, 64u);

  one.record.dataSize = 63;  // not even one frame
  EXPECT_TRUE(EncodePps(one.record, nullptr, PPS_MODE_ZLIB).empty());
}

TEST(PpsCodec, PaletteImageWithoutPaletteIsNotWritten) {
  SourceImage img(4, 4, 1, LUMENVAR_IMAGE_PALETTE_RGB);
  img.record.palette = nullptr;
  EXPECT_TRUE(EncodePps(img.record, nullptr, PPS_MODE_RLE).empty());
}

// Any damage leaves the caller's record exactly as it was.
TEST(PpsCodec, MalformedFilesAreRefusedCleanly) {
  SourceImage img(9, 7, 2, LUMENVAR_IMAGE_ALPHA | LUMENVAR_IMAGE_TRAILER);
  const Bytes good = EncodePps(img.record, nullptr, PPS_MODE_RLE);
  const size_t frame1 = 32;
  const size_t frame2 = frame1 + 20 + Get32(good, frame1 + 8) + Get32(good, frame1 + 12);
  struct Case {
    const char* what;
    void (*damage)(Bytes&, size_t, size_t);
  } cases[] = {
      {"wrong magic", [](Bytes& b, size_t, size_t) { b[1] = 'q'; }},
      {"truncated below its file size", [](Bytes& b, size_t, size_t) { b.resize(b.size() - 1); }},
      {"file size past the data", [](Bytes& b, size_t, size_t) { Put32(b, 24, uint32_t(b.size() + 1)); }},
      {"file size inside the header", [](Bytes& b, size_t, size_t) { Put32(b, 24, 16); }},
      {"frame count above the decoded size", [](Bytes& b, size_t, size_t) { b[8] = 3; }},
      {"width disagrees", [](Bytes& b, size_t, size_t) { b[10] = 10; }},
      {"decoded size disagrees", [](Bytes& b, size_t, size_t) { Put32(b, 20, Get32(b, 20) - 4); }},
      {"frame decoded size disagrees", [](Bytes&b, size_t f1, size_t) { Put32(b, f1 + 16, Get32(b, f1 + 16) + 4); }},
      {"part past the file", [](Bytes& b, size_t f1, size_t) { Put32(b, f1 + 8, 0x7FFFFFFF); }},
      {"second frame cut off", [](Bytes& b, size_t, size_t f2) {
         b.resize(f2 + 10);
         // With the size corrected the header check passes, and the cut has to be noticed in the
         // frame itself.
         Put32(b, 24, uint32_t(b.size()));
       }},
      {"oversized run", [](Bytes& b, size_t f1, size_t) { b[f1 + 20] = 0xFE; b[f1 + 21] = 0xFF; }},
      {"alpha plane short", [](Bytes& b, size_t f1, size_t) {
         Put32(b, f1 + 12, Get32(b, f1 + 12) - 1);
       }},
      {"layout without alpha plane", [](Bytes& b, size_t f1, size_t) { b[f1] &= ~LUMENVAR_PPS_ALPHA; }},
      {"frames of a palette image", [](Bytes& b, size_t, size_t) {
         b[4] |= LUMENVAR_IMAGE_PALETTE_RGB;  // decoded size no longer fits either
       }},
      {"huge decoded size", [](Bytes& b, size_t, size_t) {
         b[8] = 1, b[10] = 0xFF, b[11] = 0xFF, b[12] = 0xFF, b[13] = 0x0F;
         // Width 0xFFFF, height 0x0FFF and one frame agree with this decoded size, so comparing
         // header fields with each other is not enough to refuse it.
         Put32(b, 20, 0xFFFF * 0x0FFF * 4);
       }},
  };
  for (const Case& c : cases) {
    Bytes file = good;
    c.damage(file, frame1, frame2);
    ImageRecord r;
    // Marks the record with odd values so that even a partial write shows up in the comparison.
    r.serial = 77;
    r.frameWidth = 3;
    r.colorKey = 0x123;
    ImageRecord before = r;
    EXPECT_EQ(DecodePps(file.data(), uint32_t(file.size()), &r), 0u) << c.what;
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0) << c.what;
  }
  Decoded ok(good);
  EXPECT_EQ(ok.result, 9u * 7 * 4 * 2);
}

TEST(PpsCodec, ZlibDamageIsRefused) {
  SourceImage img(20, 20, 1, LUMENVAR_IMAGE_ALPHA);
  Bytes file = EncodePps(img.record, nullptr, PPS_MODE_ZLIB);
  file[52 + 10] ^= 0xFF;  // inside the colour plane's stream
  Decoded d(file);
  EXPECT_EQ(d.result, 0u);
  EXPECT_EQ(d.record.pixels, nullptr);
}

TEST(PpsCodec, EveryPrefixOfAFileIsRefused) {
  SourceImage img(6, 5, 2, LUMENVAR_IMAGE_PALETTE_RGB | LUMENVAR_IMAGE_ALPHA | LUMENVAR_IMAGE_TRAILER);
  const Bytes good = EncodePps(img.record, nullptr, PPS_MODE_SMALLER);
  for (size_t n = 0; n < good.size(); ++n) {
    Bytes cut(good.begin(), good.begin() + n);
    // Otherwise a cut would already fail on the file size; below 28 bytes that field is not
    // complete.
    if (n >= 28) Put32(cut, 24, uint32_t(n));  // and the header agrees with the cut
    ImageRecord r;
    EXPECT_EQ(DecodePps(cut.data(), uint32_t(cut.size()), &r), 0u) << n;
    EXPECT_EQ(r.pixels, nullptr);
  }
}

TEST(PpsCodec, SaveWritesTheImage) {
  SourceImage img(5, 5, 1, 0);
  const Bytes file = EncodePps(img.record, nullptr, PPS_MODE_SMALLER);
  const TestFolderGuard folder(MakeOwnTempFolder("pps-save"));
  const std::string path = folder.path() + "/pps_save_test.pps";
  ASSERT_EQ(SavePpsFile(file, path.c_str()), 1);
  uint32_t size = 0;
  uint8_t* back = ReadWholeFile(path.c_str(), &size);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Bytes(back, back + size), file);
  delete[] back;
  std::remove(path.c_str());

  Bytes notPps = file;
  notPps[0] = 'x';
  EXPECT_EQ(SavePpsFile(notPps, path.c_str()), 0);
  // One byte short of the size in its header, so saving is refused.
  EXPECT_EQ(SavePpsFile(Bytes(file.begin(), file.end() - 1), path.c_str()), 0);
  const std::string noDir = folder.path() + "/no-such-dir/x/y.pps";
  EXPECT_EQ(SavePpsFile(file, noDir.c_str()), 0);
}

}  // namespace
