/*
 * Draws a divider strip and a clickable arrow, and turns presses on the arrow into a folded or
 * restored panel width. Both canvases are made once in OnCreate, and the arrow's input comes back
 * to this object as route codes that HandleEvent answers. state_ selects the arrow picture and the
 * panel width, so a press changes it before laying out the frame and drawing.
 */
#include "table/frame/SplitterBar.h"

#include "engine/core/picture/CanvasObject.h"
#include "table/frame/GameFrame.h"

namespace {
constexpr uint32_t kArrowEnter = 80000002;
constexpr uint32_t kArrowLeave = 80000003;
constexpr uint32_t kArrowPress = 80000004;
constexpr uint32_t kBodyChildFlags = 0x1BC0EB;
constexpr uint32_t kInputPress = 19840328;
constexpr uint32_t kInputEnter = 19840325;
constexpr uint32_t kInputLeave = 19840326;
}  // namespace

void SplitterBar::OnCreate() {
  SetName("SplitterBar");
  ImageInfo arrow;
  GetResource(&arrow, "箭头右", 0);
  // A picture that reports no size falls back to 6 x 85, so neither canvas is created with a zero
  // or negative size.
  int32_t w = arrow.width > 0 ? arrow.width : 6;
  int32_t h = arrow.height > 0 ? arrow.height : 85;
  strip_ = static_cast<CanvasObject*>(CreateCanvas(w, 10, 0xFF00FF));
  if (strip_ != nullptr) SetBody(strip_, kBodyChildFlags);
  Activate();
  Refresh();
  arrow_ = static_cast<CanvasObject*>(CreateCanvas(w, h, 0xFF00FF));
  if (arrow_ != nullptr) {
    arrow_->SubscribeRoute(kInputPress, GetId(), kArrowPress, 0, 0);
    arrow_->SubscribeRoute(kInputEnter, GetId(), kArrowEnter, 0, 0);
    arrow_->SubscribeRoute(kInputLeave, GetId(), kArrowLeave, 0, 0);
    arrow_->Activate();
    arrow_->Refresh();
  }
}

void SplitterBar::Layout() {
  int32_t w = static_cast<int32_t>(GetWidth());
  int32_t h = static_cast<int32_t>(GetHeight());
  if (strip_ != nullptr) {
    // The pixel buffer needs at least 1 x 1: a bar 0 wide and 400 high resamples to 1 x 400.
    strip_->Resample(w > 0 ? w : 1, h > 0 ? h : 1);
    strip_->SetSizeClamped(w, h);
    strip_->MoveTo(GetX(), GetY());
    strip_->Refresh();
  }
  if (arrow_ != nullptr) {
    arrow_->SetZ(GetZ() + 0.001);
    arrow_->MoveTo(GetX(), GetY());
    arrow_->Refresh();
  }
  Redraw();
}

void SplitterBar::Redraw() {
  if (strip_ != nullptr) {
    ImageInfo bg;
    GetResource(&bg, "左右分隔条_bg", 0);
    strip_->Clear();
    strip_->DrawImage(&bg, 0, 0, 0, 0, 0.0, 1.0);
    strip_->Refresh();
  }
  DrawArrow(0);
}

void SplitterBar::DrawArrow(int32_t frame) {
  if (arrow_ == nullptr) return;
  ImageInfo picture;
  GetResource(&picture, ArrowName(), frame);
  arrow_->Clear();
  arrow_->DrawImage(&picture, 0, 0, 0, 0, 0.0, 1.0);
  arrow_->Refresh();
}

int32_t SplitterBar::HandleEvent(EventRecord* record) {
  switch (record->code) {
    case kArrowEnter:
      if (arrow_ == nullptr) return 1;
      DrawArrow(1);
      PlaySound("SndTouchButton", 1, nullptr);
      return 1;
    case kArrowLeave:
      if (arrow_ == nullptr) return 1;
      DrawArrow(0);
      return 1;
    case kArrowPress: {
      if (arrow_ == nullptr) return 1;
      PlaySound("SndHitButton", 1, nullptr);
      GameFrame* root = GameFrame::Current();
      if (state_ == 0) {
        state_ = 1;
        if (root != nullptr) root->SetCurrentPanelWidth(0);
      } else {
        state_ = 0;
        if (root != nullptr) root->SetCurrentPanelWidth(root->GetPanelWidth());
      }
      // The width must be set before this call, and the arrow drawn after the flip, because
      // ArrowName() reads state_.
      if (root != nullptr) root->OnLayout();
      DrawArrow(0);
      return 1;
    }
    default:
      return ProxyObject::HandleEvent(record);
  }
}
