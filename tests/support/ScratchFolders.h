// The folders a test program makes for its tests under the temporary
// folder: each one named here is removed, with all it holds, when the
// program ends. Only the process that made a folder removes it: a child
// forked by a test (a death test) shares the list but ends before its
// parent is done with the folders.
#pragma once

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

class ScratchFolders {
 public:
  static void RemoveAtExit(const std::string& path) {
    ScratchFolders& folders = Instance();
    std::lock_guard<std::mutex> lock(folders.mutex_);
    folders.paths_.push_back(path);
  }

  ~ScratchFolders() {
    if (CurrentProcess() != owner_) return;
    for (const std::string& path : paths_) {
      std::error_code ignored;
      std::filesystem::remove_all(std::filesystem::u8path(path), ignored);
    }
  }

 private:
  ScratchFolders() : owner_(CurrentProcess()) {}
  static ScratchFolders& Instance() {
    static ScratchFolders folders;
    return folders;
  }
  static long CurrentProcess() {
#ifdef _WIN32
    return static_cast<long>(_getpid());
#else
    return static_cast<long>(getpid());
#endif
  }

  std::mutex mutex_;
  std::vector<std::string> paths_;
  long owner_;
};
