// The folders tests make under the temporary folder, and the guard that
// removes each one, with everything in it, when it goes out of scope: at the
// end of the test or of its fixture (a suite's static guard: at the end of
// the program), whether the test passed or failed, so that test runs leave
// nothing behind. Only the process that took a folder removes it: a child
// forked by a test (a death test) ends before its parent is done with the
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

class TestFolderGuard {
 public:
  TestFolderGuard() = default;
  explicit TestFolderGuard(std::string path) { Hold(std::move(path)); }
  TestFolderGuard(const TestFolderGuard&) = delete;
  TestFolderGuard& operator=(const TestFolderGuard&) = delete;
  ~TestFolderGuard() { Remove(); }

  // Takes a folder to remove; one held before is removed now. Returns the path.
  const std::string& Hold(std::string path) {
    Remove();
    path_ = std::move(path);
    owner_ = CurrentProcess();
    return path_;
  }
  const std::string& path() const { return path_; }

  // Removes the folder now (a suite's folder, after the suite's server stopped).
  void Remove() {
    if (!path_.empty() && owner_ == CurrentProcess() && !IsTemporaryRoot(path_)) {
      std::error_code ignored;
      std::filesystem::remove_all(path_, ignored);
    }
    path_.clear();
  }

  static long CurrentProcess() {
#ifdef _WIN32
    return static_cast<long>(_getpid());
#else
    return static_cast<long>(getpid());
#endif
  }

 private:
  // The path in its plain form: "." and ".." folded, no separator at the end.
  static std::filesystem::path Plain(const std::filesystem::path& path) {
    std::filesystem::path plain = path.lexically_normal();
    if (!plain.has_filename() && plain.has_relative_path()) plain = plain.parent_path();
    return plain;
  }
  static bool IsTemporaryRoot(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path folder = Plain(path);
    if (!folder.has_relative_path() || folder == "/tmp") return true;
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    if (error) return false;
    // Both by name and as the same folder on disk: under Wine two names of
    // one folder do not compare equivalent.
    return folder == Plain(temporary) || fs::equivalent(folder, temporary, error);
  }

  std::string path_;
  long owner_ = 0;
};

// A new, empty folder under the temporary folder whose name holds the tag, the
// process id and a count: test programs that run at the same time (another
// build's, another worktree's) never share it, and no run sees files of an
// earlier one. The caller holds it in a TestFolderGuard.
[[nodiscard]] inline std::string MakeOwnTempFolder(const std::string& tag) {
  static std::atomic<int> count{0};
  namespace fs = std::filesystem;
  const fs::path folder =
      fs::temp_directory_path() /
      (tag + "-" + std::to_string(TestFolderGuard::CurrentProcess()) + "-" + std::to_string(count++));
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directories(folder);
  return folder.string();
}
