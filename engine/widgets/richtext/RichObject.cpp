/*
 * Gives an embedded object its picture body and turns pointer events into button frames and a
 * posted link. SetPicture, SetAnimation and SetButton all build the body through MakeBody; only
 * SetButton subscribes to the pointer events that HandleEvent answers. A click posts the link's
 * text by pointer through PostOpenUrl, and PostedUrlAddress checks that pointer against the sender
 * before the receiver reads it.
 */
#include "engine/widgets/richtext/RichObject.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/scene/EngineEvent.h"
#include "engine/core/picture/PictureObject.h"
#include "engine/core/object/TimedActionSteps.h"
#include "engine/widgets/WidgetCursor.h"
#include "engine/widgets/WidgetEvents.h"
#include "engine/widgets/richtext/RichLink.h"

void PostOpenUrl(SceneObject* sender, uint32_t ownerId, const std::string& address) {
  const EventRecord e = MakeEventRecord(ownerId, kRichEventOpenUrl, reinterpret_cast<intptr_t>(address.c_str()),
                                        static_cast<intptr_t>(sender->GetId()));
  sender->PostEvent(&e);
}

// The posted pointer may dangle by now, so it is compared as an address with the text the sender
// holds and not read here. The result is good only as long as the sender keeps that text.
const char* PostedUrlAddress(const GameObject* box, const EventRecord& e) {
  const char* address = reinterpret_cast<const char*>(e.param);
  // An id beyond 32 bits is refused because the cast below would cut it to another object's:
  // 0x100000005 would become 5.
  if (!address || e.data <= 0 || static_cast<uint64_t>(e.data) > 0xFFFFFFFFu) return nullptr;
  SceneObject* sender = box->FindById(static_cast<uint32_t>(e.data));
  const std::string* held = nullptr;
  if (const RichLink* link = dynamic_cast<const RichLink*>(sender)) {
    held = &link->GetAddress();
  } else if (const RichObject* button = dynamic_cast<const RichObject*>(sender)) {
    held = &button->GetLink();
  }
  return held && held->c_str() == address ? address : nullptr;
}

RichObject::RichObject() : description_("[未知物体]") {}

void RichObject::MakeBody(const ImageInfo& image, int32_t width, int32_t height) {
  SceneObject* picture = CreatePicture(&image);
  if (!picture) return;
  // Each side falls back on its own: 40 x 0 with a 32 x 16 image gives 40 x 16.
  picture->SetSize(width > 0 ? width : image.width, height > 0 ? height : image.height);
  picture->Refresh();
  SetBody(picture, kWidgetBodyFlags);
}

uint32_t RichObject::SetPicture(ImageInfo image, int32_t width, int32_t height) {
  MakeBody(image, width, height);
  description_ = "[图片]";
  return GetId();
}

uint32_t RichObject::SetAnimation(const char* name, int32_t width, int32_t height) {
  ImageInfo image;
  GetResource(&image, name, 0);
  MakeBody(image, width, height);
  // Skipped when GetBody() is the object itself, which is no picture to animate.
  if (GetBody() != this) StartFrameAnimation(GetBody(), kFrameAnimCycles, 0xFFFFFFFFu, 0, 0, nullptr);
  description_ = "[动画]";
  return GetId();
}

uint32_t RichObject::SetButton(const char* name, uint32_t ownerId, int32_t width, int32_t height) {
  ownerId_ = ownerId;
  ImageInfo image;
  GetResource(&image, name, 0);
  MakeBody(image, width, height);
  SubscribeSelf(kEventPointerEnter);
  SubscribeSelf(kEventPointerLeave);
  SubscribeSelf(kEventLeftDown);
  SubscribeSelf(kEventLeftClick);
  description_ = "[按钮]";
  return GetId();
}

void RichObject::SetLink(const char* text) { link_ = text ? text : ""; }

void RichObject::Show(int32_t) {
  Activate();
  Refresh();
}

void RichObject::Hide() {
  Deactivate();
  Refresh();
}

void RichObject::SetClipRect(const EngineRect& rect) {
  SetRect(rect.left, rect.top, rect.right, rect.bottom);
  Refresh();
}

void RichObject::SetDescription(const char* text) { description_ = text ? text : ""; }

uint32_t RichObject::GetBodyId() const { return GetBody()->GetId(); }

// HandleEvent uses frame 0 for the pointer away, 1 for over, clicked or enabled, 2 for pressed and
// 3 for disabled. A body that is no PictureObject is left alone.
void RichObject::SetButtonFrame(uint16_t frame) {
  if (PictureObject* picture = dynamic_cast<PictureObject*>(GetBody())) {
    picture->SetFrame(frame);
    picture->Refresh();
  }
}

int32_t RichObject::HandleEvent(EventRecord* e) {
  if (!e) return 1;
  switch (e->code) {
    case kEventLeftDown:
      SetButtonFrame(2);
      return 0;
    case kRichEventFit:
      OnFit(static_cast<int32_t>(e->param), static_cast<int32_t>(e->data));
      return 0;
    case kEventPointerEnter:
      ShowWidgetCursor(this, WidgetCursor::kHand);
      SetButtonFrame(1);
      return 0;
    case kEventPointerLeave:
      ShowWidgetCursor(this, WidgetCursor::kArrow);
      SetButtonFrame(0);
      return 0;
    case kEventLeftClick:
      SetButtonFrame(1);
      PostOpenUrl(this, ownerId_, link_);
      return 0;
    case kEventObjectEnabled:
      SetButtonFrame(1);
      // The qualified call runs SceneObject's own version whatever a derived class overrides; the
      // body is switched separately.
      SceneObject::SetInteractive(true);
      GetBody()->SetInteractive(true);
      Refresh();
      return 0;
    case kEventObjectDisabled:
      SetButtonFrame(3);
      SceneObject::SetInteractive(false);
      GetBody()->SetInteractive(false);
      Refresh();
      return 0;
    default:
      return ProxyObject::HandleEvent(e);
  }
}
