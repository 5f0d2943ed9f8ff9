// Skinned dialogs on a real core: the nine pieces found in the skin's
// alpha, the frame's size and pixels around a client, new skins keeping
// the outer size, opaque skins, client colours and centre images, the
// caption and the content.
#include "engine/widgets/SkinDialog.h"
#include "tests/engine_widgets/WidgetFixture.h"

namespace {

using namespace widget_art;

class SkinDialogTest : public WidgetTest {
 protected:
  // The default colour 0xFF00FF leaves the client transparent, so tests that want a visible client
  // pass a colour of their own. The size given is the client's; the frame adds the skin's borders
  // around it.
  SkinDialog* Dialog(const char* skin, int32_t cw, int32_t ch, uint32_t colour = 0xFF00FF) {
    SkinDialog* d = Make<SkinDialog>();
    const ImageInfo info = Image(skin);
    d->CreateWithColour(&info, colour, cw, ch);
    Show(d, 500, 350);
    return d;
  }
  static EngineRect R(int32_t l, int32_t t, int32_t r, int32_t b) {
    EngineRect e;
    e.left = l, e.top = t, e.right = r, e.bottom = b;
    return e;
  }
};

void ExpectRect(const EngineRect& want, const EngineRect& got, const char* what) {
  EXPECT_EQ(want.left, got.left) << what;
  EXPECT_EQ(want.top, got.top) << what;
  EXPECT_EQ(want.right, got.right) << what;
  EXPECT_EQ(want.bottom, got.bottom) << what;
}

// The source rectangles show a skin of 100 x 80 with a clear hole that starts 10 pixels in from
// each side. The frame is therefore 10 + 200 + 10 = 220 wide and 10 + 100 + 10 = 120 high.
TEST_F(SkinDialogTest, TenPixelBorderAroundAClientOfTwoHundredByOneHundred) {
  SkinDialog* d = Dialog(kSkin, 200, 100);
  ExpectRect(R(10, 10, 90, 70), d->GetSourceRect(SkinPiece::kSkinCentre), "hole");
  ExpectRect(R(0, 0, 10, 10), d->GetSourceRect(kSkinTopLeft), "top-left");
  ExpectRect(R(90, 70, 100, 80), d->GetSourceRect(kSkinBottomRight), "bottom-right");
  EngineRect client;
  ExpectRect(R(10, 10, 210, 110), *d->GetClientRect(&client), "client");
  CanvasObject* f = d->GetFrameCanvas();
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(220, f->GetPixelWidth());
  EXPECT_EQ(120, f->GetPixelHeight());
  EXPECT_EQ(220.0, d->GetWidth());
  // The border on every side, the client transparent.
  for (auto [x, y] : {std::pair{0, 0}, {9, 60}, {110, 5}, {215, 60}, {110, 115}, {219, 119}})
    EXPECT_EQ(kSkinColor, CanvasArgb(f, x, y)) << x << "," << y;
  // Right and bottom are exclusive, so (10, 10) and (209, 109) are the first and last pixels of
  // the client (10, 10, 210, 110). The shift keeps only the alpha byte.
  for (auto [x, y] : {std::pair{10, 10}, {110, 60}, {209, 109}})
    EXPECT_EQ(0u, CanvasArgb(f, x, y) >> 24) << x << "," << y;
  // In the painted frame too.
  Settle();
  // Offsets from the frame's top left corner: x + 3 lies in the left border of 10, x + 110 in the
  // middle of the client.
  const int32_t left = static_cast<int32_t>(f->GetLeft()), top = static_cast<int32_t>(f->GetTop());
  EXPECT_EQ(kSkinColor, Screen(left + 3, top + 60));
  EXPECT_NE(kSkinColor, Screen(left + 110, top + 60));
}

// SetSkin keeps the outer size and lets the client give way. With borders of 20 the frame of 220 x
// 120 leaves 220 - 40 = 180 by 120 - 40 = 80, which is the client from (20, 20) to (200, 100).
TEST_F(SkinDialogTest, ANewSkinKeepsTheOuterSize) {
  SkinDialog* d = Dialog(kSkin, 200, 100);
  const ImageInfo wide = Image(kSkinWide);
  d->SetSkin(&wide);
  EXPECT_EQ(220, d->GetFrameCanvas()->GetPixelWidth());
  EXPECT_EQ(120, d->GetFrameCanvas()->GetPixelHeight());
  EngineRect client;
  ExpectRect(R(20, 20, 200, 100), *d->GetClientRect(&client), "client");
  // x = 15 was client under the border of 10 and is border under the one of 20, so this pixel
  // proves the frame was drawn again.
  EXPECT_EQ(kSkinColor, CanvasArgb(d->GetFrameCanvas(), 15, 60));
  // Corners larger than the frame: the client shrinks to nothing, never
  // below.
  SkinDialog* small = Dialog(kSkin, 0, 0);
  // An empty client in the first skin gives a frame of 20 x 20, less than the two corners of 20
  // the wide skin needs per axis. The frame grows to 40 and the client stays empty at (20, 20).
  small->SetSkin(&wide);
  ExpectRect(R(20, 20, 20, 20), *small->GetClientRect(&client), "clamped");
  EXPECT_EQ(40, small->GetFrameCanvas()->GetPixelWidth());
  // Negative client sizes count as 0, so the width is again 20 + 0 + 20.
  small->SetClientSize(-5, -5);
  EXPECT_EQ(40, small->GetFrameCanvas()->GetPixelWidth());
}

// Without clear pixels the hole collapses to the middle of the 40 x 40 skin, which makes each
// corner piece 20 x 20. A client of 50 x 30 then needs 20 + 50 + 20 = 90 by 20 + 30 + 20 = 70.
TEST_F(SkinDialogTest, AnAllOpaqueSkinComposesWithAnEmptyHole) {
  SkinDialog* d = Dialog(kSkinOpaque, 50, 30, 0x00FF00);
  ExpectRect(R(20, 20, 20, 20), d->GetSourceRect(SkinPiece::kSkinCentre), "hole");
  EXPECT_EQ(90, d->GetFrameCanvas()->GetPixelWidth());
  EXPECT_EQ(70, d->GetFrameCanvas()->GetPixelHeight());
  EXPECT_EQ(kSkinColor, CanvasArgb(d->GetFrameCanvas(), 5, 5));
  EXPECT_EQ(0xFF00FF00u, CanvasArgb(d->GetFrameCanvas(), 45, 35));  // the client colour
}

TEST_F(SkinDialogTest, ClientColourOrCentreImageFillTheClient) {
  // Colours are passed as 0x00BBGGRR while canvas pixels read back as 0xAARRGGBB, so 0x0000FF
  // comes out as opaque red, 0xFFFF0000.
  SkinDialog* red = Dialog(kSkin, 40, 30, 0x0000FF);
  EXPECT_EQ(0xFFFF0000u, CanvasArgb(red->GetFrameCanvas(), 30, 25));
  // The client covers x 10 to 49 and y 10 to 39: (49, 39) is its last pixel and (50, 40) the first
  // of the bottom-right corner.
  EXPECT_EQ(0xFFFF0000u, CanvasArgb(red->GetFrameCanvas(), 49, 39));
  EXPECT_EQ(kSkinColor, CanvasArgb(red->GetFrameCanvas(), 50, 40));
  SkinDialog* pic = Make<SkinDialog>();
  // The qualifier is needed because SkinPiece also has a kSkinCentre, and both names are visible
  // here.
  const ImageInfo skin = Image(kSkin), centre = Image(widget_art::kSkinCentre);
  pic->CreateFrame(&skin, &centre, 40, 30);
  // This point is (20, 15) within the client, beyond the 8 x 8 of the centre image, so the image
  // has to fill the client and not just sit in its corner.
  EXPECT_EQ(kSkinCentreColor, CanvasArgb(pic->GetFrameCanvas(), 30, 25));
}

TEST_F(SkinDialogTest, CaptionIsPaintedOverTheTopPiece) {
  SkinDialog* d = Dialog(kSkinWide, 200, 100);
  CanvasObject* cap = d->GetCaptionCanvas();
  ASSERT_NE(nullptr, cap);
  EXPECT_EQ(200, cap->GetPixelWidth());  // the top piece
  EXPECT_EQ(20, cap->GetPixelHeight());
  EXPECT_GT(cap->GetZ(), d->GetFrameCanvas()->GetZ());
  // GetY is the centre of the caption: half its height of 20 below the frame's top.
  EXPECT_EQ(d->GetFrameCanvas()->GetTop() + 10, cap->GetY());
  d->SetCaption("AB");
  EXPECT_EQ("AB", d->GetCaption());
  // Text at (7, 5) in size 14: the cell rasteriser covers 'A' then 'B'.
  EXPECT_EQ(uint32_t('A'), cap->GetPixelAlpha(8, 8));
  // Cells are half the font size wide, here 7, so 'A' covers x 7 to 13 and 'B' starts at 14. The
  // test rasteriser writes the character code as alpha, which lets a pixel tell which letter
  // covers it.
  EXPECT_EQ(uint32_t('B'), cap->GetPixelAlpha(16, 8));
  Settle();
  const int32_t x = static_cast<int32_t>(cap->GetLeft()) + 8, y = static_cast<int32_t>(cap->GetTop()) + 8;
  EXPECT_NE(kSkinColor, Screen(x, y));  // the caption blended over the frame
}

TEST_F(SkinDialogTest, ContentFillsTheClientAndIsReplaced) {
  SkinDialog* d = Dialog(kSkin, 200, 100);
  SceneObject* content = d->GetContent();
  ASSERT_NE(nullptr, content);
  EXPECT_EQ(content, d->GetContent());
  EXPECT_EQ(200.0, content->GetWidth());
  const CanvasObject* f = d->GetFrameCanvas();
  // Positions are centres: the border of 10 plus half the client, 10 + 200 / 2 = 110 across and 10
  // + 100 / 2 = 60 down.
  EXPECT_EQ(f->GetLeft() + 110, content->GetX());
  EXPECT_EQ(f->GetTop() + 60, content->GetY());
  // Keep the id and not the pointer, because the old content is gone from the object table by the
  // end of the test.
  const uint32_t oldId = content->GetId();
  CanvasObject* mine = dynamic_cast<CanvasObject*>(owner->CreateCanvas(10, 10, 0x00FF00));
  d->SetContent(mine);
  d->SetClientSize(100, 50);  // composes: the content takes the client
  EXPECT_EQ(100, mine->GetPixelWidth());
  EXPECT_EQ(50.0, mine->GetHeight());
  EXPECT_EQ(mine, d->GetContent());
  EXPECT_GT(mine->GetZ(), f->GetZ());
  RunFor(100);
  EXPECT_EQ(nullptr, objects->FindById(oldId));
}

}  // namespace
