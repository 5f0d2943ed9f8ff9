// The guard of the test folders: what it holds goes when it ends, also when
// the test failed; the temporary folder itself never goes; a child process
// that ends leaves its parent's folder alone.
#include "tests/support/TestFolderGuard.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A folder with a file and a subfolder holding another file.
std::string MakeFilledFolder(const char* tag) {
  const std::string folder = MakeOwnTempFolder(tag);
  fs::create_directories(fs::path(folder) / "sub");
  std::ofstream(fs::path(folder) / "a.txt") << "a";
  std::ofstream(fs::path(folder) / "sub" / "b.txt") << "b";
  return folder;
}

TEST(TestFolderGuardTest, TheFolderGoesWithAllItHoldsWhenTheGuardEnds) {
  std::string first, second;
  {
    TestFolderGuard guard(MakeFilledFolder("guard-ends"));
    first = guard.path();
    ASSERT_TRUE(fs::exists(fs::path(first) / "sub" / "b.txt"));
    // Holding another folder lets the first one go now.
    second = guard.Hold(MakeFilledFolder("guard-ends"));
    EXPECT_NE(first, second);
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
  }
  EXPECT_FALSE(fs::exists(second));
}

// What the failing block below made (a fatal failure's block sees no locals).
std::string g_failedTestFolder;

TEST(TestFolderGuardTest, AFailedTestStillRemovesItsFolder) {
  EXPECT_FATAL_FAILURE(
      {
        TestFolderGuard guard(MakeFilledFolder("guard-failed"));
        g_failedTestFolder = guard.path();
        ASSERT_TRUE(false) << "the test fails here";
      },
      "the test fails here");
  ASSERT_FALSE(g_failedTestFolder.empty());
  EXPECT_FALSE(fs::exists(g_failedTestFolder));
}

// Points the temporary folder of this process at a folder while it lives.
class TemporaryFolderMoved {
 public:
  explicit TemporaryFolderMoved(const std::string& path) {
    for (int i = 0; i < 3; ++i) {
      const char* was = std::getenv(kNames[i]);
      had_[i] = was != nullptr;
      saved_[i] = was != nullptr ? was : "";
      Set(kNames[i], path.c_str());
    }
  }
  ~TemporaryFolderMoved() {
    for (int i = 0; i < 3; ++i) Set(kNames[i], had_[i] ? saved_[i].c_str() : nullptr);
  }

 private:
  static constexpr const char* kNames[3] = {"TMPDIR", "TMP", "TEMP"};
  // value null: the variable is removed.
  static void Set(const char* name, const char* value) {
#ifdef _WIN32
    // The system's temporary folder comes from the process environment,
    // not from the C library's copy of it.
    ::SetEnvironmentVariableA(name, value);
#else
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
#endif
  }
  std::string saved_[3];
  bool had_[3] = {};
};

TEST(TestFolderGuardTest, TheTemporaryFolderItselfIsNeverRemoved) {
  // The temporary folder is moved into a folder of this test's own while a
  // guard holds it: were it removed, nothing of anyone else's would go.
  const TestFolderGuard outer(MakeOwnTempFolder("guard-root"));
  const fs::path temporary = fs::path(outer.path()) / "temp";
  fs::create_directories(temporary / "kept");
  const TemporaryFolderMoved moved(temporary.string());
  ASSERT_TRUE(fs::exists(fs::temp_directory_path() / "kept"))
      << temporary << " is not the temporary folder " << fs::temp_directory_path();
  const std::string held[] = {
      temporary.string(),
      (temporary / ".").string(),
      (temporary / "kept" / "..").string(),
  };
  for (const std::string& path : held) {
    SCOPED_TRACE(path);
    { TestFolderGuard guard(path); }
    EXPECT_TRUE(fs::exists(temporary / "kept"));
  }
}

#if GTEST_HAS_DEATH_TEST
TEST(TestFolderGuardTest, AChildProcessThatEndsLeavesTheParentsFolder) {
  TestFolderGuard guard(MakeFilledFolder("guard-child"));
  // The child gives up the guard it shares with this process and ends, as
  // a death test's child does.
  EXPECT_EXIT(
      {
        guard.Remove();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(fs::exists(fs::path(guard.path()) / "sub" / "b.txt"));
}
#endif

}  // namespace
