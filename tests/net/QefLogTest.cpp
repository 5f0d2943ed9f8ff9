// The daily log: the exact file name and line bytes at a set clock, the
// flag bits and the cutting of long texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/QefLog.h"
#include "tests/net/QefFakePlatform.h"
#include "tests/support/TestFolderGuard.h"

namespace {

namespace fs = std::filesystem;

// Points the process-wide log at a temporary folder and a fixed clock, then compares the files it
// writes byte for byte. The fake platform supplies the program path, whose folder receives the log
// files, and the time, which gives both the file name and the line prefix. The log's name and
// flags outlive a test, so TearDown puts the defaults back. Members are destroyed in reverse
// order: the platform is restored first and the folder removed last.
class QefLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = folder_.Hold(MakeOwnTempFolder("qef-log"));
    platform_.modulePath = (dir_ / "program.exe").string();
    platform_.fixedTime = true;
    platform_.time.year = 2024;
    platform_.time.month = 1;
    platform_.time.day = 31;
    platform_.time.hour = 9;
    platform_.time.minute = 5;
    platform_.time.second = 3;
  }
  void TearDown() override {
    QefLogInit("QEFLog", kQefLogDefaultFlags);
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) {
      names.push_back(e.path().filename().string());
    }
    return names;
  }

  TestFolderGuard folder_;  // removed after TearDown closed the log
  fs::path dir_;
  QefFakePlatform platform_;
};

TEST_F(QefLogTest, LineAndFileAtASetClock) {
  QefLogInit("Game", 0x80008);
  QefLogWrite("%s", "abc");
  EXPECT_EQ(Files(), std::vector<std::string>{"Game20240131.log"});
  EXPECT_EQ(Read("Game20240131.log"), "2024/01/31  09:05:03  abc\r\n");
  platform_.time.second = 4;
  QefLogWrite("n=%d", 42);
  EXPECT_EQ(Read("Game20240131.log"),
            "2024/01/31  09:05:03  abc\r\n2024/01/31  09:05:04  n=42\r\n");
}

TEST_F(QefLogTest, FlagBitsChooseLineEndsAndTheFile) {
  // 0xA001D contains 0x80008, the value the other tests pass, so the extra bits must not change
  // the line or the file name.
  QefLogInit("Game", 0xA001D);  // the game's flags: both bits among others
  QefLogWrite("one");
  EXPECT_EQ(Read("Game20240131.log"), "2024/01/31  09:05:03  one\r\n");
  fs::remove(dir_ / "Game20240131.log");

  QefLogInit("Bare", kQefLogToFile);  // no line ends
  QefLogWrite("a");
  QefLogWrite("b");
  EXPECT_EQ(Read("Bare20240131.log"), "2024/01/31  09:05:03  a2024/01/31  09:05:03  b");

  QefLogInit("Off", kQefLogLineEnd);  // no file
  QefLogWrite("lost");
  EXPECT_FALSE(fs::exists(dir_ / "Off20240131.log"));
}

TEST_F(QefLogTest, DefaultsAndDateChange) {
  QefLogInit(nullptr, 0);  // keeps the name and the flags
  QefLogInit("QEFLog", 0);
  QefLogWrite("x");
  // The date moves on without a new init, so the write itself has to notice the change and switch
  // to another file.
  platform_.time.month = 2;
  platform_.time.day = 1;
  QefLogWrite("y");
  EXPECT_EQ(Read("QEFLog20240131.log"), "2024/01/31  09:05:03  x\r\n");
  EXPECT_EQ(Read("QEFLog20240201.log"), "2024/02/01  09:05:03  y\r\n");
}

TEST_F(QefLogTest, LongTextsAreCutToTheLineBuffer) {
  QefLogInit("Long", 0x80008);
  const std::string text(10000, 'q');
  QefLogWrite("%s", text.c_str());
  const std::string line = Read("Long20240131.log");
  // One byte of the buffer goes to the terminating zero. The cut falls on the text and not on the
  // line end, as the last check shows.
  EXPECT_EQ(line.size(), kQefLogBufferSize - 1);
  EXPECT_EQ(line.substr(0, 22), "2024/01/31  09:05:03  ");
  EXPECT_EQ(line.substr(line.size() - 3), "q\r\n");
}

TEST_F(QefLogTest, UnopenableFileLosesTheLineQuietly) {
  // The folder "missing" is never created, so the file can't be opened there. The write must
  // neither fail loudly nor create anything in the parent folder.
  platform_.modulePath = (dir_ / "missing" / "program.exe").string();
  QefLogInit("Game", 0x80008);
  QefLogWrite("nowhere");
  EXPECT_TRUE(Files().empty());
}

TEST_F(QefLogTest, ThreadsWriteWholeLines) {
  QefLogInit("Mt", 0x80008);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) QefLogWrite("thread %d line %d", t, i);
    });
  }
  for (auto& th : threads) th.join();
  std::istringstream in(Read("Mt20240131.log"));
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    ++count;
    // The prefix takes 22 characters and "thread " 7 more, 29 in all. A line torn by another
    // thread would break this or the total of 4 * 50 = 200.
    EXPECT_EQ(line.substr(0, 29), "2024/01/31  09:05:03  thread ");
    // The file is read in binary and getline removes only the line feed, so the carriage return is
    // still there.
    EXPECT_EQ(line.back(), '\r');
  }
  EXPECT_EQ(count, 200);
}

TEST_F(QefLogTest, WritesAfterShutdownAreDroppedUntilTheNextInit) {
  QefLogInit("Down", 0x80008);
  QefLogShutdown();
  QefLogWrite("late");
  EXPECT_TRUE(Files().empty());
  // A null name and zero flags keep the earlier values, so this init reopens the log as "Down".
  QefLogInit(nullptr, 0);
  QefLogWrite("again");
  EXPECT_EQ(Read("Down20240131.log"), "2024/01/31  09:05:03  again\r\n");
}

TEST(QefLogFormat, FilePathAddsOneSeparator) {
  // The first folder already ends in a separator, which must not be doubled; the second lacks one.
  // Month 1 and day 5 are padded to two digits.
  EXPECT_EQ(QefLogFilePath("C:\\game\\", "Game", 2024, 1, 31, '\\'),
            "C:\\game\\Game20240131.log");
  EXPECT_EQ(QefLogFilePath("/opt/game", "Game", 2024, 12, 5, '/'),
            "/opt/game/Game20241205.log");
}

}  // namespace
