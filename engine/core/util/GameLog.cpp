/*
 * Formats time-stamped lines and writes them to the day log or the run log. The public functions
 * pick the file, the open mode and the gap before the text, and WriteLine does the rest, opening
 * and closing the file for each line under one mutex.
 */
#include "engine/core/util/GameLog.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "engine/core/util/FileUtil.h"

namespace {
std::mutex g_logMutex;

std::tm LocalNow() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
#ifdef _WIN32
  // The two platform calls take their arguments in opposite order; both fill the caller's tm
  // instead of a shared static one.
  localtime_s(&tm, &t);
#else
  localtime_r(&t, &tm);
#endif
  return tm;
}

void WriteLine(const std::string& file, const char* mode, const char* gap2, const char* format,
               std::va_list args) {
  char text[1024];
  std::vsnprintf(text, sizeof text, format, args);
  const std::tm tm = LocalNow();
  // Large enough to keep the line end: with a four-digit year the stamp and gaps take 29 bytes,
  // the text at most 1023 and CR LF 2, together 1054.
  char line[1200];
  const int n = std::snprintf(line, sizeof line, "%02d/%02d/%02d     %02d:%02d:%02d%s%s\r\n",
                              tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                              tm.tm_min, tm.tm_sec, gap2, text);
  if (n <= 0) return;
  std::lock_guard<std::mutex> lock(g_logMutex);
  std::FILE* f = std::fopen(AppPath(file.c_str()).c_str(), mode);
  if (!f) return;
  std::fwrite(line, 1, size_t(n) < sizeof line ? size_t(n) : sizeof line - 1, f);
  std::fclose(f);
}

void WriteRunLine(const char* mode, const char* format, ...) ENGINE_PRINTF(2, 3);
void WriteRunLine(const char* mode, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  WriteLine(kRunLogFileName, mode, "     ", format, args);
  va_end(args);
}
}  // namespace

std::string GameLogFileName() {
  const std::tm tm = LocalNow();
  char name[64];
  std::snprintf(name, sizeof name, "Game%d%02d%02d.log", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday);
  return name;
}

void WriteGameLog(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  WriteLine(GameLogFileName(), "ab", "      ", format, args);
  va_end(args);
}

// Mode "wb" empties the file, so lines written to the run log earlier are lost.
void StartRunLog() { WriteRunLine("wb", "%s", "GameCore Start"); }

void WriteRunLog(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  WriteLine(kRunLogFileName, "ab", "     ", format, args);
  va_end(args);
}
