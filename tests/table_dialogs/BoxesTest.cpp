// The table's boxes on the engine scene with its manual clock: countdowns
// that answer by themselves (OK, or Cancel with flag 0x04; the request
// boxes' silent one), the close button's answer, the text area's sizes, a
// name or reason holding tags drawn as its own characters (read back from
// the text canvas), the link opened on OK, real clicks on the buttons and
// the forced-exit reason handed over or freed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/picture/CanvasObject.h"
#include "engine/imaging/GlyphTextEscape.h"
#include "engine/widgets/ImageButton.h"
#include "table/dialogs/BoxServices.h"
#include "table/dialogs/CExitRequestBox.h"
#include "table/dialogs/CForceExitRequestBox.h"
#include "table/dialogs/CSysInfoBox.h"
#include "table/dialogs/CWatchRequestBox.h"
#include "tests/table_dialogs/DialogsFixture.h"

namespace {

constexpr uint32_t kOkCode = 80000090;
constexpr uint32_t kCancelCode = 80000091;
constexpr uint32_t kExitAnswer = 80000010;
constexpr uint32_t kForcedOk = 80000008;

class FakeBoxServices : public BoxServices {
 public:
  std::string BoxCaption() override { return "升级"; }
  void OpenBoxLink(const std::string& address, int32_t sign) override {
    opened.push_back(address + (sign != 0 ? " signed" : ""));
  }
  std::vector<std::string> opened;
};

class BoxesTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    SetBoxServices(&services);
  }
  void TearDown() override {
    SetBoxServices(nullptr);
    DialogsTest::TearDown();
  }
  template <typename Box>
  Box* Attached() {
    Box* box = new Box();
    view->Attach(box);
    return box;
  }
  CSysInfoBox* Notice(const char* text, int32_t seconds, uint32_t flags, bool events = true) {
    auto* box = Attached<CSysInfoBox>();
    const EventRecord ok = MakeEventRecord(view->GetId(), kOkCode);
    const EventRecord cancel = MakeEventRecord(view->GetId(), kCancelCode);
    box->Create(text, events ? &ok : nullptr, events ? &cancel : nullptr, seconds, flags, nullptr,
                nullptr, nullptr);
    Present(box);
    return box;
  }
  void Present(CSysInfoBox* box) {
    box->Activate();
    box->MoveTo(500, 350);
    box->SetZ(90000);
    box->Refresh();
    Settle();
  }
  CWatchRequestBox* Watch(const char* name) {
    auto* box = Attached<CWatchRequestBox>();
    const EventRecord ok = MakeEventRecord(view->GetId(), kExitAnswer, 501, 1);
    const EventRecord cancel = MakeEventRecord(view->GetId(), kExitAnswer, 501, 0);
    box->Show(name, "kjf抱歉", &ok, &cancel);
    Present(box);
    return box;
  }
  CExitRequestBox* Exit(const char* name, const char* reason, int32_t seconds) {
    auto* box = Attached<CExitRequestBox>();
    const EventRecord ok = MakeEventRecord(view->GetId(), kExitAnswer, 501, 1);
    const EventRecord cancel = MakeEventRecord(view->GetId(), kExitAnswer, 501, 0);
    box->Show(name, reason, "kjf抱歉", &ok, &cancel, seconds);
    Present(box);
    return box;
  }
  // Pixels of the canvas drawn in a colour where green stands out, and in
  // pure red (the request boxes draw the name in colour 255).
  static int Greenish(const CanvasObject* c) {
    return Count(c, [](uint32_t p) { return ((p >> 8) & 0xFF) > 0x80 && (p & 0xFF) < 0x40; });
  }
  static int Reddish(const CanvasObject* c) {
    return Count(c, [](uint32_t p) { return (p & 0xFF) > 0x80 && ((p >> 8) & 0xFF) < 0x40; });
  }
  template <typename F>
  static int Count(const CanvasObject* c, F pick) {
    int n = 0;
    for (int32_t y = 0; y < c->GetPixelHeight(); ++y) {
      for (int32_t x = 0; x < c->GetPixelWidth(); ++x) {
        if (c->GetPixelAlpha(x, y) > 0 && pick(c->GetPixel(x, y))) ++n;
      }
    }
    return n;
  }
  // The first and last rows of the canvas that hold a drawn pixel.
  static std::pair<int32_t, int32_t> InkRows(const CanvasObject* c) {
    int32_t first = -1, last = -1;
    for (int32_t y = 0; y < c->GetPixelHeight(); ++y) {
      for (int32_t x = 0; x < c->GetPixelWidth(); ++x) {
        if (c->GetPixelAlpha(x, y) > 0) {
          if (first < 0) first = y;
          last = y;
          break;
        }
      }
    }
    return {first, last};
  }

  FakeBoxServices services;
};

