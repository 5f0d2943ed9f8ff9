// Starts the widget gallery, drives each page with window messages and the
// real cursor, asks the pages for their values and reads the window's
// pixels back: the image button lights up and counts a click, the tooltip
// shows above its target, a countdown closes its box and the owner got
// cancel, a slider drag changes its value, and the skinned dialog shows.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "tests/engine_widgets/WidgetArt.h"
#include "tests/widget_gallery/GalleryProtocol.h"
#include "tests/window_support/ProgramWindow.h"
#include "tests/window_support/ShotImage.h"

namespace {

uint32_t Rgb(uint32_t argb) { return argb & 0xFFFFFF; }
constexpr uint32_t kBackground = 0x303030;

class GalleryWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ProgramDirectory();
    ASSERT_TRUE(program_.Start(dir_, WIDGET_GALLERY_EXE, "--shots \"" + dir_ + "\"", kGalleryWindowTitle))
        << "the gallery's window did not appear";
  }
  void TearDown() override { EXPECT_EQ(0, program_.Stop()); }
  LRESULT Query(int32_t key) { return program_.Ask(kGalleryQueryMessage, static_cast<WPARAM>(key)); }
  bool Page(int32_t number) { return program_.Ask(kGalleryPageMessage, static_cast<WPARAM>(number)) == 1; }
  bool TakeShot(int n, Shot* out) {
    DeleteFileA(Path(n).c_str());
    return program_.Ask(kGalleryShotMessage, n) == 1 && out->Load(Path(n));
  }
  std::string Path(int n) const { return dir_ + "\\gallery-" + std::to_string(n) + ".png"; }
  template <class Ok>
  bool ShotUntil(int n, Shot* out, Ok ok) {
    return ProgramWindow::ShotUntil(out, [&](Shot* s) { return TakeShot(n, s); }, ok);
  }
  template <class Ok>
  static bool WaitUntil(Ok ok, int timeoutMs = 15000) {
    return ProgramWindow::WaitUntil(ok, timeoutMs);
  }
  void Press(int x, int y) { program_.Post(WM_LBUTTONDOWN, MK_LBUTTON, x, y); }
  void Lift(int x, int y) { program_.Post(WM_LBUTTONUP, 0, x, y); }

  std::string dir_;
  ProgramWindow program_;
};

