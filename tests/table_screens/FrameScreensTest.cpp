// The table window's frame after its areas change, on a table of four
// ready players with the sign-in button shown: the side panel folded and
// unfolded by the splitter's arrow, the window restored, fitted again,
// minimised and shown again. After each change the screen shows what a
// whole redraw shows (the table's logo and corners at the new view's middle
// and corners, every object where it now stands), and no object stands
// changed and not marked for drawing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/review/ScreenReview.h"
#include "engine/imaging/DrawnInk.h"
#include "engine/widgets/ImageButton.h"
#include "table/view/CMainGameView.h"
#include "table/view/PlayerBoardSmall.h"
#include "tests/table_screens/ScreenTable.h"

namespace {

class FrameScreensTest : public ScreenTableTest {
 public:
  void PressArrow() {
    const EngineRect view = ViewArea();
    Click(view.right + 3, view.top + (view.bottom - view.top + 1) / 2);
    Settle();
  }
  // The client area changed (WM_SIZE) as the window's host takes it: the
  // surfaces, the view, the layout, then one whole redraw.
  void Resize(int32_t w, int32_t h) {
    memory->Resize(w, h);
    objects->SetViewCentre(w / 2, h / 2);
    objects->SetViewSize(w, h);
    frame->OnLayout();
    objects->RepaintAll();
    Settle();
  }
  void ToggleFitAndFollow() {
    frame->ToggleFit();
    Resize(desk->window.right - desk->window.left, desk->window.bottom - desk->window.top);
  }
  void MinimiseAndShow() {
    const int32_t w = memory->GetWidth(), h = memory->GetHeight();
    Resize(0, 0);
    Resize(w, h);
  }
 protected:
  std::vector<uint32_t> Present() const {
    const uint32_t* p = memory->GetPresent();
    return std::vector<uint32_t>(p, p + size_t(memory->GetWidth()) * size_t(memory->GetHeight()));
  }
  // Pixels the screen shows otherwise than a whole redraw of the scene as
  // it stands (no clock tick between the two: nothing animates).
  std::string DifferencesFromAWholeRedraw() {
    const std::vector<uint32_t> shown = Present();
    objects->RepaintAll();
    const std::vector<uint32_t> whole = Present();
    const int32_t w = memory->GetWidth();
    int differing = 0;
    EngineRect box = MakeRect(w, memory->GetHeight(), -1, -1);
    for (size_t i = 0; i < shown.size() && i < whole.size(); ++i) {
      if ((shown[i] & 0xFFFFFFu) == (whole[i] & 0xFFFFFFu)) continue;
      ++differing;
      const int32_t x = int32_t(i % size_t(w)), y = int32_t(i / size_t(w));
      box = MakeRect(std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                     std::max(box.bottom, y + 1));
    }
    if (differing == 0) return "";
    return std::to_string(differing) + " pixels in " + std::to_string(box.left) + "," + std::to_string(box.top) +
           " .. " + std::to_string(box.right) + "," + std::to_string(box.bottom);
  }
  // The objects drawn where they no longer stand, one line each.
  std::string StaleObjects() const {
    const ScreenSheet sheet = ReadScreen(*objects, memory->GetWidth(), memory->GetHeight());
    std::string out;
    for (const ScreenItem& i : sheet.items) {
      if (i.stale) out += i.owner + "\n";
    }
    return out;
  }
  // Where the background holds the logo's picture (its box), or an empty
  // rectangle without one.
  std::vector<EngineRect> LogoBoxes() {
    const ImageInfo logo = Image("logo");
    std::vector<EngineRect> boxes;
    for (const DrawnInk& k : memory->BackgroundInk()) {
      if (k.image && k.box.right - k.box.left == logo.width && k.box.bottom - k.box.top == logo.height) {
        boxes.push_back(k.box);
      }
    }
    return boxes;
  }
};

struct AreaChange {
  const char* name;
  std::function<void(FrameScreensTest*)> apply;
};

const AreaChange kChanges[] = {
    {"panel folded", [](FrameScreensTest* t) { t->PressArrow(); }},
    {"panel folded and opened", [](FrameScreensTest* t) { t->PressArrow(); t->PressArrow(); }},
    {"window restored", [](FrameScreensTest* t) { t->ToggleFitAndFollow(); }},
    {"window restored, panel folded", [](FrameScreensTest* t) { t->ToggleFitAndFollow(); t->PressArrow(); }},
    {"window restored and fitted", [](FrameScreensTest* t) { t->ToggleFitAndFollow(); t->ToggleFitAndFollow(); }},
    {"window minimised and shown", [](FrameScreensTest* t) { t->MinimiseAndShow(); }},
    {"window restored, minimised and shown", [](FrameScreensTest* t) { t->ToggleFitAndFollow(); t->MinimiseAndShow(); }},
};

TEST_F(FrameScreensTest, AfterTheAreasChangeTheScreenIsDrawnAgain) {
  for (const bool match : {false, true}) {
  for (const AreaChange& change : kChanges) {
    SCOPED_TRACE(std::string(change.name) + (match ? " (match sign-up)" : ""));
    host.match = match;
    StartTable(1280, 1000);
    if (match) {
      frame->ShowSignUpBoard();
      Settle();
    }
    SeatFourPlayers();
    for (int p = 0; p < 4; ++p) view->GetBoard(p)->ShowReady();
    StartSignInCampaign();
    ASSERT_TRUE(view->GetSignInButton()->IsActive());
    objects->RepaintAll();
    change.apply(this);
    Settle();
    const EngineRect view = ViewArea();
    const ImageInfo logo = Image("logo");
    const int32_t aw = view.right - view.left, ah = view.bottom - view.top;
    const EngineRect want = MakeRect(view.left + aw / 2 - logo.width / 2, view.top + 3 * ah / 7 - logo.height / 2,
                                     view.left + aw / 2 - logo.width / 2 + logo.width,
                                     view.top + 3 * ah / 7 - logo.height / 2 + logo.height);
    const std::vector<EngineRect> logos = LogoBoxes();
    ASSERT_EQ(1u, logos.size()) << "the background holds the logo once";
    EXPECT_TRUE(logos[0].left == want.left && logos[0].top == want.top && logos[0].right == want.right &&
                logos[0].bottom == want.bottom)
        << "logo at " << logos[0].left << "," << logos[0].top << " not centred in the view at " << want.left << ","
        << want.top;
    EXPECT_EQ("", StaleObjects());
    EXPECT_EQ("", DifferencesFromAWholeRedraw());
    TearDown();
    SetUp();
  }
  }
}

}  // namespace
