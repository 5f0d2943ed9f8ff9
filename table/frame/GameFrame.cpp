/*
 * Builds and draws the border, title bar and buttons around the card table and the side panel, and
 * moves, fits and restores the window through desktop_. OnCreate loads the pictures, makes the
 * parts and draws them once. After that OnLayout works out the areas, hands them to the two views
 * and redraws the background and frame from the area the table view then reports. ToggleFit and
 * DragMove change the panel widths and the restored position before they ask the desktop to place
 * the window. panelWidth_ holds the panel's full width, while currentPanelWidth_ drops to 0 when a
 * narrow screen folds the panel.
 */
#include "table/frame/GameFrame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/paint/PaintModule.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/EventQueue.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/ImageText.h"
#include "table/frame/SplitterBar.h"
#include "table/frame/AdvertBar.h"
#include "table/frame/SubSystem.h"
#include "table/view/CardTableView.h"

#pragma push_macro("DrawText")
#undef DrawText

namespace {

constexpr uint32_t kFrameGreen = 0x4CB122;
constexpr uint32_t kColourKey = 0xFF00FF;
constexpr uint32_t kButtonChildFlags = 0x1BC0EB;
constexpr uint32_t kTitleChildFlags = 0x1980A3;
// The z values keep the parts apart: side borders at 100000, the bottom strip at 100001 and the
// top bar at 100100, with the title and buttons slightly above the bar.
constexpr double kTopBarZ = 100100;
constexpr double kBorderZ = 100000;
constexpr double kBottomZ = 100001;
// The fixed top and margins of the table and panel areas.
constexpr int32_t kAreaTop = 25;
constexpr int32_t kAreaMargin = 4;

// Title-bar input routed to the frame.
constexpr uint32_t kInputDoubleClick = 19840337;
constexpr uint32_t kInputDrag = 19840331;
constexpr uint32_t kInputPress = 19840328;
constexpr uint32_t kInputRelease = 19840329;
constexpr uint32_t kInputFocusLost = 19840353;

int32_t RectWidth(const EngineRect& r) { return r.right - r.left; }
int32_t RectHeight(const EngineRect& r) { return r.bottom - r.top; }
}  // namespace

// Starts with a NullFrameDesktop because the methods use desktop_ without a null check.
GameFrame::GameFrame() : desktop_(std::make_unique<NullFrameDesktop>()) { RegisterAs(this); }

GameFrame::~GameFrame() { Unregister(); }

// Null when there is no current host or when it is some other kind of TableViewHost.
GameFrame* GameFrame::Current() { return dynamic_cast<GameFrame*>(TableViewHost::Current()); }

// A null argument puts the do-nothing desktop back, so desktop_ stays usable.
void GameFrame::SetDesktop(std::unique_ptr<FrameDesktop> desktop) {
  desktop_ = desktop ? std::move(desktop) : std::make_unique<NullFrameDesktop>();
}

// Returns a copy, so a caller may change its fields for one drawing. Callers test record or the
// size to see whether the picture was found.
ImageInfo GameFrame::Picture(const char* name, int32_t frame) {
  ImageInfo info;
  GetResource(&info, name, frame);
  return info;
}

// The order matters: the layout properties read a picture's height and so need the packs loaded,
// and the first drawing places parts that CreateFrameParts must have made. Match parts are added
// last and only when the host is in a match.
void GameFrame::OnCreate() {
  MakeCurrent();
  SetName("GameFrame");
  LoadResourcePacks();
  SetLayoutProperties();
  CreateFrameParts();
  DrawTableBackground();
  CreateChildren();
  if (host_ != nullptr && host_->InMatch()) CreateMatchParts();
}

void GameFrame::SetLayoutProperties() {
  SetIntProperty(50007, 28);
  SetIntProperty(50008, 22);
  SetIntProperty(50009, 26);
  SetIntProperty(50010, 70);
  // String property 27 names a picture whose height becomes property 50011; with no name set the
  // height stays 0.
  const char* name = GetStringProperty(27);
  int32_t height = 0;
  if (name != nullptr && name[0] != '\0') height = Picture(name).height;
  SetIntProperty(50011, height);
  SetIntProperty(50012, 1);
}

