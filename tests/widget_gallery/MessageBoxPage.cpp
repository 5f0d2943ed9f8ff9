// Message box page: on being shown it opens the engine's message box with a
// cancel button and a countdown; the countdown closes the box and the page
// gets the cancel record.
#include "engine/core/object/AreaObject.h"
#include "tests/widget_gallery/GalleryListener.h"
#include "tests/widget_gallery/GalleryPage.h"
#include "tests/widget_gallery/GalleryProtocol.h"

namespace {

constexpr uint32_t kCancelled = 80000211;

class MessageBoxPage : public GalleryPage {
 public:
  void Build(AreaObject* scene) override {
    scene_ = scene;
    listener_ = new GalleryListener();
    scene->Attach(listener_);
  }
  void Show() override {
    const EventRecord cancel = MakeEventRecord(listener_->GetId(), kCancelled);
    SceneObject* box = scene_->ShowTextBox("倒计时结束时这个消息框自己关闭。", nullptr, &cancel, kMessageBoxSeconds);
    boxId_ = box ? box->GetId() : 0;
  }
  void Hide() override {
    if (SceneObject* box = boxId_ ? scene_->FindById(boxId_) : nullptr) scene_->DestroyObject(box, true);
    boxId_ = 0;
  }
  int32_t Query(int32_t key) override {
    switch (key) {
      case kQueryCancels: return listener_->Count(kCancelled);
      case kQueryBoxOpen: return boxId_ && scene_->FindById(boxId_) ? 1 : 0;
      default: return -1;
    }
  }

 private:
  AreaObject* scene_ = nullptr;
  GalleryListener* listener_ = nullptr;
  uint32_t boxId_ = 0;
};

const GalleryPageRegistration kRegistration(kPageMessageBox,
                                            [] { return std::unique_ptr<GalleryPage>(new MessageBoxPage()); });

}  // namespace