TEST_F(BoxesTest, ACountdownAnswersOnTheTickAfterZero) {
  const struct {
    uint32_t flags;
    uint32_t answer;
  } cases[] = {{0x00, kOkCode}, {0x01, kOkCode}, {0x04, kCancelCode}, {0x05, kCancelCode}};
  for (const auto& c : cases) {
    view->events.clear();
    CSysInfoBox* box = Notice("倒数", 5, c.flags);
    ASSERT_NE(nullptr, box->GetCountdownNumber());
    std::vector<int32_t> shown{box->GetSecondsLeft()};
    for (int tick = 1; tick <= 5; ++tick) {
      Run(1000);
      shown.push_back(box->GetSecondsLeft());
    }
    EXPECT_EQ((std::vector<int32_t>{5, 4, 3, 2, 1, 0}), shown) << c.flags;
    EXPECT_TRUE(view->events.empty()) << c.flags;
    Run(1000);
    EXPECT_EQ(std::vector<uint32_t>{c.answer}, ViewCodes()) << c.flags;
    Run(3000);
    EXPECT_EQ(1u, view->events.size()) << "one answer only: " << c.flags;
  }
}

TEST_F(BoxesTest, TheNumberIsRedrawnEachSecond) {
  CSysInfoBox* box = Notice("倒数", 12, 0x01);
  CanvasObject* number = box->GetCountdownNumber();
  ASSERT_NE(nullptr, number);
  EXPECT_EQ(14, number->GetPixelWidth()) << "two digits of half the font size";
  const int before = Count(number, [](uint32_t) { return true; });
  Run(1000);
  Run(1000);  // "10"
  Run(1000);  // "9": one digit in the same canvas
  EXPECT_EQ(9, box->GetSecondsLeft());
  EXPECT_LT(Count(number, [](uint32_t) { return true; }), before);
}

TEST_F(BoxesTest, AnExitRequestRefusesByItselfAfterItsSecondsAndOneMore) {
  CExitRequestBox* box = Exit("Other", "dinner", 30);
  EXPECT_EQ(nullptr, box->GetCountdownNumber()) << "a silent countdown";
  EXPECT_EQ(nullptr, box->GetCloseButton());
  Run(30 * 1000);
  EXPECT_TRUE(view->events.empty());
  Run(1000);
  ASSERT_EQ(1u, view->events.size());
  EXPECT_EQ(kExitAnswer, view->events[0].code);
  EXPECT_EQ(501, view->events[0].param);
  EXPECT_EQ(0, view->events[0].data);
}

TEST_F(BoxesTest, TheCloseButtonAnswersOkForOneButtonAndCancelForTwo) {
  const struct {
    uint32_t flags;
    size_t buttons;
    uint32_t answer;
  } cases[] = {{0x00, 1, kOkCode}, {0x01, 2, kCancelCode}};
  for (const auto& c : cases) {
    view->events.clear();
    CSysInfoBox* box = Notice("关闭", 0, c.flags);
    EXPECT_EQ(c.buttons, box->GetButtonCount());
    ImageButton* close = box->GetCloseButton();
    ASSERT_NE(nullptr, close);
    // At the upper right corner of the box.
    EXPECT_NEAR(box->GetRight() - 7 - close->GetWidth() / 2, close->GetX(), 0.5);
    EXPECT_NEAR(box->GetTop() + 1 + close->GetHeight() / 2, close->GetY(), 0.5);
    const uint32_t id = box->GetId();
    ClickObject(close);
    EXPECT_EQ(std::vector<uint32_t>{c.answer}, ViewCodes()) << c.flags;
    Settle();
    EXPECT_EQ(nullptr, objects->FindById(id)) << "the answered box is gone";
  }
}