void GameFrame::SetMainGame(CardTableView* view) {
  mainGame_ = view;
  if (view == nullptr) return;
  view->SetName("MainGame");
  Attach(view);
}

void GameFrame::SetSubSystem(SubSystem* panel) {
  subSystem_ = panel;
  if (panel == nullptr) return;
  panel->SetName("SubSystem");
  Attach(panel);
}

// Both views hear that the table is ready before the host enters the game, so they are prepared
// for what entering brings.
void GameFrame::OnTableReady() {
  if (mainGame_ != nullptr) mainGame_->OnTableReady();
  if (subSystem_ != nullptr) subSystem_->OnTableReady();
  if (host_ != nullptr) host_->EnterGame();
}

// A restored window gets 250. A fitted one gets 282 from a work area 1280 wide, otherwise two
// ninths of it but at least 250: 1200 gives 266, while 1024 gives 227 and so 250. It reads
// maximised_, which must be up to date.
int32_t GameFrame::GetPanelWidth() const {
  if (maximised_ == 0) return 250;
  int32_t w = RectWidth(desktop_->GetWorkArea());
  if (w >= 1280) return 282;
  return std::max(250, 2 * w / 9);
}

int32_t GameFrame::GetDefaultWidth() const {
  return GetDefaultWidth(RectWidth(desktop_->GetWorkArea()));
}

// Compares sizes only, not positions. It also stores the answer in maximised_, so calling it
// changes what GetPanelWidth returns.
int GameFrame::IsFitted() {
  EngineRect work = desktop_->GetWorkArea();
  EngineRect window = desktop_->GetWindowRect();
  maximised_ = RectWidth(work) == RectWidth(window) && RectHeight(work) == RectHeight(window) ? 1 : 0;
  return maximised_;
}

// --- Frame parts ---

CanvasObject* GameFrame::MakePartCanvas(int32_t width, int32_t height, bool hasPicture) {
  // Sizes are raised to at least 1 so that a view without a size still asks for a valid canvas. A
  // part with a picture is created with the key colour; one without is created green and given the
  // key afterwards. The result may be null, and the drawing methods check for that.
  auto* canvas = dynamic_cast<CanvasObject*>(
      CreateCanvas(std::max(1, width), std::max(1, height), hasPicture ? kColourKey : kFrameGreen));
  if (canvas != nullptr && !hasPicture) canvas->SetColorKey(kColourKey);
  return canvas;
}

// Resamples only when the pixel size differs, so repeated drawing at one size keeps the same
// bitmap. The size on the scene is set in either case.
void GameFrame::ResizeCanvas(CanvasObject* canvas, int32_t width, int32_t height) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (canvas->GetPixelWidth() != width || canvas->GetPixelHeight() != height) {
    canvas->Resample(width, height);
  }
  canvas->SetSizeClamped(width, height);
}

// The click record carries this frame's id and the given code, which is how one handler can tell
// the buttons apart.
ImageButton* GameFrame::MakeButton(const char* picture, uint32_t code) {
  auto* button = new ImageButton();
  Attach(button);
  ImageInfo image = Picture(picture);
  EventRecord click = MakeEventRecord(GetId(), code);
  button->Create(&image, &click, 0, 4);
  button->SetSound(kSoundEnter, "SndTouchButton");
  button->SetSound(kSoundPress, "SndHitButton");
  return button;
}

