// The blocking proxy socket under Wine against the real proxies that
// proxies.sh started (Linux programs on 127.0.0.1), then the hand-off of
// the connected handle to the game connection and a request round trip
// through the tunnel.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "net/BlockingProxySocket.h"
#include "net/GameChannelConnection.h"
#include "net/QefKeySettings.h"
#include "tests/net_transport/LoopbackServer.h"
#include "tests/net_transport/OwnerThread.h"
#include "tests/net_transport/ProxyPorts.h"

namespace {

// Connects a blocking socket to a loopback server, directly or through proxies, and checks both
// success and failure. The successful paths end in ExpectRoundTrip, which moves the connected
// handle into a GameChannelConnection and sends one request that the server echoes. SetUp reads
// the proxy ports, and tests that need them skip when none were loaded. The fixture's server,
// owner thread and connection are shared by the steps of one test, so ExpectRoundTrip closes the
// connection to leave it free for the next handle.
class ProxySocketTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    QefRegisterSocketWindowClass();
  }

  void SetUp() override {
    hasProxies = ports.Load();
    conn.SetKeySlot(kQefGameChannelKeyEntry, 0x100, 0);
  }
  void TearDown() override { conn.Close(); }

  // Hands the proxy's handle to the connection and runs one request.
  void ExpectRoundTrip(std::unique_ptr<BlockingProxySocket> proxy) {
    const SOCKET handle = proxy->Detach();
    ASSERT_NE(INVALID_SOCKET, handle);
    // The proxy object goes away; the handle stays the connection's.
    proxy.reset();
    ASSERT_TRUE(conn.Attach(handle, nullptr, owner.Id(), 0, kQefGameGreeting,
                            kQefGameGreetingLength, 10000, nullptr, 0, 5));
    std::vector<uint8_t> data = {'v', 'i', 'a'};
    QefRecordHead head;
    head.replyWanted = 1;
    QefRecordBody body;
    body.words[1] = 1;
    body.length = 3;
    body.data = data.data();
    QefRecordBody reply;
    int timedOut = 0;
    ASSERT_TRUE(conn.SendRequest(&head, &body, &reply, &timedOut, 5000, 0, 0,
                                 1, nullptr, 0));
    ASSERT_EQ(3, reply.length);
    EXPECT_EQ(0, std::memcmp(reply.data, "via", 3));
    QefFreeRecordData(&reply);
    // The newest connection is the one just made: the proxy cases share one server, so its count
    // grows from case to case.
    const auto seen = server.Connection(server.Connections() - 1);
    // 25 bytes are a 4-byte length word and the 21 greeting bytes; the low byte of that word comes
    // first, so 21 at index 0 shows that nothing of the proxy handshake reached the server ahead
    // of the greeting.
    ASSERT_GE(seen.firstBytes.size(), 25u);
    EXPECT_EQ(21, seen.firstBytes[0]);
    conn.Close();
  }

  // Members are built in this order and destroyed in reverse: key must precede server, which takes
  // it, and conn goes away before the owner thread and the server it uses.
  const uint8_t* key = QefGameChannelKeys().entry[kQefGameChannelKeyEntry];
  LoopbackServer server{key};
  OwnerThread owner;
  GameChannelConnection conn{nullptr, 0, 0, 0};
  ProxyPorts ports;
  bool hasProxies = false;
};

TEST_F(ProxySocketTest, DirectConnectionCompletesOnConnect) {
  auto proxy = std::make_unique<BlockingProxySocket>();
  const DWORD start = GetTickCount();
  ASSERT_TRUE(proxy->ConnectAndWait("127.0.0.1", server.Port(), kProxyNone,
                                    nullptr, 0, nullptr, nullptr, 10, 1));
  // Not after a 10-second wait for a second send notification.
  EXPECT_LT(GetTickCount() - start, 3000u);
  ExpectRoundTrip(std::move(proxy));
}

