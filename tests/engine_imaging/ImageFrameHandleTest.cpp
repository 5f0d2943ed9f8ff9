/*
 * Runs CImageFrameHandle against tiny pictures held in memory, covering frame stepping, choosing a
 * frame by elapsed time, and pixel reads by rectangle, grid and palette. The tests that need a
 * picture fill a TestImage, turn it into an ImageInfo with Info() and pass that to SetAttributes
 * before asking anything. Handle and test share one ImageRecord by pointer, so the handle's change
 * mark shows up in img.record.flags, and edits to the record's serial or colour key reach the
 * handle. The image must therefore stay alive as long as the handle uses it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/imaging/ImageFrameHandle.h"
#include "tests/engine_imaging/ImagingTestSupport.h"

namespace {

// A picture with frame values, pixel access and a handle's view of it.
struct TestImage : TestPicture {
  std::vector<uint32_t> values;

  TestImage(uint16_t w, uint16_t h, uint16_t frames, uint32_t flags)
      : TestPicture(w, h, frames, flags) {
    // Info() copies this serial; the handle counts as current while its copy equals the record's.
    record.serial = 7;
  }
  void SetValues(std::vector<uint32_t> v) {
    values = std::move(v);
    record.frameValues = values.data();
    record.flags |= LUMENVAR_IMAGE_FRAME_VALUES;
  }
  // Pixel (x, y) of frame f in a stacked 32-bit image.
  uint8_t* Px(int x, int y, int f = 0) {
    // Frames lie one below the other, each frameWidth * frameHeight pixels of 4 bytes. In a 3 x 2
    // image, pixel (2, 1) of frame 1 is (1 * 2 * 3 + 1 * 3 + 2) * 4 = byte 44.
    return &bytes[(size_t(f) * record.frameHeight * record.frameWidth +
                    size_t(y) * record.frameWidth + x) * 4];
  }
  ImageInfo Info(int frame = 0) const {
    ImageInfo info;
    info.serial = record.serial;
    info.record = const_cast<ImageRecord*>(&record);
    info.width = record.frameWidth;
    info.height = record.frameHeight;
    info.frame = frame;
    info.tint = kImageNoTint;
    return info;
  }
};

TEST(ImageFrameHandle, FreshHandleAnswersDefaults) {
  CImageFrameHandle h;
  EXPECT_EQ(h.GetHandleType(), 0);
  EXPECT_EQ(h.GetColorKey(), 0xFF00FFu);
  EXPECT_FALSE(h.HitTest(0, 0));
  EXPECT_EQ(h.SetFrame(3), 0u);
  EXPECT_EQ(h.GetFrameCount(), 0u);
  EXPECT_EQ(h.NextFrame(), 0u);
  // With no record the second argument comes straight back, whether or not it is a frame.
  EXPECT_EQ(h.SelectFrameByTime(500, 4), 4u);
  EXPECT_EQ(h.GetPixelAlpha(0, 0), 0u);
  EXPECT_EQ(h.GetPixelColor(0, 0), 0u);
  EXPECT_EQ(h.GetTrailerHigh(), 0);
  EXPECT_FALSE(h.IsCurrent());
  EXPECT_EQ(h.GetRecord(), nullptr);
  ImageInfo out;
  out.width = 99;
  h.GetAttributes(&out);
  EXPECT_EQ(out.serial, 0u);
  EXPECT_EQ(out.width, 0);
  EXPECT_EQ(out.tint, 0u);
  h.MarkChanged();  // no record: nothing to mark, no crash
}

TEST(ImageFrameHandle, AttributesRoundTripAndSerialDecidesCurrency) {
  TestImage img(4, 3, 1, 0);
  CImageFrameHandle h;
  ImageInfo in = img.Info();
  in.offsetX = 1;
  in.offsetY = 2;
  in.userWords[0] = 11;
  in.userWords[1] = 22;
  in.userWords[2] = 33;
  h.SetAttributes(in);
  ImageInfo out;
  h.GetAttributes(&out);
  // Comparing raw bytes covers the whole struct, so a field added to ImageInfo is checked without
  // touching this test.
  EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);
  uint32_t words[3];
  h.GetUserWords(words);
  EXPECT_EQ(words[2], 33u);
  EXPECT_EQ(h.GetOffsetX(), 1);
  EXPECT_EQ(h.GetOffsetY(), 2);
  EXPECT_TRUE(h.IsCurrent());
  // The handle still holds serial 7, so 8 in the record makes it stale without any call on the
  // handle.
  img.record.serial = 8;
  EXPECT_FALSE(h.IsCurrent());
  EXPECT_EQ(h.SetSize(5, 6), 6);
  EXPECT_EQ(h.GetWidth(), 5);
  EXPECT_EQ(h.GetHeight(), 6);
  EXPECT_EQ(h.SetTint(0x80FF0000u)->GetTint(), 0x80FF0000u);
}

TEST(ImageFrameHandle, SingleFrameNeverMoves) {
  TestImage img(2, 2, 1, 0);
  CImageFrameHandle h;
  h.SetAttributes(img.Info());
  EXPECT_EQ(h.SetFrame(5), 0u);
  EXPECT_EQ(h.NextFrame(), 0u);
  EXPECT_EQ(h.GetFrame(), 0);
  EXPECT_EQ(h.SelectFrameByTime(1234, 9), 9u);
  EXPECT_EQ(img.record.flags & LUMENVAR_IMAGE_CHANGED, 0u);
}

TEST(ImageFrameHandle, SetFrameWrapsAndMarksChangeOnlyWhenMoved) {
  TestImage img(2, 2, 3, 0);
  img.SetValues({100, 200, 300});
  CImageFrameHandle h;
  h.SetAttributes(img.Info());
  // The answer is the selected frame's value, not its number; frame 0 was already current, so no
  // mark is set.
  EXPECT_EQ(h.SetFrame(0), 100u);
  EXPECT_EQ(img.record.flags & LUMENVAR_IMAGE_CHANGED, 0u);
  EXPECT_EQ(h.SetFrame(5), 300u);  // 5 mod 3 = 2
  EXPECT_EQ(h.GetFrame(), 2);
  EXPECT_NE(img.record.flags & LUMENVAR_IMAGE_CHANGED, 0u);
  // The mark from SetFrame(5) has to go first, or the check after NextFrame could not tell who set
  // it.
  h.ClearChanged();
  EXPECT_EQ(img.record.flags & LUMENVAR_IMAGE_CHANGED, 0u);
  EXPECT_EQ(h.NextFrame(), 100u);  // wraps to frame 0, no change mark
  EXPECT_EQ(h.GetFrame(), 0);
  EXPECT_EQ(img.record.flags & LUMENVAR_IMAGE_CHANGED, 0u);
  EXPECT_EQ(h.GetFrameValue(4), 200u);
  EXPECT_EQ(h.GetTotalFrameValue(), 600u);
  h.MarkChanged();
  EXPECT_NE(img.record.flags & LUMENVAR_IMAGE_CHANGED, 0u);
}

TEST(ImageFrameHandle, FramesWithoutValuesStillStep) {
  TestImage img(2, 2, 3, 0);
  CImageFrameHandle h;
  h.SetAttributes(img.Info());
  EXPECT_EQ(h.SetFrame(2), 0u);
  EXPECT_EQ(h.GetFrame(), 2);
  EXPECT_EQ(h.GetTotalFrameValue(), 0u);
  EXPECT_EQ(h.GetFrameValue(1), 0u);
  EXPECT_EQ(h.SelectFrameByTime(50, 1), 1u);  // no values: keeps frame c
  EXPECT_EQ(h.GetFrame(), 2);
}

// Frame delays 100, 200, 300: the answer is always a frame number.
TEST(ImageFrameHandle, SelectFrameByTimeAnswersTheFrameNumber) {
  // from is the frame whose start counts as time 0, current the frame the handle holds before the
  // call. A change is expected exactly where frameAfter differs from current. With t = 250 and
  // from = 1, frame 1 covers 0..199 and frame 2 covers 200..499, so the answer is 2.
  struct Case {
    uint32_t t, from;
    int current;
    uint32_t result;
    int frameAfter;
    bool changed;
  } cases[] = {
      {650, 0, 0, 0, 0, false},   // 650 mod 600 = 50: frame 0 stays
      {150, 0, 0, 1, 1, true},
      {350, 0, 0, 2, 2, true},
      {599, 0, 0, 2, 2, true},
      {600, 0, 2, 0, 0, true},    // wraps to 0
      {50, 1, 0, 1, 1, true},     // counting from frame 1: 0..199 is frame 1
      {250, 1, 0, 2, 2, true},
      {550, 1, 1, 0, 0, true},    // 200 + 300 = 500 <= 550 < 600: frame 0
      {10, 1, 1, 1, 1, false},    // stop on the current frame: c
  };
  for (const Case& c : cases) {
    // Built anew for each case, since a change mark left in the record would spoil the next one.
    TestImage img(2, 2, 3, 0);
    img.SetValues({100, 200, 300});
    CImageFrameHandle h;
    h.SetAttributes(img.Info(c.current));
    EXPECT_EQ(h.SelectFrameByTime(c.t, c.from), c.result) << "t=" << c.t << " c=" << c.from;
    EXPECT_EQ(h.GetFrame(), c.frameAfter) << "t=" << c.t;
    EXPECT_EQ((img.record.flags & LUMENVAR_IMAGE_CHANGED) != 0, c.changed) << "t=" << c.t;
  }
}

TEST(ImageFrameHandle, ZeroDelaysKeepTheFrame) {
  TestImage img(2, 2, 2, 0);
  img.SetValues({0, 0});
  CImageFrameHandle h;
  h.SetAttributes(img.Info());
  // The delays add up to 0, so there is no cycle to take 12345 modulo; the frame passed in comes
  // back.
  EXPECT_EQ(h.SelectFrameByTime(12345, 0), 0u);
  EXPECT_EQ(h.GetFrame(), 0);
}

TEST(ImageFrameHandle, TrueColourPixelsOfStackedFrames) {
  TestImage img(3, 2, 2, 0);
  // Bytes run blue, green, red, alpha, while GetPixelColor puts red lowest: 0x10 + 0x20 * 256 +
  // 0x30 * 65536 = 0x302010.
  uint8_t* p = img.Px(2, 1, 1);
  p[0] = 0x30;  // blue
  p[1] = 0x20;  // green
  p[2] = 0x10;  // red
  p[3] = 0x80;
  CImageFrameHandle h;
  h.SetAttributes(img.Info(1));
  EXPECT_EQ(h.GetPixelColor(2, 1), 0x302010u);
  EXPECT_EQ(h.GetPixelAlpha(2, 1), 0x80u);
  EXPECT_TRUE(h.HitTest(2, 1));
  EXPECT_FALSE(h.HitTest(1, 1));
  h.SetFrame(0);
  EXPECT_FALSE(h.HitTest(2, 1));
  EXPECT_EQ(h.GetPixelAlpha(2, 1), 0u);
}

TEST(ImageFrameHandle, OffsetsAddressTheSourceRectangle) {
  TestImage img(4, 4, 1, 0);
  // Handle pixel (1, 1) plus offset (2, 1) lands on this one opaque pixel.
  img.Px(3, 2)[3] = 255;
  CImageFrameHandle h;
  ImageInfo info = img.Info();
  info.offsetX = 2;
  info.offsetY = 1;
  info.width = 2;
  info.height = 3;
  h.SetAttributes(info);
  EXPECT_TRUE(h.HitTest(1, 1));
  EXPECT_EQ(h.GetPixelAlpha(1, 1), 255u);
  EXPECT_FALSE(h.HitTest(2, 1));  // outside the handle's width
}

TEST(ImageFrameHandle, GridFramesAreAddressedByColumnAndRow) {
  // Three frames of 2 x 2 in a grid of two columns: bitmap 4 wide, 4 high.
  TestImage img(2, 2, 3, 0);
  img.record.framesPerRow = 2;
  // The grid's empty fourth cell makes the bitmap 64 bytes where three stacked frames took 48, so
  // the buffer is refilled and its pointer and size are taken again.
  img.bytes.assign(4 * 4 * 4, 0);
  img.record.pixels = img.bytes.data();
  img.record.dataSize = uint32_t(img.bytes.size());
  // Frame 2 sits in column 0, row 1: its pixel (1, 0) is bitmap (1, 2).
  uint8_t* p = &img.bytes[(2 * 4 + 1) * 4];
  // Rows are 4 pixels wide here, the bitmap's width and not the frame's, which puts this pixel at
  // byte 36.
  p[2] = 0xAB;
  p[3] = 9;
  CImageFrameHandle h;
  h.SetAttributes(img.Info(2));
  EXPECT_EQ(h.GetPixelAlpha(1, 0), 9u);
  EXPECT_EQ(h.GetPixelColor(1, 0), 0xABu);
  EXPECT_TRUE(h.HitTest(1, 0));
  h.SetFrame(1);  // column 1, row 0: bitmap (3, 0)
  EXPECT_FALSE(h.HitTest(1, 0));
}

TEST(ImageFrameHandle, PalettePixelsWithAndWithoutAlpha) {
  // Alpha and hit are listed apart because they can differ: index 2 with key 2 and alpha 90 reads
  // alpha 90 yet is no hit.
  struct Case {
    uint32_t flags;
    uint32_t colorKey;
    uint8_t index, alpha;
    uint32_t expectAlpha;
    bool expectHit;
  } cases[] = {
      {LUMENVAR_IMAGE_PALETTE_RGB, 2, 1, 0, 255, true},
      {LUMENVAR_IMAGE_PALETTE_RGB, 2, 2, 0, 0, false},  // index is the key
      {LUMENVAR_IMAGE_PALETTE_RGB, 256, 2, 0, 255, true},  // key 256: none
      {LUMENVAR_IMAGE_PALETTE_RGB | LUMENVAR_IMAGE_ALPHA, 2, 1, 77, 77, true},
      {LUMENVAR_IMAGE_PALETTE_RGB | LUMENVAR_IMAGE_ALPHA, 2, 1, 0, 0, false},
      {LUMENVAR_IMAGE_PALETTE_RGB | LUMENVAR_IMAGE_ALPHA, 2, 2, 90, 90, false},
      {LUMENVAR_IMAGE_PALETTE_RGB | LUMENVAR_IMAGE_ALPHA, 256, 2, 90, 90, true},
  };
  for (const Case& c : cases) {
    TestImage img(2, 1, 1, c.flags);
    img.record.colorKey = c.colorKey;
    img.SetPalette({1, 2, 3, 4, 5, 6, 7, 8, 9});
    const uint32_t bpp = ImageBytesPerPixel(c.flags);
    img.bytes[bpp] = c.index;  // pixel (1, 0)
    if (bpp == 2) img.bytes[bpp + 1] = c.alpha;
    CImageFrameHandle h;
    h.SetAttributes(img.Info());
    EXPECT_EQ(h.GetPixelAlpha(1, 0), c.expectAlpha) << int(c.index) << "/" << c.colorKey;
    EXPECT_EQ(h.HitTest(1, 0), c.expectHit) << int(c.index) << "/" << c.colorKey;
    // Entry bytes red, green, blue read as red + green * 256 + blue * 65536.
    const uint32_t e = c.index * 3u;
    const uint32_t color = (e + 1) | ((e + 2) << 8) | ((e + 3) << 16);
    // Colour ignores transparency: index 2 gives 0x090807 even where it is the key.
    EXPECT_EQ(h.GetPixelColor(1, 0), color);
  }
}

TEST(ImageFrameHandle, IndexBeyondThePaletteReadsBlack) {
  TestImage img(1, 1, 1, LUMENVAR_IMAGE_PALETTE_RGB);
  img.SetPalette({1, 2, 3});
  // The palette has one entry of 3 bytes; entry 200 would start at byte 600.
  img.bytes[0] = 200;
  CImageFrameHandle h;
  h.SetAttributes(img.Info());
  EXPECT_EQ(h.GetPixelColor(0, 0), 0u);
}

// A handle rectangle, offset or frame that reaches past the record reads as
// transparent instead of reading outside the pixel buffer.
TEST(ImageFrameHandle, RectanglesAreCheckedAgainstTheFrame) {
  TestImage img(2, 2, 2, 0);
  // Every pixel is opaque, so a 0 below can come only from the range check, not from an empty
  // pixel.
  for (size_t i = 3; i < img.bytes.size(); i += 4) img.bytes[i] = 255;
  struct Case {
    int ox, oy, w, h, frame, x, y;
  } cases[] = {
      {0, 0, 4, 4, 0, 2, 0},    // handle wider than the frame
      {0, 0, 2, 8, 0, 0, 3},    // handle taller than the frame
      {1, 0, 2, 2, 0, 1, 0},    // offset pushes x past the frame
      {-1, 0, 2, 2, 0, 0, 0},   // negative offset
      {0, 0, 2, 2, 2, 0, 0},    // frame past the count
      {0, 0, 2, 2, -1, 0, 0},   // negative frame
  };
  for (const Case& c : cases) {
    CImageFrameHandle h;
    ImageInfo info = img.Info(c.frame);
    info.offsetX = c.ox;
    info.offsetY = c.oy;
    info.width = c.w;
    info.height = c.h;
    h.SetAttributes(info);
    EXPECT_FALSE(h.HitTest(c.x, c.y)) << c.ox << "," << c.oy << " f" << c.frame;
    EXPECT_EQ(h.GetPixelAlpha(c.x, c.y), 0u);
    EXPECT_EQ(h.GetPixelColor(c.x, c.y), 0u);
  }
  // Pixels the record claims but its buffer does not hold.
  img.record.dataSize = 4 * 4;  // frame 0 only
  CImageFrameHandle h;
  // Frame 1 starts at byte 16, just where the 16 bytes end.
  h.SetAttributes(img.Info(1));
  EXPECT_EQ(h.GetPixelAlpha(0, 0), 0u);
  h.SetAttributes(img.Info(0));
  // The alpha of (1, 1) is byte 15, the last one inside.
  EXPECT_EQ(h.GetPixelAlpha(1, 1), 255u);
}

TEST(ImageFrameHandle, TrailerWordsAreSignExtended) {
  TestImage img(1, 1, 1, LUMENVAR_IMAGE_TRAILER);
  img.record.trailerHigh = -3;
  img.record.trailerLow = 12;
  CImageFrameHandle h;
  h.SetAttributes(img.Info());
  EXPECT_EQ(h.GetTrailerHigh(), -3);
  EXPECT_EQ(h.GetTrailerLow(), 12);
  EXPECT_EQ(h.GetColorKey(), 0xFF00FFu);
  img.record.colorKey = 5;
  // The record is read anew here, so no second SetAttributes is needed.
  EXPECT_EQ(h.GetColorKey(), 5u);
}

}  // namespace
