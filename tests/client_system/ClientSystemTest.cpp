// The client program end to end under Wine: started by the stand-in hall
// in a process of its own, connected to the stand-in game server, its
// windows, wait dialog, reports and logs read back.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <cstring>
#include <string>

#include "client/HallRecords.h"

#include "tests/client_system/ClientRun.h"
#include "tests/window_support/UnixCommand.h"

namespace {

// A game server of the test's own (for the tests that stop it or change
// its version), run by the Linux shell through Wine.
class OwnServer {
 public:
  bool Start(const SystemPeers& peers, const std::string& name, const std::string& options) {
    // The shell sees the Linux path; Wine reads it as drive Z:.
    dir_ = peers.dir.substr(peers.dir.rfind(':') + 1) + name;
    std::string bin = peers.ports.Get("serverbin");
    // A name of this start's own: the shell may still be starting when the
    // file is first looked for, and an older file must not answer.
    const std::string tag = std::to_string(::GetTickCount());
    out_ = dir_ + "/out-" + tag;
    log_ = dir_ + "/server-" + tag + ".log";
    std::string script = "mkdir -p " + dir_ + "/data; " + bin +
                         " --listen 127.0.0.1:0 --data " + dir_ + "/data --bots 3 " +
                         "--bot-think-ms 0 --log-requests --log " + log_ + " " + options + " > " +
                         out_ + " 2>&1 & echo $! > " + dir_ + "/pid";
    if (!Shell(script)) return false;
    return WaitUntil([&] {
      std::string out = "\n" + ReadFileText("Z:" + out_);
      size_t line = out.find("\nlistening ");
      while (line != std::string::npos && !std::isdigit(static_cast<unsigned char>(out[line + 11]))) {
        line = out.find("\nlistening ", line + 1);
      }
      if (line == std::string::npos) return false;
      port_ = std::atoi(out.c_str() + line + 11);
      return port_ > 0;
    }, 10000);
  }
  void Stop() {
    if (!dir_.empty()) Shell("kill $(cat " + dir_ + "/pid) 2>/dev/null; true");
  }
  ~OwnServer() { Stop(); }
  int Port() const { return port_; }
  std::string Log() const { return ReadFileText("Z:" + log_); }

  // Waits until the script has ended (a stop has then sent its signal).
  static bool Shell(const std::string& script) { return RunUnixCommand(script, 10000); }

 private:
  std::string dir_;
  std::string out_;
  std::string log_;
  int port_ = 0;
};

class ClientSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(peers_.Load()); }
  std::string Folder(const char* name) { return TestFolder(name); }
  std::map<std::string, std::string> HallSettings(int port) {
    return {{"Port", std::to_string(port)}, {"UserId", peers_.User(500)},  {"Seat", "2"},
            {"TableId", "3"},               {"Field6", "3"},    {"Title", "测试桌"},
            {"Nickname", "Tester"},         {"RoomName", "房间"}};
  }
  int ServerPort() { return peers_.ports.Port("server"); }

  SystemPeers peers_;
};

std::string ReportLine(uint32_t kind, HWND window) {
  return "recv copydata kind=" + std::to_string(kind) + " size=188 from=" +
         std::to_string(HandleToULong(window)) + " words " +
         std::to_string(HandleToULong(window)) + " ";
}

