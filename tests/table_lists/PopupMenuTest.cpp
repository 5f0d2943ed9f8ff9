// The pop-up menu on the real scene: its size and item places, the item
// looks read back from their canvases (emphasis, hover, the inverted
// press, the disabled fade, the icon column), clicks through the input
// module, and the look-ups.
#include "engine/core/picture/CanvasObject.h"
#include "table/frame/PopupMenu.h"
#include "tests/table_lists/ListFixture.h"

namespace {

// The hover background used until SetItemBackgrounds is called. A press without a pressed colour
// is expected to show 0xFFFFFF - 0xCBDADC = 0x342523; as no channel exceeds 0xFF, the subtraction
// never borrows from its neighbour.
constexpr uint32_t kHoverBack = 0xCBDADC;

// The blitter rounds a channel by at most a unit.
::testing::AssertionResult Near(uint32_t want, uint32_t got) {
  // Channels are compared one by one, because a difference of 1 in the top channel would count as
  // 65536 in the whole number. A difference of 2 passes and 3 fails; bits above the 24 colour bits
  // are ignored.
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = int((want >> shift) & 0xFF) - int((got >> shift) & 0xFF);
    if (d < -2 || d > 2) return ::testing::AssertionFailure() << std::hex << got << " is not " << want;
  }
  return ::testing::AssertionSuccess();
}

// Builds one shown menu of eight items for each test. Item i sends code 2000 + i to the recorder,
// so a test reads owner->codes to learn which items fired.
class PopupMenuTest : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    // Start comes before the rest because the menu is attached to the frame it provides.
    Start();
    owner = MakeRecorder();
    menu = new PopupMenu();
    frame->Attach(menu);
    menu->Create(162, 30, 12, 0xF0F0F0);
    menu->SetZ(60000);
    for (int i = 0; i < 8; ++i) {
      const EventRecord click = MakeEventRecord(owner->GetId(), 2000 + i);
      captions.push_back("item" + std::to_string(i));
      // The last argument is the emphasis: odd items have it and even ones do not, so items 0 and
      // 1 can be compared.
      menu->AddItem(captions.back().c_str(), &click, 0, 0, i % 2 == 1);
    }
    menu->MoveTo(400, 400);
    menu->Activate();
    menu->Refresh();
    Settle();
  }
  CanvasObject* ItemCanvas(int i) const { return menu->GetItem(i)->GetCanvas(); }
  // GetX and GetY give the middle of an item, so a press at these whole pixels lands well inside
  // it.
  int32_t ItemX(int i) const { return static_cast<int32_t>(menu->GetItem(i)->GetX()); }
  int32_t ItemY(int i) const { return static_cast<int32_t>(menu->GetItem(i)->GetY()); }

  EventRecorder* owner = nullptr;
  PopupMenu* menu = nullptr;
  std::vector<std::string> captions;
};

// A border of 2 pixels runs round the items: 162 + 2 × 2 = 166 and 8 × 30 + 2 × 2 = 244. The first
// middle is therefore at 2 + 81 = 83 and 2 + 15 = 17. The caption look-up needs the whole text, so
// "item" finds nothing.
TEST_F(PopupMenuTest, EightItemsOf162By30MakeA166By244Menu) {
  EXPECT_DOUBLE_EQ(166, menu->GetWidth());
  EXPECT_DOUBLE_EQ(244, menu->GetHeight());
  EXPECT_DOUBLE_EQ(menu->GetLeft() + 83, menu->GetItem(0)->GetX());
  EXPECT_DOUBLE_EQ(menu->GetTop() + 17, menu->GetItem(0)->GetY());
  EXPECT_DOUBLE_EQ(menu->GetTop() + 17 + 7 * 30, menu->GetItem(7)->GetY());
  EXPECT_EQ(nullptr, menu->GetItem(8));
  EXPECT_EQ(menu->GetItem(3), menu->FindItemByCaption("item3"));
  EXPECT_EQ(nullptr, menu->FindItemByCaption("item"));
  EXPECT_EQ(8, menu->CountItems());
}

TEST_F(PopupMenuTest, EmphasisDrawsBoldAndSpaced) {
  FontDesc plain, bold;
  ItemCanvas(0)->GetFontDesc(&plain);
  ItemCanvas(1)->GetFontDesc(&bold);
  EXPECT_EQ(400, plain.weight);
  EXPECT_EQ(0, plain.pitch);
  EXPECT_EQ(600, bold.weight);
  EXPECT_EQ(1, bold.pitch);
  // The normal background of every item.
  EXPECT_EQ(0xF0F0F0u, ItemCanvas(0)->GetPixel(150, 2));
}

TEST_F(PopupMenuTest, APressWithoutPressedColourInvertsTheHoverPicture) {
  MoveTo(ItemX(2), ItemY(2));
  EXPECT_EQ(kHoverBack, ItemCanvas(2)->GetPixel(150, 2));
  input->OnLButtonDown(ItemX(2), ItemY(2), 1);
  Settle();
  EXPECT_EQ(0xFFFFFFu - kHoverBack, ItemCanvas(2)->GetPixel(150, 2));
  input->OnLButtonUp(ItemX(2), ItemY(2), 0);
  Settle();
  EXPECT_EQ((std::vector<uint32_t>{2002}), owner->codes);
  EXPECT_EQ(kHoverBack, ItemCanvas(2)->GetPixel(150, 2)) << "hover again after the click";
}

