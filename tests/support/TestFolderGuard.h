// Removes a folder a test made, with everything in it, when the guard goes
// out of scope: at the end of the test or of its fixture, whether the test
// passed or failed, so that test runs leave nothing behind in the temporary
// folder. The temporary folder itself (the fall-back of a helper that could
// not make a folder) is never removed.
#pragma once

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "tests/support/ScratchFolders.h"

class TestFolderGuard {
 public:
  TestFolderGuard() = default;
  explicit TestFolderGuard(std::string path) : path_(std::move(path)) {}
  TestFolderGuard(const TestFolderGuard&) = delete;
  TestFolderGuard& operator=(const TestFolderGuard&) = delete;
  ~TestFolderGuard() { Remove(); }

  // Takes a folder to remove; one held before is removed now. Returns the path.
  const std::string& Hold(std::string path) {
    Remove();
    path_ = std::move(path);
    return path_;
  }
  const std::string& path() const { return path_; }

  // Removes the folder now (a suite's folder, after the suite's server stopped).
  void Remove() {
    if (!path_.empty() && !IsTemporaryRoot(path_)) {
      std::error_code ignored;
      std::filesystem::remove_all(path_, ignored);
    }
    path_.clear();
  }

 private:
  static bool IsTemporaryRoot(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(path).lexically_normal();
    if (!folder.has_relative_path() || folder == "/tmp" || folder == "/tmp/") return true;
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    return !error && fs::equivalent(folder, temporary, error);
  }

  std::string path_;
};

// A new, empty folder under the temporary folder whose name holds the tag, the
// process id and a count: test programs that run at the same time (another
// build's, another worktree's) never share it, and no run sees files of an
// earlier one. A folder no guard removed goes when the program ends.
inline std::string MakeOwnTempFolder(const std::string& tag) {
  static std::atomic<int> count{0};
#ifdef _WIN32
  const long pid = static_cast<long>(_getpid());
#else
  const long pid = static_cast<long>(getpid());
#endif
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() /
                          (tag + "-" + std::to_string(pid) + "-" + std::to_string(count++));
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directories(folder);
  ScratchFolders::RemoveAtExit(folder.string());
  return folder.string();
}
