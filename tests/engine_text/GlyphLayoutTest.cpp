// Layout of tagged text with the cell-marking rasteriser: where each
// character lands, in which colour and size, and where lines break.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "GlyphTestSupport.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// The character is found by a single byte. For a double-byte character that is its second byte, so
// 中, bytes D6 D0, is looked up as D0. That byte has to occur once in the text, since a second cell
// of it would widen the rectangle that is read back.
struct CellCase {
  const char* name;
  const char* text;
  char code;  // the character whose cell is checked
  Cell expected;  // left, top, right, bottom
};

// The expected cells follow the pen. With pitch 2, A covers columns 0 to 10, the gap before a
// double-byte character is 4, so 中 runs from 14 to 34, and B starts 2 later at 36. Letters of
// mixed sizes share a bottom: beside a size 24 letter, a size 20 one starts at row 4.
class GlyphCellTest : public ::testing::TestWithParam<CellCase> {};

// Size 20 (single-byte advance 10) at (0, 0) in a 200 x 100 box.
const CellCase kCells[] = {
    {"first_letter", "AB", 'A', {0, 0, 10, 20}},
    {"second_letter", "AB", 'B', {10, 0, 20, 20}},
    {"bigger_letter_sets_line_bottom", "A<size=24>B</size>C", 'B', {10, 0, 22, 24}},
    {"smaller_letter_on_that_bottom", "A<size=24>B</size>C", 'A', {0, 4, 10, 24}},
    {"closing_size_back_to_start", "A<size=24>B</size>C", 'C', {22, 4, 32, 24}},
    {"double_byte_gap_is_twice_pitch", "<pitch=2>A中B", '\xD0', {14, 0, 34, 20}},
    {"single_byte_gap_is_pitch", "<pitch=2>A中B", 'B', {36, 0, 46, 20}},
    {"first_of_line_has_no_gap", "<pitch=2>A中B", 'A', {0, 0, 10, 20}},
    {"line_feed_starts_at_margin", "A\nB", 'B', {0, 20, 10, 40}},
    {"rowspace_between_lines", "<rowspace=3>A\n\nB", 'B', {0, 46, 10, 66}},
    {"break_ends_the_line", "A<break>B", 'B', {0, 20, 10, 40}},
    {"wrap_at_box_edge", "ABCDEFGHIJKLMNOPQRSTUV", 'U', {0, 20, 10, 40}},
    {"right_margin_narrows_the_line", "<rightmargin=150>ABCDEF", 'F', {0, 20, 10, 40}},
    {"left_margin_for_wrapped_lines", "<leftmargin=30>ABCDEFGHIJKLMNOPQRS", 'R', {30, 20, 40, 40}},
    {"left_margin_moves_the_first_line", "<leftmargin=30>AB", 'A', {30, 0, 40, 20}},
    {"lone_lead_byte_ends_text", "AB\x81", 'B', {10, 0, 20, 20}},
    {"lead_from_0x80", "\x80" "AB", 'A', {0, 0, 20, 20}},
    {"size_of_300_draws_nothing_mid_text", "A<size=400>B<size=20>C", 'C', {10, 0, 20, 20}},
    {"underlined_space_is_drawn", "<underline> A", ' ', {0, 0, 10, 20}},
};

TEST_P(GlyphCellTest, CharacterCell) {
  const CellCase& c = GetParam();
  GlyphFixture f;
  f.Draw(c.text);
  const Cell got = f.CellOf(static_cast<uint8_t>(c.code));
  // An absent character leaves the cell empty, so the test stops before comparing its coordinates.
  ASSERT_FALSE(got.Empty()) << c.text;
  EXPECT_EQ(got.left, c.expected.left) << c.text;
  EXPECT_EQ(got.top, c.expected.top) << c.text;
  EXPECT_EQ(got.right, c.expected.right) << c.text;
  EXPECT_EQ(got.bottom, c.expected.bottom) << c.text;
  // The count equals the area only when the cell is filled without holes, which the four edges
  // alone would not show.
  EXPECT_EQ(got.pixels, (got.right - got.left) * (got.bottom - got.top)) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Layout, GlyphCellTest, ::testing::ValuesIn(kCells),
                         [](const auto& info) { return std::string(info.param.name); });

// A zero in expected means that the letter is not checked, so black text cannot be tested through
// this table.
struct ColorCase {
  const char* text;
  uint32_t expected[4];  // 0xRRGGBB of the pixels of A, B, C, D
};

