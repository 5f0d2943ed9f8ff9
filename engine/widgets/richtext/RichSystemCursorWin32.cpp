/*
 * Loads a predefined system cursor, which is shared and needs no destroying.
 */
#include <windows.h>

#include "engine/widgets/richtext/RichSystemCursor.h"

intptr_t RichSystemCursor(bool hand) {
  return reinterpret_cast<intptr_t>(LoadCursorA(nullptr, hand ? IDC_HAND : IDC_ARROW));
}
