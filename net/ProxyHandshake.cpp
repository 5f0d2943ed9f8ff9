/*
 * Builds the proxy requests and judges the replies from bytes alone; no socket is touched here.
 * requestsSent_ is the step counter: 0 until the first request is out, then values whose meaning
 * depends on the protocol. Feed gathers a SOCKS reply until expected_ bytes are in reply_ and then
 * runs the step for that protocol, while an HTTP head is judged byte by byte. Success and failure
 * both pass through End, after which Feed does nothing, but the error and the bound address can
 * still be read. The order is Start, FirstRequest, FirstRequestSent, then Feed.
 */
#include "net/ProxyHandshake.h"

#include <cstdio>
#include <cstring>

#include "net/Base64Coder.h"

namespace {

// Takes host order and writes the high byte first: port 1080 (0x0438) goes out as 04 38.
void AppendPort(std::vector<uint8_t>* out, uint16_t port) {
  out->push_back(uint8_t(port >> 8));
  out->push_back(uint8_t(port));
}

// The value is in network order already, so its bytes are copied as they lie in memory; shifting
// them out as AppendPort does would reverse them on a little-endian machine.
void AppendAddress(std::vector<uint8_t>* out, uint32_t networkOrder) {
  uint8_t b[4];
  std::memcpy(b, &networkOrder, 4);
  out->insert(out->end(), b, b + 4);
}

std::string DottedAddress(uint32_t networkOrder) {
  uint8_t b[4];
  std::memcpy(b, &networkOrder, 4);
  char text[16];
  std::snprintf(text, sizeof(text), "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
  return text;
}

}  // namespace

bool ProxyHandshake::IsPlainHostName(const std::string& text) {
  // The limit of 255 lets the length fit the single length byte of SOCKS5 and bounds the HTTP line
  // built in FirstRequest.
  if (text.empty() || text.size() > 255) return false;
  for (char c : text) {
    // Spaces, CR and LF are refused, so a name cannot end the CONNECT line early or add a header
    // of its own.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                    (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

void ProxyHandshake::Start(const ProxySettings& settings, int operation,
                           const std::string& targetHost,
                           uint32_t targetAddress, uint16_t targetPort) {
  // The settings are copied, so a later change to the caller's settings does not reach a running
  // handshake.
  settings_ = settings;
  operation_ = operation;
  requestsSent_ = 0;
  error_ = kProxyErrNone;
  targetHost_ = targetHost;
  targetAddress_ = targetAddress;
  targetPort_ = targetPort;
  boundAddress_ = 0;
  boundPort_ = 0;
  ResetReply(0);
}

// Leaves error_, boundAddress_ and boundPort_ alone, because callers read them after the handshake
// has ended.
void ProxyHandshake::End() {
  operation_ = kProxyOpNone;
  requestsSent_ = 0;
  ResetReply(0);
}

void ProxyHandshake::ResetReply(size_t expected) {
  reply_.clear();
  expected_ = expected;
  httpReply_.clear();
}

// Returns kFailed so that a step can record its error, end the handshake and leave in one
// statement.
ProxyHandshake::Result ProxyHandshake::Fail(int error) {
  error_ = error;
  End();
  return kFailed;
}

bool ProxyHandshake::FirstRequest(std::vector<uint8_t>* out) {
  out->clear();
  ResetReply(0);
  const uint8_t command = operation_ == kProxyOpBind ? 2 : 1;
  switch (settings_.type) {
    case kProxySocks4:
    case kProxySocks4a: {
      // This break leaves the switch for the common failure exit at the end, as the other breaks
      // in these cases do.
      if (targetAddress_ == 0 && !IsPlainHostName(targetHost_)) break;
      out->push_back(4);
      out->push_back(command);
      AppendPort(out, targetPort_);
      // 0.0.0.1 asks a SOCKS4a proxy to resolve the name that follows.
      AppendAddress(out, targetAddress_ ? targetAddress_ : 0x01000000u);
      out->push_back(0);  // empty user id
      if (targetAddress_ == 0) {
        out->insert(out->end(), targetHost_.begin(), targetHost_.end());
        out->push_back(0);
      }
      ResetReply(8);
      return true;
    }
    case kProxySocks5:
      // The greeting is the version, the number of methods and the methods. With a login both 2
      // (user name and password) and 0 (none) are offered, so the proxy may still choose to do
      // without one.
      if (settings_.login)
        *out = {5, 2, 2, 0};
      else
        *out = {5, 1, 0};
      ResetReply(2);
      return true;
    case kProxyHttp: {
      const std::string host =
          targetHost_.empty() ? DottedAddress(targetAddress_) : targetHost_;
      if (!IsPlainHostName(host)) break;
      char line[640];
      // Two names of 255 characters and two ports of 5 digits make 549 characters with the fixed
      // text, so the line is not cut short.
      std::snprintf(line, sizeof(line),
                    "CONNECT %s:%d HTTP/1.1\r\nHost: %s:%d\r\n", host.c_str(),
                    int(targetPort_), host.c_str(), int(targetPort_));
      std::string request = line;
      if (settings_.login) {
        const std::string credentials =
            settings_.user + ":" + settings_.password;
        std::string b64;
        Base64Coder coder;
        if (!coder.Encode(std::vector<uint8_t>(credentials.begin(),
                                               credentials.end()),
                          &b64))
          break;
        request += "Authorization: Basic " + b64 + "\r\n";
        request += "Proxy-Authorization: Basic " + b64 + "\r\n";
      }
      request += "\r\n";
      out->assign(request.begin(), request.end());
      return true;
    }
    default:
      break;
  }
  // Drops a half-built request, so a false return leaves out empty.
  out->clear();
  error_ = kProxyErrFailed;
  return false;
}

size_t ProxyHandshake::WantBytes() const {
  if (operation_ == kProxyOpNone || requestsSent_ == 0) return 0;
  // An HTTP head does not announce its length, so it is taken one byte at a time; a larger read
  // could swallow the first bytes of the tunnel.
  if (settings_.type == kProxyHttp) return 1;
  return expected_ > reply_.size() ? expected_ - reply_.size() : 0;
}

ProxyHandshake::Result ProxyHandshake::SendFailed() {
  return Fail(kProxyErrFailed);
}

ProxyHandshake::Result ProxyHandshake::ReceiveFailed() {
  // Step 2 of SOCKS5 waits for the answer to the login. A proxy may simply hang up on a bad
  // password, so a lost connection here counts as a refused login.
  const bool login = settings_.type == kProxySocks5 && requestsSent_ == 2;
  return Fail(login ? kProxyErrSocks5Login : kProxyErrFailed);
}

ProxyHandshake::Result ProxyHandshake::Feed(const uint8_t* data, size_t size,
                                            std::vector<uint8_t>* send) {
  send->clear();
  if (operation_ == kProxyOpNone) return kContinue;
  if (requestsSent_ == 0) return Fail(kProxyErrFailed);
  if (settings_.type == kProxyHttp) {
    for (size_t i = 0; i < size; ++i) {
      const Result r = FeedHttp(data[i]);
      if (r != kContinue) return r;
    }
    return kContinue;
  }
  size_t pos = 0;
  while (pos < size) {
    const size_t want = WantBytes();
    if (want == 0) break;
    const size_t take = size - pos < want ? size - pos : want;
    reply_.insert(reply_.end(), data + pos, data + pos + take);
    pos += take;
    // A partial reply stays in reply_ between calls: a SOCKS4 reply that arrives as 3 and then 5
    // bytes is judged on the second call.
    if (reply_.size() < expected_) continue;
    Result r = kFailed;
    if (settings_.type == kProxySocks4 || settings_.type == kProxySocks4a)
      r = FeedSocks4(send);
    else if (settings_.type == kProxySocks5)
      r = FeedSocks5(send);
    else
      return Fail(kProxyErrFailed);
    // A step that produced a request hands it back before reading more.
    if (r != kContinue || !send->empty()) return r;
  }
  return kContinue;
}

ProxyHandshake::Result ProxyHandshake::FeedSocks4(std::vector<uint8_t>*) {
  // The second byte is the result, 90 meaning granted; the port follows in bytes 2 and 3 and the
  // address in bytes 4 to 7.
  if (reply_[0] != 0 || reply_[1] != 90) return Fail(kProxyErrFailed);
  if (operation_ == kProxyOpConnect) {
    End();
    return kConnected;
  }
  // A bind gets two replies of the same form: the first tells where the proxy listens, the second
  // that a peer has connected.
  if (requestsSent_ == 1) {
    requestsSent_ = 2;
    std::memcpy(&boundAddress_, &reply_[4], 4);
    std::memcpy(&boundPort_, &reply_[2], 2);
    ResetReply(8);
    return kBound;
  }
  End();
  return kAccepted;
}

bool ProxyHandshake::Socks5Request(std::vector<uint8_t>* out) {
  out->clear();
  out->push_back(5);
  out->push_back(operation_ == kProxyOpBind ? 2 : 1);
  out->push_back(0);
  if (targetAddress_) {
    out->push_back(1);
    AppendAddress(out, targetAddress_);
  } else {
    if (!IsPlainHostName(targetHost_)) return false;
    out->push_back(3);
    out->push_back(uint8_t(targetHost_.size()));
    out->insert(out->end(), targetHost_.begin(), targetHost_.end());
  }
  AppendPort(out, targetPort_);
  return true;
}

ProxyHandshake::Result ProxyHandshake::FeedSocks5(std::vector<uint8_t>* send) {
  switch (requestsSent_) {
    case 1: {
      if (reply_[0] != 5 || reply_[1] == 0xFF)
        return Fail(kProxyErrSocks5Version);
      if (reply_[1] == 0) {
        if (!Socks5Request(send)) return Fail(kProxyErrFailed);
        // Step 2 belongs to the login answer, so without a login the counter goes from 1 straight
        // to 3.
        requestsSent_ = 3;
        ResetReply(5);
        return kContinue;
      }
      if (reply_[1] != 2) return Fail(kProxyErrSocks5Method);
      if (!settings_.login) return Fail(kProxyErrSocks5NoLogin);
      // Each length travels in one byte; a longer value would be cut by the cast and no longer
      // match the bytes after it.
      if (settings_.user.size() > 255 || settings_.password.size() > 255)
        return Fail(kProxyErrSocks5Login);
      // RFC 1929: version 1, user name, password, each with its length.
      send->push_back(1);
      send->push_back(uint8_t(settings_.user.size()));
      send->insert(send->end(), settings_.user.begin(), settings_.user.end());
      send->push_back(uint8_t(settings_.password.size()));
      send->insert(send->end(), settings_.password.begin(),
                   settings_.password.end());
      requestsSent_ = 2;
      ResetReply(2);
      return kContinue;
    }
    case 2:
      if (reply_[1] != 0) return Fail(kProxyErrSocks5Login);
      if (!Socks5Request(send)) return Fail(kProxyErrFailed);
      requestsSent_ = 3;
      ResetReply(5);
      return kContinue;
    case 3:
    case 4: {
      // Five bytes reach just past the address type to the first address byte, which for a name is
      // its length. A 9-character name gives 16 bytes in all, so WantBytes then asks for 11 more.
      if (reply_.size() == 5) {
        if (reply_[0] != 5 || reply_[1] != 0) return Fail(kProxyErrFailed);
        // The reply's length follows from its address type: IPv4 10 bytes,
        // a name 7 + its length, IPv6 22.
        switch (reply_[3]) {
          case 1: expected_ = 10; break;
          case 3: expected_ = 7 + size_t(reply_[4]); break;
          case 4: expected_ = 22; break;
          default: return Fail(kProxyErrFailed);
        }
        if (reply_.size() < expected_) return kContinue;
      }
      // Step 3 is the first full reply, which completes a connect; step 4 is the second reply of a
      // bind.
      if (requestsSent_ == 4 || operation_ == kProxyOpConnect) {
        const Result done = requestsSent_ == 4 ? kAccepted : kConnected;
        End();
        return done;
      }
      requestsSent_ = 4;
      boundAddress_ = 0;
      boundPort_ = 0;
      if (reply_[3] == 1) {
        std::memcpy(&boundAddress_, &reply_[4], 4);
        std::memcpy(&boundPort_, &reply_[8], 2);
      } else {
        // For a name or IPv6 the address stays 0, which callers read as the proxy's own; the port
        // is the last two bytes whatever the address form.
        std::memcpy(&boundPort_, &reply_[expected_ - 2], 2);
      }
      ResetReply(5);
      return kBound;
    }
    default:
      return Fail(kProxyErrFailed);
  }
}

ProxyHandshake::Result ProxyHandshake::FeedHttp(uint8_t byte) {
  static const char kPrefix[] = "HTTP/";
  httpReply_ += char(byte);
  if (httpReply_.size() > kProxyHttpHeadLimit) return Fail(kProxyErrFailed);
  const size_t n = httpReply_.size();
  // Compares as much of the prefix as has arrived, so a peer that does not speak HTTP fails at its
  // first wrong byte instead of after a whole line.
  if (httpReply_.compare(0, n < 5 ? n : 5, kPrefix, n < 5 ? n : 5) != 0)
    return Fail(kProxyErrFailed);
  const size_t lineEnd = httpReply_.find("\r\n");
  if (lineEnd != std::string::npos) {
    // In "HTTP/1.1 200 OK" the space is at index 8 and the digit after it decides: a status
    // beginning with 2 passes, anything else fails once the line is complete.
    const size_t space = httpReply_.find(' ');
    if (space == std::string::npos || space > lineEnd ||
        space + 1 >= lineEnd || httpReply_[space + 1] != '2')
      return Fail(kProxyErrFailed);
  }
  if (n >= 4 && httpReply_.compare(n - 4, 4, "\r\n\r\n") == 0) {
    End();
    return kConnected;
  }
  return kContinue;
}
