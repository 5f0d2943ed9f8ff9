// The phrase menu on the real view: its size and entry places for the
// eight dialect phrases, a menu without entries, the entries' looks under
// real pointer input, and the click that reaches the view.
#include <gtest/gtest.h>

#include "engine/core/picture/CanvasObject.h"
#include "table/view/ChatTables.h"
#include "table/view/CVoiceMenu.h"
#include "tests/table_view/ViewFixture.h"

namespace {

class VoiceMenuTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    StartTable();
    SetViewArea(0, 0, 1600, 900);
  }
  // Collects the colours row by row, so the pixel at (x, y) has index y * width + x. The press
  // test relies on this order when it looks up single pixels.
  static std::vector<uint32_t> Pixels(const CanvasObject* c) {
    std::vector<uint32_t> px;
    for (int32_t y = 0; y < c->GetPixelHeight(); ++y) {
      for (int32_t x = 0; x < c->GetPixelWidth(); ++x) px.push_back(c->GetPixel(x, y));
    }
    return px;
  }
};

TEST_F(VoiceMenuTest, EightPhrasesMakeA200By222Menu) {
  CVoiceMenu* menu = MakePhraseMenu(view);
  ASSERT_NE(menu, nullptr);
  // MakePhraseMenu hands the menu over hidden; the caller has to place and activate it.
  EXPECT_FALSE(menu->IsActive());
  menu->MoveTo(700, 400);
  menu->Activate();
  menu->Refresh();
  CanvasObject* body = menu->GetCanvas();
  EXPECT_EQ(200, body->GetPixelWidth());
  EXPECT_EQ(222, body->GetPixelHeight());
  EXPECT_DOUBLE_EQ(200.0, body->GetWidth());
  EXPECT_DOUBLE_EQ(222.0, body->GetHeight());
  int32_t k = 0;
  for (ListMenuItem* item = menu->GetFirstItem(); item != nullptr; item = item->GetNext(), ++k) {
    const std::string expected = std::string("  ") + kDialectChatPhrases[k];
    EXPECT_EQ(expected, item->GetCaption());
    // Entries lie 20 pixels apart, measured from the top of the body: the first at 57 and the
    // eighth at 57 + 7 * 20 = 197, inside the height of 222.
    EXPECT_DOUBLE_EQ(57.0 + 20 * k, item->GetY() - body->GetTop()) << k;
    EXPECT_DOUBLE_EQ(101.0, item->GetX() - body->GetLeft()) << k;
    EXPECT_EQ(view->GetId(), item->GetClickRecord().target);
    EXPECT_EQ(kEvPhraseChosen, item->GetClickRecord().code);
    // A click carries the entry's index, which ties it to the phrase at the same place in
    // kDialectChatPhrases. Reordering one without the other would choose the wrong phrase.
    EXPECT_EQ(k, item->GetClickRecord().param);
  }
  EXPECT_EQ(8, k);
}

TEST_F(VoiceMenuTest, AMenuWithoutEntriesStaysHidden) {
  CVoiceMenu* menu = new CVoiceMenu();
  view->Attach(menu);
  menu->Create(173, 20, 12, 0xFF00FF);
  // Activated on purpose: Layout must hide a menu without entries even after it was switched on.
  menu->Activate();
  menu->Layout();
  EXPECT_FALSE(menu->IsActive());
}

TEST_F(VoiceMenuTest, EntriesLightUpAndInvertWhilePressed) {
  CVoiceMenu* menu = MakePhraseMenu(view);
  ASSERT_NE(menu, nullptr);
  menu->MoveTo(700, 400);
  menu->Activate();
  menu->Refresh();
  Settle();
  ListMenuItem* entry = menu->GetItem(3);
  ASSERT_NE(entry, nullptr);
  CanvasObject* caption = entry->GetCanvas();
  const auto normal = Pixels(caption);
  // An entry at rest is drawn at alpha 0.6 and rises to 1.0 under the pointer.
  EXPECT_NEAR(0.6, caption->GetAlpha(), 1e-9);
  const int32_t x = static_cast<int32_t>(entry->GetX());
  const int32_t y = static_cast<int32_t>(entry->GetY());
  input->OnMouseMove(x, y, 0);
  Settle();
  const auto hover = Pixels(caption);
  EXPECT_NE(normal, hover);
  EXPECT_DOUBLE_EQ(1.0, caption->GetAlpha());
  input->OnLButtonDown(x, y, 1);
  Settle();
  const auto pressed = Pixels(caption);
  ASSERT_EQ(hover.size(), pressed.size());
  size_t inverted = 0, opaque = 0;
  for (int32_t py = 0; py < caption->GetPixelHeight(); ++py) {
    for (int32_t px = 0; px < caption->GetPixelWidth(); ++px) {
      const size_t i = size_t(py) * caption->GetPixelWidth() + px;
      // Fully transparent pixels are left out, and the count of the others is checked to be above
      // zero, so a blank caption cannot pass.
      if (caption->GetPixelAlpha(px, py) == 0) continue;
      ++opaque;
      // The mask keeps the comparison to the 24 colour bits. For example, a hover colour of
      // 0x112233 must become 0xEEDDCC while pressed.
      inverted += pressed[i] == (~hover[i] & 0xFFFFFF);
    }
  }
  EXPECT_GT(opaque, 0u);
  EXPECT_EQ(opaque, inverted);
  input->OnMouseMove(x, y, 1);
  input->OnLButtonUp(x, y, 0);
  Settle();
  // The pointer is still over the entry after the release, so the hover look returns and not the
  // resting one.
  EXPECT_EQ(hover, Pixels(caption));
}

}  // namespace
