/*
 * Translates routed events into the hooks a concrete button implements. RouteButtonEvents
 * subscribes the button to its body's pointer events, and HandleEvent then picks the hook by code,
 * passing codes it does not know to ProxyObject. Enabling and disabling go the other way, from the
 * button to the body returned by Face.
 */
#include "engine/widgets/ButtonBase.h"

#include "engine/core/input/InputModule.h"
#include "engine/core/scene/EngineEvent.h"
#include "engine/core/scene/SceneObject.h"
#include "engine/widgets/WidgetCursor.h"

namespace {
constexpr uint32_t kEnterKey = 13;
// A code added here also needs a case in HandleEvent, or it ends in ProxyObject's handler.
constexpr uint32_t kButtonRoutes[] = {kEventPointerEnter, kEventPointerLeave, kEventLeftDown, kEventLeftClick};
}  // namespace

void ButtonBase::RouteButtonEvents(SceneObject* body) {
  for (uint32_t code : kButtonRoutes) body->SubscribeRoute(code, GetId(), code, 0, 0);
}

// Reads the input state of this moment, not an event's snapshot, and answers false while there is
// no body.
bool ButtonBase::PointerOnButton() const {
  InputState s{};
  GetInputState(&s);
  return Face() && Face()->HitTest(s.x, s.y);
}

void ButtonBase::ShowHandCursor() { ShowWidgetCursor(this, WidgetCursor::kHand); }
void ButtonBase::ShowArrowCursor() { ShowWidgetCursor(this, WidgetCursor::kArrow); }

int32_t ButtonBase::HandleEvent(EventRecord* record) {
  if (!record) return 1;
  const InputState* s = reinterpret_cast<const InputState*>(record->data);
  switch (record->code) {
    case kEventPointerEnter:
      OnMouseEnter();
      return 0;
    case kEventPointerLeave:
      OnMouseLeave();
      return 0;
    case kEventLeftDown:
      OnMouseDown();
      return 0;
    case kEventLeftClick:
      // The pointer may have left the button between press and release.
      if (s && HitTest(s->x, s->y) && IsInteractive()) OnClick();
      return 0;
    // Enter needs no hit test: the click comes wherever the pointer is, as long as the button is
    // interactive.
    case kEventKeyDown:
      if (s && s->lastKeyDown == kEnterKey && IsInteractive()) OnClick();
      return 0;
    case kEventObjectEnabled:
      if (SceneObject* face = Face()) {
        face->SetInteractive(true);
        ShowEnabledLook();
        // The input module skipped the body while it was disabled: let it
        // see the pointer again, so the leave comes when it goes.
        RefreshPointer();
      }
      return 0;
    case kEventObjectDisabled:
      if (SceneObject* face = Face()) {
        face->SetInteractive(false);
        ShowDisabledLook();
      }
      return 0;
    default:
      return ProxyObject::HandleEvent(record);
  }
}
