// The hwmb-server program under clients that abuse it, each case on
// loopback against the real program: a client that sends and never reads,
// a client that pipelines thousands of requests, links that go silent or
// trickle a message byte by byte, and a process that runs out of
// descriptors. In every case the other clients keep being served.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "client/GameProtocol.h"
#include "rules/HandRecords.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/TestClient.h"

namespace {

using Clock = std::chrono::steady_clock;

// Lines of the log that contain the text.
int CountLines(const std::string& log, const std::string& text) {
  int n = 0;
  for (size_t at = log.find(text); at != std::string::npos;
       at = log.find(text, at + 1))
    ++n;
  return n;
}

// The server's connection number of a client, from its "connected from"
// line.
std::string ConnOf(const std::string& log, uint16_t localPort) {
  std::smatch m;
  std::regex line("conn ([0-9]+): connected from 127\\.0\\.0\\.1:" +
                  std::to_string(localPort) + "\n");
  return std::regex_search(log, m, line) ? m[1].str() : "";
}

class ServerAbuseTest : public ::testing::Test {
 protected:
  // Waits until the server's log holds the text (its lines go out once a
  // pass of its loop); answers the log.
  std::string WaitForLog(const std::string& text, int timeoutMs = 20000) {
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string log = ReadWholeFile(log_);
    while (log.find(text) == std::string::npos && Clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      log = ReadWholeFile(log_);
    }
    return log;
  }
  // A client at its own table with three bots whose hand runs, so that
  // each of its requests for the card block has a reply of some 8 KiB.
  void SeatAtRunningHand(TestClient& c, int32_t userId, int32_t tableId) {
    ASSERT_TRUE(c.Connect(server_.port));
    TestMessage reply;
    auto login = TestClient::LoginBody(userId, tableId, 0);
    ASSERT_TRUE(c.Request(kReqEnterTable, login.data(), login.size(), true,
                          &reply));
    ASSERT_TRUE(c.Request(kReqReady, nullptr, 0, true, &reply));
    TestMessage started;
    ASSERT_TRUE(c.WaitNotify(kNtfGameStarted, &started));
    ASSERT_TRUE(c.Request(kReqCardBlock, nullptr, 0, true, &reply));
    ASSERT_EQ(reply.data.size(), sizeof(CardBlock));
  }
  static std::vector<uint8_t> CardBlockFlood(TestClient& c, int requests) {
    std::vector<uint8_t> flood;
    for (int i = 0; i < requests; ++i) {
      std::vector<uint8_t> f = c.RequestFrames(kReqCardBlock, nullptr, 0, true);
      flood.insert(flood.end(), f.begin(), f.end());
    }
    return flood;
  }

  void StartServer(std::vector<std::string> args, int descriptorLimit = 0) {
    folder_ = guard_.Hold(MakeOwnTempFolder("hwmb-abuse"));
    log_ = folder_ + "/server.log";
    args.insert(args.end(), {"--data", folder_ + "/data", "--log", log_});
    ASSERT_TRUE(server_.Start(args, descriptorLimit));
  }
  std::string StopAndReadLog() {
    server_.Stop();
    return ReadWholeFile(log_);
  }

