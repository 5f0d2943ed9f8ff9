// Image-font texts and numbers on a real core: widths and cells in fixed
// and glyph-width mode, GBK characters (a lead byte at the end included),
// alignment, the suffix and counting as a timed action.
#include <vector>

#include "engine/widgets/ImageNumber.h"
#include "engine/widgets/ImageText.h"
#include "tests/engine_widgets/WidgetFixture.h"

namespace {

using namespace widget_art;

class ImageTextTest : public WidgetTest {
 protected:
  ImageNumber* Number(uint32_t flags = 0, int32_t spacing = 0) {
    ImageNumber* n = Make<ImageNumber>();
    n->Create(kDigits, flags);
    n->SetSpacing(spacing);
    Show(n, 300, 200);
    return n;
  }
  // The colour of each column of row 10, '.' for transparent.
  static std::vector<uint32_t> Row(const CanvasObject* c) {
    std::vector<uint32_t> row;
    for (int32_t x = 0; x < c->GetPixelWidth(); ++x) row.push_back(CanvasArgb(c, x, 10));
    return row;
  }
};

TEST_F(ImageTextTest, DigitsTakeOneFrameEachWithHalfTheSpacingBetween) {
  ImageNumber* n = Number(0, 2);
  n->SetValue(120);
  CanvasObject* c = n->GetCanvas();
  ASSERT_EQ(50, c->GetPixelWidth());  // 16 + 1 + 16 + 1 + 16
  EXPECT_EQ(50.0, c->GetWidth());
  EXPECT_EQ(kDigitHeight, c->GetPixelHeight());
  const std::vector<uint32_t> row = Row(c);
  for (int32_t x : {0, 15}) EXPECT_EQ(DigitColor(1), row[x]) << x;
  EXPECT_EQ(0u, row[16] >> 24);
  for (int32_t x : {17, 32}) EXPECT_EQ(DigitColor(2), row[x]) << x;
  EXPECT_EQ(0u, row[33] >> 24);
  for (int32_t x : {34, 49}) EXPECT_EQ(DigitColor(0), row[x]) << x;
}

TEST_F(ImageTextTest, AMinusSignLeavesHalfACellAndTheSuffixWaits) {
  ImageNumber* n = Number();
  n->SetValue(-5);
  CanvasObject* c = n->GetCanvas();
  ASSERT_EQ(32, c->GetPixelWidth());
  EXPECT_EQ(0u, CanvasArgb(c, 8, 10) >> 24);
  EXPECT_EQ(DigitColor(5), CanvasArgb(c, 20, 10));
  n->SetSuffix("%");
  EXPECT_EQ(32, c->GetPixelWidth());  // shown from the next value
  n->SetValue(7);
  EXPECT_EQ(32, c->GetPixelWidth());  // "7%": the suffix's gap
  EXPECT_EQ(DigitColor(7), CanvasArgb(c, 3, 10));
  n->ClearSuffix();
  EXPECT_EQ(16, c->GetPixelWidth());
  n->AddValue(30);
  EXPECT_EQ(37, n->GetValue());
}

TEST_F(ImageTextTest, AlignmentFollowsTheObjectsPositionAndMoves) {
  struct Case {
    uint32_t flags;
    double left;  // of the 32-pixel canvas for an object at x 300
  } cases[] = {{kTextAlignLeft, 300}, {kTextAlignRight, 268}, {0, 284}, {kTextAlignLeft | kTextAlignRight, 300}};
  for (const Case& k : cases) {
    ImageNumber* n = Number(k.flags);
    n->SetValue(42);
    EXPECT_EQ(k.left, n->GetCanvas()->GetLeft()) << k.flags;
    EXPECT_EQ(200.0, n->GetCanvas()->GetY());
    n->MoveBy(10, 5);
    EXPECT_EQ(k.left + 10, n->GetCanvas()->GetLeft()) << k.flags;
    n->MoveTo(100, 100);
    EXPECT_EQ(k.left - 200, n->GetCanvas()->GetLeft()) << k.flags;
    EXPECT_EQ(100.0, n->GetCanvas()->GetY());
  }
}

TEST_F(ImageTextTest, CountToStepsTowardsTheTargetAndPostsOnce) {
  ImageNumber* n = Number();
  n->SetValue(80);
  const EventRecord done = MakeEventRecord(owner->GetId(), 80000171);
  n->CountTo(100, -7, 0, &done);
  std::vector<int32_t> seen;
  for (int i = 0; i < 40; ++i) {
    Tick();
    if (seen.empty() || seen.back() != n->GetValue()) seen.push_back(n->GetValue());
  }
  EXPECT_EQ((std::vector<int32_t>{80, 87, 94, 100}), seen);
  EXPECT_EQ(1u, owner->Count(80000171));
  // Down, with the default step; the object's stop ends it without a post.
  n->CountTo(0, 0, 30, &done);
  RunFor(100);
  EXPECT_LT(n->GetValue(), 100);
  EXPECT_GT(n->GetValue(), 90);
  n->StopCounting();
  Tick();
  const int32_t stopped = n->GetValue();
  RunFor(300);
  EXPECT_EQ(stopped, n->GetValue());
  EXPECT_EQ(1u, owner->Count(80000171));
}

TEST_F(ImageTextTest, CharsetMapsStripFramesToSingleAndDoubleByteCharacters) {
  ImageText* t = Make<ImageText>();
  t->Create(16, kDigitHeight, kTextAlignLeft);
  // 'A', the GBK character B0 A1, then a lead byte B0 that ends the text.
  const char chars[] = "A\xB0\xA1\xB0";
  t->SetCharset(chars, kDigits);
  Show(t, 100, 100);
  ASSERT_NE(nullptr, t->FindGlyph('A'));
  EXPECT_EQ(0, t->FindGlyph('A')->frame);
  EXPECT_EQ(8, t->FindGlyph('A')->width);
  ASSERT_NE(nullptr, t->FindGlyph(0xB0A1));
  EXPECT_EQ(1, t->FindGlyph(0xB0A1)->frame);
  EXPECT_EQ(16, t->FindGlyph(0xB0A1)->width);
  ASSERT_NE(nullptr, t->FindGlyph(0xB0));
  EXPECT_EQ(2, t->FindGlyph(0xB0)->frame);

  struct Case {
    const char* text;
    int32_t width;
    std::vector<std::pair<int32_t, uint32_t>> cells;  // column, colour
  } cases[] = {
      {"A\xB0\xA1", 24, {{2, DigitColor(0)}, {12, DigitColor(1)}, {23, DigitColor(1)}}},
      {"\xB0", 8, {{4, DigitColor(2)}}},                 // a lone lead byte: one narrow cell
      {"A\xB0", 16, {{4, DigitColor(0)}, {12, DigitColor(2)}}},
      {"\xB0\xA1\xB0\xA1", 32, {{20, DigitColor(1)}}},
  };
  for (const Case& c : cases) {
    t->SetText(c.text);
    EXPECT_EQ(c.width, t->GetCanvas()->GetPixelWidth()) << c.width;
    for (const auto& [x, colour] : c.cells) EXPECT_EQ(colour, CanvasArgb(t->GetCanvas(), x, 10)) << x;
  }
  // The strip has ten frames: later characters get none.
  ImageText* many = Make<ImageText>();
  many->Create(16, kDigitHeight, 0);
  many->SetCharset("abcdefghijkl", kDigits);
  EXPECT_NE(nullptr, many->FindGlyph('j'));
  EXPECT_EQ(nullptr, many->FindGlyph('k'));
  many->SetCharset("xyz", "no such image");
  EXPECT_EQ(nullptr, many->FindGlyph('x'));
}

TEST_F(ImageTextTest, GlyphWidthModeAdvancesByEachGlyphAndCentresIt) {
  ImageText* t = Make<ImageText>();
  t->Create(16, 30, kTextGlyphWidth | kTextAlignLeft);
  t->SetSpacing(3);
  t->SetCharset("ab", kDigits);  // full cells in this mode
  EXPECT_EQ(16, t->FindGlyph('a')->width);
  Show(t, 100, 100);
  t->SetText("ab?");  // '?' has no glyph: half a cell
  EXPECT_EQ(16 + 3 + 16 + 3 + 8, t->GetCanvas()->GetPixelWidth());
  CanvasObject* c = t->GetCanvas();
  EXPECT_EQ(0u, CanvasArgb(c, 5, 2) >> 24);  // 20-high glyphs centred in 30
  EXPECT_EQ(DigitColor(0), CanvasArgb(c, 5, 5));
  EXPECT_EQ(DigitColor(1), CanvasArgb(c, 19, 24));
  EXPECT_EQ(0u, CanvasArgb(c, 19, 25) >> 24);
  // Drawing into another canvas from its centre.
  CanvasObject* other = dynamic_cast<CanvasObject*>(owner->CreateCanvas(100, 30, 0xFF00FF));
  t->DrawTo(other, 50, 0, "a", 0);  // centred: x moves left by 1 x (16 + 3) / 2
  EXPECT_EQ(DigitColor(0), CanvasArgb(other, 41, 10));
  EXPECT_EQ(0u, CanvasArgb(other, 40, 10) >> 24);
}

}  // namespace
