// Load of the stand-in game server: N bot-only tables playing a fixed
// number of hands (bot think time 0); M loopback connections that each
// check the version and enter a table, all at once (burst); and the steady
// rate of N links sending one request a second each, against the server
// program (BM_SteadyRate). Reports hands per second, requests per second
// and the reply-time percentiles.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <csignal>
#include <time.h>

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
#include "tests/server/ServerProcess.h"
#include "tests/server/TestClient.h"

namespace {

using Clock = std::chrono::steady_clock;

const uint8_t* Key() {
  return QefGameChannelKeys().entry[kQefGameChannelKeyEntry];
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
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
  // Hands per second of this thread's own processor time: the figure of
  // one core, whatever else runs on the machine.
  const double cpuStart = ThreadCpuSeconds();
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
  const double cpu = ThreadCpuSeconds() - cpuStart;
  state.counters["hands_per_cpu_s"] = cpu > 0 ? double(hands) / cpu : 0.0;
}
BENCHMARK(BM_BotTables)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// Requests through the server's logic alone (no sockets): one link's
// greeting, then batches of version checks that want replies, fed as they
// would arrive; the replies are taken. Shows the cost of a request: frame
// checks, decoding, handling, encoding the reply.
void BM_RequestPipeline(benchmark::State& state) {
  ServerLog::Instance().SetEnabled(false);
  ServerConfig config = BenchConfig(1);
  AccountStore accounts;
  accounts.Open("");
  GameServer server(config, accounts, Key());
  ConnId conn = server.Open("bench");
  TestClient encoder;  // used only to make frames
  std::vector<uint8_t> greeting;
  QefAppendGreeting(reinterpret_cast<const uint8_t*>(kQefGameGreeting),
                    kQefGameGreetingLength, greeting);
  server.Feed(conn, greeting.data(), greeting.size());
  std::vector<uint8_t> batch;
  const int perBatch = 256;
  for (int i = 0; i < perBatch; ++i) {
    std::vector<uint8_t> f =
        encoder.RequestFrames(kReqCheckVersion, nullptr, 0, true);
    batch.insert(batch.end(), f.begin(), f.end());
  }
  uint64_t requests = 0;
  for (auto _ : state) {
    if (!server.Feed(conn, batch.data(), batch.size())) {
      state.SkipWithError("link broken");
      break;
    }
    server.Outgoing(conn)->clear();
    server.TakeDirty();
    requests += perBatch;
  }
  state.counters["requests/s"] =
      benchmark::Counter(double(requests), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RequestPipeline)->UseRealTime();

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

// Drives `links` links at one request a second each for `seconds`, spread
// evenly over the second (link i at start + i/N s): send(i) sends link i's
// request, read(i) reads what link i received and answers true when its
// reply is complete; between() runs once a pass. Each reply is timed from
// its request; a link whose reply is still out when it is due again counts
// as late and skips that request.
template <typename Send, typename Read, typename Between>
void DriveSteadyRate(int links, int seconds, const std::vector<int>& fds,
                     Send send, Read read, Between between,
                     std::vector<double>* latencies, uint64_t* late) {
  int ep = epoll_create1(EPOLL_CLOEXEC);
  for (int i = 0; i < links; ++i) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u32 = uint32_t(i);
    epoll_ctl(ep, EPOLL_CTL_ADD, fds[size_t(i)], &ev);
  }
  std::vector<bool> pending(size_t(links), false);
  std::vector<Clock::time_point> sentAt(static_cast<size_t>(links));
  const auto start = Clock::now();
  const auto stop = start + std::chrono::seconds(seconds);
  std::vector<Clock::time_point> due(static_cast<size_t>(links));
  for (int i = 0; i < links; ++i)
    due[size_t(i)] = start + std::chrono::microseconds(int64_t(i) * 1000000 / links);
  size_t nextLink = 0;  // links come due in index order, round after round
  std::vector<epoll_event> events(1024);
  while (Clock::now() < stop) {
    auto now = Clock::now();
    for (int guard = 0; guard < links && due[nextLink] <= now; ++guard) {
      if (pending[nextLink]) ++*late;  // the last reply is still out
      else {
        sentAt[nextLink] = Clock::now();
        pending[nextLink] = send(nextLink);
      }
      due[nextLink] += std::chrono::seconds(1);
      nextLink = (nextLink + 1) % size_t(links);
    }
    between();
    // Until the next link is due, rounded up to whole milliseconds so the
    // client does not spin.
    auto waitUs = std::chrono::duration_cast<std::chrono::microseconds>(
                      due[nextLink] - Clock::now()).count();
    int n = epoll_wait(ep, events.data(), int(events.size()),
                       int(std::clamp<int64_t>((waitUs + 999) / 1000, 0, 10)));
    for (int k = 0; k < n; ++k) {
      size_t i = events[size_t(k)].data.u32;
      if (read(i) && pending[i]) {
        latencies->push_back(std::chrono::duration<double, std::milli>(
                                 Clock::now() - sentAt[i]).count());
        pending[i] = false;
      }
    }
  }
  close(ep);
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(double(v.size()) * q))];
}

