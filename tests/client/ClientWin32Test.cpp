// The client core over its Win32 link and platform under Wine: proxy
// settings from a real hall ini, a direct connection to the stand-in game
// server and one through a SOCKS5 proxy, a closed proxy port, a peer that
// never answers, and a notification reaching the notification thread.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "client/CCardGameConnection.h"
#include "client/ClientPlatformWin32.h"
#include "client/ServerLinkWin32.h"
#include "net/QefKeySettings.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/net_transport/LoopbackServer.h"
#include "tests/net_transport/OwnerThread.h"

namespace {

// name=value lines of a file named by an environment variable.
std::map<std::string, std::string> ReadPairs(const char* variable) {
  std::map<std::string, std::string> pairs;
  const char* path = getenv(variable);
  // An unset variable gives an empty map, which the port helpers below turn into port 0.
  if (!path) return pairs;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // Splits at the first '=', so a value may contain more of them; lines without one are skipped.
    const size_t eq = line.find('=');
    if (eq != std::string::npos)
      pairs[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return pairs;
}

// Indexing a missing name yields an empty string, which atoi reads as 0. The tests assert a port
// above 0, so a missing server shows up as a clear failure.
int ServerPort() { return atoi(ReadPairs("HWMB_SERVER_FILE")["port"].c_str()); }
int ProxyPort(const char* name) {
  return atoi(ReadPairs("QEF_PROXY_FILE")[name].c_str());
}

std::string TempIni(const char* name) {
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  const std::string path = std::string(dir) + name;
  // Removes what an earlier run may have left, so a test starts from the defaults of a missing
  // file.
  DeleteFileA(path.c_str());
  return path;
}

// A free port with nothing listening on it.
int ClosedPort() {
  sockaddr_in address = {};
  // Opening a listener yields a usable port number. After the close nothing holds that port, so it
  // should be used soon.
  SOCKET s = OpenLoopbackListener(1, &address);
  const int port = ntohs(address.sin_port);
  closesocket(s);
  return port;
}

class ClientWin32 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Winsock has to be started before any socket call; this runs once, before the first test's
    // fixture is built.
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  }

  // The own user seated in seat 0 of table 1 (a table of the server).
  void Start(int32_t userId) {
    // A failed assertion leaves Start but not the test that called it. Call Start before Connect,
    // so that the user, the codec and the notification thread are set by then.
    ASSERT_TRUE(StartAlone(&app, userId, "win"));
    conn.InitCodec();
    conn.SetNotifyThread(owner.Id());
  }

  ClientPlatformWin32 platform;
  ServerLinkWin32 link;
  CGameAppData app;
  CTableState table;
  // Declared after the four objects it is given, so it is built after them and destroyed before
  // they are.
  CGameConnection conn{link, platform, &table, &app};
  // Destroyed before conn; tests that connect therefore close the connection themselves while this
  // thread still exists.
  OwnerThread owner;
};

TEST_F(ClientWin32, ProxySettingsFromTheHallsIni) {
  const std::string ini = TempIni("ZazaZuro.ini");
  // The file does not exist yet, so these are the defaults: no proxy, port 1080, kind 3.
  conn.LoadProxySettings(ini);
  EXPECT_EQ(conn.Proxy().need, 0);
  EXPECT_EQ(conn.Proxy().port, 1080);
  EXPECT_EQ(conn.Proxy().kind, 3);
  WritePrivateProfileStringA("PROXY", "Need", "1", ini.c_str());
  WritePrivateProfileStringA("PROXY", "Host", "proxy.example", ini.c_str());
  WritePrivateProfileStringA("PROXY", "User", "user", ini.c_str());
  WritePrivateProfileStringA("PROXY", "pwd", std::string(40, 'p').c_str(),
                             ini.c_str());
  // Settings are read when this is called, so each change to the ini needs another load. Sock and
  // Port are still missing and keep their defaults.
  conn.LoadProxySettings(ini);
  EXPECT_EQ(conn.Proxy().need, 1);
  EXPECT_EQ(conn.Proxy().kind, 3);
  EXPECT_EQ(conn.Proxy().port, 1080);
  EXPECT_EQ(conn.GetProxyHost(), "proxy.example");
  EXPECT_STREQ(conn.Proxy().user, "user");
  // The 40 characters written come back as 31.
  EXPECT_EQ(std::string(conn.Proxy().password), std::string(31, 'p'));
  WritePrivateProfileStringA("PROXY", "Sock", "4", ini.c_str());
  WritePrivateProfileStringA("PROXY", "Port", "3128", ini.c_str());
  conn.LoadProxySettings(ini);
  EXPECT_EQ(conn.Proxy().kind, 4);
  EXPECT_EQ(conn.Proxy().port, 3128);
  DeleteFileA(ini.c_str());
}

TEST_F(ClientWin32, DirectConnectChecksTheVersionAndEntersATable) {
  const int port = ServerPort();
  ASSERT_GT(port, 0) << "no game server port";
  Start(7101);
  int proxyFailed = 0;
  ASSERT_EQ(conn.Connect("", "127.0.0.1", port, &proxyFailed), 1);
  EXPECT_EQ(proxyFailed, 0);
  std::string text;
  int32_t major = 0, minor = 0;
  // The calls go in the client's order: connect, check the version, enter the table. On failure
  // the text is printed with the check.
  EXPECT_EQ(conn.CheckVersion(&text, &major, &minor), 1) << text;
  EXPECT_EQ(conn.EnterTable(&text), 1) << text;
  // The seat list that follows the entry reaches the notification thread.
  bool seen = false;
  // The notification arrives on another thread at its own time, so this polls for up to about 3
  // seconds (300 waits of 10 ms) and stops as soon as it is seen.
  for (int i = 0; i < 300 && !seen; ++i) {
    for (const auto& r : owner.Records())
      if (r.id == uint32_t(kNtfTablePlayers)) seen = true;
    if (!seen) Sleep(10);
  }
  EXPECT_TRUE(seen);
  conn.Close();
}

