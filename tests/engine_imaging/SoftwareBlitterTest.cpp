#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/util/FileUtil.h"
#include "engine/imaging/ImageResample.h"
#include "engine/imaging/SoftwareBlitter.h"
#include "tests/engine_imaging/ImagingTestSupport.h"
#include "tests/support/TestFolderGuard.h"

namespace {

constexpr uint32_t kBack = 0xFF102030;  // opaque surface colour

// Labels 1..n as opaque colours.
uint32_t L(uint32_t n) { return 0xFF000000u | n; }

void Draw(TestSurface& s, DrawCommand c, const TestPicture& p, int32_t sx, int32_t sy, int32_t sw,
          int32_t sh, double alpha = 1.0, uint32_t tint = kImageNoTint) {
  PixelSurface view = s.View();
  DrawImage(view, c, p.record, sx, sy, sw, sh, alpha, tint);
}

void ExpectRow(TestSurface& s, int32_t y, const std::vector<uint32_t>& row, int32_t x0 = 0) {
  for (size_t i = 0; i < row.size(); ++i)
    EXPECT_EQ(s.At(x0 + int32_t(i), y), row[i]) << "x=" << x0 + int32_t(i) << " y=" << y;
}

TEST(SoftwareBlitter, OpaqueCopyKeepsEveryByte) {
  TestPicture p(3, 1, 1, 0);
  p.SetWords({0x00ABCDEF, 0x12345678, 0xFF000001});  // alpha 0 is copied as well
  TestSurface s(5, 1, kBack);
  Draw(s, CommandAt(1, 0, 3, 1), p, 0, 0, 3, 1);
  ExpectRow(s, 0, {kBack, 0x00ABCDEF, 0x12345678, 0xFF000001, kBack});
}

// The tint example: blue 255, threshold 128, opacity 0.5 (a = 127).
TEST(SoftwareBlitter, TintWithThresholdOnAlphaPicture) {
  TestPicture p(4, 1, 1, LUMENVAR_IMAGE_ALPHA);
  p.SetWords({0xFFC83264,   // alpha 255, red 200, green 50, blue 100
              0x80FFFFFF,   // alpha 128: not above the threshold
              0x00FFFFFF,   // alpha 0: invisible
              0x81000000}); // alpha 129: k = (129 * 127) >> 8 = 63
  TestSurface s(4, 1, kBack);
  Draw(s, CommandAt(0, 0, 4, 1), p, 0, 0, 4, 1, 0.5, 0x80FF0000);
  // k = 126: blue (100 * 126 + 255 * 129) >> 8 = 177, green 6300 >> 8 = 24,
  // red 25200 >> 8 = 98. Last: blue (255 * 192) >> 8 = 191.
  ExpectRow(s, 0, {0xFF6218B1, kBack, kBack, 0xFF0000BF});
}

TEST(SoftwareBlitter, FadeWithoutAlphaOrTint) {
  TestPicture p(2, 1, 1, LUMENVAR_IMAGE_COLORKEY);
  p.SetWords({0xFF00FF80, 0x00FFFFFF});
  TestSurface s(2, 1, 0x00000040);
  Draw(s, CommandAt(0, 0, 2, 1), p, 0, 0, 2, 1, 0.5);
  // a = 127, ia = 128: blue (128 * 127 + 64 * 128) >> 8 = 95, green
  // (255 * 127) >> 8 = 126; the keyed pixel stays.
  ExpectRow(s, 0, {0xFF007E5F, 0x00000040});
}

// Without per-pixel alpha a tint needs opacity below 1; a 32-bit pixel
// passes when its alpha byte is above the threshold, a palette pixel always.
TEST(SoftwareBlitter, FadeTowardsTintWithoutAlpha) {
  TestPicture p(2, 1, 1, LUMENVAR_IMAGE_COLORKEY);
  p.SetWords({0x90000000, 0x70FFFFFF});
  TestSurface s(2, 1, kBack);
  Draw(s, CommandAt(0, 0, 2, 1), p, 0, 0, 2, 1, 0.5, 0x80FF0000);
  // blue (0 * 127 + 255 * 128) >> 8 = 127
  ExpectRow(s, 0, {0xFF00007F, kBack});

  TestPicture q(1, 1, 1, LUMENVAR_IMAGE_PALETTE_RGB);
  q.SetPalette({0, 0, 0});
  q.record.colorKey = 256;
  TestSurface t(1, 1, kBack);
  Draw(t, CommandAt(0, 0, 1, 1), q, 0, 0, 1, 1, 0.5, 0xFFFF0000);
  ExpectRow(t, 0, {0xFF00007F});
}

TEST(SoftwareBlitter, AlphaPictureMergesBySurfaceAlpha) {
  TestPicture p(3, 1, 1, LUMENVAR_IMAGE_ALPHA);
  p.SetWords({0x80FF0000, 0x80FF0000, 0x00FF0000});
  TestSurface s(3, 1, 0);
  s.At(0, 0) = 0x400000FF;  // translucent blue
  Draw(s, CommandAt(0, 0, 3, 1), p, 0, 0, 3, 1);
  // Over alpha 0x40: red (255 * 128) >> 8 = 127, blue (255 * 127) >> 8 = 126,
  // alpha max(0x40, 0x80). Over alpha 0: the colour and k.
  ExpectRow(s, 0, {0x807F007E, 0x80FF0000, 0});
}

TEST(SoftwareBlitter, OnOpaqueOnlyPaintsOpaquePixels) {
  TestPicture p(3, 1, 1, LUMENVAR_IMAGE_ALPHA);
  p.SetWords({0x80FFFFFF, 0x80FFFFFF, 0x80FFFFFF});
  TestSurface s(3, 1, 0);
  s.At(0, 0) = 0xFF000000;
  s.At(1, 0) = 0xFE000000;
  Draw(s, CommandAt(0, 0, 3, 1, 0.0, LUMENVAR_DRAW_ON_OPAQUE), p, 0, 0, 3, 1);
  // (255 * 128) >> 8 = 127 on the opaque pixel, whose alpha stays.
  ExpectRow(s, 0, {0xFF7F7F7F, 0xFE000000, 0});
}

TEST(SoftwareBlitter, InvertUnderTheKeyedShape) {
  TestPicture p(2, 1, 1, LUMENVAR_IMAGE_COLORKEY);
  p.SetWords({0xFF000000, 0x00000000});
  TestSurface s(2, 1, 0x00123456);
  Draw(s, CommandAt(0, 0, 2, 1, 0.0, LUMENVAR_DRAW_INVERT), p, 0, 0, 2, 1);
  ExpectRow(s, 0, {0xFFEDCBA9, 0x00123456});
  // Without the key flag the picture is drawn, not inverted.
  p.record.flags = 0;
  Draw(s, CommandAt(0, 0, 2, 1, 0.0, LUMENVAR_DRAW_INVERT), p, 0, 0, 2, 1);
  ExpectRow(s, 0, {0xFF000000, 0x00000000});
}

TEST(SoftwareBlitter, PaletteInvertIgnoresOpacity) {
  TestPicture p(2, 1, 1, LUMENVAR_IMAGE_PALETTE_RGB | LUMENVAR_IMAGE_COLORKEY);
  p.SetPalette({0, 0, 0, 9, 9, 9});
  p.record.colorKey = 1;
  p.bytes = {0, 1};
  p.record.pixels = p.bytes.data();
  TestSurface s(2, 1, 0x00000000);
  Draw(s, CommandAt(0, 0, 2, 1, 0.0, LUMENVAR_DRAW_INVERT), p, 0, 0, 2, 1, 0.0);
  ExpectRow(s, 0, {0xFFFFFFFF, 0x00000000});
}

// 3 x 3 labels turned by exactly 90 degrees about the pivot pixel (2, 2),
// which stays at the centre (5, 5): every row and column survives.
TEST(SoftwareBlitter, ExactQuarterTurnWithoutAlpha) {
  TestPicture p(3, 3, 1, 0);
  p.SetWords({L(1), L(2), L(3), L(4), L(5), L(6), L(7), L(8), L(9)});
  TestSurface s(10, 10, kBack);
  DrawCommand c = CommandAt(3, 3, 3, 3, 90.0);
  ASSERT_EQ(c.centerX, 5);
  Draw(s, c, p, 0, 0, 3, 3);
  ExpectRow(s, 4, {kBack, kBack, kBack}, 3);
  ExpectRow(s, 5, {L(3), L(6), L(9), kBack}, 3);
  ExpectRow(s, 6, {L(2), L(5), L(8), kBack}, 3);
  ExpectRow(s, 7, {L(1), L(4), L(7), kBack}, 3);
  ExpectRow(s, 8, {kBack, kBack, kBack}, 3);
}

TEST(SoftwareBlitter, ExactQuarterTurnWithAlpha) {
  TestPicture p(3, 3, 1, LUMENVAR_IMAGE_ALPHA);
  p.SetWords({L(1), L(2), 0x00000003, L(4), L(5), L(6), L(7), L(8), 0x80000009});
  TestSurface s(10, 10, 0);
  Draw(s, CommandAt(3, 3, 3, 3, 90.0), p, 0, 0, 3, 3);
  // Over alpha 0 a pixel keeps its colour and takes its own alpha.
  ExpectRow(s, 5, {0, L(6), 0x80000009}, 3);
  ExpectRow(s, 6, {L(2), L(5), L(8)}, 3);
  ExpectRow(s, 7, {L(1), L(4), L(7)}, 3);
  EXPECT_EQ(s.At(6, 4), 0u);
}

TEST(SoftwareBlitter, HalfTurnAndThreeQuarterTurn) {
  TestPicture p(3, 3, 1, 0);
  p.SetWords({L(1), L(2), L(3), L(4), L(5), L(6), L(7), L(8), L(9)});
  {
    TestSurface s(10, 10, kBack);
    Draw(s, CommandAt(3, 3, 3, 3, 180.0), p, 0, 0, 3, 3);
    ExpectRow(s, 5, {L(9), L(8), L(7)}, 5);
    ExpectRow(s, 6, {L(6), L(5), L(4)}, 5);
    ExpectRow(s, 7, {L(3), L(2), L(1)}, 5);
  }
  {
    TestSurface s(10, 10, kBack);
    Draw(s, CommandAt(3, 3, 3, 3, 270.0), p, 0, 0, 3, 3);
    ExpectRow(s, 3, {L(7), L(4), L(1)}, 5);
    ExpectRow(s, 4, {L(8), L(5), L(2)}, 5);
    ExpectRow(s, 5, {L(9), L(6), L(3)}, 5);
  }
}

// Smooth turning at 180 degrees lands on whole pixels; BlendPixel takes
// k = (255 * 255) >> 8 = 254.
TEST(SoftwareBlitter, SmoothHalfTurn) {
  TestPicture p(3, 3, 1, 0);
  p.SetWords({L(1), L(2), L(3), L(4), L(5), L(6), L(7), L(8), L(9)});
  TestSurface s(10, 10, 0);
  Draw(s, CommandAt(3, 3, 3, 3, 180.0, LUMENVAR_DRAW_SMOOTH_ROTATE), p, 0, 0, 3, 3);
  auto A = [](uint32_t n) { return 0xFE000000u | n; };
  ExpectRow(s, 5, {A(9), A(8), A(7)}, 5);
  ExpectRow(s, 6, {A(6), A(5), A(4)}, 5);
  ExpectRow(s, 7, {A(3), A(2), A(1)}, 5);
}

// Palette pictures take the same turned mappings; the smooth one converts
// through the palette and takes the pixel's alpha byte.
TEST(SoftwareBlitter, PalettePicturesTurn) {
  TestPicture p(3, 3, 1, LUMENVAR_IMAGE_PALETTE_RGB);
  std::vector<uint8_t> rgb;
  for (uint8_t i = 0; i < 10; ++i) rgb.insert(rgb.end(), {0, 0, i});  // entry n: blue n
  p.SetPalette(rgb);
  p.record.colorKey = 256;
  p.bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  p.record.pixels = p.bytes.data();
  TestSurface s(10, 10, kBack);
  Draw(s, CommandAt(3, 3, 3, 3, 90.0), p, 0, 0, 3, 3);
  ExpectRow(s, 5, {L(3), L(6), L(9)}, 3);
  ExpectRow(s, 6, {L(2), L(5), L(8)}, 3);
  ExpectRow(s, 7, {L(1), L(4), L(7)}, 3);

  TestPicture q(3, 3, 1, LUMENVAR_IMAGE_PALETTE_RGB | LUMENVAR_IMAGE_ALPHA);
  q.SetPalette(rgb);
  q.record.colorKey = 5;  // the smooth loop ignores the key
  q.bytes.clear();
  for (uint8_t i = 1; i <= 9; ++i) q.bytes.insert(q.bytes.end(), {i, 0x80});
  q.record.pixels = q.bytes.data();
  TestSurface t(10, 10, 0);
  Draw(t, CommandAt(3, 3, 3, 3, 180.0, LUMENVAR_DRAW_SMOOTH_ROTATE), q, 0, 0, 3, 3);
  // k = (255 * 128) >> 8 = 127 over alpha 0: the colour and k.
  auto A = [](uint32_t n) { return 0x7F000000u | n; };
  ExpectRow(t, 5, {A(9), A(8), A(7)}, 5);
  ExpectRow(t, 6, {A(6), A(5), A(4)}, 5);
  ExpectRow(t, 7, {A(3), A(2), A(1)}, 5);
}

TEST(SoftwareBlitter, SmallAngleTurnsOnlyAlphaPictures) {
  TestPicture p(4, 4, 1, 0);
  std::vector<uint32_t> words;
  for (uint32_t i = 1; i <= 16; ++i) words.push_back(L(i * 10));
  p.SetWords(words);
  TestSurface flat(12, 12, kBack), half(12, 12, kBack);
  Draw(flat, CommandAt(4, 4, 4, 4, 0.0), p, 0, 0, 4, 4);
  Draw(half, CommandAt(4, 4, 4, 4, 0.5), p, 0, 0, 4, 4);
  EXPECT_EQ(flat.pixels, half.pixels);  // truncated angle 0: unturned

  p.record.flags = LUMENVAR_IMAGE_ALPHA;
  TestSurface alphaFlat(12, 12, kBack), alphaHalf(12, 12, kBack);
  Draw(alphaFlat, CommandAt(4, 4, 4, 4, 0.0), p, 0, 0, 4, 4);
  Draw(alphaHalf, CommandAt(4, 4, 4, 4, 0.5), p, 0, 0, 4, 4);
  EXPECT_NE(alphaFlat.pixels, alphaHalf.pixels);  // exact test: turned
}

TEST(SoftwareBlitter, NearestScalingTenToNineteen) {
  TestPicture p(10, 1, 1, 0);
  std::vector<uint32_t> words;
  for (uint32_t i = 0; i < 10; ++i) words.push_back(L(i));
  p.SetWords(words);
  TestSurface s(19, 1, kBack);
  Draw(s, CommandAt(0, 0, 19, 1), p, 0, 0, 10, 1);
  std::vector<uint32_t> expect;
  for (uint32_t i = 0; i < 19; ++i) expect.push_back(L((i + 1) / 2));
  ExpectRow(s, 0, expect);
}

TEST(SoftwareBlitter, SmoothScalingWeighsFourNeighbours) {
  TestPicture p(3, 3, 1, 0);
  p.SetWords({L(0), L(0), L(0), L(0), 0xFF000000, 0xFF000040, L(0), 0xFF004000, 0xFF400040});
  TestSurface s(5, 5, kBack);
  Draw(s, CommandAt(0, 0, 5, 5, 0.0, LUMENVAR_DRAW_SMOOTH_SCALE), p, 0, 0, 3, 3);
  EXPECT_EQ(s.At(2, 2), 0xFF000000u);  // on source pixel (1, 1) exactly
  // Half way between (1, 1), (2, 1), (1, 2), (2, 2): a quarter of each.
  EXPECT_EQ(s.At(3, 3), 0xFF101020u);
  EXPECT_EQ(s.At(4, 4), 0xFF400040u);  // border: the clamped pixel
}

TEST(SoftwareBlitter, TargetSizeZeroDrawsNothing) {
  TestPicture p(2, 2, 1, 0);
  p.SetWords({L(1), L(2), L(3), L(4)});
  for (auto wh : {std::pair<int, int>{0, 2}, {2, 0}, {0, 0}}) {
    TestSurface s(4, 4, kBack);
    Draw(s, CommandAt(1, 1, wh.first, wh.second), p, 0, 0, 2, 2);
    Draw(s, CommandAt(1, 1, wh.first, wh.second, 45.0), p, 0, 0, 2, 2);
    EXPECT_EQ(s.pixels, std::vector<uint32_t>(16, kBack));
  }
}

// Frame 2 of a five-frame strip, and rectangles cut at the strip's end; an
// alpha picture is cut the same way.
TEST(SoftwareBlitter, FrameStripRectangles) {
  for (uint32_t flags : {0u, uint32_t(LUMENVAR_IMAGE_ALPHA)}) {
    TestPicture p(1, 2, 5, flags);
    std::vector<uint32_t> words;
    for (uint32_t i = 0; i < 10; ++i) words.push_back(L(i));
    p.SetWords(words);
    TestSurface s(1, 3, 0);  // alpha 0: a picture lands exactly
    Draw(s, CommandAt(0, 0, 1, 2), p, 0, 4, 1, 2);
    ExpectRow(s, 0, {L(4)});
    ExpectRow(s, 1, {L(5)});
    TestSurface cut(1, 3, 0);
    Draw(cut, CommandAt(0, 0, 1, 3), p, 0, 8, 1, 3);  // one row past the end
    ExpectRow(cut, 0, {L(8)});
    ExpectRow(cut, 1, {L(9)});
    ExpectRow(cut, 2, {0});
  }
}

TEST(SoftwareBlitter, NegativeSourceCornersAreCut) {
  TestPicture p(3, 1, 1, LUMENVAR_IMAGE_ALPHA);
  p.SetWords({L(1), L(2), L(3)});
  TestSurface s(4, 1, 0);
  Draw(s, CommandAt(0, 0, 3, 1), p, -1, 0, 3, 1);
  ExpectRow(s, 0, {L(1), L(2), 0, 0});
  TestSurface t(4, 1, 0);
  Draw(t, CommandAt(0, 0, 3, 1), p, 0, -5, 3, 1);
  EXPECT_EQ(t.pixels, std::vector<uint32_t>(4, 0));
}

TEST(SoftwareBlitter, ClipRectangleMovesWithTheReference) {
  TestPicture p(4, 1, 1, 0);
  p.SetWords({L(1), L(2), L(3), L(4)});
  TestSurface s(8, 1, kBack);
  DrawCommand c = CommandAt(2, 0, 4, 1, 0.0, LUMENVAR_DRAW_CLIP);
  c.referenceX = c.centerX - 1;  // the clip rectangle moves 1 to the left
  c.clip = MakeRect(4, 0, 8, 1);
  Draw(s, c, p, 0, 0, 4, 1);
  ExpectRow(s, 0, {kBack, kBack, kBack, L(2), L(3), L(4), kBack, kBack});
  // Surface edges clip as well.
  TestSurface edge(3, 1, kBack);
  Draw(edge, CommandAt(-2, 0, 4, 1), p, 0, 0, 4, 1);
  ExpectRow(edge, 0, {L(3), L(4), kBack});
}

// The quarter turn of the 3 x 3 labels, cut by the surface's top-left
// corner and by a clip rectangle one column wide.
TEST(SoftwareBlitter, TurnedPicturesClip) {
  TestPicture p(3, 3, 1, 0);
  p.SetWords({L(1), L(2), L(3), L(4), L(5), L(6), L(7), L(8), L(9)});
  TestSurface s(4, 4, kBack);
  Draw(s, CommandAt(-1, -1, 3, 3, 90.0), p, 0, 0, 3, 3);
  ExpectRow(s, 0, {kBack, kBack, kBack, kBack});
  ExpectRow(s, 1, {L(6), L(9), kBack, kBack});
  ExpectRow(s, 2, {L(5), L(8), kBack, kBack});
  ExpectRow(s, 3, {L(4), L(7), kBack, kBack});

  TestSurface c(10, 10, kBack);
  DrawCommand cmd = CommandAt(3, 3, 3, 3, 90.0, LUMENVAR_DRAW_CLIP);
  cmd.clip = MakeRect(4, 0, 5, 10);
  Draw(c, cmd, p, 0, 0, 3, 3);
  ExpectRow(c, 5, {kBack, L(6), kBack}, 3);
  ExpectRow(c, 6, {kBack, L(5), kBack}, 3);
  ExpectRow(c, 7, {kBack, L(4), kBack}, 3);
}

TEST(SoftwareBlitter, PalettePictures) {
  TestPicture p(3, 1, 1, LUMENVAR_IMAGE_PALETTE_RGB);
  p.SetPalette({0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
  p.bytes = {0, 1, 7};  // index 7 is past the palette: black
  p.record.pixels = p.bytes.data();
  p.record.colorKey = 256;
  TestSurface s(3, 1, kBack);
  Draw(s, CommandAt(0, 0, 3, 1), p, 0, 0, 3, 1);
  ExpectRow(s, 0, {0xFF112233, 0xFF445566, 0xFF000000});
  p.record.colorKey = 1;
  TestSurface keyed(3, 1, kBack);
  Draw(keyed, CommandAt(0, 0, 3, 1), p, 0, 0, 3, 1);
  ExpectRow(keyed, 0, {0xFF112233, kBack, 0xFF000000});
}

TEST(SoftwareBlitter, PaletteWithAlphaAndScaling) {
  TestPicture p(2, 1, 1, LUMENVAR_IMAGE_PALETTE_RGB | LUMENVAR_IMAGE_ALPHA);
  p.SetPalette({0xFF, 0, 0, 0, 0xFF, 0});
  p.record.colorKey = 256;
  p.bytes = {0, 0x80, 1, 0xFF};
  p.record.pixels = p.bytes.data();
  TestSurface s(4, 1, 0);
  Draw(s, CommandAt(0, 0, 4, 1), p, 0, 0, 2, 1);  // 2 -> 4: columns 0, 0, 1, 1
  ExpectRow(s, 0, {0x80FF0000, 0x80FF0000, 0xFF00FF00, 0xFF00FF00});
}

TEST(SoftwareBlitter, PaletteWithoutPaletteDrawsNothing) {
  // The day log goes to a folder of the test's; the program's folder comes back after.
  const std::string programDir = GetAppDir();
  const TestFolderGuard folder(MakeOwnTempFolder("blitter-log"));
  SetAppDir((folder.path() + kEnginePathSeparator).c_str());
  TestPicture p(2, 1, 1, LUMENVAR_IMAGE_PALETTE_RGB);
  TestSurface s(2, 1, kBack);
  Draw(s, CommandAt(0, 0, 2, 1), p, 0, 0, 2, 1);
  EXPECT_EQ(s.pixels, std::vector<uint32_t>(2, kBack));
  SetAppDir(programDir.c_str());
}

TEST(SoftwareBlitter, RadiusIsFilledIn) {
  TestPicture p(2, 2, 1, 0);
  TestSurface s(8, 8, kBack);
  DrawCommand c = CommandAt(2, 2, 6, 8, 30.0);
  PixelSurface view = s.View();
  DrawImage(view, c, p.record, 0, 0, 2, 2, 1.0, kImageNoTint);
  EXPECT_EQ(c.radius, 5);  // trunc(sqrt(9 + 16))
}

TEST(ImageResample, NearestAndPalette) {
  const uint32_t src[6] = {L(1), L(2), L(3), L(4), L(5), L(6)};  // 3 x 2
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(src);
  EXPECT_EQ(ResampleImage(bytes, 3, 2, 0, 0, 3, 2, 0, 4), nullptr);
  EXPECT_EQ(ResampleImage(bytes, 3, 2, 1, 0, 3, 2, 4, 4), nullptr);  // past the buffer
  uint32_t* same = reinterpret_cast<uint32_t*>(ResampleImage(bytes, 3, 2, 1, 0, 2, 2, 2, 2));
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(same[0], L(2));
  EXPECT_EQ(same[3], L(6));
  std::free(same);
  uint32_t* up = reinterpret_cast<uint32_t*>(ResampleImage(bytes, 3, 2, 0, 0, 3, 1, 5, 1));
  ASSERT_NE(up, nullptr);  // step (2 * 1024) / 4 = 512, plus the half step
  EXPECT_EQ(std::vector<uint32_t>(up, up + 5), (std::vector<uint32_t>{L(1), L(2), L(2), L(3), L(3)}));
  std::free(up);

  const uint8_t idx[4] = {10, 11, 12, 13};
  uint8_t* wide = ResamplePaletteImage(idx, 4, 0, 0, 4, 1, 6, 1, 0);
  ASSERT_NE(wide, nullptr);  // step 4 * 1024 / 6 = 682, no half step
  EXPECT_EQ(std::vector<uint8_t>(wide, wide + 6), (std::vector<uint8_t>{10, 10, 11, 11, 12, 13}));
  std::free(wide);
  EXPECT_EQ(ResamplePaletteImage(idx, 4, 0, 0, 4, 1, 6, 0, 0), nullptr);
}

// A part of a scaling holds exactly the pixels of the whole scaling there,
// for each scaler, growing and shrinking, parts at the edges and inside.
TEST(ImageResample, APartIsTheWholeScalingCutOut) {
  constexpr int32_t kSrcW = 9, kSrcH = 7;
  std::vector<uint32_t> src(kSrcW * kSrcH);
  for (size_t i = 0; i < src.size(); ++i) src[i] = 0x01000000u * uint32_t(i * 5 + 1) ^ uint32_t(i * 0x030507);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(src.data());
  std::vector<uint8_t> indices(kSrcW * kSrcH * 2);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint8_t(i * 13 + 7);
  struct Scaler {
    const char* name;
    int32_t bytesPerPixel;
    std::function<uint8_t*(int32_t, int32_t, const EngineRect&)> part;
  };
  // The source rectangle (1, 1, 7, 5) of the buffer.
  const std::vector<Scaler> scalers = {
      {"nearest", 4, [&](int32_t w, int32_t h, const EngineRect& r) {
         return ResampleImagePart(bytes, kSrcW, kSrcH, 1, 1, 7, 5, w, h, r); }},
      {"bilinear", 4, [&](int32_t w, int32_t h, const EngineRect& r) {
         return ResampleImageBilinearPart(bytes, kSrcW, kSrcH, 1, 1, 7, 5, w, h, r); }},
      {"palette", 1, [&](int32_t w, int32_t h, const EngineRect& r) {
         return ResamplePaletteImagePart(indices.data(), kSrcW, 1, 1, 7, 5, w, h, 0, r); }},
      {"palette with alpha", 2, [&](int32_t w, int32_t h, const EngineRect& r) {
         return ResamplePaletteImagePart(indices.data(), kSrcW, 1, 1, 7, 5, w, h,
                                         LUMENVAR_IMAGE_ALPHA, r); }},
  };
  const std::pair<int32_t, int32_t> sizes[] = {{7, 5}, {19, 13}, {4, 3}, {23, 2}};
  for (const Scaler& sc : scalers)
    for (const auto& [w, h] : sizes) {
      SCOPED_TRACE(std::string(sc.name) + " to " + std::to_string(w) + "x" + std::to_string(h));
      std::unique_ptr<uint8_t, decltype(&std::free)> whole(sc.part(w, h, MakeRect(0, 0, w, h)), &std::free);
      ASSERT_NE(nullptr, whole);
      const EngineRect parts[] = {MakeRect(0, 0, w, h), MakeRect(1, 1, w, h), MakeRect(w - 1, 0, w, 1),
                                  MakeRect(w / 3, h / 2, w - w / 4, h)};
      for (const EngineRect& r : parts) {
        if (RectIsEmpty(r)) continue;
        std::unique_ptr<uint8_t, decltype(&std::free)> cut(sc.part(w, h, r), &std::free);
        ASSERT_NE(nullptr, cut);
        const int32_t b = sc.bytesPerPixel, pw = r.right - r.left;
        for (int32_t y = r.top; y < r.bottom; ++y)
          ASSERT_EQ(0, std::memcmp(cut.get() + size_t((y - r.top) * pw * b),
                                   whole.get() + size_t((y * w + r.left) * b), size_t(pw * b)))
              << "row " << y << " of part " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
      }
      // Parts that are empty or reach past the target give nothing.
      EXPECT_EQ(nullptr, sc.part(w, h, MakeRect(2, 0, 2, h)));
      EXPECT_EQ(nullptr, sc.part(w, h, MakeRect(0, 0, w + 1, h)));
      EXPECT_EQ(nullptr, sc.part(w, h, MakeRect(-1, 0, w, h)));
    }
}

}  // namespace