// The baseline: a bare epoll echo server in a child process of its own
// (as the game server is), which sends back whatever it reads.
pid_t StartEchoServer(uint16_t* port) {
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  int one = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listener, 4096) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    close(listener);
    return -1;
  }
  *port = ntohs(addr.sin_port);
  pid_t pid = fork();
  if (pid != 0) {
    close(listener);
    return pid;
  }
  // The parent's links must not stay open in the child: the game server
  // would never see them closed.
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  for (int fd = 3; fd < int(std::min<rlim_t>(limit.rlim_cur, 1 << 20)); ++fd) {
    if (fd != listener) close(fd);
  }
  int ep = epoll_create1(0);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = listener;
  epoll_ctl(ep, EPOLL_CTL_ADD, listener, &ev);
  epoll_event events[256];
  uint8_t buffer[16384];
  for (;;) {
    int n = epoll_wait(ep, events, 256, -1);
    for (int k = 0; k < n; ++k) {
      const int fd = events[k].data.fd;
      if (fd == listener) {
        int c;
        while ((c = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK)) >= 0) {
          setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
          epoll_event cev{};
          cev.events = EPOLLIN;
          cev.data.fd = c;
          epoll_ctl(ep, EPOLL_CTL_ADD, c, &cev);
        }
        continue;
      }
      ssize_t got = recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) {
        if (got == 0 || (errno != EAGAIN && errno != EINTR)) close(fd);
        continue;
      }
      // Small messages: the socket takes them whole.
      if (send(fd, buffer, size_t(got), MSG_NOSIGNAL) < 0) close(fd);
    }
  }
}

// The echo server's links: plain sockets (the test client's link without
// its greeting), and what each has received of its echo so far.
struct EchoLinks {
  pid_t pid = -1;
  uint16_t port = 0;
  std::vector<std::unique_ptr<TestClient>> clients;
  std::vector<int> fds;
  std::vector<size_t> received;