TEST_F(ClientSystemTest, EntersTheTableAndLeavesWhenTheHallSaysAPlayerLeft) {
  ClientRun run;
  ASSERT_TRUE(run.Prepare(Folder("hwmb-sys-enter"), peers_));
  ASSERT_TRUE(run.StartByHall(HallSettings(ServerPort())));
  HWND main = run.MainWindow();
  ASSERT_NE(main, nullptr) << run.Hall().Log();
  // The title is the command line's field 10, GBK bytes as they came.
  char title[128] = {};
  ::GetWindowTextA(main, title, sizeof(title));
  EXPECT_STREQ(title, "测试桌");
  // The announcement carries field 6.
  EXPECT_NE(run.Hall().Log().find("recv msg=37125 wParam=" +
                                  std::to_string(HandleToULong(main)) + " lParam=3"),
            std::string::npos);
  EXPECT_TRUE(WaitUntil([&] {
    return peers_.ServerLog().find("user " + peers_.User(500) + " seated at table 3 seat 2") != std::string::npos;
  }, 15000)) << peers_.ServerLog();
  // The roster of the table arrives.
  EXPECT_TRUE(WaitUntil([&] {
    return run.ClientLog().find("table 3: 4 players, own seat 2") != std::string::npos;
  }, 15000)) << run.ClientLog();

  // The replay file type is registered.
  char value[512] = {};
  LONG size = sizeof(value);
  EXPECT_EQ(::RegQueryValueA(HKEY_CLASSES_ROOT, ".zqrep", value, &size), ERROR_SUCCESS);
  EXPECT_STREQ(value, "ZqReplay");
  size = sizeof(value);
  EXPECT_EQ(::RegQueryValueA(HKEY_CLASSES_ROOT, "ZqReplay\\Shell\\Open\\Command", value, &size),
            ERROR_SUCCESS);
  std::string command = value;
  EXPECT_NE(command.find("Replayer.exe\" \"%1\""), std::string::npos) << command;
  EXPECT_EQ(command[0], '"') << command;

  // A player-left record for seat 0 from another window changes nothing.
  HallPlayerLeftRecord record = {HandleToULong(run.Hall().Window()), 0, 3, 0};
  std::string left = Hex(&record, sizeof(record));
  std::string to = std::to_string(HandleToULong(main));
  ASSERT_TRUE(run.Hall().Command("send " + to + " 6 " + left + " other"));
  EXPECT_TRUE(WaitUntil([&] { return run.ClientLog().find("not the hall") != std::string::npos; }, 10000))
      << run.ClientLog();
  // The record was dropped where it was logged; the hall's own record below
  // comes after it, so a departure of this one would be the first of two.
  EXPECT_EQ(run.WaitText(), "");
  EXPECT_EQ(peers_.ServerLog().find("request 201120"), std::string::npos);

  // From the hall: the departure shows, the server hears of it, and 3 s
  // later the table closes by its exit rules with a report.
  ASSERT_TRUE(run.Hall().Command("send " + to + " 6 " + left));
  // Shown until the table closes 3 s later; a busy client may take a while
  // to show it.
  EXPECT_TRUE(run.WaitForWaitText("机器人3-1已经退出,游戏结束。", 10000)) << run.LastWaitText();
  EXPECT_TRUE(WaitUntil([&] {
    return peers_.ServerLog().find("request 201120") != std::string::npos;
  }, 5000));
  EXPECT_TRUE(run.Ended(15000));
  const std::string server = peers_.ServerLog();
  EXPECT_EQ(server.find("request 201120"), server.rfind("request 201120")) << "one departure told";
  EXPECT_NE(run.Hall().Log().find(ReportLine(2, main)), std::string::npos) << run.Hall().Log();
}

TEST_F(ClientSystemTest, HallWindowClosingEndsTheClientUnreported) {
  ClientRun run;
  ASSERT_TRUE(run.Prepare(Folder("hwmb-sys-hallgone"), peers_));
  ASSERT_TRUE(run.StartByHall(HallSettings(ServerPort())));
  ASSERT_NE(run.MainWindow(), nullptr);
  ASSERT_TRUE(run.Hall().Command("close"));
  EXPECT_TRUE(run.Ended(15000));
  EXPECT_EQ(run.Hall().Log().find("size=188"), std::string::npos);
}

