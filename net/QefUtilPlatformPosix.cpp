// The library's system services on POSIX systems (the native builds and
// the stand-in peers): /proc for the program's path, localtime_r, stdio,
// stat and the kernel's random source. There is no Windows version here.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "net/QefUtilPlatform.h"

namespace {

class PosixPlatform : public QefPlatform {
 public:
  bool ModulePath(std::string* path) override {
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) return false;
    path->assign(buffer, static_cast<size_t>(n));
    return true;
  }

  QefLocalTime Now() override {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    QefLocalTime t;
    t.year = parts.tm_year + 1900;
    t.month = parts.tm_mon + 1;
    t.day = parts.tm_mday;
    t.hour = parts.tm_hour;
    t.minute = parts.tm_min;
    t.second = parts.tm_sec;
    return t;
  }

  bool FindEntry(const char* path, bool* isDirectory) override {
    struct stat info;
    if (stat(path, &info) != 0) return false;
    *isDirectory = S_ISDIR(info.st_mode);
    return true;
  }

  bool UniqueIdBytes(uint8_t out[16]) override {
    std::FILE* source = std::fopen("/dev/urandom", "rb");
    if (source == nullptr) return false;
    const bool ok = std::fread(out, 1, 16, source) == 16;
    std::fclose(source);
    if (!ok) return false;
    // The layout of a random (version 4) unique id.
    out[6] = static_cast<uint8_t>((out[6] & 0x0F) | 0x40);
    out[8] = static_cast<uint8_t>((out[8] & 0x3F) | 0x80);
    return true;
  }

  bool ReadOsVersion(QefOsVersion*) override { return false; }

  char Separator() const override { return '/'; }
};

}  // namespace

QefPlatform& QefSystemPlatform() {
  static PosixPlatform platform;
  return platform;
}
