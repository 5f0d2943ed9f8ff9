/*
 * Turns printf-style messages into time-stamped lines and gathers them for stderr and a log file.
 * Write formats on its own stack, then appends to both under lock_, so threads hold the lock only
 * briefly unless 64 KiB have gathered and it flushes at once. Otherwise lines wait for Flush,
 * which the server loop calls before it may sleep and the destructor calls at the end.
 */
#include "peers/server/ServerLog.h"

#include <cstdarg>
#include <ctime>
#include <sys/time.h>
#include <unistd.h>

namespace {

// Gathered bytes that are written without waiting for the end of the pass.
constexpr size_t kFlushAt = 64 * 1024;

}  // namespace

ServerLog& ServerLog::Instance() {
  static ServerLog log;
  return log;
}

ServerLog::~ServerLog() { Flush(); }

bool ServerLog::OpenFile(const std::string& path) {
  std::lock_guard<std::mutex> guard(lock_);
  return file_.Open(path);
}

void ServerLog::SetRotation(int64_t maxBytes, int keep) {
  std::lock_guard<std::mutex> guard(lock_);
  file_.SetRotation(maxBytes, keep);
}

void ServerLog::Write(const char* format, ...) {
  if (!enabled_) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);

  timeval tv{};
  gettimeofday(&tv, nullptr);
  tm local{};
  time_t secs = tv.tv_sec;
  localtime_r(&secs, &local);
  char line[1100];
  int stamp = snprintf(line, sizeof line, "%02d:%02d:%02d.%03d ",
                       local.tm_hour, local.tm_min, local.tm_sec,
                       static_cast<int>(tv.tv_usec / 1000));
  int n = snprintf(line + stamp, sizeof line - size_t(stamp), "%s", text);
  size_t size = size_t(stamp) + size_t(n < 0 ? 0 : n);
  // snprintf returns the length it wanted, not what it stored, so the size is capped to the
  // buffer. Messages were already cut to 1023 characters in text.
  if (size >= sizeof line) size = sizeof line - 1;

  std::lock_guard<std::mutex> guard(lock_);
  if (toStderr_) {
    stderrPending_.append(line, size_t(stamp));
    stderrPending_.append("hwmb-server: ");
    stderrPending_.append(line + stamp, size - size_t(stamp));
    stderrPending_.push_back('\n');
  }
  file_.Append(line, size);
  if (stderrPending_.size() >= kFlushAt || file_.Pending() >= kFlushAt)
    FlushLocked();
}

void ServerLog::Flush() {
  std::lock_guard<std::mutex> guard(lock_);
  FlushLocked();
}

// The caller must hold lock_. Write calls this instead of Flush because std::mutex cannot be
// locked twice by one thread.
void ServerLog::FlushLocked() {
  size_t done = 0;
  while (done < stderrPending_.size()) {
    ssize_t n = write(2, stderrPending_.data() + done,
                      stderrPending_.size() - done);
    if (n <= 0) break;  // stderr gone or full: the lines are dropped
    done += size_t(n);
  }
  stderrPending_.clear();
  file_.Flush();
}
