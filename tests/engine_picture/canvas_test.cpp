// Canvases and pictures: pixels, lines, rectangles, passes over the pixels,
// images drawn and stretched, resampling, and text through a glyph
// renderer whose cell rasteriser records every character drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/paint/ImageCacheRecord.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/imaging/GlyphRenderer.h"
#include "engine/imaging/GlyphRendererCells.h"

#undef DrawText

namespace {

class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto cells = std::make_unique<GlyphRendererCells>();
    cellsRaster = cells.get();
    renderer = std::make_unique<GlyphRenderer>(std::move(cells));
    renderer->Init();
  }
  std::unique_ptr<CanvasObject> Make(int32_t w, int32_t h, uint32_t back = 0xFF00FF) {
    auto c = std::make_unique<CanvasObject>();
    c->Create(w, h, back, renderer.get());
    return c;
  }
  // Number of pixels with alpha 255 of the pen colour.
  static int CountPen(const CanvasObject& c, uint32_t color) {
    int n = 0;
    for (int32_t y = 0; y < c.GetPixelHeight(); ++y)
      for (int32_t x = 0; x < c.GetPixelWidth(); ++x)
        n += c.GetPixelAlpha(x, y) == 255 && c.GetPixel(x, y) == color;
    return n;
  }
  // The characters the renderer drew since the last call, in order.
  std::string Drawn() {
    std::string s;
    for (const auto& call : cellsRaster->Calls()) s += call.bytes;
    cellsRaster->ClearCalls();
    return s;
  }

  GlyphRendererCells* cellsRaster = nullptr;
  std::unique_ptr<GlyphRenderer> renderer;
};

TEST_F(CanvasTest, CreateClearsToTheBackColourOrToTransparentBlack) {
  auto keyed = Make(5, 4);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(0u, keyed->GetPixels()[i]);
  auto grey = Make(5, 4, 0x332211);
  EXPECT_EQ(0xFF112233u, grey->GetPixels()[7]);
  EXPECT_EQ(0x332211u, grey->GetPixel(2, 1));
  ImageInfo info;
  grey->GetImageInfo(&info);
  ASSERT_NE(nullptr, info.record);
  EXPECT_EQ(1u, info.record->serial);
  EXPECT_EQ(9u, info.record->flags & ~uint32_t(LUMENVAR_IMAGE_CHANGED));
  EXPECT_EQ(reinterpret_cast<uint8_t*>(grey->GetPixels()), info.record->pixels);
  EXPECT_EQ(5.0, grey->GetWidth());
  EXPECT_EQ(2, grey->GetFontDesc(&*std::make_unique<FontDesc>())->size);
}

TEST_F(CanvasTest, PixelsOutsideTheCanvasAreIgnoredAndReadAsZero) {
  auto c = Make(4, 3, 0x000000);
  c->SetPixel(1, 1, 0xFF00FF);  // the key colour: a transparent pixel
  EXPECT_EQ(0u, c->GetPixelAlpha(1, 1));
  EXPECT_EQ(0xFF00FFu, c->GetPixel(1, 1));
  for (auto [x, y] : {std::pair{-1, 0}, {4, 0}, {0, 3}, {0, -1}, {1 << 30, 1 << 30}}) {
    c->SetPixel(x, y, 0x123456);
    c->SetPixelAlpha(x, y, 0.5);
    EXPECT_EQ(0u, c->GetPixel(x, y));
    EXPECT_EQ(0u, c->GetPixelAlpha(x, y));
  }
  c->SetPixelAlpha(2, 2, 0.5);
  EXPECT_EQ(127u, c->GetPixelAlpha(2, 2));
  c->ClearRect(-5, -5, 100, 100);  // cut to the canvas
  EXPECT_EQ(0xFFu, c->GetPixelAlpha(2, 2));
}

TEST_F(CanvasTest, LinesSetTheirPixelsWithoutTheFarEndOfASlope) {
  struct Case {
    int32_t x1, y1, x2, y2;
    int pixels;
    int32_t lastX, lastY;  // a pixel that must be set
  } cases[] = {
      {0, 0, 10, 3, 10, 9, 2},   // shallow: the end point is not drawn
      {10, 3, 0, 0, 10, 0, 0},   // the same from the other end
      {5, 0, 5, 4, 5, 5, 4},     // vertical: both ends
      {0, 2, 6, 2, 7, 6, 2},     // horizontal: both ends
      {0, 0, 4, 4, 4, 3, 3},     // equal distances go along y
      {-50, 1, 50, 1, 12, 11, 1},  // cut to the canvas
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.x1 << "," << k.y1 << " " << k.x2 << "," << k.y2);
    auto c = Make(12, 8);
    c->SetColor(0x0000FF, 1.0);
    c->DrawLine(k.x1, k.y1, k.x2, k.y2);
    EXPECT_EQ(k.pixels, CountPen(*c, 0x0000FF));
    EXPECT_EQ(255u, c->GetPixelAlpha(k.lastX, k.lastY));
  }
}

