// The epoll event loop of hwmb-server: one listening socket, every client
// link non-blocking in one loop, the server's next deadline as the loop's
// time-out. Linux only.
//
// Bounds that hold whatever a client sends:
//  - a link whose queued output passes the pause bound is not read again
//    until the output drains below half of it; past the drop bound it is
//    closed, so a client that sends and never reads holds at most that;
//  - the queued output of all links together has a bound too: above half
//    of it, links that hold more than a sixteenth of the pause bound are not
//    read (the ones holding the most, as a client that reads keeps its queue
//    short); above it, the links holding the most are closed with a log
//    line until the total is back under it;
//  - one read event takes at most the read budget of bytes from a link
//    before the other links are served (the rest is read on the next pass);
//  - when accept fails for want of descriptors or memory, the listener is
//    left alone for a while (one log line per episode) instead of spinning.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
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
    uint32_t events = 0;   // what epoll watches now
    bool paused = false;   // not read: its output is above the pause bound
    bool closing = false;  // on its way out: no further bound checks
    size_t queued = 0;     // its output as counted in queuedTotal_
  };
  // Output a link may hold before it is no longer read: lower while the
  // total across links is above half its bound.
  size_t PauseBytes() const;
  void Hold(Link& link, bool held);
  // Closes the links that hold the most output while the total is above
  // its bound.
  void EnforceOutputBound();
  void Accept(uint64_t now);
  void PauseAccept(uint64_t now, int error);
  void ResumeAccept(uint64_t now);
  void Read(Link& link);
  void Flush(Link& link);
  void Watch(Link& link);
  void Close(Link& link);  // marks it and queues it for CloseLink
  void CloseLink(ConnId conn);
  void FlushDirty();
  void CloseQueued();

  GameServer& server_;
  const ServerConfig& config_;
  int epoll_ = -1;
  int listen_ = -1;
  int wake_ = -1;  // eventfd that Stop writes
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};  // Stop may come before Run starts
  std::unordered_map<ConnId, Link> links_;
  std::vector<ConnId> closing_;
  size_t queuedTotal_ = 0;  // output queued across links, closing ones aside
  // Accept back-off: the listener is out of epoll until acceptResumeAt_.
  bool acceptPaused_ = false;
  uint64_t acceptResumeAt_ = 0;
  uint64_t acceptBackoffMs_ = 0;
  uint64_t acceptEpisodeStart_ = 0;  // 0: accepting normally
  uint64_t acceptRefusals_ = 0;
};

// Milliseconds of a steady clock.
uint64_t ServerNowMs();