TEST_F(BoxesTest, RealClicksOnOkAndCancel) {
  CSysInfoBox* box = Notice("两个按钮", 0, 0x01);
  ImageButton* ok = box->GetButton(0);
  ImageButton* cancel = box->GetButton(1);
  ASSERT_NE(nullptr, ok);
  ASSERT_NE(nullptr, cancel);
  EXPECT_NEAR(box->GetX() - ok->GetWidth() / 2 - 10, ok->GetX(), 0.5);
  EXPECT_NEAR(box->GetX() + cancel->GetWidth() / 2 + 10, cancel->GetX(), 0.5);
  EXPECT_DOUBLE_EQ(ok->GetY(), cancel->GetY());
  ClickObject(cancel);
  EXPECT_EQ(std::vector<uint32_t>{kCancelCode}, ViewCodes());

  view->events.clear();
  box = Notice("一个按钮", 0, 0x00);
  ASSERT_EQ(nullptr, box->GetButton(1));
  EXPECT_NEAR(box->GetX(), box->GetButton(0)->GetX(), 0.5) << "one button stands centred";
  ClickObject(box->GetButton(0));
  EXPECT_EQ(std::vector<uint32_t>{kOkCode}, ViewCodes());
}

TEST_F(BoxesTest, AnAnswerWithoutAnEventOnlyCloses) {
  CSysInfoBox* box = Notice("无事件", 0, 0x01, false);
  const uint32_t id = box->GetId();
  box->Press(1);
  Settle();
  EXPECT_TRUE(view->events.empty());
  EXPECT_EQ(nullptr, objects->FindById(id)) << "removed on a later tick";
}

TEST_F(BoxesTest, TextAreaSizes) {
  // fs 14: the request boxes' width is max(12, (name + 10) / 2) columns.
  const struct {
    const char* name;
    int32_t width;
  } cases[] = {{"abcd", 168}, {"abcdefghijklmnopqrst", 210}, {"", 168}};
  for (const auto& c : cases) {
    CWatchRequestBox* watch = Watch(c.name);
    EXPECT_EQ(c.width, watch->GetTextWidth()) << c.name;
    EXPECT_EQ(28, watch->GetTextHeight()) << c.name;
    CExitRequestBox* exit = Exit(c.name, "", 0);
    EXPECT_EQ(c.width, exit->GetTextWidth()) << c.name;
  }
  // The base box: 17 columns, at least four rows, the short text centred.
  CSysInfoBox* box = Notice("短", 0, 0);
  EXPECT_EQ(17 * 14, box->GetTextWidth());
  EXPECT_EQ(4 * 14, box->GetTextHeight());
  const auto rows = InkRows(box->GetTextCanvas());
  ASSERT_GE(rows.first, 0);
  EXPECT_NEAR(box->GetTextHeight() - 1 - rows.second, rows.first, 4) << "as much room above as below";
  // The text area is the dialog's content, at its own size (not the
  // client area's), so no second canvas covers the text.
  EXPECT_EQ(box->GetTextCanvas(), box->GetContent());
  EXPECT_EQ(17 * 14, box->GetTextCanvas()->GetPixelWidth());
  EXPECT_EQ(4 * 14, box->GetTextCanvas()->GetPixelHeight());
  // The exit box grows by the reason's wrapped height.
  CExitRequestBox* one = Exit("Other", "短", 0);
  std::string longReason;
  for (int i = 0; i < 30; ++i) longReason += "很";
  CExitRequestBox* three = Exit("Other", longReason.c_str(), 0);
  EXPECT_GT(three->GetTextHeight(), one->GetTextHeight());
}

