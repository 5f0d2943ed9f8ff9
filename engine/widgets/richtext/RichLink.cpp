/*
 * Keeps a link's address and its tip picture, which Create makes inactive, OnEnter fades in over
 * the owner's text and OnLeave deactivates. The owner is held by id and looked up at each enter,
 * so a box that is gone just means no tip.
 */
#include "engine/widgets/richtext/RichLink.h"

#include "engine/core/picture/CanvasObject.h"
#include "engine/widgets/WidgetCursor.h"

#include "engine/widgets/richtext/RichObject.h"
#include "engine/widgets/richtext/RichTextBox.h"

RichLink::~RichLink() {
  if (tip_ && GetCore()) DestroyObject(tip_, false);
}

void RichLink::Create(const char* address, const char* tipImage, uint32_t ownerId) {
  address_ = address ? address : "";
  ownerId_ = ownerId;
  if (tipImage && *tipImage) {
    ImageInfo image;
    GetResource(&image, tipImage, 0);
    tip_ = CreatePicture(&image);
    if (tip_) {
      tip_->Deactivate();
      tip_->Refresh();
    }
  }
}

void RichLink::Click() {
  if (!address_.empty()) PostOpenUrl(this, ownerId_, address_);
}

void RichLink::OnEnter(int32_t, int32_t) {
  if (!tip_) return;
  RichTextBox* owner = dynamic_cast<RichTextBox*>(FindById(ownerId_));
  if (!owner) return;
  tip_->SetZ(GetZAbove() + 1.0);
  // Alpha goes to zero before activation so the fade starts from nothing.
  tip_->SetAlpha(0.0);
  tip_->Activate();
  if (SceneObject* text = owner->GetTextCanvas()) tip_->MoveTo(text->GetX(), text->GetY());
  tip_->Refresh();
  // Ends a fade still running from an earlier enter, so two don't work on the same alpha.
  StopObjectActions(tip_->GetId());
  StartFadeTo(tip_, 0.1, 1.0, MinActionSteps(), nullptr);
}

void RichLink::OnLeave(int32_t, int32_t) {
  if (!tip_) return;
  tip_->Deactivate();
  tip_->Refresh();
}

void RichLink::OnMove(int32_t, int32_t) { ShowWidgetCursor(this, WidgetCursor::kHand); }
