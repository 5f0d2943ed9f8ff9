/*
 * Passes on a registered widget's cursor request: the cursor object is looked up anew at each
 * call, and while one exists it gets an event and the host cursor is left alone.
 */
#include "engine/widgets/WidgetCursor.h"

#include "engine/core/object/GameObject.h"
#include "engine/core/input/InputModule.h"
#include "engine/widgets/WidgetEvents.h"

void ShowWidgetCursor(GameObject* widget, WidgetCursor cursor) {
  if (!widget || !widget->IsRegistered()) return;
  SceneObject* named = widget->FindByName(kCursorObjectName);
  if (named) {
    EventRecord e = MakeEventRecord(
        named->GetId(), cursor == WidgetCursor::kHand ? kEventShowHandCursor : kEventShowArrowCursor);
    widget->SendEvent(&e);
    return;
  }
  widget->SetCursor(SystemCursorHandle(cursor));
}