// Makes only the parts that are still null, so a second call keeps the existing ones. The heights
// and the border width stored here are used by later drawing, with 25, 3 and 3 standing in for
// pictures that are not there.
void GameFrame::CreateFrameParts() {
  ImageInfo top = Picture("Frame_Top");
  ImageInfo bottom = Picture("Frame_Bottom");
  ImageInfo left = Picture("Frame_Left");
  ImageInfo right = Picture("Frame_Right");
  const int32_t w = GetViewWidth();
  const int32_t h = GetViewHeight();
  topHeight_ = top.height > 0 ? top.height : 25;
  bottomHeight_ = bottom.height > 0 ? bottom.height : 3;
  borderWidth_ = left.width > 0 ? left.width : 3;
  if (topBar_ == nullptr) {
    topBar_ = MakePartCanvas(w, topHeight_, top.record != nullptr);
    if (topBar_ != nullptr) {
      topBar_->SubscribeRoute(kInputDoubleClick, GetId(), kFrameToggleFit, 0, 0);
      topBar_->SubscribeRoute(kInputDrag, GetId(), kFrameDragMove, 0, 0);
      topBar_->SubscribeRoute(kInputPress, GetId(), kFrameDragBegin, 0, 0);
      // Release and loss of focus both end the drag; without the second, a drag whose release went
      // elsewhere would keep its anchor.
      topBar_->SubscribeRoute(kInputRelease, GetId(), kFrameDragEnd, 0, 0);
      topBar_->SubscribeRoute(kInputFocusLost, GetId(), kFrameDragEnd, 0, 0);
    }
  }
  if (leftBorder_ == nullptr) {
    leftBorder_ = MakePartCanvas(left.width > 0 ? left.width : 3, h, left.record != nullptr);
  }
  if (rightBorder_ == nullptr) {
    rightBorder_ = MakePartCanvas(right.width > 0 ? right.width : 3, h, right.record != nullptr);
  }
  if (bottomStrip_ == nullptr) bottomStrip_ = MakePartCanvas(w, bottomHeight_, bottom.record != nullptr);
  if (closeButton_ == nullptr) closeButton_ = MakeButton("btnFrameClose", kFrameCloseButton);
  if (fitButton_ == nullptr) fitButton_ = MakeButton("btnFrameFit", kFrameToggleFit);
  if (minButton_ == nullptr) minButton_ = MakeButton("btnFrameMin", kFrameMinimize);
  if (settingsButton_ == nullptr) settingsButton_ = MakeButton("btnSet2", kFrameSettings);
  if (helpButton_ == nullptr) helpButton_ = MakeButton("btnHelp2", kFrameHelp);
  if (shopButton_ == nullptr) shopButton_ = MakeButton("btnShop2", kFrameShop);
  if (splitter_ == nullptr) {
    splitter_ = new SplitterBar();
    Attach(splitter_);
  }
  // On a desktop at most 800 wide the panel starts folded. panelWidth_ is left alone, so the full
  // width is still known.
  if (RectWidth(desktop_->GetWorkArea()) <= 800 && splitter_->IsExpanded()) {
    splitter_->SetState(1);
    currentPanelWidth_ = 0;
  }
}

void GameFrame::TilePattern() {
  const int32_t w = GetViewWidth();
  const int32_t h = GetViewHeight();
  ImageInfo pattern = Picture("TablePatten");
  // The pattern's size is the step of both loops below; a step of 0 would never end them.
  if (pattern.width <= 0 || pattern.height <= 0) return;
  // The tiles cover the whole view: what the background held before (the
  // logo and corners of the view's last place) is gone from it.
  if (PaintModule* paint = GetPaintModule()) paint->DropBackgroundInk();
  // The last tile may run past the edge: a view 1000 wide with a pattern of 256 gets tiles at 0,
  // 256, 512 and 768, reaching 1024.
  for (int32_t x = 0; x < w; x += pattern.width) {
    for (int32_t y = 0; y < h; y += pattern.height) {
      DrawToBackground(&pattern, x, y, pattern.width, pattern.height, 0.0);
    }
  }
}

