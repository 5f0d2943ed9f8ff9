/*
 * Writes time-stamped lines to a log file named after the day, beside the program. QefLogWrite
 * formats the message into a shared buffer, adds the stamp through QefLogFormatLine, builds the
 * path through QefLogFilePath and appends through the platform object. One mutex guards the shared
 * state, and the two formatting helpers touch none of it. Logging works with default settings
 * before QefLogInit, stops at QefLogShutdown, and a new QefLogInit turns it on again.
 */
#include "net/QefLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "net/QefUtil.h"
#include "net/QefUtilPlatform.h"

namespace {

// Process-wide log state, used only under the lock. The lock itself is a
// static object, so a write that comes before QefLogInit or after
// QefLogShutdown is safe (and dropped after shutdown).
struct LogState {
  std::mutex lock;
  std::string name = "QEFLog";
  uint32_t flags = kQefLogDefaultFlags;
  bool shutDown = false;
  char text[kQefLogBufferSize];
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void QefLogInit(const char* name, uint32_t flags) {
  LogState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // A null name or zero flags keep the current setting. strnlen cuts a long name at the limit.
  if (name) s.name.assign(name, strnlen(name, kQefLogNameMax));
  if (flags) s.flags = flags;
  s.shutDown = false;
}

void QefLogShutdown() {
  LogState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.shutDown = true;
}

std::string QefLogFormatLine(const char* text, int year, int month, int day,
                             int hour, int minute, int second, uint32_t flags) {
  char stamp[64];
  std::snprintf(stamp, sizeof(stamp), "%04d/%02d/%02d  %02d:%02d:%02d  ", year,
                month, day, hour, minute, second);
  std::string line = stamp;
  line += text;
  // The line and its line end fit the line buffer with a terminating zero.
  const size_t end = (flags & kQefLogLineEnd) ? 2 : 0;
  // The text is cut before the line end is added, so even an overlong line keeps its "\r\n".
  if (line.size() + end > kQefLogBufferSize - 1) {
    line.resize(kQefLogBufferSize - 1 - end);
  }
  if (flags & kQefLogLineEnd) line += "\r\n";
  return line;
}

std::string QefLogFilePath(const std::string& directory, const std::string& name,
                           int year, int month, int day, char separator) {
  char date[32];
  // Zero-padded, so names sort by date: QEFLog on 5 March 2024 gives QEFLog20240305.log.
  std::snprintf(date, sizeof(date), "%04d%02d%02d", year, month, day);
  std::string path = directory;
  if (path.empty() || (path.back() != '\\' && path.back() != '/')) {
    path += separator;
  }
  return path + name + date + ".log";
}

void QefLogWrite(const char* format, ...) {
  if (format == nullptr) return;
  LogState& s = State();
  // Held until the append is done, because s.text is shared. The mutex is not recursive, so
  // platform code called from here must not log.
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.shutDown) return;
  va_list args;
  va_start(args, format);
  // A message longer than the buffer is truncated, not refused.
  const int n = std::vsnprintf(s.text, sizeof(s.text), format, args);
  va_end(args);
  if (n < 0) s.text[0] = '\0';
  QefPlatform& platform = QefGetPlatform();
  // One reading of the clock serves both stamp and file name, so a line written around midnight
  // lands in the file of its own date.
  const QefLocalTime t = platform.Now();
  const std::string line = QefLogFormatLine(s.text, t.year, t.month, t.day,
                                            t.hour, t.minute, t.second, s.flags);
  if (!(s.flags & kQefLogToFile)) return;
  std::string directory;
  if (!QefGetModuleDir(&directory)) return;
  const std::string path = QefLogFilePath(directory, s.name, t.year, t.month,
                                          t.day, platform.Separator());
  platform.AppendToFile(path, line.data(), line.size());
}
