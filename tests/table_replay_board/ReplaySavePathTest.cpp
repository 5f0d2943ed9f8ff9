// Where replays are saved: path parts made safe from what the hall and the
// server name, the file name's time, the folder of the chat line, and the
// board's save path with the files it leaves beside it.
#include "table/dialogs/replay/ReplaySavePath.h"
#include "tests/table_replay_board/ReplayBoardFixture.h"

namespace {

TEST(ReplayPathPart, UnsafeCharactersBecomeUnderscoresWithinWholeCharacters) {
  const struct {
    std::string text;
    std::string part;
  } cases[] = {
      {"升级", "升级"},
      {"a\\b/c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
      {"..\\..\\evil", "_._.._evil"},
      {".hidden", "_hidden"},
      {std::string("tab\there\x01", 9), "tab_here_"},
      {"", "_"},
      // "圭" is GBK 0xB9E7; 0x815C is a character whose second byte is '\'.
      {std::string("\x81\x5C" "x", 3), std::string("\x81\x5C" "x", 3)},
      // A lead byte without its second byte at the end.
      {std::string("ab\x81", 3), "ab_"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.part, ReplayPathPart(c.text)) << c.text;
  // Cut to 64 bytes, never inside a double-byte character.
  std::string wide;
  for (int i = 0; i < 40; ++i) wide += "局";
  EXPECT_EQ(64u, ReplayPathPart(wide).size());
  EXPECT_EQ(63u, ReplayPathPart("x" + wide).size());
}

TEST(ReplayPathPart, FileBaseAndFolder) {
  EXPECT_EQ("升级_2024年3月5日9时7分3秒", ReplayFileBase("升级", ReplayLocalTime{20240305, 90703}));
  EXPECT_EQ("C:\\hall\\replays\\7\\升级", ReplayFolderOf("C:\\hall\\replays\\7\\升级\\a.zqrep"));
  EXPECT_EQ("plain.zqrep", ReplayFolderOf("plain.zqrep"));
  EXPECT_EQ("\\top.zqrep", ReplayFolderOf("\\top.zqrep"));
}

// The link tag of the saved-file chat line read as the chat's markup reads
// it: the tag ends at the first '>', its value at the first ';', and its
// values are split at every ','. The address decoded back from "%XX".
struct LinkTag {
  std::vector<std::string> values;
  std::string rest;  // what follows the tag
};
LinkTag ReadLinkTag(const std::string& line) {
  LinkTag t;
  const size_t at = line.find("<url_text=");
  if (at == std::string::npos) return t;
  const size_t close = line.find('>', at);
  if (close == std::string::npos) return t;
  std::string value = line.substr(at + 10, close - at - 10);
  value = value.substr(0, value.find(';'));
  size_t start = 0;
  for (size_t comma; (comma = value.find(',', start)) != std::string::npos; start = comma + 1) {
    t.values.push_back(value.substr(start, comma - start));
  }
  t.values.push_back(value.substr(start));
  t.rest = line.substr(close + 1);
  return t;
}
std::string PercentDecode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

TEST(ReplaySavedChatLine, TheFolderMakesOneWholeLinkWhateverItHolds) {
  const char* folders[] = {
      "C:\\hall\\replays\\7\\升级",
      "C:\\a,b\\replays",
      "C:\\x>y<z\\r",
      "C:\\semi;colon\\#r=1\\100%",
      "plain",
  };
  for (const char* folder : folders) {
    const std::string line = ReplaySavedChatLine(std::string(folder) + "\\f.zqrep");
    EXPECT_EQ(0u, line.find(" <z=zq系统通知><c=255> 游戏录像已保存到<url_text=")) << folder;
    const LinkTag tag = ReadLinkTag(line);
    ASSERT_EQ(2u, tag.values.size()) << folder;
    EXPECT_EQ(folder, PercentDecode(tag.values[0]));
    EXPECT_EQ("录像目录", tag.values[1]) << folder;
    EXPECT_EQ("<c=255>\r\n", tag.rest) << folder;
  }
  EXPECT_EQ("a%2Cb%3Bc%3Ed%3Ce%23f%3Dg%25h", ReplayFolderLinkAddress("a,b;c>d<e#f=g%h"));
}

class SavePathTest : public ReplayBoardTest {};

TEST_F(SavePathTest, TheBoardMakesTheFoldersAndTheUsersNameFile) {
  app->Start().userId = 4711;
  std::snprintf(app->Start().title, sizeof app->Start().title, "%s", "升级/../x");
  PlayerRecord* own = app->SeatRecord(0);
  own->userId = 4711;
  std::snprintf(own->nickname, sizeof own->nickname, "%s", "小明");
  CReplayRecorder* board = MakeBoard<CReplayRecorder>();
  const std::string path = board->GetSavePath();
  EXPECT_EQ(hall + "replays\\4711\\升级_.._x\\升级_.._x_2024年3月5日9时7分3秒.zqrep",
            hall + path.substr(hall.size()));
  EXPECT_TRUE(FileExists(NormalizePath((hall + "replays\\4711\\升级_.._x\\").c_str()).c_str()));
  EXPECT_EQ("小明", ReadText(NormalizePath((hall + "replays\\4711\\user.text").c_str())));
  EXPECT_TRUE(FileExists(NormalizePath((hall + "replays\\skins\\").c_str()).c_str()));

  // A path past the system's limit is answered all the same; no folder is
  // made for it.
  std::string longTitle(60, 't');
  std::snprintf(app->Start().title, sizeof app->Start().title, "%s", longTitle.c_str());
  const std::string longHall = hall + std::string(150, 'h') + "\\";
  platform.Set("C:\\WINDOWS\\system32\\mwrn.ini", "SYSTEM", "ExePath", longHall + "hall.exe");
  const std::string tooLong = board->GetSavePath();
  EXPECT_GE(tooLong.size(), kReplayPathLimit);
  EXPECT_EQ(0u, tooLong.find(longHall + "replays\\4711\\" + longTitle + "\\")) << tooLong;
  EXPECT_FALSE(FileExists(NormalizePath((longHall + "replays\\").c_str()).c_str()));
}

// A hand whose file is not written says so in the chat, never that it was
// saved: a path past the system's limit, a folder that cannot be made.
TEST_F(SavePathTest, ASaveThatFailsShowsTheFailureLine) {
  platform.Set(app->GetIniPath(), "Replay", "Record", "1");
  app->Start().userId = 4711;
  const struct {
    const char* what;
    std::function<void()> arrange;
  } cases[] = {
      {"path past the limit",
       [&] {
         platform.Set("C:\\WINDOWS\\system32\\mwrn.ini", "SYSTEM", "ExePath",
                      hall + std::string(200, 'h') + "\\hall.exe");
       }},
      {"folder taken by a file",
       [&] {
         platform.Set("C:\\WINDOWS\\system32\\mwrn.ini", "SYSTEM", "ExePath", hall + "hall.exe");
         CreateDirectoryTree(NormalizePath((hall + "replays\\4711\\x").c_str()).c_str(), 1);
         const uint8_t byte = 1;
         WriteWholeFile(NormalizePath((hall + "replays\\4711\\升级").c_str()).c_str(), &byte, 1);
       }},
  };
  std::snprintf(app->Start().title, sizeof app->Start().title, "%s", "升级");
  const uint8_t one[4] = {1, 0, 0, 0};
  for (const auto& c : cases) {
    c.arrange();
    CReplayRecorder* board = MakeBoard<CReplayRecorder>();
    app->lines.clear();
    board->RecordNotification(211040, one, 4);
    board->RecordNotification(211080, one, 4);
    EXPECT_TRUE(board->LastSaveFailed()) << c.what;
    ASSERT_EQ(1u, app->lines.size()) << c.what;
    EXPECT_EQ(ReplayNotSavedChatLine(), app->lines[0]) << c.what;
    EXPECT_FALSE(FileExists(NormalizePath(board->GetSavePath().c_str()).c_str())) << c.what;
  }
}

}  // namespace