TEST_F(ClientWin32, ConnectsThroughSocks5) {
  const int port = ServerPort();
  const int socks = ProxyPort("socks5");
  ASSERT_GT(port, 0);
  ASSERT_GT(socks, 0) << "no SOCKS5 proxy";
  Start(7102);
  const std::string ini = TempIni("ZazaZuroSocks.ini");
  WritePrivateProfileStringA("PROXY", "Need", "1", ini.c_str());
  WritePrivateProfileStringA("PROXY", "Host", "127.0.0.1", ini.c_str());
  WritePrivateProfileStringA("PROXY", "Port", std::to_string(socks).c_str(),
                             ini.c_str());
  // Must come before Connect. Sock is not written, so the default kind 3 selects SOCKS5.
  conn.LoadProxySettings(ini);
  int proxyFailed = 0;
  ASSERT_EQ(conn.Connect("", "127.0.0.1", port, &proxyFailed), 1);
  std::string text;
  // A version reply shows that data passes through the proxy in both directions. Null skips the
  // version numbers.
  EXPECT_EQ(conn.CheckVersion(&text, nullptr, nullptr), 1) << text;
  conn.Close();
  DeleteFileA(ini.c_str());
}

TEST_F(ClientWin32, AClosedProxyPortSetsTheProxyFailedFlag) {
  Start(7103);
  const std::string ini = TempIni("ZazaZuroClosed.ini");
  WritePrivateProfileStringA("PROXY", "Need", "1", ini.c_str());
  WritePrivateProfileStringA("PROXY", "Host", "127.0.0.1", ini.c_str());
  WritePrivateProfileStringA("PROXY", "Port",
                             std::to_string(ClosedPort()).c_str(), ini.c_str());
  conn.LoadProxySettings(ini);
  int proxyFailed = 0;
  // The flag tells a failing proxy from a failing game server. Nothing needs to listen on the
  // server port given here, because the attempt ends at the proxy.
  EXPECT_EQ(conn.Connect("", "127.0.0.1", 21660, &proxyFailed), 0);
  EXPECT_EQ(proxyFailed, 1);
  std::string text;
  // A request without a connection fails and puts the message for a lost connection in text.
  EXPECT_EQ(conn.RequestStart(&text), 0);
  EXPECT_EQ(text, "与服务器连接断开。");
  DeleteFileA(ini.c_str());
}

TEST_F(ClientWin32, ASilentPeerEndsAGameRequestAfterFiveSeconds) {
  // Uses the game channel's key entry, so the connection itself succeeds and the missing reply is
  // what fails.
  LoopbackServer silent{QefGameChannelKeys().entry[kQefGameChannelKeyEntry]};
  Start(7104);
  // Has to exist before the request, or the log line checked below would go to the real log file.
  LogCapture log;
  int proxyFailed = 0;
  ASSERT_EQ(conn.Connect("", "127.0.0.1", silent.Port(), &proxyFailed), 1);
  std::string text;
  int32_t length = 0, result = 0;
  const DWORD start = GetTickCount();
  EXPECT_EQ(conn.SendRequestAndWait(&text, kReqSeatPair, &length, nullptr,
                                    &result, nullptr, 1), 0);
  // Unsigned subtraction stays right even if the tick count wraps to 0 in between.
  const DWORD elapsed = GetTickCount() - start;
  EXPECT_EQ(result, kResultTimeout);
  EXPECT_EQ(text, "请求处理超时。");
  // The lower bound sits 100 ms under five seconds to allow for coarse ticks, and the upper one
  // leaves room for a slow machine.
  EXPECT_GE(elapsed, 4900u);
  EXPECT_LT(elapsed, 9000u);
  // Compared letter for letter, so the odd spelling belongs to the expected line.
  EXPECT_TRUE(log.Has("ProcoessRequest Faild,ReQuestid:221070,nResponse:1030"))
      << log.Text();
  conn.Close();
}

TEST_F(ClientWin32, PlatformReadsTheSystem) {
  EXPECT_FALSE(platform.SystemDirectory().empty());
  std::vector<std::vector<uint8_t>> adapters;
  EXPECT_TRUE(platform.EthernetAddresses(&adapters));
  // An Ethernet address has six bytes; with no adapters the loop checks nothing, and an empty list
  // passes.
  for (const auto& a : adapters) EXPECT_EQ(a.size(), 6u);
  char id[32];
  GetMachineUniqueId(platform, id);
  EXPECT_GT(strlen(id), 0u);
  // The id needs its zero within the 32 bytes of the buffer, which leaves 31 characters.
  EXPECT_LE(strlen(id), 31u);
  // The tick count is live: it moves on while the thread sleeps (how far a
  // Sleep goes depends on the timer's resolution, so only the change counts).
  const uint32_t t = platform.TickCount();
  uint32_t now = t;
  // Gives up after about 2 seconds, so a stuck counter fails the check below instead of hanging
  // the test.
  for (int i = 0; i < 200 && now == t; ++i) {
    Sleep(10);
    now = platform.TickCount();
  }
  EXPECT_NE(now, t);
  platform.BeginWaitCursor();
  platform.BeginWaitCursor();
  platform.EndWaitCursor();
  platform.EndWaitCursor();
  platform.EndWaitCursor();  // one too many is harmless
}

}  // namespace
