// The amount inputs: the digits-only edit, the framed input, the drop combo
// with its recent texts, and the amounts' text and list.
#include <cstring>

#include "engine/core/picture/CanvasObject.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ListMenuItem.h"
#include "table/dialogs/safebox/AmountInput.h"
#include "table/dialogs/safebox/DropCombo.h"
#include "table/dialogs/safebox/NumberEdit.h"
#include "table/dialogs/safebox/RecentAmounts.h"
#include "tests/table_safebox/SafeBoxFixture.h"

namespace {

// Key code and character are set separately so that a test can pair them freely, such as key '5'
// with '%' for shift+5. Every other field is zeroed first, so no stray input reaches the edit.
InputState Typed(uint32_t key, char c) {
  InputState in;
  std::memset(&in, 0, sizeof in);
  in.lastKeyDown = key;
  in.lastChar[0] = c;
  return in;
}

// Leading spaces are skipped and reading stops at the first other non-digit after an optional
// minus: "  42x" gives 42, while "x42" gives 0 because no digit leads. Values outside int32_t are
// held at its limits instead of wrapping.
TEST(AmountText, DecimalValueOfTheLeadingDigits) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"", 0},          {"500", 500},   {"  42x", 42},     {"x42", 0},
      {"-7", -7},       {"00012", 12},  {"99999999", 99999999},
      {"99999999999", INT32_MAX},       {"-99999999999", INT32_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value, AmountFromText(c.text)) << c.text;
}

// Format puts a bar after each amount, the last one too, and Load reads that same form. Loading
// drops "0" and "abc" but keeps the order of the rest, oldest first.
TEST(RecentAmountsList, KeepsTheNewestSixWithoutZerosOrRepeats) {
  RecentAmounts r;
  r.Load("100|0|500|abc|2000|");
  EXPECT_EQ((std::vector<int32_t>{100, 500, 2000}), r.Items());
  EXPECT_EQ("100|500|2000|", r.Format());
  // A hand-edited key with more than six: the newest six stay.
  r.Load("1|2|3|4|5|6|7|8|");
  EXPECT_EQ((std::vector<int32_t>{3, 4, 5, 6, 7, 8}), r.Items());
  // A repeat returns false and does not move to the newest end: 5 keeps its place between 4 and 6.
  // A new amount returns true, and with six already held it pushes out the front one, here 3.
  EXPECT_FALSE(r.Remember(5));
  EXPECT_EQ("3|4|5|6|7|8|", r.Format());
  EXPECT_TRUE(r.Remember(9));
  EXPECT_EQ("4|5|6|7|8|9|", r.Format());
  r.Load("");
  EXPECT_TRUE(r.Items().empty());
}

class AmountInputTest : public SafeBoxTest {
 protected:
  // Returns the inner edit, which most tests work on; the framed input around it stays reachable
  // through inputs.back(). A max of 0 sets no limit that cuts the text, as the bold test relies
  // on.
  NumberEdit* MakeEdit(int32_t max) {
    auto* input = new AmountInput();
    bar->Attach(input);
    input->SetMaxLength(max);
    input->MoveTo(300, 300);
    input->Activate();
    inputs.push_back(input);
    return input->GetEdit();
  }
  std::vector<AmountInput*> inputs;
};

// Neither the key nor the character is enough alone: key '5' with '%' is refused although the key
// is a digit key. The expected texts build on each other, so the order of the cases matters.
TEST_F(AmountInputTest, OnlyDigitKeysTypeAndOnlyWithTheKeysFlag) {
  NumberEdit* edit = MakeEdit(8);
  ASSERT_NE(nullptr, edit);
  const struct {
    uint32_t key;
    char c;
    const char* after;
  } keys[] = {
      {'5', '5', "5"},  {0x63, '3', "53"},  // keypad 3
      {'A', 'a', "53"}, {0xBD, '-', "53"},
      {'5', '%', "53"},  // shift+5 types no digit
  };
  for (const auto& k : keys) {
    InputState in = Typed(k.key, k.c);
    edit->OnChar(&in);
    EXPECT_EQ(k.after, edit->Text()) << k.key;
  }
  // Only the keys bit is cleared, the other defaults stay. Without it both paths are dead: OnChar
  // ignores the 7 and OnKeyDown ignores backspace, so "53" survives both.
  edit->SetEditFlags(kNumberEditDefault & ~uint32_t(kNumberEditKeys));
  InputState seven = Typed('7', '7');
  edit->OnChar(&seven);
  InputState back = Typed(0x08, 0);
  edit->OnKeyDown(&back);
  EXPECT_EQ("53", edit->Text());
  // The program still fills it (the key pad's display).
  edit->InsertText("9");
  EXPECT_EQ("539", edit->Text());
}