  bool Start() {
    pid = StartEchoServer(&port);
    return pid > 0;
  }
  bool Connect(int links) {
    for (int i = 0; i < links; ++i) {
      clients.push_back(std::make_unique<TestClient>());
      if (!clients.back()->Connect(port, false)) return false;
      fds.push_back(clients.back()->Fd());
    }
    received.assign(size_t(links), 0);
    return true;
  }
  void Close() {
    clients.clear();
    fds.clear();
  }
  // The echo's reply times at the links and rate, with messages of the
  // request's size.
  void Drive(int links, int seconds, size_t messageBytes, std::vector<double>* latencies) {
    const std::vector<uint8_t> message(messageBytes, 0x5a);
    uint64_t late = 0;
    DriveSteadyRate(
        links, seconds, fds,
        [&](size_t i) {
          return send(fds[i], message.data(), message.size(),
                      MSG_NOSIGNAL | MSG_DONTWAIT) == ssize_t(message.size());
        },
        [&](size_t i) {
          uint8_t buffer[4096];
          ssize_t n;
          while ((n = recv(fds[i], buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
            received[i] += size_t(n);
          if (received[i] < messageBytes) return false;
          received[i] -= messageBytes;
          return true;
        },
        [] {}, latencies, &late);
    // What an echo still out at the round's end brings is not counted.
    Drain();
  }
  void Drain() {
    for (size_t i = 0; i < fds.size(); ++i) {
      uint8_t buffer[4096];
      while (recv(fds[i], buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
      }
      received[i] = 0;
    }
  }
  ~EchoLinks() {
    Close();
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Steady rate: the real hwmb-server program in its own process (so that
// ten thousand links fit the descriptor limits of both sides), and N links
// that each send one request a second, spread evenly over the second; each
// reply is timed from its request by its serial. With tables, each link
// first takes a seat at a table of its own where three bots play, so the
// tables' hands and notifications run beside the requests. With a flooder,
// one more link sits at a table where a hand runs and pipelines 30,000
// requests for its card block (replies of 8 KiB) without reading one; the
// server's peak memory growth is reported beside the others' times.
// The baseline is a bare epoll echo server (StartEchoServer) at the same
// links and rate, open beside the game server for the whole run. The two
// are driven in turns of a few seconds each (server then echo, then echo
// then server, and so on, so that a load that drifts over the run weighs
// on both alike); each turn gives a p99, and the figures are the medians
// of each side's turns and their ratio (p99_vs_echo), so one turn that a
// neighbour's burst hit does not decide the result.
void BM_SteadyRate(benchmark::State& state) {
  const int links = int(state.range(0));
  const bool tables = state.range(1) != 0;
  const bool flooder = state.range(2) != 0;
  const int pairs = 7;
  const int turnSeconds = 2;
  // Bots sit only where a link enters (the tables, the flooder's table).
  std::vector<std::string> args = {"--bots", "3", "--tables", "1",
                                   "--next-hand-ms", "0"};
  if (tables)
    args.insert(args.end(), {"--bot-think-ms", "100", "--play-start-ms", "0",
                             "--deal-wait-ms", "0", "--turn-grace-ms", "0"});
  std::vector<double> latencies, echo;
  std::vector<double> serverP99s, echoP99s, ratios;
  uint64_t late = 0;
  for (auto _ : state) {
    // The echo server first, so that its process holds none of the links.
    EchoLinks echoLinks;
    if (!echoLinks.Start()) {
      state.SkipWithError("echo baseline failed");
      return;
    }
    ServerProcess server;
    if (!server.Start(args)) {
      state.SkipWithError("server did not start");
      return;
    }
    std::vector<std::unique_ptr<TestClient>> clients;
    std::vector<int> fds;
    auto connectLinks = [&] {
      for (int i = 0; i < links; ++i) {
        auto c = std::make_unique<TestClient>();
        if (!c->Connect(server.port)) return false;
        if (tables) {
          auto login = TestClient::LoginBody(100000 + i, 1 + i, 0);
          TestMessage reply;
          if (!c->Request(kReqEnterTable, login.data(), login.size(), true,
                          &reply))
            return false;
        }
        fds.push_back(c->Fd());
        clients.push_back(std::move(c));
      }
      return true;
    };
    if (!connectLinks()) {
      state.SkipWithError("connect or table entry failed");
      return;
    }
    TestClient flood;
    std::vector<uint8_t> floodBytes;
    size_t floodSent = 0;
    if (flooder) {
      // Its own table (past the links' tables); ready, so the hand starts.
      auto login = TestClient::LoginBody(99999, links + 2, 0);
      TestMessage reply, started;
      if (!flood.Connect(server.port) ||
          !flood.Request(kReqEnterTable, login.data(), login.size(), true,
                         &reply) ||
          !flood.Request(kReqReady, nullptr, 0, true, &reply) ||
          !flood.WaitNotify(kNtfGameStarted, &started)) {
        state.SkipWithError("flooder could not sit down");
        return;
      }
      for (int i = 0; i < 30000; ++i) {
        std::vector<uint8_t> f =
            flood.RequestFrames(kReqCardBlock, nullptr, 0, true);
        floodBytes.insert(floodBytes.end(), f.begin(), f.end());
      }
    }
    const size_t requestBytes =
        clients[0]->RequestFrames(kReqQueryGameRunning, nullptr, 0, true).size();
    // Both sets of links open at once when this process may hold them;
    // else each turn opens its own set and the other's is closed (only
    // links without tables: a link at a table keeps its seat).
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    const bool bothOpen = rlim_t(2 * links + 256) <= limit.rlim_cur;
    if (!bothOpen && tables) {
      state.SkipWithError("too many links at tables for two sets of descriptors");
      return;
    }
    if (bothOpen && !echoLinks.Connect(links)) {
      state.SkipWithError("echo baseline failed");
      return;
    }
    const long residentBefore = server.PeakResidentKiB();
    std::vector<int32_t> serials(size_t(links), 0);
    bool failed = false;
    auto serverTurn = [&] {
      if (clients.empty() && !connectLinks()) {
        failed = true;
        return 0.0;
      }
      std::vector<double> turn;
      DriveSteadyRate(
          links, turnSeconds, fds,
          [&](size_t i) {
            serials[i] = clients[i]->Send(kReqQueryGameRunning, nullptr, 0, true);
            return serials[i] != 0;
          },
          [&](size_t i) {
            TestClient& c = *clients[i];
            c.Pump(0);
            c.Pending().clear();
            TestMessage reply;
            return serials[i] && c.TakeReply(serials[i], &reply);
          },
          [&] {
            if (floodSent < floodBytes.size())
              floodSent += flood.SendFor(floodBytes.data() + floodSent,
                                         floodBytes.size() - floodSent, 0);
          },
          &turn, &late);
      // A reply still out at the turn's end belongs to no turn.
      for (size_t i = 0; i < size_t(links); ++i) serials[i] = 0;
      if (!bothOpen) {
        clients.clear();
        fds.clear();
      }
      latencies.insert(latencies.end(), turn.begin(), turn.end());
      return Percentile(turn, 0.99);
    };
    auto echoTurn = [&] {
      if (echoLinks.clients.empty() && !echoLinks.Connect(links)) {
        failed = true;
        return 0.0;
      }
      std::vector<double> turn;
      echoLinks.Drive(links, turnSeconds, requestBytes, &turn);
      if (!bothOpen) echoLinks.Close();
      echo.insert(echo.end(), turn.begin(), turn.end());
      return Percentile(turn, 0.99);
    };
    if (!bothOpen) {
      clients.clear();
      fds.clear();
    }
    for (int k = 0; k < pairs && !failed; ++k) {
      double sp, ep;
      if (k % 2 == 0) {
        sp = serverTurn();
        ep = echoTurn();
      } else {
        ep = echoTurn();
        sp = serverTurn();
      }
      serverP99s.push_back(sp);
      echoP99s.push_back(ep);
      if (ep > 0) ratios.push_back(sp / ep);
    }
    if (failed) {
      state.SkipWithError("links could not be opened again");
      return;
    }
    state.counters["server_MiB_grown"] =
        double(server.PeakResidentKiB() - residentBefore) / 1024.0;
    if (flooder)
      state.counters["flood_MiB_taken"] = double(floodSent) / (1 << 20);
    clients.clear();
    server.Stop();
  }
  const double p99 = Median(serverP99s), echoP99 = Median(echoP99s);
  state.counters["p50_ms"] = Percentile(latencies, 0.50);
  state.counters["p99_ms"] = p99;
  state.counters["echo_p50_ms"] = Percentile(echo, 0.50);
  state.counters["echo_p99_ms"] = echoP99;
  // The target: at most 1.5. The ratio of the two medians: a turn that a
  // neighbour's burst hit moves neither median much, where it moves its
  // pair's ratio a lot. The spread of the pairs' ratios says how far the
  // machine's load moved the single turns.
  state.counters["p99_vs_echo"] = echoP99 > 0 ? p99 / echoP99 : 0.0;
  if (!ratios.empty()) {
    state.counters["p99_vs_echo_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["p99_vs_echo_max"] = *std::max_element(ratios.begin(), ratios.end());
  }
  state.counters["max_ms"] =
      latencies.empty() ? 0.0 : *std::max_element(latencies.begin(), latencies.end());
  state.counters["replies"] = double(latencies.size());
  state.counters["late"] = double(late);
}
BENCHMARK(BM_SteadyRate)
    ->Args({1000, 0, 0})->Args({3000, 0, 0})->Args({10000, 0, 0})
    ->Args({1000, 1, 0})->Args({1000, 0, 1})
    ->ArgNames({"links", "tables", "flooder"})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