TEST(GlyphColorTest, ColourTagsAndTheirClosingForms) {
  // A closing tag goes back one step, not to the start: after red and then green, the letter
  // behind the closing tag is red again.
  const ColorCase cases[] = {
      // 255 has red in its low byte.
      {"AB<color=255>CD", {kWhite, kWhite, 0xFF0000, 0xFF0000}},
      {"AB<c=65280>CD", {kWhite, kWhite, 0x00FF00, 0x00FF00}},
      {"<rgb=0,0,255>A</color>B", {0x0000FF, kWhite, 0, 0}},
      {"<rgb=255,0,0>A<rgb=0,255,0>B</color>C", {0xFF0000, 0x00FF00, 0xFF0000, 0}},
      // Not three parts: the tag is text, the colour stays.
      {"<rgb=1,2>A", {kWhite, 0, 0, 0}},
  };
  for (const ColorCase& c : cases) {
    GlyphFixture f;
    f.Draw(c.text);
    for (int i = 0; i < 4; ++i) {
      const Cell cell = f.CellOf(uint8_t('A' + i));
      if (c.expected[i] == 0) continue;
      ASSERT_FALSE(cell.Empty()) << c.text << " letter " << i;
      EXPECT_EQ(cell.rgb, c.expected[i]) << c.text << " letter " << i;
    }
  }
}

TEST(GlyphColorTest, BlendsIntoOpaquePixelsAndScalesByFontAlpha) {
  GlyphFixture f(255);
  FontDesc font = GlyphFixture::Font(20, 0x0000FF);  // red text
  font.alpha = 128;
  f.renderer().SetFont(font);
  std::vector<uint32_t> box(40 * 20, 0xFF000080);  // opaque dark blue
  box[15] = 0;                                       // one transparent pixel in B's cell
  f.renderer().DrawText(box.data(), 40, 20, 0, 0, "AB");
  // Alpha 128 scales full coverage to 32640 >> 8 = 127. Red then gives 32385 >> 8 = 126 and the
  // old blue keeps 128 * 128 >> 8 = 64, so an opaque pixel becomes 0xFF7E0040.
  const uint32_t a = (255 * 128) >> 8;  // 127
  const uint32_t red = (255 * a) >> 8;
  const uint32_t blue = (0x80 * (255 - a)) >> 8;
  EXPECT_EQ(box[0], 0xFF000000u | red << 16 | blue);
  // A fully transparent pixel has no colour to mix with, so it takes the text colour unscaled and
  // 127 as its alpha.
  EXPECT_EQ(box[15], a << 24 | 0xFF0000u);
  EXPECT_EQ(box[25], 0xFF000080u);  // beyond the text
}

TEST(GlyphTagTest, UnknownTagIsDrawnAsItsCharacters) {
  GlyphFixture f;
  f.Draw("<xyz>");
  std::string drawn;
  // Joining the recorded bytes in call order shows that the brackets are drawn too, and that no
  // character is rasterised twice.
  for (const auto& call : f.cells().Calls()) drawn += call.bytes;
  EXPECT_EQ(drawn, "<xyz>");
}

TEST(GlyphTagTest, ItemsApplyUntilTheFirstUnknownOne) {
  GlyphFixture f;
  // Starting at 16 makes a height of 20 proof that the size item was applied before xyz ended the
  // tag.
  f.renderer().SetFont(GlyphFixture::Font(16));
  f.Draw("<size=20;xyz>A");
  ASSERT_EQ(f.cells().Calls().size(), 1u);
  EXPECT_EQ(f.cells().Calls()[0].bytes, "A");
  EXPECT_EQ(f.CellOf('A').bottom - f.CellOf('A').top, 20);
}

TEST(GlyphTagTest, FontTagsReachTheRasteriser) {
  struct Case {
    const char* text;
    int32_t weight, italic, underline;
    const char* face;
  } cases[] = {
      {"<bold>A", 700, 0, 0, "SimSun"},
      {"<bold=600>A", 600, 0, 0, "SimSun"},
      {"<bold></bold>A", 400, 0, 0, "SimSun"},
      {"<italic;underline>A", 400, 1, 1, "SimSun"},
      {"<italic><underline></italic>A", 400, 0, 1, "SimSun"},
      // Tag bodies are lower-cased; a quoted face loses its quotes.
      {"<fontname=\"Micro Hei\">A", 400, 0, 0, "micro hei"},
      {"<fontname=Kai></fontname>A", 400, 0, 0, "SimSun"},
      {"<fontname=abcdefghijklmnopqrstuvwxyz0123456789>A", 400, 0, 0,
       "abcdefghijklmnopqrstuvwxyz01234"},
  };
  for (const Case& c : cases) {
    // A new fixture for each case resets the font and the call record, so the single call belongs
    // to this text.
    GlyphFixture f;
    f.Draw(c.text);
    ASSERT_EQ(f.cells().Calls().size(), 1u) << c.text;
    const GlyphFont& font = f.cells().Calls()[0].font;
    EXPECT_EQ(font.weight, c.weight) << c.text;
    EXPECT_EQ(font.italic, c.italic) << c.text;
    EXPECT_EQ(font.underline, c.underline) << c.text;
    EXPECT_STREQ(font.face, c.face) << c.text;
  }
}

