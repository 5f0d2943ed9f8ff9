#include "peers/server/ServerLog.h"

#include <cstdarg>
#include <ctime>
#include <sys/time.h>

ServerLog& ServerLog::Instance() {
  static ServerLog log;
  return log;
}

bool ServerLog::OpenFile(const std::string& path) {
  std::lock_guard<std::mutex> guard(lock_);
  if (file_) {
    fclose(file_);
    file_ = nullptr;
  }
  if (path.empty()) return true;
  file_ = fopen(path.c_str(), "a");
  return file_ != nullptr;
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
  char stamp[40];
  snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d", local.tm_hour,
           local.tm_min, local.tm_sec, static_cast<int>(tv.tv_usec / 1000));

  std::lock_guard<std::mutex> guard(lock_);
  if (toStderr_) fprintf(stderr, "%s hwmb-server: %s\n", stamp, text);
  if (file_) {
    fprintf(file_, "%s %s\n", stamp, text);
    fflush(file_);
  }
}
