// The system hand and arrow cursors through Win32.
#include <windows.h>

#include "engine/widgets/WidgetCursor.h"

intptr_t SystemCursorHandle(WidgetCursor cursor) {
  return reinterpret_cast<intptr_t>(LoadCursorA(nullptr, cursor == WidgetCursor::kHand ? IDC_HAND : IDC_ARROW));
}