TEST(GlyphTagTest, LongFaceIsCutBeforeADoubleByteCharacter) {
  GlyphFixture f;
  // 30 letters then a double-byte character: the character does not fit.
  f.Draw("<fontname=abcdefghijklmnopqrstuvwxyz0123中>A");
  ASSERT_EQ(f.cells().Calls().size(), 1u);
  // A face is cut to 31 bytes. One byte is still free after 0123, and the two-byte character is
  // dropped whole instead of leaving its lead byte behind.
  EXPECT_STREQ(f.cells().Calls()[0].font.face, "abcdefghijklmnopqrstuvwxyz0123");
}

TEST(GlyphTagTest, CommentsAndScriptsDrawNothing) {
  GlyphFixture f;
  f.Draw("<//note>");
  EXPECT_EQ(f.PaintedCount(), 0);
  EXPECT_TRUE(f.renderer().Scripts().empty());
  EXPECT_EQ(f.renderer().ScriptPosition(), -1);

  // DrawText is called directly to pass the owner 42, which Draw has no parameter for. It paints
  // into the box that the Draw above sized to 200 x 100, so that call has to come first.
  f.renderer().DrawText(f.box().data(), 200, 100, 0, 0, "<script:Abc>", 42);
  EXPECT_EQ(f.PaintedCount(), 0);
  ASSERT_EQ(f.renderer().Scripts().size(), 1u);  // once, though the line ran twice
  EXPECT_EQ(f.renderer().Scripts()[0], "script:abc");
  EXPECT_EQ(f.renderer().ScriptPosition(), 0);
  EXPECT_EQ(f.renderer().ScriptOwner(), 42u);

  // The next drawing starts a list of its own.
  f.Draw("<script:x>A<script:y>");
  ASSERT_EQ(f.renderer().Scripts().size(), 2u);
  EXPECT_EQ(f.renderer().Scripts()[1], "script:y");
  f.Draw("A");
  EXPECT_TRUE(f.renderer().Scripts().empty());
}

TEST(GlyphTagTest, BodyWithoutCloseWithin256BytesIsText) {
  GlyphFixture f;
  // The 300 spaces put the closing bracket out of reach, so the size is never applied and A keeps
  // the 20 of the start font. All 310 characters are drawn as text, 3100 columns in all, and the
  // box of 5000 keeps them on one line.
  std::string text = "<size=30" + std::string(300, ' ') + ">A";
  f.Draw(text.c_str(), 5000, 100);
  EXPECT_EQ(f.CellOf('A').bottom - f.CellOf('A').top, 20);
}

TEST(GlyphWrapTest, WithoutWrapALineThatDoesNotFitEndsTheDrawing) {
  GlyphFixture f;
  f.renderer().SetFont(GlyphFixture::Font(20, kWhite, 0));
  // Ten letters need 100 columns and the box has 50. Not even the five that would fit are painted.
  f.Draw("<color=255>ABCDEFGHIJ", 50, 100);
  EXPECT_EQ(f.PaintedCount(), 0);
  FontDesc after;
  f.renderer().GetFont(&after);
  EXPECT_EQ(after.color, kWhite);  // the start font is back
}

TEST(GlyphWrapTest, LinesBelowTheBoxAreNotDrawn) {
  GlyphFixture f;
  // Five letters fill a line of 50 columns. F would start a second line from row 20 to 40, past
  // the box's bottom at 30, and it is left out even though its upper ten rows lie inside.
  f.Draw("ABCDEFGHIJ", 50, 30);
  EXPECT_FALSE(f.CellOf('E').Empty());
  EXPECT_TRUE(f.CellOf('F').Empty());
}