TEST_F(ClientSystemTest, DroppedServerKeepsTheClientUntilItIsClosed) {
  OwnServer server;
  ASSERT_TRUE(server.Start(peers_, "dropped", ""));
  ClientRun run;
  ASSERT_TRUE(run.Prepare(Folder("hwmb-sys-dropped"), peers_));
  ASSERT_TRUE(run.StartByHall(HallSettings(server.Port())));
  HWND main = run.MainWindow();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(WaitUntil([&] {
    return server.Log().find("seated at table 3") != std::string::npos;
  }, 15000));
  server.Stop();
  EXPECT_TRUE(WaitUntil([&] {
    return run.ClientLog().find("与服务器连接断开。") != std::string::npos;
  }, 10000)) << run.ClientLog();
  EXPECT_FALSE(run.Ended(1500));
  ::PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(run.Ended(15000));
  EXPECT_NE(run.Hall().Log().find(ReportLine(2, main)), std::string::npos) << run.Hall().Log();
}

TEST_F(ClientSystemTest, StartupFailuresShowTheirTextReportAndEnd) {
  struct Case {
    const char* name;
    const char* serverOptions;  // null: no server at all
    std::map<std::string, std::string> hallExtra;
    std::string text;
    std::string words;  // report words 4 and 8
    bool viaProxy;
    // The client's key file: null as the build placed it, "" none, else
    // this text; the log line the client then writes.
    const char* clientKeys = nullptr;
    const char* keyLine = nullptr;
  } cases[] = {
      {"no server", nullptr, {}, "无法连接游戏服务器，请稍后再试。", "0 0", false},
      {"closed proxy port", nullptr, {}, "无法连接代理服务器【127.0.0.1】，请检查设置是否正确。",
       "0 0", true},
      {"server needs 3.0", "--version 3.0", {},
       "您的游戏程序太旧了,必须下载新的程序才能玩游戏。", "3 0", false},
      {"server needs 2.1", "--version 2.1", {}, "您的游戏程序需要更新。", "0 1", false},
      {"another hall key", "", {{"Keys", "keys.ini"}}, "游戏程序初始化失败!", "0 0", false},
      {"no key file", "", {}, "游戏程序初始化失败!", "0 0", false, "",
       "qefkeys.ini lack the file cannot be read; the program ends"},
      {"a malformed and a missing key", "", {}, "游戏程序初始化失败!", "0 0", false,
       "[QefKeys]\r\nChannelKey0=cbe90558b7473ab260d06795df11df12\r\n"
       "ChannelKey1=4981dae396a29b456cffd128e22914bf\r\n"
       "ChannelKey2=2a2fafa133b64d18763967a962b50ac9\r\n"
       "ChannelKey3=a4aee532f73cd52eef476403ed00a55d\r\n"
       "HallKey=4acb06e47b4dce81b96660fc9934bc0\r\n",
       "qefkeys.ini lack HallKey, DomainListKey; the program ends"},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnServer server;
    int port = 1;  // nothing listens there
    if (c.serverOptions != nullptr) {
      ASSERT_TRUE(server.Start(peers_, "fail" + std::to_string(index), c.serverOptions));
      port = server.Port();
    }
    ClientRun run;
    std::string folder = Folder(("hwmb-sys-fail" + std::to_string(index++)).c_str());
    ASSERT_TRUE(run.Prepare(folder, peers_));
    if (c.clientKeys != nullptr) {
      const std::string keys = run.Bin() + "qefkeys.ini";
      ::DeleteFileA(keys.c_str());
      if (*c.clientKeys) {
        FILE* f = std::fopen(keys.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(c.clientKeys, f);
        std::fclose(f);
      }
    }
    std::map<std::string, std::string> hall = HallSettings(port);
    for (const auto& kv : c.hallExtra) hall[kv.first] = kv.second;
    std::string hallDir = folder + "hall\\";
    ::CreateDirectoryA(hallDir.c_str(), nullptr);
    if (hall.count("Keys")) {
      // The installation's keys with another hall key.
      ASSERT_TRUE(CopyKeyFileBeside(std::getenv("QEF_HALL_EXE"), hallDir));
      ASSERT_TRUE(::MoveFileExA((hallDir + "qefkeys.ini").c_str(), (hallDir + "keys.ini").c_str(),
                                MOVEFILE_REPLACE_EXISTING));
      ::WritePrivateProfileStringA("QefKeys", "HallKey", "00112233445566778899aabbccddeeff",
                                   (hallDir + "keys.ini").c_str());
      hall["Keys"] = hallDir + "keys.ini";
    }
    if (c.viaProxy) {
      std::string ini = hallDir + "ZazaZuro.ini";
      ::WritePrivateProfileStringA("PROXY", "Need", "1", ini.c_str());
      ::WritePrivateProfileStringA("PROXY", "Host", "127.0.0.1", ini.c_str());
      ::WritePrivateProfileStringA("PROXY", "Port", "1", ini.c_str());
      ::WritePrivateProfileStringA("PROXY", "Sock", "3", ini.c_str());
      hall["Port"] = std::to_string(ServerPort());
    }
    ASSERT_TRUE(run.StartByHall(hall));
    EXPECT_TRUE(run.WaitForWaitText(c.text, 20000)) << run.LastWaitText() << run.ClientLog();
    EXPECT_TRUE(run.Ended(20000));
    std::string log = run.Hall().Log();
    size_t at = log.find("recv copydata kind=2 size=188");
    ASSERT_NE(at, std::string::npos) << log;
    std::string line = log.substr(at, log.find('\n', at) - at);
    // words 0..8: window, user, field 6, seat, major, table, lost, game, minor.
    int32_t w[9] = {};
    std::sscanf(line.c_str() + line.find("words ") + 6, "%d %d %d %d %d %d %d %d %d", &w[0],
                &w[1], &w[2], &w[3], &w[4], &w[5], &w[6], &w[7], &w[8]);
    if (std::string(c.name) == "another hall key") {
      EXPECT_NE(w[0], 0) << line;  // the window closed by its exit rules
    } else {
      EXPECT_EQ(w[0], 0) << line;
    }
    EXPECT_EQ(std::to_string(w[4]) + " " + std::to_string(w[8]), c.words) << line;
    EXPECT_NE(run.ClientLog().find(c.text), std::string::npos);
    if (c.keyLine != nullptr) {
      EXPECT_NE(run.ClientLog().find(c.keyLine), std::string::npos) << run.ClientLog();
      // No connection was tried.
      EXPECT_EQ(run.ClientLog().find("socket:"), std::string::npos) << run.ClientLog();
    }
  }
}

TEST_F(ClientSystemTest, WithoutFieldsTheQuestionBoxStartsTheHallOnYes) {
  // The hall the question starts: a stand-in that starts no client.
  HallProcess started;
  std::string folder = Folder("hwmb-sys-nofields");
  ClientRun run;
  ASSERT_TRUE(run.Prepare(folder, peers_));
  std::string hallDir = folder + "starthall\\";
  ::CreateDirectoryA(hallDir.c_str(), nullptr);
  ASSERT_TRUE(::CopyFileA(std::getenv("QEF_HALL_EXE"), (hallDir + "hall.exe").c_str(), FALSE));
  ASSERT_TRUE(CopyKeyFileBeside(std::getenv("QEF_HALL_EXE"), hallDir));
  ::WritePrivateProfileStringA("Hall", "StartClient", "0", (hallDir + "ZazaZuro.ini").c_str());
  ::DeleteFileA((hallDir + "hall.log").c_str());
  char system[MAX_PATH];
  ::GetSystemDirectoryA(system, sizeof(system));
  ::WritePrivateProfileStringA("SYSTEM", "ExePath", (hallDir + "hall.exe").c_str(),
                               (std::string(system) + "\\mwrn.ini").c_str());
  ASSERT_TRUE(run.StartDirect("30|127.0.0.1|0"));
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (box = run.FindDialog(true)) != nullptr; }, 15000));
  ::PostMessageA(box, WM_COMMAND, IDYES, 0);
  EXPECT_TRUE(run.Ended(10000));
  std::string log;
  EXPECT_TRUE(WaitUntil([&] {
    log = ReadFileText(hallDir + "hall.log");
    return log.find("hall window ") != std::string::npos;
  }, 10000));
  // Closes the hall it started (the window its log names).
  size_t at = log.find("hall window ");
  if (at != std::string::npos) {
    HWND hall = reinterpret_cast<HWND>(
        static_cast<uintptr_t>(std::strtoul(log.c_str() + at + 12, nullptr, 10)));
    ::PostMessageA(hall, WM_CLOSE, 0, 0);
  }
}