TEST_F(BoxesTest, ANameOrReasonWithTagsIsDrawnAsItsOwnCharacters) {
  // 65280 is green: a name that could open a tag would draw the rest green.
  CWatchRequestBox* plain = Watch("Other");
  const int plainRed = Reddish(plain->GetTextCanvas());
  EXPECT_GT(plainRed, 0) << "the name in colour 255";
  EXPECT_EQ(0, Greenish(plain->GetTextCanvas()));

  CWatchRequestBox* tagged = Watch("<c=65280>Other");
  EXPECT_EQ("<c=65280>Other", tagged->GetName());
  EXPECT_EQ(0, Greenish(tagged->GetTextCanvas()));
  EXPECT_GT(Reddish(tagged->GetTextCanvas()), plainRed) << "the tag's characters are drawn too";

  CExitRequestBox* exit = Exit("Other", "<c=65280>reason<size=40>", 0);
  EXPECT_EQ(0, Greenish(exit->GetTextCanvas()));
  EXPECT_EQ("<c=65280>reason<size=40>", exit->GetReason());
}

TEST(GlyphTextEscape, NoTagSurvives) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"plain", "plain"},
      {"<c=255>", "<<//>c=255>"},
      {"a<b>c<", "a<<//>b>c<<//>"},
      {"走<", "走<<//>"},
      {"\x81", ""},            // a lead byte at the end
      {"\x81<x", "<<//>x"},    // a lead byte before an invalid second byte
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, EscapeGlyphTags(c.in)) << c.in;
  EXPECT_EQ("", EscapeGlyphTags(nullptr));
}

TEST_F(BoxesTest, OkOpensTheLinkAndCancelDoesNot) {
  CSysInfoBox* box = Notice("链接", 0, 0x01);
  box->SetLink("http://example.test/page", 1);
  box->Press(1);
  Settle();
  EXPECT_TRUE(services.opened.empty());

  box = Notice("链接", 0, 0x01);
  box->SetLink("http://example.test/page", 1);
  box->Press(0);
  EXPECT_EQ(std::vector<std::string>{"http://example.test/page signed"}, services.opened);

  box = Notice("无链接", 0, 0x01);
  box->Press(0);
  EXPECT_EQ(1u, services.opened.size()) << "an empty link opens nothing";
  EXPECT_EQ("升级", box->GetCaption());
}

TEST_F(BoxesTest, TheForcedExitReasonGoesToTheMakerOrIsFreed) {
  auto make = [this](uint32_t target) {
    auto* box = Attached<CForceExitRequestBox>();
    const EventRecord ok = MakeEventRecord(target, kForcedOk);
    const EventRecord cancel = MakeEventRecord(view->GetId(), kCancelCode);
    box->Show("说明", &ok, &cancel, 3);
    box->SetReasonMaxLength(60);
    box->SetTitle("请求强退");
    Present(box);
    return box;
  };
  CForceExitRequestBox* box = make(view->GetId());
  EXPECT_EQ(0x05u, box->GetStyle());
  EXPECT_EQ(0, box->GetSecondsLeft()) << "no countdown";
  EXPECT_EQ("请求强退", box->SkinDialog::GetCaption()) << "the maker's caption is shown";
  EXPECT_EQ("升级", box->GetCaption()) << "built with the game title";
  std::string reason;
  for (int i = 0; i < 40; ++i) reason += "走";
  box->SetReason(reason);
  EXPECT_EQ(reason.substr(0, 60), box->GetReason()) << "cut at a whole character";
  box->Press(0);
  ASSERT_EQ(1u, view->events.size());
  EXPECT_EQ(kForcedOk, view->events[0].code);
  char* sent = reinterpret_cast<char*>(view->events[0].param);
  ASSERT_NE(nullptr, sent);
  EXPECT_EQ(reason.substr(0, 60), sent);
  std::free(sent);  // the receiver owns it

  // No receiver: the box frees the reason (the leak check of the ASan
  // build would report it otherwise).
  view->events.clear();
  box = make(987654);
  box->SetReason("无人");
  box->Press(0);
  Settle();
  EXPECT_TRUE(view->events.empty());

  // Typing into the edit box and its text of tags stays literal.
  box = make(view->GetId());
  box->SetReason("<c=65280>");
  EXPECT_EQ("<c=65280>", box->GetReason());
  box->Press(1);
  EXPECT_EQ(std::vector<uint32_t>{kCancelCode}, ViewCodes());
}

}  // namespace