TEST(GlyphWrapTest, CharacterThatFitsNoLineEndsTheLayout) {
  GlyphFixture f;
  int32_t w = -1, h = -1;
  f.renderer().MeasureText(0, 0, "<rightmargin=9999995>A", &w, &h);
  EXPECT_EQ(h, 0);
  // Setting the font again gives the drawing a known start, whatever the measuring left behind.
  f.renderer().SetFont(GlyphFixture::Font(20));
  // A letter needs 10 columns and the margin leaves 5, on this line and on each one after it, so
  // wrapping cannot help.
  f.Draw("<leftmargin=195>AB", 200, 100);
  EXPECT_EQ(f.PaintedCount(), 0);
}

TEST(GlyphWrapTest, LineThatCanNeverBeDrawnEndsTheDrawing) {
  // The tag moves the line's start past the box after the measuring pass
  // placed the line; with lines that do not move down, each new line would
  // repeat the last.
  GlyphFixture f;
  FontDesc font = GlyphFixture::Font(20);
  // A row space of -20 cancels the line height of 20, so each new line has the same top as the
  // last.
  font.rowSpace = -20;
  f.renderer().SetFont(font);
  f.Draw("AB<leftmargin=150>CD", 100, 100);
  EXPECT_EQ(f.PaintedCount(), 0);
}

// Tag numbers at the ends of 32 bits, and a pen or line top run far by a
// negative pitch or row space over many characters, lay out as numbers just
// past the box do (the same pixels), and measure without leaving 32 bits.
TEST(GlyphWrapTest, TagNumbersAtTheEndsOf32BitsLayOutAsNumbersPastTheBox) {
  std::string lines = "A";
  // The repeats are what carries the sums out of range: 300 row spaces of -2147483648 go far
  // beyond 32 bits, while 300 of -100000 come to -30000000 and still fit.
  for (int i = 0; i < 300; ++i) lines += "\nB";
  const std::string many = "A" + std::string(300, 'B') + std::string(100, '\xD6');
  struct Case {
    const char* tag;
    const char* pastTheBox;
    const std::string& text;
  } const cases[] = {
      {"<pitch=-2147483648>", "<pitch=-100000>", many},
      {"<pitch=2147483647>", "<pitch=100000>", many},
      {"<rowspace=-2147483648>", "<rowspace=-100000>", lines},
      {"<rowspace=2147483647>", "<rowspace=100000>", lines},
      {"<rightmargin=-2147483648>", "<rightmargin=-100000>", many},
      {"<leftmargin=-2147483648>", "<leftmargin=-100000>", lines},
      {"<leftmargin=2147483647>", "<leftmargin=100000>", many},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    // Draw returns a reference to the fixture's own box, so two fixtures are needed; with one, the
    // second drawing would overwrite the first and the box would be compared with itself.
    GlyphFixture extreme, past;
    const std::string text = c.tag + c.text;
    EXPECT_EQ(extreme.Draw(text.c_str()), past.Draw((c.pastTheBox + c.text).c_str()));
    int32_t w = -1, h = -1;
    extreme.renderer().MeasureText(0, 0, text.c_str(), &w, &h);
    EXPECT_GE(w, 0);
  }
}

TEST(GlyphWrapTest, DrawingOutsideTheBoxIsClipped) {
  GlyphFixture f;
  // From x = -5 A spans columns -5 to 5 and B 5 to 15, so A loses its left half and B ends exactly
  // at the box edge. The rows from -5 to 15 are cut to 0 and 10.
  f.Draw("AB", 15, 10, -5, -5);
  const Cell a = f.CellOf('A');
  EXPECT_EQ(a.left, 0);
  EXPECT_EQ(a.right, 5);
  EXPECT_EQ(a.bottom, 10);
  EXPECT_EQ(f.CellOf('B').right, 15);
}

