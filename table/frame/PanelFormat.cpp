/*
 * Formats in two passes, the first only measuring, so that long results are not cut; a failed or
 * empty result gives an empty string.
 */
#include "table/frame/PanelFormat.h"

#include <cstdio>

std::string PanelFormatV(const char* format, va_list args) {
  std::string out;
  va_list measure;
  va_copy(measure, args);
  const int n = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (n > 0) {
    va_list again;
    // A pass uses up its list, so each one works on its own copy.
    va_copy(again, args);
    // One byte more for the terminator, cut off again below.
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(&out[0], out.size(), format, again);
    va_end(again);
    out.resize(static_cast<size_t>(n));
  }
  return out;
}

std::string PanelFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = PanelFormatV(format, args);
  va_end(args);
  return out;
}