// The colours are given in the order normal, hover, pressed, and must reach items that already
// exist.
TEST_F(PopupMenuTest, APressedColourIsUsedWhenGiven) {
  menu->SetItemBackgrounds(0xEEEEEE, 0x00FF00, 0x0000FF);
  MoveTo(ItemX(4), ItemY(4));
  EXPECT_EQ(0x00FF00u, ItemCanvas(4)->GetPixel(150, 2));
  input->OnLButtonDown(ItemX(4), ItemY(4), 1);
  Settle();
  EXPECT_EQ(0x0000FFu, ItemCanvas(4)->GetPixel(150, 2));
  input->OnLButtonUp(ItemX(4), ItemY(4), 0);
  Settle();
  // The pointer was never on item 5, so it shows the new normal colour.
  EXPECT_EQ(0xEEEEEEu, ItemCanvas(5)->GetPixel(150, 2));
}

TEST_F(PopupMenuTest, ADisabledItemFadesAndSendsNothing) {
  menu->EnableByEvent(owner->GetId(), 2003, false);
  // No item carries 9999, so this call must change nothing; the alpha of item 2 is read for that
  // reason.
  menu->EnableByEvent(owner->GetId(), 9999, false);
  Settle();
  EXPECT_DOUBLE_EQ(0.3, ItemCanvas(3)->GetAlpha());
  EXPECT_DOUBLE_EQ(1.0, ItemCanvas(2)->GetAlpha());
  Click(ItemX(3), ItemY(3));
  EXPECT_TRUE(owner->codes.empty());
  menu->EnableByEvent(owner->GetId(), 2003, true);
  Settle();
  EXPECT_DOUBLE_EQ(1.0, ItemCanvas(3)->GetAlpha());
  Click(ItemX(3), ItemY(3));
  EXPECT_EQ((std::vector<uint32_t>{2003}), owner->codes);
}

TEST_F(PopupMenuTest, SeparatorAndIconColumn) {
  // A 48-pixel icon is drawn 24 x 24, centred in the 40-pixel column:
  // from (8, 3) to (31, 26).
  auto* icon = static_cast<CanvasObject*>(frame->CreateCanvas(48, 48, 0x0000FF));
  ImageInfo picture;
  icon->GetImageInfo(&picture);
  PopupMenuItem* item = menu->GetItem(6);
  item->SetIcon(picture);
  EXPECT_EQ(24, item->GetIconSize());
  item->SetSeparator(true);
  CanvasObject* c = item->GetCanvas();
  EXPECT_TRUE(Near(0x0000FF, c->GetPixel(8, 3)));
  EXPECT_TRUE(Near(0x0000FF, c->GetPixel(31, 26)));
  // These two points lie just outside the icon, one left of it and one past its bottom right
  // corner, so together with the two above they pin its edges.
  EXPECT_TRUE(Near(0xF0F0F0, c->GetPixel(7, 3)));
  EXPECT_TRUE(Near(0xF0F0F0, c->GetPixel(32, 27)));
  // The two-tone line 4 pixels in from each side.
  EXPECT_EQ(0xA0A0A0u, c->GetPixel(10, 28));
  EXPECT_EQ(0xFFFFFFu, c->GetPixel(10, 29));
  EXPECT_EQ(0xF0F0F0u, c->GetPixel(2, 28));
  // The colours change after the line was drawn, and the test calls no Refresh: the item has to
  // repaint itself in the canvas c already points to.
  menu->SetSeparatorColours(0x112233, 0x445566);
  EXPECT_EQ(0x112233u, c->GetPixel(10, 28));
  EXPECT_EQ(0x445566u, c->GetPixel(10, 29));
  // A small icon keeps its height.
  picture.height = 16;
  // The drawn size is the picture's height, capped at 24: 48 gives 24 and 16 stays 16.
  item->SetIcon(picture);
  EXPECT_EQ(16, item->GetIconSize());
}

TEST_F(PopupMenuTest, CaptionsCentreByTheirBytes) {
  menu->CentreCaptions();
  // (162 − 12 × 5 × 0.5) × 0.5 = 66.
  EXPECT_EQ(66, menu->GetItem(0)->GetCaptionOffset());
  // SetCaptionOffset returns the offset in force after the call, hence still 66 here and 12 below.
  EXPECT_EQ(66, menu->GetItem(0)->SetCaptionOffset(0)) << "an offset of 0 or less is refused";
  EXPECT_EQ(12, menu->GetItem(0)->SetCaptionOffset(12));
}

TEST_F(PopupMenuTest, TheMenuHidesWhenItLosesTheFocus) {
  // The menu must hold the focus first, otherwise there is none to lose.
  frame->SetFocusObject(menu->GetId());
  Settle();
  EXPECT_TRUE(menu->IsActive());
  auto* other = static_cast<CanvasObject*>(frame->CreateCanvas(20, 20, 0));
  other->SetFocusable(true);
  other->Activate();
  frame->SetFocusObject(other->GetId());
  Settle();
  EXPECT_FALSE(menu->IsActive());
}

// This menu has no frame and Create was never called, so both calls must cope without a scene or a
// last item.
TEST(PopupMenuEmpty, AMenuWithoutItemsMarksNothing) {
  PopupMenu menu;
  EXPECT_FALSE(menu.MarkLastSeparator());
  EXPECT_EQ(nullptr, menu.GetItem(0));
}

}  // namespace
