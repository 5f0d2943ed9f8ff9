// Runs the game server (its logic and its epoll loop) on a thread of the
// test process, listening on a free loopback port.
#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/QefKeySettings.h"
#include "peers/server/AccountStore.h"
#include "peers/server/GameServer.h"
#include "peers/server/ServerConfig.h"
#include "peers/server/ServerLoop.h"

class ServerHarness {
 public:
  // Settings for tests: no waiting anywhere, bots think 0 ms.
  static ServerConfig FastConfig() {
    ServerConfig c;
    c.port = 0;
    c.tables = 4;
    c.botThinkMs = 0;
    c.playStartDelayMs = 0;
    c.dealWaitMs = 5000;
    c.nextHandDelayMs = 0;
    c.turnGraceMs = 60000;
    c.changeTableIntervalMs = 0;
    c.seed = 12345;
    return c;
  }

  explicit ServerHarness(const ServerConfig& config) : config_(config) {}
  ~ServerHarness() { Stop(); }

  bool Start() {
    if (!accounts_.Open(config_.dataFolder)) return false;
    server_ = std::make_unique<GameServer>(
        config_, accounts_, QefGameChannelKeys().entry[kQefGameChannelKeyEntry]);
    loop_ = std::make_unique<ServerLoop>(*server_);
    if (!loop_->Listen("127.0.0.1", 0)) return false;
    thread_ = std::thread([this] { loop_->Run(); });
    return true;
  }

  void Stop() {
    if (loop_) loop_->Stop();
    if (thread_.joinable()) thread_.join();
    loop_.reset();
    server_.reset();
    accounts_.Close();
  }

  uint16_t Port() const { return loop_->Port(); }
  AccountStore& Accounts() { return accounts_; }
  // A user's silver as the store holds it (-1: no account). The store is
  // safe to read beside the server's thread.
  int64_t SilverOf(int32_t userId) {
    Account a;
    return accounts_.Find(userId, &a) ? a.silver : -1;
  }
  // The silver of users first .. first + 3.
  std::vector<int64_t> SilverOfFour(int32_t first) {
    std::vector<int64_t> out;
    for (int32_t u = first; u < first + 4; ++u) out.push_back(SilverOf(u));
    return out;
  }
  ServerConfig& Config() { return config_; }

 private:
  ServerConfig config_;
  AccountStore accounts_;
  std::unique_ptr<GameServer> server_;
  std::unique_ptr<ServerLoop> loop_;
  std::thread thread_;
};
