// The server's log file: lines are written only when flushed, and the file
// rotates by size, keeping the set number of older files.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "peers/server/LogFileWriter.h"
#include "tests/server/TestFiles.h"

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

TEST(LogFileWriterTest, WritesOnFlushAndRotatesKeepingTheNewestFiles) {
  const TestFolderGuard folder(MakeOwnTempFolder("hwmb-log"));
  const std::string path = folder.path() + "/server.log";
  LogFileWriter log;
  ASSERT_TRUE(log.Open(path));
  log.SetRotation(100, 2);
  const std::string line(39, 'a');  // 40 bytes with its newline
  log.Append(line.data(), line.size());
  EXPECT_EQ(ReadWholeFile(path), "");  // gathered, not yet written
  log.Flush();
  EXPECT_EQ(ReadWholeFile(path), line + "\n");

  // Each batch of two lines (80 bytes) fills a file: the next one rotates.
  for (char c : {'b', 'c', 'd', 'e'}) {
    const std::string text(39, c);
    log.Append(text.data(), text.size());
    log.Append(text.data(), text.size());
    log.Flush();
  }
  EXPECT_EQ(ReadWholeFile(path), std::string(39, 'e') + "\n" +
                                     std::string(39, 'e') + "\n");
  EXPECT_EQ(ReadWholeFile(path + ".1").substr(0, 1), "d");
  EXPECT_EQ(ReadWholeFile(path + ".2").substr(0, 1), "c");
  EXPECT_FALSE(Exists(path + ".3"));  // only two old files are kept
  for (const std::string& p : {path, path + ".1", path + ".2"})
    EXPECT_LE(ReadWholeFile(p).size(), 100u) << p;
}

TEST(LogFileWriterTest, AnOpenedFileIsAppendedToAndCountsTowardsRotation) {
  const TestFolderGuard folder(MakeOwnTempFolder("hwmb-log"));
  const std::string path = folder.path() + "/server.log";
  {
    LogFileWriter first;
    ASSERT_TRUE(first.Open(path));
    const std::string old(89, 'o');
    first.Append(old.data(), old.size());
  }  // flushed when it goes
  LogFileWriter log;
  ASSERT_TRUE(log.Open(path));
  log.SetRotation(100, 1);
  const std::string line(19, 'n');
  log.Append(line.data(), line.size());
  log.Flush();
  EXPECT_EQ(ReadWholeFile(path), line + "\n");
  EXPECT_EQ(ReadWholeFile(path + ".1"), std::string(89, 'o') + "\n");
}

}  // namespace
