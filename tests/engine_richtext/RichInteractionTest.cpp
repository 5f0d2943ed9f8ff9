// Scripted input through the real input module: caret placement, drag and
// double-click selection, copying, the wheel, links and their addresses,
// the composition window, and pointers into segments that the line limit,
// deletion and Clear free.
#include "engine/core/scene/EngineEvent.h"
#include "engine/widgets/ScrollBar.h"
#include "engine/widgets/richtext/RichLink.h"
#include "engine/widgets/richtext/RichObject.h"
#include "tests/engine_richtext/RichTextFixture.h"

namespace {

// Plays mouse, key and wheel input and hand-built event records against rich text boxes, then
// checks the caret, selection, scroll offset, clipboard and opened addresses. Tests take segment
// pointers from a box, turn their content positions into scene points, act there and settle before
// checking, because some effects arrive on a later tick. Those pointers last no longer than the
// segments, which the box frees on Clear, on deletion and when the line limit drops a line. A null
// caret or selection end stands for the end of the text, while a null selection start means
// nothing is selected. A second suite checks how a box and its scroll bar keep each other in step.
constexpr uint32_t kKeyC = 0x43;

class RichInteractionTest : public RichTextTest {
 protected:
  // A point in the middle band of a segment, (dx) pixels right of its left.
  int32_t X(const RichTextBox* b, const RichSegment* s, int32_t dx) { return SceneX(b, s->x + dx); }
  // Measured from the top of the line and not from the segment's own y, so the point falls inside
  // the line even where a short segment sits low beside a taller one.
  int32_t Y(const RichTextBox* b, const RichSegment* s) { return SceneY(b, s->lineTop + 3); }
  // Belongs between Press and Release. One call is one pointer move, which matters where each move
  // scrolls the box.
  void Drag(int32_t x, int32_t y) {
    input->OnMouseMove(x, y, 1);
    Settle();
  }
};

TEST_F(RichInteractionTest, ClicksPutTheCaretByCharacterHalvesAndBeforeALineBreak) {
  RichTextBox* box = MakeBox(200, 100, 0x4204);
  box->InsertText("ab\ncd");
  // The segments are a, b, the line break, c and d, numbered 0 to 4. A letter is 6 pixels wide, so
  // offset 1 lies in its left half and gives the caret that letter, while 4 or 5 lies in the right
  // half and gives the next segment. After d there is none, hence null.
  const std::vector<RichSegment*> s = Segments(box);
  struct Case {
    const char* name;
    int32_t x;
    int32_t y;
    RichSegment* caret;
  } cases[] = {
      {"left half of b", X(box, s[1], 1), Y(box, s[1]), s[1]},
      {"right half of b", X(box, s[1], 4), Y(box, s[1]), s[2]},
      {"past the end of a line that ends with a break", SceneX(box, 150), Y(box, s[0]), s[2]},
      {"right half of the last character", X(box, s[4], 5), Y(box, s[4]), nullptr},
  };
  for (const Case& c : cases) {
    Click(c.x, c.y);
    EXPECT_EQ(c.caret, box->GetCaretSegment()) << c.name;
  }
}

TEST_F(RichInteractionTest, DraggingAboveTheBoxScrollsUpAndSelectsFromTheTopLine) {
  RichTextBox* box = MakeBox(200, 60, 0x206);
  for (int i = 0; i < 20; ++i) box->InsertText("line\n");
  box->ScrollToEnd();
  // Twenty lines at a step of 14, the last one 12 high, make 19 * 14 + 12 = 278 pixels, so a
  // 60-pixel view ends at 218.
  const int32_t end = box->GetScrollY();
  const EngineRect r = box->GetTextRect();
  Press(r.left + 10, r.bottom - 5);
  Drag(r.left + 10, r.top - 30);
  const RichSegment* top = box->FindSegmentBelow(box->GetScrollY());
  // Three line heights of 12 take the offset from 218 to 182, which is exactly the top of the
  // fourteenth line (13 * 14). That is why the selection can be expected to start right at the
  // scroll offset.
  EXPECT_EQ(end - 3 * RichTextBox::LineHeightOf(top), box->GetScrollY());
  ASSERT_NE(nullptr, box->GetSelectionStart());
  EXPECT_EQ(box->GetScrollY(), box->GetSelectionStart()->lineTop);
  // Moving one pixel further is enough for a second step of three line heights, so the total is
  // six.
  Drag(r.left + 10, r.top - 31);
  EXPECT_EQ(end - 6 * RichTextBox::LineHeightOf(top), box->GetScrollY());
  Release(r.left + 10, r.top - 31);
  EXPECT_FALSE(box->IsMouseSelecting());
  EXPECT_NE(nullptr, box->GetSelectionStart());  // the selection stays
}

TEST_F(RichInteractionTest, DoubleClickSelectsOneChineseCharacterOrAnAsciiWord) {
  struct Case {
    const char* text;
    int clicked;
    int from;
    int to;  // -1: to the end
  } cases[] = {
      {"中文字", 1, 1, 2},
      {"ab cd ef", 4, 3, 5},
      {"ab cd", 4, 3, -1},
      {"x\nword here", 3, 2, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RichTextBox* box = MakeBox(300, 60, 0x204, 400, 100);
    box->InsertText(c.text);
    const std::vector<RichSegment*> s = Segments(box);
    // The end of a selection is the first segment after it. In "ab cd ef" segment 4 is d, so the
    // word runs from c at 3 up to the space at 5. In "x\nword here" the line break at 1 bounds the
    // word on the left. A word that closes the text has a null end.
    DoubleClick(X(box, s[size_t(c.clicked)], 1), Y(box, s[size_t(c.clicked)]));
    EXPECT_EQ(s[size_t(c.from)], box->GetSelectionStart());
    EXPECT_EQ(c.to < 0 ? nullptr : s[size_t(c.to)], box->GetSelectionEnd());
    rig->objects->RemoveObject(box->GetId());
  }
}

TEST_F(RichInteractionTest, CtrlCCopiesTheDraggedTextWithPictureDescriptions) {
  struct Case {
    uint32_t style;
    bool copies;
  } cases[] = {{0x204, true}, {0x10204, false}};
  for (const Case& c : cases) {
    RichTextBox* box = MakeBox(300, 60, c.style, 400, 100);
    box->InsertText("a<z=pic>b\nnext");
    const std::vector<RichSegment*> s = Segments(box);
    Press(X(box, s[0], 1), Y(box, s[0]));
    // The picture is one segment, so b is segment 2. Offset 5 lies in its right half, which takes
    // b into the selection but not the line break after it; the press at offset 1 puts the start
    // before a.
    Drag(X(box, s[2], 5), Y(box, s[2]));
    Release(X(box, s[2], 5), Y(box, s[2]));
    platform.control = true;
    // The platform object is shared by both cases, so the count starts again for each.
    platform.copies = 0;
    Key(kKeyC);
    platform.control = false;
    if (c.copies) {
      ASSERT_EQ(1, platform.copies);
      EXPECT_EQ("a[图片]b", platform.clipboard);
      EXPECT_EQ(rig->core->GetWindow(), platform.clipboardOwner);
    } else {
      EXPECT_EQ(0, platform.copies);  // a password box copies nothing
    }
    // C without Control copies nothing.
    Key(kKeyC);
    EXPECT_EQ(c.copies ? 1 : 0, platform.copies);
    rig->objects->RemoveObject(box->GetId());
  }
}

TEST_F(RichInteractionTest, AWheelStepScrollsThreeLineHeightsAndStopsAtTheEnd) {
  RichTextBox* box = MakeBox(200, 100, 0x204);
  for (int i = 0; i < 30; ++i) box->InsertText("wheel\n");
  Click(400, 300);  // the wheel goes to the focus
  input->OnMouseWheel(400, 300, -120, 0);
  Settle();
  EXPECT_EQ(36, box->GetScrollY());
  input->OnMouseWheel(400, 300, 120, 0);
  Settle();
  EXPECT_EQ(0, box->GetScrollY());
  // Thirty steps of 36 would reach 1080, far past the end. The content is 29 * 14 + 12 = 418 high,
  // so the offset must stop at 318.
  for (int i = 0; i < 30; ++i) input->OnMouseWheel(400, 300, -120, 0);
  Settle();
  EXPECT_EQ(box->GetContentTop() + int32_t(box->GetContentHeight()) - 100, box->GetScrollY());
}

TEST_F(RichInteractionTest, LinksOpenOnlyWebAddressesAsTheirOwnCopy) {
  RichTextBox* box = MakeBox(600, 100, 0x604);
  struct Case {
    const char* address;
    bool opened;
  } cases[] = {
      {"http://a.cn/x?y=1", true},     {"HTTPS://b.cn", true},   {"file:///c:/windows", false},
      {"javascript:alert(1)", false},  {"http://a\" b", false}, {"http://", false},
      {"iexplore", false},             {"", false},
  };
  // The scheme is accepted in capitals too. An address with a quote and a space in it is refused,
  // and so is a bare scheme with nothing after it. OpenUrl acts at once, so no tick is needed
  // before the check.
  for (const Case& c : cases) {
    platform.opened.clear();
    box->OpenUrl(c.address);
    EXPECT_EQ(c.opened ? 1u : 0u, platform.opened.size()) << c.address;
  }
  box->InsertText("<url=http://clicked.cn>");
  RichSegment* first = box->GetFirstSegment();
  Click(X(box, first, 1), Y(box, first));
  ASSERT_EQ(1u, platform.opened.size());
  EXPECT_EQ("http://clicked.cn", platform.opened[0]);
  // A click on the link text posts the link's own address text; the box
  // opens it a tick later while the link still exists. A link that is gone
  // by then (cleared, its line dropped by the line limit, or its box
  // destroyed) opens nothing and leaves nothing behind.
  struct Later {
    const char* what;
    int removal;  // 0 none, 1 clear, 2 line limit, 3 destroy the box
    bool opened;
  } later[] = {
      {"kept", 0, true}, {"cleared", 1, false}, {"line dropped", 2, false}, {"box destroyed", 3, false}};
  for (const Later& c : later) {
    SCOPED_TRACE(c.what);
    // The case that destroys its box gets one of its own, because the shared box is used again
    // after the loop.
    RichTextBox* owner = c.removal == 3 ? MakeBox(600, 100, 0x604, 400, 500) : box;
    owner->Clear();
    owner->SetLineLimit(2);
    owner->InsertText("<url=http://link.cn>\n");
    platform.opened.clear();
    RichLink* link = owner->FindLinkObject(owner->GetFirstSegment());
    ASSERT_NE(nullptr, link);
    link->Click();
    EXPECT_TRUE(platform.opened.empty());  // posted, opened on a later tick
    if (c.removal == 1) owner->Clear();
    if (c.removal == 2) {
      // Three more completed lines against a limit of two push out the link's line, and the link
      // must leave the map together with its text.
      owner->InsertText("a\nb\nc\n");
      EXPECT_EQ(0u, owner->GetLinkMap().Size());
    }
    if (c.removal == 3) rig->objects->RemoveObject(owner->GetId());
    // The posted record is delivered here, after the removal, so it may name a link or a box that
    // no longer exists.
    Settle();
    ASSERT_EQ(c.opened ? 1u : 0u, platform.opened.size());
    if (c.opened) {
      EXPECT_EQ("http://link.cn", platform.opened[0]);
    }
  }
  // A record that names no living sender, or a sender that no longer holds
  // the text, opens nothing.
  box->Clear();
  box->InsertText("<url=http://held.cn>");
  RichLink* held = box->FindLinkObject(box->GetFirstSegment());
  ASSERT_NE(nullptr, held);
  // Kept in a variable so that the pointer stays readable throughout the loop: the record is to be
  // refused because the link does not hold this text, not because the memory is gone.
  const std::string stray = "http://stray.cn";
  struct Record {
    const char* what;
    intptr_t param;
    intptr_t data;
    bool opened;
  } records[] = {
      {"the link's own text", reinterpret_cast<intptr_t>(held->GetAddress().c_str()), held->GetId(), true},
      {"another text", reinterpret_cast<intptr_t>(stray.c_str()), held->GetId(), false},
      {"no sender", reinterpret_cast<intptr_t>(stray.c_str()), 0, false},
      {"no text", 0, held->GetId(), false},
  };
  for (const Record& r : records) {
    platform.opened.clear();
    // The param carries the address text as a pointer and the data the id of the link that sent
    // it; both must match for the address to open. Calling HandleEvent directly makes the result
    // visible without a tick.
    EventRecord e = MakeEventRecord(box->GetId(), kRichEventOpenUrl, r.param, r.data);
    box->HandleEvent(&e);
    EXPECT_EQ(r.opened ? 1u : 0u, platform.opened.size()) << r.what;
  }
}

TEST_F(RichInteractionTest, OpenTextLinkEventTakesOnlyTheBoxsOwnSegments) {
  RichTextBox* box = MakeBox(600, 100, 0x600);
  RichTextBox* other = MakeBox(600, 100, 0x600, 400, 500);
  other->InsertText("x");
  EventRecord e = MakeEventRecord(box->GetId(), kRichEventOpenTextLink,
                                  reinterpret_cast<intptr_t>(other->GetFirstSegment()));
  // The param is a live segment, but it belongs to the other box. A return of 0 shows that the
  // event was not taken.
  EXPECT_EQ(0, box->HandleEvent(&e));
  // The record's own address would be misread as a segment if the box followed the pointer before
  // checking that it owns it.
  e.param = reinterpret_cast<intptr_t>(&e);  // not a segment at all
  EXPECT_EQ(0, box->HandleEvent(&e));
  EXPECT_TRUE(platform.opened.empty());
}

TEST_F(RichInteractionTest, ANullEventRecordIsIgnored) {
  RichObject* object = new RichObject();
  rig->objects->AddObject(object, nullptr);
  SceneObject* receivers[] = {MakeBox(200, 100, 0x604), MakeEdit(200, 22, 0x2000, 400, 500), object};
  // The text box, the edit box and the embedded object must all answer 1 to a null record, without
  // reading it.
  for (SceneObject* r : receivers) EXPECT_EQ(1, r->HandleEvent(nullptr));
}

TEST_F(RichInteractionTest, HoverEntersAndLeavesLinks) {
  RichTextBox* box = MakeBox(600, 100, 0x600);
  box->InsertText("<url=http://a>  plain");
  RichSegment* link = box->GetFirstSegment();
  MoveTo(X(box, link, 2), Y(box, link));
  ASSERT_NE(0u, box->GetHoveredLinkId());
  // The box holds a single link, so the first entry of the map is the one under the pointer. An id
  // of 0 means that none is hovered.
  EXPECT_EQ(box->GetLinkMap().Entries().begin()->second, box->GetHoveredLinkId());
  RichSegment* plain = box->GetLastSegment();
  MoveTo(X(box, plain, 2), Y(box, plain));
  EXPECT_EQ(0u, box->GetHoveredLinkId());
}

// Each scenario leaves the caret, the selection or the hovered link on a
// segment, then frees it; ASan reports any later use.
TEST_F(RichInteractionTest, FreedSegmentsLeaveNoPointerBehind) {
  enum class Hold { kSelection, kHover, kCaret };
  enum class Free { kLineDropped, kClear, kDeleted };
  for (Hold hold : {Hold::kSelection, Hold::kHover, Hold::kCaret}) {
    for (Free free : {Free::kLineDropped, Free::kClear, Free::kDeleted}) {
      // The tens digit is what holds the segment and the units digit what frees it: 12 is a
      // hovered link whose segments are deleted.
      SCOPED_TRACE(int(hold) * 10 + int(free));
      // A chat-like box; the caret needs an editable one.
      RichTextBox* box = MakeBox(300, 60, hold == Hold::kCaret ? 0x4606 : 0x606, 400, 100);
      box->SetLineLimit(3);
      box->InsertText("<url=http://first>\n");
      box->InsertText("second\n");
      box->ScrollTo(0);
      RichSegment* first = box->GetFirstSegment();
      if (hold == Hold::kSelection) {
        Press(X(box, first, 1), Y(box, first));
        Drag(X(box, first, 20), Y(box, first));
        Release(X(box, first, 20), Y(box, first));
        ASSERT_EQ(first, box->GetSelectionStart());
      } else if (hold == Hold::kHover) {
        MoveTo(X(box, first, 2), Y(box, first));
        ASSERT_NE(0u, box->GetHoveredLinkId());
      } else {
        // The caret goes on the second segment, which all three ways of freeing take away.
        box->PlaceCaret(first->next);
      }
      RichSegment* survivor = nullptr;
      if (free == Free::kLineDropped && hold == Hold::kCaret) {
        // Two lines are complete, so lowering the limit to one drops the first at once, without an
        // insert.
        box->SetLineLimit(1);  // an editable box inserts at its caret
        survivor = box->GetFirstSegment();
        EXPECT_NE(first, survivor);
      } else if (free == Free::kLineDropped) {
        // Two completed lines plus these two make four against a limit of three, so the line with
        // the link goes.
        box->InsertText("third\n");
        box->InsertText("fourth\n");
        survivor = box->GetFirstSegment();
        EXPECT_NE(first, survivor);
      } else if (free == Free::kClear) {
        box->Clear();
      } else {
        // The range covers the first two segments, so the caret's own segment is among those freed
        // and the caret must move to the first one left.
        box->DeleteRange(box->GetFirstSegment(), box->GetFirstSegment()->next->next);
        survivor = box->GetFirstSegment();
      }
      // Either outcome will do, no selection or one that starts on a segment the box still has; a
      // pointer to a freed segment is neither.
      EXPECT_TRUE(box->GetSelectionStart() == nullptr || box->OwnsSegment(box->GetSelectionStart()));
      if (hold == Hold::kCaret && free != Free::kClear) {
        EXPECT_EQ(survivor, box->GetCaretSegment());
      }
      // Scrolling, redrawing and moving reach nothing freed.
      box->ScrollDown();
      box->ScrollUp();
      box->Draw(true);
      // Link text may remain under the first point, as after the deletion. The second point lies
      // to the right of all the text, so no link may be hovered after it.
      MoveTo(SceneX(box, 3), SceneY(box, 3));
      MoveTo(SceneX(box, 200), SceneY(box, 40));
      EXPECT_EQ(0u, box->GetHoveredLinkId());
      rig->objects->RemoveObject(box->GetId());
      // A tick after the removal lets work still queued for the box run while the box is gone.
      Tick();
    }
  }
}

TEST_F(RichInteractionTest, TheCompositionWindowFollowsTheCaret) {
  RichTextBox* box = MakeBox(300, 60, 0x4204);
  box->InsertText("abc");
  const std::vector<RichSegment*> s = Segments(box);
  // Points reported before now are dropped, so the last one recorded comes from PlaceCaret.
  platform.composition.clear();
  box->PlaceCaret(s[1]);
  ASSERT_FALSE(platform.composition.empty());
  const FakeRichTextPlatform::Point p = platform.composition.back();
  EXPECT_EQ(rig->core->GetWindow(), p.window);
  EXPECT_EQ(static_cast<int32_t>(box->GetCaretCanvas()->GetLeft()), p.x);
  EXPECT_EQ(static_cast<int32_t>(box->GetCaretCanvas()->GetTop()), p.y);
  EXPECT_EQ(SceneX(box, s[1]->x), p.x);
  // Focus loss hides the caret and moves it to the end.
  EventRecord lost = MakeEventRecord(box->GetId(), kEventFocusLost);
  box->HandleEvent(&lost);
  EXPECT_EQ(nullptr, box->GetCaretSegment());
  EXPECT_FALSE(box->GetCaretCanvas()->IsActive());
}

}  // namespace

namespace {

class RichScrollBarTest : public RichTextTest {};

TEST_F(RichScrollBarTest, TheBarShowsWhenTheContentOverflowsAndScrollsTheBox) {
  RichTextBox* box = MakeBox(200, 100, 0x205);
  ScrollBar* bar = box->GetVerticalBar();
  ASSERT_NE(nullptr, bar);
  EXPECT_EQ(200, box->GetTextViewWidth());
  EXPECT_FALSE(bar->IsActive());
  // The picture goes on the first line, and the box is scrolled back to 0 below, so that it is in
  // view when the bar appears and the text is laid out again.
  box->InsertText("<z=pic>\n");
  box->Draw(false);
  for (int i = 0; i < 30; ++i) box->InsertText("bar line\n");
  box->ScrollTo(0);
  box->Draw(false);
  EXPECT_TRUE(bar->IsActive());
  // The relayout for the bar leaves the shown picture its own size.
  SceneObject* picture = rig->objects->FindById(box->GetFirstSegment()->data);
  ASSERT_NE(nullptr, picture);
  EXPECT_EQ(16.0, picture->GetWidth());
  EXPECT_EQ(16, box->GetFirstSegment()->width);
  // The bar takes its width from the text view while it is shown, so lines wrap earlier than in
  // the full 200 pixels.
  EXPECT_EQ(200 - int32_t(bar->GetWidth()), box->GetTextViewWidth());
  EXPECT_EQ(double(box->GetContentHeight()), bar->GetTotal());
  EXPECT_EQ(100.0, bar->GetPage());
  // The bar's position report scrolls the box.
  const double report[3] = {70.0, 100.0, double(box->GetContentHeight())};
  EventRecord e = MakeEventRecord(box->GetId(), 19840362, reinterpret_cast<intptr_t>(report));
  box->HandleEvent(&e);
  EXPECT_EQ(70, box->GetScrollY());
  // The bar's position is checked after a draw, once the box has scrolled to 70.
  box->Draw(true);
  EXPECT_EQ(70.0, bar->GetPosition());
  // Emptied, the bar hides and the view takes its room back.
  box->Clear();
  // The draw after Clear is the point at which the bar is expected to be hidden and the view to be
  // 200 wide again.
  box->Draw(false);
  EXPECT_FALSE(bar->IsActive());
  EXPECT_EQ(200, box->GetTextViewWidth());
}

}  // namespace