// The right and lower corners are set back by their own size. In an area from 4 to 704, a right
// corner 20 wide starts at 684.
void GameFrame::DrawTableCorners(const EngineRect& area) {
  const int32_t l = area.left, t = area.top, aw = RectWidth(area), ah = RectHeight(area);
  ImageInfo lt = Picture("TableCornerLT"), rt = Picture("TableCornerRT");
  ImageInfo lb = Picture("TableCornerLB"), rb = Picture("TableCornerRB");
  if (lt.record) DrawToBackground(&lt, l, t, lt.width, lt.height, 0.0);
  if (rt.record) DrawToBackground(&rt, l + aw - rt.width, t, rt.width, rt.height, 0.0);
  if (lb.record) DrawToBackground(&lb, l, t + ah - lb.height, lb.width, lb.height, 0.0);
  if (rb.record) DrawToBackground(&rb, l + aw - rb.width, t + ah - rb.height, rb.width, rb.height, 0.0);
}

void GameFrame::DrawFrameParts() {
  DrawTopBar();
  DrawLeftBorder();
  DrawRightBorder();
  DrawBottomBorder();
  LayoutSplitter();
}

// Works from the bottom up: the pattern first, since it discards the earlier background, then the
// halo and corners, then the frame parts. Without a table view the halo and corners are left out.
void GameFrame::DrawTableBackground() {
  TilePattern();
  if (mainGame_ != nullptr) {
    const EngineRect area = GetMainGameRect();
    const int32_t aw = RectWidth(area), ah = RectHeight(area);
    ImageInfo halo = Picture("TableHalo");
    // The halo is a square on the shorter side, centred in the area. For 700 x 500 it is 500 wide
    // and starts 100 from the left edge and 0 from the top.
    const int32_t s = std::min(aw, ah);
    if (halo.record != nullptr && s > 0) {
      DrawToBackground(&halo, area.left + aw / 2 - s / 2, area.top + ah / 2 - s / 2, s, s, 0.0);
    }
    DrawTableCorners(area);
  }
  DrawFrameParts();
}

// right is both input and output: the edge the button must touch, then the edge for the next one.
// MoveTo takes the centre, so with an edge of 996 a button 30 wide is centred at 981 and leaves
// 966. A null button takes no room.
void GameFrame::PlaceButtonLeftOf(ImageButton* button, double* right, double y) {
  if (button == nullptr) return;
  const double width = button->GetWidth();
  button->MoveTo(static_cast<int32_t>(*right - width / 2), y);
  button->SetZ(kTopBarZ + 0.1);
  button->Activate();
  button->Refresh();
  *right -= width;
}

