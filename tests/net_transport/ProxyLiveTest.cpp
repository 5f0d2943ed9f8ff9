// The proxy handshakes against real proxies (microsocks, danted, tinyproxy)
// over POSIX sockets, then bytes through the tunnel to an echo peer.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "net/ProxyHandshake.h"
#include "tests/net_transport/ProxyPorts.h"

namespace {

// Echoes every byte back, one connection after the other.
class EchoPeer {
 public:
  // The zeroed address leaves the port at 0, so the system picks a free one and getsockname()
  // reads it back. The socket listens before the thread starts, so a connection made early waits
  // in the backlog until accept() takes it.
  EchoPeer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    listen(listener_, 8);
    socklen_t len = sizeof(a);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] {
      for (;;) {
        const int c = accept(listener_, nullptr, nullptr);
        // accept() fails once the destructor has shut the listener down, and that is how the
        // thread ends.
        if (c < 0) return;
        char buf[4096];
        ssize_t n;
        while ((n = recv(c, buf, sizeof(buf), 0)) > 0) send(c, buf, size_t(n), 0);
        close(c);
      }
    });
  }
  ~EchoPeer() {
    // The shutdown wakes an accept() that is blocked in the thread; closing the descriptor alone
    // need not do so on Linux. The join also waits for a connection still being echoed, so a test
    // has to close its socket before the fixture goes.
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
  }
  uint16_t Port() const { return port_; }

 private:
  int listener_;
  uint16_t port_;
  std::thread thread_;
};

class ProxyLiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp() keeps the test body from running, so the tests can rely on loaded ports.
    if (!ports.Load()) GTEST_SKIP() << "QEF_PROXY_FILE not set: no proxies";
  }

  // Runs the handshake on a new connection to the proxy; answers the result
  // and leaves the connected socket in *fd.
  ProxyHandshake::Result Handshake(const ProxySettings& s, const std::string& host,
                                   uint32_t address, int* fd, int* error) {
    *fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(s.port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Returns with *error untouched and the socket still open. On every path the caller closes
    // *fd.
    if (connect(*fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0)
      return ProxyHandshake::kFailed;
    timeval tv = {5, 0};
    // A proxy that stays silent for five seconds makes recv() fail, so the test ends with an error
    // instead of hanging.
    setsockopt(*fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    ProxyHandshake hs;
    hs.Start(s, kProxyOpConnect, host, address, echo.Port());
    std::vector<uint8_t> out;
    if (!hs.FirstRequest(&out)) return ProxyHandshake::kFailed;
    send(*fd, out.data(), out.size(), 0);
    hs.FirstRequestSent();
    ProxyHandshake::Result r = ProxyHandshake::kContinue;
    uint8_t buf[512];
    while (r == ProxyHandshake::kContinue) {
      // Reading no more than the handshake wants leaves bytes that follow the proxy's reply in the
      // socket, where ExpectEcho() would find them.
      const size_t want = hs.WantBytes();
      const ssize_t n = recv(*fd, buf, want < sizeof(buf) ? want : sizeof(buf), 0);
      // 0 means the proxy closed the connection, a negative value an error or the timeout; the
      // handshake treats both as a failed receive.
      if (n <= 0) {
        r = hs.ReceiveFailed();
        break;
      }
      r = hs.Feed(buf, size_t(n), &out);
      if (!out.empty()) send(*fd, out.data(), out.size(), 0);
    }
    *error = hs.Error();
    return r;
  }

  // The tunnel carries bytes both ways.
  void ExpectEcho(int fd) {
    const std::string text = "through the tunnel";
    ASSERT_EQ(ssize_t(text.size()), send(fd, text.data(), text.size(), 0));
    std::string got;
    char buf[64];
    // TCP may hand the echo back in pieces, so reads are joined until the full length is there.
    while (got.size() < text.size()) {
      const ssize_t n = recv(fd, buf, sizeof(buf), 0);
      ASSERT_GT(n, 0);
      got.append(buf, size_t(n));
    }
    EXPECT_EQ(text, got);
  }

  ProxySettings Settings(int type, const char* port, bool login,
                         const std::string& password = "") {
    ProxySettings s;
    s.type = type;
    s.host = "127.0.0.1";
    s.port = uint16_t(ports.Port(port));
    if (login) {
      s.login = 1;
      s.user = ports.Get("user");
      // An empty password argument means the right one from the proxy file; RefusedLogins passes a
      // wrong one instead.
      s.password = password.empty() ? ports.Get("password") : password;
    }
    return s;
  }

  ProxyPorts ports;
  EchoPeer echo;
  // In network byte order, as Start() takes addresses.
  const uint32_t loopback = htonl(INADDR_LOOPBACK);
};

TEST_F(ProxyLiveTest, TunnelsThroughEachProxy) {
  struct Case {
    const char* name;
    ProxySettings settings;
    std::string host;
    uint32_t address;
  };
  const Case cases[] = {
      {"microsocks socks5", Settings(kProxySocks5, "socks5", false), "", loopback},
      {"microsocks socks5 by name", Settings(kProxySocks5, "socks5", false),
       "localhost", 0},
      {"microsocks socks5 login", Settings(kProxySocks5, "socks5auth", true), "",
       loopback},
      {"danted socks4", Settings(kProxySocks4, "socks4", false), "", loopback},
      {"danted socks4a by address", Settings(kProxySocks4a, "socks4", false),
       "localhost", loopback},
      {"tinyproxy http login", Settings(kProxyHttp, "http", true), "127.0.0.1",
       loopback},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Port 0 marks a proxy that is not running. The case is reported as failed and the loop goes
    // on, so the other proxies are still tested.
    if (c.settings.port == 0) {
      ADD_FAILURE() << "proxy not started";
      continue;
    }
    int fd = -1, error = -1;
    EXPECT_EQ(ProxyHandshake::kConnected,
              Handshake(c.settings, c.host, c.address, &fd, &error));
    EXPECT_EQ(kProxyErrNone, error);
    ExpectEcho(fd);
    close(fd);
  }
}

TEST_F(ProxyLiveTest, RefusedLogins) {
  struct Case {
    const char* name;
    ProxySettings settings;
    int error;
  };
  // With no login set, only the no-login method is offered. The proxy turns that down in its
  // greeting reply, so the error is the version one, not the login one.
  const Case cases[] = {
      {"socks5 wrong password", Settings(kProxySocks5, "socks5auth", true, "nope"),
       kProxyErrSocks5Login},
      {"socks5 login required, none set",
       Settings(kProxySocks5, "socks5auth", false), kProxyErrSocks5Version},
      {"http without login", Settings(kProxyHttp, "http", false), kProxyErrFailed},
      {"http wrong password", Settings(kProxyHttp, "http", true, "nope"),
       kProxyErrFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The -1 shows when the handshake never got going: if the proxy cannot be reached, the result
    // is kFailed as expected, but error stays -1 and the case still fails.
    int fd = -1, error = -1;
    EXPECT_EQ(ProxyHandshake::kFailed,
              Handshake(c.settings, "127.0.0.1", loopback, &fd, &error));
    EXPECT_EQ(c.error, error);
    close(fd);
  }
}

}  // namespace