TEST_F(CanvasTest, RectanglesAreNormalisedAndClamped) {
  auto c = Make(10, 10);
  c->SetColor(0x00FF00, 1.0);
  c->DrawRect(3, 1, 3, 8, true);  // no width
  EXPECT_EQ(0, CountPen(*c, 0x00FF00));
  c->DrawRect(4, 4, 1, 1, true);  // corners given the other way round
  EXPECT_EQ(16, CountPen(*c, 0x00FF00));
  c->Clear();
  c->DrawRect(-3, -3, 20, 20, false);  // outline on the canvas edge
  EXPECT_EQ(36, CountPen(*c, 0x00FF00));
  EXPECT_EQ(255u, c->GetPixelAlpha(9, 9));
  EXPECT_EQ(0u, c->GetPixelAlpha(5, 5));
  c->Clear();
  c->DrawDottedRect(0, 0, 4, 4);
  EXPECT_EQ(8, CountPen(*c, 0x00FF00));
  c->Clear();
  c->DrawBorder(0x00FF00, 2);
  EXPECT_EQ(100 - 36, CountPen(*c, 0x00FF00));
}

TEST_F(CanvasTest, PassesOverThePixelsLeaveTransparentOnesAlone) {
  auto c = Make(4, 1, 0x000000);
  c->SetPixel(0, 0, 0x80FF40);
  c->SetPixel(1, 0, 0xFF00FF);  // transparent
  c->InvertRect(0, 0, 3, 0);    // a one-row rectangle has no height
  EXPECT_EQ(0x80FF40u, c->GetPixel(0, 0));
  auto d = Make(4, 2, 0x000000);
  d->SetPixel(0, 0, 0x80FF40);
  d->SetPixel(1, 0, 0xFF00FF);
  d->InvertRect(0, 0, 3, 1);
  EXPECT_EQ(0x7F00BFu, d->GetPixel(0, 0));
  EXPECT_EQ(0xFF00FFu, d->GetPixel(1, 0));  // alpha 0: not inverted
  d->Darken();
  EXPECT_EQ(0x3F005Fu, d->GetPixel(0, 0));
  d->SetPixel(2, 0, 0x000000);
  d->Tint(0x0000FF, 1.0);  // k = 255: red weighs 255/256
  EXPECT_EQ(0x0000FEu, d->GetPixel(2, 0));
  d->SetPixel(3, 0, 0x102030);
  d->SetColorKey(0x102030);
  EXPECT_EQ(0u, d->GetPixelAlpha(3, 0));
  EXPECT_EQ(0x102030u, d->GetColorKey());
}

// A 32-bit record of w x h words owned by the test.
struct OwnedRecord {
  OwnedRecord(int32_t w, int32_t h, uint32_t fill) : pixels(size_t(w) * size_t(h), fill) {
    record.frameWidth = uint16_t(w);
    record.frameHeight = uint16_t(h);
    record.pixels = reinterpret_cast<uint8_t*>(pixels.data());
    record.dataSize = uint32_t(pixels.size() * 4);
    info.record = &record;
    info.width = w;
    info.height = h;
    info.tint = kImageNoTint;
  }
  std::vector<uint32_t> pixels;
  ImageRecord record;
  ImageInfo info;
};