TEST_F(ClientSystemTest, ReplayFileStartsWithoutConnectionReportOrWatchdog) {
  std::string folder = Folder("hwmb-sys-replay");
  ClientRun run;
  ASSERT_TRUE(run.Prepare(folder, peers_));
  std::string file = run.Bin() + "game.zqrep";
  FILE* f = std::fopen(file.c_str(), "wb");
  std::fputs("ZqRep", f);
  std::fclose(f);
  size_t connectionsBefore = 0;
  std::string before = peers_.ServerLog();
  for (size_t at = 0; (at = before.find("connected from", at)) != std::string::npos; ++at) {
    ++connectionsBefore;
  }
  ASSERT_TRUE(run.StartDirect("\"" + run.Bin() + "hwmb.exe\" \"" + file + "\""));
  // No hall: the watchdog would end it within a second or two.
  EXPECT_FALSE(run.Ended(4000));
  size_t connectionsAfter = 0;
  std::string after = peers_.ServerLog();
  for (size_t at = 0; (at = after.find("connected from", at)) != std::string::npos; ++at) {
    ++connectionsAfter;
  }
  EXPECT_EQ(connectionsAfter, connectionsBefore);
  HWND main = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    main = ::FindWindowA(nullptr, "录像回放");
    return main != nullptr;
  }, 5000));
  ::PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(run.Ended(15000));
}