void GameFrame::DrawTopBar() {
  if (topBar_ == nullptr) return;
  const int32_t w = GetViewWidth();
  const int32_t h = topHeight_;
  ResizeCanvas(topBar_, w, h);
  topBar_->Clear();
  ImageInfo top = Picture("Frame_Top");
  // The width is the loop's step, so a missing picture must skip the tiling.
  if (top.width > 0) {
    for (int32_t x = 0; x < topBar_->GetPixelWidth(); x += top.width) {
      topBar_->DrawImage(&top, x, 0, top.width, top.height, 0.0, 1.0);
    }
  }
  ImageInfo pl = Picture("FramePatternLeft"), pr = Picture("FramePatternRight");
  ImageInfo pm = Picture("FramePatternMiddle");
  if (pl.record) topBar_->DrawImage(&pl, 0, 0, pl.width, pl.height, 0.0, 1.0);
  if (pr.record) topBar_->DrawImage(&pr, w - pr.width, 0, pr.width, pr.height, 0.0, 1.0);
  if (pm.record) topBar_->DrawImage(&pm, w / 2 - pm.width / 2, 0, pm.width, pm.height, 0.0, 1.0);
  topBar_->SetZ(kTopBarZ);
  // Integer division rounds the centre up for odd heights: 25 gives 13.
  const double centreY = (h + 1) / 2;
  topBar_->MoveTo(w / 2.0, centreY);
  topBar_->Activate();
  topBar_->Refresh();

  // Buttons from the right edge leftwards with a 4-pixel margin.
  double right = w - 4;
  PlaceButtonLeftOf(closeButton_, &right, centreY);
  PlaceButtonLeftOf(fitButton_, &right, centreY);
  PlaceButtonLeftOf(minButton_, &right, centreY);
  PlaceButtonLeftOf(helpButton_, &right, centreY);
  PlaceButtonLeftOf(settingsButton_, &right, centreY);
  PlaceButtonLeftOf(shopButton_, &right, centreY);

  // The title canvas is filled once, on the first drawing; later calls only move it along with the
  // bar. Its text, colour and icon are therefore those the host gave at that time.
  if (title_ == nullptr) {
    title_ = dynamic_cast<CanvasObject*>(CreateCanvas(200, h, kColourKey));
    if (title_ != nullptr) {
      title_->SetFont(12, 400, "宋体");
      title_->SetColor(host_ != nullptr ? host_->TitleTextColour() : 0xFFFFFF, 1.0);
      ImageInfo icon = Picture("GameIcon");
      if (icon.record) title_->DrawImage(&icon, 10, (h + 1) / 2 - icon.height / 2, icon.width, icon.height, 0.0, 1.0);
      std::string titleText = host_ != nullptr ? host_->GameTitle() : std::string();
      // The icon starts at 10, so the text begins 5 pixels after it: an icon 16 wide ends at 26
      // and the text starts at 31.
      title_->DrawText(icon.width + 15, (h + 1) / 2 - 7, titleText.c_str());
      // The canvas is 200 wide and placed by its centre, so adding 100 puts its left edge on the
      // bar's left edge.
      title_->MoveTo(topBar_->GetLeft() + 100, topBar_->GetY());
      title_->Activate();
      // Just above the bar, yet below the buttons, which sit 0.1 above it.
      title_->SetZ(topBar_->GetZ() + 0.0000001);
      topBar_->AddChild(title_, kTitleChildFlags);
      title_->Refresh();
    }
  } else {
    title_->MoveTo(topBar_->GetLeft() + 100, topBar_->GetY());
    title_->Refresh();
  }
}

void GameFrame::DrawLeftBorder() {
  if (leftBorder_ == nullptr) return;
  ImageInfo left = Picture("Frame_Left");
  const int32_t width = left.width > 0 ? left.width : 3;
  const int32_t h = GetViewHeight();
  ResizeCanvas(leftBorder_, width, h);
  leftBorder_->Clear();
  if (left.record) leftBorder_->DrawImage(&left, 0, 0, left.width, left.height, 0.0, 1.0);
  leftBorder_->SetZ(kBorderZ);
  // Halves are kept as fractions so that odd widths line up: a border 3 wide is centred at 1.5 and
  // covers 0 to 3.
  leftBorder_->MoveTo(width / 2.0, h / 2.0);
  leftBorder_->Activate();
  leftBorder_->Refresh();
}

void GameFrame::DrawRightBorder() {
  if (rightBorder_ == nullptr) return;
  ImageInfo right = Picture("Frame_Right");
  const int32_t width = right.width > 0 ? right.width : 3;
  const int32_t w = GetViewWidth();
  const int32_t h = GetViewHeight();
  ResizeCanvas(rightBorder_, width, h);
  rightBorder_->Clear();
  if (right.record) rightBorder_->DrawImage(&right, 0, 0, right.width, right.height, 0.0, 1.0);
  rightBorder_->SetZ(kBorderZ);
  // Measured back from the right edge: in a view 1000 wide a border of 3 is centred at 998.5 and
  // covers 997 to 1000.
  rightBorder_->MoveTo(w - width / 2.0, h / 2.0);
  rightBorder_->Activate();
  rightBorder_->Refresh();
}

