/*
 * Runs a small server on the loopback address that records what clients send and answers each
 * message by its id. One thread accepts a connection and serves it to its end, feeding the
 * received bytes to a receiver that hands whole messages back to this object. lock_ guards the
 * record of connections that tests read, while sendLock_ guards the client socket and is held over
 * a whole send, so bytes from delayed replies do not mix with others.
 */
#include "tests/net_transport/LoopbackServer.h"

#include <chrono>
#include <cstring>

namespace {
constexpr uint32_t kLimit = 4000;
}

// The cleared address asks for port zero, so the system picks a free one, and getsockname writes
// it into *address. The caller owns the socket.
SOCKET OpenLoopbackListener(int backlog, sockaddr_in* address) {
  SOCKET listener = socket(AF_INET, SOCK_STREAM, 0);
  *address = {};
  address->sin_family = AF_INET;
  address->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(listener, reinterpret_cast<sockaddr*>(address), sizeof(*address));
  listen(listener, backlog);
  int size = sizeof(*address);
  getsockname(listener, reinterpret_cast<sockaddr*>(address), &size);
  return listener;
}

// Takes a port from the system and gives it back without listening, so a connect meets no listener
// as long as nothing else binds the port.
int ClosedLoopbackPort() {
  SOCKET probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof(a));
  int size = sizeof(a);
  getsockname(probe, reinterpret_cast<sockaddr*>(&a), &size);
  closesocket(probe);
  return ntohs(a.sin_port);
}

LoopbackServer::LoopbackServer(const uint8_t* key) : key_(key) {
  sockaddr_in a;
  listener_ = OpenLoopbackListener(4, &a);
  port_ = ntohs(a.sin_port);
  // The thread starts last because Run uses the listener at once.
  thread_ = std::thread([this] { Run(); });
}

LoopbackServer::~LoopbackServer() {
  // The flag comes first, so that Run does not accept again. Closing the listener then ends a
  // waiting accept, and the shutdown ends a waiting recv.
  stop_ = true;
  closesocket(listener_);
  {
    std::lock_guard<std::mutex> lock(sendLock_);
    if (client_ != INVALID_SOCKET) shutdown(client_, SD_BOTH);
  }
  // The server thread adds to and clears delayed_, so it must have ended before the list is walked
  // here.
  thread_.join();
  for (auto& t : delayed_) t.join();
}

// Returns a copy made under the lock, or an empty record when connection n does not exist yet.
LoopbackServer::Seen LoopbackServer::Connection(size_t n) {
  std::lock_guard<std::mutex> lock(lock_);
  return n < seen_.size() ? seen_[n] : Seen();
}

size_t LoopbackServer::Connections() {
  std::lock_guard<std::mutex> lock(lock_);
  return seen_.size();
}

// Waits until connection n, counted from zero, has at least the given number of messages. The
// condition is tested before waiting, so earlier messages count; false means the time ran out.
bool LoopbackServer::WaitMessages(size_t n, size_t messages, int ms) {
  std::unique_lock<std::mutex> lock(lock_);
  return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] {
    return n < seen_.size() && seen_[n].serials.size() >= messages;
  });
}

void LoopbackServer::Run() {
  while (!stop_) {
    SOCKET c = accept(listener_, nullptr, nullptr);
    if (c == INVALID_SOCKET) break;
    Serve(c);
  }
}

void LoopbackServer::Serve(SOCKET client) {
  {
    std::lock_guard<std::mutex> lock(sendLock_);
    client_ = client;
  }
  {
    std::lock_guard<std::mutex> lock(lock_);
    seen_.emplace_back();
  }
  builder_.Reset();
  QefReceiver receiver(*this, kLimit, true);
  uint8_t buffer[4096];
  for (;;) {
    const int n = recv(client, reinterpret_cast<char*>(buffer), sizeof(buffer), 0);
    if (n <= 0) break;
    {
      std::lock_guard<std::mutex> lock(lock_);
      auto& first = seen_.back().firstBytes;
      // Keeps at most the first 256 bytes: with 200 held, a receive of 100 adds 56.
      const size_t take = std::min<size_t>(256 - first.size(), size_t(n));
      first.insert(first.end(), buffer, buffer + take);
    }
    if (!receiver.Feed(buffer, size_t(n))) break;
  }
  // Delayed replies must finish before sendLock_ is taken, as they need it themselves and joining
  // under it would deadlock. It also keeps a late reply from reaching the next client.
  for (auto& t : delayed_) t.join();
  delayed_.clear();
  std::lock_guard<std::mutex> lock(sendLock_);
  closesocket(client);
  client_ = INVALID_SOCKET;
}

