// The markup scanner and its tags: characters, colours, flags, sizes,
// faces, links and objects that texts make; and EscapeMarkup, which turns
// hostile outside text into markup that shows only its own characters.
#include <cstring>

#include "engine/widgets/richtext/EscapeMarkup.h"
#include "engine/widgets/richtext/RichLink.h"
#include "tests/engine_richtext/RichTextFixture.h"

namespace {

constexpr uint32_t kDefault = kRichDefaultTextColor;
// Flags are cut down to these bits before they are compared, so bits outside the mask, such as
// kRichObject, cannot fail a row about styles.
constexpr uint32_t kStyleMask = kRichItalic | kRichUnderline | kRichBold | kRichLinkRun | kRichLinkFirst |
                                kRichLinkLast;

class RichMarkupTest : public RichTextTest {};

TEST_F(RichMarkupTest, TextsGiveCharactersColoursFlagsAndLinks) {
  struct Case {
    // Each string goes in with its own InsertText call on the same box. The two-string rows show
    // that a tag ends with its call: after "<c=255>A", a separate "B" is back to kDefault.
    std::vector<const char*> inserts;
    uint32_t style;
    const char* chars;
    // Red sits in the low byte: <color=FF0000> is stored as 0x0000FF, and <color=F> reads as
    // F00000 and gives 0xF0.
    std::vector<uint32_t> colors;  // empty: not checked
    std::vector<uint32_t> flags;   // style bits of each segment; empty: all 0
    // Entries in the box's link map. The url tag makes one under style 0x600 but none under 0x200,
    // where its address stays plain text.
    size_t links;
  } cases[] = {
      {{"<c=255>A<>B"}, 0x200, "AB", {0xFF, kDefault}, {}, 0},
      {{"#rX#bY"}, 0x200, "XY", {0xFF, 0xFF0000}, {}, 0},
      {{"#qX"}, 0x200, "#qX", {kDefault, kDefault, kDefault}, {}, 0},
      {{"##"}, 0x200, "#", {}, {}, 0},
      {{"#<e=b>x"}, 0x200, "<e=b>x", {}, {}, 0},
      {{"#12"}, 0x200, "#12", {}, {}, 0},
      {{"#/"}, 0x200, "/", {}, {}, 0},
      {{"<color=00FF00>g<color=FF0000>r"}, 0x200, "gr", {0x00FF00, 0x0000FF}, {}, 0},
      {{"<color=F>x"}, 0x200, "x", {0xF0}, {}, 0},  // missing digits are 0, never read past the tag
      {{"<e=b;e=u>x"}, 0x200, "x", {}, {kRichBold | kRichUnderline}, 0},
      {{"<e=i>x"}, 0x200, "x", {}, {kRichItalic}, 0},
      {{"<x=1>y"}, 0x200, "<x=1>y", {}, {}, 0},
      {{"a<b"}, 0x200, "a<b", {}, {}, 0},
      {{"<notify>x"}, 0x200, "x", {}, {}, 0},
      {{"a\r\nb"}, 0x200, "a\nb", {}, {}, 0},
      {{"a\x81"}, 0x200, "a", {}, {}, 0},  // a lone lead byte at the end is dropped
      {{"<c=255>A", "B"}, 0x200, "AB", {0xFF, kDefault}, {}, 0},
      {{"<e=b>A", "B"}, 0x200, "AB", {}, {kRichBold, 0}, 0},
      {{"<url=http://a.cn>"}, 0x200, "http://a.cn", {kDefault}, {}, 0},
      {{"<url=http://a>"}, 0x600, "http://a", {0xFF0000},
       {kRichLinkRun | kRichUnderline | kRichLinkFirst, kRichLinkRun | kRichUnderline,
        kRichLinkRun | kRichUnderline, kRichLinkRun | kRichUnderline, kRichLinkRun | kRichUnderline,
        kRichLinkRun | kRichUnderline, kRichLinkRun | kRichUnderline,
        kRichLinkRun | kRichUnderline | kRichLinkLast},
       1},
      {{"<c=255;url_text=http://a,见此>x"}, 0x600, "见此x", {0xFF0000, 0xFF0000, 0xFF},
       {kRichLinkRun | kRichUnderline | kRichLinkFirst, kRichLinkRun | kRichUnderline | kRichLinkLast, 0},
       1},
      {{"<url_text=http://a>"}, 0x600, "<url_text=http://a>", {}, {}, 0},
      {{"<z=>"}, 0x200, "<z=>", {}, {}, 0},
      {{"<z=nothing>x"}, 0x200, "x", {}, {}, 0},
      {{"a<z=pic>b"}, 0x200, "a?b", {}, {}, 0},
      {{"<m=pic>"}, 0x200, "?", {}, {}, 0},
      {{"<url_btn=http://a,pic>"}, 0x200, "<url_btn=http://a,pic>", {}, {}, 0},
      {{"<url_load=a,b>"}, 0x200, "<url_load=a,b>", {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inserts[0]);
    RichTextBox* box = MakeBox(600, 100, c.style);
    for (const char* text : c.inserts) box->InsertText(text);
    EXPECT_EQ(c.chars, Chars(box));
    const std::vector<RichSegment*> s = Segments(box);
    if (!c.colors.empty()) {
      std::vector<uint32_t> colors;
      for (RichSegment* seg : s) colors.push_back(seg->color);
      if (c.colors.size() == 1) {
        for (uint32_t& v : colors) EXPECT_EQ(c.colors[0], v);
      } else {
        EXPECT_EQ(c.colors, colors);
      }
    }
    std::vector<uint32_t> flags;
    for (RichSegment* seg : s) flags.push_back(seg->flags & kStyleMask);
    // Unlike empty colours, empty flags are a demand: a plain row fails as soon as a segment
    // carries a style bit.
    if (c.flags.empty()) {
      for (uint32_t f : flags) EXPECT_EQ(0u, f);
    } else {
      EXPECT_EQ(c.flags, flags);
    }
    EXPECT_EQ(c.links, box->GetLinkMap().Size());
  }
}

TEST_F(RichMarkupTest, SizesAndFaces) {
  struct Case {
    const char* text;
    int32_t height;
    const char* face;
  } cases[] = {
      {"<size=5000>x", 1000, "宋体"},   // at most the maximum font size
      {"<size=-5>x", 0, "宋体"},        // below 1 is taken: a character 0 pixels high
      {"<size=0>x", 0, "宋体"},
      {"<face=黑体;size=20>x", 20, "黑体"},
      // 20 characters of 2 bytes: cut to 15 on a character boundary.
      {"<face=一二三四五六七八九十一二三四五六七八九十>x", 12, "一二三四五六七八九十一二三四五"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RichTextBox* box = MakeBox(600, 100, 0x200);
    // Gives the rows without a face tag a known face to expect.
    box->SetFace("宋体");
    box->InsertText(c.text);
    // The tag itself must leave no segment behind. The test stops here otherwise, since the lines
    // below read the first segment without a null check.
    ASSERT_EQ(1, box->GetSegmentCount());
    EXPECT_EQ(c.height, box->GetFirstSegment()->height);
    EXPECT_STREQ(c.face, box->GetFirstSegment()->face);
    box->Draw(false);  // a character of no size draws nothing and breaks nothing
  }
}

TEST_F(RichMarkupTest, ObjectTagSizesNeverGoNegative) {
  RichTextBox* box = MakeBox(600, 100, 0x600);
  // The last two numbers of each tag are width and height. The fixture's pic is 16 x 16, so a 16
  // below comes from the picture, while 20 and 10 come from the tag.
  box->InsertText("<z=pic,0,-5,-7><z=pic,0,20,10><url_btn=http://a,pic,-3,-3>");
  const std::vector<RichSegment*> s = Segments(box);
  ASSERT_EQ(3u, s.size());
  EXPECT_EQ(16, s[0]->width);  // 0 takes the image's size
  EXPECT_EQ(16, s[0]->height);
  EXPECT_EQ(20, s[1]->width);
  EXPECT_EQ(10, s[1]->height);
  EXPECT_EQ(16, s[2]->width);
  // Compared without the mask: the button's segment must have no link or underline bits, even
  // under style 0x600, which gives them to url text.
  EXPECT_EQ(kRichObject | kRichButton, s[2]->flags);
  // An object segment's data holds the id of its object. The cast also gives null when the id is
  // not found, so the check below covers both failures.
  auto* button = dynamic_cast<RichObject*>(rig->objects->FindById(s[2]->data));
  ASSERT_NE(nullptr, button);
  EXPECT_EQ("http://a", button->GetLink());
}

TEST(EscapeMarkupTest, EscapesTagsColourCodesAndHashes) {
  struct Case {
    const char* text;
    // Decides whether a hash before two double-byte characters stays single. Other hashes are
    // doubled in both modes.
    KeepFaceCodes keep;
    const char* escaped;
  } cases[] = {
      {"<c=255>", KeepFaceCodes::kYes, "#<c=255#>"},
      {"#r##", KeepFaceCodes::kYes, "##r####"},
      {"#微笑ok", KeepFaceCodes::kYes, "#微笑ok"},
      {"#微笑ok", KeepFaceCodes::kNo, "##微笑ok"},
      {"#微", KeepFaceCodes::kYes, "##微"},  // one character is no face
      {"ab\x81", KeepFaceCodes::kYes, "ab"},
      {"\x81<", KeepFaceCodes::kYes, "\x81<"},  // the pair is one character
      {"", KeepFaceCodes::kYes, ""},
  };
  // A hash goes before each <, > and #, so "#r##" with three hashes becomes "##r####". A lead byte
  // takes the next byte with it, which is why "\x81<" stays as it is and a lead byte at the very
  // end is dropped.
  for (const Case& c : cases) EXPECT_EQ(c.escaped, EscapeMarkup(c.text, c.keep)) << c.text;
  EXPECT_EQ("", EscapeMarkup(nullptr, KeepFaceCodes::kYes));
}

TEST_F(RichMarkupTest, EscapedHostileTextShowsOnlyItsOwnCharacters) {
  const char* hostile[] = {
      "#z=a<url=http://evil>click</url>",
      "##<",
      "<z=pic><m=pic><url_btn=http://x,pic>",
      "#rred#bblue<c=255>x<>",
      "\x81<e=b>",
      "tail lead\x81",
      "<url_text=http://a,b,pic>",
      "#<#>#/#12#微笑",
      "<notify><url_load=a,b,1,c>",
      "line\r\nnext",
  };
  // What shows must not depend on the mode: with kYes "#微笑" goes in with its single hash and still
  // has to come out as three plain characters.
  for (KeepFaceCodes keep : {KeepFaceCodes::kYes, KeepFaceCodes::kNo}) {
    for (const char* text : hostile) {
      SCOPED_TRACE(text);
      // 0xE00 includes 0x400, the bit that separates the link-making style 0x600 from 0x200 in the
      // first test. Without it the empty link map below would prove nothing.
      RichTextBox* box = MakeBox(2000, 100, 0xE00);
      box->InsertText(EscapeMarkup(text, keep).c_str());
      // Worked out from the raw text and not from EscapeMarkup's result, so a mistake there cannot
      // hide itself. It repeats two habits of the scanner: carriage returns vanish, and so does a
      // lone lead byte at the end.
      std::string expected;
      for (size_t i = 0; text[i]; ++i) {
        if (text[i] == '\r') continue;
        // Both bytes are taken in one step. A second byte can itself be 0x81 or more, and at the
        // end of a text it would otherwise pass for a lone lead byte.
        if (static_cast<unsigned char>(text[i]) >= 0x81) {
          if (!text[i + 1]) break;
          expected.append(text + i, 2);
          ++i;
          continue;
        }
        expected += text[i];
      }
      EXPECT_EQ(expected, Chars(box));
      EXPECT_EQ(0u, box->GetLinkMap().Size());
      for (RichSegment* s : Segments(box)) {
        EXPECT_FALSE(s->IsObject());
        EXPECT_EQ(kDefault, s->color);
        EXPECT_EQ(0u, s->flags & kStyleMask);
      }
    }
  }
}

}  // namespace
