// Drawing of rich text through the cell rasteriser: coalesced redraws, the
// pixel cache across scrolls (only exposed glyphs render, and the pixels
// equal a full draw), Clear, embedded objects leaving the view, glyph fonts
// and the password form.
#include <algorithm>

#include "tests/engine_richtext/RichTextFixture.h"

namespace {

class CountingBox : public RichTextBox {
 public:
  void Draw(bool useCache) override {
    ++draws;
    RichTextBox::Draw(useCache);
  }
  int draws = 0;
};

class RichDrawingTest : public RichTextTest {
 protected:
  std::vector<uint32_t> Pixels(const RichTextBox* box) {
    const CanvasObject* c = box->GetTextCanvas();
    return std::vector<uint32_t>(c->GetPixels(), c->GetPixels() + size_t(c->GetPixelWidth()) * c->GetPixelHeight());
  }
  // The canvas's text ink, each run's text and box, in order.
  std::vector<std::string> TextInk(const RichTextBox* box) {
    std::vector<std::string> out;
    for (const CanvasInk& k : box->GetTextCanvas()->Ink()) {
      if (k.image) continue;
      out.push_back(k.text + " " + std::to_string(k.box.left) + "," + std::to_string(k.box.top) + " " +
                    std::to_string(k.box.right) + "," + std::to_string(k.box.bottom));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string Rendered() {
    std::string out;
    for (const GlyphRendererCells::Call& c : cells->Calls()) out += c.bytes;
    return out;
  }
};

TEST_F(RichDrawingTest, InsertsWithinTheDelayMakeOneFrame) {
  CountingBox* box = MakeBox<CountingBox>(200, 100, 0x200);
  RunFor(20);
  box->draws = 0;
  box->InsertText("a");
  box->InsertText("b");
  box->InsertText("c");
  EXPECT_EQ(0, box->draws);
  EXPECT_TRUE(box->IsRedrawPending());
  RunFor(60);
  EXPECT_EQ(1, box->draws);
  EXPECT_FALSE(box->IsRedrawPending());
  // An immediate box draws within the request.
  CountingBox* now = MakeBox<CountingBox>(200, 100, 0x20200, 400, 500);
  now->draws = 0;
  now->InsertText("a");
  EXPECT_EQ(1, now->draws);
}

TEST_F(RichDrawingTest, AOneLineScrollRendersOnlyTheExposedGlyphs) {
  RichTextBox* box = MakeBox(200, 100, 0x200);
  for (char c = 'A'; c < 'A' + 20; ++c) box->InsertText((std::string(10, c) + "\n").c_str());
  RunFor(60);
  box->Draw(false);
  cells->ClearCalls();
  box->ScrollTo(14);
  RunFor(60);
  // Lines at 98 (partly shown before) and 112 (new) render; the others come
  // from the cache.
  EXPECT_EQ(std::string(10, 'H') + std::string(10, 'I'), Rendered());
  const std::vector<uint32_t> cached = Pixels(box);
  // The glyphs copied from the cache keep their ink where they now stand,
  // so that a reader of the screen sees them as drawn.
  const std::vector<std::string> cachedInk = TextInk(box);
  box->Draw(false);
  EXPECT_EQ(cached, Pixels(box));
  EXPECT_EQ(TextInk(box), cachedInk);
  // After Clear every glyph renders again.
  box->Clear();
  for (char c = 'A'; c < 'A' + 20; ++c) box->InsertText((std::string(10, c) + "\n").c_str());
  cells->ClearCalls();
  box->Draw(true);
  EXPECT_EQ(80u, cells->Calls().size());
}

TEST_F(RichDrawingTest, CachedFramesEqualFullFramesWhenSegmentsReachPastTheView) {
  struct Case {
    uint32_t style;
    const char* text;
    int32_t scroll;
  } cases[] = {
      {0x200, "<size=40>中<>\nab\ncd\nef\ngh\nij\nkl\n", 14},   // wider than the view
      {0x2200, "abcdefghijklmnopqrstuvwxyz", 30},             // scrolled sideways
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RichTextBox* box = MakeBox(30, 40, c.style, 400, 100);
    box->InsertText(c.text);
    box->Draw(false);
    box->ScrollTo(c.scroll);
    box->Draw(true);
    const std::vector<uint32_t> cached = Pixels(box);
    box->Draw(false);
    EXPECT_EQ(cached, Pixels(box));
    rig->objects->RemoveObject(box->GetId());
  }
}

TEST_F(RichDrawingTest, AnObjectScrolledOutIsHiddenAndOffTheCanvas) {
  RichTextBox* box = MakeBox(200, 60, 0x200);
  box->InsertText("<z=pic>\n");
  for (int i = 0; i < 10; ++i) box->InsertText("line\n");
  box->Draw(false);
  const uint32_t id = box->GetFirstSegment()->data;
  SceneObject* picture = rig->objects->FindById(id);
  ASSERT_NE(nullptr, picture);
  EXPECT_TRUE(picture->IsActive());
  EXPECT_TRUE(box->GetTextCanvas()->HasChild(id));
  box->ScrollToEnd();
  box->Draw(true);
  EXPECT_FALSE(picture->IsActive());
  EXPECT_FALSE(box->GetTextCanvas()->HasChild(id));
  EXPECT_TRUE(box->GetShownObjects().empty());
}

TEST_F(RichDrawingTest, GlyphsTakeTheirSegmentsFontAndThePasswordForm) {
  struct Case {
    uint32_t style;
    const char* text;
    std::vector<std::string> bytes;
    std::vector<int32_t> weights;
  } cases[] = {
      {0x200, "<e=b>B<>n", {"B", "n"}, {700, 400}},
      {0x10200, "a中", {"*", "*", "*"}, {400, 400, 400}},  // "**" for the double-byte one
  };
  for (const Case& c : cases) {
    RichTextBox* box = MakeBox(200, 60, c.style, 400, 100);
    box->InsertText(c.text);
    cells->ClearCalls();
    box->Draw(false);
    std::vector<std::string> bytes;
    std::vector<int32_t> weights;
    for (const GlyphRendererCells::Call& call : cells->Calls()) {
      bytes.push_back(call.bytes);
      weights.push_back(call.font.weight);
    }
    EXPECT_EQ(c.bytes, bytes) << c.text;
    EXPECT_EQ(c.weights, weights) << c.text;
    rig->objects->RemoveObject(box->GetId());
  }
}

}  // namespace
