// The proxy handshakes of the proxy socket as a byte-fed state machine:
// SOCKS4, SOCKS4a, SOCKS5 (no authentication, or user name and password)
// and HTTP/1.1 CONNECT (optionally with Basic authorization), for the
// connect and the bind operations.
//
// The socket side sends FirstRequest() once the TCP connection to the proxy
// is made, then reads at most WantBytes() bytes at a time and hands them to
// Feed(), sending whatever Feed() asks for, until the result is no longer
// kContinue. Reading no more than WantBytes() keeps every byte beyond the
// proxy's reply in the socket for the application.
//
// Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Proxy kinds.
enum ProxyType {
  kProxyNone = 0,
  kProxySocks4 = 1,
  kProxySocks4a = 2,
  kProxySocks5 = 3,
  kProxyHttp = 4,
};

// Operation of a handshake.
enum ProxyOperation {
  kProxyOpNone = 0,
  kProxyOpConnect = 1,
  kProxyOpBind = 2,
};

// The error word of the proxy socket.
enum ProxyError {
  kProxyErrNone = 0,
  kProxyErrConnect = 1,      // the connection to the proxy failed to start
  kProxyErrFailed = 2,       // a request not sent whole, a receive error, a
                             // reply that is not a success
  kProxyErrSocks5Version = 3,   // greeting reply: version not 5, or 0xFF
  kProxyErrSocks5Method = 4,    // the proxy chose a method other than 0, 2
  kProxyErrSocks5Login = 5,     // user name and password refused
  kProxyErrSocks5NoLogin = 6,   // login asked for and none is set
  kProxyErrSocks4Resolve = 7,   // SOCKS4 target name not resolvable here
};

struct ProxySettings {
  int type = kProxyNone;
  std::string host;
  uint16_t port = 0;
  std::string user;
  std::string password;  // never logged
  int login = 0;         // 1: user and password are to be used
};

// The longest reply head an HTTP proxy may send before its empty line.
constexpr size_t kProxyHttpHeadLimit = 8192;

class ProxyHandshake {
 public:
  enum Result {
    kContinue,   // more reply bytes are needed
    kConnected,  // the tunnel to the target is ready
    kBound,      // bind: the proxy listens at BoundAddress():BoundPort()
    kAccepted,   // bind: the proxy accepted the incoming connection
    kFailed,     // Error() tells why
  };

  // Starts a handshake. targetAddress: IPv4 in network byte order, 0 when
  // the target is known only by name (targetHost); targetPort in host
  // order.
  void Start(const ProxySettings& settings, int operation,
             const std::string& targetHost, uint32_t targetAddress,
             uint16_t targetPort);
  // Back to no handshake (operation 0, nothing sent).
  void End();

  // The request to send when the TCP connection to the proxy is made.
  // False (error 2) when it cannot be built: a target host that is not a
  // plain host name, or a name too long for the protocol.
  bool FirstRequest(std::vector<uint8_t>* out);
  // Call after the first request went out whole.
  void FirstRequestSent() { requestsSent_ = 1; }

  // How many reply bytes the current step still wants (0 when none).
  size_t WantBytes() const;
  // Takes received reply bytes (at most WantBytes()). send receives the
  // next request when one is due; the caller sends it whole or fails the
  // handshake with SendFailed().
  Result Feed(const uint8_t* data, size_t size, std::vector<uint8_t>* send);
  // A request returned by Feed was not sent whole.
  Result SendFailed();
  // A receive failed (other than would-block).
  Result ReceiveFailed();

  int Operation() const { return operation_; }
  int RequestsSent() const { return requestsSent_; }
  int Error() const { return error_; }
  void SetError(int error) { error_ = error; }
  // Bind: the proxy's listening address and port, network byte order. An
  // address of 0 means the proxy's own address.
  uint32_t BoundAddress() const { return boundAddress_; }
  uint16_t BoundPort() const { return boundPort_; }
  const std::string& TargetHost() const { return targetHost_; }

  // True when text is a host name or dotted address that may go into a
  // proxy request: 1 to 255 characters of letters, digits, '.', '-', '_'.
  static bool IsPlainHostName(const std::string& text);

 private:
  Result Fail(int error);
  Result FeedSocks4(std::vector<uint8_t>* send);
  Result FeedSocks5(std::vector<uint8_t>* send);
  Result FeedHttp(uint8_t byte);
  bool Socks5Request(std::vector<uint8_t>* out);
  void ResetReply(size_t expected);

  ProxySettings settings_;
  int operation_ = kProxyOpNone;
  int requestsSent_ = 0;
  int error_ = kProxyErrNone;
  std::string targetHost_;
  uint32_t targetAddress_ = 0;
  uint16_t targetPort_ = 0;
  uint32_t boundAddress_ = 0;
  uint16_t boundPort_ = 0;

  std::vector<uint8_t> reply_;
  size_t expected_ = 0;
  std::string httpReply_;
};
