/*
 * Runs the variadic arguments through PanelFormatV, then trims the finished string to
 * kFrameTextMax bytes.
 */
#include "table/frame/FrameText.h"

#include "table/frame/PanelFormat.h"

std::string FrameFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = PanelFormatV(format, args);
  va_end(args);
  if (text.size() > kFrameTextMax) text.resize(kFrameTextMax);
  return text;
}
