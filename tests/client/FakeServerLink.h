// A scripted server link: it keeps every envelope sent and answers each
// awaited one with the next scripted reply (result 10 without data when
// none is left), or fails as told; each reply moves the fake clock on.
#pragma once

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "client/ServerLink.h"
#include "tests/client/ClientTestSupport.h"

// Plays the server's part from a queue, so a test can choose every result, timeout and send
// failure in advance. Reply and Fail add outcomes to script, SendRequest stores the envelope in
// sent before it looks at the front of that queue, and the test reads the public fields
// afterwards. Timeouts and reply delays are added to the platform's tick instead of being waited
// for. The builders at the end make request and reply bytes from words, texts or hex digits.
struct SentRequest {
  int32_t id = 0;
  bool wait = false;
  uint32_t timeoutMs = 0;
  uint32_t socket = 0;
  std::vector<uint8_t> body;
};

struct ScriptedReply {
  enum class Kind { kReply, kTimeout, kSendFails } kind = Kind::kReply;
  int32_t result = 10;
  std::vector<uint8_t> data;
  uint32_t elapsedMs = 0;
};

class FakeServerLink : public IServerLink {
 public:
  explicit FakeServerLink(FakePlatform* platform) : platform_(platform) {}

  bool Connect(const char* host, int port, uint32_t notifyThread,
               const HallProxySettings& proxy, bool* proxyFailed) override {
    connectHost = host;
    connectPort = port;
    connectThread = notifyThread;
    connectProxy = proxy;
    if (proxyFailed) *proxyFailed = failProxy;
    // Both flags refuse the connection, but only failProxy is also reported through proxyFailed,
    // so a caller can tell the two refusals apart.
    connected = !failProxy && !failConnect;
    return connected;
  }
  void Close() override {
    ++closes;
    connected = false;
  }
  bool IsConnected() const override { return connected; }
  uint32_t SocketWord() const override { return 0x1234; }
  int32_t ConnectionId() const override { return 1; }
  bool SetKeySlot(int entry, uint32_t cipherFlags, uint32_t zlibFlags) override {
    keyEntry = entry;
    keyCipher = cipherFlags;
    keyZlib = zlibFlags;
    // The arguments are kept even when the entry is refused, so a test can still see what was
    // asked for.
    return entry >= 0 && entry <= 3;
  }
  bool SendRequest(const QefRecordHead& head, const QefRecordBody& body,
                   QefRecordBody* reply, bool* timedOut,
                   uint32_t timeoutMs) override {
    SentRequest s;
    // Word 1 of the body holds the request id on the way out and the result on the way back.
    s.id = int32_t(body.words[1]);
    s.wait = head.replyWanted != 0;
    s.timeoutMs = timeoutMs;
    s.socket = head.socket;
    if (body.length > 0)
      s.body.assign(body.data, body.data + body.length);
    sent.push_back(s);
    *timedOut = false;
    ScriptedReply r;
    // An unawaited request takes a scripted failure from the front but leaves a scripted reply for
    // the next awaited one. With a reply of 10 queued, an unawaited send returns true and the
    // queue stays at one entry.
    if (!script.empty() && (s.wait || script.front().kind != ScriptedReply::Kind::kReply)) {
      r = script.front();
      script.pop_front();
    }
    if (r.kind == ScriptedReply::Kind::kSendFails) return false;
    if (r.kind == ScriptedReply::Kind::kTimeout) {
      // The full timeout passes on the fake clock here; elapsedMs counts only for a real reply.
      platform_->tick += timeoutMs;
      *timedOut = true;
      return false;
    }
    if (!s.wait) return true;
    platform_->tick += r.elapsedMs;
    reply->words[1] = uint32_t(r.result);
    reply->length = int32_t(r.data.size());
    // The data is copied into a buffer of its own, because r is gone when this call returns.
    reply->data = QefAllocRecordData(r.data.size());
    if (reply->data) memcpy(reply->data, r.data.data(), r.data.size());
    return true;
  }

  void Reply(int32_t result, std::vector<uint8_t> data = {},
             uint32_t elapsedMs = 0) {
    ScriptedReply r;
    r.result = result;
    r.data = std::move(data);
    r.elapsedMs = elapsedMs;
    script.push_back(r);
  }
  void Fail(ScriptedReply::Kind kind) {
    ScriptedReply r;
    r.kind = kind;
    script.push_back(r);
  }

  bool connected = true;
  bool failProxy = false;
  bool failConnect = false;
  int closes = 0;
  std::string connectHost;
  int connectPort = 0;
  uint32_t connectThread = 0;
  HallProxySettings connectProxy;
  // -1 tells a key entry that was never set from entry 0.
  int keyEntry = -1;
  uint32_t keyCipher = 0, keyZlib = 0;
  std::vector<SentRequest> sent;
  std::deque<ScriptedReply> script;

 private:
  // Not owned; the platform must outlive the link, since SendRequest moves its tick.
  FakePlatform* platform_;
};

// A body written by hand from its layout: words and texts at offsets.
class Layout {
 public:
  explicit Layout(size_t size) : bytes_(size, 0) {}
  // Counts in 4-byte words, while T counts in bytes: W(3, v) fills bytes 12 to 15. The caller must
  // stay within the size given to the constructor.
  Layout& W(size_t word, int32_t v) {
    memcpy(&bytes_[4 * word], &v, 4);
    return *this;
  }
  Layout& T(size_t offset, const std::string& text) {
    memcpy(&bytes_[offset], text.data(), text.size());
    return *this;
  }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

inline std::vector<uint8_t> Words(std::initializer_list<int32_t> words) {
  std::vector<uint8_t> out;
  for (int32_t w : words) {
    uint8_t b[4];
    memcpy(b, &w, 4);
    out.insert(out.end(), b, b + 4);
  }
  return out;
}

// Two digits make one byte and blanks between pairs are skipped, so "0A ff" gives 10 and 255. A
// single digit left at the end is ignored.
inline std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return out;
}
