// Tooltips and list menus on a real core: sizes, placement at the screen's
// edges, fade in on enter and hide on leave; menu layout, focus loss,
// lookups, the hover drawing, items enabled by where their clicks go and a
// subclass that walks the item chain.
#include <cmath>
#include <cstring>

#include "engine/widgets/ListMenu.h"
#include "engine/widgets/ListMenuItem.h"
#include "engine/widgets/ToolTip.h"
#include "engine/widgets/WidgetEvents.h"
#include "tests/engine_widgets/WidgetFixture.h"

namespace {

class ToolTipTest : public WidgetTest {
 protected:
  // An interactive canvas of 40 x 20 centred at (x, y).
  CanvasObject* Target(double x, double y) {
    CanvasObject* t = dynamic_cast<CanvasObject*>(owner->CreateCanvas(40, 20, 0x808080));
    // The tooltip reacts to the pointer entering and leaving its target, so the target has to take
    // part in pointer handling.
    t->SetInteractive(true);
    Show(t, x, y);
    return t;
  }
  ToolTip* Tip(SceneObject* target, const char* text, uint32_t maxWidth = 120) {
    ToolTip* tip = Make<ToolTip>();
    tip->AttachTo(target, text, maxWidth);
    return tip;
  }
};

// Text is measured at 6 pixels a character, half of size 12, and 6 are added for the frame: "abcd"
// gives 24 + 6 = 30. The maximum limits the text alone, so the long text of 23 characters, 138
// pixels, is cut to 50 and the tip is 56 wide.
TEST_F(ToolTipTest, WidthFollowsTheTextUpToTheMaximum) {
  CanvasObject* t = Target(500, 300);
  struct Case {
    const char* text;
    uint32_t maxWidth;
    double width;
  } cases[] = {{"abcd", 120, 4 * 12 / 2 + 6}, {"a longer text than fits", 50, 56}, {"", 120, 6}};
  for (const Case& c : cases) {
    ToolTip* tip = Tip(t, c.text, c.maxWidth);
    ASSERT_NE(nullptr, tip->GetCanvas());
    EXPECT_EQ(c.width, tip->GetWidth()) << c.text;
    EXPECT_EQ(int32_t(c.width), tip->GetCanvas()->GetPixelWidth()) << c.text;
    EXPECT_EQ(CanvasObject::ToPixel(kToolTipBorderColor, 0xFF00FF), CanvasArgb(tip->GetCanvas(), 0, 0));
  }
}

TEST_F(ToolTipTest, ShowsAboveItsTargetOnEnterAndHidesOnLeave) {
  CanvasObject* t = Target(500, 300);
  ToolTip* tip = Tip(t, "abcd");
  Tick();
  EXPECT_FALSE(tip->IsActive());
  MoveTo(500, 300);
  ASSERT_TRUE(tip->IsActive());
  const double w = tip->GetWidth(), h = tip->GetHeight();
  // The tip for "abcd" is 30 wide, so its centre lands at 500 + 15 = 515. The target is 20 high
  // around y = 300, which puts its top at 290. Positions are truncated to whole pixels.
  EXPECT_EQ(std::trunc(500 + w / 2), tip->GetX());  // left edge on the centre line
  EXPECT_EQ(std::trunc(290 - h / 2), tip->GetY());  // bottom on the target's top
  // Checked right after the enter, while the fade still runs; the later check finds it finished.
  EXPECT_LT(tip->GetAlpha(), 1.0);
  RunFor(300);
  EXPECT_EQ(1.0, tip->GetAlpha());
  EXPECT_GT(tip->GetZ(), t->GetZ());
  MoveTo(700, 500);
  EXPECT_FALSE(tip->IsActive());
}

// Unclamped, the first tip would run from 990 to 990 + 54 = 1044 on a screen 1000 wide, so it is
// pushed left until its right edge is at 1000. The second target's top is at 5 - 10 = -5, so its
// tip is pushed down until its own top is at 0.
TEST_F(ToolTipTest, StaysOnTheScreenAtTheRightAndTopEdges) {
  ToolTip* right = Tip(Target(990, 300), "abcdefgh");
  ToolTip* top = Tip(Target(300, 5), "abcd");
  MoveTo(990, 300);
  EXPECT_EQ(std::trunc(1000 - right->GetWidth() / 2), right->GetX());
  EXPECT_LE(right->GetRight(), 1000.0);
  MoveTo(300, 5);
  EXPECT_EQ(std::trunc(top->GetHeight() / 2), top->GetY());
  EXPECT_GE(top->GetTop(), 0.0);
}

TEST_F(ToolTipTest, ActivateWithoutATargetOnlyShows) {
  ToolTip* tip = Tip(Target(500, 300), "abcd");
  tip->MoveTo(123, 45);
  // Sent by hand without a target id: the tip becomes active but keeps the place it was moved to.
  EventRecord show = MakeEventRecord(tip->GetId(), kEventActivate);
  tip->HandleEvent(&show);
  EXPECT_TRUE(tip->IsActive());
  EXPECT_EQ(123.0, tip->GetX());
  EventRecord gone = MakeEventRecord(tip->GetId(), kEventActivate, 987654);  // no such object
  tip->HandleEvent(&gone);
  EXPECT_EQ(123.0, tip->GetX());
  // A null target attaches nothing.
  ToolTip* loose = Make<ToolTip>();
  loose->AttachTo(nullptr, "x", 100);
  // The width is still 10. Had "x" been measured, it would be 6 + 6 = 12.
  EXPECT_EQ(10.0, loose->GetWidth());
}

// A menu that unlinks items from its chain, as the game's menus do.
class PhraseMenu : public ListMenu {
 public:
  // Takes the first item with this caption out of the chain and returns false if there is none.
  // The item is hidden, not destroyed. Hiding it here is needed because Layout works on the chain,
  // which no longer holds it.
  bool Unlink(const char* caption) {
    ListMenuItem* prev = nullptr;
    for (ListMenuItem* it = first_; it; prev = it, it = it->GetNext()) {
      if (it->GetCaption() != caption) continue;
      if (prev) {
        // prev is null only while the walk is at the head, in which case first_ itself has to move
        // on.
        prev->SetNext(it->GetNext());
      } else {
        first_ = it->GetNext();
      }
      it->Deactivate();
      Layout();
      return true;
    }
    return false;
  }
  int32_t Width() const { return itemWidth_; }
};

class ListMenuTest : public WidgetTest {
 protected:
  PhraseMenu* Menu() {
    PhraseMenu* m = Make<PhraseMenu>();
    m->Create(80, 20, 12, 0xC0C0C0);
    for (const char* text : {"Open", "Save", "Close"}) {
      // The code depends on the caption's length: "Open" and "Save" share 80000154 and "Close"
      // gets 80000155. The EnableItems test relies on that shared code.
      const EventRecord click = MakeEventRecord(owner->GetId(), 80000150 + uint32_t(std::strlen(text)));
      m->AddItem(text, &click, 0x000000);
    }
    Show(m, 400, 300);
    Tick();
    return m;
  }
};

// Height is 3 x 20 + 2 x 2 = 64 and width 80 + 2 x 2 = 84. Centred on y = 300 the menu's top is
// 268, so the item centres are at 280, 300 and 320.
TEST_F(ListMenuTest, ThreeItemsOfTwentyWithMarginTwoAreSixtyFourHigh) {
  PhraseMenu* m = Menu();
  EXPECT_EQ(84.0, m->GetWidth());
  EXPECT_EQ(64.0, m->GetHeight());
  EXPECT_EQ(64, m->GetCanvas()->GetPixelHeight());
  EXPECT_EQ(CanvasObject::ToPixel(0, 0xFF00FF), CanvasArgb(m->GetCanvas(), 0, 0));
  const double top = m->GetTop();
  for (int i = 0; i < 3; ++i) {
    ListMenuItem* item = m->GetItem(i);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(std::trunc(top + 10 + 2) + 20 * i, item->GetY()) << i;
    EXPECT_TRUE(item->IsActive());
    EXPECT_GT(item->GetZ(), m->GetZ());
  }
  EXPECT_EQ(nullptr, m->GetItem(3));
  EXPECT_EQ(nullptr, m->GetItem(-1));
  EXPECT_EQ(m->GetItem(1), m->FindItem("Save"));
  EXPECT_EQ(nullptr, m->FindItem("Sav"));   // a prefix is not the caption
  EXPECT_EQ(nullptr, m->FindItem("Saved"));
  Click(400, static_cast<int32_t>(m->GetItem(2)->GetY()));
  EXPECT_EQ(1u, owner->Count(80000155));  // "Close"
}

TEST_F(ListMenuTest, HoveredItemIsBoldTintedAndFramed) {
  PhraseMenu* m = Menu();
  ListMenuItem* item = m->GetItem(0);
  CanvasObject* c = item->GetCanvas();
  FontDesc font;
  EXPECT_EQ(400, c->GetFontDesc(&font)->weight);
  EXPECT_EQ(0xFFFFFFFFu, CanvasArgb(c, 1, 1));
  MoveTo(400, static_cast<int32_t>(item->GetY()));
  EXPECT_EQ(700, c->GetFontDesc(&font)->weight);
  EXPECT_EQ(CanvasObject::ToPixel(kMenuHoverBorder, 0xFF00FF), CanvasArgb(c, 0, 0));
  // White tinted a fifth of the way towards blue: k = 51.
  EXPECT_EQ(0xFFCBCBFEu, CanvasArgb(c, 1, 1));
  Press(400, static_cast<int32_t>(item->GetY()));
  // The hover tint gives 255 x 204 >> 8 = 203 for red and green and 254 for blue. Inverting each
  // byte gives 52, 52 and 1, which is 0x343401, with alpha unchanged.
  EXPECT_EQ(0xFF343401u, CanvasArgb(c, 1, 1));  // inverted
  item->SetEnabled(false);
  EXPECT_DOUBLE_EQ(0.3, c->GetAlpha());
}

TEST_F(ListMenuTest, FocusLossClosesTheMenu) {
  PhraseMenu* m = Menu();
  // The menu must hold the focus before it can lose it. Settle runs between the two changes so
  // that the first one has taken effect.
  owner->SetFocusObject(m->GetId());
  Settle();
  EXPECT_TRUE(m->IsActive());
  owner->SetFocusObject(0);
  Settle();
  EXPECT_FALSE(m->IsActive());
  EXPECT_FALSE(m->GetItem(0)->IsActive());
}

TEST_F(ListMenuTest, EnableItemsMatchesTheTargetAndCodeOfEachItemsClick) {
  PhraseMenu* m = Menu();  // "Open" and "Save" send 80000154, "Close" 80000155
  Recorder* other = Make<Recorder>();
  // The recorder stamps what it receives with the fixture's tick counter, so it needs the pointer.
  other->tick = &ticks;
  const EventRecord elsewhere = MakeEventRecord(other->GetId(), 80000154);
  ASSERT_NE(nullptr, m->AddItem("Other", &elsewhere, 0x000000));
  const uint32_t own = owner->GetId();
  struct Case {
    uint32_t target, code;
    bool enabled;
    bool interactive[4];  // Open, Save, Close, Other afterwards
  } cases[] = {
      {own, 80000154, false, {false, false, true, true}},  // both of the code, not the other target's
      {other->GetId(), 80000155, false, {false, false, true, true}},  // no item goes there
      {other->GetId(), 80000154, false, {false, false, true, false}},
      {own, 80000155, false, {false, false, false, false}},
      {own, 80000154, true, {true, true, false, false}},
  };
  // The cases share one menu and build on each other: each row lists the state left by all rows up
  // to it, so their order matters.
  for (const Case& c : cases) {
    m->EnableItems(c.target, c.code, c.enabled);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(c.interactive[i], m->GetItem(i)->IsInteractive()) << c.code << " " << c.enabled << " item " << i;
    }
  }
  // A disabled item's click sends nothing; an enabled one's is sent.
  Click(400, static_cast<int32_t>(m->GetItem(2)->GetY()));
  // The last row enabled "Open" again but left "Close" disabled since the row before, hence one
  // record of 80000154 and none of 80000155.
  Click(400, static_cast<int32_t>(m->GetItem(0)->GetY()));
  EXPECT_EQ(0u, owner->Count(80000155));
  EXPECT_EQ(1u, owner->Count(80000154));
}

TEST_F(ListMenuTest, SubclassWalksAndUnlinksTheChain) {
  PhraseMenu* m = Menu();
  EXPECT_EQ(80, m->Width());
  // The three removals cover a middle item, the head with a follower, and the only item left.
  // After the first, two items remain and the height is 2 x 20 + 4 = 44.
  EXPECT_TRUE(m->Unlink("Save"));
  EXPECT_EQ(44.0, m->GetHeight());
  EXPECT_EQ("Close", m->GetItem(1)->GetCaption());
  EXPECT_TRUE(m->Unlink("Open"));
  EXPECT_TRUE(m->Unlink("Close"));
  EXPECT_FALSE(m->IsActive());  // no items: hidden
  EXPECT_FALSE(m->Unlink("Close"));
}

}  // namespace
