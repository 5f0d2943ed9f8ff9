#include "peers/server/ServerLoop.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "peers/server/ServerLog.h"

namespace {

constexpr uint64_t kListenTag = 0;
constexpr uint64_t kWakeTag = ~uint64_t(0);
// Output a slow client may leave unread before it is dropped.
constexpr size_t kMaxPendingOutput = 8u << 20;

bool SetNonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL, 0);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

}  // namespace

uint64_t ServerNowMs() {
  using namespace std::chrono;
  return uint64_t(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch())
          .count());
}

ServerLoop::ServerLoop(GameServer& server) : server_(server) {
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = kWakeTag;
  epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &ev);
}

ServerLoop::~ServerLoop() {
  for (auto& kv : links_) close(kv.second.fd);
  if (listen_ >= 0) close(listen_);
  if (wake_ >= 0) close(wake_);
  if (epoll_ >= 0) close(epoll_);
}

bool ServerLoop::Listen(const std::string& address, uint16_t port) {
  listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_ < 0) {
    SERVER_LOG("socket: %s", strerror(errno));
    return false;
  }
  int one = 1;
  setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  if (inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1) {
    SERVER_LOG("bad listen address %s", address.c_str());
    return false;
  }
  if (bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listen_, 1024) != 0) {
    SERVER_LOG("cannot listen on %s:%u: %s", address.c_str(), port,
               strerror(errno));
    return false;
  }
  socklen_t len = sizeof addr;
  getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  SetNonBlocking(listen_);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = kListenTag;
  epoll_ctl(epoll_, EPOLL_CTL_ADD, listen_, &ev);
  SERVER_LOG("listening on %s:%u", address.c_str(), port_);
  return true;
}

void ServerLoop::Stop() {
  stop_ = true;
  uint64_t one = 1;
  if (write(wake_, &one, sizeof one) < 0) {
  }
}

void ServerLoop::Accept() {
  for (;;) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    int fd = accept4(listen_, reinterpret_cast<sockaddr*>(&addr), &len,
                     SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        SERVER_LOG("accept: %s", strerror(errno));
      return;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    char text[64];
    inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text);
    std::string peer = std::string(text) + ":" + std::to_string(ntohs(addr.sin_port));
    server_.SetNow(ServerNowMs());
    ConnId conn = server_.Open(peer);
    Link link;
    link.fd = fd;
    link.conn = conn;
    links_[conn] = link;
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLRDHUP;
    ev.data.u64 = conn;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev);
  }
}

void ServerLoop::Read(Link& link) {
  uint8_t buffer[16384];
  for (;;) {
    ssize_t n = recv(link.fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      server_.SetNow(ServerNowMs());
      if (!server_.Feed(link.conn, buffer, size_t(n))) {
        closing_.push_back(link.conn);
        return;
      }
      continue;
    }
    if (n == 0) {
      closing_.push_back(link.conn);
      return;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      SERVER_LOG("conn %llu: recv: %s", (unsigned long long)link.conn,
                 strerror(errno));
      closing_.push_back(link.conn);
    }
    return;
  }
}

void ServerLoop::Flush(Link& link) {
  std::vector<uint8_t>* out = server_.Outgoing(link.conn);
  if (!out) return;
  size_t sent = 0;
  while (sent < out->size()) {
    ssize_t n = send(link.fd, out->data() + sent, out->size() - sent,
                     MSG_NOSIGNAL);
    if (n > 0) {
      sent += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    SERVER_LOG("conn %llu: send: %s", (unsigned long long)link.conn,
               strerror(errno));
    closing_.push_back(link.conn);
    return;
  }
  out->erase(out->begin(), out->begin() + long(sent));
  if (out->size() > kMaxPendingOutput) {
    SERVER_LOG("conn %llu: client does not read; disconnected",
               (unsigned long long)link.conn);
    closing_.push_back(link.conn);
    return;
  }
  bool want = !out->empty();
  if (want != link.wantWrite) {
    link.wantWrite = want;
    epoll_event ev{};
    ev.events = uint32_t(EPOLLIN | EPOLLRDHUP) | (want ? uint32_t(EPOLLOUT) : 0u);
    ev.data.u64 = link.conn;
    epoll_ctl(epoll_, EPOLL_CTL_MOD, link.fd, &ev);
  }
}

void ServerLoop::FlushDirty() {
  for (ConnId conn : server_.TakeDirty()) {
    auto it = links_.find(conn);
    if (it != links_.end()) Flush(it->second);
  }
}

void ServerLoop::CloseLink(ConnId conn) {
  auto it = links_.find(conn);
  if (it == links_.end()) return;
  // What is already queued goes out before the close, when it can.
  Flush(it->second);
  epoll_ctl(epoll_, EPOLL_CTL_DEL, it->second.fd, nullptr);
  close(it->second.fd);
  links_.erase(it);
  server_.Closed(conn);
}

void ServerLoop::Run() {
  epoll_event events[256];
  while (!stop_) {
    uint64_t now = ServerNowMs();
    uint64_t next = server_.Tick(now);
    FlushDirty();
    for (ConnId conn : server_.TakeClosing()) CloseLink(conn);
    int timeout = -1;
    if (next) timeout = next <= now ? 0 : int(std::min<uint64_t>(next - now, 1000));
    int n = epoll_wait(epoll_, events, 256, timeout);
    if (n < 0 && errno != EINTR) {
      SERVER_LOG("epoll_wait: %s", strerror(errno));
      break;
    }
    for (int i = 0; i < n; ++i) {
      uint64_t tag = events[i].data.u64;
      if (tag == kListenTag) {
        Accept();
        continue;
      }
      if (tag == kWakeTag) {
        uint64_t v;
        if (read(wake_, &v, sizeof v) < 0) {
        }
        continue;
      }
      auto it = links_.find(tag);
      if (it == links_.end()) continue;
      if (events[i].events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR))
        Read(it->second);
      if (events[i].events & EPOLLOUT) Flush(it->second);
    }
    FlushDirty();
    std::vector<ConnId> closing;
    closing.swap(closing_);
    for (ConnId conn : server_.TakeClosing()) closing.push_back(conn);
    for (ConnId conn : closing) CloseLink(conn);
    FlushDirty();
  }
}
