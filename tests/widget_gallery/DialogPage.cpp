// Dialog page: a skinned dialog from the pack's 20-pixel skin around a
// coloured client, with its caption.
#include "engine/core/object/AreaObject.h"
#include "engine/core/picture/CanvasObject.h"
#include "engine/widgets/SkinDialog.h"
#include "tests/engine_widgets/WidgetArt.h"
#include "tests/widget_gallery/GalleryPage.h"
#include "tests/widget_gallery/GalleryProtocol.h"

namespace {

class DialogPage : public GalleryPage {
 public:
  void Build(AreaObject* scene) override {
    dialog_ = new SkinDialog();
    scene->Attach(dialog_);
    ImageInfo skin;
    // GetResource fills skin, which CreateWithColour then reads, so this call comes first.
    scene->GetResource(&skin, widget_art::kSkinWide, 0);
    dialog_->CreateWithColour(&skin, kDialogClientColour, kDialogClientWidth, kDialogClientHeight);
    dialog_->SetCaption("皮肤对话框");
    dialog_->MoveTo(kDialogX, kDialogY);
    Keep(dialog_);
  }
  int32_t Query(int32_t key) override {
    // Build must have run, as dialog_ is used without a check. Without a frame canvas the answer
    // is -1 whatever the key.
    CanvasObject* frame = dialog_->GetFrameCanvas();
    if (!frame) return -1;
    switch (key) {
      // The window test measures its sample points from this corner: with the 20-pixel border, the
      // client colour is read at left + 20 + 10 and top + 20 + 10.
      case kQueryFrameLeft: return static_cast<int32_t>(frame->GetLeft());
      case kQueryFrameTop: return static_cast<int32_t>(frame->GetTop());
      default: return -1;
    }
  }

 private:
  SkinDialog* dialog_ = nullptr;
};

const GalleryPageRegistration kRegistration(kPageDialog, [] { return std::unique_ptr<GalleryPage>(new DialogPage()); });

}  // namespace
