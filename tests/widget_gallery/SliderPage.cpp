// Slider page: a progress bar with an animated thumb that the pointer drags
// or a press sets; the page keeps the values it is sent.
#include "engine/core/object/AreaObject.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/ProgressBar.h"
#include "tests/engine_widgets/WidgetArt.h"
#include "tests/widget_gallery/GalleryListener.h"
#include "tests/widget_gallery/GalleryPage.h"
#include "tests/widget_gallery/GalleryProtocol.h"

namespace {

class SliderPage : public GalleryPage {
 public:
  void Build(AreaObject* scene) override {
    listener_ = new GalleryListener();
    scene->Attach(listener_);
    bar_ = new ProgressBar();
    scene->Attach(bar_);
    ImageInfo back, fill, thumb;
    // The three images are filled here before Create and SetThumb take them.
    scene->GetResource(&back, widget_art::kProgressBack, 0);
    scene->GetResource(&fill, widget_art::kProgressFill, 0);
    scene->GetResource(&thumb, widget_art::kProgressThumb, 0);
    bar_->Create(back, fill, 0.25);
    // The thumb reports to the listener by id; the page itself only reads the listener's count.
    bar_->SetThumb(thumb, listener_->GetId());
    bar_->SetThumbDraggable(true);
    bar_->MoveTo(kSliderX, kSliderY);
    bar_->SetText("滑块", 0xFFFFFF, 0);
    Keep(bar_);
  }
  int32_t Query(int32_t key) override {
    switch (key) {
      // Adding 0.5 before the cast rounds to the nearest thousandth: the starting 0.25 gives 250.5
      // and so 250, and 0.6496 gives 650.1 and so 650. The value is read from the bar, not from
      // the listener's lastValue.
      case kQuerySliderValue: return static_cast<int32_t>(bar_->GetValue() * 1000 + 0.5);
      // The same code under which the listener stores a slider's value, so each value sent counts
      // once.
      case kQuerySliderSets: return listener_->Count(19840374);
      // A bar without a thumb answers -1 for both coordinates.
      case kQueryThumbX: return bar_->GetThumb() ? static_cast<int32_t>(bar_->GetThumb()->GetX()) : -1;
      case kQueryThumbY: return bar_->GetThumb() ? static_cast<int32_t>(bar_->GetThumb()->GetY()) : -1;
      default: return -1;
    }
  }

 private:
  GalleryListener* listener_ = nullptr;
  ProgressBar* bar_ = nullptr;
};

const GalleryPageRegistration kRegistration(kPageSlider, [] { return std::unique_ptr<GalleryPage>(new SliderPage()); });

}  // namespace
