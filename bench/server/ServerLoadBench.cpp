// Load of the stand-in game server: N bot-only tables playing a fixed
// number of hands (bot think time 0), and M loopback connections that each
// check the version and enter a table. Reports hands per second, requests
// per second and the 99th-percentile reply time.
#include <benchmark/benchmark.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "client/GameProtocol.h"
#include "net/QefKeySettings.h"
#include "peers/server/AccountStore.h"
#include "peers/server/GameServer.h"
#include "peers/server/ServerLog.h"
#include "peers/server/ServerLoop.h"
#include "tests/server/ServerHarness.h"
#include "tests/server/TestClient.h"

namespace {

using Clock = std::chrono::steady_clock;

const uint8_t* Key() {
  return QefGameChannelKeys().entry[kQefGameChannelKeyEntry];
}

ServerConfig BenchConfig(int tables) {
  ServerConfig c = ServerHarness::FastConfig();
  c.tables = tables;
  c.dealWaitMs = 0;
  c.seed = 7;
  return c;
}

// N tables of four bots each play `hands` hands.
void BM_BotTables(benchmark::State& state) {
  ServerLog::Instance().SetEnabled(false);
  const int tables = int(state.range(0));
  const int handsPerTable = 3;
  uint64_t hands = 0;
  for (auto _ : state) {
    ServerConfig config = BenchConfig(tables);
    config.botOnlyTables = true;
    AccountStore accounts;
    accounts.Open("");
    GameServer server(config, accounts, Key());
    uint64_t now = 1;
    const uint64_t target = uint64_t(tables) * handsPerTable;
    while (server.HandsFinished() < target) {
      server.Tick(now);
      now += 1;
    }
    hands += server.HandsFinished();
  }
  state.counters["hands/s"] =
      benchmark::Counter(double(hands), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BotTables)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// M connections, each: greeting, version check, table entry; all in flight
// at once, every reply timed from its request.
void BM_Connections(benchmark::State& state) {
  ServerLog::Instance().SetEnabled(false);
  const int m = int(state.range(0));
  ServerConfig config = BenchConfig(m / 4 + 2);
  config.botsPerTable = 0;
  AccountStore accounts;
  accounts.Open("");
  GameServer server(config, accounts, Key());
  ServerLoop loop(server);
  loop.Listen("127.0.0.1", 0);
  std::thread thread([&loop] { loop.Run(); });

  std::vector<double> latencies;
  uint64_t requests = 0;
  int32_t nextUser = 1;
  for (auto _ : state) {
    std::vector<std::unique_ptr<TestClient>> clients;
    for (int i = 0; i < m; ++i) {
      clients.push_back(std::make_unique<TestClient>());
      clients.back()->Connect(loop.Port());
    }
    for (int step = 0; step < 2; ++step) {
      std::vector<int32_t> serials(size_t(m), 0);
      std::vector<Clock::time_point> sent(static_cast<size_t>(m));
      for (int i = 0; i < m; ++i) {
        sent[size_t(i)] = Clock::now();
        if (step == 0) {
          serials[size_t(i)] =
              clients[size_t(i)]->Send(kReqCheckVersion, nullptr, 0, true);
        } else {
          auto login = TestClient::LoginBody(nextUser++, 1 + i / 4, i % 4);
          serials[size_t(i)] = clients[size_t(i)]->Send(
              kReqEnterTable, login.data(), login.size(), true);
        }
      }
      int open = m;
      std::vector<bool> done(size_t(m), false);
      auto deadline = Clock::now() + std::chrono::seconds(30);
      while (open > 0 && Clock::now() < deadline) {
        std::vector<pollfd> fds;
        std::vector<int> index;
        for (int i = 0; i < m; ++i)
          if (!done[size_t(i)] && clients[size_t(i)]->Connected()) {
            fds.push_back({clients[size_t(i)]->Fd(), POLLIN, 0});
            index.push_back(i);
          }
        if (fds.empty()) break;
        if (poll(fds.data(), fds.size(), 100) <= 0) continue;
        for (size_t k = 0; k < fds.size(); ++k) {
          if (!(fds[k].revents & POLLIN)) continue;
          int i = index[k];
          TestClient& c = *clients[size_t(i)];
          c.Pump(0);
          TestMessage reply;
          if (c.TakeReply(serials[size_t(i)], &reply)) {
            done[size_t(i)] = true;
            --open;
            ++requests;
            latencies.push_back(std::chrono::duration<double, std::milli>(
                                    Clock::now() - sent[size_t(i)])
                                    .count());
          }
        }
      }
      if (open > 0) state.SkipWithError("replies missing");
    }
    clients.clear();
    // Let the server see the closes before the next round.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  loop.Stop();
  thread.join();
  std::sort(latencies.begin(), latencies.end());
  double p99 = latencies.empty()
                   ? 0
                   : latencies[std::min(latencies.size() - 1,
                                        size_t(double(latencies.size()) * 0.99))];
  state.counters["requests/s"] =
      benchmark::Counter(double(requests), benchmark::Counter::kIsRate);
  state.counters["p99_ms"] = p99;
}
BENCHMARK(BM_Connections)->Arg(10)->Arg(100)->Arg(1000)->Arg(3000)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
