// The proxy handshakes byte for byte against a scripted proxy.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/ProxyHandshake.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Takes ints so that byte lists can be written without casts; each value is cut to its low 8 bits.
Bytes B(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b.push_back(uint8_t(x));
  return b;
}
Bytes S(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Puts the four parts in memory in the order written, which is network byte order on every host.
// Addr(10, 0, 0, 2) is 0x0200000A as a number on a little-endian machine.
uint32_t Addr(int a, int b, int c, int d) {
  const uint8_t bytes[4] = {uint8_t(a), uint8_t(b), uint8_t(c), uint8_t(d)};
  uint32_t v;
  std::memcpy(&v, bytes, 4);
  return v;
}

// The user and password are used only when login is true. Their defaults are repeated as literal
// bytes in Scripts(), in the SOCKS5 login request and the Basic header value, so a change here
// needs one there too.
ProxySettings Settings(int type, bool login = false, std::string user = "bob",
                       std::string pass = "secret") {
  ProxySettings s;
  s.type = type;
  s.host = "127.0.0.1";
  s.port = 1080;
  s.login = login ? 1 : 0;
  if (login) {
    s.user = user;
    s.password = pass;
  }
  return s;
}

// One exchange: the request the proxy must see, then its reply bytes.
struct Step {
  // Empty when the proxy speaks again without being asked, as with the second reply of a bind.
  Bytes request;
  Bytes reply;
};

// The operation, host, address and port go to Start() unchanged. The result is what RunScript()
// must return, and error is what Error() must give afterwards, 0 for a handshake that succeeds.
struct Script {
  const char* name;
  ProxySettings settings;
  int operation;
  std::string host;
  uint32_t address;
  uint16_t port;
  std::vector<Step> steps;
  ProxyHandshake::Result result;
  int error;
};

// Runs a script the way the socket does: the first request, then the
// replies, fed in chunks of at most WantBytes() (and one byte at a time
// when oneByte is set), each request checked against the script. Answers
// the final result and leaves the bytes not taken in *rest.
ProxyHandshake::Result RunScript(const Script& s, ProxyHandshake& hs, bool oneByte,
                           Bytes* rest) {
  hs.Start(s.settings, s.operation, s.host, s.address, s.port);
  Bytes request;
  // A request that cannot be built ends the run here, with *rest left as the caller had it.
  if (!hs.FirstRequest(&request)) return ProxyHandshake::kFailed;
  // The handshake has to be told that the request went out before it takes a reply;
  // FailuresOfTheSocketSide shows Feed() failing without this call.
  hs.FirstRequestSent();
  ProxyHandshake::Result r = ProxyHandshake::kContinue;
  for (size_t i = 0; i < s.steps.size(); ++i) {
    EXPECT_EQ(s.steps[i].request, request) << "request " << i;
    // Cleared so that a non-empty request after Feed() means a new one was built. It also lets a
    // step with an empty request match when the proxy sends a second reply unasked.
    request.clear();
    const Bytes& reply = s.steps[i].reply;
    size_t pos = 0;
    // A step ends when its reply is used up, the result changes, or a new request appears. That
    // request must be compared with the next step before more bytes are fed.
    while (pos < reply.size() && r == ProxyHandshake::kContinue &&
           request.empty()) {
      size_t want = hs.WantBytes();
      // Without this stop, n would be 0, pos would not move and the loop could run forever.
      if (want == 0) break;
      // A chunk of one byte is within WantBytes() here, since 0 has just been ruled out. It checks
      // that the handshake keeps its state between partial reads.
      if (oneByte) want = 1;
      const size_t n = reply.size() - pos < want ? reply.size() - pos : want;
      r = hs.Feed(reply.data() + pos, n, &request);
      pos += n;
    }
    // Example: the SOCKS5 reply with a 9-byte name is 5 + 9 + 2 = 16 bytes long and the script
    // adds 0xEE, so pos stops at 16 and *rest holds that one byte.
    rest->assign(reply.begin() + pos, reply.end());
    if (r == ProxyHandshake::kFailed || r == ProxyHandshake::kAccepted ||
        (r == ProxyHandshake::kConnected))
      return r;
    // A bind has two replies: the first gives kBound, the second kAccepted. Going back to
    // kContinue lets the loop above feed the second one.
    if (r == ProxyHandshake::kBound) r = ProxyHandshake::kContinue;
  }
  return r;
}

// Version byte 0 and code 90, which means granted. The refusal script differs only in its code,
// 91.
const Bytes kSocks4Ok = B({0, 90, 0, 0, 0, 0, 0, 0});
const Bytes kSocks5Ok = B({5, 0, 0, 1, 127, 0, 0, 1, 0x13, 0x88});

std::vector<Script> Scripts() {
  // Both headers carry the same Basic value, built from the default user and password of
  // Settings(). They are expected after the Host line and before the blank line that ends the
  // request.
  const std::string auth = "Authorization: Basic Ym9iOnNlY3JldA==\r\n"
                           "Proxy-Authorization: Basic Ym9iOnNlY3JldA==\r\n";
  return {
      {"socks4 to 10.0.0.2:5000", Settings(kProxySocks4), kProxyOpConnect, "",
       Addr(10, 0, 0, 2), 5000,
       {{B({4, 1, 0x13, 0x88, 10, 0, 0, 2, 0}), kSocks4Ok}},
       ProxyHandshake::kConnected, 0},
      {"socks4 refused", Settings(kProxySocks4), kProxyOpConnect, "",
       Addr(10, 0, 0, 2), 5000,
       {{B({4, 1, 0x13, 0x88, 10, 0, 0, 2, 0}), B({0, 91, 0, 0, 0, 0, 0, 0})}},
       ProxyHandshake::kFailed, kProxyErrFailed},
      {"socks4 bad version byte", Settings(kProxySocks4), kProxyOpConnect, "",
       Addr(10, 0, 0, 2), 5000,
       {{B({4, 1, 0x13, 0x88, 10, 0, 0, 2, 0}), B({4, 90, 0, 0, 0, 0, 0, 0})}},
       ProxyHandshake::kFailed, kProxyErrFailed},
      {"socks4a by name", Settings(kProxySocks4a), kProxyOpConnect,
       "game.example", 0, 21660,
       {{Cat(B({4, 1, 0x54, 0x9c, 0, 0, 0, 1, 0}), Cat(S("game.example"), B({0}))),
         kSocks4Ok}},
       ProxyHandshake::kConnected, 0},
      {"socks4 bind", Settings(kProxySocks4), kProxyOpBind, "",
       Addr(10, 0, 0, 2), 0,
       {{B({4, 2, 0, 0, 10, 0, 0, 2, 0}), B({0, 90, 0x10, 0x00, 1, 2, 3, 4})},
        {{}, kSocks4Ok}},
       ProxyHandshake::kAccepted, 0},
      {"socks5 without login", Settings(kProxySocks5), kProxyOpConnect, "",
       Addr(127, 0, 0, 1), 5000,
       {{B({5, 1, 0}), B({5, 0})},
        {B({5, 1, 0, 1, 127, 0, 0, 1, 0x13, 0x88}), kSocks5Ok}},
       ProxyHandshake::kConnected, 0},
      {"socks5 with login", Settings(kProxySocks5, true), kProxyOpConnect, "",
       Addr(127, 0, 0, 1), 5000,
       {{B({5, 2, 2, 0}), B({5, 2})},
        {Cat(Cat(B({1, 3}), S("bob")), Cat(B({6}), S("secret"))), B({1, 0})},
        {B({5, 1, 0, 1, 127, 0, 0, 1, 0x13, 0x88}), kSocks5Ok}},
       ProxyHandshake::kConnected, 0},
      {"socks5 login offered, method 0 chosen", Settings(kProxySocks5, true),
       kProxyOpConnect, "", Addr(127, 0, 0, 1), 5000,
       {{B({5, 2, 2, 0}), B({5, 0})},
        {B({5, 1, 0, 1, 127, 0, 0, 1, 0x13, 0x88}), kSocks5Ok}},
       ProxyHandshake::kConnected, 0},
      {"socks5 by name, reply with a 9-byte name", Settings(kProxySocks5),
       kProxyOpConnect, "game.test", 0, 80,
       {{B({5, 1, 0}), B({5, 0})},
        {Cat(Cat(B({5, 1, 0, 3, 9}), S("game.test")), B({0, 80})),
         Cat(Cat(B({5, 0, 0, 3, 9}), S("proxy.lan")), B({0, 80, 0xEE}))}},
       ProxyHandshake::kConnected, 0},
      {"socks5 reply with an IPv6 address is 22 bytes", Settings(kProxySocks5),
       kProxyOpConnect, "", Addr(127, 0, 0, 1), 5000,
       {{B({5, 1, 0}), B({5, 0})},
        {B({5, 1, 0, 1, 127, 0, 0, 1, 0x13, 0x88}),
         Cat(Cat(B({5, 0, 0, 4}), Bytes(16, 0xAB)), B({0x13, 0x88, 0xEE}))}},
       ProxyHandshake::kConnected, 0},
      {"socks5 greeting reply 5 FF", Settings(kProxySocks5), kProxyOpConnect,
       "", Addr(127, 0, 0, 1), 1, {{B({5, 1, 0}), B({5, 0xFF})}},
       ProxyHandshake::kFailed, kProxyErrSocks5Version},
      {"socks5 greeting reply version 4", Settings(kProxySocks5),
       kProxyOpConnect, "", Addr(127, 0, 0, 1), 1, {{B({5, 1, 0}), B({4, 0})}},
       ProxyHandshake::kFailed, kProxyErrSocks5Version},
      {"socks5 method 1", Settings(kProxySocks5), kProxyOpConnect, "",
       Addr(127, 0, 0, 1), 1, {{B({5, 1, 0}), B({5, 1})}},
       ProxyHandshake::kFailed, kProxyErrSocks5Method},
      {"socks5 login refused", Settings(kProxySocks5, true), kProxyOpConnect,
       "", Addr(127, 0, 0, 1), 1,
       {{B({5, 2, 2, 0}), B({5, 2})},
        {Cat(Cat(B({1, 3}), S("bob")), Cat(B({6}), S("secret"))), B({1, 1})}},
       ProxyHandshake::kFailed, kProxyErrSocks5Login},
      {"socks5 login asked, none set", Settings(kProxySocks5), kProxyOpConnect,
       "", Addr(127, 0, 0, 1), 1, {{B({5, 1, 0}), B({5, 2})}},
       ProxyHandshake::kFailed, kProxyErrSocks5NoLogin},
      {"socks5 connect refused", Settings(kProxySocks5), kProxyOpConnect, "",
       Addr(127, 0, 0, 1), 5000,
       {{B({5, 1, 0}), B({5, 0})},
        {B({5, 1, 0, 1, 127, 0, 0, 1, 0x13, 0x88}),
         B({5, 5, 0, 1, 0, 0, 0, 0, 0, 0})}},
       ProxyHandshake::kFailed, kProxyErrFailed},
      {"socks5 unknown address type", Settings(kProxySocks5), kProxyOpConnect,
       "", Addr(127, 0, 0, 1), 5000,
       {{B({5, 1, 0}), B({5, 0})},
        {B({5, 1, 0, 1, 127, 0, 0, 1, 0x13, 0x88}),
         B({5, 0, 0, 7, 0, 0, 0, 0, 0, 0})}},
       ProxyHandshake::kFailed, kProxyErrFailed},
      {"socks5 bind", Settings(kProxySocks5), kProxyOpBind, "",
       Addr(1, 2, 3, 4), 0,
       {{B({5, 1, 0}), B({5, 0})},
        {B({5, 2, 0, 1, 1, 2, 3, 4, 0, 0}), B({5, 0, 0, 1, 9, 8, 7, 6, 0x10, 0})},
        {{}, kSocks5Ok}},
       ProxyHandshake::kAccepted, 0},
      {"http without login", Settings(kProxyHttp), kProxyOpConnect,
       "game.example", 0, 21660,
       {{S("CONNECT game.example:21660 HTTP/1.1\r\n"
           "Host: game.example:21660\r\n\r\n"),
         S("HTTP/1.1 200 Connection established\r\n\r\nDATA")}},
       ProxyHandshake::kConnected, 0},
      {"http with login", Settings(kProxyHttp, true), kProxyOpConnect,
       "10.1.2.3", Addr(10, 1, 2, 3), 80,
       {{S("CONNECT 10.1.2.3:80 HTTP/1.1\r\nHost: 10.1.2.3:80\r\n" + auth +
           "\r\n"),
         S("HTTP/1.0 200 OK\r\nVia: x\r\n\r\n")}},
       ProxyHandshake::kConnected, 0},
      {"http target by address only", Settings(kProxyHttp), kProxyOpConnect,
       "", Addr(10, 1, 2, 3), 80,
       {{S("CONNECT 10.1.2.3:80 HTTP/1.1\r\nHost: 10.1.2.3:80\r\n\r\n"),
         S("HTTP/1.1 204 x\r\n\r\n")}},
       ProxyHandshake::kConnected, 0},
      {"http 407", Settings(kProxyHttp), kProxyOpConnect, "h", 0, 1,
       {{S("CONNECT h:1 HTTP/1.1\r\nHost: h:1\r\n\r\n"),
         S("HTTP/1.0 407 Proxy Authentication Required\r\n\r\n")}},
       ProxyHandshake::kFailed, kProxyErrFailed},
      {"http reply not starting with H", Settings(kProxyHttp), kProxyOpConnect,
       "h", 0, 1,
       {{S("CONNECT h:1 HTTP/1.1\r\nHost: h:1\r\n\r\n"), S("XTTP/1.1 200")}},
       ProxyHandshake::kFailed, kProxyErrFailed},
      {"http status line without space", Settings(kProxyHttp), kProxyOpConnect,
       "h", 0, 1,
       {{S("CONNECT h:1 HTTP/1.1\r\nHost: h:1\r\n\r\n"), S("HTTP/1.1\r\n\r\n")}},
       ProxyHandshake::kFailed, kProxyErrFailed},
  };
}

TEST(ProxyHandshakeTest, ScriptedProxies) {
  // Every script runs twice, first in chunks as large as WantBytes() allows, then byte by byte.
  // Both runs must give the same result, error and leftover bytes.
  for (bool oneByte : {false, true}) {
    for (const Script& s : Scripts()) {
      SCOPED_TRACE(testing::Message() << s.name << (oneByte ? " bytewise" : ""));
      // A new object for each run, so no state from an earlier script can hide a missing reset.
      ProxyHandshake hs;
      Bytes rest;
      const auto r = RunScript(s, hs, oneByte, &rest);
      EXPECT_EQ(s.result, r);
      EXPECT_EQ(s.error, hs.Error());
      // After a failure the connection is of no more use, so the leftover bytes are not checked.
      if (r != ProxyHandshake::kFailed) {
        // Nothing beyond the proxy's reply is taken from the tunnel.
        const Bytes& last = s.steps.back().reply;
        // The last byte of the script's final reply tells whether a tail was added: 0xEE stands
        // for one extra byte, 'A' for the four bytes of DATA. A new script whose genuine reply
        // ends in either value would be misjudged here.
        const bool hasTail = last.back() == 0xEE || last.back() == 'A';
        EXPECT_EQ(hasTail ? (last.back() == 'A' ? 4u : 1u) : 0u, rest.size());
        // A finished handshake has no operation left and asks for no more bytes, so a caller that
        // reads by WantBytes() leaves the tunnel's data in the socket.
        EXPECT_EQ(kProxyOpNone, hs.Operation());
        EXPECT_EQ(0u, hs.WantBytes());
      }
    }
  }
}

TEST(ProxyHandshakeTest, BindReportsTheProxyListeningAddress) {
  ProxyHandshake hs;
  hs.Start(Settings(kProxySocks4), kProxyOpBind, "", Addr(10, 0, 0, 2), 0);
  Bytes req;
  ASSERT_TRUE(hs.FirstRequest(&req));
  hs.FirstRequestSent();
  const Bytes reply = B({0, 90, 0x10, 0x01, 1, 2, 3, 4});
  // The first reply of a bind is not the end: kBound says the proxy is listening, and the address
  // and port can be read from here on.
  EXPECT_EQ(ProxyHandshake::kBound, hs.Feed(reply.data(), reply.size(), &req));
  EXPECT_EQ(Addr(1, 2, 3, 4), hs.BoundAddress());
  // The port is compared as bytes in memory because BoundPort() keeps network order. The reply's
  // 0x10 0x01 is port 4097, and the check holds on hosts of either byte order.
  uint16_t p = hs.BoundPort();
  uint8_t pb[2];
  std::memcpy(pb, &p, 2);
  EXPECT_EQ(0x10, pb[0]);
  EXPECT_EQ(0x01, pb[1]);
}

TEST(ProxyHandshakeTest, RequestsThatCannotBeBuilt) {
  struct Case {
    int type;
    std::string host;
  };
  // Header or request injection through the target name, and names that
  // do not fit the protocol's length byte.
  const Case cases[] = {
      {kProxyHttp, "evil\r\nX-Injected: 1"},
      {kProxyHttp, "a b"},
      {kProxySocks4a, std::string("a\0b", 3)},
      {kProxySocks4a, std::string(300, 'a')},
  };
  // The explicit length 3 in the third case keeps the zero byte inside the name; without it the
  // string would end after the first letter. The 300-letter name is longer than a single length
  // byte can count.
  for (const Case& c : cases) {
    ProxyHandshake hs;
    hs.Start(Settings(c.type), kProxyOpConnect, c.host, 0, 80);
    Bytes req;
    EXPECT_FALSE(hs.FirstRequest(&req));
    // A refused request leaves no partial bytes behind that a caller might send.
    EXPECT_TRUE(req.empty());
    EXPECT_EQ(kProxyErrFailed, hs.Error());
  }
  // SOCKS5 checks the name when it builds its connect request.
  ProxyHandshake hs;
  // 256 letters is one more than the length byte can hold. The first request is only the method
  // greeting and carries no name, so it still succeeds; the failure shows when the reply 5 0 leads
  // on to the connect request.
  hs.Start(Settings(kProxySocks5), kProxyOpConnect, std::string(256, 'a'), 0, 1);
  Bytes req;
  ASSERT_TRUE(hs.FirstRequest(&req));
  hs.FirstRequestSent();
  const Bytes reply = B({5, 0});
  EXPECT_EQ(ProxyHandshake::kFailed, hs.Feed(reply.data(), 2, &req));
  EXPECT_EQ(kProxyErrFailed, hs.Error());
}

TEST(ProxyHandshakeTest, HttpReplyHeadIsBounded) {
  ProxyHandshake hs;
  hs.Start(Settings(kProxyHttp), kProxyOpConnect, "h", 0, 1);
  Bytes req;
  ASSERT_TRUE(hs.FirstRequest(&req));
  hs.FirstRequestSent();
  std::string head = "HTTP/1.1 200 OK\r\n";
  // No blank line ever comes, so the head cannot end by itself. With 17 bytes of status line and 3
  // of header name, it is 20 bytes longer than the limit.
  head += "X: " + std::string(kProxyHttpHeadLimit, 'x');
  ProxyHandshake::Result r = ProxyHandshake::kContinue;
  // Fed singly, so the limit has to count across calls. If it did not, the loop would run out with
  // kContinue and the check below would fail.
  for (size_t i = 0; i < head.size() && r == ProxyHandshake::kContinue; ++i)
    r = hs.Feed(reinterpret_cast<const uint8_t*>(&head[i]), 1, &req);
  EXPECT_EQ(ProxyHandshake::kFailed, r);
}

// One object goes through three starts, so this also checks that Start() clears the failure left
// by the one before.
TEST(ProxyHandshakeTest, FailuresOfTheSocketSide) {
  ProxyHandshake hs;
  // A reply before any request was sent.
  hs.Start(Settings(kProxySocks5), kProxyOpConnect, "", Addr(1, 1, 1, 1), 1);
  Bytes req;
  const uint8_t b = 5;
  EXPECT_EQ(ProxyHandshake::kFailed, hs.Feed(&b, 1, &req));
  EXPECT_EQ(kProxyErrFailed, hs.Error());
  // A receive failure while the login reply is awaited is error 5.
  hs.Start(Settings(kProxySocks5, true), kProxyOpConnect, "", Addr(1, 1, 1, 1), 1);
  ASSERT_TRUE(hs.FirstRequest(&req));
  hs.FirstRequestSent();
  // The proxy picks method 2, user and password, so the handshake builds the login request and
  // then waits for its answer.
  const Bytes choose = B({5, 2});
  EXPECT_EQ(ProxyHandshake::kContinue, hs.Feed(choose.data(), 2, &req));
  EXPECT_FALSE(req.empty());
  // The same call gives different errors depending on the reply being awaited; at this point it is
  // the login's.
  EXPECT_EQ(ProxyHandshake::kFailed, hs.ReceiveFailed());
  EXPECT_EQ(kProxyErrSocks5Login, hs.Error());
  // A request not sent whole is error 2.
  hs.Start(Settings(kProxySocks4), kProxyOpConnect, "", Addr(1, 1, 1, 1), 1);
  EXPECT_EQ(ProxyHandshake::kFailed, hs.SendFailed());
  EXPECT_EQ(kProxyErrFailed, hs.Error());
}

}  // namespace