void LoopbackServer::OnGreeting(const uint8_t*, size_t) {}

// send may take only part of the bytes, so the loop continues from what is done. Without a client
// nothing is sent.
void LoopbackServer::SendAll(const std::vector<uint8_t>& bytes) {
  std::lock_guard<std::mutex> lock(sendLock_);
  size_t done = 0;
  while (client_ != INVALID_SOCKET && done < bytes.size()) {
    const int n = send(client_, reinterpret_cast<const char*>(bytes.data() + done),
                       int(bytes.size() - done), 0);
    if (n <= 0) return;
    done += size_t(n);
  }
}

// Answers under the serial of the request, so that the reply can be matched to it.
void LoopbackServer::Reply(int32_t serial, uint32_t result, const uint8_t* data,
                           int32_t size) {
  QefRecordBody body;
  body.words[1] = result;
  body.length = size;
  body.data = const_cast<uint8_t*>(data);
  QefCodecSettings codec;
  codec.key = key_;
  codec.keyBits = 128;
  codec.cipherFlags = 0x100;
  std::vector<uint8_t> out;
  if (QefAppendMessageFrames(builder_, kQefPacketReply, serial, 0, true, body,
                             codec, kLimit, &out))
    SendAll(out);
}

void LoopbackServer::OnMessage(const uint8_t* parts, size_t size) {
  QefRecordHead* head = nullptr;
  QefRecordBody* body = nullptr;
  if (!QefDecodeRecord(parts, size, &head, &body, key_, 128, 0x100, 0, kLimit))
    return;
  const int32_t serial = int32_t(head->serial);
  {
    std::lock_guard<std::mutex> lock(lock_);
    // Recorded before any answer goes out, so a client that has its reply already finds the
    // message in the record.
    seen_.back().serials.push_back(serial);
  }
  changed_.notify_all();
  // The data and the id are copied out because the record is freed before the switch uses them.
  const std::vector<uint8_t> data(body->data, body->data + body->length);
  const uint32_t id = body->words[1];
  QefFreeRecord(head, body);

  switch (id) {
    case 1:
      Reply(serial, 1, data.data(), int32_t(data.size()));
      break;
    case 3: {
      // The request bytes are count, fill and size in steps of 256: {2, 7, 16} sends messages 900
      // and 901 with 4096 bytes of 7 each, and only then the reply.
      const int count = data.size() > 0 ? data[0] : 0;
      const uint8_t fill = data.size() > 1 ? data[1] : 0;
      const size_t bytes = data.size() > 2 ? size_t(data[2]) * 256 : 16;
      const std::vector<uint8_t> payload(bytes, fill);
      QefCodecSettings codec;
      codec.key = key_;
      codec.keyBits = 128;
      codec.cipherFlags = 0x100;
      for (int i = 0; i < count; ++i) {
        QefRecordBody note;
        note.words[1] = 900 + uint32_t(i);
        note.length = int32_t(payload.size());
        note.data = const_cast<uint8_t*>(payload.data());
        std::vector<uint8_t> out;
        QefAppendMessageFrames(builder_, kQefPacketMessage,
                               builder_.NextMessageSerial(), 0, true, note,
                               codec, kLimit, &out);
        SendAll(out);
      }
      Reply(serial, 3, nullptr, 0);
      break;
    }
    case 4:
      // A thread of its own lets the server go on receiving during the wait. The serial is
      // captured by value, since this call returns first.
      delayed_.emplace_back([this, serial] {
        Sleep(400);
        const uint8_t late[4] = {'l', 'a', 't', 'e'};
        Reply(serial, 4, late, 4);
      });
      break;
    case 5: {
      // Bypasses the frame builder: the client gets a zero length word where a frame should start.
      const std::vector<uint8_t> broken(8, 0);
      SendAll(broken);
      break;
    }
    case 6: {
      std::lock_guard<std::mutex> lock(sendLock_);
      // Only shuts the connection down; Serve sees its recv end and closes the socket itself.
      if (client_ != INVALID_SOCKET) shutdown(client_, SD_BOTH);
      break;
    }
    default:
      break;
  }
}
