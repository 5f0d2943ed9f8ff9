/*
 * Follows the /proc/self/exe link and keeps the path up to its last slash; readlink adds no
 * terminator, so its count sets the length.
 */
#include "engine/core/util/AppDir.h"

#include <unistd.h>

#include <climits>

std::string QueryProgramDirectory() {
  char buf[PATH_MAX + 1] = {0};
  const ssize_t n = readlink("/proc/self/exe", buf, PATH_MAX);
  if (n <= 0) return std::string();
  std::string path(buf, size_t(n));
  const size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}
