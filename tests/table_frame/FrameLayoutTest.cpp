// The frame's layout over work areas of several widths, fitted and
// restored, with the side panel folded and unfolded through the splitter's
// arrow, read back from the scene and the memory surface; the title-bar
// drag of a fitted window; the area and avatar look-ups.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/picture/CanvasObject.h"
#include "engine/widgets/ImageButton.h"
#include "table/frame/SplitterBar.h"
#include "table/frame/SubSystem.h"
#include "table/view/CMainGameView.h"
#include "tests/table_frame/FrameFixture.h"

namespace {

struct LayoutCase {
  int32_t workWidth;
  bool restore;      // the fit button is pressed once
  bool pressArrow;   // then the splitter's arrow
  int32_t viewWidth;
  int32_t panelWidth;  // full width the panel is given
  bool expanded;
  int32_t viewRight;   // right edge of the table view
};

// View W x H; splitter 6 wide. Expanded: panel left = W - panel - 4, view
// right = panel left - 6. Folded: the panel lies right of the view, the
// view reaches W - 4 - 6.
const LayoutCase kLayouts[] = {
    // Fitted. 800 starts folded; the arrow brings the panel back.
    {800, false, false, 800, 250, false, 790},
    {800, false, true, 800, 250, true, 540},
    {1024, false, false, 1024, 250, true, 764},
    {1024, false, true, 1024, 250, false, 1014},
    {1152, false, false, 1152, 256, true, 886},
    {1152, false, true, 1152, 256, false, 1142},
    {1279, false, false, 1279, 284, true, 985},
    {1279, false, true, 1279, 284, false, 1269},
    {1280, false, false, 1280, 282, true, 988},
    {1280, false, true, 1280, 282, false, 1270},
    {1920, false, false, 1920, 282, true, 1628},
    {1920, false, true, 1920, 282, false, 1910},
    // Restored: 800 x 600 below 1280 (folded), else 1050 x 600; panel 250.
    {1024, true, false, 800, 250, false, 790},
    {1024, true, true, 800, 250, true, 540},
    {1279, true, false, 800, 250, false, 790},
    {1280, true, false, 1050, 250, true, 790},
    {1280, true, true, 1050, 250, false, 1040},
    {1920, true, false, 1050, 250, true, 790},
};

class FrameLayoutTest : public FrameTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(FrameLayoutTest, AreasSplitterAndButtons) {
  const LayoutCase& c = GetParam();
  const int32_t workHeight = 700;
  Start(c.workWidth, workHeight);
  int32_t height = workHeight;
  if (c.restore) {
    frame->ToggleFit();
    FollowWindow();
    height = 600;
    EXPECT_EQ(0, frame->GetFitFlag());
    EXPECT_EQ(desk->window, MakeRect(100, 100, 100 + c.viewWidth, 700)) << "restored at (100, 100)";
  }
  ASSERT_EQ(c.viewWidth, frame->GetViewWidth());
  SplitterBar* splitter = frame->GetSplitter();
  ASSERT_NE(nullptr, splitter);
  if (c.pressArrow) {
    // The arrow sits in the middle of the strip, which stands right of the
    // table view: a real click through the input module.
    EngineRect before = ViewArea();
    Click(before.right + 3, before.top + (before.bottom - before.top + 1) / 2);
  }
  EXPECT_EQ(c.expanded, splitter->IsExpanded() == 1);
  EngineRect view = ViewArea();
  EXPECT_EQ(MakeRect(4, 25, c.viewRight, height - 4), view);
  EngineRect panel = PanelArea();
  const int32_t panelLeft = c.expanded ? c.viewWidth - c.panelWidth - 4 : c.viewWidth;
  EXPECT_EQ(MakeRect(panelLeft, 25, panelLeft + c.panelWidth, height - 4), panel);
  // The splitter: 6 wide, just right of the table over its full height.
  EXPECT_DOUBLE_EQ(c.viewRight + 3, splitter->GetX());
  EXPECT_DOUBLE_EQ(25 + (height - 29 + 1) / 2, splitter->GetY());
  EXPECT_DOUBLE_EQ(height - 29, splitter->GetHeight());