  TestFolderGuard guard_;  // declared first: removed after the server stops
  ServerProcess server_;
  std::string folder_;
  std::string log_;
};

TEST_F(ServerAbuseTest, AClientThatNeverReadsHoldsNoMoreThanTheOutputBound) {
  StartServer({"--bots", "3", "--next-hand-ms", "0"});
  TestClient other;
  ASSERT_TRUE(other.Connect(server_.port));
  TestMessage reply;
  ASSERT_TRUE(other.Request(kReqCheckVersion, nullptr, 0, true, &reply));

  // The flooder sits at a table whose hand runs, so that each of its
  // requests for the card block has a reply of some 8 KiB.
  TestClient flooder;
  ASSERT_TRUE(flooder.Connect(server_.port));
  auto login = TestClient::LoginBody(6001, 1, 0);
  ASSERT_TRUE(flooder.Request(kReqEnterTable, login.data(), login.size(), true,
                              &reply));
  ASSERT_TRUE(flooder.Request(kReqReady, nullptr, 0, true, &reply));
  TestMessage started;
  ASSERT_TRUE(flooder.WaitNotify(kNtfGameStarted, &started));
  ASSERT_TRUE(flooder.Request(kReqCardBlock, nullptr, 0, true, &reply));
  ASSERT_EQ(reply.data.size(), sizeof(CardBlock));
  const long before = server_.PeakResidentKiB();

  // 30,000 of them (some 250 MB of replies), and not one byte read back.
  std::vector<uint8_t> flood;
  for (int i = 0; i < 30000; ++i) {
    std::vector<uint8_t> f =
        flooder.RequestFrames(kReqCardBlock, nullptr, 0, true);
    flood.insert(flood.end(), f.begin(), f.end());
  }
  size_t sent = 0;
  auto end = Clock::now() + std::chrono::seconds(3);
  while (sent < flood.size() && Clock::now() < end) {
    sent += flooder.SendFor(flood.data() + sent, flood.size() - sent, 100);
    // The other client is answered while the flood goes on.
    ASSERT_TRUE(other.Request(kReqCheckVersion, nullptr, 0, true, &reply));
    EXPECT_EQ(reply.id, kResultOk);
  }
  // The server stopped reading the flooder once its replies piled up: the
  // rest of its requests wait in the socket, not in the server's memory.
  const long grown = server_.PeakResidentKiB() - before;
  EXPECT_LT(grown, 64 * 1024) << "KiB at the peak";
  ASSERT_TRUE(other.Request(kReqCheckVersion, nullptr, 0, true, &reply));
}

TEST_F(ServerAbuseTest, ALinkHeldBackForItsOutputKeepsItsUnfinishedMessage) {
  // Reads of an odd size cut the flood's messages: when the server stops
  // reading the link, a part of a message is in hand.
  StartServer({"--bots", "3", "--next-hand-ms", "0", "--output-pause",
               "65536", "--read-budget", "4099", "--unfinished-timeout-ms",
               "1000"});
  TestClient flooder;
  ASSERT_NO_FATAL_FAILURE(SeatAtRunningHand(flooder, 6001, 1));
  std::vector<uint8_t> flood = CardBlockFlood(flooder, 3000);
  const std::string conn =
      ConnOf(ReadWholeFile(log_), flooder.LocalPort());
  ASSERT_FALSE(conn.empty());
  const std::string held =
      "conn " + conn + ": client reads its replies slower than it asks";
  size_t sent = 0;
  std::string log;
  auto end = Clock::now() + std::chrono::seconds(20);
  do {
    sent += flooder.SendFor(flood.data() + sent, flood.size() - sent, 50);
    log = ReadWholeFile(log_);
  } while (log.find(held) == std::string::npos && Clock::now() < end);
  ASSERT_NE(log.find(held), std::string::npos);

  // A link that begins a message after the flooder was held back, and
  // never ends it, is dropped when its time is up; the flooder's time
  // would have been up before.
  TestClient trickle;
  ASSERT_TRUE(trickle.Connect(server_.port));
  const uint16_t tricklePort = trickle.LocalPort();
  std::vector<uint8_t> half =
      trickle.RequestFrames(kReqCheckVersion, nullptr, 0, true);
  ASSERT_TRUE(trickle.SendRaw(half.data(), half.size() / 2));
  EXPECT_TRUE(trickle.WaitClosed(20000));
  const std::string trickleConn = ConnOf(ReadWholeFile(log_), tricklePort);
  log = WaitForLog("conn " + trickleConn + ": message of");
  ASSERT_NE(log.find("conn " + trickleConn + ": message of"),
            std::string::npos);

  // The flooder then reads: every request of the flood is answered and
  // the link stays.
  while (sent < flood.size()) {
    sent += flooder.SendFor(flood.data() + sent, flood.size() - sent, 50);
    ASSERT_TRUE(flooder.Pump(0));
  }
  TestMessage reply;
  ASSERT_TRUE(flooder.Request(kReqCheckVersion, nullptr, 0, true, &reply,
                              60000));
  EXPECT_EQ(reply.id, kResultOk);
  log = StopAndReadLog();
  EXPECT_EQ(log.find("conn " + conn + ": message of"), std::string::npos);
  EXPECT_EQ(CountLines(log, "conn " + conn + ": disconnected"), 0);
}

TEST_F(ServerAbuseTest, QueuedOutputOfAllLinksHasABound) {
  // Six clients that never read, each held back at 64 KiB of replies,
  // would hold more than the 256 KiB all links may hold together.
  StartServer({"--bots", "3", "--next-hand-ms", "0", "--output-pause",
               "65536", "--output-bound", "262144"});
  TestClient other;
  ASSERT_TRUE(other.Connect(server_.port));
  TestMessage reply;
  ASSERT_TRUE(other.Request(kReqCheckVersion, nullptr, 0, true, &reply));
  constexpr int kFlooders = 6;
  std::vector<std::unique_ptr<TestClient>> flooders;
  std::vector<std::vector<uint8_t>> floods;
  std::vector<std::string> conns;
  for (int i = 0; i < kFlooders; ++i) {
    flooders.push_back(std::make_unique<TestClient>());
    ASSERT_NO_FATAL_FAILURE(SeatAtRunningHand(*flooders.back(), 6001 + i, 1 + i));
    floods.push_back(CardBlockFlood(*flooders.back(), 3000));
    conns.push_back(ConnOf(ReadWholeFile(log_), flooders.back()->LocalPort()));
    ASSERT_FALSE(conns.back().empty());
  }
  // The flooders send and never read until the bound has closed one.
  const std::string closedText = "queued output of all links above 262144 bytes; its";
  std::vector<size_t> sent(kFlooders, 0);
  std::string log;
  auto end = Clock::now() + std::chrono::seconds(30);
  do {
    for (int i = 0; i < kFlooders; ++i)
      if (flooders[i]->Connected() && sent[i] < floods[i].size())
        sent[i] += flooders[i]->SendFor(floods[i].data() + sent[i],
                                        floods[i].size() - sent[i], 20);
    // The other client is answered all the while.
    ASSERT_TRUE(other.Request(kReqCheckVersion, nullptr, 0, true, &reply));
    EXPECT_EQ(reply.id, kResultOk);
    log = ReadWholeFile(log_);
  } while (log.find(closedText) == std::string::npos && Clock::now() < end);
  ASSERT_NE(log.find(closedText), std::string::npos);
  ASSERT_TRUE(other.Request(kReqCheckVersion, nullptr, 0, true, &reply));
  log = StopAndReadLog();
  // Each line of the bound names a flooder.
  int closed = 0;
  for (const std::string& conn : conns)
    closed += CountLines(log, "conn " + conn + ": " + closedText);
  EXPECT_GE(closed, 1);
  EXPECT_EQ(closed, CountLines(log, closedText));
}

TEST_F(ServerAbuseTest, APipeliningClientDoesNotHoldTheLoop) {
  StartServer({"--bots", "0", "--log-requests"});
  TestClient pipeliner, other;
  ASSERT_TRUE(pipeliner.Connect(server_.port));
  ASSERT_TRUE(other.Connect(server_.port));
  TestMessage reply;
  ASSERT_TRUE(other.Request(kReqCheckVersion, nullptr, 0, true, &reply));

  // While the server is stopped, a pipeline of 20,000 requests (they want
  // no reply, so only their handling counts) and then one request of the
  // other client wait in the sockets; the server then finds both ready.
  std::vector<uint8_t> pipeline;
  for (int i = 0; i < 20000; ++i) {
    std::vector<uint8_t> f =
        pipeliner.RequestFrames(kReqCheckVersion, nullptr, 0, false);
    pipeline.insert(pipeline.end(), f.begin(), f.end());
  }
  kill(server_.pid, SIGSTOP);
  size_t sent = pipeliner.SendFor(pipeline.data(), pipeline.size(), 500);
  ASSERT_GT(sent, pipeline.size() / 4);
  const int32_t serial = other.Send(kReqQueryGameRunning, nullptr, 0, true);
  ASSERT_NE(serial, 0);
  kill(server_.pid, SIGCONT);
  sent += pipeliner.SendFor(pipeline.data() + sent, pipeline.size() - sent,
                            10000);
  ASSERT_EQ(sent, pipeline.size());
  auto end = Clock::now() + std::chrono::seconds(10);
  while (!other.TakeReply(serial, &reply) && Clock::now() < end)
    other.Pump(100);
  ASSERT_EQ(reply.serial, serial);
  // The pipeline's end: a request whose reply comes after all of it.
  ASSERT_TRUE(pipeliner.Request(kReqCheckVersion, nullptr, 0, true, &reply,
                                20000));

  // In the order the server handled requests, the other client's came
  // before most of the pipeline.
  std::string log = StopAndReadLog();
  const std::string pipeConn = ConnOf(log, pipeliner.LocalPort());
  const std::string otherConn = ConnOf(log, other.LocalPort());
  ASSERT_FALSE(pipeConn.empty());
  ASSERT_FALSE(otherConn.empty());
  const std::string theirs = "conn " + otherConn + ": request " +
                             std::to_string(kReqQueryGameRunning);
  const size_t at = log.find(theirs);
  ASSERT_NE(at, std::string::npos);
  const std::string pipeLine = "conn " + pipeConn + ": request ";
  EXPECT_EQ(CountLines(log, pipeLine), 20001);
  // What the server had of the pipeline when it went on was far more than
  // it handled before it served the other link.
  const int before = CountLines(log.substr(0, at), pipeLine);
  EXPECT_LT(before, 2000) << "of " << sent << " bytes";
}

TEST_F(ServerAbuseTest, SilentAndTricklingLinksAreClosedAfterTheirTime) {
  StartServer({"--bots", "0", "--idle-timeout-ms", "1500",
               "--unfinished-timeout-ms", "1000"});
  TestClient probe;
  ASSERT_TRUE(probe.Connect(server_.port));
  std::vector<uint8_t> request =
      probe.RequestFrames(kReqCheckVersion, nullptr, 0, true);
  struct Case {
    const char* what;
    int byteEveryMs;   // 0: sends nothing after the greeting
    int messageEveryMs;  // 0: no whole messages
    bool closed;
    const char* logText;
  } cases[] = {
      {"silent after the greeting", 0, 0, true, "no message for 1500 ms"},
      {"one byte every 150 ms", 150, 0, true, "unfinished for 1000 ms"},
      {"a message every 400 ms", 0, 400, false, nullptr},
  };
  std::vector<std::unique_ptr<TestClient>> clients;
  std::vector<uint16_t> ports;
  for (const Case& k : cases) {
    clients.push_back(std::make_unique<TestClient>());
    ASSERT_TRUE(clients.back()->Connect(server_.port)) << k.what;
    ports.push_back(clients.back()->LocalPort());
  }
  // Well past both times, each link does what its case says.
  auto start = Clock::now();
  std::vector<size_t> trickled(clients.size(), 0);
  std::vector<Clock::time_point> lastSend(clients.size(), start);
  while (Clock::now() < start + std::chrono::milliseconds(3500)) {
    auto now = Clock::now();
    for (size_t i = 0; i < clients.size(); ++i) {
      const Case& k = cases[i];
      TestClient& c = *clients[i];
      if (!c.Connected()) continue;
      const int every = k.byteEveryMs ? k.byteEveryMs : k.messageEveryMs;
      if (!every || now - lastSend[i] < std::chrono::milliseconds(every))
        continue;
      lastSend[i] = now;
      if (k.byteEveryMs && trickled[i] < request.size())
        c.SendFor(&request[trickled[i]++], 1, 100);
      if (k.messageEveryMs) c.Send(kReqNetSpeed, nullptr, 0, false);
    }
    for (auto& c : clients)
      if (c->Connected()) c->Pump(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  for (size_t i = 0; i < clients.size(); ++i) {
    const Case& k = cases[i];
    if (k.closed)
      EXPECT_TRUE(clients[i]->WaitClosed(2000)) << k.what;
    else
      EXPECT_FALSE(clients[i]->WaitClosed(200)) << k.what;
  }
  // The trickle never finished its message before it was dropped.
  EXPECT_LT(trickled[1], request.size());
  TestMessage reply;
  ASSERT_TRUE(clients[2]->Request(kReqCheckVersion, nullptr, 0, true, &reply));
  std::string log = StopAndReadLog();
  for (size_t i = 0; i < clients.size(); ++i) {
    if (!cases[i].logText) continue;
    const std::string conn = ConnOf(log, ports[i]);
    ASSERT_FALSE(conn.empty()) << cases[i].what;
    EXPECT_EQ(CountLines(log, "conn " + conn + ": " ), 3) << cases[i].what;
    EXPECT_NE(log.find(cases[i].logText), std::string::npos) << cases[i].what;
  }
}

TEST_F(ServerAbuseTest, OutOfDescriptorsKeepsServingAndLogsTheEpisodeOnce) {
  // Room for the server's own descriptors and a few links.
  StartServer({"--bots", "0"}, 24);
  TestMessage reply;
  // One link opened, served and closed first. (The sanitizer build checks
  // the type of an object the first time one is destroyed, and that check
  // needs a descriptor of its own: without this it fails at the limit.)
  {
    TestClient first;
    ASSERT_TRUE(first.Connect(server_.port));
    ASSERT_TRUE(first.Request(kReqCheckVersion, nullptr, 0, true, &reply));
  }
  TestClient second;
  ASSERT_TRUE(second.Connect(server_.port));
  ASSERT_TRUE(second.Request(kReqCheckVersion, nullptr, 0, true, &reply));
  second.Disconnect();
  // Links are added until one is not taken: the kernel completes its
  // connection, and it waits in the backlog. Two more wait behind it.
  std::vector<std::unique_ptr<TestClient>> taken, waiting;
  std::vector<int32_t> serials;
  while (waiting.size() < 3 && taken.size() < 64) {
    auto c = std::make_unique<TestClient>();
    ASSERT_TRUE(c->Connect(server_.port));
    if (waiting.empty() &&
        c->Request(kReqCheckVersion, nullptr, 0, true, &reply, 300)) {
      taken.push_back(std::move(c));
      continue;
    }
    // (The first one's unanswered request is asked again: its reply is the
    // one awaited.)
    serials.push_back(c->Send(kReqCheckVersion, nullptr, 0, true));
    waiting.push_back(std::move(c));
  }
  ASSERT_FALSE(taken.empty());
  ASSERT_EQ(waiting.size(), 3u) << "the limit was never reached";
  // Taken links keep being served while the others wait.
  for (auto& c : taken)
    ASSERT_TRUE(c->Request(kReqCheckVersion, nullptr, 0, true, &reply));
  // Once taken links go, the waiting ones are taken and answered.
  for (auto& c : taken) c->Disconnect();
  for (size_t i = 0; i < waiting.size(); ++i) {
    auto until = Clock::now() + std::chrono::seconds(5);
    bool got = false;
    while (!got && Clock::now() < until) {
      waiting[i]->Pump(50);
      got = waiting[i]->TakeReply(serials[i], &reply);
    }
    ASSERT_TRUE(got) << "waiting link " << i;
  }
  std::string log = StopAndReadLog();
  EXPECT_EQ(CountLines(log, "accept: Too many open files"), 1);
  EXPECT_EQ(CountLines(log, "accepting again"), 1);
}

}  // namespace
