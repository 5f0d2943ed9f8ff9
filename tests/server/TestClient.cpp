/*
 * Speaks the client side of the game protocol over a loopback socket, with no thread of its own.
 * Send encodes a request into frames and writes them; Pump reads bytes and feeds them to
 * receiver_, which calls back OnMessage, OnReply and OnFault. Those fill notes_ and replies_ or
 * record the fault, and the waiting methods repeat Pump until what they want is queued or their
 * time is up. Nothing is received outside such a call, so notifications stay in the socket until a
 * test waits for something.
 */
#include "tests/server/TestClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "client/GameProtocol.h"
#include "net/QefKeySettings.h"
#include "net/QefMessageFrames.h"
#include "net/QefRecord.h"

namespace {

const uint8_t* ChannelKey() {
  return QefGameChannelKeys().entry[kQefGameChannelKeyEntry];
}

// Key, key size and cipher flags must agree with those that Decode passes, since both directions
// use the same channel key.
QefCodecSettings ClientCodec() {
  QefCodecSettings c;
  c.key = ChannelKey();
  c.keyBits = 128;
  c.cipherFlags = 0x100;
  c.zlibFlags = 0;
  return c;
}

// A steady clock, so that setting the system time cannot move a deadline.
uint64_t Now() {
  using namespace std::chrono;
  return uint64_t(duration_cast<milliseconds>(
                      steady_clock::now().time_since_epoch())
                      .count());
}

bool Decode(const uint8_t* parts, size_t size, TestMessage* out) {
  QefRecordHead* head = nullptr;
  QefRecordBody* body = nullptr;
  if (!QefDecodeRecord(parts, size, &head, &body, ChannelKey(), 128, 0x100, 0,
                       kQefMaxPartLimit))
    return false;
  out->id = int32_t(body->words[1]);
  out->serial = int32_t(head->serial);
  // The bytes are copied because QefFreeRecord releases the body they lie in. An empty body leaves
  // out->data as it was, so callers pass a fresh message.
  if (body->length > 0) out->data.assign(body->data, body->data + body->length);
  QefFreeRecord(head, body);
  return true;
}

}  // namespace

TestClient::TestClient() : receiver_(*this, kQefMaxPartLimit, false) {}

TestClient::~TestClient() { Disconnect(); }

bool TestClient::Connect(uint16_t port, bool sendGreeting) {
  Disconnect();
  fd_ = socket(AF_INET, SOCK_STREAM, 0);
  if (fd_ < 0) return false;
  int one = 1;
  // Sends small frames at once instead of holding them back to be joined with later ones.
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    Disconnect();
    return false;
  }
  // Drops half-read frames, serials and queued messages, so that nothing of an earlier connection
  // is taken for this one's.
  receiver_.Reset();
  builder_.Reset();
  notes_.clear();
  replies_.clear();
  faulted_ = false;
  if (!sendGreeting) return true;
  std::vector<uint8_t> greeting;
  QefAppendGreeting(reinterpret_cast<const uint8_t*>(kQefGameGreeting),
                    kQefGameGreetingLength, greeting);
  return SendRaw(greeting.data(), greeting.size());
}

// May be called repeatedly. The queues are kept, so what arrived before the close can still be
// taken.
void TestClient::Disconnect() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool TestClient::SendRaw(const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  while (size > 0 && fd_ >= 0) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would end
    // the whole test program.
    ssize_t n = send(fd_, p, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    p += n;
    size -= size_t(n);
  }
  return size == 0;
}

