// The paint module's image cache over real image files: decoding of png,
// bmp, tga, jpg, animated gif and pps, refusals, serials, replacement,
// removal and the rebinding of stale handles; and the record functions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/paint/ImageCacheRecord.h"
#include "engine/imaging/PpsCodec.h"
#include "tests/engine_paint/TestImages.h"

namespace {

// Encodes small pictures in memory, hands them to the rig as named files and asks the paint module
// for them by base name, which makes it decode and cache a record. The tests then compare the
// record's pixels, flags and serial with the source, or check that a refusal leaves no record
// behind. PixelOf treats the frames of a record as one tall column, so a row number past the frame
// height reaches the next frame. The two tests at the end need no paint module: they call the
// record functions on buffers they allocate themselves.
uint32_t PixelOf(const ImageRecord* r, int32_t x, int32_t y) {
  uint32_t v;
  // memcpy reads the four bytes as one value without asking for alignment. With frames 2 rows
  // high, y = 2 is the top row of the second frame.
  std::memcpy(&v, r->pixels + (size_t(y) * r->frameWidth + size_t(x)) * 4u, 4);
  return v;
}

struct LosslessCase {
  const char* file;
  // A plain function pointer taking only the picture; EncodePng needs a second argument, hence the
  // two wrappers below.
  Bytes (*encode)(const TestPicture&);
  bool alpha;
};

Bytes Png3(const TestPicture& p) { return EncodePng(p, 3); }
Bytes Png4(const TestPicture& p) { return EncodePng(p, 4); }

// gtest builds a new fixture, and so a new rig, for each test. The expected image counts and
// serial numbers rely on starting from an empty cache.
class ImageCacheTest : public ::testing::Test {
 protected:
  PaintRig rig{64, 48};
  PaintModule& paint() { return *rig.paint; }
};

TEST_F(ImageCacheTest, LosslessFilesDecodeToTheirExactPixels) {
  const LosslessCase cases[] = {
      {"q1.png", Png3, false},
      {"alpha.png", Png4, true},
      {"q3.bmp", EncodeBmp, false},
      {"q4.tga", EncodeTga, false},
  };
  for (const LosslessCase& c : cases) {
    SCOPED_TRACE(c.file);
    // The sides differ, so swapped width and height would show. The value 0x80 goes only to the
    // case that expects the alpha flag.
    const TestPicture picture = QuarterPicture(10, 6, c.alpha ? 0x80 : 0xFF);
    rig.AddImageFile(c.file, c.encode(picture));
    // The cache is asked by the name before the dot: "q1.png" is requested as "q1".
    const std::string base = std::string(c.file).substr(0, std::string(c.file).find('.'));
    ImageInfo info;
    paint().GetImageInfo(&info, base.c_str(), 0);
    // Must be an ASSERT: the lines below read through the record, and a failed decode leaves it
    // null.
    ASSERT_NE(nullptr, info.record);
    const ImageRecord* r = info.record;
    EXPECT_EQ(10, r->frameWidth);
    EXPECT_EQ(6, r->frameHeight);
    EXPECT_EQ(1, r->frameCount);
    EXPECT_EQ(10u * 6u * 4u, r->dataSize);
    EXPECT_EQ(c.alpha, (r->flags & LUMENVAR_IMAGE_ALPHA) != 0);
    EXPECT_EQ(0u, r->flags & (LUMENVAR_IMAGE_FRAME_VALUES | LUMENVAR_IMAGE_COLORKEY));
    EXPECT_EQ(nullptr, r->frameValues);
    // ASSERT ends the test at the first wrong pixel instead of reporting up to 60 of them.
    for (int32_t y = 0; y < 6; ++y)
      for (int32_t x = 0; x < 10; ++x) ASSERT_EQ(picture.At(x, y), PixelOf(r, x, y)) << x << "," << y;
    EXPECT_EQ(10, info.width);
    EXPECT_EQ(6, info.height);
    EXPECT_EQ(kImageNoTint, info.tint);
    EXPECT_EQ(r->serial, info.serial);
  }
  // The four base names differ, so each case adds a record and none replaces another.
  EXPECT_EQ(4u, paint().GetImageCount());
}

TEST_F(ImageCacheTest, JpegDecodesCloseToItsPicture) {
  const TestPicture picture = QuarterPicture(32, 32);
  rig.AddImageFile("photo.jpg", EncodeJpg(picture, 95));
  ImageInfo info;
  paint().GetImageInfo(&info, "photo", 0);
  ASSERT_NE(nullptr, info.record);
  // Away from the quarter edges the colours survive the lossy coding.
  for (int32_t y : {4, 27})
    for (int32_t x : {4, 27}) {
      const uint32_t want = picture.At(x, y), got = PixelOf(info.record, x, y);
      // Shifts 0, 8 and 16 pick the three colour bytes, each allowed to be off by 12. The top byte
      // is checked exactly below, since a jpg carries no alpha and has to come out opaque.
      for (int shift : {0, 8, 16}) EXPECT_NEAR(int((want >> shift) & 0xFF), int((got >> shift) & 0xFF), 12);
      EXPECT_EQ(0xFFu, got >> 24);
    }
}

TEST_F(ImageCacheTest, AnimatedGifKeepsEveryFrameAndItsDelay) {
  GifFrame a, b;
  // Six indices fill the 3 x 2 frame row by row: 0 1 2 above 3 0 1.
  a.indices = {0, 1, 2, 3, 0, 1};
  a.delay = 5;  // 50 ms
  // The transparent index belongs to one frame only: index 2 is clear here but an ordinary colour
  // in the second frame, where index 1 is the clear one.
  a.transparent = 2;
  b.indices = {3, 3, 2, 2, 1, 1};
  b.delay = 0;  // none given: 40 ms
  b.transparent = 1;
  rig.AddImageFile("spin.gif", EncodeGif(3, 2, {a, b}));
  ImageInfo info;
  paint().GetImageInfo(&info, "spin", 5);
  ASSERT_NE(nullptr, info.record);
  const ImageRecord* r = info.record;
  ASSERT_EQ(2, r->frameCount);
  ASSERT_TRUE(r->flags & LUMENVAR_IMAGE_FRAME_VALUES);
  ASSERT_NE(nullptr, r->frameValues);
  EXPECT_EQ(50u, r->frameValues[0]);
  EXPECT_EQ(40u, r->frameValues[1]);
  // A frame number past the count is brought into range: with two frames, 5 ends up as 1.
  EXPECT_EQ(1, info.frame);  // frame 5 of 2
  EXPECT_TRUE(r->flags & LUMENVAR_IMAGE_ALPHA);
  // 3 pixels x 4 bytes x 2 rows x 2 frames = 48 bytes, so both frames are stored whole.
  EXPECT_EQ(3u * 4u * 2u * 2u, r->dataSize);
  // Transparent pixels of the first frame are clear; those of the second
  // keep what the first frame left (the frames are left in place).
  uint32_t first[6];
  for (int i = 0; i < 6; ++i) {
    const uint8_t index = a.indices[size_t(i)];
    // Pixel 2 has index 2 and is expected as 0, colour bytes included, not merely with a zero
    // alpha.
    first[i] = index == 2 ? 0u : GifColor(index);
    EXPECT_EQ(first[i], PixelOf(r, i % 3, i / 3)) << i;
  }
  for (int i = 0; i < 6; ++i) {
    const uint8_t index = b.indices[size_t(i)];
    // Pixel 4 has index 1 in the second frame, so it shows first[4], the colour of index 0. It is
    // read at row 2 + 4 / 3 = 3, the lower row of the second frame.
    EXPECT_EQ(index == 1 ? first[i] : GifColor(index), PixelOf(r, i % 3, 2 + i / 3)) << i;
  }
}

TEST_F(ImageCacheTest, PpsFromTheCodecIsCachedAndPaletteBlocksAreRefused) {
  // Opaque, half-transparent, clear and white pixels, so a change to alpha or colour on the way
  // through the codec would show.
  std::vector<uint32_t> px = {0xFF102030u, 0x80405060u, 0x00000000u, 0xFFFFFFFFu};
  ImageRecord source;
  source.frameWidth = 2;
  source.frameHeight = 2;
  // The record only borrows the vector's memory and must not be given to FreeImageRecordData.
  source.pixels = reinterpret_cast<uint8_t*>(px.data());
  source.dataSize = 16;
  source.flags = LUMENVAR_IMAGE_ALPHA;
  const PpsBytes file = EncodePps(source, nullptr, PPS_MODE_ZLIB);
  ASSERT_FALSE(file.empty());
  rig.AddImageFile("hero.pps", Bytes(file.begin(), file.end()));
  ImageInfo info;
  paint().GetImageInfo(&info, "hero", 0);
  ASSERT_NE(nullptr, info.record);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(px[size_t(i)], PixelOf(info.record, i % 2, i / 2));

  // An indexed image with a 32-byte palette block.
  std::vector<uint8_t> indices = {0, 1, 2, 3};
  uint8_t block[kImagePaletteBlockSize] = {1, 2, 3};
  ImageRecord indexed;
  indexed.frameWidth = 2;
  indexed.frameHeight = 2;
  indexed.pixels = indices.data();
  indexed.dataSize = 4;
  indexed.flags = LUMENVAR_IMAGE_PALETTE_BLOCK;
  indexed.palette = block;
  const PpsBytes blockFile = EncodePps(indexed, block, PPS_MODE_RAW);
  // The encoder may itself turn this record down and return nothing; the decoder is tested only
  // when there is a file to give it.
  if (!blockFile.empty()) {
    ImageRecord out;
    EXPECT_EQ(0u, paint().DecodePpsImage(blockFile.data(), uint32_t(blockFile.size()), &out));
    // A refusal hands back no buffers, so the caller has nothing to free.
    EXPECT_EQ(nullptr, out.pixels);
    EXPECT_EQ(nullptr, out.palette);
  }
  // No input gives 0 too. The record passed here still points into px, which the vector owns, so
  // the refusal must not free it.
  EXPECT_EQ(0u, paint().DecodePpsImage(nullptr, 0, &source));
}

TEST_F(ImageCacheTest, UndecodableFilesAreFailuresNotEmptyImages) {
  const TestPicture picture = QuarterPicture(4, 4);
  struct Case {
    const char* file;
    Bytes bytes;
  } cases[] = {
      {"noise.png", Bytes(64, 0x5A)},
      {"cut.png", [&] { Bytes b = EncodePng(picture, 3); b.resize(b.size() / 2); return b; }()},
      {"jpgbytes.png", EncodeJpg(picture, 80)},  // a jpg named png
      {"icon.ico", Bytes(64, 0)},                // a format the decoder does not know
      {"empty.gif", Bytes()},
      // Frames of 12000 x 12000 pixels from a few bytes: more than the
      // decoder takes.
      {"bomb.gif", [] {
         GifFrame f;
         f.indices = {0, 1};
         // At 4 bytes a pixel, one such frame would take 576,000,000 bytes and the two together
         // twice that.
         return EncodeGif(12000, 12000, {f, f});
       }()},
      {"huge.bmp", [] {  // a header that claims 60000 x 60000 pixels
         Bytes b = {'B', 'M'};
         b.resize(54, 0);
         // The fields are little-endian: 0x60, 0xEA is 0xEA60 = 60000, written as width at 18 and
         // as height at 22. At 24 bits a pixel that asks for 10.8 billion bytes, more than 32 bits
         // can count, while the file ends right after its 54-byte header.
         b[10] = 54, b[14] = 40, b[18] = 0x60, b[19] = 0xEA, b[22] = 0x60, b[23] = 0xEA, b[26] = 1, b[28] = 24;
         return b;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    rig.AddImageFile(c.file, c.bytes);
    const std::string base = std::string(c.file).substr(0, std::string(c.file).find('.'));
    ImageInfo info;
    // A leftover value, to show that a failed request clears the serial instead of leaving the old
    // one in place.
    info.serial = 77;
    paint().GetImageInfo(&info, base.c_str(), 0);
    EXPECT_EQ(nullptr, info.record);
    EXPECT_EQ(0u, info.serial);
    EXPECT_EQ(0, info.width);
    // GetImage takes the full resource name with its suffix, while GetImageInfo takes the bare
    // name.
    EXPECT_EQ(nullptr, paint().GetImage((base + ".imge").c_str()));
  }
  EXPECT_EQ(0u, paint().GetImageCount());
}

TEST_F(ImageCacheTest, SerialsStartAtTwoAndTheFirstImageUnderANameStays) {
  rig.AddImageFile("one.png", EncodePng(QuarterPicture(2, 2), 3));
  ImageInfo one;
  paint().GetImageInfo(&one, "one", 0);
  ASSERT_NE(nullptr, one.record);
  EXPECT_EQ(2u, one.record->serial);
  EXPECT_EQ(2u, paint().GetLastSerial());

  // A copy under the same name is refused and its buffers are freed (the
  // sanitizer build reports a leak otherwise).
  ImageInfo big = one;
  rig.AddImageFile("big.png", EncodePng(QuarterPicture(8, 8), 3));
  paint().GetImageInfo(&big, "big", 0);
  // The name is taken, so the result is 0 and the 2-pixel-wide image stays; the 8-pixel-wide one
  // must not show up under it.
  EXPECT_EQ(0u, paint().RegisterImageCopy(&big, "one"));
  ImageInfo again;
  paint().GetImageInfo(&again, "one", 0);
  EXPECT_EQ(one.record, again.record);
  EXPECT_EQ(2, again.record->frameWidth);

  EXPECT_EQ(1u, paint().RegisterImageCopy(&big, "bigcopy"));
  ImageInfo copy;
  paint().GetImageInfo(&copy, "bigcopy", 0);
  ASSERT_NE(nullptr, copy.record);
  EXPECT_NE(big.record, copy.record);
  // The copy has its own pixels, equal in content but at another address, so either image can be
  // removed without harming the other.
  EXPECT_NE(big.record->pixels, copy.record->pixels);
  EXPECT_EQ(0, std::memcmp(big.record->pixels, copy.record->pixels, big.record->dataSize));
  // A copy gets a new serial of its own rather than that of its source.
  EXPECT_GT(copy.record->serial, big.record->serial);
}

TEST_F(ImageCacheTest, NamesThatDoNotFitAreRefused) {
  // The longest base name that still leaves room for the suffix and the closing zero.
  const std::string fits(kImageNameBytes - 1 - std::strlen(kImageNameSuffix), 'a');
  // All letters are the same, so cutting this name to size would give the fitting one. The calls
  // below would then hit the cached image; the final count of 1 shows that the removal did not.
  const std::string tooLong = fits + "a";
  rig.AddImageFile((fits + ".png").c_str(), EncodePng(QuarterPicture(2, 2), 3));
  ImageInfo info;
  paint().GetImageInfo(&info, fits.c_str(), 0);
  EXPECT_NE(nullptr, info.record);
  paint().GetImageInfo(&info, tooLong.c_str(), 0);
  EXPECT_EQ(nullptr, info.record);
  EXPECT_EQ(0u, paint().RegisterImageCopy(&info, tooLong.c_str()));
  paint().RemoveImage(tooLong.c_str());
  EXPECT_EQ(1u, paint().GetImageCount());
}

TEST_F(ImageCacheTest, MemoryImagesDecodeOnceAndAreGoneAfterRemoval) {
  rig.AddImageFile("once.bmp", EncodeBmp(QuarterPicture(4, 2)));
  ImageInfo info;
  paint().GetImageInfo(&info, "once", 0);
  ASSERT_NE(nullptr, info.record);
  paint().RemoveImage("once");
  EXPECT_EQ(0u, paint().GetImageCount());
  // Removal drops the decoded record, and the bytes it was made from can't be had a second time,
  // so the same request now finds nothing.
  paint().GetImageInfo(&info, "once", 0);
  EXPECT_EQ(nullptr, info.record);
}

TEST_F(ImageCacheTest, AStaleHandleIsReboundOnceASecondAndThenDrawn) {
  rig.AddImageFile("face.png", EncodePng(QuarterPicture(4, 4), 3));
  ImageInfo info;
  paint().GetImageInfo(&info, "face", 0);
  CImageFrameHandle handle;
  handle.SetAttributes(info);
  EXPECT_TRUE(handle.IsCurrent());

  // The image is replaced under its name by a newer copy.
  ImageInfo holder;
  rig.AddImageFile("other.png", EncodePng(QuarterPicture(4, 4, 0xFF), 3));
  paint().GetImageInfo(&holder, "other", 0);
  // The removal has to come first: a copy under a name still in use is refused.
  paint().RemoveImage("face");
  ASSERT_EQ(1u, paint().RegisterImageCopy(&holder, "face"));
  ImageRecord* replacement = paint().GetImage("face.imge");
  ASSERT_NE(nullptr, replacement);

  // Times are in milliseconds. The try at 500 is too early, the one at 1500 rebinds, and the one
  // at 1600 comes only 100 after it.
  rig.clock->Set(500);
  EXPECT_EQ(0u, paint().RefreshHandle(&handle));  // the first try waits for a second
  rig.clock->Set(1500);
  EXPECT_EQ(1u, paint().RefreshHandle(&handle));
  EXPECT_EQ(replacement, handle.GetRecord());
  EXPECT_TRUE(handle.IsCurrent());
  rig.clock->Set(1600);
  EXPECT_EQ(0u, paint().RefreshHandle(&handle));  // throttled

  CImageFrameHandle canvasLike;
  ImageInfo own;
  // Serial 1 lies below the first serial the cache gives out, which is 2, and there is no record
  // or name to look up.
  own.serial = 1;
  canvasLike.SetAttributes(own);
  // Far past the one-second wait, so the 0 below is not the throttle's doing.
  rig.clock->Set(9000);
  EXPECT_EQ(0u, paint().RefreshHandle(&canvasLike));
}

TEST(ImageRecordFunctions, FreeReleasesEveryBufferWhateverTheFlags) {
  ImageRecord r;
  // The buffers come from malloc because the function under test releases them itself.
  r.pixels = static_cast<uint8_t*>(std::malloc(16));
  r.palette = static_cast<uint8_t*>(std::malloc(kImagePaletteBlockSize));
  r.frameValues = static_cast<uint32_t*>(std::malloc(8));
  r.flags = LUMENVAR_IMAGE_PALETTE_BLOCK;  // neither the RGB palette nor frame values flag
  r.frameCount = 2;
  // The pointers decide what is freed, not the flags; going by the flags would leak the frame
  // values here.
  FreeImageRecordData(&r);
  EXPECT_EQ(nullptr, r.pixels);
  EXPECT_EQ(nullptr, r.palette);
  EXPECT_EQ(0u, r.flags);
  EXPECT_EQ(0, r.frameCount);
  FreeImageRecordData(nullptr);
}

TEST(ImageRecordFunctions, CopyIsDeepAndExtractCutsOneFrameOfAGrid) {
  // A 2 x 2 grid of 2 x 1 frames: frame n holds the value n + 1.
  ImageRecord grid;
  grid.frameWidth = 2;
  grid.frameHeight = 1;
  grid.frameCount = 4;
  grid.framesPerRow = 2;
  grid.dataSize = 4 * 2 * 4;
  grid.pixels = static_cast<uint8_t*>(std::malloc(grid.dataSize));
  // Each frame is one row high, so the upper grid row holds frames 0 and 1 and the lower one
  // frames 2 and 3.
  const uint32_t values[8] = {1, 1, 2, 2, 3, 3, 4, 4};
  std::memcpy(grid.pixels, values, sizeof values);
  grid.flags = LUMENVAR_IMAGE_FRAME_VALUES;
  grid.frameValues = static_cast<uint32_t*>(std::malloc(16));
  for (int i = 0; i < 4; ++i) grid.frameValues[i] = uint32_t(10 * i);
  grid.cacheTime = 99;

  ImageRecord copy;
  // With true the pixels are copied as well; with false, further down, the copy has no pixels and
  // a dataSize of 0.
  ASSERT_TRUE(CopyImageRecord(&grid, &copy, true));
  EXPECT_NE(grid.pixels, copy.pixels);
  EXPECT_NE(grid.frameValues, copy.frameValues);
  EXPECT_EQ(30u, copy.frameValues[3]);
  // The copy lays its frames out in a single column, whatever the grid of the source.
  EXPECT_EQ(1, copy.framesPerRow);
  EXPECT_EQ(0u, copy.cacheTime);
  ASSERT_TRUE(CopyImageRecord(&grid, &copy, false));  // frees the earlier copy
  EXPECT_EQ(nullptr, copy.pixels);
  EXPECT_EQ(0u, copy.dataSize);
  FreeImageRecordData(&copy);

  for (uint32_t n = 0; n < 4; ++n) {
    ImageRecord frame;
    // Frame 3 sits in column 3 % 2 = 1 and row 3 / 2 = 1. It starts at pixel 6, where the value is
    // 4.
    ASSERT_TRUE(ExtractImageFrame(&frame, grid, n));
    uint32_t got[2];
    std::memcpy(got, frame.pixels, 8);
    EXPECT_EQ(n + 1, got[0]);
    EXPECT_EQ(n + 1, got[1]);
    EXPECT_EQ(1, frame.frameCount);
    EXPECT_EQ(0u, frame.flags & LUMENVAR_IMAGE_FRAME_VALUES);
    FreeImageRecordData(&frame);
  }
  ImageRecord outside;
  EXPECT_FALSE(ExtractImageFrame(&outside, grid, 4));  // past the pixels
  EXPECT_EQ(nullptr, outside.pixels);
  // With an RGB palette flag set, even frame 0, which was cut without trouble above, is refused.
  grid.flags |= LUMENVAR_IMAGE_PALETTE_RGB;
  EXPECT_FALSE(ExtractImageFrame(&outside, grid, 0));
  grid.flags &= ~uint32_t(LUMENVAR_IMAGE_PALETTE_RGB);
  FreeImageRecordData(&grid);
}

}  // namespace
