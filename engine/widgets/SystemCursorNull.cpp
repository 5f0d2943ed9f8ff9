// Without a window system the resource numbers stand in for the cursors.
#include "engine/widgets/WidgetCursor.h"

intptr_t SystemCursorHandle(WidgetCursor cursor) {
  return cursor == WidgetCursor::kHand ? kSystemHandCursorId : kSystemArrowCursorId;
}
