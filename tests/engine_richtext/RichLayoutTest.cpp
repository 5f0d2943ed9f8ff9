// Layout of rich text: exact coordinates of segments over line steps,
// mixed sizes, line breaks, wrapping, incremental inserts against a full
// relayout, the single-line box, and the line limit with its scroll offsets.
#include <functional>

#include "tests/engine_richtext/RichTextFixture.h"

namespace {

struct Spot {
  int32_t x;
  int32_t y;
  bool operator==(const Spot& o) const { return x == o.x && y == o.y; }
};

std::ostream& operator<<(std::ostream& os, const Spot& s) { return os << "(" << s.x << "," << s.y << ")"; }

std::vector<Spot> Spots(const RichTextBox* box) {
  std::vector<Spot> out;
  for (RichSegment* s = box->GetFirstSegment(); s; s = s->next) out.push_back({s->x, s->y});
  return out;
}

class RichLayoutTest : public RichTextTest {};

TEST_F(RichLayoutTest, PlacesSegmentsAtExactCoordinates) {
  struct Case {
    const char* name;
    int32_t width;
    uint32_t style;
    std::function<void(RichTextBox*)> setup;
    std::vector<const char*> inserts;
    std::vector<Spot> expected;
  } cases[] = {
      {"size 12, spacing 0.2: a line step of 14", 200, 0x200, nullptr, {"ab\ncd"},
       {{0, 0}, {6, 0}, {12, 0}, {0, 14}, {6, 14}}},
      {"SetLineSpace(3): a line step of 15", 200, 0x200, [](RichTextBox* b) { b->SetLineSpace(3); },
       {"a\nb"}, {{0, 0}, {6, 0}, {0, 15}}},
      {"a 12-pixel character 8 below a 20-pixel neighbour's top", 200, 0x200, nullptr,
       {"<size=20>A<>b"}, {{0, 0}, {10, 8}}},
      {"a taller character appended later re-places its line", 200, 0x200, nullptr,
       {"ab", "<size=20>C"}, {{0, 8}, {6, 8}, {12, 0}}},
      {"wrapping at the view width", 20, 0x200, nullptr, {"abcd"}, {{0, 0}, {6, 0}, {12, 0}, {0, 14}}},
      {"a double-byte character is as wide as the size", 29, 0x200, nullptr, {"中文a"},
       {{0, 0}, {12, 0}, {0, 14}}},
      {"character gap: once after single, twice after double", 200, 0x200,
       [](RichTextBox* b) { b->SetCharGap(1); }, {"a中b"}, {{0, 0}, {7, 0}, {21, 0}}},
      {"single line: no wrapping, y = view height - height - 1", 20, 0x2200, nullptr, {"abcd"},
       {{0, 17}, {6, 17}, {12, 17}, {18, 17}}},
      {"a segment wider than the view stands on its own line", 30, 0x200, nullptr,
       {"a<size=40>中<>b"}, {{0, 0}, {0, 14}, {0, 62}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RichTextBox* box = MakeBox(c.width, 30, c.style);
    if (c.setup) c.setup(box);
    for (const char* text : c.inserts) box->InsertText(text);
    EXPECT_EQ(c.expected, Spots(box));
  }
}

TEST_F(RichLayoutTest, LineBreakIsHalfTheSizeWideAndEndsItsLine) {
  RichTextBox* box = MakeBox(200, 100, 0x200);
  box->InsertText("a\nb");
  const std::vector<RichSegment*> s = Segments(box);
  ASSERT_EQ(3u, s.size());
  EXPECT_TRUE(s[1]->flags & kRichLineBreak);
  EXPECT_EQ(6, s[1]->width);
  EXPECT_EQ(1, box->GetCompletedLines());
  EXPECT_EQ(0, s[2]->x);
  EXPECT_EQ(14, s[2]->lineTop);
}

TEST_F(RichLayoutTest, RelayoutAtTheSameSizeGivesTheIncrementalCoordinates) {
  const std::vector<std::vector<const char*>> runs = {
      {"hello ", "world, ", "this wraps over several lines of the box"},
      {"ab", "<size=20>C", "de\nf", "<size=8>small<> and back"},
      {"中文", "字符<size=16>大", "\n\n", "x"},
      {"a<z=pic>b", "<z=wide>", "tail text after the pictures"},
  };
  for (const auto& run : runs) {
    RichTextBox* box = MakeBox(60, 300, 0x200);
    for (const char* text : run) box->InsertText(text);
    const std::vector<Spot> incremental = Spots(box);
    const uint32_t height = box->GetContentHeight();
    box->Relayout(60, 300);
    EXPECT_EQ(incremental, Spots(box)) << run[0];
    EXPECT_EQ(height, box->GetContentHeight()) << run[0];
  }
}

// A text typed in front of the first character of a line continues from
// the line before with that line's height carried over, so the new line is
// as tall as the one above until the next relayout.
TEST_F(RichLayoutTest, InsertAtTheStartOfALineCarriesTheLineAboveUntilRelayout) {
  RichTextBox* box = MakeBox(200, 300, 0x4200);
  box->InsertText("<size=20>A<>\nbc");
  std::vector<RichSegment*> s = Segments(box);
  ASSERT_EQ(4u, s.size());
  box->PlaceCaret(s[2]);  // before "b"
  box->InsertText("x");
  s = Segments(box);
  ASSERT_EQ(5u, s.size());
  EXPECT_EQ(s[2]->lineTop + 8, s[2]->y);  // the 12-pixel x sits in a 20-pixel line
  box->Relayout(200, 300);
  EXPECT_EQ(s[2]->lineTop, s[2]->y);
}

TEST_F(RichLayoutTest, LineLimitDropsTheFirstLineAndKeepsScrollingInside) {
  RichTextBox* box = MakeBox(200, 100, 0x202);
  for (int i = 0; i < 1001; ++i) box->InsertText("x\n");
  EXPECT_EQ(1000, box->GetCompletedLines());
  EXPECT_EQ(2000, box->GetSegmentCount());
  // The first line's bottom is the new content top.
  EXPECT_EQ(12, box->GetContentTop());
  EXPECT_EQ(14, box->GetFirstSegment()->lineTop);
  EXPECT_GE(box->GetScrollY(), box->GetContentTop());
  box->ScrollTo(0);
  EXPECT_EQ(box->GetContentTop(), box->GetScrollY());
  box->ScrollToEnd();
  RichSegment* last = box->GetLastSegment();
  EXPECT_EQ(box->GetContentTop() + int32_t(box->GetContentHeight()) - 100, box->GetScrollY());
  EXPECT_LE(last->Bottom(), box->GetScrollY() + 100);
  EXPECT_GT(last->Bottom(), box->GetScrollY() + 100 - 14 - 12);
  // Scrolling down further stops there.
  const int32_t end = box->GetScrollY();
  box->ScrollDown();
  EXPECT_EQ(end, box->GetScrollY());
}

TEST_F(RichLayoutTest, HiddenSegmentsTakeNoRoomButAreCounted) {
  RichTextBox* box = MakeBox(200, 100, 0x200);
  box->InsertText("abc");
  box->HideSegmentAt(1);
  box->Relayout(200, 100);
  const std::vector<RichSegment*> s = Segments(box);
  EXPECT_EQ(3, box->GetSegmentCount());
  EXPECT_EQ(0, s[0]->x);
  EXPECT_EQ(6, s[2]->x);
}

// The content reaches down to the lowest visible segment after a recount
// (which a deletion runs): when a segment of no height stands first on the
// last line, and when a segment hidden during the recount is shown again
// (showing keeps its place); and after a relayout whose last segment is a
// hidden one smaller than the text shown on its line. A scroll to the end
// must still reach it.
TEST_F(RichLayoutTest, ContentCoversTheLowestSegmentAfterARecountOrARelayout) {
  struct Case {
    const char* name;
    std::function<void(RichTextBox*)> steps;
  } cases[] = {
      {"a zero-height segment first on the line",
       [](RichTextBox* b) {
         b->InsertText("<size=-3>#<");
         b->InsertText("word ");
         b->DeleteForward();
       }},
      {"ShowAllSegments after a recount while hidden",
       [](RichTextBox* b) {
         b->InsertText("a");
         b->HideSegmentAt(0);
         b->DeleteBackward();
         b->ShowAllSegments();
       }},
      {"ShowSegmentAt after a recount while hidden",
       [](RichTextBox* b) {
         b->InsertText("a");
         b->HideSegmentAt(0);
         b->DeleteBackward();
         b->ShowSegmentAt(0);
       }},
      {"a relayout with a small hidden last segment",
       [](RichTextBox* b) {
         b->InsertText("word<size=4>x");
         b->HideSegmentAt(b->GetSegmentCount() - 1);
         b->Relayout(96, 14);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RichTextBox* box = MakeBox(96, 14, 0x204);
    box->SetLineLimit(2);
    c.steps(box);
    int32_t lowest = box->GetContentTop();
    for (const RichSegment* s = box->GetFirstSegment(); s; s = s->next) {
      if (!s->IsHidden()) lowest = std::max(lowest, s->Bottom());
    }
    EXPECT_GT(lowest, box->GetContentTop());
    EXPECT_GE(int64_t(box->GetContentHeight()), int64_t(lowest) - box->GetContentTop());
  }
}

TEST_F(RichLayoutTest, FaceTableRegistersNamesWhileThereIsRoom) {
  RichTextBox* box = MakeBox(400, 100, 0x200);
  box->InsertText("<face=A>a<face=B>b<face=黑体>c");
  const std::vector<RichSegment*> s = Segments(box);
  EXPECT_STREQ("A", s[0]->face);
  EXPECT_STREQ("B", s[1]->face);  // each keeps its own face
  EXPECT_STREQ("黑体", s[2]->face);
  for (int i = 0; i < 30; ++i) box->AddFace("F");
  EXPECT_EQ(kRichFaceCount, box->GetFaces().Count());
  EXPECT_EQ(kRichFaceCount, box->AddFace("G"));  // a 21st entry is refused
  box->InsertText("<face=unknown>u");
  EXPECT_STREQ(box->GetFaces().Entry(0), box->GetLastSegment()->face);
}

TEST_F(RichLayoutTest, TheFacadeStillGivesTheSurfaceSizeForABox) {
  RichTextBox* box = MakeBox(200, 30, 0x200);
  const GameObject* facade = box;
  EXPECT_EQ(kViewW, facade->GetViewWidth());
  EXPECT_EQ(kViewH, box->GetViewHeight());
  EXPECT_EQ(200, box->GetTextViewWidth());
  EXPECT_EQ(30, box->GetTextViewHeight());
}

TEST_F(RichLayoutTest, AutoHeightViewFollowsTheContentAndTheTextOffsetMovesTheText) {
  RichTextBox* box = MakeBox(200, 30, 0x8200);
  const double top = box->GetTop();
  for (int i = 0; i < 5; ++i) box->InsertText("x\n");
  EXPECT_EQ(68u, box->GetContentHeight());
  EXPECT_EQ(68, box->GetTextViewHeight());
  EXPECT_EQ(top, box->GetTop());
  RichTextBox* offset = MakeBox(200, 30, 0x200, 400, 500);
  offset->SetTextOffset(5, 3);
  EXPECT_EQ(offset->GetX() + 5, offset->GetTextCanvas()->GetX());
  EXPECT_EQ(offset->GetY() + 3, offset->GetTextCanvas()->GetY());
}

}  // namespace