TEST(GlyphSizeTest, SizeOf300OrMoreDrawsAndMeasuresNothing) {
  GlyphFixture f;
  FontDesc font = GlyphFixture::Font(300);
  f.renderer().SetFont(font);
  f.Draw("AB");
  EXPECT_EQ(f.PaintedCount(), 0);
  // The -1 start values tell a written zero from an output left untouched.
  int32_t w = -1, h = -1;
  f.renderer().MeasureText(0, 0, "AB", &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

TEST(GlyphSizeTest, OversizedLineSizeReadsOnlyTheBitmap) {
  GlyphFixture f(255);
  FontDesc font = GlyphFixture::Font(20);
  font.lineSize = 1000;  // a caller's word, not a font the renderer made
  f.renderer().SetFont(font);
  // The box is wide enough for a cell of 1000 columns, so the 400 painted pixels come from the
  // glyph's own 20 x 20 and not from clipping in width.
  f.Draw("\xD6\xD0", 1200, 30);
  EXPECT_EQ(f.PaintedCount(), 20 * 20);
}

// Width and height are far edges counted from the origin, not extents: ABC at (5, 7) gives 35 and
// 27. A right margin is added to the width, an empty line counts with its full height, and empty
// text still answers a height of 1.
struct MeasureCase {
  const char* text;
  int32_t x, y;
  int32_t width, height;
};

TEST(GlyphMeasureTest, WidthAndHeight) {
  const MeasureCase cases[] = {
      {"", 0, 0, 0, 1},
      {"ABC", 0, 0, 30, 20},
      {"ABC", 5, 7, 35, 27},
      {"<rightmargin=5>ABC", 0, 0, 35, 20},
      {"A<size=30>B", 0, 0, 25, 30},
      {"AB\nA", 0, 0, 20, 40},
      {"A\n\nB", 0, 0, 10, 60},
      {"<rowspace=3>A\n\nB", 0, 0, 10, 66},
      {"中A", 0, 0, 30, 20},
  };
  for (const MeasureCase& c : cases) {
    GlyphFixture f;
    int32_t w = -1, h = -1;
    f.renderer().MeasureText(c.x, c.y, c.text, &w, &h);
    EXPECT_EQ(w, c.width) << c.text;
    EXPECT_EQ(h, c.height) << c.text;
  }
}

// Blank lines paint nothing, so the drawn height can only be read from the last painted row. Each
// text must therefore end in a visible letter and fit into the 400 rows.
TEST(GlyphMeasureTest, MeasuredHeightEqualsDrawnHeight) {
  const char* texts[] = {"A\n\nB", "<rowspace=4>A\n\n\nB", "A<size=10>\nB\n\nC",
                         "ABCDEFGHIJKLMNOPQRSTUVWXYZ\n\nAB"};
  for (const char* text : texts) {
    GlyphFixture f;
    const int32_t measured = f.renderer().GetTextHeight(200, text);
    f.renderer().SetFont(GlyphFixture::Font(20));
    f.Draw(text, 200, 400);
    int32_t drawnBottom = 0;
    for (int32_t y = 0; y < 400; ++y) {
      for (int32_t x = 0; x < 200; ++x) {
        if (f.At(x, y) != 0) drawnBottom = y + 1;
      }
    }
    EXPECT_EQ(measured, drawnBottom) << text;
  }
}

TEST(GlyphMeasureTest, TextHeightWrapsAtTheBoxWidth) {
  GlyphFixture f;
  // Eleven letters at five a line take three lines of 20.
  EXPECT_EQ(f.renderer().GetTextHeight(50, "ABCDEFGHIJK"), 60);
  f.renderer().SetFont(GlyphFixture::Font(20));
  // Five letters fill the 50 columns exactly, and an exact fit does not wrap.
  EXPECT_EQ(f.renderer().GetTextHeight(50, "ABCDE"), 20);
}

TEST(GlyphLockTest, SecondLockWaitsForUnlockFromAnotherThread) {
  GlyphFixture f;
  f.renderer().Lock();
  std::atomic<bool> entered{false};
  std::thread other([&] {
    f.renderer().Lock();
    entered = true;
    f.renderer().Unlock();
  });
  // The pause gives the other thread time to reach Lock. A slow start cannot make the check below
  // fail, because entered stays false until the Unlock.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(entered);
  // The lock was taken on the main thread and is released on another, so it must not be tied to
  // its owner as a std::mutex is. Joining the other thread before this Unlock would wait forever.
  std::thread releaser([&] { f.renderer().Unlock(); });
  releaser.join();
  other.join();
  EXPECT_TRUE(entered);
}

TEST(GlyphInitTest, BitmapThatCannotBeMadeDrawsNothingButMeasures) {
  auto cells = std::make_unique<GlyphRendererCells>(255);
  // The failure has to be set before the move, which leaves cells null. The fixture is no use
  // here, since its constructor already calls Init.
  cells->FailOpen(true);
  GlyphRenderer renderer(std::move(cells));
  renderer.Init();
  renderer.SetFont(GlyphFixture::Font(20));
  std::vector<uint32_t> box(100 * 30, 0);
  renderer.DrawText(box.data(), 100, 30, 0, 0, "AB");
  EXPECT_EQ(std::count(box.begin(), box.end(), 0u), 100 * 30);
  int32_t w = 0, h = 0;
  renderer.MeasureText(0, 0, "AB", &w, &h);
  EXPECT_EQ(w, 20);
}

}  // namespace