TEST_F(ClientSystemTest, MatchTableTakesItsStartDataAndFetchesTheNoticeEachInterval) {
  std::FILE* f = std::fopen((peers_.dir + "web/notify/game/30.txt").c_str(), "wb");
  std::fputs("<notify>match notice", f);
  std::fclose(f);
  ClientRun run;
  ASSERT_TRUE(run.Prepare(Folder("hwmb-sys-match"), peers_, {{"Test|IsMatch", "1"}}));
  std::map<std::string, std::string> hall = HallSettings(ServerPort());
  hall["MatchName"] = "冠军赛";
  hall["NoticeInterval"] = "1";
  hall["NoticeHost"] = "127.0.0.1:" + std::to_string(peers_.ports.Port("web"));
  size_t before = 0;
  std::string web = peers_.WebLog();
  for (size_t at = 0; (at = web.find("GET //notify/game/30.txt 200", at)) != std::string::npos; ++at)
    ++before;
  ASSERT_TRUE(run.StartByHall(hall));
  HWND main = run.MainWindow();
  ASSERT_NE(main, nullptr);
  // The hall writes its lines after its calls return, so they may come a
  // little after the window is found.
  const std::string announced =
      "recv msg=37144 wParam=" + std::to_string(HandleToULong(main)) + " lParam=" + peers_.User(500);
  std::string log;
  EXPECT_TRUE(WaitUntil([&] {
    log = run.Hall().Log();
    return log.find(announced) != std::string::npos &&
           log.find("sent kind=1 plain=2548") != std::string::npos;
  }, 5000)) << log;
  EXPECT_NE(log.find("wire=2560"), std::string::npos) << log;
  EXPECT_TRUE(WaitUntil([&] {
    char title[128] = {};
    ::GetWindowTextA(main, title, sizeof(title));
    return std::string(title) == "冠军赛";
  }, 5000));
  // One download each second.
  EXPECT_TRUE(WaitUntil([&] {
    size_t now = 0;
    std::string text = peers_.WebLog();
    for (size_t at = 0; (at = text.find("GET //notify/game/30.txt 200", at)) != std::string::npos;
         ++at)
      ++now;
    return now >= before + 3;
  }, 15000)) << peers_.WebLog();
}

}  // namespace