void GameFrame::DrawBottomBorder() {
  if (bottomStrip_ == nullptr) return;
  const int32_t w = GetViewWidth();
  const int32_t h = GetViewHeight();
  ResizeCanvas(bottomStrip_, w, bottomHeight_);
  bottomStrip_->Clear();
  ImageInfo bottom = Picture("Frame_Bottom");
  if (bottom.record) bottomStrip_->DrawImage(&bottom, 0, 0, bottom.width, bottom.height, 0.0, 1.0);
  // The corners of the side borders go over the strip's top rows.
  const int32_t rows = bottomHeight_ - 1;
  ImageInfo left = Picture("Frame_Left");
  if (left.height > 0 && rows > 0) {
    // Only this local copy is shortened, which leaves the strip's last row to the bottom picture.
    // A strip 3 high gives the corners 2 rows.
    left.height = std::min(left.height, rows);
    bottomStrip_->DrawImage(&left, 0, 0, left.width, left.height, 0.0, 1.0);
  }
  ImageInfo right = Picture("Frame_Right");
  if (right.height > 0 && rows > 0) {
    right.height = std::min(right.height, rows);
    bottomStrip_->DrawImage(&right, w - right.width, 0, right.width, right.height, 0.0, 1.0);
  }
  bottomStrip_->SetZ(kBottomZ);
  bottomStrip_->MoveTo(w / 2.0, h - bottomHeight_ / 2.0);
  bottomStrip_->Activate();
  bottomStrip_->Refresh();
}

// Takes its place from the table area's right edge, so the table view must have its new area
// first. With an edge at 738 and a strip 8 wide the centre is 742 and the bar covers 738 to 746.
void GameFrame::LayoutSplitter() {
  if (splitter_ == nullptr) return;
  ImageInfo strip = Picture("左右分隔条_bg");
  const int32_t bw = strip.width;
  EngineRect area = GetMainGameRect();
  const int32_t h = RectHeight(area);
  splitter_->SetSizeClamped(bw, h);
  splitter_->MoveTo(area.right + bw / 2, area.top + (h + 1) / 2);
  splitter_->Activate();
  splitter_->Refresh();
  splitter_->Layout();
}

// --- Layout ---

void GameFrame::OnLayout() {
  const int32_t w = GetViewWidth();
  const int32_t h = GetViewHeight();
  // A view without a size, as may happen while the window is minimised, leaves the previous layout
  // in place.
  if (w <= 0 || h <= 0) return;
  // The advert's web window is a real window over the scene: out of the
  // way while the areas move, back where its bar now lies afterwards.
  auto* advert = dynamic_cast<AdvertBar*>(FindByName("AdvertBar"));
  // Remembered so that only an advert window that was showing is brought back at the end.
  const bool advertShown = advert != nullptr && advert->IsAdvertShown();
  if (advertShown) advert->HideAdvertWindow();
  const bool expanded = splitter_ == nullptr || splitter_->IsExpanded();
  const int32_t splitterWidth = Picture("左右分隔条_bg").width;
  // With w = 1000, a panel of 250 and a splitter of 8, the open panel starts at 746 and the table
  // ends at 738. Folded, the panel starts at 1000, outside the view, and the table ends at 988,
  // which leaves room for the splitter and the margin.
  const int32_t panelLeft = expanded ? w - currentPanelWidth_ - kAreaMargin : w;
  const int32_t viewRight = expanded ? panelLeft - splitterWidth : w - kAreaMargin - splitterWidth;
  if (subSystem_ != nullptr) {
    // Uses panelWidth_ rather than currentPanelWidth_, so a folded panel keeps its full width
    // while it lies beyond the right edge.
    subSystem_->SetArea(MakeRect(panelLeft, kAreaTop, panelLeft + panelWidth_, h - kAreaMargin));
  }
  if (mainGame_ != nullptr) {
    mainGame_->SetArea(MakeRect(kAreaMargin, kAreaTop, viewRight, h - kAreaMargin));
  }
  // Must follow both SetArea calls, as the halo, corners and splitter are placed from the table
  // view's new area.
  DrawTableBackground();
  const EngineRect area = GetMainGameRect();
  const int32_t l = area.left, t = area.top, aw = RectWidth(area), ah = RectHeight(area);
  // Each match object is marked for drawing where it now stands.
  auto place = [](SceneObject* o, double x, double y) {
    if (o == nullptr) return;
    o->MoveTo(x, y);
    o->Refresh();
  };
  place(centreAnimation_, l + aw / 2, t + ah / 3);
  place(waitAnimation_, l + aw / 2, t + ah / 2);
  // Depends on the wait animation having just been placed. With its top at 300, a label 20 high is
  // centred at 285 and ends 5 pixels above it.
  if (tablesLabel_ != nullptr && waitAnimation_ != nullptr) {
    place(tablesLabel_, waitAnimation_->GetX(), waitAnimation_->GetTop() - tablesLabel_->GetHeight() / 2 - 5);
  }
  place(resultBoard_, l + aw / 2, t + 3 * ah / 5);
  place(countdownText_, l + aw / 2, t + ah / 2);
  place(roundLabel_, l + aw / 2, t + ah / 2);
  if (giveUpButton_ != nullptr) {
    // Half the button's size is added or taken off because MoveTo works on the centre; the button
    // ends up in the area's lower left corner.
    place(giveUpButton_, l + giveUpButton_->GetWidth() / 2, t + ah - giveUpButton_->GetHeight() / 2);
  }
  place(signUpButton_, l + aw / 2, t + 2 * ah / 3);
  place(autoPlay_, l + aw / 2, t + ah / 2);
  // The views laid themselves out (and drew) before the background under
  // them was drawn again: the whole screen shows the new background now.
  RepaintAll();
  if (advertShown) advert->ShowAdvertWindowIfCurrent();
}

