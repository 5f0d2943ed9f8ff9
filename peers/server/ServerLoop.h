// The epoll event loop of hwmb-server: one listening socket, every client
// link non-blocking in one loop, the tables' timers as the loop's time-out.
// Linux only.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "peers/server/GameServer.h"

class ServerLoop {
 public:
  explicit ServerLoop(GameServer& server);
  ~ServerLoop();

  // Binds and listens; false with a log line. Port 0 picks a free port.
  bool Listen(const std::string& address, uint16_t port);
  uint16_t Port() const { return port_; }

  // Runs until Stop (from a signal handler or another thread); a Stop that
  // comes first makes Run return at once.
  void Run();
  void Stop();

 private:
  struct Link {
    int fd = -1;
    ConnId conn = 0;
    bool wantWrite = false;
  };
  void Accept();
  void Read(Link& link);
  void Flush(Link& link);
  void CloseLink(ConnId conn);
  void FlushDirty();

  GameServer& server_;
  int epoll_ = -1;
  int listen_ = -1;
  int wake_ = -1;  // eventfd that Stop writes
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};  // Stop may come before Run starts
  std::map<ConnId, Link> links_;
  std::vector<ConnId> closing_;
};

// Milliseconds of a steady clock.
uint64_t ServerNowMs();
