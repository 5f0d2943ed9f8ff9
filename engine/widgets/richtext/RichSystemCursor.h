// The system hand and arrow cursors as handles for GameObject::SetCursor
// (0 without a window system).
#pragma once

#include <cstdint>


intptr_t RichSystemCursor(bool hand);
