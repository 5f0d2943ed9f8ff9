// A platform for the library tests: forwards to the build's own platform
// except for what a test sets (clock, program path, unique-id failure, a
// capture of appended files). Installed for the lifetime of the object.
#pragma once

#include <string>
#include <vector>

#include "net/QefUtilPlatform.h"

class QefFakePlatform : public QefPlatform {
 public:
  QefFakePlatform() { previous_ = QefSetPlatform(this); }
  ~QefFakePlatform() override { QefSetPlatform(previous_); }

  bool ModulePath(std::string* path) override {
    if (modulePath.empty()) return QefSystemPlatform().ModulePath(path);
    *path = modulePath;
    return true;
  }
  QefLocalTime Now() override {
    return fixedTime ? time : QefSystemPlatform().Now();
  }
  bool AppendToFile(const std::string& path, const void* bytes,
                    size_t n) override {
    if (captureFiles) {
      appendedPaths.push_back(path);
      appended.emplace_back(static_cast<const char*>(bytes), n);
      return true;
    }
    return QefSystemPlatform().AppendToFile(path, bytes, n);
  }
  bool FindEntry(const char* path, bool* isDirectory) override {
    return QefSystemPlatform().FindEntry(path, isDirectory);
  }
  bool UniqueIdBytes(uint8_t out[16]) override {
    if (idFailsAfter >= 0 && idCalls++ >= idFailsAfter) return false;
    return QefSystemPlatform().UniqueIdBytes(out);
  }
  bool ReadOsVersion(QefOsVersion* version) override {
    return QefSystemPlatform().ReadOsVersion(version);
  }
  char Separator() const override { return QefSystemPlatform().Separator(); }

  std::string modulePath;
  bool fixedTime = false;
  QefLocalTime time;
  bool captureFiles = false;
  std::vector<std::string> appendedPaths;
  std::vector<std::string> appended;
  int idFailsAfter = -1;  // unique ids fail from this call on (-1: never)
  int idCalls = 0;

 private:
  QefPlatform* previous_ = nullptr;
};