// Returns how many bytes the socket accepted in the given time, which lets a test see a peer that
// has stopped reading. It never blocks in send: when the buffer is full it polls for room for the
// time that is left.
size_t TestClient::SendFor(const void* data, size_t size, int timeoutMs) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  size_t sent = 0;
  uint64_t end = Now() + uint64_t(timeoutMs);
  while (sent < size && fd_ >= 0) {
    ssize_t n = send(fd_, p + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += size_t(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
      break;
    uint64_t now = Now();
    if (now >= end) break;
    pollfd w{fd_, POLLOUT, 0};
    poll(&w, 1, int(end - now));
  }
  return sent;
}

uint16_t TestClient::LocalPort() const {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  if (fd_ < 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    return 0;
  return ntohs(addr.sin_port);
}

bool TestClient::Encode(int32_t serial, int32_t id, const void* data,
                        size_t size, bool wait, std::vector<uint8_t>* frames) {
  QefRecordBody body;
  body.words[1] = uint32_t(id);
  body.length = int32_t(size);
  // The cast only fits the field's type, which is not const.
  body.data = size ? static_cast<uint8_t*>(const_cast<void*>(data)) : nullptr;
  QefCodecSettings codec = ClientCodec();
  if (compress_) codec.zlibFlags = 0x400;
  return QefAppendMessageFrames(builder_, kQefPacketMessage, serial,
                                wait ? 1 : 0, true, body, codec,
                                kQefMaxPartLimit, frames);
}

std::vector<uint8_t> TestClient::RequestFrames(int32_t id, const void* data,
                                               size_t size, bool wait) {
  // Uses up a message serial but sends nothing and does not tell receiver_ to expect a reply.
  std::vector<uint8_t> frames;
  if (!Encode(builder_.NextMessageSerial(), id, data, size, wait, &frames))
    frames.clear();
  return frames;
}

int32_t TestClient::Send(int32_t id, const void* data, size_t size,
                         bool wait) {
  if (fd_ < 0) return 0;
  int32_t serial = builder_.NextMessageSerial();
  // Has to happen before the next Pump, or the receiver would report the answer as one not
  // awaited.
  if (wait) receiver_.SetPendingReply(serial);
  std::vector<uint8_t> frames;
  if (!Encode(serial, id, data, size, wait, &frames)) return 0;
  return SendRaw(frames.data(), frames.size()) ? serial : 0;
}

// Matches by serial, so a late answer to a request that timed out is not taken for this one. A
// null `reply` just drops the answer.
bool TestClient::TakeReply(int32_t serial, TestMessage* reply) {
  for (size_t i = 0; i < replies_.size(); ++i) {
    if (replies_[i].serial == serial) {
      if (reply) *reply = replies_[i];
      replies_.erase(replies_.begin() + long(i));
      return true;
    }
  }
  return false;
}

bool TestClient::Request(int32_t id, const void* data, size_t size, bool wait,
                         TestMessage* reply, int timeoutMs) {
  int32_t serial = Send(id, data, size, wait);
  if (serial == 0) return false;
  if (!wait) return true;
  uint64_t end = Now() + uint64_t(timeoutMs);
  for (;;) {
    // Looked up before the deadline is checked, so an answer read by the last Pump still counts.
    if (TakeReply(serial, reply)) return true;
    uint64_t now = Now();
    if (now >= end || !Pump(int(end - now))) return false;
  }
}

bool TestClient::Pump(int timeoutMs) {
  if (fd_ < 0) return false;
  pollfd p{fd_, POLLIN, 0};
  int r = poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
  if (r < 0) return false;
  // True means that the connection is still usable, not that anything arrived.
  if (r == 0) return true;
  uint8_t buffer[16384];
  ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
  if (n <= 0) {
    Disconnect();
    return false;
  }
  // faulted_ stays set until the next Connect, so later calls that read data also answer false.
  if (!receiver_.Feed(buffer, size_t(n))) faulted_ = true;
  return !faulted_;
}

bool TestClient::NextNotify(TestMessage* out, int timeoutMs) {
  uint64_t end = Now() + uint64_t(timeoutMs);
  while (notes_.empty()) {
    uint64_t now = Now();
    if (now >= end || !Pump(int(end - now))) return false;
  }
  *out = notes_.front();
  notes_.pop_front();
  return true;
}

// Takes the first notification with this id and leaves the others queued in their order, whereas
// NextNotify takes the oldest whatever it is.
bool TestClient::WaitNotify(int32_t id, TestMessage* out, int timeoutMs) {
  uint64_t end = Now() + uint64_t(timeoutMs);
  for (;;) {
    for (auto it = notes_.begin(); it != notes_.end(); ++it) {
      if (it->id == id) {
        *out = *it;
        notes_.erase(it);
        return true;
      }
    }
    uint64_t now = Now();
    if (now >= end || !Pump(int(end - now))) return false;
  }
}

bool TestClient::WaitClosed(int timeoutMs) {
  uint64_t end = Now() + uint64_t(timeoutMs);
  while (fd_ >= 0) {
    uint64_t now = Now();
    if (now >= end) return false;
    // The result is ignored on purpose: after a fault the loop still waits for the close, which
    // shows as fd_ being -1.
    Pump(int(end - now));
  }
  return true;
}

void TestClient::OnMessage(const uint8_t* parts, size_t size) {
  TestMessage m;
  if (Decode(parts, size, &m)) notes_.push_back(std::move(m));
}

bool TestClient::OnReply(const uint8_t* parts, size_t size) {
  // Stored before decoding, so the raw parts are kept even when they cannot be decoded.
  lastReplyParts_.assign(parts, parts + size);
  TestMessage m;
  if (!Decode(parts, size, &m)) return false;
  replies_.push_back(std::move(m));
  return true;
}

void TestClient::OnFault(QefFrameFault fault, bool, const QefPacketHeader*) {
  // Replies that nobody awaits are counted apart and do not set faulted_ here.
  if (fault == QefFrameFault::kReplyNotAwaited ||
      fault == QefFrameFault::kReplyNewer)
    ++strayReplies_;
  else
    faulted_ = true;
}

std::vector<uint8_t> TestClient::LoginBody(int32_t userId, int32_t tableId,
                                           int32_t seat, int32_t ownTable) {
  // Zeroed first, so the fields not set here go out as zeros.
  LoginRecord login{};
  login.userId = userId;
  login.tableId = tableId;
  login.seat = seat;
  login.ownTable = ownTable;
  strcpy(login.machineId, "test-machine");
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&login);
  return std::vector<uint8_t>(p, p + sizeof login);
}
