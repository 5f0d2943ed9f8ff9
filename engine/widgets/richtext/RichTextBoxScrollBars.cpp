// Rich text box: its scroll bar (vertical, or horizontal for a single-line
// box), skinned from the engine's string properties 22 to 31.
#include <cmath>

#include "engine/core/picture/CanvasObject.h"
#include "engine/core/util/GameCore.h"
#include "engine/widgets/ScrollBar.h"
#include "engine/widgets/richtext/RichTextBox.h"

namespace {

constexpr uint32_t kBarChildFlags = 0x190A3;

// The order matters: five vertical pictures, then the same five for a horizontal bar (track,
// thumb, grip, two end buttons). CreateScrollBars uses one index for this table and for the string
// properties, so the two must stay in step.
const char* const kDefaultBarImages[10] = {
    "ScrollBar_VertBack", "ScrollBar_VertBtn", "ScrollBar_VertPattern", "ScrollBar_VertUpBtn",
    "ScrollBar_VertDownBtn", "ScrollBar_HorzBack", "ScrollBar_HorzBtn", "ScrollBar_HorzPattern",
    "ScrollBar_HorzLeftBtn", "ScrollBar_HorzRightBtn"};

}  // namespace

// Makes at most one bar, the kind that fits the box's style, and does nothing if that bar already
// exists or there is no background to attach it to.
void RichTextBox::CreateScrollBars() {
  if (!background_) return;
  const bool single = (style_ & kRichStyleSingleLine) != 0;
  if (single ? hbar_ != nullptr : vbar_ != nullptr) return;
  ImageInfo images[5];
  // For a single-line box the fourth picture (i = 3) has index 8: property 30 if set, else
  // "ScrollBar_HorzLeftBtn".
  const int32_t base = single ? 5 : 0;
  for (int32_t i = 0; i < 5; ++i) {
    const char* name = GetStringProperty(kPropScrollBarVertBack + base + i);
    GetResource(&images[i], name ? name : kDefaultBarImages[base + i], 0);
  }
  ScrollBar* bar = new ScrollBar();
  Attach(bar);
  // The track picture sets the bar's thickness, or 16 when it has no size; 100 is only the length
  // the bar is created with.
  if (single) {
    bar->Create(GetId(), 100, images[0].height > 0 ? images[0].height : 16, 0, 0);
  } else {
    bar->Create(GetId(), images[0].width > 0 ? images[0].width : 16, 100, 1, 0);
  }
  // Missing skin pictures leave the bar's plain track and thumb.
  if (images[0].record) bar->SetTrackImage(&images[0]);
  if (images[1].record) bar->SetThumbImage(&images[1]);
  if (images[2].record) bar->SetGripImage(&images[2]);
  if (single) {
    if (images[3].record) bar->CreateLeftButton(&images[3]);
    if (images[4].record) bar->CreateRightButton(&images[4]);
  } else {
    if (images[3].record) bar->CreateUpButton(&images[3]);
    if (images[4].record) bar->CreateDownButton(&images[4]);
  }
  background_->AddChild(bar, kBarChildFlags);
  // The bar starts inactive and its shown flag false. UpdateScrollBars relies on the two agreeing,
  // as it activates the bar only when the flag changes.
  bar->Deactivate();
  bar->Refresh();
  if (single) {
    hbar_ = bar;
    hbarShown_ = false;
  } else {
    vbar_ = bar;
    vbarShown_ = false;
  }
}

void RichTextBox::UpdateScrollBars() {
  if (!(style_ & kRichStyleScrollBars) || updatingBars_ || !text_) return;
  // Turns a nested call into an early return, such as one reached from Relayout below. Each path
  // from here on must get to the last line that clears it, or the bars stop updating.
  updatingBars_ = true;
  FontDesc font;
  text_->GetFontDesc(&font);
  // One scroll step is one font height, taken from the box's format when the text reports no size.
  const double step = font.size > 0 ? font.size : format_.size;
  if (vbar_) {
    const double position = scrollY_ - contentTop_;
    double page, total;
    if (contentHeight_ > viewHeight_) {
      page = viewHeight_;
      total = contentHeight_;
      // The flag limits activation and Relayout to the moment the content first overflows; later
      // calls only pass new numbers to the bar.
      if (!vbarShown_) {
        vbarShown_ = true;
        vbar_->SetZ(background_->GetZ() + 0.2);
        vbar_->Activate();
        vbar_->Refresh();
        Relayout(int32_t(viewWidth_), int32_t(viewHeight_));
      }
    } else {
      // With page equal to total the bar has nothing to scroll.
      page = total = contentHeight_;
      if (vbarShown_) {
        vbarShown_ = false;
        vbar_->Deactivate();
        vbar_->Refresh();
        // Hiding the bar gives its width back to the text: a view 184 wide beside a bar 16 wide is
        // laid out again at 200.
        Relayout(static_cast<int32_t>(std::trunc(viewWidth_ + vbar_->GetWidth())), int32_t(viewHeight_));
      }
    }
    vbar_->SetScroll(position, page, total, step);
  }
  if (hbar_) {
    const double position = scrollX_;
    double page, total;
    if (contentWidth_ > viewWidth_) {
      page = viewWidth_;
      total = contentWidth_;
      if (!hbarShown_) {
        hbarShown_ = true;
        hbar_->SetZ(background_->GetZ() + 0.2);
        hbar_->Activate();
        hbar_->Refresh();
        Relayout(int32_t(viewWidth_), int32_t(viewHeight_));
      }
    } else {
      page = total = contentWidth_;
      if (hbarShown_) {
        hbarShown_ = false;
        hbar_->Deactivate();
        hbar_->Refresh();
        // As for the vertical bar, but here it is the height that grows by the bar's thickness.
        Relayout(int32_t(viewWidth_), static_cast<int32_t>(std::trunc(viewHeight_ + hbar_->GetHeight())));
      }
    }
    hbar_->SetScroll(position, page, total, step);
  }
  updatingBars_ = false;
}