TEST_F(CanvasTest, ImagesAreDrawnAtTheirPlaceAndStretchedInBands) {
  OwnedRecord image(3, 2, 0xFF0000FFu);  // blue
  auto c = Make(8, 8);
  c->DrawImage(&image.info, 2, 3, -1, -1, 0.0, 1.0);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && x < 5 && y >= 3 && y < 5;
      EXPECT_EQ(inside ? 0xFF0000u : 0u, c->GetPixel(x, y)) << x << "," << y;
    }
  ImageInfo none;
  c->DrawImage(&none, 0, 0, 0, 0, 0.0, 1.0);  // nothing without a record

  // Three bands: two red rows, two green, two blue; the canvas is 10 high.
  OwnedRecord bands(2, 6, 0);
  for (int32_t y = 0; y < 6; ++y) {
    const uint32_t colour = y < 2 ? 0xFFFF0000u : y < 4 ? 0xFF00FF00u : 0xFF0000FFu;
    bands.pixels[size_t(y) * 2] = bands.pixels[size_t(y) * 2 + 1] = colour;
  }
  bands.record.trailerLow = -2;  // cut = -2 + (6 + 1) / 2 = 1
  auto tall = Make(2, 10);
  tall->StretchVertical(bands.info);
  EXPECT_EQ(0x0000FFu, tall->GetPixel(0, 0));  // first row: red
  EXPECT_EQ(0xFF0000u, tall->GetPixel(1, 9));  // last row: blue
  EXPECT_EQ(255u, tall->GetPixelAlpha(0, 5));  // the middle band fills the rest

  // The same along x: columns red, red, green, green, blue, blue.
  OwnedRecord columns(6, 1, 0);
  for (int32_t x = 0; x < 6; ++x) columns.pixels[size_t(x)] = x < 2 ? 0xFFFF0000u : x < 4 ? 0xFF00FF00u : 0xFF0000FFu;
  columns.record.trailerHigh = -2;
  auto wide = Make(10, 1);
  wide->StretchHorizontal(columns.info);
  EXPECT_EQ(0x0000FFu, wide->GetPixel(0, 0));
  EXPECT_EQ(0x00FF00u, wide->GetPixel(5, 0));
  EXPECT_EQ(0xFF0000u, wide->GetPixel(9, 0));

  // Three parts one under the other: the middle one stretched.
  OwnedRecord top(2, 2, 0xFFFF0000u), middle(2, 1, 0xFF00FF00u), bottom(2, 2, 0xFF0000FFu);
  auto parts = Make(2, 10);
  parts->DrawVerticalParts(&top.info, &middle.info, &bottom.info);
  for (int32_t y = 0; y < 10; ++y)
    EXPECT_EQ(y < 2 ? 0x0000FFu : y < 8 ? 0x00FF00u : 0xFF0000u, parts->GetPixel(1, y)) << y;
}

TEST_F(CanvasTest, AFrameOfAGridRecordIsCutOutBeforeDrawing) {
  // Two 1 x 1 frames side by side: red, then green.
  OwnedRecord grid(1, 1, 0);
  grid.pixels = {0xFFFF0000u, 0xFF00FF00u};
  grid.record.pixels = reinterpret_cast<uint8_t*>(grid.pixels.data());
  grid.record.dataSize = 8;
  grid.record.frameCount = 2;
  grid.record.framesPerRow = 2;
  grid.info.frame = 1;
  auto c = Make(1, 1);
  c->DrawImage(&grid.info, 0, 0, 0, 0, 0.0, 1.0);
  EXPECT_EQ(0x00FF00u, c->GetPixel(0, 0));
}

TEST_F(CanvasTest, ResampleScalesThePixelsAndTheRecord) {
  auto c = Make(2, 2, 0x000000);
  c->SetPixel(1, 1, 0x0000FF);
  c->Resample(4, 6);
  EXPECT_EQ(4, c->GetPixelWidth());
  EXPECT_EQ(6, c->GetPixelHeight());
  EXPECT_EQ(0x0000FFu, c->GetPixel(3, 5));
  EXPECT_EQ(0u, c->GetPixel(0, 0));
  ImageInfo info;
  c->GetImageInfo(&info);
  EXPECT_EQ(4, info.record->frameWidth);
  EXPECT_EQ(4u * 6u * 4u, info.record->dataSize);
  c->Resample(0, 5);  // ignored
  EXPECT_EQ(4, c->GetPixelWidth());
  EXPECT_EQ(2.0, c->GetWidth());  // the object's own size is not touched
}

TEST_F(CanvasTest, ResizeClearedGivesTheSizeAndTheBackColourEverywhere) {
  struct Case {
    int32_t width, height;  // asked for
    int32_t wantW, wantH;
  } cases[] = {{4, 6, 4, 6}, {2, 2, 2, 2}, {1, 9, 1, 9}, {0, 5, 2, 2} /* ignored, still cleared */};
  for (const Case& k : cases) {
    auto c = Make(2, 2, 0x204060);
    c->SetPixel(1, 1, 0x0000FF);
    c->DrawText(0, 0, "a");
    c->ResizeCleared(k.width, k.height);
    ASSERT_EQ(k.wantW, c->GetPixelWidth()) << k.width;
    ASSERT_EQ(k.wantH, c->GetPixelHeight()) << k.width;
    ImageInfo info;
    c->GetImageInfo(&info);
    EXPECT_EQ(k.wantW, info.record->frameWidth) << k.width;
    EXPECT_EQ(uint32_t(k.wantW * k.wantH * 4), info.record->dataSize) << k.width;
    for (int32_t y = 0; y < k.wantH; ++y)
      for (int32_t x = 0; x < k.wantW; ++x) EXPECT_EQ(0x204060u, c->GetPixel(x, y)) << x << "," << y;
    EXPECT_TRUE(c->Ink().empty()) << k.width;
  }
}

