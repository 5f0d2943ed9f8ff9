#include "peers/server/ServerLoop.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "peers/server/LargestHolder.h"
#include "peers/server/ServerLog.h"

namespace {

constexpr uint64_t kListenTag = 0;
constexpr uint64_t kWakeTag = ~uint64_t(0);
// New links taken per readiness of the listener before the others are
// served.
constexpr int kAcceptsPerEvent = 64;
// Back-off of the listener when accept runs out of descriptors: doubled on
// each failure of an episode, up to the most.
constexpr uint64_t kAcceptBackoffFirstMs = 50;
constexpr uint64_t kAcceptBackoffMostMs = 1000;

bool SetNonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL, 0);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Errors of accept that say the process or the system has no room for a
// new link now; they do not go away by calling accept again at once.
bool IsResourceError(int error) {
  return error == EMFILE || error == ENFILE || error == ENOBUFS ||
         error == ENOMEM;
}

}  // namespace

uint64_t ServerNowMs() {
  using namespace std::chrono;
  return uint64_t(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch())
          .count());
}

ServerLoop::ServerLoop(GameServer& server)
    : server_(server), config_(server.Config()) {
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  if (epoll_ < 0) SERVER_LOG("epoll_create1: %s", strerror(errno));
  wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake_ < 0) SERVER_LOG("eventfd: %s", strerror(errno));
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = kWakeTag;
  if (epoll_ >= 0 && wake_ >= 0) epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &ev);
}

ServerLoop::~ServerLoop() {
  for (auto& kv : links_) close(kv.second.fd);
  if (listen_ >= 0) close(listen_);
  if (wake_ >= 0) close(wake_);
  if (epoll_ >= 0) close(epoll_);
  ServerLog::Instance().Flush();
}

bool ServerLoop::Listen(const std::string& address, uint16_t port) {
  if (epoll_ < 0 || wake_ < 0) return false;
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
  ServerLog::Instance().Flush();
  return true;
}

void ServerLoop::Stop() {
  stop_ = true;
  uint64_t one = 1;
  if (write(wake_, &one, sizeof one) < 0) {
  }
}

void ServerLoop::PauseAccept(uint64_t now, int error) {
  ++acceptRefusals_;
  if (!acceptEpisodeStart_) {
    acceptEpisodeStart_ = now ? now : 1;
    acceptBackoffMs_ = kAcceptBackoffFirstMs;
    SERVER_LOG("accept: %s; new links wait until descriptors are free "
               "(%zu links open)",
               strerror(error), links_.size());
  } else {
    acceptBackoffMs_ = std::min(acceptBackoffMs_ * 2, kAcceptBackoffMostMs);
  }
  // Out of epoll: a listener that stays ready would wake every pass.
  epoll_ctl(epoll_, EPOLL_CTL_DEL, listen_, nullptr);
  acceptPaused_ = true;
  acceptResumeAt_ = now + acceptBackoffMs_;
}

void ServerLoop::ResumeAccept(uint64_t now) {
  acceptPaused_ = false;
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = kListenTag;
  epoll_ctl(epoll_, EPOLL_CTL_ADD, listen_, &ev);
  // Accept at once what waits (the listener may have been ready all along).
  Accept(now);
}

void ServerLoop::Accept(uint64_t now) {
  for (int taken = 0; taken < kAcceptsPerEvent; ++taken) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    int fd = accept4(listen_, reinterpret_cast<sockaddr*>(&addr), &len,
                     SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      const int error = errno;
      if (error == EINTR || error == ECONNABORTED) continue;
      if (IsResourceError(error)) PauseAccept(now, error);
      else if (error != EAGAIN && error != EWOULDBLOCK)
        SERVER_LOG("accept: %s", strerror(error));
      return;
    }
    if (acceptEpisodeStart_) {
      SERVER_LOG("accepting again after %llu ms (%llu refusals)",
                 (unsigned long long)(now - acceptEpisodeStart_),
                 (unsigned long long)acceptRefusals_);
      acceptEpisodeStart_ = 0;
      acceptRefusals_ = 0;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    char text[64];
    inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text);
    std::string peer =
        std::string(text) + ":" + std::to_string(ntohs(addr.sin_port));
    server_.SetNow(now);
    ConnId conn = server_.Open(peer);
    Link& link = links_[conn];
    link.fd = fd;
    link.conn = conn;
    link.events = EPOLLIN | EPOLLRDHUP;
    epoll_event ev{};
    ev.events = link.events;
    ev.data.u64 = conn;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev);
  }
}

void ServerLoop::Watch(Link& link) {
  std::vector<uint8_t>* out = server_.Outgoing(link.conn);
  const bool wantWrite = out && !out->empty();
  // A paused link is watched for writing only (errors and hang-ups are
  // always reported): its input stays in the socket.
  uint32_t events = link.paused ? 0u : uint32_t(EPOLLIN | EPOLLRDHUP);
  if (wantWrite) events |= EPOLLOUT;
  if (events == link.events) return;
  link.events = events;
  epoll_event ev{};
  ev.events = events;
  ev.data.u64 = link.conn;
  epoll_ctl(epoll_, EPOLL_CTL_MOD, link.fd, &ev);
}

size_t ServerLoop::PauseBytes() const {
  return queuedTotal_ > config_.outputBound / 2 ? config_.outputPauseBytes / 16
                                                 : config_.outputPauseBytes;
}

void ServerLoop::Hold(Link& link, bool held) {
  if (link.paused == held) return;
  link.paused = held;
  server_.SetNow(ServerNowMs());
  server_.HoldLink(link.conn, held);
  Watch(link);
}

