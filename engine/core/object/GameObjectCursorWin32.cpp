// Cursor files through Win32.
#include <windows.h>

#include "engine/core/object/GameObject.h"

intptr_t LoadCursorFromFilePath(const char* path) {
  return path ? reinterpret_cast<intptr_t>(LoadCursorFromFileA(path)) : 0;
}