// Focus empties the edit only while a hint is shown. The second SetFocus finds typed text and must
// leave "42" alone.
TEST_F(AmountInputTest, TheFocusClearsAShownHintAndKeepsTypedText) {
  NumberEdit* edit = MakeEdit(8);
  edit->ShowHint("100", 0x808080);
  ASSERT_TRUE(edit->IsHintShown());
  edit->SetFocus();
  EXPECT_FALSE(edit->IsHintShown());
  EXPECT_EQ("", edit->Text()) << "the hint would be typed on";
  edit->InsertText("42");
  edit->SetFocus();
  EXPECT_EQ("42", edit->Text());
}

// Typing and inserting treat the limit differently: OnChar refuses the character that would exceed
// it, while InsertText takes the new text and then cuts.
TEST_F(AmountInputTest, TheMaximumCutsBeforeTheCaretNotAtTheEnd) {
  NumberEdit* edit = MakeEdit(8);
  for (char c : std::string("123456789")) {
    InputState in = Typed(static_cast<uint32_t>(c), c);
    edit->OnChar(&in);
  }
  EXPECT_EQ("12345678", edit->Text()) << "a ninth digit is refused";

  // A paste in the middle that overflows loses what came before the caret,
  // so the text after the caret stays whole.
  edit->Clear();
  edit->InsertText("123456");
  edit->SetFocus();
  edit->CaretLeft();
  edit->CaretLeft();  // caret between 4 and 5
  // The insert makes "1234abc56", nine characters with the caret after c. One is too many, so the
  // c just before the caret goes and "56" stays whole.
  edit->InsertText("abc");
  EXPECT_EQ("1234ab56", edit->Text());

  // With the caret at the start nothing before it can go: the loop ends.
  edit->Clear();
  edit->InsertText("12345678");
  EXPECT_EQ("12345678", edit->Text());
}

TEST_F(AmountInputTest, BoldInsertsAreWrappedPlainOnesAreNot) {
  NumberEdit* edit = MakeEdit(0);
  edit->InsertText("12");
  ASSERT_NE(nullptr, edit->GetFirstSegment());
  // The flags are copied out before Clear, since the segment may not outlive it. The second insert
  // runs with kNumberEditKeys alone, so the bold bit is off.
  const uint32_t boldFlags = edit->GetFirstSegment()->flags;
  edit->Clear();
  edit->SetEditFlags(kNumberEditKeys);
  edit->InsertText("12");
  ASSERT_NE(nullptr, edit->GetFirstSegment());
  EXPECT_NE(boldFlags, edit->GetFirstSegment()->flags) << "bold and plain look alike";
  EXPECT_EQ("12", edit->Text());
}

TEST_F(AmountInputTest, SizesAndTheFrameFill) {
  MakeEdit(8);
  AmountInput* input = inputs.back();
  ImageInfo image;
  bar->GetResource(&image, "InputBoxBkg", 0);
  ASSERT_NE(nullptr, image.record);
  input->SetSize(90, 30);
  EXPECT_EQ(90, input->GetInputWidth());
  // A negative width means keep the current one, so 90 stays. Zero, further down, means the width
  // of the background picture, which is why the picture is looked up first.
  input->SetSize(-1, 30);
  EXPECT_EQ(90, input->GetInputWidth());
  EXPECT_EQ(30, input->GetInputHeight());
  input->SetWidth(0);
  EXPECT_EQ(image.width, input->GetInputWidth());
  CanvasObject* frame = input->GetFrame();
  ASSERT_NE(nullptr, frame);
  EXPECT_EQ(image.width, frame->GetPixelWidth());
  // Bounds beyond the canvas are cut to it; the key colour fills nothing.
  input->FillFrame(-50, -50, 10000, 10000, 0x123456);
  EXPECT_EQ(0x123456u, frame->GetPixel(0, 0) & 0xFFFFFF);
  EXPECT_EQ(0x123456u, frame->GetPixel(frame->GetPixelWidth() - 1, frame->GetPixelHeight() - 1) & 0xFFFFFF);
  // 0xFF00FF is the key colour, so the pixel must still hold 0x123456 from the fill before.
  input->FillFrame(0, 0, 5, 5, 0xFF00FF);
  EXPECT_EQ(0x123456u, frame->GetPixel(0, 0) & 0xFFFFFF);
}