TEST_F(CanvasTest, MaskAlphaClearsWhereTheMaskIsTransparent) {
  auto c = Make(2, 1, 0x000000);
  OwnedRecord mask(2, 1, 0xFF000000u);
  mask.pixels[1] = 0x00FFFFFFu;
  c->MaskAlpha(&mask.info);
  EXPECT_EQ(255u, c->GetPixelAlpha(0, 0));
  EXPECT_EQ(0u, c->GetPixelAlpha(1, 0));
  OwnedRecord wrongSize(3, 1, 0);
  c->SetPixel(1, 0, 0x000000);
  c->MaskAlpha(&wrongSize.info);
  EXPECT_EQ(255u, c->GetPixelAlpha(1, 0));
}

TEST_F(CanvasTest, FontNamesAndFittedTextsAreCutToTheirBuffers) {
  auto c = Make(60, 20, 0x000000);
  const std::string face(100, 'F');
  c->SetFont(12, 700, face.c_str());
  FontDesc font;
  c->GetFontDesc(&font);
  EXPECT_EQ(kFontFaceBytes - 1, std::strlen(font.face));
  EXPECT_EQ(700, font.weight);
  const std::string longText(1000, 'x');
  c->DrawFittedText(longText.c_str(), 0, 0, 0);
  EXPECT_LE(Drawn().size(), kFittedTextBytes - 1);
}

TEST_F(CanvasTest, CentredTextCountsBytesBelow0x81AsNarrow) {
  auto c = Make(100, 20);  // transparent: drawn text shows in the alpha
  c->SetFont(10, 400, "");
  c->SetSpacing(0, 0);
  // Size 11: narrow characters 6 wide, double-byte ones 11.
  struct Case {
    const char* text;
    int32_t firstX;
  } cases[] = {
      {"ab", 44},
      {"\x80" "a", 44},            // 0x80 is narrow: 12, not one character of 11
      {"\x81" "a", 45},            // 0x81 starts a double-byte character
      {"\xb0\xa1\xb0\xa2", 39},
  };
  c->SetFont(11, 400, "");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    c->Clear();
    c->DrawTextCentered(50, 10, k.text);
    int32_t firstX = -1;
    for (int32_t x = 0; x < 100 && firstX < 0; ++x)
      for (int32_t y = 0; y < 20; ++y)
        if (c->GetPixelAlpha(x, y) != 0) {
          firstX = x;
          break;
        }
    EXPECT_EQ(k.firstX, firstX);
  }
}

TEST_F(CanvasTest, WrappedTextEndsAClippedLastLineWithDotsAndKeepsCharactersWhole) {
  // Size 10: narrow characters 5 wide, double-byte ones 10; 40 pixels hold
  // 8 narrow characters. The canvas has room for two lines of 10.
  struct Case {
    std::string text;
    std::string drawn;
  } cases[] = {
      {"abcdefghijklmnopqrstuvwxyz", "abcdefgh" "ijklm..."},
      {"\xb0\xa1\xb0\xa2\xb0\xa3\xb0\xa4" "\xb0\xa5\xb0\xa6\xb0\xa7\xb0\xa8" "\xb0\xa9",
       "\xb0\xa1\xb0\xa2\xb0\xa3\xb0\xa4" "\xb0\xa5\xb0\xa6\xb0\xa7.."},
      {"short", "short"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    auto c = Make(40, 20, 0x000000);
    c->SetFont(10, 400, "");
    c->SetSpacing(0, 0);
    Drawn();
    c->DrawWrappedText(k.text.c_str(), 0);
    EXPECT_EQ(k.drawn, Drawn());
  }
}

TEST(PictureObjectTest, FramesAndTheirValues) {
  ImageRecord r;
  r.frameWidth = 1;
  r.frameHeight = 1;
  r.frameCount = 3;
  uint32_t px[3] = {0xFF000000u, 0xFF000000u, 0xFF000000u};
  uint32_t values[3] = {10, 20, 30};
  r.pixels = reinterpret_cast<uint8_t*>(px);
  r.dataSize = sizeof px;
  r.flags = LUMENVAR_IMAGE_FRAME_VALUES;
  r.frameValues = values;
  ImageInfo info;
  info.record = &r;
  info.width = 5;
  info.height = 7;
  PictureObject p;
  p.SetImage(&info, true);
  EXPECT_EQ(5.0, p.GetWidth());
  EXPECT_EQ(7.0, p.GetHeight());
  EXPECT_EQ(3u, p.GetFrameCount());
  EXPECT_EQ(60u, p.GetTotalFrameValue());
  EXPECT_EQ(10u, p.GetFrameValue(3));
  EXPECT_EQ(50u, p.SumFrameValues(1, 3));
  EXPECT_EQ(40u, p.SumFrameValues(2, 1));  // wraps: frames 2 and 0
  p.SetFrame(4);
  EXPECT_EQ(1, p.GetFrame());
  EXPECT_EQ(p.GetImage()->GetRecord(), &r);
  EXPECT_EQ(2, p.GetType());
}

}  // namespace
