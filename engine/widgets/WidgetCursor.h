// The hand and arrow cursors of the widgets. A scene object named
// "object_cursor", when one exists, is told which to show (19840357 hand,
// 19840358 arrow); otherwise the system cursor becomes the host window's.
#pragma once

#include <cstdint>

class GameObject;

enum class WidgetCursor { kHand, kArrow };

// Shows the cursor for a registered widget; nothing for an unregistered one.
void ShowWidgetCursor(GameObject* widget, WidgetCursor cursor);

// The system cursor's handle. Without a window system the cursor's
// resource number (32649 hand, 32512 arrow) stands in for it, so the cursor
// asked for can still be told apart.
intptr_t SystemCursorHandle(WidgetCursor cursor);

constexpr intptr_t kSystemHandCursorId = 32649;
constexpr intptr_t kSystemArrowCursorId = 32512;
