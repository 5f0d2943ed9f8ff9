// Buttons page: an image button that lights up under the pointer and counts
// its clicks, a text button, a check box, and a target whose tooltip shows
// above it while the pointer is on it.
#include "engine/core/object/AreaObject.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/widgets/CheckBox.h"
#include "engine/widgets/ImageButton.h"
#include "engine/widgets/TextButton.h"
#include "engine/widgets/ToolTip.h"
#include "tests/engine_widgets/WidgetArt.h"
#include "tests/widget_gallery/GalleryListener.h"
#include "tests/widget_gallery/GalleryPage.h"
#include "tests/widget_gallery/GalleryProtocol.h"

#pragma push_macro("DrawText")
#undef DrawText

namespace {

// The image button and the text button both send this code, so kQueryClicks answers the sum of
// their clicks.
constexpr uint32_t kClicked = 80000201;

class ButtonsPage : public GalleryPage {
 public:
  void Build(AreaObject* scene) override {
    listener_ = new GalleryListener();
    scene->Attach(listener_);
    ImageInfo info;
    button_ = new ImageButton();
    scene->Attach(button_);
    // The record names its receiver by the listener's id, so the listener has to exist before
    // either button is created with the record.
    const EventRecord click = MakeEventRecord(listener_->GetId(), kClicked);
    button_->Create(scene->GetResource(&info, widget_art::kButton, 0), &click, kButtonEnterKey, kScenePixelHit);
    button_->SetHandCursor(true);
    button_->MoveTo(kButtonsButtonX, kButtonsButtonY);
    Keep(button_);

    TextButton* text = new TextButton();
    scene->Attach(text);
    text->Create("文字按钮", 120, 32, 16, 0x804020, 0xF0F0F0, &click);
    text->SetTextColor(0xFFFFFF);
    text->MoveTo(kButtonsButtonX + 200, kButtonsButtonY);
    Keep(text);

    CheckBox* box = new CheckBox();
    scene->Attach(box);
    box->Create(scene->GetResource(&info, widget_art::kCheck, 0), 1);
    box->MoveTo(kButtonsButtonX + 360, kButtonsButtonY);
    Keep(box);

    // If the scene gives no canvas, target_ and tip_ both stay null; the page then runs without a
    // tooltip and answers 0 for its being shown and -1 for its edges.
    target_ = dynamic_cast<CanvasObject*>(scene->CreateCanvas(kButtonsTargetWidth, kButtonsTargetHeight, 0x303090));
    if (target_) {
      target_->SetColor(0xFFFFFF, 1.0);
      target_->SetFont(16, 400, "宋体");
      target_->DrawTextCentered(kButtonsTargetWidth / 2, kButtonsTargetHeight / 2, "指向这里");
      target_->SetInteractive(true);
      // The position is the target's centre, not its corner: the window test expects the tooltip's
      // bottom edge at 400 - 40 / 2 = 380.
      target_->MoveTo(kButtonsTargetX, kButtonsTargetY);
      Keep(target_);
      // The tooltip is not given to Keep, so showing the page does not activate it along with the
      // other widgets.
      tip_ = new ToolTip();
      scene->Attach(tip_);
      tip_->AttachTo(target_, "这是提示文字", 120);
    }
  }
  void Hide() override {
    GalleryPage::Hide();
    // The base class reaches only the kept objects, so the tooltip has to be hidden here or it
    // could stay up over the next page.
    if (tip_) tip_->Hide();
  }
  int32_t Query(int32_t key) override {
    switch (key) {
      case kQueryClicks: return listener_->Count(kClicked);
      case kQueryTipShown: return tip_ && tip_->IsActive() ? 1 : 0;
      // The edges lose any fraction in the cast to whole pixels.
      case kQueryTipTop: return tip_ ? static_cast<int32_t>(tip_->GetTop()) : -1;
      case kQueryTipBottom: return tip_ ? static_cast<int32_t>(tip_->GetBottom()) : -1;
      case kQueryTipLeft: return tip_ ? static_cast<int32_t>(tip_->GetLeft()) : -1;
      default: return -1;
    }
  }

 private:
  GalleryListener* listener_ = nullptr;
  ImageButton* button_ = nullptr;
  CanvasObject* target_ = nullptr;
  ToolTip* tip_ = nullptr;
};

const GalleryPageRegistration kRegistration(kPageButtons, [] { return std::unique_ptr<GalleryPage>(new ButtonsPage()); });

}  // namespace

#pragma pop_macro("DrawText")