TEST_F(GalleryWindowTest, EveryPageWorksInARealWindow) {
  using namespace widget_art;
  Shot shot;

  // Buttons: the image button at rest, lit under the pointer, one click.
  // The window shows before its scene has built the pages: asked until
  // the page is there.
  ASSERT_TRUE(WaitUntil([&] { return Page(kPageButtons); }));
  const int bx = kButtonsButtonX, by = kButtonsButtonY;
  EXPECT_TRUE(ShotUntil(1, &shot, [&](const Shot& s) {
    program_.PointAt(4, 4);
    return s.w == kGalleryClientWidth && Near(Rgb(kButtonFrames[0]), s.At(bx, by));
  })) << std::hex << shot.At(bx, by);
  EXPECT_TRUE(ShotUntil(2, &shot, [&](const Shot& s) {
    program_.PointAt(bx, by);
    return Near(Rgb(kButtonFrames[1]), s.At(bx, by));
  })) << std::hex << shot.At(bx, by);
  EXPECT_EQ(0, Query(kQueryClicks));
  Press(bx, by);
  Lift(bx, by);
  EXPECT_TRUE(WaitUntil([&] { return Query(kQueryClicks) == 1; }));

  // The tooltip shows above its target while the pointer is on it.
  const int tx = kButtonsTargetX, ty = kButtonsTargetY;
  EXPECT_TRUE(WaitUntil([&] {
    program_.PointAt(tx, ty);
    return Query(kQueryTipShown) == 1;
  }));
  EXPECT_EQ(ty - kButtonsTargetHeight / 2, Query(kQueryTipBottom));
  EXPECT_EQ(tx, Query(kQueryTipLeft));
  const int tipTop = static_cast<int>(Query(kQueryTipTop));
  auto whiteInTip = [&](const Shot& s) {
    int n = 0;
    for (int y = tipTop + 1; y < ty - kButtonsTargetHeight / 2 - 1; ++y)
      for (int x = tx + 1; x < tx + 40; ++x) n += Near(0xFFFFFF, s.At(x, y), 16);
    return n;
  };
  EXPECT_TRUE(ShotUntil(3, &shot, [&](const Shot& s) { return whiteInTip(s) > 40; })) << whiteInTip(shot);
  EXPECT_TRUE(WaitUntil([&] {
    program_.PointAt(700, 560);
    return Query(kQueryTipShown) == 0;
  }));

  // Message box: its countdown closes it and the page got cancel.
  ASSERT_TRUE(Page(kPageMessageBox));
  EXPECT_EQ(1, Query(kQueryBoxOpen));
  EXPECT_TRUE(ShotUntil(4, &shot, [&](const Shot& s) { return !Near(kBackground, s.At(400, 300), 8); }));
  EXPECT_TRUE(WaitUntil([&] { return Query(kQueryCancels) == 1; }, 20000));
  EXPECT_TRUE(WaitUntil([&] { return Query(kQueryBoxOpen) == 0; }));
  EXPECT_TRUE(ShotUntil(5, &shot, [&](const Shot& s) { return Near(kBackground, s.At(400, 300), 8); }));
  EXPECT_EQ(1, Query(kQueryCancels));

  // Slider: dragging the thumb 40 pixels right moves the value by 0.4.
  ASSERT_TRUE(Page(kPageSlider));
  EXPECT_EQ(250, Query(kQuerySliderValue));
  const int thumbX = static_cast<int>(Query(kQueryThumbX)), thumbY = static_cast<int>(Query(kQueryThumbY));
  // The real cursor rests on the thumb; the drag is posted, so no move of
  // the real cursor comes between the press and the moves.
  program_.PointAt(thumbX, thumbY);
  Sleep(200);
  Press(thumbX, thumbY);
  for (int dx = 10; dx <= 40; dx += 10) program_.Post(WM_MOUSEMOVE, MK_LBUTTON, thumbX + dx, thumbY);
  Lift(thumbX + 40, thumbY);
  EXPECT_TRUE(WaitUntil([&] { return Query(kQuerySliderSets) >= 1; }));
  EXPECT_NEAR(650, Query(kQuerySliderValue), 10);
  const int fillLeft = kSliderX - kProgressFillWidth / 2;
  EXPECT_TRUE(ShotUntil(6, &shot, [&](const Shot& s) { return Near(Rgb(kProgressFillColor), s.At(fillLeft + 55, kSliderY - 4)); }))
      << std::hex << shot.At(fillLeft + 55, kSliderY - 4);

  // Skinned dialog: the border, the client colour and the caption.
  ASSERT_TRUE(Page(kPageDialog));
  const int left = static_cast<int>(Query(kQueryFrameLeft)), top = static_cast<int>(Query(kQueryFrameTop));
  auto captionPixels = [&](const Shot& s) {
    int n = 0;
    for (int y = top + 5; y < top + kSkinWideBorder; ++y)
      for (int x = left + 7; x < left + 120; ++x) n += !Near(Rgb(kSkinColor), s.At(x, y), 30);
    return n;
  };
  EXPECT_TRUE(ShotUntil(7, &shot, [&](const Shot& s) {
    return Near(Rgb(kSkinColor), s.At(left + 5, top + 60)) &&
           Near(CanvasRgb(kDialogClientColour), s.At(left + kSkinWideBorder + 10, top + kSkinWideBorder + 10)) &&
           captionPixels(s) > 20;
  })) << std::hex << shot.At(left + 5, top + 60) << " " << shot.At(left + 30, top + 30) << std::dec << " "
      << captionPixels(shot);
}

}  // namespace