// --- The window ---

void GameFrame::ToggleFit() {
  // The window's real size decides the direction, not fit_, so a window sized by other means is
  // still toggled correctly.
  if (IsFitted()) {
    maximised_ = 0;
    // Panel widths are settled before PlaceWindow, because a layout set off by the new size would
    // read them.
    panelWidth_ = currentPanelWidth_ = 250;
    const int32_t w = GetDefaultWidth();
    if (w <= 800 && splitter_ != nullptr && splitter_->IsExpanded()) {
      splitter_->SetState(1);
      currentPanelWidth_ = 0;
    }
    desktop_->PlaceWindow(restoredX_, restoredY_, w, GetDefaultHeight());
    fit_ = false;
    if (fitButton_ != nullptr) {
      ImageInfo image = Picture("btnFrameMax");
      fitButton_->SetImage(&image, true);
    }
  } else {
    maximised_ = 1;
    // GetPanelWidth looks at maximised_, so the flag has to be set on the line before; otherwise
    // it would return the restored width of 250.
    panelWidth_ = currentPanelWidth_ = GetPanelWidth();
    const EngineRect work = desktop_->GetWorkArea();
    if (RectWidth(work) <= 800 && splitter_ != nullptr && splitter_->IsExpanded()) {
      splitter_->SetState(1);
      currentPanelWidth_ = 0;
    }
    desktop_->PlaceWindow(work.left, work.top, RectWidth(work), RectHeight(work));
    fit_ = true;
    if (fitButton_ != nullptr) {
      ImageInfo image = Picture("btnFrameFit");
      fitButton_->SetImage(&image, true);
    }
  }
}

void GameFrame::Minimize() { desktop_->Minimize(); }

// Turns a point in the window into screen coordinates, the same as GetCursorPos gives: x = 100 in
// a window at 300 makes an anchor of 400.
void GameFrame::BeginDrag(int32_t x, int32_t y) {
  const EngineRect window = desktop_->GetWindowRect();
  anchorX_ = x + window.left;
  anchorY_ = y + window.top;
}

// -1 marks that no drag is under way, and DragMove then does nothing.
void GameFrame::EndDrag() { anchorX_ = anchorY_ = -1; }