void ServerLoop::EnforceOutputBound() {
  // Rare (only when many links do not read), so a walk over them is fine.
  while (queuedTotal_ > config_.outputBound) {
    Link* largest = LargestHolder(
        links_, [](const Link& l) { return l.closing ? 0 : l.queued; });
    if (!largest) return;
    SERVER_LOG("conn %llu: queued output of all links above %zu bytes; its "
               "%zu bytes unread by the client, disconnected",
               (unsigned long long)largest->conn, config_.outputBound,
               largest->queued);
    Close(*largest);
  }
}

void ServerLoop::Close(Link& link) {
  if (link.closing) return;
  link.closing = true;
  queuedTotal_ -= link.queued;
  link.queued = 0;
  closing_.push_back(link.conn);
}

void ServerLoop::Read(Link& link) {
  uint8_t buffer[16384];
  size_t budget = config_.readBudgetBytes;
  while (budget > 0 && !link.closing) {
    // Output first: a link whose replies pile up is not read until they
    // drain, so its input waits in the socket, not in memory.
    std::vector<uint8_t>* out = server_.Outgoing(link.conn);
    if (out && out->size() >= PauseBytes()) {
      if (out->size() < config_.outputPauseBytes)
        SERVER_LOG("conn %llu: queued output of all links above %zu bytes; "
                   "not read until its %zu bytes drain",
                   (unsigned long long)link.conn, config_.outputBound / 2,
                   out->size());
      else
        SERVER_LOG("conn %llu: client reads its replies slower than it "
                   "asks; not read until its %zu bytes drain",
                   (unsigned long long)link.conn, out->size());
      Hold(link, true);
      return;
    }
    const size_t asked = std::min(sizeof buffer, budget);
    ssize_t n = recv(link.fd, buffer, asked, 0);
    if (n > 0) {
      budget -= size_t(n);
      server_.SetNow(ServerNowMs());
      if (!server_.Feed(link.conn, buffer, size_t(n))) {
        Close(link);
        return;
      }
      // The replies go out at once, and what stays queued counts in the
      // total before the next read: one read's replies are the most a link
      // adds past the bounds.
      Flush(link);
      // A short read took all the socket held: the link is watched level-
      // triggered, so what comes later wakes the loop again, and the recv
      // that would only answer EAGAIN is saved.
      if (size_t(n) < asked) return;
      continue;
    }
    if (n == 0) {
      Close(link);
      return;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      SERVER_LOG("conn %llu: recv: %s", (unsigned long long)link.conn,
                 strerror(errno));
      Close(link);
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
    if (!link.closing)
      SERVER_LOG("conn %llu: send: %s", (unsigned long long)link.conn,
                 strerror(errno));
    Close(link);
    return;
  }
  out->erase(out->begin(), out->begin() + long(sent));
  if (link.closing) return;
  queuedTotal_ = queuedTotal_ - link.queued + out->size();
  link.queued = out->size();
  if (out->size() > config_.outputDropBytes) {
    SERVER_LOG("conn %llu: client does not read (%zu bytes queued); "
               "disconnected",
               (unsigned long long)link.conn, out->size());
    Close(link);
    return;
  }
  if (queuedTotal_ > config_.outputBound) {
    EnforceOutputBound();
    if (link.closing) return;
  }
  if (link.paused && out->size() < PauseBytes() / 2) Hold(link, false);
  else Watch(link);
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
  it->second.closing = true;
  Flush(it->second);
  queuedTotal_ -= it->second.queued;
  epoll_ctl(epoll_, EPOLL_CTL_DEL, it->second.fd, nullptr);
  close(it->second.fd);
  links_.erase(it);
  server_.Closed(conn);
}

void ServerLoop::CloseQueued() {
  // Closing a link can queue output for others (the table hears of it) and
  // the server can end links of its own; both are handled here.
  for (int round = 0; round < 4; ++round) {
    std::vector<ConnId> closing;
    closing.swap(closing_);
    for (ConnId conn : server_.TakeClosing()) closing.push_back(conn);
    if (closing.empty()) break;
    for (ConnId conn : closing) CloseLink(conn);
    FlushDirty();
  }
}

void ServerLoop::Run() {
  epoll_event events[256];
  while (!stop_) {
    uint64_t now = ServerNowMs();
    if (acceptPaused_ && now >= acceptResumeAt_) ResumeAccept(now);
    uint64_t next = server_.Tick(now);
    FlushDirty();
    CloseQueued();
    if (acceptPaused_ && (!next || acceptResumeAt_ < next))
      next = acceptResumeAt_;
    int timeout = -1;
    if (next)
      timeout = next <= now ? 0 : int(std::min<uint64_t>(next - now, 1000));
    // Log lines of the pass go out once, before the loop may sleep.
    ServerLog::Instance().Flush();
    int n = epoll_wait(epoll_, events, 256, timeout);
    if (n < 0 && errno != EINTR) {
      SERVER_LOG("epoll_wait: %s", strerror(errno));
      break;
    }
    for (int i = 0; i < n; ++i) {
      uint64_t tag = events[i].data.u64;
      if (tag == kListenTag) {
        if (!acceptPaused_) Accept(ServerNowMs());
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
      Link& link = it->second;
      const uint32_t got = events[i].events;
      if (got & EPOLLOUT) Flush(link);
      if (link.paused) {
        // Not read; a link that fails or hangs up is closed all the same.
        if (got & (EPOLLHUP | EPOLLERR)) Close(link);
        continue;
      }
      if (got & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) Read(link);
    }
    FlushDirty();
    CloseQueued();
  }
  ServerLog::Instance().Flush();
}