  Settle();
  // Read back: the close button's picture stands 4 pixels from the right
  // edge on the title bar's centre line; the splitter strip's body is on
  // screen at its column.
  ImageInfo close = Image("btnFrameClose");
  ASSERT_GT(close.width, 0);
  std::vector<ImageButton*> buttons = All<ImageButton>();
  ImageButton* closeButton = nullptr;
  for (ImageButton* b : buttons) {
    if (b->GetClickRecord().code == kFrameCloseButton) closeButton = b;
  }
  ASSERT_NE(nullptr, closeButton);
  EXPECT_DOUBLE_EQ(c.viewWidth - close.width / 2 - 4, closeButton->GetX());
  EXPECT_DOUBLE_EQ(13, closeButton->GetY());
  const auto* pixels = reinterpret_cast<const uint32_t*>(close.record->pixels);
  const int32_t px = close.width / 2, py = close.height / 2;
  const uint32_t art = pixels[size_t(close.offsetY + py) * close.record->frameWidth + size_t(close.offsetX + px)];
  if ((art >> 24) == 0xFF) {
    EXPECT_TRUE(Near(art & 0xFFFFFFu, Screen(c.viewWidth - close.width - 4 + px, 13 - close.height / 2 + py)));
  }
  auto* strip = dynamic_cast<CanvasObject*>(splitter->GetBody());
  ASSERT_NE(nullptr, strip);
  // The strip's column 3 is on screen at its centre (an odd view width
  // centres the scene half a pixel off, so one column either side).
  const uint32_t column = strip->GetPixels()[2 * strip->GetPixelWidth() + 3] & 0xFFFFFFu;
  EXPECT_TRUE(Near(column, Screen(c.viewRight + 3, 27)) || Near(column, Screen(c.viewRight + 2, 27)) ||
              Near(column, Screen(c.viewRight + 4, 27)));
}

INSTANTIATE_TEST_SUITE_P(WorkAreas, FrameLayoutTest, ::testing::ValuesIn(kLayouts));

TEST_F(FrameTest, PanelWidthFollowsTheWorkAreaOnlyWhenFitted) {
  Start(1152, 700);
  EXPECT_EQ(256, frame->GetPanelWidth());
  desk->work = desk->window = MakeRect(0, 0, 1279, 700);
  EXPECT_EQ(284, frame->GetPanelWidth());
  frame->ToggleFit();
  EXPECT_EQ(250, frame->GetPanelWidth());
}

TEST_F(FrameTest, TwoArrowPressesTakeThePanelWidthOfTheSecondPress) {
  Start(1280, 700);
  SplitterBar* splitter = frame->GetSplitter();
  EngineRect view = ViewArea();
  Click(view.right + 3, view.top + (view.bottom - view.top + 1) / 2);
  ASSERT_FALSE(splitter->IsExpanded());
  EXPECT_EQ(0, frame->GetCurrentPanelWidth());
  desk->work = MakeRect(0, 0, 1152, 700);
  view = ViewArea();
  Click(view.right + 3, view.top + (view.bottom - view.top + 1) / 2);
  EXPECT_TRUE(splitter->IsExpanded());
  EXPECT_EQ(256, frame->GetCurrentPanelWidth());
}

TEST_F(FrameTest, RefitPlacesTheWindowOnTheWorkArea) {
  Start(1280, 700);
  frame->ToggleFit();
  FollowWindow();
  frame->ToggleFit();
  FollowWindow();
  EXPECT_EQ(1, frame->GetFitFlag());
  EXPECT_EQ(desk->work, desk->window);
  EXPECT_EQ(282, frame->GetFullPanelWidth());
}

TEST_F(FrameTest, DraggingAFittedWindowRestoresItUnderTheCursor) {
  Start(1280, 1000);
  // Press on the title bar left of the buttons, drag a little.
  const int32_t x = 700, y = 10;
  desk->cursorX = x;
  desk->cursorY = y;
  input->OnMouseMove(x, y, 0);
  input->OnLButtonDown(x, y, 1);
  Settle();
  desk->cursorX = x + 30;
  desk->cursorY = y + 4;
  input->OnMouseMove(x + 30, y + 4, 1);
  Settle();
  EXPECT_EQ(0, frame->GetFitFlag());
  ASSERT_FALSE(desk->calls.empty());
  // Restored x = (1280 - 1050) * 730 / 1280, y = (1000 - 1000) * 14 / 1000.
  EXPECT_EQ("place 131,0 1050x600", desk->calls.back());
  EXPECT_GE(desk->cursorX, desk->window.left);
  EXPECT_LT(desk->cursorX, desk->window.right);
  FollowWindow();
  // A restored window moves by the cursor's steps.
  frame->BeginDrag(100, 10);
  desk->cursorX = 131 + 100 + 25;
  desk->cursorY = 0 + 10 + 5;
  frame->DragMove();
  EXPECT_EQ("move 156,5", desk->calls.back());
  frame->EndDrag();
  desk->cursorX += 50;
  frame->DragMove();
  EXPECT_EQ("move 156,5", desk->calls.back()) << "no move after the release";
}

TEST_F(FrameTest, DragOfAnEmptyWindowDoesNothing) {
  Start(1280, 1000);
  frame->BeginDrag(10, 10);
  desk->window = MakeRect(0, 0, 0, 0);
  desk->calls.clear();
  frame->DragMove();
  EXPECT_TRUE(desk->calls.empty());
}

TEST_F(FrameTest, MinimisedViewLeavesTheLayout) {
  Start(1280, 700);
  EngineRect before = ViewArea();
  memory->Resize(0, 0);
  frame->OnLayout();
  EXPECT_EQ(before, ViewArea());
}

TEST_F(FrameTest, FrameButtonsReachTheirActions) {
  Start(1280, 700);
  ImageInfo close = Image("btnFrameClose");
  ImageInfo fit = Image("btnFrameFit");
  ImageInfo min = Image("btnFrameMin");
  // Minimise is the third button from the right.
  Click(1280 - 4 - close.width - fit.width - min.width / 2, 13);
  EXPECT_EQ("minimize", desk->calls.back());
  Click(1280 - 4 - close.width / 2, 13);
  EXPECT_EQ(1, desk->closes);
}

TEST_F(FrameTest, AreaLookupsWithAndWithoutARoot) {
  Start(1280, 700);
  EngineRect out;
  EXPECT_EQ(ViewArea(), *GetMainGameArea(&out));
  EXPECT_EQ(PanelArea(), *GetSubSystemArea(&out));
  EXPECT_EQ("MainGame", std::string(frame->GetMainGame()->GetName()));
  EXPECT_EQ("SubSystem", std::string(frame->GetSubSystem()->GetName()));
  EXPECT_EQ(0x408000, frame->GetIntProperty(50013));
  EXPECT_NE(nullptr, frame->FindByName("GameGuideBoard"));
  // The view finds the frame as its host by the root scene's address.
  const void* root = frame;
  EXPECT_EQ(static_cast<TableViewHost*>(frame), TableViewHost::Of(root));
  EXPECT_EQ(nullptr, TableViewHost::Of(nullptr));
  core.reset();
  frame = nullptr;
  // A frame that is gone is nobody's host.
  EXPECT_EQ(nullptr, TableViewHost::Of(root));
  EXPECT_EQ(nullptr, TableViewHost::Current());
  EXPECT_EQ(EngineRect{}, *GetMainGameArea(&out));
  EXPECT_EQ(EngineRect{}, *GetSubSystemArea(&out));
  EXPECT_EQ("", GetAvatarPicture(3, 1));
}

TEST_F(FrameTest, AvatarFallsBackToCharacterZeroThenToNothing) {
  TestFolderGuard folder(MakeTestDir("avatars"));
  const std::string root = folder.path() + "/";
  host.characterRoot = root;
  Start(1280, 700);
  std::filesystem::create_directories(root + "0");
  std::filesystem::create_directories(root + "5");
  std::filesystem::copy_file(FRAME_SAMPLE_PNG, root + "0/32x32.png");
  EXPECT_EQ("Character0Type1", GetAvatarPicture(5, 1)) << "character 5 has no 32x32 file";
  EXPECT_GT(Image("Character0Type1").width, 0);
  EXPECT_EQ("", GetAvatarPicture(5, 2)) << "no 48x48 file of either";
  std::filesystem::copy_file(FRAME_SAMPLE_PNG, root + "5/135x270.png");
  EXPECT_EQ("Character5Type3", GetAvatarPicture(5, 3));
}

TEST_F(FrameTest, HelpButtonTogglesTheGuideBoard) {
  Start(1280, 700);
  SceneObject* guide = frame->FindByName("GameGuideBoard");
  ASSERT_NE(nullptr, guide);
  EventRecord help = MakeEventRecord(frame->GetId(), kFrameHelp);
  EXPECT_EQ(0, frame->HandleEvent(&help));
  EXPECT_TRUE(guide->IsActive());
  frame->HandleEvent(&help);
  EXPECT_FALSE(guide->IsActive());
}

}  // namespace
