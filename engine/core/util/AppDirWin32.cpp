/*
 * Asks for the executable's full path and cuts it after the last backslash; a length reaching
 * MAX_PATH counts as cut off and gives nothing.
 */
#include "engine/core/util/AppDir.h"

#include <windows.h>

std::string QueryProgramDirectory() {
  char buf[MAX_PATH + 1] = {0};
  const DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return std::string();
  std::string path(buf, n);
  const size_t cut = path.find_last_of('\\');
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}
