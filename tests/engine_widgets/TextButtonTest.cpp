// Text buttons and check boxes on a real core: the pixels of each state,
// captions redrawn in state 0, clicks sent at once, states shown again from
// their kept looks equal to a fresh drawing, and check box records posted a
// tick after the press.
#include <functional>

#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/CheckBox.h"
#include "engine/widgets/ListMenu.h"
#include "engine/widgets/ListMenuItem.h"
#include "engine/widgets/TextButton.h"
#include "tests/engine_widgets/WidgetFixture.h"

namespace {

using namespace widget_art;

constexpr uint32_t kBack = 0x204060;    // 0x00BBGGRR
constexpr uint32_t kBorder = 0x10C0F0;
constexpr uint32_t kClickCode = 80000130;
constexpr int32_t kX = 300, kY = 200, kW = 60, kH = 24;

// Each colour byte of a pixel mixed towards black by amount, as the tint
// pass does: byte x (255 - k) >> 8 with k = trunc(255 x amount).
uint32_t TowardsBlack(uint32_t argb, double amount) {
  const uint32_t ik = 255u - static_cast<uint32_t>(255 * amount);
  uint32_t out = argb & 0xFF000000u;
  for (int s = 0; s < 24; s += 8) out |= ((((argb >> s) & 0xFF) * ik) >> 8) << s;
  return out;
}

class TextButtonTest : public WidgetTest {
 protected:
  TextButton* MakeButton() {
    TextButton* b = Make<TextButton>();
    const EventRecord click = MakeEventRecord(owner->GetId(), kClickCode);
    EXPECT_NE(nullptr, b->Create("OK", kW, kH, 12, kBack, kBorder, &click));
    Show(b, kX, kY);
    Tick();
    return b;
  }
  static uint32_t Px(uint32_t color) { return CanvasObject::ToPixel(color, 0xFF00FF); }
};

TEST_F(TextButtonTest, EachStateDrawsItsBorderAndTint) {
  TextButton* b = MakeButton();
  CanvasObject* c = b->GetCanvas();
  const uint32_t inverted = kBorder ^ 0xFFFFFF;
  struct Case {
    int32_t state;
    uint32_t border, inside;
  } cases[] = {
      {0, Px(kBorder), Px(kBack)},
      {1, Px(inverted), Px(kBack)},
      {2, Px(inverted), TowardsBlack(Px(kBack), 0.5)},  // tinted, then the border
      {3, TowardsBlack(Px(kBorder), 0.2), TowardsBlack(Px(kBack), 0.2)},
  };
  for (const Case& k : cases) {
    b->SetState(k.state);
    EXPECT_EQ(k.border, CanvasArgb(c, 0, 0)) << k.state;
    EXPECT_EQ(k.border, CanvasArgb(c, kW - 1, kH - 1)) << k.state;
    EXPECT_EQ(k.inside, CanvasArgb(c, 2, 2)) << k.state;
  }
  // The caption is drawn (the cell rasteriser covers its cells).
  b->SetState(0);
  int covered = 0;
  for (int32_t x = 0; x < kW; ++x) covered += CanvasArgb(c, x, kH / 2) != Px(kBack) && x > 0 && x < kW - 1;
  EXPECT_GT(covered, 0);
}

TEST_F(TextButtonTest, PointerStatesClickAndCaptionRedrawnInStateZero) {
  TextButton* b = MakeButton();
  CanvasObject* c = b->GetCanvas();
  const uint32_t inverted = Px(kBorder ^ 0xFFFFFF);
  MoveTo(kX, kY);
  EXPECT_EQ(inverted, CanvasArgb(c, 0, 0));
  b->SetCaption("New");  // state 0 while hovered
  EXPECT_EQ("New", b->GetCaption());
  EXPECT_EQ(Px(kBorder), CanvasArgb(c, 0, 0));
  b->SetTextColor(0x0000FF);
  EXPECT_EQ(Px(kBorder), CanvasArgb(c, 0, 0));
  Press(kX, kY);
  EXPECT_EQ(TowardsBlack(Px(kBack), 0.5), CanvasArgb(c, 2, 2));
  EXPECT_EQ(0u, owner->Count(kClickCode));
  Release(kX, kY);
  EXPECT_EQ(1u, owner->Count(kClickCode));
  EXPECT_EQ(inverted, CanvasArgb(c, 0, 0));

  b->SetEnabled(false);
  EXPECT_EQ(TowardsBlack(Px(kBorder), 0.2), CanvasArgb(c, 0, 0));
  Click(kX, kY);
  MoveTo(kX + 1, kY);
  EXPECT_EQ(1u, owner->Count(kClickCode));
  EXPECT_EQ(TowardsBlack(Px(kBorder), 0.2), CanvasArgb(c, 0, 0));
  b->SetEnabled(true);  // under the pointer: state 1
  EXPECT_EQ(inverted, CanvasArgb(c, 0, 0));
  MoveTo(kX + 200, kY);
  EXPECT_EQ(Px(kBorder), CanvasArgb(c, 0, 0));
  b->SetEnabled(false);
  b->SetEnabled(true);  // away from the pointer: state 0
  EXPECT_EQ(Px(kBorder), CanvasArgb(c, 0, 0));
}

// What a canvas shows and keeps: every pixel, the texts of its ink and its
// font after the drawing.
struct CanvasShows {
  std::vector<uint32_t> pixels;
  std::vector<std::string> texts;
  FontDesc font;
};

CanvasShows ShowsOf(const CanvasObject* c) {
  CanvasShows s;
  s.pixels.assign(c->GetPixels(), c->GetPixels() + size_t(c->GetPixelWidth()) * size_t(c->GetPixelHeight()));
  for (const CanvasInk& ink : c->Ink()) s.texts.push_back(ink.text);
  c->GetFontDesc(&s.font);
  return s;
}

void ExpectSameShows(const CanvasShows& want, const CanvasShows& got, const std::string& what) {
  EXPECT_EQ(want.pixels, got.pixels) << what;
  EXPECT_EQ(want.texts, got.texts) << what;
  EXPECT_EQ(0, std::memcmp(&want.font, &got.font, sizeof want.font)) << what;
}

// A change of what a state's drawing depends on, made on a text button or
// a menu item (both text buttons).
struct LookChange {
  const char* name;
  std::function<void(TextButton*)> apply;
};

const LookChange kLookChanges[] = {
    {"nothing", [](TextButton*) {}},
    {"caption", [](TextButton* b) { b->SetCaption("No"); }},
    {"text colour", [](TextButton* b) { b->SetTextColor(0x00FF00); }},
    {"back colour", [](TextButton* b) { b->GetCanvas()->SetBackColor(0x00FFFF); }},
    {"colour key", [](TextButton* b) { b->GetCanvas()->SetColorKey(kBack); }},
    {"font weight", [](TextButton* b) { b->GetCanvas()->SetFont(12, 700, "x"); }},
    {"size", [](TextButton* b) { b->GetCanvas()->Resample(kW + 10, kH + 4); }},
};

// A widget taken through its states (so their looks are kept), then
// changed, then shown in each state again must show what a widget made with
// the change and drawn in that state for the first time shows.
void ExpectKeptLooksFollowChanges(const std::function<TextButton*()>& make, const std::vector<int32_t>& states) {
  for (const LookChange& change : kLookChanges) {
    TextButton* used = make();
    for (int round = 0; round < 2; ++round)
      for (int32_t s : states) used->SetState(s);
    change.apply(used);
    for (int32_t s : states) {
      TextButton* fresh = make();
      change.apply(fresh);
      fresh->SetState(s);
      used->SetState(s);
      ExpectSameShows(ShowsOf(fresh->GetCanvas()), ShowsOf(used->GetCanvas()),
                      std::string(change.name) + ", state " + std::to_string(s));
    }
  }
}

TEST_F(TextButtonTest, StatesShownAgainFromTheirLooksMatchAFreshDrawing) {
  ExpectKeptLooksFollowChanges([this] { return MakeButton(); }, {kTextNormal, kTextHover, kTextPressed, kTextDisabled});
}

TEST_F(TextButtonTest, MenuItemStatesShownAgainMatchAFreshDrawing) {
  ExpectKeptLooksFollowChanges(
      [this]() -> TextButton* {
        ListMenu* m = Make<ListMenu>();
        m->Create(kW, kH, 12, 0xFFFFFF);
        ListMenuItem* item = m->AddItem("Item", nullptr, 0x000080);
        Show(m, kX, kY);
        return item;
      },
      {kTextNormal, kTextHover, kTextDisabled});
}

class CheckBoxTest : public WidgetTest {
 protected:
  CheckBox* MakeBox(int32_t checked) {
    CheckBox* box = Make<CheckBox>();
    const ImageInfo info = Image(kCheck);
    box->Create(&info, checked);
    const EventRecord on = MakeEventRecord(owner->GetId(), 80000141);
    const EventRecord off = MakeEventRecord(owner->GetId(), 80000142);
    box->SetCheckedHandler(&on);
    box->SetUncheckedHandler(&off);
    Show(box, 600, 300);
    Tick();
    return box;
  }
};

TEST_F(CheckBoxTest, PressFlipsItAndTheRecordArrivesATickLater) {
  CheckBox* box = MakeBox(0);
  EXPECT_EQ(6, box->GetType());
  EXPECT_EQ(0, box->GetPicture()->GetFrame());
  input->OnMouseMove(600, 300, 0);
  input->OnLButtonDown(600, 300, 1);
  uint64_t flipped = 0;
  for (int i = 0; i < 5 && !flipped; ++i) {
    Tick();
    if (box->GetChecked()) flipped = ticks;
  }
  ASSERT_NE(0u, flipped);
  EXPECT_EQ(1, box->GetPicture()->GetFrame());
  EXPECT_EQ(0u, owner->Count(80000141));
  Settle();
  ASSERT_EQ(1u, owner->Count(80000141));
  EXPECT_GT(owner->got.back().tick, flipped);
  input->OnLButtonUp(600, 300, 0);
  Click(600, 300);
  EXPECT_EQ(0, box->GetChecked());
  EXPECT_EQ(1u, owner->Count(80000142));
}

TEST_F(CheckBoxTest, SetCheckedPostsEvenTheSameValueAndStoresTheValueItIsGiven) {
  CheckBox* box = MakeBox(0);
  box->SetChecked(1);
  box->SetChecked(1);
  Settle();
  EXPECT_EQ(2u, owner->Count(80000141));
  box->SetChecked(5);  // stored as given, shown checked, with the checked record
  Settle();
  EXPECT_EQ(5, box->GetChecked());
  EXPECT_EQ(1, box->GetPicture()->GetFrame());
  EXPECT_EQ(3u, owner->Count(80000141));
  Click(600, 300);  // a value other than 0 or 1 does not toggle
  EXPECT_EQ(5, box->GetChecked());
  EXPECT_EQ(1, box->GetPicture()->GetFrame());
  EXPECT_EQ(0u, owner->Count(80000142));
  box->SetChecked(1);
  Click(600, 300);
  EXPECT_EQ(0, box->GetChecked());
  EXPECT_EQ(0, box->GetPicture()->GetFrame());
  CheckBox* seven = MakeBox(7);
  EXPECT_EQ(7, seven->GetChecked());
  EXPECT_EQ(1, seven->GetPicture()->GetFrame());
  // A record without a target is not posted.
  CheckBox* silent = MakeBox(0);
  const EventRecord none = MakeEventRecord(0, 80000143);
  silent->SetCheckedHandler(&none);
  owner->got.clear();
  silent->Toggle();
  Settle();
  EXPECT_TRUE(owner->got.empty());
}

}  // namespace