void GameFrame::DragMove() {
  if (anchorX_ == -1 || anchorY_ == -1) return;
  int32_t cx = 0, cy = 0;
  desktop_->GetCursorPos(&cx, &cy);
  const EngineRect window = desktop_->GetWindowRect();
  const int32_t ww = RectWidth(window);
  const int32_t wh = RectHeight(window);
  // The restore below divides by the window's size.
  if (ww <= 0 || wh <= 0) return;
  // Dragging a fitted window first restores it; the actual moving starts with the next drag event.
  if (IsFitted()) {
    // Keeps the cursor at the same share of the width. With a fitted width of 1920, a default of
    // 1000 and the cursor at 960, the window goes to 460, so the cursor is again at its middle.
    // The product is taken in 64 bits so that it cannot overflow.
    restoredX_ = static_cast<int32_t>(static_cast<int64_t>(ww - GetDefaultWidth()) * cx / ww);
    restoredY_ = static_cast<int32_t>(static_cast<int64_t>(wh - GetViewHeight()) * cy / wh);
    ToggleFit();
    return;
  }
  // Adds only the distance since the last event: anchor 400, cursor 410 and position 300 give 310.
  // The anchor then moves to 410, or the same 10 pixels would be added again.
  restoredX_ += cx - anchorX_;
  restoredY_ += cy - anchorY_;
  desktop_->MoveWindow(restoredX_, restoredY_, ww, wh);
  anchorX_ = cx;
  anchorY_ = cy;
}

// --- Areas ---

EngineRect GameFrame::GetMainGameRect() const {
  EngineRect out;
  if (mainGame_ != nullptr) {
    // The view's own area is the source; the frame's whole area stands in until a table view is
    // set.
    mainGame_->GetArea(&out);
  } else {
    GetArea(&out);
  }
  return out;
}

EngineRect GameFrame::GetSubSystemRect() const {
  EngineRect out;
  if (subSystem_ != nullptr) {
    subSystem_->GetArea(&out);
  } else {
    GetArea(&out);
  }
  return out;
}

// Returns the resource name of a character's picture, loading its file on first use. It makes at
// most two passes: the character asked for, then character 0 as the fallback. The result is empty
// when there is no host or when character 0 has no picture either.
std::string GameFrame::GetAvatarPicture(int32_t characterId, int32_t sizeKind) {
  if (host_ == nullptr) return std::string();
  for (;;) {
    char name[64];
    std::snprintf(name, sizeof(name), "Character%dType%d", static_cast<int>(characterId),
                  static_cast<int>(sizeKind));
    // A quiet probe: a picture not loaded yet is no missing resource.
    ImageInfo known;
    if (GetResourceModule() != nullptr && GetPaintModule() != nullptr) {
      GetPaintModule()->GetImageInfo(&known, name, 0);
      // Already registered under this name, so the file system is not touched again.
      if (known.record != nullptr) return name;
    }
    std::string folder = host_->CharacterFolder(characterId);
    if (!folder.empty()) {
      const char* file = sizeKind == 1 ? "32x32.png" : sizeKind == 2 ? "48x48.png" : "135x270.png";
      // No separator is added, so the host's folder must already end in one.
      std::string path = folder + file;
      // Opening the file only proves that it exists and can be read; it is closed before the
      // resource module is given the path.
      if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        AddResourceFile(path.c_str(), name);
        return name;
      }
    }
    if (characterId == 0) return std::string();
    // A second failure with 0 is caught by the line above, which ends the loop.
    characterId = 0;
  }
}

// Lets code without a frame pointer ask for the panel's area. Without a current GameFrame it fills
// in an empty rectangle; out must not be null and is also the return value.
EngineRect* GetSubSystemArea(EngineRect* out) {
  GameFrame* root = GameFrame::Current();
  *out = root != nullptr ? root->GetSubSystemRect() : EngineRect{};
  return out;
}

#pragma pop_macro("DrawText")