TEST_F(ProxySocketTest, TunnelsThroughRealProxies) {
  if (!hasProxies) GTEST_SKIP() << "QEF_PROXY_FILE not set: no proxies";
  const std::string user = ports.Get("user");
  const std::string pass = ports.Get("password");
  struct Case {
    const char* name;
    int type;
    const char* port;
    bool login;
  };
  const Case cases[] = {
      {"microsocks socks5", kProxySocks5, "socks5", false},
      {"microsocks socks5 with login", kProxySocks5, "socks5auth", true},
      {"danted socks4", kProxySocks4, "socks4", false},
      {"danted socks4a", kProxySocks4a, "socks4", false},
      {"tinyproxy http with login", kProxyHttp, "http", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(0, ports.Port(c.port));
    auto proxy = std::make_unique<BlockingProxySocket>();
    ASSERT_TRUE(proxy->ConnectAndWait(
        "127.0.0.1", server.Port(), c.type, "127.0.0.1", ports.Port(c.port),
        c.login ? user.c_str() : nullptr, c.login ? pass.c_str() : nullptr, 10,
        1));
    EXPECT_EQ(kProxyErrNone, proxy->Error());
    EXPECT_EQ(kProxyOpNone, proxy->Operation());
    ExpectRoundTrip(std::move(proxy));
  }
}

// A refused connection and a failed handshake close the socket at once;
// the wait itself ends by its time-out (2 s here).
TEST_F(ProxySocketTest, FailuresEndTheWaitAtItsTimeOut) {
  if (!hasProxies) GTEST_SKIP() << "QEF_PROXY_FILE not set: no proxies";
  const int closedPort = ClosedLoopbackPort();
  struct Case {
    const char* name;
    int type;
    int port;
    const char* host;
    const char* user;
    const char* password;
    int error;
  };
  const Case cases[] = {
      {"socks5 wrong password", kProxySocks5, ports.Port("socks5auth"), "127.0.0.1",
       "qefuser", "wrong", kProxyErrSocks5Login},
      {"http without login", kProxyHttp, ports.Port("http"), "127.0.0.1", nullptr, nullptr,
       kProxyErrFailed},
      {"closed proxy port", kProxySocks5, closedPort, "127.0.0.1", nullptr, nullptr,
       kProxyErrNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BlockingProxySocket proxy;
    const DWORD start = GetTickCount();
    EXPECT_FALSE(proxy.ConnectAndWait(c.host, server.Port(), c.type, "127.0.0.1", c.port,
                                      c.user, c.password, 2, 1));
    // The 100 ms below the 2 s limit allow for the coarse steps of GetTickCount.
    EXPECT_GE(GetTickCount() - start, 1900u);
    // The closed port leaves kProxyErrNone, so there the false result and not the code tells of
    // the failure; the two login cases do set a code.
    EXPECT_EQ(c.error, proxy.Error());
    EXPECT_EQ(INVALID_SOCKET, proxy.m_hSocket);
  }
  // A SOCKS4 target name that does not resolve here fails at once.
  BlockingProxySocket proxy;
  // SOCKS4 carries an IPv4 address and no name, so the target has to be resolved on this side
  // before the request can be built; with SOCKS4a the proxy could do it.
  EXPECT_FALSE(proxy.ConnectAndWait("no-such-host.invalid", server.Port(), kProxySocks4,
                                    "127.0.0.1", ports.Port("socks4"), nullptr, nullptr, 10, 1));
  EXPECT_EQ(kProxyErrSocks4Resolve, proxy.Error());
}

TEST_F(ProxySocketTest, QuitDuringTheWaitEndsItAndIsNotPutBack) {
  BlockingProxySocket proxy;
  // The quit request is pending on this thread before the wait begins, so the wait meets it and
  // gives up although the server would accept.
  PostQuitMessage(7);
  EXPECT_FALSE(proxy.ConnectAndWait("127.0.0.1", server.Port(), kProxyNone,
                                    nullptr, 0, nullptr, nullptr, 10, 1));
  EXPECT_EQ(INVALID_SOCKET, proxy.m_hSocket);
  MSG msg;
  // A quit message put back by the wait would be found here and could end a later message loop on
  // this thread.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(ProxySocketTest, SendAndReceiveWaitDuringTheHandshake) {
  if (!hasProxies) GTEST_SKIP() << "QEF_PROXY_FILE not set: no proxies";
  BlockingProxySocket proxy;
  proxy.SetProxy(kProxySocks5, "127.0.0.1", ports.Port("socks5"));
  ASSERT_TRUE(proxy.Create());
  // Connect without the wait leaves the handshake unfinished, so the operation is still
  // kProxyOpConnect, and Send and Receive must report "would block" and not touch the proxy's
  // stream.
  proxy.Connect("127.0.0.1", UINT(server.Port()));
  EXPECT_EQ(kProxyOpConnect, proxy.Operation());
  char byte = 0;
  EXPECT_EQ(SOCKET_ERROR, proxy.Send(&byte, 1));
  EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
  EXPECT_EQ(SOCKET_ERROR, proxy.Receive(&byte, 1));
  EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
  proxy.Close();
}

}  // namespace