class DropComboTest : public SafeBoxTest {
 protected:
  // The base set-up comes first because bar is needed for the attach. The width of 100 is the
  // starting value the width test counts on.
  void SetUp() override {
    SafeBoxTest::SetUp();
    combo = new DropCombo();
    bar->Attach(combo);
    combo->SetWidth(100);
    combo->SetMaxLength(8);
    combo->MoveTo(400, 300);
    combo->Activate();
    combo->Refresh();
    Settle();
  }
  // Reads the captions from the menu items themselves, not from the combo's own texts, so a test
  // can check that the two agree.
  std::vector<std::string> ListCaptions() const {
    std::vector<std::string> out;
    for (ListMenuItem* i = combo->GetList()->GetFirstItem(); i; i = i->GetNext()) out.push_back(i->GetCaption());
    return out;
  }
  DropCombo* combo = nullptr;
};

TEST_F(DropComboTest, ANegativeWidthKeepsTheCombosOwn) {
  ASSERT_NE(nullptr, combo->GetBody());
  EXPECT_DOUBLE_EQ(100, combo->GetBody()->GetWidth());
  // The far value shows that the rule covers more than -1 alone.
  for (int32_t w : {-1, -100000}) {
    combo->SetWidth(w);
    EXPECT_DOUBLE_EQ(100, combo->GetBody()->GetWidth()) << w;
  }
  combo->SetWidth(140);
  EXPECT_DOUBLE_EQ(140, combo->GetBody()->GetWidth());
}

TEST_F(DropComboTest, TheSeventhItemPushesOutTheOldestInListAndTexts) {
  for (int i = 1; i <= 7; ++i) combo->AddItem(std::to_string(i * 100).c_str());
  const std::vector<std::string> six = {"200", "300", "400", "500", "600", "700"};
  EXPECT_EQ(six, combo->GetItems());
  EXPECT_EQ(six, ListCaptions());
}

TEST_F(DropComboTest, ChoosingAnItemReplacesTheTextAndAGoneItemChoosesNothing) {
  combo->AddItem("100");
  // The click of the first item, as the list would send it.
  const EventRecord first = combo->GetList()->GetFirstItem()->GetClickRecord();
  for (int i = 2; i <= 7; ++i) combo->AddItem(std::to_string(i * 100).c_str());
  Settle();  // the removed item is destroyed
  combo->SetText("55");
  EventRecord gone = first;
  // The stale record must not fall through to "200", which now stands first in the list; the text
  // stays "55".
  combo->HandleEvent(&gone);
  EXPECT_EQ("55", combo->GetText());
  EventRecord chosen = combo->GetList()->GetFirstItem()->GetClickRecord();
  ASSERT_EQ(kComboChoose, chosen.code);
  combo->HandleEvent(&chosen);
  // The choice replaces "55" outright; appending would give "55200".
  EXPECT_EQ("200", combo->GetText());
  EXPECT_FALSE(combo->GetList()->IsActive());
}

TEST_F(DropComboTest, TheDropButtonOpensAndClosesTheList) {
  combo->AddItem("100");
  Settle();
  ASSERT_NE(nullptr, combo->GetList());
  EXPECT_FALSE(combo->GetList()->IsActive());
  ClickObject(combo->GetButton());
  EXPECT_TRUE(combo->GetList()->IsActive());
  // The open list may start at most one pixel below the button's bottom edge, so no gap shows
  // between them.
  EXPECT_LE(combo->GetList()->GetTop(), combo->GetButton()->GetBottom() + 1);
  ClickObject(combo->GetButton());
  EXPECT_FALSE(combo->GetList()->IsActive());
}

}  // namespace
