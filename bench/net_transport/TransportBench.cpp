// Loopback throughput of the transport's portable pieces over POSIX
// sockets: a small request's round trip (requests per second) and bulk
// notifications (MB/s), both with the cipher on and CRC-checked frames,
// against a bare socket echo of the same bytes. The ratios are printed at
// the end.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "net/QefKeySettings.h"
#include "net/QefMessageFrames.h"
#include "net/QefReceiver.h"
#include "net/QefRecord.h"

namespace {

// Times request and notification exchanges between a client and a server thread on one loopback
// connection. Client::Request frames a record and sends it; the server thread feeds what it reads
// to its receiver, and OnMessage decodes the record and writes the answer from that same thread.
// The client then feeds its own receiver until OnReply has decoded the reply. Sizes() records the
// wire bytes of one exchange of each kind, and BareEcho moves the same amounts without framing or
// cipher. The reporter gathers the rates and divides them in Finalize.
constexpr uint32_t kLimit = 4000;
constexpr size_t kRequestData = 64;
constexpr size_t kNoteData = 16384;
// One batch carries 64 * 16384 = 1048576 bytes of note data, so an iteration of the bulk benchmark
// stands for 1 MiB.
constexpr int kNotesPerBatch = 64;

// Both ends encode with these settings. The QefDecodeRecord calls take the key from here but
// repeat 128 and 0x100 as literals, so a change has to be made in those places too.
QefCodecSettings Codec() {
  QefCodecSettings c;
  c.key = QefGameChannelKeys().entry[kQefGameChannelKeyEntry];
  c.keyBits = 128;
  c.cipherFlags = 0x100;
  return c;
}

// send may accept only part of the data, hence the loop. MSG_NOSIGNAL makes a closed peer show up
// as a failed send instead of a SIGPIPE that would end the process.
bool WriteAll(int fd, const uint8_t* p, size_t n) {
  while (n) {
    const ssize_t k = send(fd, p, n, MSG_NOSIGNAL);
    if (k <= 0) return false;
    p += k;
    n -= size_t(k);
  }
  return true;
}

// Returns false on an error or when the stream ends, even part way through; BareEcho's peer thread
// relies on this to stop.
bool ReadExactly(int fd, uint8_t* p, size_t n) {
  while (n) {
    const ssize_t k = recv(fd, p, n, 0);
    if (k <= 0) return false;
    p += k;
    n -= size_t(k);
  }
  return true;
}

// A connected loopback pair.
struct Pair {
  int client = -1, server = -1;
  Pair() {
    const int l = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at zero, so the system picks a free one, and getsockname below reads it
    // back for connect.
    bind(l, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    listen(l, 1);
    socklen_t len = sizeof(a);
    getsockname(l, reinterpret_cast<sockaddr*>(&a), &len);
    client = socket(AF_INET, SOCK_STREAM, 0);
    // One thread can connect and then accept, since the kernel completes the handshake for a
    // listening socket and queues the connection.
    connect(client, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    server = accept(l, nullptr, nullptr);
    close(l);
    const int one = 1;
    // Without TCP_NODELAY small frames could be held back until earlier data is acknowledged,
    // which would distort the round trip times.
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
  }
  // Pair is declared before the Server and Client that use it, so it is destroyed last and the
  // descriptors stay open until the server thread has been joined.
  ~Pair() {
    close(client);
    close(server);
  }
};

// The game server's side: decodes each request and answers it; request id
// 2 asks for a batch of notifications instead.
class Server : public QefReceiverHandler {
 public:
  explicit Server(int fd) : fd_(fd), rx_(*this, kLimit, true) {
    // The thread starts in the constructor's body, when rx_, builder_ and out_ already exist,
    // because the callbacks run on it use them.
    thread_ = std::thread([this] {
      uint8_t buf[65536];
      for (;;) {
        const ssize_t n = recv(fd_, buf, sizeof(buf), 0);
        if (n <= 0 || !rx_.Feed(buf, size_t(n))) break;
      }
    });
  }
  ~Server() {
    // shutdown wakes the thread from a blocking recv, which lets join return. The descriptor
    // itself is left for Pair to close.
    shutdown(fd_, SHUT_RDWR);
    thread_.join();
  }
  void OnMessage(const uint8_t* parts, size_t size) override {
    QefRecordHead* head = nullptr;
    QefRecordBody* body = nullptr;
    const QefCodecSettings c = Codec();
    if (!QefDecodeRecord(parts, size, &head, &body, c.key, 128, 0x100, 0,
                         kLimit))
      return;
    out_.clear();
    if (body->words[1] == 2) {
      std::vector<uint8_t> data(kNoteData, 0x5A);
      QefRecordBody note;
      note.words[1] = 229500;
      note.length = int32_t(data.size());
      note.data = data.data();
      // The notes go into the same buffer ahead of the reply. The client stops reading at the
      // reply, so this order means it has received the whole batch by then.
      for (int i = 0; i < kNotesPerBatch; ++i)
        QefAppendMessageFrames(builder_, kQefPacketMessage,
                               builder_.NextMessageSerial(), 0, true, note, c,
                               kLimit, &out_);
    }
    QefRecordBody reply;
    reply.words[1] = 1;
    reply.length = body->length;
    // The reply borrows the decoded request's data, so the record may be freed only after the
    // frames have been appended.
    reply.data = body->data;
    // The reply carries the request's own serial, the one the client registered as pending, while
    // each note takes a new one.
    QefAppendMessageFrames(builder_, kQefPacketReply, int32_t(head->serial), 0,
                           true, reply, c, kLimit, &out_);
    QefFreeRecord(head, body);
    WriteAll(fd_, out_.data(), out_.size());
  }
  bool OnReply(const uint8_t*, size_t) override { return false; }
  void OnFault(QefFrameFault, bool, const QefPacketHeader*) override {}

 private:
  int fd_;
  QefReceiver rx_;
  QefFrameBuilder builder_;
  std::vector<uint8_t> out_;
  std::thread thread_;
};

// The client's side: builds requests, matches replies, decodes messages.
class Client : public QefReceiverHandler {
 public:
  explicit Client(int fd) : fd_(fd), rx_(*this, kLimit) {
    std::vector<uint8_t> greeting;
    QefAppendGreeting(reinterpret_cast<const uint8_t*>(kQefGameGreeting),
                      kQefGameGreetingLength, greeting);
    // The greeting goes out once per connection, before any request, and is not counted in
    // wireOut.
    WriteAll(fd_, greeting.data(), greeting.size());
  }
  // One request; returns when its reply is decoded.
  bool Request(uint32_t id, std::vector<uint8_t>& data) {
    QefRecordBody body;
    body.words[1] = id;
    body.length = int32_t(data.size());
    body.data = data.data();
    const int32_t serial = builder_.NextMessageSerial();
    // The receiver has to know the serial before any bytes of the reply are fed to it.
    rx_.SetPendingReply(serial);
    out_.clear();
    if (!QefAppendMessageFrames(builder_, kQefPacketMessage, serial, 1, true,
                                body, Codec(), kLimit, &out_))
      return false;
    wireOut = out_.size();
    if (!WriteAll(fd_, out_.data(), out_.size())) return false;
    replied_ = false;
    wireIn = 0;
    uint8_t buf[65536];
    // A read may hold part of a frame or several frames, so reading goes on until OnReply, called
    // from within Feed on this thread, sets replied_. The server sends nothing after the reply, so
    // wireIn ends as the full size of the answer.
    while (!replied_) {
      const ssize_t n = recv(fd_, buf, sizeof(buf), 0);
      if (n <= 0 || !rx_.Feed(buf, size_t(n))) return false;
      wireIn += size_t(n);
    }
    return true;
  }
  void OnMessage(const uint8_t* parts, size_t size) override {
    // Notes are decoded although their content is not used, so the bulk figure includes the
    // client's decoding work.
    Decode(parts, size);
    ++notes;
  }
  bool OnReply(const uint8_t* parts, size_t size) override {
    replied_ = Decode(parts, size);
    return replied_;
  }
  void OnFault(QefFrameFault, bool, const QefPacketHeader*) override {}

  size_t wireOut = 0, wireIn = 0;
  size_t notes = 0;

 private:
  bool Decode(const uint8_t* parts, size_t size) {
    QefRecordHead* head = nullptr;
    QefRecordBody* body = nullptr;
    const QefCodecSettings c = Codec();
    if (!QefDecodeRecord(parts, size, &head, &body, c.key, 128, 0x100, 0,
                         kLimit))
      return false;
    benchmark::DoNotOptimize(body->data);
    // After a successful decode the caller owns head and body and has to free them.
    QefFreeRecord(head, body);
    return true;
  }
  int fd_;
  QefReceiver rx_;
  QefFrameBuilder builder_;
  std::vector<uint8_t> out_;
  bool replied_ = false;
};

// Wire sizes measured once, so the bare echo moves the same bytes.
struct WireSizes {
  size_t requestOut = 0, requestIn = 0, bulkOut = 0, bulkIn = 0;
};

const WireSizes& Sizes() {
  // Measured on the first call only and kept. Each Request overwrites wireOut and wireIn, so they
  // are copied out before the next one.
  static const WireSizes sizes = [] {
    WireSizes s;
    Pair pair;
    Server server(pair.server);
    Client client(pair.client);
    std::vector<uint8_t> data(kRequestData, 1);
    client.Request(1, data);
    s.requestOut = client.wireOut;
    s.requestIn = client.wireIn;
    std::vector<uint8_t> none(kRequestData, 2);
    client.Request(2, none);
    s.bulkOut = client.wireOut;
    s.bulkIn = client.wireIn;
    return s;
  }();
  return sizes;
}

void BM_QefRequestRoundTrip(benchmark::State& state) {
  Pair pair;
  Server server(pair.server);
  Client client(pair.client);
  std::vector<uint8_t> data(kRequestData, 1);
  for (auto _ : state) {
    if (!client.Request(1, data)) state.SkipWithError("request failed");
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_QefBulkNotifications(benchmark::State& state) {
  Pair pair;
  Server server(pair.server);
  Client client(pair.client);
  std::vector<uint8_t> data(kRequestData, 2);
  for (auto _ : state) {
    if (!client.Request(2, data)) state.SkipWithError("request failed");
  }
  // Only note data is counted, not headers, the request or the reply. BareEcho reports the same
  // amount per iteration, which keeps the two rates comparable.
  state.SetBytesProcessed(int64_t(state.iterations()) * kNotesPerBatch *
                          int64_t(kNoteData));
}

// Bare echo: the peer reads `in` bytes and writes `out` bytes back.
void BareEcho(benchmark::State& state, size_t toServer, size_t toClient,
              bool bytes) {
  Pair pair;
  std::thread peer([&] {
    std::vector<uint8_t> in(toServer), out(toClient, 7);
    // toServer has to be above zero: a read of zero bytes succeeds at once, and the peer would
    // never notice the end of the stream.
    while (ReadExactly(pair.server, in.data(), in.size()))
      if (!WriteAll(pair.server, out.data(), out.size())) break;
  });
  std::vector<uint8_t> out(toServer, 3), in(toClient);
  for (auto _ : state) {
    WriteAll(pair.client, out.data(), out.size());
    ReadExactly(pair.client, in.data(), in.size());
  }
  // Closing the sending side ends the peer's next read, so join returns; it must do so before the
  // buffers and the pair go away.
  shutdown(pair.client, SHUT_WR);
  peer.join();
  if (bytes)
    state.SetBytesProcessed(int64_t(state.iterations()) * kNotesPerBatch *
                            int64_t(kNoteData));
  else
    state.SetItemsProcessed(state.iterations());
}

void BM_BareRequestEcho(benchmark::State& state) {
  BareEcho(state, Sizes().requestOut, Sizes().requestIn, false);
}

void BM_BareBulkEcho(benchmark::State& state) {
  BareEcho(state, Sizes().bulkOut, Sizes().bulkIn, true);
}

// Part of the work runs on another thread, which this thread's CPU time would miss. UseRealTime
// also adds the "/real_time" suffix to the names that Finalize looks up.
BENCHMARK(BM_QefRequestRoundTrip)->UseRealTime();
BENCHMARK(BM_BareRequestEcho)->UseRealTime();
BENCHMARK(BM_QefBulkNotifications)->UseRealTime();
BENCHMARK(BM_BareBulkEcho)->UseRealTime();

// Console output plus the ratios of each Qef figure to its baseline.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With repetitions the median stands for the benchmark; without, the
    // single run.
    for (const Run& r : runs) {
      const bool median =
          r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      // Other aggregates, such as mean and standard deviation, would otherwise overwrite the rate
      // of the single run under the same name.
      if (r.run_type == Run::RT_Aggregate && !median) continue;
      const std::string name = r.run_name.str();
      auto& rates = median ? median_ : rate_;
      auto items = r.counters.find("items_per_second");
      auto bytes = r.counters.find("bytes_per_second");
      if (items != r.counters.end()) rates[name] = items->second;
      if (bytes != r.counters.end()) rates[name] = bytes->second;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    // Medians replace the single-run rates here, once all runs are in, so the order in which they
    // were reported does not matter.
    for (const auto& m : median_) rate_[m.first] = m.second;
    Ratio("request round trip", "BM_QefRequestRoundTrip/real_time",
          "BM_BareRequestEcho/real_time", 1.0, "requests/s");
    Ratio("bulk notifications", "BM_QefBulkNotifications/real_time",
          "BM_BareBulkEcho/real_time", 1.0 / (1024 * 1024), "MiB/s");
  }

 private:
  void Ratio(const char* what, const std::string& qef, const std::string& bare,
             double scale, const char* unit) {
    // A benchmark left out by a filter has no rate, and its pair is then skipped. The check comes
    // first because operator[] would insert a zero.
    if (!rate_.count(qef) || !rate_.count(bare) || rate_[bare] == 0) return;
    // These are rates, so a ratio below 1 means slower than the bare echo: 20000 against 40000
    // requests/s prints 0.500. The scale affects only the two printed rates.
    std::printf("%s: qef %.1f %s, bare echo %.1f %s, ratio %.3f\n", what,
                rate_[qef] * scale, unit, rate_[bare] * scale, unit,
                rate_[qef] / rate_[bare]);
  }
  std::map<std::string, double> rate_;
  std::map<std::string, double> median_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Taking the sizes here keeps the measuring exchange out of the benchmark runs.
  Sizes();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
