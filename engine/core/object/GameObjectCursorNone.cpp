// Without a window system no cursor file can be loaded.
#include "engine/core/object/GameObject.h"

intptr_t LoadCursorFromFilePath(const char*) { return 0; }
