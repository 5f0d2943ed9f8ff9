/*
 * Keeps the state as an integer and mirrors it in the picture's frame. A left press on the picture
 * is routed to HandleEvent, which runs Toggle and then ShowAndPost; SetChecked ends in the same
 * step, while Create shows the state without posting. The two records are held as copies, so they
 * can be set before or after Create.
 */
#include "engine/widgets/CheckBox.h"

#include "engine/core/scene/EngineEvent.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/widgets/WidgetEvents.h"

int32_t CheckBox::Create(const ImageInfo* image, int32_t checked) {
  picture_ = dynamic_cast<PictureObject*>(CreatePicture(image));
  checked_ = checked;
  // The state is stored even when no picture could be made.
  if (!picture_) return checked_;
  picture_->SetTopLayer();
  picture_->SetInteractive(true);
  picture_->Refresh();
  SetBody(picture_, kWidgetBodyFlags);
  picture_->SubscribeRoute(kEventLeftDown, GetId(), kEventLeftDown, 0, 0);
  picture_->SetFrame(checked_ ? 1 : 0);
  return checked_;
}

// Uses picture_ unchecked, so callers must test it first, as SetChecked and Toggle do.
void CheckBox::ShowAndPost() {
  picture_->SetFrame(checked_ ? 1 : 0);  // any value but 0 shows checked
  picture_->Refresh();
  const EventRecord& r = checked_ ? checkedRecord_ : uncheckedRecord_;
  if (r.target && r.code) PostEvent(&r);
}

void CheckBox::SetChecked(int32_t checked) {
  // Stored as given: a value other than 0 and 1 shows checked and makes
  // Toggle do nothing.
  checked_ = checked;
  // Before Create only the value is kept, and Create then replaces it with its own argument.
  if (picture_) ShowAndPost();
}

void CheckBox::SetCheckedHandler(const EventRecord* record) {
  if (record) checkedRecord_ = *record;
}

void CheckBox::SetUncheckedHandler(const EventRecord* record) {
  if (record) uncheckedRecord_ = *record;
}

void CheckBox::Toggle() {
  if (!picture_ || (checked_ != 0 && checked_ != 1)) return;
  checked_ = checked_ ? 0 : 1;
  ShowAndPost();
}

int32_t CheckBox::HandleEvent(EventRecord* record) {
  if (record && record->code == kEventLeftDown) {
    Toggle();
    return 1;
  }
  return ProxyObject::HandleEvent(record);
}
